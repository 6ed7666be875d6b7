/*
 * Checks how Utils keeps the access token and the login and onboarding flags across two stores: a
 * protected one for the token and plain settings for the flags. Tests prepare either store
 * directly, run a Utils task to its end with runTask, then look at both stores. Several cover a
 * token found in the plain settings, which reading moves to the protected store. The settings file
 * is deleted before each test, so no state carries over.
 */
#include <QtTest>

#include "platform/platform_services.h"
#include "platform/settings_preference_store.h"
#include "support/fake_platform_services.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "utils/utils.h"

namespace {

const QString organisation = QStringLiteral("zarvo-tests");
const QString application = QStringLiteral("tst_utils_session");
const QString tokenKey = QStringLiteral("token");

} // namespace

// The session over the in-memory credential store and a real QSettings store in
// QStandardPaths' test mode, emptied before every test.
class TestUtilsSession : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    std::shared_ptr<SettingsPreferenceStore> preferences;

    InMemoryCredentialStore& credentials() { return *services->credentials; }
    // Reads the credential store directly, bypassing Utils, so a check here can't trigger the move
    // that getAccessToken performs.
    std::optional<QString> protectedToken() const { return storedToken(*services); }

private Q_SLOTS:
    // Runs once before the first init, so the paths are already redirected when init deletes the
    // settings file.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // The temporary store serves only to find the file's path. The file goes before the test's
        // own store is opened, and a missing file is fine, so the result is ignored.
        QFile::remove(SettingsPreferenceStore(organisation, application).location());
        services = std::make_unique<FakePlatformServices>();
        preferences = std::make_shared<SettingsPreferenceStore>(organisation, application);
        // Utils and the test now share one store object, so a value the test sets directly is what
        // Utils reads next.
        PlatformServices::registerPreferenceStore(preferences);
    }

    void cleanup()
    {
        services.reset();
        preferences.reset();
    }

    void freshInstallHasNoSession()
    {
        QCOMPARE(runTask(Utils::getAccessToken()), std::nullopt);
        QCOMPARE(runTask(Utils::getIsLoggedIn()), false);
        QCOMPARE(runTask(Utils::getOnboardingSeen()), false);
    }

    void tokenIsKeptOnlyInTheProtectedStore()
    {
        runTask(Utils::setAccessToken(QStringLiteral("abc")));
        QCOMPARE(protectedToken(), std::optional<QString>(QStringLiteral("abc")));
        QVERIFY(!preferences->contains(tokenKey));
        QCOMPARE(runTask(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("abc")));

        runTask(Utils::removeAccessToken());
        QCOMPARE(protectedToken(), std::nullopt);
        QCOMPARE(runTask(Utils::getAccessToken()), std::nullopt);
    }

    void plainTokenMovesIntoTheProtectedStoreOnce()
    {
        preferences->setString(tokenKey, QStringLiteral("old"));

        QCOMPARE(runTask(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("old")));
        QCOMPARE(protectedToken(), std::optional<QString>(QStringLiteral("old")));
        // A second store on the same file confirms that the plain copy is gone from the settings
        // themselves, not just from the registered object.
        QVERIFY(!SettingsPreferenceStore(organisation, application).contains(tokenKey));

        // With the plain copy gone, this second read can only be answered by the protected store.
        QCOMPARE(runTask(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("old")));
    }

    void plainTokenStaysWhenTheProtectedStoreFails()
    {
        preferences->setString(tokenKey, QStringLiteral("old"));
        credentials().setFailing(true);

        // The error reaches the caller instead of the plain token being returned, and the plain
        // copy is removed only after the protected write works; otherwise a failure would lose the
        // session.
        QVERIFY_THROWS_EXCEPTION(CredentialStoreError, runTask(Utils::getAccessToken()));
        QCOMPARE(preferences->string(tokenKey), std::optional<QString>(QStringLiteral("old")));

        credentials().setFailing(false);
        QCOMPARE(runTask(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("old")));
    }

    void protectedTokenWinsOverAPlainLeftover()
    {
        runTask(Utils::setAccessToken(QStringLiteral("new")));
        // Both stores now hold a token. Reading must return "new", leave it in place and delete
        // "old", or the leftover could come back after a logout.
        preferences->setString(tokenKey, QStringLiteral("old"));

        QCOMPARE(runTask(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("new")));
        QVERIFY(!preferences->contains(tokenKey));
    }

    void emptyPlainTokenIsNoToken()
    {
        // The key exists but holds no text. Reading drops the key and writes nothing to the
        // protected store, so an empty token never counts as a session.
        preferences->setString(tokenKey, QString());
        QCOMPARE(runTask(Utils::getAccessToken()), std::nullopt);
        QCOMPARE(protectedToken(), std::nullopt);
        QVERIFY(!preferences->contains(tokenKey));
    }

    void removingClearsThePlainCopyEvenWhenTheProtectedStoreFails()
    {
        preferences->setString(tokenKey, QStringLiteral("old"));
        credentials().setFailing(true);

        // Removal still reports the protected store's error, but the plain token is deleted all
        // the same, so it can't be moved back in by a later read.
        QVERIFY_THROWS_EXCEPTION(CredentialStoreError, runTask(Utils::removeAccessToken()));
        QVERIFY(!preferences->contains(tokenKey));
    }

    void flagsAreStoredUntilRemoved()
    {
        runTask(Utils::setIsLoggedIn());
        runTask(Utils::setOnboardingSeen());
        // Reading through a separate store pins the key names as well as the values: renaming a
        // key in Utils would make flags saved earlier unreadable.
        const SettingsPreferenceStore reopened(organisation, application);
        QCOMPARE(reopened.boolean(QStringLiteral("is_logged_in")), std::optional<bool>(true));
        QCOMPARE(reopened.boolean(QStringLiteral("onboarding_seen")), std::optional<bool>(true));
        QCOMPARE(runTask(Utils::getIsLoggedIn()), true);
        QCOMPARE(runTask(Utils::getOnboardingSeen()), true);

        // Logging out clears just the login flag; onboarding stays seen, so it is not shown again.
        runTask(Utils::removeIsLoggedIn());
        QCOMPARE(runTask(Utils::getIsLoggedIn()), false);
        QCOMPARE(runTask(Utils::getOnboardingSeen()), true);
    }
};

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestUtilsSession)
#include "tst_utils_session.moc"
