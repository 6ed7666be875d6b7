/*
 * Tests the refresh indicator through both ways a refresh can begin: a desktop request, and a
 * wheel turned up at the top of a list. A Refreshable's refresh is a coroutine that waits until
 * the test calls finish, so the state in the middle of a refresh can be read without racing a
 * timer. A pull goes from Drag to Armed and becomes a refresh once the wheel rests. The last test
 * uses a real paged list and its controller instead.
 */
#include <QtTest>

#include "support/navigator_test_helpers.h"
#include "support/scripted_pages.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/desktop_requests.h"
#include "toolkit/navigator.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/paged_list_view.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A scrolling view whose refreshes the test ends by hand.
struct Refreshable
{
    // Not deleted here: each test places the view in a layout or a tab stack, and the Qt parent it
    // gets there destroys it.
    QPlainTextEdit* view = new QPlainTextEdit;
    int refreshes = 0;
    Completer<void> pending;
    // The lambda keeps this, so a Refreshable must stay at its address while its indicator can
    // still call it.
    AppRefreshIndicator* indicator = new AppRefreshIndicator(view, [this]() -> QCoro::Task<void> {
        ++refreshes;
        // Each refresh needs a new Completer, because finish has already completed the one before.
        pending = Completer<void>();
        co_await pending;
    });

    // Two hundred lines overflow the 500 px window, which gives the wheel tests something to
    // scroll. The view starts at the top, where a pull can begin.
    Refreshable() { view->setPlainText(QStringLiteral("line\n").repeated(200)); }
    // A refresh still running when the test ends finishes, so none is left waiting.
    ~Refreshable() { finish(); }
    // Also runs from the destructor, after a test has already called it or when no refresh ever
    // began, so completing has to tolerate both.
    void finish() { pending.complete(); }
};

// A refreshable view alone in a window.
struct Window
{
    // Declared before list so that it is destroyed after it: the pending refresh ends while the
    // view still exists.
    QWidget window;
    Refreshable list;

    Window()
    {
        (new QVBoxLayout(&window))->addWidget(list.view);
        window.resize(400, 500);
    }
};

// The least a paged list needs: a row height to lay out by. The test looks at counts and states,
// so nothing is painted.
class PlainDelegate : public RecordDelegate<int>
{
public:
    using RecordDelegate<int>::RecordDelegate;
    int fixedRowHeight() const override { return 40; }
    void paintRecord(QPainter*, const QStyleOptionViewItem&, const int&) const override { }
    QString accessibleText(const int& record) const override { return QString::number(record); }
};

}  // namespace

