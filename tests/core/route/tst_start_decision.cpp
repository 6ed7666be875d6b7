/*
 * Tests the choice of the first screen at three levels: decideStart over a table of inputs, the
 * whole start-up task over a stored session, and StartUp::apply writing a decision into the
 * providers. A new ServiceFixture is built for each test row, with the configuration request
 * answered by a failure, so the runs start from the preferences, credentials and links that the
 * test itself puts in place. Where a link from the launch competes with one held in the meantime,
 * the held one is expected to win.
 */
#include <QtTest>

#include "network/http_client.h"
#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "route/route_names.h"
#include "route/start_decision.h"
#include "support/app_config_answers.h"
#include "support/crash_recorder.h"
#include "support/sample_accounts.h"
#include "support/service_fixture.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

using namespace std::chrono_literals;

namespace {

// Gives an account as JSON text, the form in which storedSession puts it under the user_data
// preference.
QString storedForm(const User& user)
{
    return QString::fromUtf8(toJsonBytes(user.toJson()));
}

// The two links differ in kind, and the two reset arguments below differ in their token, so a
// comparison shows which of the competing values was chosen.
const DeepLinkTarget libraryLink{.kind = DeepLinkKind::Library, .id = 5, .name = QStringLiteral("Central")};
const DeepLinkTarget eventsLink{.kind = DeepLinkKind::Events};
const AuthArgs startedReset{.email = QStringLiteral("sara@example.com"), .token = QStringLiteral("first")};
const AuthArgs heldReset{.email = QStringLiteral("sara@example.com"), .token = QStringLiteral("later")};

}  // namespace

// Where the application starts, decided without any widget: from the stored session
// and the links the program was started with or received meanwhile.
class TestStartDecision : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceFixture> fixture;

    // Runs the start-up to its end with no waiting time. The test for links that arrive late calls
    // the provider itself, because it needs a longer wait and has to act while the task is still
    // running.
    StartDecision run(std::optional<DeepLinkTarget> initialLink = std::nullopt,
                      std::optional<AuthArgs> resetArgs = std::nullopt)
    {
        ProviderContainer& container = fixture->container;
        return runTask(container.read(startUpProvider)->run(container, initialLink, resetArgs, 0ms));
    }

