/*
 * Drives an AccountSyncGate through start-up and foreground changes and counts the reads that
 * reach the fixture's repository. Start-up is a flag in the provider container, while foreground
 * changes are emitted by hand on the application object. Whether the flag is set before or after
 * the gate is built decides what the gate can react to, so that order matters in each test.
 */
#include <QtTest>

#include "providers/sign_in_state.h"
#include "route/account_sync_gate.h"
#include "support/account_sync_fixture.h"

#include <QGuiApplication>
#include <QLabel>

// The gate around the root stack: when it asks the account to be re-read.
class TestAccountSyncGate : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test, so the call counts start afresh.
    std::unique_ptr<AccountSyncFixture> fixture;

private Q_SLOTS:
    void init() { fixture = std::make_unique<AccountSyncFixture>(); }
    void cleanup() { fixture.reset(); }

    void gateShowsItsChild()
    {
        auto child = std::make_unique<QLabel>(QStringLiteral("stack"));
        // Taken before the move, which leaves child empty.
        QLabel* shown = child.get();
        AccountSyncGate gate(fixture->container, std::move(child));
        QCOMPARE(gate.child(), shown);
        QCOMPARE(shown->parentWidget(), &gate);
    }

    void gateForcesARefreshWhenStartUpFinishes()
    {
        fixture->signIn(readerAccount());
        QCOMPARE(fixture->refreshNow(), false);  // a fresh success: unforced calls would wait
        AccountSyncGate gate(fixture->container, std::make_unique<QLabel>());

        // The gate already exists, so it sees the flag change. The read above was the first call;
        // this one must make it two despite being so recent.
        fixture->container.set(appStartedProvider, true);

        QVERIFY(waitUntil([this] { return fixture->repository->calls == 2; }));
    }

    void gateRefreshesUnforcedOnReturnAfterStartUp()
    {
        fixture->signIn(readerAccount());
        // Set before the gate is built, so the one call counted below comes from the return to the
        // foreground.
        fixture->container.set(appStartedProvider, true);
        AccountSyncGate gate(fixture->container, std::make_unique<QLabel>());

        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(waitUntil([this] { return fixture->repository->calls == 1; }));

        fixture->advanceSeconds(30);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // A missing call cannot be waited for, so the event loop gets a short time in which a
        // wrong one would show up.
        QTest::qWait(20);
        QCOMPARE(fixture->repository->calls, 1);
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
        fixture->signIn(readerAccount());
        fixture->container.set(appStartedProvider, started);
        AccountSyncGate gate(fixture->container, std::make_unique<QLabel>());

        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationState(state));
        QTest::qWait(20);
        QCOMPARE(fixture->repository->calls, 0);
    }
};

QTEST_MAIN(TestAccountSyncGate)
#include "tst_account_sync_gate.moc"
