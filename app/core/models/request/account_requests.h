#pragma once

// The bodies of the reader-account calls: sign-up, the e-mail code, the password reset
// and the profile. Keys are written in the order the service's forms list them.
#include "toolkit/json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// A new reader account. A country and a city go by id when the chosen option has one,
// else by name; the role is always "public".
struct RegisterRequest
{
    QString name{};
    QString email{};
    QString password{};
    QString passwordConfirmation{};
    std::optional<qint64> countryId{};
    std::optional<qint64> cityId{};
    std::optional<QString> countryName{};
    std::optional<QString> cityName{};
    // In its international form.
    std::optional<QString> phone{};

    static QString role() { return QStringLiteral("public"); }

    Json toJson() const;
};

// The six-digit code sent to an address.
struct VerifyEmailRequest
{
    QString email{};
    QString otp{};

    Json toJson() const;
};

// A request about one address: a new code, or a reset code for a forgotten password.
struct EmailRequest
{
    QString email{};

    Json toJson() const;
};
using ResendCodeRequest = EmailRequest;
using ForgotPasswordRequest = EmailRequest;

// A new password with the code that allows it.
struct ResetPasswordRequest
{
    QString email{};
    QString otp{};
    QString password{};
    QString passwordConfirmation{};

    Json toJson() const;
};

// Both keys are always written: an absent phone clears it.
struct UpdateProfileRequest
{
    std::optional<QString> name{};
    std::optional<QString> phone{};

    Json toJson() const;
};
