/*
 * Reads the material and language choices of the form, with StaffOption as the entry type of both
 * lists.
 */
#include "models/staff/staff_book_options.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

StaffOption StaffOption::fromJson(const Json& value)
{
    // An entry without a readable id or name still becomes an option, with id 0 or an empty name.
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .name = JsonUtils::string(value, {"name"}).value_or(QString()),
    };
}

StaffBookOptions StaffBookOptions::fromJson(const Json& value)
{
    return {
        .materialTypes = readObjects<StaffOption>(fieldOf(value, {"material_types"})),
        .languages = readObjects<StaffOption>(fieldOf(value, {"languages"})),
    };
}
