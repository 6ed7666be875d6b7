/*
 * Checks the sign-in fields and moves the navigator into and out of the sign-in pages. Both
 * toSignIn and finish first pop the sign-in pages from the top, then let the name of the page left
 * there decide between pushing onto the stack and replacing it. The checks hold no state and give
 * their message in the language of the localizations passed in.
 */
#include "route/auth_flow.h"

#include "l10n/app_localizations.h"
#include "models/auth_args.h"
#include "network/push_notification_service.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/session_store.h"

#include <QRegularExpression>

namespace {

// The messages of validateNewPassword spell out this 8 in both languages, so they must change
// along with it.
constexpr qsizetype kMinPasswordLength = 8;

QString inLanguage(const AppLocalizations& l10n, const QString& english, const QString& urdu)
{
    return l10n.isUrdu() ? urdu : english;
}

// Pops the sign-in pages off the top, never the first page. Gives the name of the
// page where it stopped; none when that page has no name.
std::optional<QString> popSignInPages(Navigator& navigator)
{
    // With home, an article and login on the stack, login goes and the article's name comes back.
    // With login alone nothing can go, so the callers must still test the result for a sign-in
    // page.
    navigator.popUntil([](const RouteSettings& route) { return !RouteNames::isSignInPage(route.name); });
    const QString below = navigator.currentRoute().name;
    return below.isEmpty() ? std::nullopt : std::optional<QString>(below);
}

}  // namespace

std::optional<QString> AuthFlow::validateEmail(const AppLocalizations& l10n, const std::optional<QString>& text)
{
    // Trimmed first, so a text of spaces alone gets the message for an empty field, not the one
    // for an invalid address.
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return inLanguage(l10n, QStringLiteral("Enter your email address."),
                          QStringLiteral("اپنا ای میل ایڈریس درج کریں۔"));
    if (!isEmail(trimmed))
        return inLanguage(l10n, QStringLiteral("Enter a valid email address."),
                          QStringLiteral("درست ای میل ایڈریس درج کریں۔"));
    return std::nullopt;
}

std::optional<QString> AuthFlow::validateCurrentPassword(const AppLocalizations& l10n,
                                                         const std::optional<QString>& text)
{
    // Neither trimmed nor measured: a single space passes, and so does a password shorter than a
    // new one may be.
    if (text.value_or(QString()).isEmpty())
        return inLanguage(l10n, QStringLiteral("Password is required."), QStringLiteral("پاس ورڈ درکار ہے۔"));
    return std::nullopt;
}

std::optional<QString> AuthFlow::validateNewPassword(const AppLocalizations& l10n, const std::optional<QString>& text)
{
    const QString password = text.value_or(QString());
    if (password.isEmpty())
        return inLanguage(l10n, QStringLiteral("Enter a password."), QStringLiteral("پاس ورڈ درج کریں۔"));
    // Seven code units are refused and eight pass; spaces count, since nothing is trimmed.
    if (password.size() < kMinPasswordLength)
        return inLanguage(l10n, QStringLiteral("Use at least 8 characters."),
                          QStringLiteral("کم از کم 8 حروف استعمال کریں۔"));
    return std::nullopt;
}

std::optional<QString> AuthFlow::validateConfirmPassword(const AppLocalizations& l10n,
                                                         const std::optional<QString>& text,
                                                         const std::optional<QString>& password)
{
    const QString confirmation = text.value_or(QString());
    if (confirmation.isEmpty())
        return inLanguage(l10n, QStringLiteral("Re-enter your password."), QStringLiteral("پاس ورڈ دوبارہ درج کریں۔"));
    // A missing password counts as empty, so here, where the confirmation is not empty, it always
    // gives the mismatch message.
    if (confirmation != password.value_or(QString()))
        return inLanguage(l10n, QStringLiteral("Passwords don’t match."), QStringLiteral("پاس ورڈ ایک جیسے نہیں ہیں۔"));
    return std::nullopt;
}

bool AuthFlow::isEmail(const QString& text)
{
    // \s takes every Unicode space, not only ASCII ones; the anchors take the whole text.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[^@\\s]+@[^@\\s]+\\.[^@\\s]+")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text.trimmed()).hasMatch();
}

void AuthFlow::toSignIn(QWidget* context, const std::optional<QString>& continueTo, const std::optional<QString>& email)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return;
    const std::optional<QString> below = popSignInPages(*navigator);
    // An unnamed page leaves below empty, which compares unequal to onboarding, so the flag is
    // then false.
    const AuthArgs args{.email = email, .continueTo = continueTo, .fromOnboarding = below == RouteNames::onboarding};
    // Onboarding passes this test and stays under the login page, so going back returns to it;
    // finish treats it differently.
    if (below && !RouteNames::isSignInPage(*below) && *below != RouteNames::splash)
        navigator->pushNamed(RouteNames::login, QVariant::fromValue(args));
    else
        navigator->pushNamedAndRemoveAll(RouteNames::login, QVariant::fromValue(args));
}

void AuthFlow::finish(QWidget* context, ProviderContainer& container, const User& user,
                      const std::optional<QString>& continueTo)
{
    // Taken first: the page that asks is among those about to go, and a watcher of
    // the current user may already move things.
    const QPointer<Navigator> navigator = Navigator::of(context);
    container.set(currentUserProvider, user);
    // Not awaited; where push is off (this edition) it returns at once.
    FirebaseNotificationService::requestPermission();

    if (user.isStaff()) {
        // Set before the store is touched, so the running application has left the member view
        // even when the store throws.
        container.set(staffMemberViewProvider, false);
        try {
            container.read(sessionStoreProvider)->clearStaffMemberView();
        } catch (...) {
            // The flag is only ever cleared: a store that fails now must not stop the sign-in.
            reportUncaughtError(std::current_exception(), QStringLiteral("sign-in: clearing the member view"));
        }
        if (!navigator)
            return;
        // Staff get a fresh stack, and continueTo is not used for them. A demanded password change
        // goes on top, with the staff home beneath it.
        navigator->pushNamedAndRemoveAll(RouteNames::staffHome);
        if (user.staff->mustChangePassword)
            navigator->pushNamed(RouteNames::changePassword);
        return;
    }

    if (!navigator)
        return;
    const std::optional<QString> below = popSignInPages(*navigator);
    // A reader keeps the stack only when a named, ordinary page is left. From an article the
    // article shows again; from onboarding, the splash or a lone login page the stack becomes home
    // alone.
    if (!below || RouteNames::isSignInPage(*below) || *below == RouteNames::splash || *below == RouteNames::onboarding)
        navigator->pushNamedAndRemoveAll(RouteNames::home);
    // Pushed last, over whichever page was settled on above, so going back from it leads there.
    if (continueTo && !continueTo->isEmpty())
        navigator->pushNamed(*continueTo);
}
