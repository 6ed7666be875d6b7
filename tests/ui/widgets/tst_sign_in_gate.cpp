/*
 * Drives a sign-in gate inside a real navigator and checks the routes it pushes, the arguments it
 * passes and the task it returns. Each test starts from a fresh container set up in init, calls
 * openGate to build the stack with the gate as its first page, and then presses the gate's buttons
 * or calls its static signIn. The results are read from the navigator's route names, the current
 * route's arguments and the container's tab index.
 */
#include <QtTest>

#include "models/auth_args.h"
#include "providers/shell_state.h"
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "widgets/buttons.h"
#include "widgets/sign_in_gate.h"

#include <QScrollArea>
#include <QScrollBar>

#include <memory>

// The gate on a stack of its own: where each of its ways leads, and that it scrolls
// rather than squeezes on a low window.
class TestSignInGate : public QObject
{
    Q_OBJECT

private:
    // Pages are built with a reference to this container, so it has to outlive the navigator that
    // holds them. Both the member order and cleanup keep to that.
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<Navigator> navigator;
    // Owned by its page in the navigator. It is set when the "/gate" route is built and is good
    // only while that page lives.
    SignInGate* gate = nullptr;
    int browsed = 0;
    // Read while the "/gate" route is being built, so a test has to set it before openGate. A
    // later change has no effect on a gate already made.
    bool withOnBrowse = false;

    // The stack opens on the gate; every other route is a plain labelled page.
    void openGate()
    {
        navigator = std::make_unique<Navigator>([this](const RouteSettings& route) {
            if (route.name != QLatin1String("/gate"))
                return labelledPage(route);
            // Left empty, the function tells the gate to use its own default. Filled, it replaces
            // that default and counts its runs in browsed.
            std::function<void()> onBrowse;
            if (withOnBrowse)
                onBrowse = [this] { ++browsed; };
            auto page
                = std::make_unique<SignInGate>(*container, AppIcon::LockOutline, QStringLiteral("Your books"),
                                               QStringLiteral("Sign in to see the books you borrowed."), onBrowse);
            // The plain pointer is taken before the page is moved away, since the unique_ptr is
            // empty afterwards.
            gate = page.get();
            return NavigatorPage{route, std::move(page)};
        });
        // Tall enough for the whole gate to fit without scrolling, which the low window test
        // relies on as its starting point.
        navigator->resize(480, 800);
        navigator->pushNamed(QStringLiteral("/gate"));
        navigator->show();
    }

    // value() returns a default AuthArgs when the route carries none, so this cannot tell missing
    // arguments from empty ones. A test that needs them missing checks isValid on the route
    // instead.
    AuthArgs topArguments() const { return navigator->currentRoute().arguments.value<AuthArgs>(); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no count or flag carries
    // over from one to the next.
    void init()
    {
        useKitTheme();
        container = std::make_unique<ProviderContainer>();
        browsed = 0;
        withOnBrowse = false;
    }

    void cleanup()
    {
        // The navigator goes first because its pages still refer to the container. The gate dies
        // with it, so its pointer is cleared as well.
        navigator.reset();
        gate = nullptr;
        container.reset();
    }

    void signInOpensTheSignInPageWithOnlyTheRouteToFollow_data()
    {
        QTest::addColumn<std::optional<QString>>("continueTo");
        QTest::newRow("no route") << std::optional<QString>();
        QTest::newRow("owner request") << std::optional<QString>(QStringLiteral("/request_owner"));
    }

    void signInOpensTheSignInPageWithOnlyTheRouteToFollow()
    {
        QFETCH(std::optional<QString>, continueTo);
        openGate();

        // The returned task is kept, not run yet: the push has already happened, as the route
        // names show, but the result comes only when the page is popped.
        auto pushed = SignInGate::signIn(gate, continueTo);
        QCOMPARE(routeNames(*navigator), (QStringList{"/gate", "/login"}));
        const AuthArgs args = topArguments();
        QVERIFY(args.continueTo == continueTo);
        QVERIFY(!args.email && !args.password && !args.token);
        QVERIFY(!args.codeJustSent && !args.forPasswordReset && !args.fromOnboarding);

        // The task is the push's: it completes with the page's result.
        navigator->pop(QStringLiteral("signed in"));
        QCOMPARE(runTask(std::move(pushed)).toString(), QStringLiteral("signed in"));
    }

    void signInWithoutAStackOpensNothing()
    {
        QWidget loose;
        // The loose widget sits in no navigator, so there is nowhere to push. The task still
        // completes, with an invalid value, and does not hang.
        QVERIFY(!runTask(SignInGate::signIn(&loose, QStringLiteral("/request_owner"))).isValid());
    }

    void buttonsLeadTheirWays()
    {
        openGate();
        QCOMPARE(gate->signInButton()->label(), QStringLiteral("Sign in"));
        QCOMPARE(gate->createAccountButton()->label(), QStringLiteral("Create account"));
        QCOMPARE(gate->continueBrowsingButton()->label(), QStringLiteral("Continue browsing"));
        QVERIFY(gate->signInButton()->buttonStyle() == AppButtonStyle::Primary);
        QVERIFY(gate->createAccountButton()->buttonStyle() == AppButtonStyle::Sage);
        QVERIFY(gate->continueBrowsingButton()->buttonStyle() == AppButtonStyle::Outline);

        gate->signInButton()->click();
        QCOMPARE(routeNames(*navigator), (QStringList{"/gate", "/login"}));
        QVERIFY(!topArguments().continueTo);
        // Back to the gate alone. Without this pop the next check would find "/login" between
        // "/gate" and "/register".
        navigator->pop();

        gate->createAccountButton()->click();
        QCOMPARE(routeNames(*navigator), (QStringList{"/gate", "/register"}));
        QVERIFY(!navigator->currentRoute().arguments.isValid());
    }

    void continueBrowsingSelectsTheFirstTabUnlessGivenAnAction_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<int>("indexAfter");
        QTest::addColumn<int>("actionsRun");
        QTest::newRow("default") << false << 0 << 0;
        QTest::newRow("own action") << true << 3 << 1;
    }

    void continueBrowsingSelectsTheFirstTabUnlessGivenAnAction()
    {
        QFETCH(bool, withAction);
        QFETCH(int, indexAfter);
        QFETCH(int, actionsRun);
        withOnBrowse = withAction;
        openGate();
        // Starts on tab 3 so that the default's move to tab 0 can be seen. With an action of its
        // own the gate leaves the index at 3 and runs the action once.
        container->set(navigationIndexProvider, 3);

        gate->continueBrowsingButton()->click();
        QCOMPARE(container->read(navigationIndexProvider), indexAfter);
        QCOMPARE(browsed, actionsRun);
        QCOMPARE(routeNames(*navigator), QStringList{"/gate"});
    }

    void scrollsOnALowWindow()
    {
        openGate();
        QScrollBar* bar = gate->scrollArea()->verticalScrollBar();
        // A maximum of 0 means that everything fits. It is polled because the layout settles only
        // as events are handled.
        QTRY_COMPARE(bar->maximum(), 0);

        navigator->resize(480, 200);
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // visibleRegion leaves out what the scroll area clips. A bounding height equal to the
        // button's own means the last button can be brought fully into view and is not squeezed.
        QTRY_VERIFY(gate->continueBrowsingButton()->visibleRegion().boundingRect().height()
                    == gate->continueBrowsingButton()->height());
    }
};

QTEST_MAIN(TestSignInGate)
#include "tst_sign_in_gate.moc"
