/*
 * Checks that movement on screen halts while its widget is out of sight and resumes once it is
 * seen again, for a looping spinner, a one-off animation, a timer and the watch that reports
 * visibility. Widgets are built before their window is shown, so the tests first see the waiting
 * state, then call showActive and hide or minimise from there. Changes that may arrive late are
 * polled with waitUntil, and those expected at once are checked directly. What an owner paused or
 * stopped must not be set going by mere visibility.
 */
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "widgets/progress_spinner.h"
#include "widgets/shown_animation.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtTest>

namespace {

// A window with a page stack whose first page holds a spinner, and a second tab in
// a stacked layout beside the stack.
struct SpinnerWindow
{
    // The final push runs the route builder, which fills in spinner, so the layouts and the
    // navigator must exist before it. The test reads spinner as soon as this constructor returns.
    SpinnerWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        auto* tabsHost = new QWidget(&window);
        tabs = new QStackedLayout(tabsHost);
        pages = new Navigator([this](const RouteSettings& route) {
            if (route.name != QLatin1String("/spinner"))
                return labelledPage(route);
            auto page = std::make_unique<QWidget>();
            // The page is the spinner's parent and so owns it. The page itself moves into the
            // returned NavigatorPage, and the struct keeps only a watching pointer.
            spinner = new ProgressSpinner(Qt::black, page.get());
            return NavigatorPage{route, std::move(page)};
        });
        tabs->addWidget(pages);
        tabs->addWidget(new QLabel(QStringLiteral("other tab")));
        layout->addWidget(tabsHost);
        window.resize(300, 300);
        pages->pushNamed(QStringLiteral("/spinner"));
    }

    // The window is the root of the widget tree. Its destructor deletes the tab host and what sits
    // inside, so the raw pointers below must not be deleted by hand.
    QWidget window;
    QStackedLayout* tabs;
    Navigator* pages;
    // A QPointer turns null if the spinner is deleted with its page, so a check on it fails
    // cleanly instead of reading a dead object.
    QPointer<ProgressSpinner> spinner;
};

enum class OutOfSight
{
    OtherTab,
    CoveredPage,
    Minimised,
    HiddenWindow
};

}  // namespace

// Lets the enum travel through the test's data table, where addColumn and QFETCH carry values as
// QVariant.
Q_DECLARE_METATYPE(OutOfSight)

