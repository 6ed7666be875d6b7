/*
 * Reads an account from several accepted key spellings and writes it back under one fixed set of
 * keys. Fields that are not found stay empty and are written as null. copyWith() returns a changed
 * copy and leaves the original as it is.
 */
#include "models/user.h"

#include "models/initials.h"
#include "models/record_json.h"
#include "utils/json_utils.h"

namespace {

// "email_verified_at" decides whenever the key is there at all, even as null.
std::optional<bool> emailVerifiedOf(const Json& value)
{
    // A null time means not verified, any other value verified. Without this key the plain flags
    // are tried, and with none of them the state stays unknown, which is not the same as false.
    if (value.contains("email_verified_at"))
        return !value.at("email_verified_at").is_null();
    return JsonUtils::boolean(value, {"email_verified", "is_email_verified", "is_verified"});
}

}  // namespace

User User::fromJson(const Json& value)
{
    if (!value.is_object())
        return {};
    // The values are matched to the members by position, so their order must follow the
    // declaration of User.
    return {
        JsonUtils::string(value, {"id", "user_id"}),
        JsonUtils::string(value, {"name", "full_name"}),
        JsonUtils::string(value, {"email"}),
        JsonUtils::string(value, {"phone", "phone_number", "mobile"}),
        JsonUtils::string(value, {"role"}),
        emailVerifiedOf(value),
        JsonUtils::integer(value, {"city_id"}),
        JsonUtils::name(fieldOf(value, {"city"})),
        readIfObject<StaffProfile>(fieldOf(value, {"staff"})),
        JsonUtils::string(value, {"photo_url", "profile_image_url", "avatar_url", "profile_photo_url", "image_url"}),
    };
}

Json User::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonOrNull(id);
    json["name"] = jsonOrNull(name);
    json["email"] = jsonOrNull(email);
    json["phone"] = jsonOrNull(phone);
    json["role"] = jsonOrNull(role);
    // Only the plain flag is written, not "email_verified_at"; emailVerifiedOf() finds it again
    // through its fallback keys.
    json["email_verified"] = jsonOrNull(emailVerified);
    json["city_id"] = jsonOrNull(cityId);
    json["city"] = jsonOrNull(city);
    // A null here reads back as no staff profile, since only an object is taken as one.
    json["staff"] = staff ? staff->toJson() : Json(nullptr);
    json["photo_url"] = jsonOrNull(photoUrl);
    return json;
}

User User::copyWith(const UserChanges& changes) const
{
    User copy = *this;
    if (changes.emailVerified)
        copy.emailVerified = changes.emailVerified;
    // An unset change keeps the photo, so an empty text is the way to remove it.
    if (changes.photoUrl)
        copy.photoUrl = changes.photoUrl->isEmpty() ? std::nullopt : changes.photoUrl;
    return copy;
}

QString User::initials() const
{
    return initialsOf(name.value_or(QString()));
}
