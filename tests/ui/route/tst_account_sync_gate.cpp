#include <QtTest>

#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "route/account_sync.h"
#include "route/account_sync_gate.h"
#include "support/fake_platform_services.h"
#include "support/fake_staff_repository.h"
#include "support/test_helpers.h"
#include "toolkit/clock.h"

#include <QGuiApplication>
#include <QLabel>

namespace {

User reader()
{
    return User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan"), .email = QStringLiteral("sara@example.com")};
}

}  // namespace

// The gate around the root stack: when it asks the account to be re-read.
class TestAccountSyncGate : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<FakeStaffRepository> repository;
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
        Clock::setSource([this] { return nowMs; });
    }

    void cleanup()
    {
        Clock::setSource({});
        container.reset();
        repository.reset();
        services.reset();
    }

    void gateShowsItsChild()
    {
        auto child = std::make_unique<QLabel>(QStringLiteral("stack"));
        QLabel* shown = child.get();
        AccountSyncGate gate(*container, std::move(child));
        QCOMPARE(gate.child(), shown);
        QCOMPARE(shown->parentWidget(), &gate);
    }

    void gateForcesARefreshWhenStartUpFinishes()
    {
        signIn(reader());
        QCOMPARE(refreshNow(), false);  // a fresh success: unforced calls would wait
        AccountSyncGate gate(*container, std::make_unique<QLabel>());

        container->set(appStartedProvider, true);

        QVERIFY(waitUntil([this] { return repository->calls == 2; }));
    }

    void gateRefreshesUnforcedOnReturnAfterStartUp()
    {
        signIn(reader());
        container->set(appStartedProvider, true);
        AccountSyncGate gate(*container, std::make_unique<QLabel>());

        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(waitUntil([this] { return repository->calls == 1; }));

        advanceSeconds(30);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTest::qWait(20);
        QCOMPARE(repository->calls, 1);
    }

    void gateIgnoresTheForegroundBeforeStartUp_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("state");
        QTest::newRow("active before start-up") << false << int(Qt::ApplicationActive);
        QTest::newRow("inactive after start-up") << true << int(Qt::ApplicationInactive);
    }

    void gateIgnoresTheForegroundBeforeStartUp()
    {
        QFETCH(bool, started);
        QFETCH(int, state);
        signIn(reader());
        container->set(appStartedProvider, started);
        AccountSyncGate gate(*container, std::make_unique<QLabel>());

        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationState(state));
        QTest::qWait(20);
        QCOMPARE(repository->calls, 0);
    }
};

QTEST_MAIN(TestAccountSyncGate)
#include "tst_account_sync_gate.moc"
