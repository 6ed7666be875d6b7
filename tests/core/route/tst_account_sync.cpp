#include <QtTest>

#include "l10n/app_localizations.h"
#include "providers/shell_state.h"
#include "route/account_sync.h"
#include "support/app_requests_recorder.h"
#include "support/fake_platform_services.h"
#include "support/fake_staff_repository.h"
#include "support/test_helpers.h"
#include "toolkit/clock.h"

namespace {

const QString memberViewKey = QStringLiteral("staff_member_view");

User reader()
{
    return User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan"), .email = QStringLiteral("sara@example.com")};
}

User staffMember()
{
    User user = reader();
    user.staff = StaffProfile{.role = QStringLiteral("librarian")};
    return user;
}

}  // namespace

class TestAccountSync : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<FakeStaffRepository> repository;
    std::unique_ptr<AppRequestsRecorder> ui;
    qint64 nowMs = 1'700'000'000'000;

    AccountSync& sync() { return *container->read(accountSyncProvider); }
    bool refreshNow(bool force = false) { return runTask(sync().refresh(force)); }
    void advanceSeconds(double seconds) { nowMs += qint64(seconds * 1000); }

    void signIn(const User& user)
    {
        container->set(currentUserProvider, user);
        repository->answer = user;
    }

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<FakePlatformServices>();
        container = std::make_unique<ProviderContainer>();
        repository = std::make_shared<FakeStaffRepository>();
        container->overrideWith(staffRepository, [this](Ref&) -> std::shared_ptr<StaffRepository> { return repository; });
        ui = std::make_unique<AppRequestsRecorder>(*container);
        Clock::setSource([this] { return nowMs; });
    }

    void cleanup()
    {
        Clock::setSource({});
        ui.reset();
        container.reset();
        repository.reset();
        services.reset();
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
        signIn(reader());

        QCOMPARE(refreshNow(), false);
        advanceSeconds(secondsLater);
        QCOMPARE(refreshNow(force), false);
        QCOMPARE(repository->calls, expectedCalls);
    }

    void callersWhileInFlightShareIt()
    {
        signIn(reader());
        repository->answer = staffMember();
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
        signIn(reader());
        repository->answer = staffMember();
        repository->fail = true;

        QCOMPARE(refreshNow(), false);
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(reader()));
        QVERIFY(ui->restarts.isEmpty());

        repository->fail = false;
        QCOMPARE(refreshNow(), true);
        QCOMPARE(repository->calls, 2);
    }

    void signedOutSendsNothingAndStartsNoWait()
    {
        QCOMPARE(refreshNow(true), false);
        QCOMPARE(repository->calls, 0);

        signIn(reader());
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
            << reader() << staffMember() << QStringLiteral("en") << QStringLiteral("/staff_home")
            << QStringLiteral("You now have staff access. This is your library area.");
        QTest::newRow("staff access ends")
            << staffMember() << reader() << QStringLiteral("en") << QStringLiteral("/home")
            << QStringLiteral("Your staff access has ended. You're now using ZARVO as a member.");
        QTest::newRow("reader gains staff access, in Urdu")
            << reader() << staffMember() << QStringLiteral("ur") << QStringLiteral("/staff_home")
            << QStringLiteral("اب آپ کے پاس اسٹاف رسائی ہے۔ یہ آپ کا لائبریری ایریا ہے۔");
        QTest::newRow("staff access ends, in Urdu")
            << staffMember() << reader() << QStringLiteral("ur") << QStringLiteral("/home")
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
        signIn(staffMember());
        User renamed = staffMember();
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
        signIn(reader());
        repository->answer = staffMember();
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
        signIn(reader());
        repository->answer = std::nullopt;

        QCOMPARE(refreshNow(true), false);
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(reader()));
    }

    void withoutAnInterfaceTheUserIsStillMoved()
    {
        ui.reset();
        signIn(reader());
        repository->answer = staffMember();

        QCOMPARE(refreshNow(true), true);
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(staffMember()));
        QCOMPARE(container->read(staffMemberViewProvider), false);
    }
};

QTEST_GUILESS_MAIN(TestAccountSync)
#include "tst_account_sync.moc"
