/*
 * Drives the application's start from the splash route to the page it ends on and checks the
 * outcome against the stored session, the configuration answer and the link it was opened with.
 * Each test first prepares the stores and the fake service, then opens "/", waits for the started
 * flag and reads the route stack and the providers. That order matters, because the start begins
 * reading its inputs as soon as the splash is shown. The flag is raised after the last page is
 * pushed, so once it is up the stack can be compared without further waiting. One last test builds
 * the splash by itself and looks at its brand texts.
 */
#include <QtTest>

#include "env/server_address.h"
#include "loopback_guard.h"
#include "network/http_client.h"
#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "repository/app_config_repository.h"
#include "route/route_generator.h"
#include "route/route_names.h"
#include "route/start_decision.h"
#include "support/app_config_answers.h"
#include "support/crash_recorder.h"
#include "support/fake_platform_services.h"
#include "support/fake_service.h"
#include "support/routed_root_stack.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "utils/app_identity.h"
#include "utils/session_store.h"
#include "views/splash/splash_logo.h"
#include "views/splash/splash_screen.h"
#include "views/splash/splash_view.h"

#include <QElapsedTimer>

#include <stdexcept>

using namespace std::chrono_literals;

// Test data columns go through Qt's meta-type system, which has to know these optional types. The
// macro specialises a template, so it stands at global scope and not in the namespace below.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<User>)
Q_DECLARE_METATYPE(std::optional<DeepLinkTarget>)

namespace {

// Served by the delayed configuration and compared with the server address afterwards, so both
// sides use the same text.
const QString lateBaseUrl = QStringLiteral("https://late.example.org/api/v1/");

// The co_return after the throw is what makes this a coroutine. The exception is therefore kept in
// the task and comes out where the task is awaited, not at the call, as a failed read inside the
// real source would.
QCoro::Task<AppIdentity> brokenIdentity()
{
    throw std::runtime_error("package information unreadable");
    co_return AppIdentity{};
}

// The profile is what sets this user apart from reader(): the start sends this one to the staff
// home and the other to the staff-only notice.
User staffUser()
{
    return User{.id = QStringLiteral("7"),
                .email = QStringLiteral("owner@example.com"),
                .role = QStringLiteral("owner"),
                .staff = StaffProfile{}};
}

User reader()
{
    return User{
        .id = QStringLiteral("8"), .email = QStringLiteral("reader@example.com"), .role = QStringLiteral("public")};
}

// Gives the record the same JSON form that User reads back, so a test can expect the restored user
// to equal the one it stored.
QString storedForm(const User& user)
{
    return QString::fromUtf8(toJsonBytes(user.toJson()));
}

// The address is fixed so that the tokens alone tell two links apart. It equals the decoded form
// of the one in the held link's query below, which lets the arguments be compared whole.
AuthArgs resetArgs(const QString& token)
{
    AuthArgs args;
    args.token = token;
    args.email = QStringLiteral("sara@example.com");
    return args;
}

// The name is the same for each id, so library(3) and library(12) differ by id alone.
DeepLinkTarget library(qint64 id)
{
    return DeepLinkTarget{.kind = DeepLinkKind::Library, .id = id, .name = QStringLiteral("Central Library")};
}

// The standard-library conversion is needed because the Json values are built from std::string,
// not from QString.
FakeReply configWithBaseUrl(const QString& baseUrl)
{
    return successAnswer(configData({{"base_url", baseUrl.toStdString()}}, 600, false));
}

}  // namespace