// What moves on screen stops when nobody can see it and goes on when seen again.
class TestSeenGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aLoopStopsOutOfSightAndResumesWhenSeen_data()
    {
        QTest::addColumn<OutOfSight>("way");
        QTest::newRow("another tab shown") << OutOfSight::OtherTab;
        QTest::newRow("a page pushed above") << OutOfSight::CoveredPage;
        QTest::newRow("window minimised") << OutOfSight::Minimised;
        QTest::newRow("window hidden") << OutOfSight::HiddenWindow;
    }

    void aLoopStopsOutOfSightAndResumesWhenSeen()
    {
        QFETCH(OutOfSight, way);
        SpinnerWindow app;
        QVERIFY(app.spinner);
        // Shown but not yet on the screen: it waits.
        QVERIFY(!app.spinner->isRunning());
        QVERIFY(showActive(app.window));
        QVERIFY(app.spinner->isRunning());

        // Two ways act inside a window that stays open, the other two on the window itself. The
        // spinner gets no direct call in any of them, so it must notice by itself.
        switch (way) {
        case OutOfSight::OtherTab:
            app.tabs->setCurrentIndex(1);
            break;
        case OutOfSight::CoveredPage:
            app.pages->pushNamed(QStringLiteral("/other"));
            break;
        case OutOfSight::Minimised:
            app.window.showMinimized();
            break;
        case OutOfSight::HiddenWindow:
            app.window.hide();
            break;
        }
        // Polled, because a window system may report a state change, such as minimising, only
        // after the call has returned.
        QVERIFY(waitUntil([&] { return !app.spinner->isRunning(); }));

        // Undoes the same way out of sight. For the covered page the pop takes "/other" off and
        // leaves the spinner's page on top.
        switch (way) {
        case OutOfSight::OtherTab:
            app.tabs->setCurrentIndex(0);
            break;
        case OutOfSight::CoveredPage:
            app.pages->maybePop();
            break;
        case OutOfSight::Minimised:
            app.window.showNormal();
            break;
        case OutOfSight::HiddenWindow:
            app.window.show();
            break;
        }
        QVERIFY(waitUntil([&] { return app.spinner->isRunning(); }));
    }

    // A one-off animation started out of sight waits at its start, runs once seen,
    // and one its owner paused stays paused.
    void aTransitionStartedOutOfSightWaitsForTheEye()
    {
        QWidget window;
        auto* box = new QWidget(&window);
        auto* fade = new QVariantAnimation(box);
        fade->setDuration(200);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // Tied to the box before start, so starting in an unshown window leaves the animation
        // paused at time 0 instead of running unseen.
        runWhileSeen(fade, box);
        fade->start();
        QCOMPARE(fade->state(), QAbstractAnimation::Paused);
        QCOMPARE(fade->currentTime(), 0);

        QVERIFY(showActive(window));
        QCOMPARE(fade->state(), QAbstractAnimation::Running);
        // This pause is the owner's own. Hiding and showing the box must not be taken for a reason
        // to resume it.
        fade->pause();
        box->hide();
        box->show();
        QCOMPARE(fade->state(), QAbstractAnimation::Paused);
        fade->stop();
        box->hide();
        box->show();
        QCOMPARE(fade->state(), QAbstractAnimation::Stopped);

        // Run to its end and started again out of sight, it shows its first frame.
        box->hide();
        fade->start();
        // 200 is the whole duration, so this jumps to the end value 1.0 and the animation stops
        // there. The next start must go back to 0.0 even though it is held at once, or the box
        // would appear with the finished look.
        fade->setCurrentTime(200);
        QCOMPARE(fade->currentValue().toReal(), 1.0);
        fade->start();
        QCOMPARE(fade->state(), QAbstractAnimation::Paused);
        QCOMPARE(fade->currentValue().toReal(), 0.0);
    }

    void aTimerTicksOnlyWhileSeen()
    {
        QWidget window;
        auto* box = new QWidget(&window);
        SeenTimer timer(box);
        int ticks = 0;
        connect(&timer, &SeenTimer::timeout, [&] { ++ticks; });
        // isStarted tells what the owner asked for, isTicking whether ticks really come. Started
        // in an unshown window, the timer has the first without the second.
        timer.start(5);
        QVERIFY(timer.isStarted());
        QVERIFY(!timer.isTicking());

        QVERIFY(showActive(window));
        QVERIFY(timer.isTicking());
        QVERIFY(waitUntil([&] { return ticks > 0; }));
        box->hide();
        QVERIFY(!timer.isTicking());
        const int before = ticks;
        // 30 ms would hold about six ticks of 5 ms, so an unchanged count shows that the timer is
        // really at rest.
        QTest::qWait(30);
        QCOMPARE(ticks, before);
        box->show();
        QVERIFY(timer.isTicking());
        // Stopped by its owner, it stays stopped when seen again.
        timer.stop();
        box->hide();
        box->show();
        QVERIFY(!timer.isTicking());
        QVERIFY(!timer.isStarted());
    }

    void aWatchTellsEachChangeOnce()
    {
        QWidget window;
        auto* box = new QWidget(&window);
        SeenWatch watch(box);
        // The spy listens before the window is shown, so the first change to seen is counted too.
        QSignalSpy changes(&watch, &SeenWatch::seenChanged);
        QVERIFY(!watch.isSeen());
        QVERIFY(showActive(window));
        QVERIFY(watch.isSeen());
        window.showMinimized();
        QVERIFY(waitUntil([&] { return !watch.isSeen(); }));
        window.showNormal();
        QVERIFY(waitUntil([&] { return watch.isSeen(); }));
        // Shown, minimised and restored make three changes: true, false, true. A repeated signal
        // for an unchanged state would raise the count and fail here.
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        QCOMPARE(changes.at(2).at(0).toBool(), true);
    }
};

QTEST_MAIN(TestSeenGate)
#include "tst_seen_gate.moc"
