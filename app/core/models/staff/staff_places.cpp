/*
 * Builds library, room and rack records from the service's JSON. The three readers work
 * independently but follow one pattern: a field that does not read leaves an optional member
 * empty, while the record's own id and its counts become 0. The records hold no references to each
 * other; a rack names its room by id alone.
 */
#include "models/staff/staff_places.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

// A missing status stays empty, which isActive() takes as active, whereas a missing "can_edit"
// denies editing. The country and city names come from other keys than their ids, so either can be
// present without the other.
StaffManagedLibrary StaffManagedLibrary::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .name = JsonUtils::string(value, {"name"}),
        .type = JsonUtils::string(value, {"type"}),
        .status = JsonUtils::string(value, {"status"}),
        .description = JsonUtils::string(value, {"description"}),
        .location = JsonUtils::string(value, {"location"}),
        .mapLink = JsonUtils::string(value, {"map_link"}),
        .countryId = JsonUtils::integer(value, {"country_id"}),
        .cityId = JsonUtils::integer(value, {"city_id"}),
        .country = JsonUtils::name(fieldOf(value, {"country"})),
        .city = JsonUtils::name(fieldOf(value, {"city"})),
        .contactEmail = JsonUtils::string(value, {"contact_email"}),
        .contactPhone = JsonUtils::string(value, {"contact_phone"}),
        .imageUrl = JsonUtils::string(value, {"image_url"}),
        .roomsCount = JsonUtils::integer(value, {"rooms_count"}).value_or(0),
        .shelvesCount = JsonUtils::integer(value, {"shelves_count"}).value_or(0),
        .copiesCount = JsonUtils::integer(value, {"copies_count"}).value_or(0),
        .canEdit = JsonUtils::boolean(value, {"can_edit"}).value_or(false),
    };
}

// A count that is missing becomes 0 and cannot be told from a room that is really empty.
StaffRoom StaffRoom::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .name = JsonUtils::string(value, {"name"}),
        .description = JsonUtils::string(value, {"description"}),
        .shelvesCount = JsonUtils::integer(value, {"shelves_count"}).value_or(0),
        .copiesCount = JsonUtils::integer(value, {"copies_count"}).value_or(0),
    };
}

// The room id stays empty instead of becoming 0, so a rack whose room was not sent can be
// recognised.
StaffShelf StaffShelf::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .roomId = JsonUtils::integer(value, {"room_id"}),
        .name = JsonUtils::string(value, {"name"}),
        .code = JsonUtils::string(value, {"code"}),
        .description = JsonUtils::string(value, {"description"}),
        .copiesCount = JsonUtils::integer(value, {"copies_count"}).value_or(0),
    };
}