// The start decision through the real route table, on a real root stack, with the
// configuration served by the fake service and the session in the in-memory stores.
class TestSplashScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    std::unique_ptr<FakeService> fake;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<RoutedRootStack> root;
    std::unique_ptr<CrashRecorder> crashes;
    // Started in launch() just before the splash is pushed, so the elapsed time covers the whole
    // start.
    QElapsedTimer sinceShown;

    // Overrides the repository with one that talks to the fake service and takes its identity from
    // the given source. The address and the source are captured by value, so the factory needs
    // nothing from the fixture when it runs. init() installs the working identity; a test that
    // wants another calls this again before launch().
    void useConfigRepository(AppConfigRepository::IdentitySource identity)
    {
        const QString configsUrl = fake->url(QStringLiteral("configs")).toString();
        container->overrideWith(appConfigRepository, [configsUrl, identity](Ref& ref) {
            return std::make_shared<AppConfigRepository>(configsUrl, std::make_shared<HttpClient>(),
                                                         ref.watch(serverAddressProvider), identity);
        });
    }

    // Has to be called before launch(). With 200 ms the limit lies below the 1.2 s the splash is
    // shown at least, so that minimum then decides when the start ends.
    void limitConfigWait(std::chrono::milliseconds limit)
    {
        container->overrideWith(startConfigWaitLimitProvider, [limit](Ref&) { return limit; });
    }

    // Writes just the parts it is given, which lets a test leave a session incomplete. An absent
    // token stores nothing while an empty one is stored as empty, and a null record leaves the key
    // out.
    void storeSession(const std::optional<QString>& token, bool loggedIn, const QString& userData)
    {
        // Storing a token is asynchronous; the task is run to its end here so that the token is
        // there before the splash reads it.
        if (token)
            runTask(container->read(sessionStoreProvider)->setAccessToken(*token));
        if (loggedIn)
            services->preferences->setBoolean(QStringLiteral("is_logged_in"), true);
        if (!userData.isNull())
            services->preferences->setString(QStringLiteral("user_data"), userData);
    }

    // Opens "/" as the application does.
    void launch(const QVariant& argument = {})
    {
        // The clock starts before the push, so the time spent building the page counts too.
        sinceShown.start();
        // Spawned and not awaited: the test has to go on while the splash is still showing.
        spawn(root->navigator().pushNamed(RouteNames::splash, argument));
    }

    // Returns false when the flag is not up in time, which the callers turn into a failure.
    bool waitForStart(int timeoutMs = 5000)
    {
        return waitUntil([this] { return container->read(appStartedProvider); }, timeoutMs);
    }

    // Names run from the bottom page to the top one, so a reset page over the login page reads as
    // "/login", "/reset_password".
    QStringList stack() const { return root->names(); }

    // Joins method and path, as in "POST /api/v1/configs", so one comparison checks which requests
    // went out, how many and in what order.
    QStringList requestPaths() const
    {
        QStringList paths;
        for (const RecordedRequest& request : fake->requests())
            paths << request.method + QLatin1Char(' ') + request.path;
        return paths;
    }

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    // Builds a fresh set for each test and each data row. The order follows the dependencies: the
    // repository override needs the fake service's address and the container, and the root stack
    // is built on the container.
    void init()
    {
        services = std::make_unique<FakePlatformServices>();
        fake = std::make_unique<FakeService>();
        // The configuration fails by default, and the start has to manage without it. A test that
        // needs another answer sets it for the same route before launch().
        fake->reply(QStringLiteral("POST"), QStringLiteral("configs"), FakeReply::json(503, Json::object()));
        crashes = std::make_unique<CrashRecorder>();
        container = std::make_unique<ProviderContainer>();
        useConfigRepository(testIdentity);
        root = std::make_unique<RoutedRootStack>(*container);
    }

    // Takes things down against their dependencies: the root stack first, since it works on the
    // container, and the service and the platform stores after those that use them.
    void cleanup()
    {
        root.reset();
        container.reset();
        crashes.reset();
        fake.reset();
        services.reset();
    }

    void storedSessionDecidesTheStart_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("userData");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<QString>("expectedRoute");
        QTest::addColumn<std::optional<User>>("expectedUser");

        const std::optional<QString> token = QStringLiteral("tok-1");
        const std::optional<User> none;
        // The null record means that no user data is stored at all, unlike a record that is there
        // but damaged.
        QTest::newRow("no session") << std::optional<QString>() << false << QString() << false << "/login" << none;
        QTest::newRow("staff session") << token << true << storedForm(staffUser()) << false << "/staff_home"
                                       << std::optional<User>(staffUser());
        QTest::newRow("reader session") << token << true << storedForm(reader()) << false << "/desktop_staff_only"
                                        << std::optional<User>(reader());
        // Token and record are both good here; the missing flag alone is enough to end on the
        // login page.
        QTest::newRow("token without the signed-in flag")
            << token << false << storedForm(staffUser()) << false << "/login" << none;
        // The optional holds a value, an empty string, so a token is stored and this row differs
        // from "no session".
        QTest::newRow("empty token") << std::optional<QString>(QString()) << true << storedForm(staffUser()) << false
                                     << "/login" << none;
        QTest::newRow("signed in without a user record") << token << true << QString() << false << "/login" << none;
        // The record breaks off after the first comma, so it cannot be parsed.
        QTest::newRow("damaged user record")
            << token << true << QStringLiteral("{\"id\": 7,") << false << "/login" << none;
        // The same data as the staff session; the failing store alone turns the result into the
        // login page.
        QTest::newRow("unreadable credential store")
            << token << true << storedForm(staffUser()) << true << "/login" << none;
    }

    void storedSessionDecidesTheStart()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, loggedIn);
        QFETCH(QString, userData);
        QFETCH(bool, storeFails);
        QFETCH(QString, expectedRoute);
        QFETCH(std::optional<User>, expectedUser);
        storeSession(token, loggedIn, userData);
        // Set after storeSession(), so that the session is in place before the store begins to
        // fail.
        services->credentials->setFailing(storeFails);
        // Left on as if from earlier use; the start has to put it back to false for each kind of
        // session.
        container->set(staffMemberViewProvider, true);

        launch();
        QVERIFY(waitForStart());

        // Only the lower bound is checked. The failed configuration answers early, so it is the
        // minimum showing time that holds the start here.
        QVERIFY2(sinceShown.elapsed() >= 1200, qPrintable(QString::number(sinceShown.elapsed())));
        QCOMPARE(stack(), QStringList{expectedRoute});
        QCOMPARE(container->read(currentUserProvider), expectedUser);
        QCOMPARE(container->read(staffMemberViewProvider), false);
        // One request in all: deciding on the stored session asks the server nothing.
        QCOMPARE(requestPaths(), QStringList{QStringLiteral("POST /api/v1/configs")});
        QCOMPARE(crashes->users().size(), expectedUser ? 1 : 0);
        if (expectedUser) {
            QCOMPARE(crashes->users().first().id, expectedUser->id);
            QCOMPARE(crashes->users().first().role, expectedUser->role);
        }
        // A failing store is reported, but the failed configuration request and the damaged user
        // record leave no entry, since the list must be empty in the other rows.
        QCOMPARE(crashes->reasons(), storeFails ? QStringList{QStringLiteral("Stored session")} : QStringList());
    }

    void slowConfigurationHoldsTheStartUntilItAnswers()
    {
        fake->reply(QStringLiteral("POST"), QStringLiteral("configs"),
                    FakeReply::json(503, Json::object()).withDelay(1900));
        launch();
        QVERIFY(waitForStart());
        // The answer leaves the fake service 1.9 s after the request; its timer may fire
        // a little early, so the test only asks for clearly more than the 1.2 s minimum.
        QVERIFY2(sinceShown.elapsed() >= 1800, qPrintable(QString::number(sinceShown.elapsed())));
        QCOMPARE(stack(), QStringList{QStringLiteral("/login")});
    }

    // The answer never comes, so without the limit the flag would stay down and waitForStart()
    // would run into its four seconds.
    void configurationThatNeverAnswersIsNotWaitedForPastTheLimit()
    {
        limitConfigWait(200ms);
        fake->reply(QStringLiteral("POST"), QStringLiteral("configs"), FakeReply::neverAnswer());
        launch();
        QVERIFY(waitForStart(4000));
        QCOMPARE(stack(), QStringList{QStringLiteral("/login")});
    }

    void lateConfigurationIsStillApplied()
    {
        limitConfigWait(200ms);
        // The wait ends at 200 ms and the start at about 1.2 s, so an answer at 2.5 s comes well
        // after the login page is up.
        fake->reply(QStringLiteral("POST"), QStringLiteral("configs"), configWithBaseUrl(lateBaseUrl).withDelay(2500));
        launch();
        QVERIFY(waitForStart());
        QCOMPARE(stack(), QStringList{QStringLiteral("/login")});
        // Shows that the start really ended without the answer; otherwise the wait below would
        // prove nothing about late ones.
        QCOMPARE(container->read(serverAddressProvider)->serverBaseUrl(), std::nullopt);

        QVERIFY(waitUntil([this] { return container->read(serverAddressProvider)->serverBaseUrl() == lateBaseUrl; }));
    }

    // Here the load throws before any answer, where the other tests get an error status. The
    // exception must be recorded and must not stop the start.
    void failedConfigurationLoadIsRecordedAndTheStartGoesOn()
    {
        useConfigRepository(brokenIdentity);
        launch();
        QVERIFY(waitForStart());
        QCOMPARE(stack(), QStringList{QStringLiteral("/login")});
        QCOMPARE(crashes->reasons(), QStringList{QStringLiteral("App config")});
    }

    void resetLinkOpensOnTopOfTheStartRoute_data()
    {
        QTest::addColumn<bool>("staffSession");
        QTest::addColumn<QString>("startRoute");
        QTest::newRow("no session") << false << "/login";
        QTest::newRow("staff session") << true << "/staff_home";
    }

    void resetLinkOpensOnTopOfTheStartRoute()
    {
        QFETCH(bool, staffSession);
        QFETCH(QString, startRoute);
        if (staffSession)
            storeSession(QStringLiteral("tok-1"), true, storedForm(staffUser()));
        bool startedBeforeResetPage = false;
        // Looks at the stack at the moment the flag goes up: fewer than two routes means the reset
        // page was not there yet. The subscription is declared after the variable it writes to, so
        // it is gone first.
        const Subscription started
            = container->listen(appStartedProvider, nullptr, [&](const bool*, const bool& value) {
                  if (value)
                      startedBeforeResetPage = root->names().size() < 2;
              });

        launch(QVariant::fromValue(resetArgs(QStringLiteral("link-1"))));
        QVERIFY(waitForStart());

        QCOMPARE(stack(), (QStringList{startRoute, QStringLiteral("/reset_password")}));
        QCOMPARE(root->navigator().currentRoute().arguments.value<AuthArgs>(), resetArgs(QStringLiteral("link-1")));
        QVERIFY2(!startedBeforeResetPage, "the start flag is raised last");
    }

    void resetLinkHeldDuringStartUpWinsAndIsCleared()
    {
        launch(QVariant::fromValue(resetArgs(QStringLiteral("from-start"))));
        // A reset link arriving while the splash shows: its page holds it and goes.
        spawn(root->navigator().pushNamed(QStringLiteral("/reset-password/held-1?email=sara%40example.com")));
        QVERIFY(waitUntil([this] { return container->read(heldResetLinkProvider).has_value(); }));
        // The held link's page has already left, and the start has not moved on yet.
        QCOMPARE(stack(), QStringList{QStringLiteral("/")});

        QVERIFY(waitForStart());
        QCOMPARE(stack(), (QStringList{QStringLiteral("/login"), QStringLiteral("/reset_password")}));
        QCOMPARE(root->navigator().currentRoute().arguments.value<AuthArgs>(), resetArgs(QStringLiteral("held-1")));
        // Cleared once used, so the same link is not there to be opened again.
        QCOMPARE(container->read(heldResetLinkProvider), std::nullopt);
    }

    void publicLinkIsLeftPendingForTheReaderArea_data()
    {
        QTest::addColumn<std::optional<DeepLinkTarget>>("pending");
        QTest::addColumn<std::optional<DeepLinkTarget>>("initial");
        QTest::addColumn<std::optional<DeepLinkTarget>>("expected");
        const std::optional<DeepLinkTarget> none;
        QTest::newRow("initial link") << none << std::optional(library(12)) << std::optional(library(12));
        QTest::newRow("pending link wins")
            << std::optional(library(3)) << std::optional(library(12)) << std::optional(library(3));
        QTest::newRow("no link") << none << none << none;
    }

    // Unlike a reset link, a public link opens no page during the start. It is put in the
    // provider, and one already waiting there is kept over the launch argument.
    void publicLinkIsLeftPendingForTheReaderArea()
    {
        QFETCH(std::optional<DeepLinkTarget>, pending);
        QFETCH(std::optional<DeepLinkTarget>, initial);
        QFETCH(std::optional<DeepLinkTarget>, expected);
        container->set(pendingDeepLinkProvider, pending);

        launch(initial ? QVariant::fromValue(*initial) : QVariant());
        QVERIFY(waitForStart());

        QCOMPARE(stack(), QStringList{QStringLiteral("/login")});
        QCOMPARE(container->read(pendingDeepLinkProvider), expected);
    }

    void splashLeftBeforeTheEndChangesNothing()
    {
        storeSession(QStringLiteral("tok-1"), true, storedForm(staffUser()));
        // Sets values that a finished start would change, so that the checks below can tell
        // whether it ran to its end.
        container->set(staffMemberViewProvider, true);
        container->set(heldResetLinkProvider, resetArgs(QStringLiteral("held-1")));
        launch();
        // The request shows that the start is under way before the splash is taken off.
        QVERIFY(waitUntil([this] { return fake->requestCount() == 1; }));
        // The withheld configuration leaves the built-in address, which the staff home,
        // pushed while the start still runs, asks for its figures: they reach nobody.
        const BuiltInAddressMeant staffHomeReachesNobody;
        // The predicate keeps no route, so the splash itself is removed.
        spawn(root->navigator().pushNamedAndRemoveUntil(QStringLiteral("/staff_home"), {},
                                                        [](const RouteSettings&) { return false; }));

        // Longer than the 1.2 s minimum, so a start that carried on regardless would have shown by
        // now.
        QTest::qWait(1600);
        QCOMPARE(stack(), QStringList{QStringLiteral("/staff_home")});
        QCOMPARE(container->read(appStartedProvider), false);
        QCOMPARE(container->read(currentUserProvider), std::nullopt);
        QCOMPARE(container->read(staffMemberViewProvider), true);
        QVERIFY(container->read(heldResetLinkProvider).has_value());
    }

    void brandShowsTheVersionAndReadsAsOneLabel_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("versionLine");
        QTest::newRow("named version") << "4.2.0"
                                       << "v4.2.0";
        QTest::newRow("no version name") << ""
                                         << "";
    }

    void brandShowsTheVersionAndReadsAsOneLabel()
    {
        QFETCH(QString, version);
        QFETCH(QString, versionLine);
        AppIdentity::setPackageInfoSource([version]() -> QCoro::Task<AppIdentity::PackageInfo> {
            co_return AppIdentity::PackageInfo{QStringLiteral("org.example.zarvo"), version, QStringLiteral("42")};
        });
        SplashScreen splash(*container, std::nullopt, std::nullopt);
        QVERIFY(waitUntil([&] { return splash.view()->versionText() == versionLine; }));
        // The source is set on AppIdentity itself and not in the container that cleanup() drops,
        // so it is taken back by hand.
        AppIdentity::setPackageInfoSource({});

        QCOMPARE(splash.view()->taglineText(), QStringLiteral("YOUR LIBRARY. ORGANISED."));
        const SplashLogo* logo = splash.view()->logo();
        QCOMPARE(logo->accessibleName(), QStringLiteral("ZARVO — Zarvo Library Network"));
        QVERIFY2(logo->findChildren<QWidget*>().isEmpty(), "the parts of the logo are not announced on their own");
    }
};

QTEST_MAIN(TestSplashScreen)
#include "tst_splash_screen.moc"