private Q_SLOTS:
    // QtTest calls this before each data row as well as before each plain test, so preferences,
    // credentials and providers set by one row do not reach the next. The configuration is
    // overridden here, before a test body reads a provider.
    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        withholdConfiguration(fixture->container, fixture->fake);
    }

    void cleanup() { fixture.reset(); }

    // The link and the reset arguments each appear twice: as given at launch, and as held when the
    // decision is made. Keeping them in separate columns lets a row set both and show which one
    // counts.
    void decision_data()
    {
        QTest::addColumn<std::optional<User>>("user");
        QTest::addColumn<std::optional<DeepLinkTarget>>("initialLink");
        QTest::addColumn<std::optional<DeepLinkTarget>>("pendingLink");
        QTest::addColumn<std::optional<AuthArgs>>("resetArgs");
        QTest::addColumn<std::optional<AuthArgs>>("heldResetArgs");
        QTest::addColumn<StartDecision>("expected");

        const std::optional<User> nobody;
        const std::optional<DeepLinkTarget> noLink;
        const std::optional<AuthArgs> noReset;
        QTest::newRow("no session") << nobody << noLink << noLink << noReset << noReset
                                    << StartDecision{.route = RouteNames::login};
        QTest::newRow("staff") << std::optional(staffAccount()) << noLink << noLink << noReset << noReset
                               << StartDecision{.user = staffAccount(), .route = RouteNames::staffHome};
        QTest::newRow("reader") << std::optional(readerAccount()) << noLink << noLink << noReset << noReset
                                << StartDecision{.user = readerAccount(), .route = RouteNames::home};
        // A reset link does not change the route: without a user it is still login, and the link
        // travels beside it in the decision.
        QTest::newRow("reset link the program started with")
            << nobody << noLink << noLink << std::optional(startedReset) << noReset
            << StartDecision{.route = RouteNames::login, .resetLink = startedReset};
        // The token "later" replaces "first", and the signed-in account still keeps its user and
        // its staffHome route.
        QTest::newRow("reset link held during start-up wins")
            << std::optional(staffAccount()) << noLink << noLink << std::optional(startedReset)
            << std::optional(heldReset)
            << StartDecision{.user = staffAccount(), .route = RouteNames::staffHome, .resetLink = heldReset};
        QTest::newRow("public link the program started with")
            << std::optional(readerAccount()) << std::optional(libraryLink) << noLink << noReset << noReset
            << StartDecision{.user = readerAccount(), .route = RouteNames::home, .heldLink = libraryLink};
        QTest::newRow("public link held during start-up wins")
            << std::optional(readerAccount()) << std::optional(libraryLink) << std::optional(eventsLink) << noReset
            << noReset << StartDecision{.user = readerAccount(), .route = RouteNames::home, .heldLink = eventsLink};
    }

    void decision()
    {
        QFETCH(std::optional<User>, user);
        QFETCH(std::optional<DeepLinkTarget>, initialLink);
        QFETCH(std::optional<DeepLinkTarget>, pendingLink);
        QFETCH(std::optional<AuthArgs>, resetArgs);
        QFETCH(std::optional<AuthArgs>, heldResetArgs);
        QFETCH(StartDecision, expected);
        const StartInputs inputs{.user = user,
                                 .initialLink = initialLink,
                                 .resetArgs = resetArgs,
                                 .pendingLink = pendingLink,
                                 .heldReset = heldResetArgs};
        // Called directly, without the container or a task, so a failure here lies in the rules
        // and not in reading the session.
        QCOMPARE(decideStart(inputs), expected);
    }

    // The stored session as the start-up reads it; a store or record that cannot be
    // read restores nobody and is recorded.
    void storedSession_data()
    {
        QTest::addColumn<QString>("userData");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<StartDecision>("expected");
        QTest::addColumn<QStringList>("recorded");

        // Each row runs with is_logged_in set and a token stored; what varies is the account text
        // and whether the credential store fails.
        QTest::newRow("staff") << storedForm(staffAccount()) << false
                               << StartDecision{.user = staffAccount(), .route = RouteNames::staffHome}
                               << QStringList();
        QTest::newRow("reader") << storedForm(readerAccount()) << false
                                << StartDecision{.user = readerAccount(), .route = RouteNames::home} << QStringList();
        // The JSON breaks off after the first field. The start is expected at login with an empty
        // list of recorded errors, unlike the failing store in the next row.
        QTest::newRow("unreadable stored account")
            << QStringLiteral("{\"id\": 7,") << false << StartDecision{.route = RouteNames::login} << QStringList();
        // The account text is intact here, so it is the failing store alone that leads to login.
        QTest::newRow("unreadable credential store")
            << storedForm(staffAccount()) << true << StartDecision{.route = RouteNames::login}
            << QStringList{QStringLiteral("Stored session")};
    }

    void storedSession()
    {
        QFETCH(QString, userData);
        QFETCH(bool, storeFails);
        QFETCH(StartDecision, expected);
        QFETCH(QStringList, recorded);
        // Has to exist before the start-up runs, since it collects reports only during its own
        // lifetime.
        CrashRecorder crashes;
        // The store must work while the token is saved. The requested failure is switched on
        // below, after the preparation, so that it affects the start-up and not the set-up.
        fixture->services.credentials->setFailing(false);
        runTask(fixture->container.read(sessionStoreProvider)->setAccessToken(QStringLiteral("tok-1")));
        fixture->services.preferences->setBoolean(QStringLiteral("is_logged_in"), true);
        fixture->services.preferences->setString(QStringLiteral("user_data"), userData);
        fixture->services.credentials->setFailing(storeFails);

        QCOMPARE(run(), expected);
        QCOMPARE(crashes.reasons(), recorded);
    }

    // Nobody signed in: the start does not open the keychain (a failing one would be
    // recorded), yet a plain token left by an older version still moves into it.
    void signedOutStartLeavesTheKeychainClosed()
    {
        CrashRecorder crashes;
        fixture->services.credentials->setFailing(true);

        // The new fixture was given no is_logged_in preference and no account, which is what makes
        // this a signed-out start.
        QCOMPARE(run(), StartDecision{.route = RouteNames::login});
        QCOMPARE(crashes.reasons(), QStringList());
    }

    void signedOutStartStillMovesAPlainToken()
    {
        fixture->services.preferences->setString(QStringLiteral("token"), QStringLiteral("tok-0"));

        QCOMPARE(run(), StartDecision{.route = RouteNames::login});
        // Both checks are needed: the first shows that the token reached the credential store, the
        // second that the plain copy is gone. Copying without removing would pass the first one.
        QCOMPARE(fixture->services.credentials->entries().value(QStringLiteral("token")), QStringLiteral("tok-0"));
        QVERIFY(!fixture->services.preferences->contains(QStringLiteral("token")));
    }

    // A link that arrives while the start-up waits is the one handed on.
    void linkArrivingDuringTheWaitIsNotMissed()
    {
        ProviderContainer& container = fixture->container;
        // A QCoro task starts running when it is called, so the 300 ms wait is already under way
        // while the timer below is being set.
        auto running = container.read(startUpProvider)->run(container, libraryLink, std::nullopt, 300ms);
        // 100 ms falls well inside the 300 ms wait. The links are set through the providers, in
        // competition with the libraryLink given at launch.
        QTimer::singleShot(100ms, &container, [&container] {
            container.set(pendingDeepLinkProvider, eventsLink);
            container.set(heldResetLinkProvider, heldReset);
        });
        // QCoro tasks can be moved but not copied, hence the std::move.
        const StartDecision decision = runTask(std::move(running));
        QCOMPARE(decision.heldLink, std::optional(eventsLink));
        QCOMPARE(decision.resetLink, std::optional(heldReset));
    }

    // Applying the decision sets the user, clears the reader-view flag and hands the
    // link to the reader area; the held reset link has been used.
    void applyingTheDecision()
    {
        ProviderContainer& container = fixture->container;
        // Both providers are given values that differ from the expected result, so the checks
        // below can tell a reset from a value that was never touched.
        container.set(staffMemberViewProvider, true);
        container.set(heldResetLinkProvider, heldReset);
        // The decision carries no reset link, yet the one held in the provider is still expected
        // to be cleared.
        StartUp::apply(container,
                       StartDecision{.user = readerAccount(), .route = RouteNames::home, .heldLink = libraryLink});
        QCOMPARE(container.read(currentUserProvider), std::optional(readerAccount()));
        QCOMPARE(container.read(staffMemberViewProvider), false);
        QCOMPARE(container.read(pendingDeepLinkProvider), std::optional(libraryLink));
        QCOMPARE(container.read(heldResetLinkProvider), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestStartDecision)
#include "tst_start_decision.moc"
