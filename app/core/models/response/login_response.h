#pragma once

#include "models/response/api_response.h"
#include "models/user.h"

#include <QString>
#include <optional>

// The session a sign-in (or an e-mail verification) hands out.
struct LoginData
{
    std::optional<QString> token{};
    std::optional<User> user{};

    // "token" or "access_token"; "user" or "member" when that is a map.
    static LoginData fromJson(const Json& data);
    // "token" always, "user" (its stored form) only when there is one.
    Json toJson() const;

    bool operator==(const LoginData&) const = default;
};

// The answer of "auth/login".
struct LoginResponse : ApiResponse<LoginData>
{
    static LoginResponse fromJson(const Json& body) { return {ApiResponse<LoginData>::fromJson(body)}; }
    // A successful answer that carries a token: a session begins.
    bool isSignedIn() const { return success == true && data.token.has_value(); }
    // "success", "code", "message" and "data".
    Json toJson() const;
};
