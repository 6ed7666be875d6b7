/*
 * Checks where SessionStore keeps the access token and the two flags, and how it moves a token
 * left in the plain settings into the protected credential store. Each test starts with emptied
 * settings and new fakes. It acts through SessionStore and then looks into both stores directly,
 * so a token in the wrong place is noticed even when reading it back works. Making the credential
 * store fail shows what survives an interrupted move or removal.
 */
#include <QtTest>

#include "platform/platform_services.h"
#include "platform/settings_preference_store.h"
#include "support/fake_platform_services.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

namespace {

const QString organisation = QStringLiteral("zarvo-tests");
const QString application = QStringLiteral("tst_session_store");
// The tests write a leftover token under this key straight into the settings, where SessionStore
// must find it.
const QString tokenKey = QStringLiteral("token");

}  // namespace

// The session over the in-memory credential store and a real QSettings store (in
// QStandardPaths' test mode on Linux, the registry on Windows), emptied before every test.
class TestSessionStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    // Shared with the SessionStore under test, so what one writes the other sees.
    std::shared_ptr<SettingsPreferenceStore> preferences;
    std::unique_ptr<SessionStore> store;

    InMemoryCredentialStore& credentials() { return *services->credentials; }
    // Asks the fakes without going through SessionStore, whose reading could itself move a token.
    std::optional<QString> protectedToken() const { return storedToken(*services); }

private Q_SLOTS:
    // Runs once before the first init(), which is where the settings are first opened.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // These settings outlive the process, so values left by an earlier test or an aborted run
        // must go before the store is built.
        QSettings(QSettings::UserScope, organisation, application).clear();
        services = std::make_unique<FakePlatformServices>();
        preferences = std::make_shared<SettingsPreferenceStore>(organisation, application);
        PlatformServices::registerPreferenceStore(preferences);
        store = std::make_unique<SessionStore>(services->credentials, preferences);
    }

    void cleanup()
    {
        // The session store goes first because it works on the two stores released after it.
        store.reset();
        services.reset();
        preferences.reset();
    }

    void freshInstallHasNoSession()
    {
        QCOMPARE(runTask(store->getAccessToken()), std::nullopt);
        // A flag that was never written reads as false, not as an error.
        QCOMPARE(runTask(store->getIsLoggedIn()), false);
        QCOMPARE(runTask(store->getOnboardingSeen()), false);
    }

    void tokenIsKeptOnlyInTheProtectedStore()
    {
        runTask(store->setAccessToken(QStringLiteral("abc")));
        QCOMPARE(protectedToken(), std::optional<QString>(QStringLiteral("abc")));
        QVERIFY(!preferences->contains(tokenKey));
        QCOMPARE(runTask(store->getAccessToken()), std::optional<QString>(QStringLiteral("abc")));

        runTask(store->removeAccessToken());
        QCOMPARE(protectedToken(), std::nullopt);
        QCOMPARE(runTask(store->getAccessToken()), std::nullopt);
    }

    void plainTokenMovesIntoTheProtectedStoreOnce()
    {
        preferences->setString(tokenKey, QStringLiteral("old"));

        QCOMPARE(runTask(store->getAccessToken()), std::optional<QString>(QStringLiteral("old")));
        QCOMPARE(protectedToken(), std::optional<QString>(QStringLiteral("old")));
        // A second store object over the same settings confirms that the key is gone from them and
        // not just from the first object's view.
        QVERIFY(!SettingsPreferenceStore(organisation, application).contains(tokenKey));

        // The plain copy no longer exists, so this answer has to come from the protected store.
        QCOMPARE(runTask(store->getAccessToken()), std::optional<QString>(QStringLiteral("old")));
    }

    void plainTokenStaysWhenTheProtectedStoreFails()
    {
        preferences->setString(tokenKey, QStringLiteral("old"));
        credentials().setFailing(true);

        // The failure reaches the caller instead of being reported as "no token", which would look
        // like a signed-out user.
        QVERIFY_THROWS_EXCEPTION(CredentialStoreError, runTask(store->getAccessToken()));
        // The plain copy may be deleted only after the protected write has succeeded; in the other
        // order a failure would lose the token.
        QCOMPARE(preferences->string(tokenKey), std::optional<QString>(QStringLiteral("old")));

        credentials().setFailing(false);
        // A failed move leaves nothing half done, so the next read simply tries again.
        QCOMPARE(runTask(store->getAccessToken()), std::optional<QString>(QStringLiteral("old")));
    }

    void protectedTokenWinsOverAPlainLeftover()
    {
        runTask(store->setAccessToken(QStringLiteral("new")));
        preferences->setString(tokenKey, QStringLiteral("old"));

        QCOMPARE(runTask(store->getAccessToken()), std::optional<QString>(QStringLiteral("new")));
        // The leftover is removed although its value was not used, so it cannot come back once the
        // newer token is deleted.
        QVERIFY(!preferences->contains(tokenKey));
    }

    void emptyPlainTokenIsNoToken()
    {
        preferences->setString(tokenKey, QString());
        QCOMPARE(runTask(store->getAccessToken()), std::nullopt);
        QCOMPARE(protectedToken(), std::nullopt);
        // An empty entry is not moved, but it is still cleared from the settings.
        QVERIFY(!preferences->contains(tokenKey));
    }

    void removingClearsThePlainCopyEvenWhenTheProtectedStoreFails()
    {
        preferences->setString(tokenKey, QStringLiteral("old"));
        credentials().setFailing(true);

        QVERIFY_THROWS_EXCEPTION(CredentialStoreError, runTask(store->removeAccessToken()));
        // The plain copy has to go even though the call ends in an error, or the next read would
        // bring the removed token back.
        QVERIFY(!preferences->contains(tokenKey));
    }

    void flagsAreStoredUntilRemoved()
    {
        runTask(store->setIsLoggedIn());
        runTask(store->setOnboardingSeen());
        // Opened after the flags were set, this second store shows that they reached the settings
        // and are not merely remembered by SessionStore.
        const SettingsPreferenceStore reopened(organisation, application);
        QCOMPARE(reopened.boolean(QStringLiteral("is_logged_in")), std::optional<bool>(true));
        QCOMPARE(reopened.boolean(QStringLiteral("onboarding_seen")), std::optional<bool>(true));
        QCOMPARE(runTask(store->getIsLoggedIn()), true);
        QCOMPARE(runTask(store->getOnboardingSeen()), true);

        runTask(store->removeIsLoggedIn());
        QCOMPARE(runTask(store->getIsLoggedIn()), false);
        // Removing the sign-in flag must leave the onboarding flag alone.
        QCOMPARE(runTask(store->getOnboardingSeen()), true);
    }
};

QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_session_store.moc"
