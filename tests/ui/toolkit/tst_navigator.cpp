/*
 * Checks how a stack of pages and a layer of overlays behave when pages and dialogs come and go.
 * The stack tests give a Navigator a page factory, push route names and pass the task from a push
 * through capture, which fills an Outcome when that push completes. The overlay tests show content
 * on the OverlayHost of a window and look at focus, dismissal and the result handed back. Both
 * parts read the Outcome right after the action, or turn the event loop first where completion is
 * queued. The main function runs both test classes in one process.
 */
#include <QtTest>

#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Each slot builds its own Navigator, so the slots share no state and can run alone or in any
// order.
class TestNavigator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void popCompletesThePushWithItsResult()
    {
        Navigator navigator(labelledPage);
        navigator.pushNamed(QStringLiteral("/"));
        // The Outcome is declared before the captured task, so the task is destroyed first and
        // cannot write to an Outcome that is gone.
        Outcome outcome;
        auto running = capture(navigator.pushNamed(QStringLiteral("/detail"), 5), outcome);
        QCOMPARE(navigator.currentRoute().arguments.toInt(), 5);
        QVERIFY(navigator.canPop());
        navigator.pop(QStringLiteral("saved"));
        QVERIFY(outcome.done);
        QCOMPARE(outcome.value.toString(), QStringLiteral("saved"));
        // With "/" as the last route, maybePop must answer false, where canPop was true while
        // "/detail" lay above it.
        QVERIFY(!navigator.maybePop());
    }

    void everyOtherRemovalCompletesEmpty()
    {
        Navigator navigator(labelledPage);
        navigator.pushNamed(QStringLiteral("/"));
        Outcome replaced, cleared;
        auto a = capture(navigator.pushNamed(QStringLiteral("/a")), replaced);
        navigator.pushReplacementNamed(QStringLiteral("/b"));
        QVERIFY(replaced.done);
        // An invalid value is what a caller sees when its page went away without a result, unlike
        // the "saved" of an explicit pop.
        QVERIFY(!replaced.value.isValid());

        auto b = capture(navigator.pushNamed(QStringLiteral("/c")), cleared);
        // The predicate names the route to keep. It refuses each one here, so "/", "/b" and "/c"
        // all go and "/login" stands alone.
        navigator.pushNamedAndRemoveUntil(QStringLiteral("/login"), {}, [](const RouteSettings&) { return false; });
        QVERIFY(cleared.done);
        QCOMPARE(routeNames(navigator), QStringList{QStringLiteral("/login")});
    }

    void destroyedNavigatorStillCompletesItsAwaiters()
    {
        Outcome outcome;
        // The optional lives outside the inner block so that the task outlives the Navigator;
        // emplace starts it once the stack exists.
        std::optional<QCoro::Task<void>> running;
        {
            Navigator navigator(labelledPage);
            running.emplace(capture(navigator.pushNamed(QStringLiteral("/")), outcome));
        }
        // Completion is queued rather than made in the destructor, so the event loop has to turn
        // before done becomes true.
        QTRY_VERIFY(outcome.done);
    }

    void destroyedNavigatorCompletesItsAwaitersEvenWhenTheLoopNeverTurnsAgain()
    {
        Outcome outcome;
        std::optional<QCoro::Task<void>> running;
        {
            Navigator navigator(labelledPage);
            running.emplace(capture(navigator.pushNamed(QStringLiteral("/")), outcome));
        }
        QVERIFY(!outcome.done);  // never inside the destructor
        // What the application's end does with calls still queued for it.
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        // No event loop ran since the Navigator died. The queued call was destroyed undelivered,
        // and that destruction alone must complete the awaiter, or a coroutine waiting at shutdown
        // would never finish.
        QVERIFY(outcome.done);
        QVERIFY(!outcome.value.isValid());
    }

    void aReplacingPageShowsWithTheStackItWillLiveIn()
    {
        // The window is declared before the Navigator it parents. The Navigator is then destroyed
        // first and leaves its parent, so the window does not delete an object that lives on the
        // stack.
        QWidget window;
        window.resize(400, 300);
        // An empty optional means the page was never shown, which the final comparison tells apart
        // from a shown page that saw false.
        std::optional<bool> canPopWhenShown;
        // The page factory needs the Navigator that is still being constructed, so it goes through
        // this pointer, which is set before the first push.
        Navigator* stack = nullptr;
        // The page asks the stack whether there is anything below it when it shows.
        struct Probe : QWidget
        {
            std::function<void()> onShow;
            // Calling an empty std::function throws, so onShow has to be set before the page can
            // be shown; the factory does that before it hands the page over.
            void showEvent(QShowEvent*) override { onShow(); }
        };
        Navigator navigator(
            [&](const RouteSettings& route) -> NavigatorPage {
                if (route.name != QStringLiteral("/login"))
                    return labelledPage(route);
                auto probe = std::make_unique<Probe>();
                probe->onShow = [&] { canPopWhenShown = stack->canPop(); };
                return {route, std::move(probe)};
            },
            &window);
        stack = &navigator;
        navigator.resize(400, 300);
        // The window must be visible before the pushes, since a child of a hidden window gets no
        // show event.
        window.show();
        navigator.pushNamed(QStringLiteral("/"));
        // "/" is on the stack when this call begins. If the new page were shown before the old
        // route was removed, the probe would record true.
        navigator.pushNamedAndRemoveUntil(QStringLiteral("/login"), {}, [](const RouteSettings&) { return false; });
        QCOMPARE(canPopWhenShown, std::optional<bool>(false));
    }

    void theStackRecordsTheResolvedName()
    {
        // The factory answers "/home" with a page whose route is "/notice". The stack must keep
        // the route that comes back with the page, not the one asked for, and the arguments
        // survive because the factory copies them over.
        Navigator navigator([](const RouteSettings& route) -> NavigatorPage {
            return labelledPage(route.name == QStringLiteral("/home")
                                    ? RouteSettings{QStringLiteral("/notice"), route.arguments}
                                    : route);
        });
        navigator.pushNamed(QStringLiteral("/home"), 3);
        QCOMPARE(navigator.currentRoute().name, QStringLiteral("/notice"));
        QCOMPARE(navigator.currentRoute().arguments.toInt(), 3);
    }

    void removeRouteTakesOutAPageBelowOrOnTop()
    {
        Navigator navigator(labelledPage);
        navigator.pushNamed(QStringLiteral("/"));
        Outcome removed;
        auto running = capture(navigator.pushNamed(QStringLiteral("/link")), removed);
        // The page pointer is the key for removeRoute and holds, so it is taken while "/link" is
        // still on top.
        QWidget* link = navigator.currentPage();
        navigator.pushNamed(QStringLiteral("/top"));
        QVERIFY(navigator.holds(link));
        // The stack is "/", "/link", "/top" here, so a route is taken from the middle and its push
        // completes although it was never popped.
        navigator.removeRoute(link);
        QVERIFY(removed.done);
        QVERIFY2(!navigator.holds(link), "the page is not deleted yet but its route is gone");
        QCOMPARE(routeNames(navigator), (QStringList{QStringLiteral("/"), QStringLiteral("/top")}));
        navigator.removeRoute(navigator.currentPage());
        QCOMPARE(navigator.currentRoute().name, QStringLiteral("/"));
    }

    void replaceRouteTakesThePagesOwnPlace()
    {
        Navigator navigator(labelledPage);
        navigator.pushNamed(QStringLiteral("/"));
        Outcome replaced;
        auto running = capture(navigator.pushNamed(QStringLiteral("/form")), replaced);
        // The form's page is remembered before "/scan" covers it, since currentPage only gives the
        // top one.
        QWidget* form = navigator.currentPage();
        navigator.pushNamed(QStringLiteral("/scan"));
        QWidget* scan = navigator.currentPage();
        // Below the top: the top page stays on top and in view.
        auto done = navigator.replaceRoute(form, QStringLiteral("/copy"), 90, QStringLiteral("made"));
        QVERIFY(replaced.done);
        // The fourth argument goes to whoever awaited the replaced "/form", while the third, 90,
        // becomes the arguments of the new "/copy".
        QCOMPARE(replaced.value.toString(), QStringLiteral("made"));
        QCOMPARE(routeNames(navigator),
                 (QStringList{QStringLiteral("/"), QStringLiteral("/copy"), QStringLiteral("/scan")}));
        QCOMPARE(navigator.currentPage(), scan);
        // Index 0 is the bottom of the stack, so index 1 is the slot that "/form" held.
        QCOMPARE(navigator.routes().at(1).arguments.toInt(), 90);
        navigator.pop();
        QCOMPARE(navigator.currentRoute().name, QStringLiteral("/copy"));
        // On top it acts as a replacement; a page no route holds changes nothing.
        navigator.replaceRoute(navigator.currentPage(), QStringLiteral("/other"));
        QCOMPARE(routeNames(navigator), (QStringList{QStringLiteral("/"), QStringLiteral("/other")}));
        // The form lost its route in the first replacement. The call must still complete its task
        // at once, or a caller awaiting it would hang.
        Outcome none;
        auto nothing = capture(navigator.replaceRoute(form, QStringLiteral("/again")), none);
        QVERIFY(none.done);
        QCOMPARE(routeNames(navigator), (QStringList{QStringLiteral("/"), QStringLiteral("/other")}));
    }

    void popUntilAndRemoveUntilKeepTheNamedRoute()
    {
        Navigator navigator(labelledPage);
        for (const char* name : {"/", "/a", "/b", "/c"})
            navigator.pushNamed(QString::fromLatin1(name));
        // From "/", "/a", "/b", "/c" the pops stop at the first match from the top, and the
        // matching "/a" itself stays.
        navigator.popUntil([](const RouteSettings& r) { return r.name == QStringLiteral("/a"); });
        QCOMPARE(routeNames(navigator), (QStringList{QStringLiteral("/"), QStringLiteral("/a")}));
        // The same rule with a push: "/a" is removed, "/" matches and stays, and "/z" lands on it.
        navigator.pushNamedAndRemoveUntil(QStringLiteral("/z"), {},
                                          [](const RouteSettings& r) { return r.name == QStringLiteral("/"); });
        QCOMPARE(routeNames(navigator), (QStringList{QStringLiteral("/"), QStringLiteral("/z")}));
    }

    void isCurrentFollowsNestedStacksAndOverlays()
    {
        QWidget window;
        window.resize(800, 600);
        // The "/shell" page is itself a Navigator, which gives two stacks, one inside the other.
        // The inner one starts empty and gets its first page below.
        Navigator root(
            [](const RouteSettings& route) -> NavigatorPage {
                if (route.name == QStringLiteral("/shell"))
                    return {route, std::make_unique<Navigator>(labelledPage)};
                return labelledPage(route);
            },
            &window);
        root.resize(800, 600);
        window.show();
        root.pushNamed(QStringLiteral("/shell"));
        auto* inner = qobject_cast<Navigator*>(root.currentPage());
        QVERIFY(inner);
        inner->pushNamed(QStringLiteral("/dashboard"));
        QWidget* dashboard = inner->currentPage();
        QVERIFY(Navigator::isCurrent(dashboard));
        // The lookup from a page must give the nearest stack around it, not the root.
        QCOMPARE(Navigator::of(dashboard), inner);

        inner->pushNamed(QStringLiteral("/scan"));
        QVERIFY(!Navigator::isCurrent(dashboard));
        inner->pop();
        QVERIFY(Navigator::isCurrent(dashboard));

        root.pushNamed(QStringLiteral("/other"));
        // The dashboard is still on top of its own inner stack, so the false answer can only come
        // from the root stack having covered the shell.
        QVERIFY(!Navigator::isCurrent(dashboard));
        root.pop();

        // The dialog belongs to the window's overlay host and changes neither stack, yet a page
        // beneath it must not count as current.
        auto dialogTask = OverlayHost::of(&window)->show(std::make_unique<QLabel>(QStringLiteral("dialog")));
        QVERIFY(!Navigator::isCurrent(dashboard));
        OverlayHost::of(&window)->close(OverlayHost::of(&window)->topOverlay());
        QVERIFY(Navigator::isCurrent(dashboard));
    }
};