class TestAppRefreshIndicator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    void aRequestRefreshesTheViewInFrontOnceAtATime()
    {
        Window w;
        Refreshable& list = w.list;
        QVERIFY(showActive(w.window));

        DesktopRefresh::request();
        // Read straight after the call, without an event loop in between: the request starts the
        // refresh synchronously.
        QCOMPARE(list.refreshes, 1);
        QCOMPARE(list.indicator->status(), RefreshStatus::Refresh);
        QVERIFY(list.indicator->isBadgeShown());
        QCOMPARE(list.indicator->badgeScale(), 1.0);
        QVERIFY(list.indicator->badge()->showsLoader());

        DesktopRefresh::request();  // mid-refresh: dropped
        QCOMPARE(list.refreshes, 1);

        list.finish();
        QCOMPARE(list.indicator->status(), RefreshStatus::Done);
        QVERIFY(!list.indicator->isBadgeShown());
        // Done is not a blocked state: a finished indicator takes the next request.
        DesktopRefresh::request();
        QCOMPARE(list.refreshes, 2);
        list.finish();
    }

    void aRequestSkipsAPageUnderAnotherAndAHiddenTab()
    {
        std::unique_ptr<Refreshable> under;  // its view lives in the page
        QWidget window;
        Refreshable shown;
        Refreshable hidden;
        // The layout makes this stack object a child of window. Being declared later, it is
        // destroyed first and leaves its parent; in the other order window would try to delete it.
        Navigator navigator([&](const RouteSettings& route) -> NavigatorPage {
            if (route.name != QLatin1String("/list"))
                return labelledPage(route);
            auto page = std::make_unique<QWidget>();
            under = std::make_unique<Refreshable>();
            (new QVBoxLayout(page.get()))->addWidget(under->view);
            return {route, std::move(page)};
        });
        auto* tabs = new QStackedWidget;
        // The first widget added to a QStackedWidget becomes the current one, so the second stays
        // hidden.
        tabs->addWidget(shown.view);
        tabs->addWidget(hidden.view);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&navigator);
        layout->addWidget(tabs);
        window.resize(400, 700);
        QVERIFY(showActive(window));
        navigator.pushNamed(QStringLiteral("/list"));
        settle();
        QVERIFY(under);
        const int before = under->refreshes;

        navigator.pushNamed(QStringLiteral("/other"));
        settle();
        DesktopRefresh::request();
        QCOMPARE(under->refreshes, before);
        QCOMPARE(hidden.refreshes, 0);
        QCOMPARE(shown.refreshes, 1);  // a view on no page answers
        shown.finish();

        navigator.pop();
        settle();
        // With its page in front again, the same view answers, which shows that being covered only
        // paused it.
        DesktopRefresh::request();
        QCOMPARE(under->refreshes, before + 1);
        under->finish();
    }

    void aPullArmsPastTheThresholdAndRefreshesWhenTheWheelStops()
    {
        Window w;
        Refreshable& list = w.list;
        QVERIFY(showActive(w.window));

        turnWheel(list.view->viewport(), 1);  // 40 of 100
        QCOMPARE(list.indicator->status(), RefreshStatus::Drag);
        QVERIFY(!list.indicator->isBadgeShown());
        turnWheel(list.view->viewport(), 2);
        // Three notches of 40 make 120, past the threshold of 100. The refresh still waits for the
        // wheel to rest.
        QCOMPARE(list.indicator->status(), RefreshStatus::Armed);
        QVERIFY(list.indicator->isBadgeShown());
        QCOMPARE(list.indicator->badgeScale(), 0.9);
        QCOMPARE(list.refreshes, 0);

        // No event marks the end of a wheel turn, so the indicator needs a pause without wheel
        // events and the test has to poll.
        QTRY_COMPARE(list.indicator->status(), RefreshStatus::Refresh);
        QCOMPARE(list.indicator->badgeScale(), 1.0);
        QCOMPARE(list.refreshes, 1);
        list.finish();
        QVERIFY(!list.indicator->isBadgeShown());
    }

    void aPullReleasedBeforeItIsArmedShowsNothing()
    {
        Window w;
        Refreshable& list = w.list;
        QVERIFY(showActive(w.window));
        bool everShown = false;
        QTimer watch;
        // Samples visibility during the whole wait, since a check at the end would miss a badge
        // that flashed up and went.
        connect(&watch, &QTimer::timeout, this, [&] { everShown |= list.indicator->isVisible(); });
        watch.start(5);

        // Two notches reach 80, still short of 100, so the pull is never armed.
        turnWheel(list.view->viewport(), 2);
        turnWheel(list.view->viewport(), -1);  // pulled back: 40 left
        QTest::qWait(AppRefreshIndicator::wheelStopMs + 100);
        QCOMPARE(list.indicator->status(), RefreshStatus::None);
        QCOMPARE(list.refreshes, 0);
        QVERIFY(!everShown);
    }

    void aWheelDownTheListScrollsAndDoesNotPull()
    {
        Window w;
        Refreshable& list = w.list;
        QVERIFY(showActive(w.window));
        // Two notches down and one up leave the view below its top, so the upward turn has room to
        // scroll.
        turnWheel(list.view->viewport(), -2);
        QVERIFY(list.view->verticalScrollBar()->value() > 0);
        turnWheel(list.view->viewport(), 1);  // up, but not at the top: it scrolls
        QCOMPARE(list.indicator->status(), RefreshStatus::None);
    }

    void aPulledPagedListResetsItsController()
    {
        QWidget window;
        ScriptedPages<int> pages;
        auto* controller = new PagedListController<int>(pages.fetch(), &window);
        auto* view = new PagedListView(controller, new PlainDelegate(controller));
        (new QVBoxLayout(&window))->addWidget(view);
        window.resize(400, 500);
        QVERIFY(showActive(window));
        spawn(controller->reset());
        pages.answerLast({numbered(1, 20), 3, 60});

        DesktopRefresh::request();
        // The second fetch asks for page 1 again and the old items go at once, before the answer
        // arrives.
        QCOMPARE(pages.count(), 2);
        QCOMPARE(pages.pageOf(1), 1);
        QCOMPARE(controller->itemCount(), 0);
        QCOMPARE(view->refreshIndicator()->status(), RefreshStatus::Refresh);
        pages.answerLast({numbered(1, 20), 3, 60});
        // The indicator follows the controller's own reset: answering the fetch is enough to end
        // the refresh.
        QCOMPARE(view->refreshIndicator()->status(), RefreshStatus::Done);
    }
};

QTEST_MAIN(TestAppRefreshIndicator)
#include "tst_app_refresh_indicator.moc"
