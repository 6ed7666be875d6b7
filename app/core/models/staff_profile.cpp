/*
 * Reads the staff part of an account from JSON and writes it back under the same keys.
 * StaffProfile passes its libraries and permissions on to their own records in both directions, so
 * a key changed in a reader must change in the matching writer too.
 */
#include "models/staff_profile.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

namespace {

bool flag(const Json& value, std::string_view key)
{
    return JsonUtils::boolean(value, {key}).value_or(false);
}

}  // namespace

// The flags are matched to the members by position and must follow their declaration order. All
// five are bool, so swapping two would still compile and grant the wrong right.
StaffPermissions StaffPermissions::fromJson(const Json& value)
{
    return {
        flag(value, "can_create_library"), flag(value, "can_edit_libraries"), flag(value, "can_manage_content"),
        flag(value, "can_manage_loans"),   flag(value, "can_manage_members"),
    };
}

Json StaffPermissions::toJson() const
{
    Json json = Json::object();
    json["can_create_library"] = canCreateLibrary;
    json["can_edit_libraries"] = canEditLibraries;
    json["can_manage_content"] = canManageContent;
    json["can_manage_loans"] = canManageLoans;
    json["can_manage_members"] = canManageMembers;
    return json;
}

// Matched by position as well: name, type, status and city share one type, so the compiler would
// not notice a wrong order.
StaffLibrary StaffLibrary::fromJson(const Json& value)
{
    return {
        JsonUtils::integer(value, {"id"}).value_or(0),
        JsonUtils::string(value, {"name"}),
        JsonUtils::string(value, {"type"}),
        JsonUtils::string(value, {"status"}),
        JsonUtils::name(fieldOf(value, {"city"})),
    };
}

Json StaffLibrary::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["name"] = jsonOrNull(name);
    json["type"] = jsonOrNull(type);
    json["status"] = jsonOrNull(status);
    json["city"] = jsonOrNull(city);
    return json;
}

StaffProfile StaffProfile::fromJson(const Json& value)
{
    StaffProfile profile;
    profile.role = JsonUtils::string(value, {"role"});
    profile.ownerId = JsonUtils::integer(value, {"owner_id"});
    profile.mustChangePassword = flag(value, "must_change_password");
    profile.libraries = readObjects<StaffLibrary>(fieldOf(value, {"libraries"}));
    // Without a permissions object the defaults stay in place, which allow nothing.
    if (const Json& permissions = fieldOf(value, {"permissions"}); permissions.is_object())
        profile.permissions = StaffPermissions::fromJson(permissions);
    return profile;
}

Json StaffProfile::toJson() const
{
    // Starting from an explicit array makes a profile without libraries write [] and not null.
    Json libraryList = Json::array();
    for (const StaffLibrary& library : libraries)
        libraryList.push_back(library.toJson());

    Json json = Json::object();
    json["role"] = jsonOrNull(role);
    json["owner_id"] = jsonOrNull(ownerId);
    json["must_change_password"] = mustChangePassword;
    json["libraries"] = std::move(libraryList);
    json["permissions"] = permissions.toJson();
    return json;
}
