#include "models/response/account_responses.h"

#include "models/record_json.h"

#include <QStringList>

bool RegisterData::needsVerification() const
{
    if (requiresVerification == true || !token)
        return true;
    return user && user->emailVerified == false;
}

RegisterData RegisterData::fromJson(const Json& data)
{
    std::optional<User> user = readIfObject<User>(fieldOf(data, {"user", "member"}));
    if (!user && JsonUtils::pick(data, {"email"}))
        user = User::fromJson(data);
    return {
        .token = JsonUtils::string(data, {"token", "access_token"}),
        .user = std::move(user),
        .requiresVerification = JsonUtils::boolean(data,
                                                   {"requires_verification", "verification_required",
                                                    "requires_email_verification", "email_verification_required"}),
    };
}

Json RegisterData::toJson() const
{
    Json json = Json::object();
    json["token"] = jsonOrNull(token);
    if (user)
        json["user"] = user->toJson();
    json["requires_verification"] = jsonOrNull(requiresVerification);
    return json;
}

Json RegisterResponse::toJson() const
{
    return toJsonWith(data.toJson());
}

bool accountStatusOf(const Json& body)
{
    const Json* status = JsonUtils::pick(body, {"success", "status"});
    if (status && status->is_string()) {
        static const QStringList failures{
            QStringLiteral("error"), QStringLiteral("failed"), QStringLiteral("fail"),
            QStringLiteral("false"), QStringLiteral("0"),      QStringLiteral("no"),
        };
        return !failures.contains(toQString(status->get_ref<const std::string&>()).toLower());
    }
    return JsonUtils::boolean(body, {"success", "status"}).value_or(true);
}

VerificationData VerificationData::fromJson(const Json& body)
{
    const Json& data = nestedObject(body, {"data"});
    std::optional<QString> token = JsonUtils::string(data, {"token", "access_token"});
    if (!token)
        token = JsonUtils::string(body, {"token", "access_token"});
    std::optional<User> user = readIfObject<User>(fieldOf(data, {"user", "member"}));
    if (!user)
        user = readIfObject<User>(fieldOf(body, {"user", "member"}));
    return {.token = std::move(token), .user = std::move(user)};
}

Json VerificationData::toJson() const
{
    Json json = Json::object();
    json["token"] = jsonOrNull(token);
    if (user)
        json["user"] = user->toJson();
    return json;
}

EmailVerificationResponse EmailVerificationResponse::fromJson(const Json& body)
{
    return {
        .success = accountStatusOf(body),
        .message = JsonUtils::string(body, {"message"}),
        .data = VerificationData::fromJson(body),
    };
}

Json EmailVerificationResponse::toJson() const
{
    return {{"success", success}, {"message", jsonOrNull(message)}, {"data", data.toJson()}};
}

StatusResponse StatusResponse::fromJson(const Json& body)
{
    return {.success = accountStatusOf(body), .message = JsonUtils::string(body, {"message"})};
}

Json StatusResponse::toJson() const
{
    return {{"success", success}, {"message", jsonOrNull(message)}};
}

ProfileData ProfileData::fromJson(const Json& data)
{
    const Json* user = JsonUtils::pick(data, {"user"});
    const Json& source = user && user->is_object() ? *user : data;
    return {
        .id = JsonUtils::string(source, {"id", "user_id"}),
        .name = JsonUtils::string(source, {"name", "full_name"}),
        .email = JsonUtils::string(source, {"email"}),
        .phone = JsonUtils::string(source, {"phone", "phone_number", "mobile"}),
        .profileImageUrl
        = JsonUtils::string(source, {"profile_image_url", "avatar_url", "photo_url", "profile_photo_url", "image_url"}),
        .cityId = JsonUtils::integer(source, {"city_id"}),
        .city = JsonUtils::name(fieldOf(source, {"city"})),
    };
}

Json ProfileData::toJson() const
{
    return {
        {"id", jsonOrNull(id)},
        {"name", jsonOrNull(name)},
        {"email", jsonOrNull(email)},
        {"phone", jsonOrNull(phone)},
        {"profile_image_url", jsonOrNull(profileImageUrl)},
        {"city_id", jsonOrNull(cityId)},
        {"city", jsonOrNull(city)},
    };
}

Json ProfileResponse::toJson() const
{
    return toJsonWith(data.toJson());
}
