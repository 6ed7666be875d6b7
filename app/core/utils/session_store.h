#pragma once

// The stored session: the access token in the platform's protected store, the user
// record and the session flags in the preference store. Each call goes to the store;
// nothing is cached. Failures of the credential store arrive as CredentialStoreError,
// of the preference store as PreferenceStoreError.
#include "models/user.h"
#include "platform/platform_services.h"
#include "toolkit/provider.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class CredentialStore;
class PreferenceStore;

class SessionStore
{
public:
    SessionStore(std::shared_ptr<CredentialStore> credentials, std::shared_ptr<PreferenceStore> preferences);
    virtual ~SessionStore() = default;

    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<void> setAccessToken(QString token);
    QCoro::Task<void> removeAccessToken();
    // The signed-in user as last stored; none when "user_data" is absent, empty, or
    // not a JSON object (a damaged entry restores nobody).
    QCoro::Task<std::optional<User>> getUserData();
    // Stores the user's stored form, then makes it the crash reports' user.
    QCoro::Task<void> setUserData(User user);
    QCoro::Task<void> removeUserData();
    QCoro::Task<bool> getIsLoggedIn();
    QCoro::Task<void> setIsLoggedIn();
    QCoro::Task<void> removeIsLoggedIn();
    QCoro::Task<bool> getOnboardingSeen();
    QCoro::Task<void> setOnboardingSeen();
    // Removes the flag "staff_member_view" (a staff member browsing the reader screens).
    void clearStaffMemberView();

    // The user of the stored session: only with a token, only when marked signed in.
    // A store that cannot be read, or a damaged record, restores nobody (recorded as
    // an error): the user signs in again instead of facing a start that never ends.
    QCoro::Task<std::optional<User>> restore();

private:
    std::shared_ptr<CredentialStore> m_credentials;
    std::shared_ptr<PreferenceStore> m_preferences;
};

inline const Provider<std::shared_ptr<SessionStore>> sessionStoreProvider{
    "sessionStoreProvider", [](Ref&) {
        return std::make_shared<SessionStore>(PlatformServices::credentialStore(), PlatformServices::preferenceStore());
    }};