class TestOverlayHost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The how column picks the action, and a value other than "close" or "escape" means a click on
    // the scrim. The result column is compared only in rows where closed is true.
    void resultAndDismissal_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("result");
        QTest::newRow("button result") << false << "close" << true << "ok";
        QTest::newRow("escape dismisses") << true << "escape" << true << "";
        QTest::newRow("escape ignored when not dismissible") << false << "escape" << false << "";
        QTest::newRow("scrim click dismisses") << true << "scrim" << true << "";
        QTest::newRow("scrim click ignored when not dismissible") << false << "scrim" << false << "";
    }

    void resultAndDismissal()
    {
        QFETCH(bool, dismissible);
        QFETCH(QString, how);
        QFETCH(bool, closed);
        QFETCH(QString, result);

        QWidget window;
        window.resize(800, 600);
        auto* beneath = new QLineEdit(&window);
        window.show();
        // Focus is checked below, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        beneath->setFocus();

        auto content = std::make_unique<QPushButton>(QStringLiteral("OK"));
        // The fixed 200 by 100 size, centred in an 800 by 600 window, leaves the corner free, so
        // the click at (5, 5) misses the button.
        content->setFixedSize(200, 100);
        // The raw pointer is taken before the move, because close identifies an overlay by its
        // content widget.
        QPushButton* button = content.get();
        OverlayHost* host = OverlayHost::of(&window);
        Outcome outcome;
        auto running = capture(
            host->show(std::move(content), OverlayOptions{OverlayOptions::Placement::Center, dismissible}), outcome);
        QVERIFY(host->hasOpenOverlay());

        // Focus cannot move to the page beneath while the dialog is open.
        beneath->setFocus();
        QVERIFY(!beneath->hasFocus());

        if (how == QStringLiteral("close"))
            host->close(button, QStringLiteral("ok"));
        else if (how == QStringLiteral("escape"))
            QTest::keyClick(button, Qt::Key_Escape);
        else
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(5, 5));

        QCOMPARE(outcome.done, closed);
        QCOMPARE(host->hasOpenOverlay(), !closed);
        // A dismissal carries no text, so its result compares equal to the empty string. Where the
        // action was ignored the dialog is still open and is closed here, so that its task
        // finishes before the locals go.
        if (closed)
            QCOMPARE(outcome.value.toString(), result);
        else
            host->close(button);
    }

    void oneToastAtATime()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        OverlayHost* host = OverlayHost::of(&window);
        host->showToast(std::make_unique<QLabel>(QStringLiteral("first")), 5000);
        // A QPointer turns null when its widget is deleted, so the wait below proves that the
        // first toast is destroyed and not merely hidden.
        QPointer<QWidget> first = host->currentToast();
        // The first toast has by far the longer duration, so it goes early because the second one
        // takes its place.
        host->showToast(std::make_unique<QLabel>(QStringLiteral("second")), 30);
        QTRY_VERIFY(first.isNull());
        QCOMPARE(window.findChildren<QLabel*>().size(), 1);
        QTRY_VERIFY(host->currentToast() == nullptr);
        // With no toast and no overlay left, the host itself has to be hidden.
        QVERIFY(!host->isVisible());
    }
};

// QTEST_MAIN takes a single class, so main is written out for two. The bitwise "|" runs both even
// if one fails, where "||" would skip the second, and the exit code is nonzero if either fails.
// The language does not fix which operand runs first.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestNavigator navigator;
    TestOverlayHost overlay;
    return QTest::qExec(&navigator, argc, argv) | QTest::qExec(&overlay, argc, argv);
}
#include "tst_navigator.moc"
