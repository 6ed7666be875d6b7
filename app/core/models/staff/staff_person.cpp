/*
 * Reads a person field by field, a missing id becoming 0 and the other fields staying empty, and
 * derives the avatar letters from the name.
 */
#include "models/staff/staff_person.h"

#include "models/initials.h"
#include "models/record_json.h"
#include "utils/json_utils.h"

QString StaffPerson::initials() const
{
    // A missing name goes in as an empty string, so it ends at the same "?" as a name that yields
    // no letters.
    const QString letters = initialsOf(name.value_or(QString()));
    return letters.isEmpty() ? QStringLiteral("?") : letters;
}

StaffPerson StaffPerson::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .name = JsonUtils::string(value, {"name"}),
        .email = JsonUtils::string(value, {"email"}),
        .phone = JsonUtils::string(value, {"phone"}),
        .profileImageUrl = JsonUtils::string(value, {"profile_image_url"}),
    };
}

std::optional<StaffPerson> StaffPerson::maybe(const Json& value)
{
    return readIfObject<StaffPerson>(value);
}
