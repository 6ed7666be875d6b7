#pragma once

// What the reader-account calls answer: sign-up, the e-mail code and its resend, the
// forgotten and the reset password, and the profile.
#include "models/response/api_response.h"
#include "models/user.h"
#include "toolkit/json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The session a sign-up may hand out.
struct RegisterData
{
    std::optional<QString> token{};
    // "user" or "member", else the data itself when it carries an e-mail address.
    std::optional<User> user{};
    std::optional<bool> requiresVerification{};

    // The service asks for the code, there is no session yet, or the account says its
    // address is not verified. An absent user or flag asks for nothing once a token is there.
    bool needsVerification() const;

    static RegisterData fromJson(const Json& data);
    Json toJson() const;

    bool operator==(const RegisterData&) const = default;
};

// The answer of "auth/register".
struct RegisterResponse : ApiResponse<RegisterData>
{
    static RegisterResponse fromJson(const Json& body) { return {ApiResponse::fromJson(body)}; }
    // A successful answer with a token: the session begins.
    bool startsSession() const { return success == true && data.token.has_value(); }
    Json toJson() const;
};

// Success of the answers about the e-mail code and the password: the first of
// "success" and "status". The words error, failed, fail, false, 0 and no (any case),
// false and the number 0 mean failure; any other value, and none, mean success.
bool accountStatusOf(const Json& body);

// The session a verified code may hand out: inside "data", else at the top level.
struct VerificationData
{
    std::optional<QString> token{};
    std::optional<User> user{};

    static VerificationData fromJson(const Json& body);
    Json toJson() const;

    bool operator==(const VerificationData&) const = default;
};

// The answer of the legacy "auth/verify-otp".
struct EmailVerificationResponse
{
    bool success = true;
    std::optional<QString> message{};
    VerificationData data{};

    bool startsSession() const { return success && data.token.has_value(); }

    static EmailVerificationResponse fromJson(const Json& body);
    Json toJson() const;
};

// A success and a message, and nothing else: the answers of the code resend, the
// forgotten password and the password reset.
struct StatusResponse
{
    bool success = true;
    std::optional<QString> message{};

    static StatusResponse fromJson(const Json& body);
    Json toJson() const;

    bool operator==(const StatusResponse&) const = default;
};

struct ResendCodeResponse : StatusResponse
{
    static ResendCodeResponse fromJson(const Json& body) { return {StatusResponse::fromJson(body)}; }
};
struct ForgotPasswordResponse : StatusResponse
{
    static ForgotPasswordResponse fromJson(const Json& body) { return {StatusResponse::fromJson(body)}; }
};
struct ResetPasswordResponse : StatusResponse
{
    static ResetPasswordResponse fromJson(const Json& body) { return {StatusResponse::fromJson(body)}; }
};

// The signed-in reader's account as the profile calls give it: from "data"."user",
// else from "data".
struct ProfileData
{
    std::optional<QString> id{};
    std::optional<QString> name{};
    std::optional<QString> email{};
    std::optional<QString> phone{};
    // As sent, not made absolute.
    std::optional<QString> profileImageUrl{};
    std::optional<qint64> cityId{};
    std::optional<QString> city{};

    static ProfileData fromJson(const Json& data);
    Json toJson() const;

    bool operator==(const ProfileData&) const = default;
};

// The answer of GET, PATCH and POST "me" and DELETE "me/avatar".
struct ProfileResponse : ApiResponse<ProfileData>
{
    static ProfileResponse fromJson(const Json& body) { return {ApiResponse::fromJson(body)}; }
    Json toJson() const;
};
