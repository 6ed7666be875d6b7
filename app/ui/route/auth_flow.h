#pragma once

// What the sign-in pages share: the checks of their fields, the way to the sign-in
// page from anywhere, and where a freshly signed-in user goes.
#include "models/user.h"
#include "toolkit/provider.h"

#include <QString>

#include <optional>

class AppLocalizations;
class QWidget;

class AuthFlow
{
public:
    // Each check gives the message to show under the field, or none when the text is
    // acceptable. A missing text counts as empty; lengths count UTF-16 code units.
    static std::optional<QString> validateEmail(const AppLocalizations& l10n, const std::optional<QString>& text);
    static std::optional<QString> validateCurrentPassword(const AppLocalizations& l10n,
                                                          const std::optional<QString>& text);
    static std::optional<QString> validateNewPassword(const AppLocalizations& l10n, const std::optional<QString>& text);
    // Passwords are compared exactly: case and spaces count.
    static std::optional<QString> validateConfirmPassword(const AppLocalizations& l10n,
                                                          const std::optional<QString>& text,
                                                          const std::optional<QString>& password);

    // One address, trimmed: no white space, one "@", and a full stop after it.
    static bool isEmail(const QString& text);

    // Opens the sign-in page on the nearest stack of `context`: over the page below
    // any sign-in pages, or as the only page when that is the splash, a sign-in page
    // or nothing.
    static void toSignIn(QWidget* context, const std::optional<QString>& continueTo = std::nullopt,
                         const std::optional<QString>& email = std::nullopt);

    // Completes a sign-in: the user becomes the current user. Staff go to the staff
    // area (and to the password change when their profile demands one); a reader goes
    // back to the page they came from, or home, then on to continueTo when given.
    static void finish(QWidget* context, ProviderContainer& container, const User& user,
                       const std::optional<QString>& continueTo = std::nullopt);
};
