/*
 * Checks how the signed-in user is read again from the account service and what follows from the
 * answer: the user is replaced, and a gain or loss of staff access also opens the other area with
 * a toast. A fake repository answers at once, when released or with a failure, and a clock owned
 * by the test measures the wait between unforced refreshes. The providers live in a container made
 * anew for every test, while the root navigator, clock source and language are global and are
 * reset in cleanup. The last tests drive the same refresh through a gate widget, which reacts to
 * the end of start-up and to the application becoming active.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "repository/staff_repository.h"
#include "route/account_sync.h"
#include "route/account_sync_gate.h"
#include "support/fake_platform_services.h"
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "widgets/custom_toast.h"

#include <QGuiApplication>
#include <QLabel>

namespace {

const QString memberViewKey = QStringLiteral("staff_member_view");

User reader()
{
    return User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan"), .email = QStringLiteral("sara@example.com")};
}

// The same account as reader(), with a staff profile added, so going from one to the other is a
// change of access and not of account.
User staffMember()
{
    User user = reader();
    user.staff = StaffProfile{.role = QStringLiteral("librarian")};
    return user;
}

// The account service: answers with `answer` or fails, at once or when the test
// releases it.
class FakeStaffRepository : public StaffRepository
{
public:
    using StaffRepository::StaffRepository;

    QCoro::Task<std::optional<User>> apiRefreshMe() override
    {
        // Counted before the gate, so a call that is still held back is already visible to the
        // test.
        ++calls;
        if (hold) {
            // The copy lives in the coroutine's frame and shares its state with the member, so the
            // gate lasts as long as the suspended call and release.complete() still opens it.
            const Completer<void> gate = release;
            co_await gate;
        }
        // The failure flag and the answer are read after the gate, so their values at the time of
        // release count, not those at the time of the call.
        if (fail)
            throw DataException(500, QStringLiteral("Server error"));
        co_return answer;
    }

    int calls = 0;
    std::optional<User> answer;
    bool fail = false;
    bool hold = false;
    Completer<void> release;
};

}  // namespace

class TestAccountSync : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<FakeStaffRepository> repository;
    std::unique_ptr<Navigator> navigator;
    // Milliseconds. Time stands still until a test calls advanceSeconds, so limits can be checked
    // to the millisecond.
    qint64 nowMs = 1'700'000'000'000;
    // The message on screen, if any (one toast at a time); an error toast counts as wrong.
    QStringList toasts() const
    {
        // A missing navigator, overlay or toast gives an empty list, so tests can check for
        // silence without looking at the cause.
        OverlayHost* host = navigator ? OverlayHost::find(navigator.get()) : nullptr;
        auto* toast = host ? qobject_cast<ToastMessage*>(host->currentToast()) : nullptr;
        if (!toast)
            return {};
        return {toast->isError() ? QStringLiteral("error: ") + toast->text() : toast->text()};
    }

    AccountSync& sync() { return *container->read(accountSyncProvider); }
    bool refreshNow(bool force = false) { return runTask(sync().refresh(force)); }
    // The cast drops fractions of a millisecond: 119.999 s gives at most 119999 ms, which stays
    // under the limit of 120000. Negative seconds set the clock back.
    void advanceSeconds(double seconds) { nowMs += qint64(seconds * 1000); }

    // Also makes the service answer with the same user, so a refresh changes nothing by default. A
    // test that wants another answer has to set it after this call.
    void signIn(const User& user)
    {
        container->set(currentUserProvider, user);
        repository->answer = user;
    }

    void openStack(const QStringList& routes)
    {
        for (const QString& route : routes)
            navigator->pushNamed(route);
    }

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<FakePlatformServices>();
        container = std::make_unique<ProviderContainer>();
        repository = std::make_shared<FakeStaffRepository>(*container);
        // Set before a test first asks for the account sync, so the sync works with the fake. The
        // factory hands out the one instance the test keeps, whose counters it reads.
        container->overrideWith(staffRepository, [this](Ref&) -> std::shared_ptr<StaffRepository> { return repository; });
        navigator = std::make_unique<Navigator>(labelledPage);
        Navigator::setRoot(navigator.get());
        // The lambda reads the member at every call, so moving nowMs takes effect without setting
        // the source again.
        Clock::setSource([this] { return nowMs; });
    }

    void cleanup()
    {
        Clock::setSource({});
        // The root is cleared while the navigator still exists; the other way round it would point
        // at a destroyed object.
        Navigator::setRoot(nullptr);
        navigator.reset();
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
        // The wait lasts 120 s from the last success, and the limit itself counts as over: 119.999
        // s still blocks, 120 s does not.
        QTest::newRow("unforced 120 s later") << 120.0 << false << 2;
        QTest::newRow("forced 30 s later") << 30.0 << true << 2;
        // A clock set back by a minute gives an elapsed time of -60 s. Compared with 120 alone
        // that would block refreshes until the clock had caught up, so a negative time counts as
        // over.
        QTest::newRow("unforced after the clock was set back") << -60.0 << false << 2;
    }

    void secondRefreshAfterASuccess()
    {
        QFETCH(double, secondsLater);
        QFETCH(bool, force);
        QFETCH(int, expectedCalls);
        signIn(reader());

        // False means that the area did not change, not that the call failed: the answer here
        // equals the user already signed in.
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
        openStack({QStringLiteral("/home")});

        // Both start while the service is held back, so the second finds the first in flight. Even
        // a forced refresh joins it instead of sending another request.
        SharedTask<bool> unforced(sync().refresh(false));
        SharedTask<bool> forced(sync().refresh(true));
        QVERIFY(!unforced.isSettled());
        repository->release.complete();

        QCOMPARE(runTask(unforced.task()), true);
        QCOMPARE(runTask(forced.task()), true);
        QCOMPARE(repository->calls, 1);
        QCOMPARE(toasts().size(), 1);
    }

    void failureLeavesEverythingAndStartsNoWait()
    {
        signIn(reader());
        // The answer would open the staff area, so the checks below would notice if a failed call
        // were applied all the same.
        repository->answer = staffMember();
        repository->fail = true;
        openStack({QStringLiteral("/home")});

        QCOMPARE(refreshNow(), false);
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(reader()));
        QCOMPARE(routeNames(*navigator), QStringList{QStringLiteral("/home")});

        // No time has passed since the failure, yet an unforced refresh goes out: only a success
        // starts the wait.
        repository->fail = false;
        QCOMPARE(refreshNow(), true);
        QCOMPARE(repository->calls, 2);
    }

    void signedOutSendsNothingAndStartsNoWait()
    {
        QCOMPARE(refreshNow(true), false);
        QCOMPARE(repository->calls, 0);

        // The unforced call goes out straight after the forced one that sent nothing, so being
        // signed out starts no wait either.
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
        // Replaces the answer that signIn has just set to the old user.
        repository->answer = fresh;
        // The view flag, the tab index and the stored preference start away from their defaults,
        // so the checks below show that the change of area resets them.
        container->set(staffMemberViewProvider, true);
        container->set(navigationIndexProvider, 3);
        services->preferences->setBoolean(memberViewKey, true);
        openStack({QStringLiteral("/home"), QStringLiteral("/library_detail"), QStringLiteral("/book_detail")});

        QCOMPARE(refreshNow(true), true);

        // All three open routes are gone, so "back" cannot lead into a page of the former area.
        QCOMPARE(routeNames(*navigator), QStringList{expectedRoute});
        QCOMPARE(toasts(), QStringList{expectedToast});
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
        openStack({QStringLiteral("/staff_home"), QStringLiteral("/staff_scan")});

        // The user is replaced, yet the result is false, because both versions have staff access.
        // The open pages stay as they are.
        QCOMPARE(refreshNow(true), false);

        QCOMPARE(container->read(currentUserProvider), std::optional<User>(renamed));
        QCOMPARE(routeNames(*navigator), (QStringList{QStringLiteral("/staff_home"), QStringLiteral("/staff_scan")}));
        QVERIFY(toasts().isEmpty());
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
        openStack({QStringLiteral("/home")});

        SharedTask<bool> running(sync().refresh(true));
        // The session changes after the request has left and before its answer arrives. The answer
        // belongs to the account that asked, so it must be dropped and not put over the new state.
        container->set(currentUserProvider, userMeanwhile);
        repository->release.complete();

        QCOMPARE(runTask(running.task()), false);
        QCOMPARE(container->read(currentUserProvider), userMeanwhile);
        QCOMPARE(routeNames(*navigator), QStringList{QStringLiteral("/home")});
        QVERIFY(toasts().isEmpty());
    }

    void noAccountInTheAnswerChangesNothing()
    {
        signIn(reader());
        repository->answer = std::nullopt;

        QCOMPARE(refreshNow(true), false);
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(reader()));
    }

    void withoutARootStackTheUserIsStillMoved()
    {
        // The navigator itself still exists, so toasts() can look at it; it is just no longer the
        // root.
        Navigator::setRoot(nullptr);
        signIn(reader());
        repository->answer = staffMember();
        container->set(navigationIndexProvider, 3);

        QCOMPARE(refreshNow(true), true);
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(staffMember()));
        // The index keeps its value, unlike in the test with a root stack: without a stack to open
        // the area on, only the user is replaced, and the result is still true.
        QCOMPARE(container->read(navigationIndexProvider), 3);
        QVERIFY(toasts().isEmpty());
    }

    // --- the gate

    void gateShowsItsChild()
    {
        auto child = std::make_unique<QLabel>(QStringLiteral("stack"));
        // The gate takes the child over, so a plain pointer is kept for the comparisons after the
        // move.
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

        // The change to true is the trigger, so the gate has to exist before it. The second call
        // comes although no time has passed since the success above, which shows that it is
        // forced.
        container->set(appStartedProvider, true);

        // The gate hands the test no task to wait on, so the call count is polled.
        QVERIFY(waitUntil([this] { return repository->calls == 2; }));
    }

    void gateRefreshesUnforcedOnReturnAfterStartUp()
    {
        signIn(reader());
        // Set before the gate is built, so the gate sees no change and forces nothing; the single
        // call below comes from the activation.
        container->set(appStartedProvider, true);
        AccountSyncGate gate(*container, std::make_unique<QLabel>());

        // The signal is emitted by hand, so the test does not depend on a window system that
        // really moves the application to the front.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(waitUntil([this] { return repository->calls == 1; }));

        advanceSeconds(30);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // 30 s is within the 120 s wait, so no second call is due; the pause gives a wrong one
        // time to show up.
        QTest::qWait(20);
        QCOMPARE(repository->calls, 1);
    }

    void gateIgnoresTheForegroundBeforeStartUp_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("state");
        // A refresh needs both a finished start-up and the active state; each row lacks one of the
        // two.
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

// The gate, the labels and the toasts are widgets and need a full application object, which
// QTEST_GUILESS_MAIN does not create.
QTEST_MAIN(TestAccountSync)
#include "tst_account_sync.moc"
