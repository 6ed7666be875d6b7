#include <QtTest>

#include "l10n/app_localizations.h"
#include "support/account_sync_fixture.h"
#include "support/app_requests_recorder.h"

namespace {

const QString memberViewKey = QStringLiteral("staff_member_view");

}  // namespace

class TestAccountSync : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AccountSyncFixture> fixture;
    std::unique_ptr<AppRequestsRecorder> ui;
    FakePlatformServices* services = nullptr;
    ProviderContainer* container = nullptr;
    FakeStaffRepository* repository = nullptr;

    AccountSync& sync() { return fixture->sync(); }
    bool refreshNow(bool force = false) { return fixture->refreshNow(force); }
    void advanceSeconds(double seconds) { fixture->advanceSeconds(seconds); }
    void signIn(const User& user) { fixture->signIn(user); }

private Q_SLOTS:
    void init()
    {
        fixture = std::make_unique<AccountSyncFixture>();
        services = &fixture->services;
        container = &fixture->container;
        repository = fixture->repository.get();
        ui = std::make_unique<AppRequestsRecorder>(*container);
    }

    void cleanup()
    {
        ui.reset();
        fixture.reset();
        AppLocalizations::install(AppLocalizations::load(u"en"));
    }

    // --- throttle and sharing

    void secondRefreshAfterASuccess_data()
    {
        QTest::addColumn<double>("secondsLater");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("expectedCalls");
        QTest::newRow("unforced 30 s later") << 30.0 << false << 1;
        QTest::newRow("unforced just under 120 s later") << 119.999 << false << 1;
        QTest::newRow("unforced 120 s later") << 120.0 << false << 2;
        QTest::newRow("forced 30 s later") << 30.0 << true << 2;
        QTest::newRow("unforced after the clock was set back") << -60.0 << false << 2;
    }

    void secondRefreshAfterASuccess()
    {
        QFETCH(double, secondsLater);
        QFETCH(bool, force);
        QFETCH(int, expectedCalls);
        signIn(readerAccount());

        QCOMPARE(refreshNow(), false);
        advanceSeconds(secondsLater);
        QCOMPARE(refreshNow(force), false);
        QCOMPARE(repository->calls, expectedCalls);
    }

    void callersWhileInFlightShareIt()
    {
        signIn(readerAccount());
        repository->answer = staffAccount();
        repository->hold = true;

        SharedTask<bool> unforced(sync().refresh(false));
        SharedTask<bool> forced(sync().refresh(true));
        QVERIFY(!unforced.isSettled());
        repository->release.complete();

        QCOMPARE(runTask(unforced.task()), true);
        QCOMPARE(runTask(forced.task()), true);
        QCOMPARE(repository->calls, 1);
        QCOMPARE(ui->notices.size(), 1);
    }

    void failureLeavesEverythingAndStartsNoWait()
    {
        signIn(readerAccount());
        repository->answer = staffAccount();
        repository->fail = true;

        QCOMPARE(refreshNow(), false);
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(readerAccount()));
        QVERIFY(ui->restarts.isEmpty());

        repository->fail = false;
        QCOMPARE(refreshNow(), true);
        QCOMPARE(repository->calls, 2);
    }

    void signedOutSendsNothingAndStartsNoWait()
    {
        QCOMPARE(refreshNow(true), false);
        QCOMPARE(repository->calls, 0);

        signIn(readerAccount());
        QCOMPARE(refreshNow(), false);
        QCOMPARE(repository->calls, 1);
    }

    // --- outcomes

    void staffAccessChangeOpensTheOtherArea_data()
    {
        QTest::addColumn<User>("before");
        QTest::addColumn<User>("fresh");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expectedRoute");
        QTest::addColumn<QString>("expectedToast");

        QTest::newRow("reader gains staff access")
            << readerAccount() << staffAccount() << QStringLiteral("en") << QStringLiteral("/staff_home")
            << QStringLiteral("You now have staff access. This is your library area.");
        QTest::newRow("staff access ends")
            << staffAccount() << readerAccount() << QStringLiteral("en") << QStringLiteral("/home")
            << QStringLiteral("Your staff access has ended. You're now using ZARVO as a member.");
        QTest::newRow("reader gains staff access, in Urdu")
            << readerAccount() << staffAccount() << QStringLiteral("ur") << QStringLiteral("/staff_home")
            << QStringLiteral("اب آپ کے پاس اسٹاف رسائی ہے۔ یہ آپ کا لائبریری ایریا ہے۔");
        QTest::newRow("staff access ends, in Urdu")
            << staffAccount() << readerAccount() << QStringLiteral("ur") << QStringLiteral("/home")
            << QStringLiteral("آپ کی اسٹاف رسائی ختم ہو گئی ہے۔ اب آپ ZARVO بطور ممبر استعمال کر رہے ہیں۔");
    }

    void staffAccessChangeOpensTheOtherArea()
    {
        QFETCH(User, before);
        QFETCH(User, fresh);
        QFETCH(QString, language);
        QFETCH(QString, expectedRoute);
        QFETCH(QString, expectedToast);
        AppLocalizations::install(AppLocalizations::load(language));
        signIn(before);
        repository->answer = fresh;
        container->set(staffMemberViewProvider, true);
        container->set(navigationIndexProvider, 3);
        services->preferences->setBoolean(memberViewKey, true);

        QCOMPARE(refreshNow(true), true);

        QCOMPARE(ui->restarts, QStringList{expectedRoute});
        QCOMPARE(ui->notices, (QList<QPair<QString, bool>>{{expectedToast, false}}));
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(fresh));
        QCOMPARE(container->read(staffMemberViewProvider), false);
        QCOMPARE(container->read(navigationIndexProvider), 0);
        QVERIFY(!services->preferences->contains(memberViewKey));
    }

    void sameAreaOnlyReplacesTheUser()
    {
        signIn(staffAccount());
        User renamed = staffAccount();
        renamed.name = QStringLiteral("Sara K.");
        repository->answer = renamed;

        QCOMPARE(refreshNow(true), false);

        QCOMPARE(container->read(currentUserProvider), std::optional<User>(renamed));
        QVERIFY(ui->restarts.isEmpty());
        QVERIFY(ui->notices.isEmpty());
    }

    void sessionChangedDuringTheReread_data()
    {
        QTest::addColumn<std::optional<User>>("userMeanwhile");
        QTest::newRow("signed out") << std::optional<User>();
        QTest::newRow("another account signed in")
            << std::optional<User>(User{.id = QStringLiteral("77"), .email = QStringLiteral("omar@example.com")});
    }

    void sessionChangedDuringTheReread()
    {
        QFETCH(std::optional<User>, userMeanwhile);
        signIn(readerAccount());
        repository->answer = staffAccount();
        repository->hold = true;

        SharedTask<bool> running(sync().refresh(true));
        container->set(currentUserProvider, userMeanwhile);
        repository->release.complete();

        QCOMPARE(runTask(running.task()), false);
        QCOMPARE(container->read(currentUserProvider), userMeanwhile);
        QVERIFY(ui->restarts.isEmpty());
        QVERIFY(ui->notices.isEmpty());
    }

    void noAccountInTheAnswerChangesNothing()
    {
        signIn(readerAccount());
        repository->answer = std::nullopt;

        QCOMPARE(refreshNow(true), false);
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(readerAccount()));
    }

    void withoutAnInterfaceTheUserIsStillMoved()
    {
        ui.reset();
        signIn(readerAccount());
        repository->answer = staffAccount();

        QCOMPARE(refreshNow(true), true);
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(staffAccount()));
        QCOMPARE(container->read(staffMemberViewProvider), false);
    }
};

QTEST_GUILESS_MAIN(TestAccountSync)
#include "tst_account_sync.moc"
