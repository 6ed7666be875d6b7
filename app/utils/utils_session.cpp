/*
 * Reads and writes the stored session: the access token in the credential store, the user record
 * and the two flags in the preference store. Entries are handled independently, so a caller that
 * needs a complete session must check them together. Only the token functions await a store; the
 * others run to their end without suspending.
 */
#include "utils/utils.h"

#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "platform/preference_store.h"
#include "toolkit/json.h"
#include "utils/crash_reporter.h"

namespace {

// These keys name data already stored on devices, so changing one loses its value. tokenKey is
// used in both stores.
const QLatin1String tokenKey("token");
const QLatin1String userDataKey("user_data");
const QLatin1String isLoggedInKey("is_logged_in");
const QLatin1String onboardingSeenKey("onboarding_seen");

} // namespace

QCoro::Task<std::optional<QString>> Utils::getAccessToken()
{
    const auto credentials = PlatformServices::credentialStore();
    const auto preferences = PlatformServices::preferenceStore();

    // A protected token wins; the plain copy is looked at only when there is none.
    std::optional<QString> token = co_await credentials->read(tokenKey);
    if (!token) {
        // Older versions kept the token as a plain preference: move it into the
        // protected store, which must succeed before the plain copy goes.
        const std::optional<QString> plainToken = preferences->string(tokenKey);
        if (plainToken && !plainToken->isEmpty()) {
            // If this write throws, the call ends here with the plain copy intact, so a later call
            // can try the move again.
            co_await credentials->write(tokenKey, *plainToken);
            token = plainToken;
        }
    }
    // A plain copy never outlives this call, also one left behind next to a protected token.
    if (preferences->contains(tokenKey))
        preferences->remove(tokenKey);
    co_return token;
}

// The token is taken by value because a reference could dangle while the coroutine is suspended.
QCoro::Task<void> Utils::setAccessToken(QString token)
{
    const auto credentials = PlatformServices::credentialStore();
    co_await credentials->write(tokenKey, token);
}

QCoro::Task<void> Utils::removeAccessToken()
{
    // The plain copy goes first so that it is gone even when the keychain fails.
    PlatformServices::preferenceStore()->remove(tokenKey);
    const auto credentials = PlatformServices::credentialStore();
    co_await credentials->remove(tokenKey);
}

QCoro::Task<std::optional<User>> Utils::getUserData()
{
    const std::optional<QString> text = PlatformServices::preferenceStore()->string(userDataKey);
    if (!text || text->isEmpty())
        co_return std::nullopt;
    const std::optional<Json> json = parseJson(text->toUtf8());
    if (!json || !json->is_object())
        co_return std::nullopt;
    // An exception from this conversion is not caught here; the splash's restoreSession handles it
    // for start-up.
    co_return User::fromJson(*json);
}

QCoro::Task<void> Utils::setUserData(User user)
{
    // Storing comes first: if it throws, the crash reporter keeps the user it had.
    PlatformServices::preferenceStore()->setString(userDataKey, QString::fromUtf8(toJsonBytes(user.toJson())));
    CrashReporter::setUser(user.id, user.role);
    co_return;
}

QCoro::Task<void> Utils::removeUserData()
{
    PlatformServices::preferenceStore()->remove(userDataKey);
    co_return;
}

QCoro::Task<bool> Utils::getIsLoggedIn()
{
    co_return PlatformServices::preferenceStore()->boolean(isLoggedInKey).value_or(false);
}

QCoro::Task<void> Utils::setIsLoggedIn()
{
    PlatformServices::preferenceStore()->setBoolean(isLoggedInKey, true);
    co_return;
}

QCoro::Task<void> Utils::removeIsLoggedIn()
{
    // Removing the entry is enough, since getIsLoggedIn reads a missing flag as false.
    PlatformServices::preferenceStore()->remove(isLoggedInKey);
    co_return;
}

QCoro::Task<bool> Utils::getOnboardingSeen()
{
    co_return PlatformServices::preferenceStore()->boolean(onboardingSeenKey).value_or(false);
}

QCoro::Task<void> Utils::setOnboardingSeen()
{
    PlatformServices::preferenceStore()->setBoolean(onboardingSeenKey, true);
    co_return;
}
