#include <QtTest>

#include "platform/platform_services.h"
#include "platform/settings_preference_store.h"
#include "support/await_blocking.h"
#include "support/fake_platform_services.h"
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
    std::optional<QString> protectedToken()
    {
        const auto& entries = credentials().entries();
        return entries.contains(tokenKey) ? std::optional(entries.value(tokenKey)) : std::nullopt;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QFile::remove(SettingsPreferenceStore(organisation, application).location());
        services = std::make_unique<FakePlatformServices>();
        preferences = std::make_shared<SettingsPreferenceStore>(organisation, application);
        PlatformServices::registerPreferenceStore(preferences);
    }

    void cleanup()
    {
        services.reset();
        preferences.reset();
    }

    void freshInstallHasNoSession()
    {
        QCOMPARE(awaitBlocking(Utils::getAccessToken()), std::nullopt);
        QCOMPARE(awaitBlocking(Utils::getIsLoggedIn()), false);
        QCOMPARE(awaitBlocking(Utils::getOnboardingSeen()), false);
    }

    void tokenIsKeptOnlyInTheProtectedStore()
    {
        awaitBlocking(Utils::setAccessToken(QStringLiteral("abc")));
        QCOMPARE(protectedToken(), std::optional<QString>(QStringLiteral("abc")));
        QVERIFY(!preferences->contains(tokenKey));
        QCOMPARE(awaitBlocking(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("abc")));

        awaitBlocking(Utils::removeAccessToken());
        QCOMPARE(protectedToken(), std::nullopt);
        QCOMPARE(awaitBlocking(Utils::getAccessToken()), std::nullopt);
    }

    void plainTokenMovesIntoTheProtectedStoreOnce()
    {
        preferences->setString(tokenKey, QStringLiteral("old"));

        QCOMPARE(awaitBlocking(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("old")));
        QCOMPARE(protectedToken(), std::optional<QString>(QStringLiteral("old")));
        QVERIFY(!SettingsPreferenceStore(organisation, application).contains(tokenKey));

        QCOMPARE(awaitBlocking(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("old")));
    }

    void plainTokenStaysWhenTheProtectedStoreFails()
    {
        preferences->setString(tokenKey, QStringLiteral("old"));
        credentials().setFailing(true);

        QVERIFY_THROWS_EXCEPTION(CredentialStoreError, awaitBlocking(Utils::getAccessToken()));
        QCOMPARE(preferences->string(tokenKey), std::optional<QString>(QStringLiteral("old")));

        credentials().setFailing(false);
        QCOMPARE(awaitBlocking(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("old")));
    }

    void protectedTokenWinsOverAPlainLeftover()
    {
        awaitBlocking(Utils::setAccessToken(QStringLiteral("new")));
        preferences->setString(tokenKey, QStringLiteral("old"));

        QCOMPARE(awaitBlocking(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("new")));
        QVERIFY(!preferences->contains(tokenKey));
    }

    void emptyPlainTokenIsNoToken()
    {
        preferences->setString(tokenKey, QString());
        QCOMPARE(awaitBlocking(Utils::getAccessToken()), std::nullopt);
        QCOMPARE(protectedToken(), std::nullopt);
        QVERIFY(!preferences->contains(tokenKey));
    }

    void removingClearsThePlainCopyEvenWhenTheProtectedStoreFails()
    {
        preferences->setString(tokenKey, QStringLiteral("old"));
        credentials().setFailing(true);

        QVERIFY_THROWS_EXCEPTION(CredentialStoreError, awaitBlocking(Utils::removeAccessToken()));
        QVERIFY(!preferences->contains(tokenKey));
    }

    void flagsAreStoredUntilRemoved()
    {
        awaitBlocking(Utils::setIsLoggedIn());
        awaitBlocking(Utils::setOnboardingSeen());
        const SettingsPreferenceStore reopened(organisation, application);
        QCOMPARE(reopened.boolean(QStringLiteral("is_logged_in")), std::optional<bool>(true));
        QCOMPARE(reopened.boolean(QStringLiteral("onboarding_seen")), std::optional<bool>(true));
        QCOMPARE(awaitBlocking(Utils::getIsLoggedIn()), true);
        QCOMPARE(awaitBlocking(Utils::getOnboardingSeen()), true);

        awaitBlocking(Utils::removeIsLoggedIn());
        QCOMPARE(awaitBlocking(Utils::getIsLoggedIn()), false);
        QCOMPARE(awaitBlocking(Utils::getOnboardingSeen()), true);
    }
};

QTEST_GUILESS_MAIN(TestUtilsSession)
#include "tst_utils_session.moc"
