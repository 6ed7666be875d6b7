#include <QtTest>

#include "platform/keychain_credential_store.h"
#include "platform/settings_preference_store.h"
#include "providers/sign_in_state.h"
#include "repository/auth_repository.h"
#include "repository/staff_repository.h"
#include "route/route_names.h"
#include "route/start_decision.h"
#include "support/app_config_answers.h"
#include "support/keychain_entries.h"
#include "support/service_fixture.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

using namespace std::chrono_literals;

// The stored session in the stores the program really uses: the system keychain and
// QSettings. Runs under scripts/with-keyring (a private Secret Service); without a
// session bus the suite skips. Names carry the process id: the suites of one run share
// the keyring and the settings folder.

namespace {

using Filing = KeychainCredentialStore::Filing;

QString ownName()
{
    return QStringLiteral("zarvo-test-session-%1").arg(QCoreApplication::applicationPid());
}

// The name an earlier version filed its entries under, with the bare key "token".
QString formerName()
{
    return ownName() + QStringLiteral("-former");
}

User person()
{
    return User{.id = QStringLiteral("42"),
                .name = QStringLiteral("Sara Khan"),
                .email = QStringLiteral("sara@example.com"),
                .phone = QStringLiteral("+923001234567"),
                .role = QStringLiteral("staff"),
                .staff = StaffProfile{.role = QStringLiteral("librarian")}};
}

}  // namespace

class TestSessionDeviceStores : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceFixture> fixture;

    // The program's stores under this run's names, registered over the in-memory ones.
    void useDeviceStores(Filing filing)
    {
        PlatformServices::registerCredentialStore(
            std::make_shared<KeychainCredentialStore>(ownName(), formerName(), filing));
        PlatformServices::registerPreferenceStore(std::make_shared<SettingsPreferenceStore>(ownName(), ownName()));
    }

    // Everything the settings hold, as the next start of the program would read it.
    static QHash<QString, QString> settingsNow()
    {
        QSettings settings(QSettings::UserScope, ownName(), ownName());
        QHash<QString, QString> values;
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key).toString());
        return values;
    }

    static void forgetEverything()
    {
        QSettings(QSettings::UserScope, ownName(), ownName()).clear();
        for (const QString& service : {ownName(), formerName()}) {
            runTask(KeychainEntries::remove(service, QStringLiteral("token")));
            runTask(KeychainEntries::remove(service,
                                            KeychainCredentialStore::keychainKey(ownName(), QStringLiteral("token"))));
        }
    }

    // The requests the fake service saw that carried this token.
    QStringList requestsBearing(const QString& token) const
    {
        QStringList paths;
        for (const RecordedRequest& request : fixture->fake.requests()) {
            if (request.header("Authorization").contains(token.toUtf8()))
                paths.append(request.path);
        }
        return paths;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString why = KeychainEntries::unreachable(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void init()
    {
        forgetEverything();
        fixture = std::make_unique<ServiceFixture>();
        withholdConfiguration(fixture->container, fixture->fake);
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("auth/logout"),
                            FakeReply::json(200, Json::object()));
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"), successAnswer(person().toJson()));
    }

    void cleanup()
    {
        fixture.reset();
        forgetEverything();
    }

    // The settings say signed in, the program's own credential is gone (the folder was
    // unzipped again) and another program keeps a "token" where a keychain that files by
    // key alone finds it under any name. The start restores nobody, sends that token
    // nowhere and leaves it where it was, also through a sign-out.
    void anotherProgramsTokenIsNeitherReadSentNorRemoved()
    {
        const QString foreign = QStringLiteral("another-programs-token");
        runTask(KeychainEntries::put(formerName(), QStringLiteral("token"), foreign));
        useDeviceStores(Filing::ByKeyAlone);
        const auto preferences = PlatformServices::preferenceStore();
        preferences->setBoolean(QStringLiteral("is_logged_in"), true);
        preferences->setString(QStringLiteral("user_data"), QString::fromUtf8(toJsonBytes(person().toJson())));
        ProviderContainer& container = fixture->container;

        const StartDecision decision
            = runTask(container.read(startUpProvider)->run(container, std::nullopt, std::nullopt, 0ms));
        QCOMPARE(decision.route, RouteNames::login);
        QCOMPARE(decision.user, std::nullopt);
        // What the program asks first of whoever the start restored. The configuration
        // the fake withheld left the built-in address: the fake stands in for it.
        container.read(serverAddressProvider)->useServerBaseUrl(fixture->fake.baseUrl().toString());
        try {
            runTask(container.read(staffRepository)->apiRefreshMe());
        } catch (...) { }
        runTask(container.read(authRepository)->removeAllData(true));

        QCOMPARE(requestsBearing(foreign), QStringList());
        QCOMPARE(runTask(KeychainEntries::at(formerName(), QStringLiteral("token"))), std::optional<QString>(foreign));
    }

    // Every way out of a session ends in the same clean-up; afterwards neither store
    // holds anything of the person, so a copy of the program unzipped later starts
    // signed out.
    void signingOutLeavesNothingOfThePerson_data()
    {
        QTest::addColumn<bool>("expired");
        QTest::newRow("sign-out button, or the staff-only notice's sign-in") << false;
        QTest::newRow("session expired") << true;
    }
    void signingOutLeavesNothingOfThePerson()
    {
        QFETCH(bool, expired);
        const QString token = QStringLiteral("tok-of-sara-51c9");
        useDeviceStores(KeychainCredentialStore::platformFiling);
        ProviderContainer& container = fixture->container;
        runTask(container.read(authRepository)->persistSession(token, person()));
        PlatformServices::preferenceStore()->setBoolean(QStringLiteral("staff_member_view"), true);
        QVERIFY(settingsNow().contains(QStringLiteral("user_data")));

        if (expired)
            runTask(container.read(authRepository)->removeAllData(false));
        else
            runTask(container.notifier(apiAuthNotifierProvider).apiLogout());

        const QHash<QString, QString> left = settingsNow();
        for (const QString& key : {QStringLiteral("user_data"), QStringLiteral("is_logged_in"), QStringLiteral("token"),
                                   QStringLiteral("staff_member_view")})
            QVERIFY2(!left.contains(key), qPrintable(key));
        for (const QString& value : left) {
            for (const QString& trace : {token, *person().name, *person().email, *person().phone})
                QVERIFY2(!value.contains(trace), qPrintable(value));
        }
        QCOMPARE(runTask(KeychainEntries::at(ownName(),
                                             KeychainCredentialStore::keychainKey(ownName(), QStringLiteral("token")))),
                 std::nullopt);
        QCOMPARE(runTask(fixture->container.read(sessionStoreProvider)->restore()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSessionDeviceStores)
#include "tst_session_device_stores.moc"
