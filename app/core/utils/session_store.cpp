#include "utils/session_store.h"

#include "platform/credential_store.h"
#include "platform/preference_store.h"
#include "toolkit/json.h"
#include "toolkit/uncaught_errors.h"
#include "utils/crash_reporter.h"

namespace {

const QLatin1String tokenKey("token");
const QLatin1String userDataKey("user_data");
const QLatin1String isLoggedInKey("is_logged_in");
const QLatin1String onboardingSeenKey("onboarding_seen");
const QLatin1String staffMemberViewKey("staff_member_view");

}  // namespace

SessionStore::SessionStore(std::shared_ptr<CredentialStore> credentials, std::shared_ptr<PreferenceStore> preferences)
    : m_credentials(std::move(credentials)),
      m_preferences(std::move(preferences))
{ }

QCoro::Task<std::optional<QString>> SessionStore::getAccessToken()
{
    // Locals: the store may go while the keychain is awaited.
    const auto credentials = m_credentials;
    const auto preferences = m_preferences;

    std::optional<QString> token = co_await credentials->read(tokenKey);
    if (!token) {
        // Older versions kept the token as a plain preference: move it into the
        // protected store, which must succeed before the plain copy goes.
        const std::optional<QString> plainToken = preferences->string(tokenKey);
        if (plainToken && !plainToken->isEmpty()) {
            co_await credentials->write(tokenKey, *plainToken);
            token = plainToken;
        }
    }
    // A plain copy never outlives this call, also one left behind next to a protected token.
    if (preferences->contains(tokenKey))
        preferences->remove(tokenKey);
    co_return token;
}

QCoro::Task<void> SessionStore::setAccessToken(QString token)
{
    const auto credentials = m_credentials;
    co_await credentials->write(tokenKey, token);
}

QCoro::Task<void> SessionStore::removeAccessToken()
{
    // The plain copy goes first so that it is gone even when the keychain fails.
    m_preferences->remove(tokenKey);
    const auto credentials = m_credentials;
    co_await credentials->remove(tokenKey);
}

QCoro::Task<std::optional<User>> SessionStore::getUserData()
{
    const std::optional<QString> text = m_preferences->string(userDataKey);
    if (!text || text->isEmpty())
        co_return std::nullopt;
    const std::optional<Json> json = parseJson(text->toUtf8());
    if (!json || !json->is_object())
        co_return std::nullopt;
    co_return User::fromJson(*json);
}

QCoro::Task<void> SessionStore::setUserData(User user)
{
    m_preferences->setString(userDataKey, QString::fromUtf8(toJsonBytes(user.toJson())));
    CrashReporter::setUser(user.id, user.role);
    co_return;
}

QCoro::Task<void> SessionStore::removeUserData()
{
    m_preferences->remove(userDataKey);
    co_return;
}

QCoro::Task<bool> SessionStore::getIsLoggedIn()
{
    co_return m_preferences->boolean(isLoggedInKey).value_or(false);
}

QCoro::Task<void> SessionStore::setIsLoggedIn()
{
    m_preferences->setBoolean(isLoggedInKey, true);
    co_return;
}

QCoro::Task<void> SessionStore::removeIsLoggedIn()
{
    m_preferences->remove(isLoggedInKey);
    co_return;
}

QCoro::Task<bool> SessionStore::getOnboardingSeen()
{
    co_return m_preferences->boolean(onboardingSeenKey).value_or(false);
}

QCoro::Task<void> SessionStore::setOnboardingSeen()
{
    m_preferences->setBoolean(onboardingSeenKey, true);
    co_return;
}

void SessionStore::clearStaffMemberView()
{
    m_preferences->remove(staffMemberViewKey);
}

QCoro::Task<std::optional<User>> SessionStore::restore()
{
    try {
        // The flag first: a start with nobody signed in leaves the keychain closed (on
        // Linux opening it loads libsecret and GLib's D-Bus stack, with three threads).
        // A plain copy from an older version is still moved, as on every token read.
        if (!co_await getIsLoggedIn()) {
            if (m_preferences->contains(tokenKey))
                co_await getAccessToken();
            co_return std::nullopt;
        }
        const std::optional<QString> token = co_await getAccessToken();
        if (!token || token->isEmpty())
            co_return std::nullopt;
        co_return co_await getUserData();
    } catch (...) {
        CrashReporter::recordError(describeException(std::current_exception()), QStringLiteral("SessionStore.restore"),
                                   QStringLiteral("Stored session"));
        co_return std::nullopt;
    }
}
