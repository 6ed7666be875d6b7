#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

// The fields copyWith may replace; a field left out keeps its value.
struct AuthArgsChanges
{
    std::optional<QString> email{};
    std::optional<QString> password{};
    std::optional<QString> token{};
    std::optional<bool> codeJustSent{};
    std::optional<bool> forPasswordReset{};
};

// What the sign-in, registration, verification, forgotten- and reset-password pages
// hand to each other (and what a password-reset link yields). The default value, with
// no texts and every flag false, is the default argument of those routes.
struct AuthArgs
{
    std::optional<QString> email{};
    // The password typed at sign-in or registration: the verification page signs in
    // with it. It travels in memory only.
    std::optional<QString> password{};
    std::optional<QString> token{};  // the password-reset token
    bool codeJustSent = false;
    std::optional<QString> continueTo{};  // the route a reader opens after signing in
    bool forPasswordReset = false;
    bool fromOnboarding = false;  // passed on unchanged through the whole flow

    // continueTo and fromOnboarding always stay.
    AuthArgs copyWith(const AuthArgsChanges& changes) const
    {
        AuthArgs copy = *this;
        if (changes.email)
            copy.email = changes.email;
        if (changes.password)
            copy.password = changes.password;
        if (changes.token)
            copy.token = changes.token;
        if (changes.codeJustSent)
            copy.codeJustSent = *changes.codeJustSent;
        if (changes.forPasswordReset)
            copy.forPasswordReset = *changes.forPasswordReset;
        return copy;
    }

    // A fresh start of the flow that keeps only where it came from and where it leads.
    AuthArgs journey() const
    {
        AuthArgs fresh;
        fresh.continueTo = continueTo;
        fresh.fromOnboarding = fromOnboarding;
        return fresh;
    }

    bool operator==(const AuthArgs&) const = default;
};

Q_DECLARE_METATYPE(AuthArgs)
