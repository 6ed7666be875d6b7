/*
 * Each field is read on its own, so an object without an id still keeps its name.
 */
#include "models/staff/staff_ref.h"

#include "utils/json_utils.h"

StaffRef StaffRef::fromJson(const Json& value)
{
    return {.id = JsonUtils::integer(value, {"id"}), .name = JsonUtils::string(value, {"name"})};
}
