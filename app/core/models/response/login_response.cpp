/*
 * Reads the session out of a sign-in answer and writes it back as JSON, with LoginResponse::toJson
 * putting the envelope keys around what LoginData::toJson gives.
 */
#include "models/response/login_response.h"

#include "models/record_json.h"

LoginData LoginData::fromJson(const Json& data)
{
    LoginData result;
    result.token = JsonUtils::string(data, {"token", "access_token"});
    result.user = readIfObject<User>(fieldOf(data, {"user", "member"}));
    return result;
}

Json LoginData::toJson() const
{
    Json json = Json::object();
    // A token that was read from "access_token" is written under "token" as well.
    json["token"] = jsonOrNull(token);
    if (user)
        json["user"] = user->toJson();
    return json;
}

Json LoginResponse::toJson() const
{
    Json json = Json::object();
    json["success"] = jsonOrNull(success);
    json["code"] = jsonOrNull(code);
    json["message"] = jsonOrNull(message);
    json["data"] = data.toJson();
    return json;
}
