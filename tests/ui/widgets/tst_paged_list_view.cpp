/*
 * Drives a paged list from outside and checks what it shows, asks for and reports. Each
 * ListFixture joins a scripted page source, a controller, a delegate that draws numbers and the
 * view in one window. A test calls open(), which shows the window and sends the first request,
 * then answers or fails that request by hand, so it decides when data arrives. Input goes to the
 * view or its scroll bar, and the results are read back from the list of requests, the model, the
 * footer widget, signal spies and the accessibility tree. The order matters: nothing can be
 * answered before open() has made a request, and footer or paint results are mostly read after
 * settle().
 */
#include <QtTest>

#include "support/accessibility_events.h"
#include "support/scripted_pages.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "l10n/app_localizations.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/paged_list_view.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace {

constexpr int numberRowHeight = 50;

// Numbers as records, 50 high, with a button drawn at the end of each row.
class NumberDelegate : public RecordDelegate<int>
{
public:
    using RecordDelegate<int>::RecordDelegate;

    // Painting and hit testing both take the button from here, so the square drawn is the square
    // that can be clicked. In a left-to-right row from x 0 to 399, right() is 399 and the button
    // covers x 359 to 398; mirroring moves it to the left end when the layout runs right to left.
    static QRect buttonOf(const QStyleOptionViewItem& option)
    {
        return mirroredRect(option, QRect(option.rect.right() - 40, option.rect.top() + 5, 40, 40));
    }

    int fixedRowHeight() const override { return numberRowHeight; }
    void paintRecord(QPainter* painter, const QStyleOptionViewItem& option, const int& record) const override
    {
        // Logs the record's value, not its index: with numbers from 1, index 2 is logged as 3.
        // Painting is const, which is why the log is mutable.
        if (option.state & QStyle::State_MouseOver)
            hoveredPainted << record;
        painter->drawText(option.rect, QString::number(record));
        painter->drawRect(buttonOf(option));
    }
    QString accessibleText(const int& record) const override { return QStringLiteral("Record %1").arg(record); }
    // The result becomes the second argument of recordActivated: 1 for the button, 0 for the rest
    // of the row.
    int actionAt(const int&, const QStyleOptionViewItem& option, const QPoint& position) const override
    {
        return buttonOf(option).contains(position) ? 1 : 0;
    }

    // The records painted as hovered, in turn.
    mutable QList<int> hoveredPainted;
};

// Two numbers side by side in each row, as tiles of a grid: record n shows the items
// "n.1" and "n.2", but for the last record of an odd count, which shows "n.1" alone.
class SideBySideDelegate : public NumberDelegate
{
public:
    using NumberDelegate::NumberDelegate;

    // Of 5 records the last has index 4, which is even, so it shows one item; of 6 the last has
    // index 5 and shows two. Without a controller there is no last record to find, and the answer
    // is two.
    int itemCount(qsizetype record) const override
    {
        return controller() && record == controller()->items().size() - 1 && record % 2 == 0 ? 1 : 2;
    }
    // Item 0 starts at the row's left edge and item 1 half a width further; mirroring then swaps
    // their sides for right to left. An odd width loses its last pixel to the division: 401 gives
    // two items of 200.
    QRect itemRect(const QStyleOptionViewItem& option, qsizetype, int item) const override
    {
        const int half = option.rect.width() / 2;
        return mirroredRect(option,
                            QRect(option.rect.left() + item * half, option.rect.top(), half, option.rect.height()));
    }
    // Items count from 0 but are read from 1, so record value 3, item 1 reads "3.2". Needs a
    // controller and a valid record index, as neither is checked here.
    QString itemAccessibleText(qsizetype record, int item) const override
    {
        return QStringLiteral("%1.%2").arg(controller()->items().at(record)).arg(item + 1);
    }
};

// A list of numbers 400 × 600 in a window, over pages the test answers.
struct ListFixture
{
    // The order of these members matters. The controller's initializer uses both pages and window,
    // so they must be built first; on the way out the window goes before pages and takes its
    // children, the controller and the view, with it while the page source still exists.
    ScriptedPages<int> pages;
    QWidget window;
    PagedListController<int>* controller = new PagedListController<int>(pages.fetch(), &window);
    // Null after construction when the fixture has no header, so only tests with a header may use
    // it.
    QLineEdit* search = new QLineEdit;
    PagedListView* view;

    // Sets up everything but asks for no page; that is left to open(). With sideBySide the view
    // gets two items in a row, otherwise one.
    explicit ListFixture(bool withHeader = true, bool swipeToDismiss = false, bool sideBySide = false)
    {
        PagedListViewOptions options{.emptyIcon = AppIcon::MenuBook,
                                     .emptyTitle = QStringLiteral("No books yet"),
                                     .emptyMessage = QStringLiteral("Books appear here."),
                                     .swipeToDismiss = swipeToDismiss};
        if (withHeader) {
            search->setObjectName(QStringLiteral("search"));
            search->setFixedHeight(40);
            options.headers = {search};
        } else {
            // Nothing has taken ownership of the field at this point, so it is deleted here; the
            // null keeps later code from using it.
            delete search;
            search = nullptr;
        }
        view = new PagedListView(
            controller, sideBySide ? new SideBySideDelegate(controller) : new NumberDelegate(controller), options);
        auto* layout = bareColumn(&window);
        layout->addWidget(view);
        window.resize(400, 600);
    }

    // Only the reset sends the first request, so on return exactly one is waiting for an answer. A
    // test that wants the state before any fetch shows the window itself instead. False means the
    // window could not be shown, and no request was made.
    bool open()
    {
        if (!showActive(window))
            return false;
        spawn(controller->reset());
        return true;
    }

    QScrollBar* bar() const { return view->verticalScrollBar(); }
    // Counts records alone; the model's own rowCount() also includes the header and footer rows.
    int recordRows() const { return int(view->listModel()->recordCount()); }
    // The footer's one widget, if any.
    QWidget* footer() const
    {
        // Asks isHidden() rather than isVisible(), so a child counts as shown unless it was hidden
        // itself, even while the footer around it is off screen. With no such child the result is
        // null, and footerName() turns that into an empty string.
        for (QWidget* child : view->footerWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden())
                return child;
        }
        return nullptr;
    }
    QString footerName() const { return footer() ? footer()->objectName() : QString(); }
};

// Collects the regions a widget is asked to paint.
class RegionRecorder : public QObject
{
public:
    // Regions add up from this moment on, so create the recorder after the first paints have
    // settled, or they will count as well.
    explicit RegionRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region() const { return m_region; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_region += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }

private:
    QRegion m_region;
};

using Step = std::function<void(ListFixture&)>;

// Gives a step that answers the waiting request with the numbers from 1 to count. The arguments
// are captured by value because the step runs later, from a data row, when this call has long
// returned.
Step answer(int count, qint64 lastPage, qint64 total)
{
    return [=](ListFixture& f) { f.pages.answerLast({numbered(1, count), lastPage, total}); };
}

Step fail(std::exception_ptr failure)
{
    return [=](ListFixture& f) { f.pages.failLast(failure); };
}

}  // namespace

// QTest keeps column values as Qt metatypes, so Step has to be declared as one before
// addColumn<Step>() uses it. The macro specializes a Qt template and therefore stands outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Step)

class TestPagedListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }
    // Runs after every data row as well as every plain test, so a row that installs Urdu cannot
    // change the texts the next one expects.
    void cleanup() { AppLocalizations::install(AppLocalizations::load(QStringLiteral("en"))); }

    // An empty footer name means that no footer widget is shown. The title column serves two kinds
    // of footer: it is the title of a message view or the whole text of the end note.
    void footerFollowsTheState_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        // Typed as Step, not left as a lambda, because QTest checks that each value put in a row
        // has exactly its column's type.
        const Step none = [](ListFixture&) {};
        const QString errorTitle = QStringLiteral("Couldn’t load this list. Check your connection and try again.");
        QTest::newRow("fetching") << "en" << none << "pagedListLoading" << QString() << QString();
        QTest::newRow("more pages remain") << "en" << answer(20, 3, 60) << QString() << QString() << QString();
        QTest::newRow("empty") << "en" << answer(0, 1, 0) << "pagedListEmpty"
                               << "No books yet"
                               << "Books appear here.";
        // This row and the next fix the limit for the end note: a complete list of 7 shows it, one
        // of 6 does not.
        QTest::newRow("complete, 7 records") << "en" << answer(7, 1, 7) << "pagedListEndNote"
                                             << "All 7 results shown" << QString();
        QTest::newRow("complete, 6 records") << "en" << answer(6, 1, 6) << QString() << QString() << QString();
        QTest::newRow("no paging block: ends after the first page") << "en" << Step([](ListFixture& f) {
            f.pages.answerLast(PageResult<int>::fromPage(numbered(1, 8), Pagination{}, 1));
        }) << "pagedListEndNote"
                                                                    << "All 8 results shown" << QString();
        // Seven records arrive with a reported total of 1, which shows that the note's wording
        // follows the total and not the number of rows.
        QTest::newRow("a total of one") << "en" << answer(7, 1, 1) << "pagedListEndNote"
                                        << "That’s the only result" << QString();
        QTest::newRow("Urdu: the note stays English") << "ur" << answer(9, 1, 9) << "pagedListEndNote"
                                                      << "All 9 results shown" << QString();
        // The text of a DataException reaches the user as the message. The next rows throw a plain
        // runtime_error, whose "bad" must not appear.
        QTest::newRow("service failure") << "en"
                                         << fail(std::make_exception_ptr(
                                                DataException(0, QStringLiteral("No internet"))))
                                         << "pagedListError" << errorTitle << "No internet";
        QTest::newRow("any other failure: the title alone")
            << "en" << fail(std::make_exception_ptr(std::runtime_error("bad"))) << "pagedListError" << errorTitle
            << QString();
        // In Urdu the title is still expected in English; only the button's label is translated.
        QTest::newRow("Urdu failure") << "ur" << fail(std::make_exception_ptr(std::runtime_error("bad")))
                                      << "pagedListError" << errorTitle << QString();
    }

    void footerFollowsTheState()
    {
        QFETCH(QString, language);
        QFETCH(Step, step);
        QFETCH(QString, footer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        AppLocalizations::install(AppLocalizations::load(language));
        ListFixture f;
        QVERIFY(f.open());
        // The step answers or fails the request that open() left waiting, so it cannot run
        // earlier. The "fetching" row does nothing here and so keeps the loading footer.
        step(f);
        settle();

        QCOMPARE(f.footerName(), footer);
        // Both casts give null for a footer of another kind or for none, so such rows check only
        // the name and the row count.
        if (auto* state = qobject_cast<MessageStateView*>(f.footer())) {
            QCOMPARE(state->title(), title);
            QCOMPARE(state->message(), message);
            if (footer == QLatin1String("pagedListError"))
                QCOMPARE(state->actionButton()->label(),
                         language == QLatin1String("ur") ? QStringLiteral("دوبارہ کوشش کریں")
                                                         : QStringLiteral("Try again"));
            else
                QVERIFY(!state->actionButton());
        }
        if (auto* note = qobject_cast<AppLabel*>(f.footer()))
            QCOMPARE(note->text(), title);
        // The footer is the last row, under the records.
        QCOMPARE(f.view->listModel()->rowCount(), 1 + f.recordRows() + 1);
        // An empty list has no last record to measure: the index would be -1.
        if (f.recordRows() > 0)
            QVERIFY(f.view->footerWidget()->geometry().top() >= f.view->recordRect(f.recordRows() - 1).bottom());
    }

    // Shows the window without open(), so no reset has happened: no request is made and not even
    // the loading footer appears.
    void nothingBeforeTheFirstFetch()
    {
        ListFixture f;
        QVERIFY(showActive(f.window));
        QCOMPARE(f.footerName(), QString());
        QCOMPARE(f.pages.count(), 0);
    }

    void tryAgainAsksTheFailedPage()
    {
        ListFixture f;
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 20), 3, 60});
        f.bar()->setValue(f.bar()->maximum());
        // Requests are numbered from 0 in the order they were made, so pageOf(1) is the page the
        // second request asked for.
        QCOMPARE(f.pages.pageOf(1), 2);
        f.pages.failLast(std::make_exception_ptr(std::runtime_error("bad")));
        settle();
        QCOMPARE(f.recordRows(), 20);

        // The retry is a third request, again for page 2. The generation stays at 1 and the 20
        // records were kept, so the list carries on rather than starting over.
        QTest::mouseClick(static_cast<MessageStateView*>(f.footer())->actionButton(), Qt::LeftButton);
        QCOMPARE(f.pages.count(), 3);
        QCOMPARE(f.pages.pageOf(2), 2);
        QCOMPARE(f.controller->generation(), 1u);
        settle();
        QCOMPARE(f.footerName(), QStringLiteral("pagedListLoading"));
    }

    void tryAgainAfterAFailedFirstPageStartsAnew()
    {
        ListFixture f;
        QVERIFY(f.open());
        f.pages.failLast(std::make_exception_ptr(DataException(500, QStringLiteral("Server error"))));
        settle();
        QTest::mouseClick(static_cast<MessageStateView*>(f.footer())->actionButton(), Qt::LeftButton);
        QCOMPARE(f.pages.pageOf(1), 1);
        // The reset in open() made generation 1. With no first page to build on, the retry counts
        // as another reset, hence 2, unlike a retry of a later page.
        QCOMPARE(f.controller->generation(), 2u);
    }

    // The limit is strict: at exactly 400 pixels from the end nothing loads yet, at 399 the next
    // page is asked for.
    void theNextPageLoadsWithinTheDistance_data()
    {
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("loads");
        QTest::newRow("401 left") << 401 << false;
        QTest::newRow("400 left") << 400 << false;
        QTest::newRow("399 left") << 399 << true;
    }

    void theNextPageLoadsWithinTheDistance()
    {
        QFETCH(int, remaining);
        QFETCH(bool, loads);
        ListFixture f;
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 40), 3, 120});
        settle();
        // 40 rows of 50 are 2000 pixels, far more than the window's 600. The wide range keeps the
        // starting position well outside the loading distance, so only the jump below can cause a
        // request.
        QVERIFY(f.bar()->maximum() > 1000);
        QCOMPARE(f.pages.count(), 1);  // a range change alone asks nothing

        const int target = f.bar()->maximum() - remaining;
        f.bar()->setValue(target);
        // Makes sure the bar took the value unclamped, or the distance under test would be a
        // different one.
        QCOMPARE(f.bar()->value(), target);
        QCOMPARE(f.pages.count(), loads ? 2 : 1);
    }

    void scrollingNearTheEndWhileAPageLoadsAsksOnce()
    {
        ListFixture f;
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 40), 3, 120});
        QSignalSpy nearEnd(f.view, &PagedListView::nearEnd);
        // The values run from the maximum down to 80 short of it, all within the loading distance.
        // Each differs from the one before, as a bar reports no change when set to the value it
        // has. The view signals five times, yet only one request joins the first.
        for (int step = 0; step < 5; ++step)
            f.bar()->setValue(f.bar()->maximum() - step * 20);
        QCOMPARE(nearEnd.count(), 5);
        QCOMPARE(f.pages.count(), 2);
    }

    void aResetWhilePage3LoadsRestartsTheList()
    {
        ListFixture f;
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 20), 5, 100});
        f.bar()->setValue(f.bar()->maximum());
        f.pages.answerLast({numbered(21, 20), 5, 100});
        f.bar()->setValue(f.bar()->maximum());
        // Kept as an index because the reset adds a newer request, after which answerLast() would
        // no longer reach this one. Here it is 2, and the reset's request becomes 3.
        const qsizetype page3 = f.pages.count() - 1;
        QCOMPARE(f.pages.pageOf(page3), 3);

        spawn(f.controller->reset());
        QCOMPARE(f.recordRows(), 0);
        QCOMPARE(f.pages.pageOf(f.pages.count() - 1), 1);
        // The late answer belongs to the list before the reset and must add no rows; otherwise
        // records 41 to 60 would stand in the new list.
        f.pages.answer(page3, {numbered(41, 20), 5, 100});
        QCOMPARE(f.recordRows(), 0);
        f.pages.answerLast({numbered(101, 3), 1, 3});
        QCOMPARE(f.recordRows(), 3);
        // Row 0 is the header, so row 1 is the first record.
        QCOMPARE(f.view->listModel()->index(1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Record 101"));
    }

    void aShortFirstPageWaitsForAnAttemptToScroll_data()
    {
        QTest::addColumn<QString>("attempt");
        QTest::newRow("wheel") << "wheel";
        QTest::newRow("key") << "key";
        QTest::newRow("drag") << "drag";
    }

    // Three rows of 50 and a header of 40 fill only 190 of 600 pixels. The bar's range is then 0
    // and its value can never change, so the next page has to be triggered by the input itself.
    void aShortFirstPageWaitsForAnAttemptToScroll()
    {
        QFETCH(QString, attempt);
        ListFixture f;
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 3), 2, 6});
        settle();
        // Gives a request made without any input time to show up before the count is checked.
        QTest::qWait(50);
        QCOMPARE(f.bar()->maximum(), 0);
        QCOMPARE(f.pages.count(), 1);

        if (attempt == QLatin1String("wheel")) {
            turnWheel(f.view->viewport(), -1);
        } else if (attempt == QLatin1String("key")) {
            f.view->setFocus();
            QTest::keyClick(f.view, Qt::Key_Down);
        } else {
            const QPoint start = f.view->recordRect(0).center();
            QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, start);
            // Built by hand so that it looks like a move in mid-drag: no button changes, but the
            // left one is held.
            QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(0, 30)),
                             f.view->viewport()->mapToGlobal(QPointF(start)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(f.view->viewport(), &move);
            QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, start - QPoint(0, 30));
        }
        QCOMPARE(f.pages.count(), 2);
        QCOMPARE(f.pages.pageOf(1), 2);
    }

    // Covers both orders of teardown with a request still open. In the first half the controller
    // outlives the view and must still take the 20 records. In the second the controller is gone,
    // and the test passes if the answer and the events after it do no harm. Deleting a child
    // removes it from its parent, so the fixture does not delete it again.
    void anAnswerAfterTheViewIsGoneChangesOnlyTheController()
    {
        ListFixture f;
        QVERIFY(f.open());
        delete f.view;
        f.pages.answerLast({numbered(1, 20), 2, 40});
        QCOMPARE(f.controller->itemCount(), 20);

        ListFixture g;
        QVERIFY(g.open());
        delete g.controller;  // the screen went with its view
        g.pages.answerLast({numbered(1, 20), 2, 40});
        settle();
    }

    void keysMoveTheCurrentRecordAndActivateIt()
    {
        ListFixture f;
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 40), 2, 60});
        QSignalSpy activated(f.view, &PagedListView::recordActivated);
        f.view->setFocus();
        // Turns the model row into a record index; the two differ by the header row.
        auto current = [&] { return f.view->listModel()->recordOf(f.view->currentIndex().row()); };

        QTest::keyClick(f.view, Qt::Key_Down);
        QCOMPARE(current(), 0);
        QTest::keyClick(f.view, Qt::Key_Down);
        QCOMPARE(current(), 1);
        QTest::keyClick(f.view, Qt::Key_Up);
        QCOMPARE(current(), 0);
        QTest::keyClick(f.view, Qt::Key_PageDown);
        // A bound and not an exact number: 12 rows of 50 fit in 600 pixels, but the header and the
        // way a page step lands take some off.
        QVERIFY(current() >= 10);
        QTest::keyClick(f.view, Qt::Key_End);
        QCOMPARE(current(), 39);
        QVERIFY(f.view->viewport()->rect().contains(f.view->recordRect(39)));
        QCOMPARE(f.pages.count(), 2);  // at the end: the next page loads
        QTest::keyClick(f.view, Qt::Key_Home);
        QCOMPARE(current(), 0);
        // Home must scroll to the very top, so that the header above record 0 is in view again.
        QCOMPARE(f.bar()->value(), 0);

        QTest::keyClick(f.view, Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().at(0).value<qsizetype>(), 0);
        QCOMPARE(activated.first().at(1).toInt(), 0);
    }

    void clicksHitTheRowOrItsButton_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Urdu: mirrored") << "ur";
    }

    void clicksHitTheRowOrItsButton()
    {
        QFETCH(QString, language);
        AppLocalizations::install(AppLocalizations::load(language));
        ListFixture f;
        const bool rtl = language == QLatin1String("ur");
        // The direction is set here by the test; installing a language alone is not relied on to
        // mirror the window.
        f.window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 5), 1, 5});
        QSignalSpy activated(f.view, &PagedListView::recordActivated);
        const QRect row = f.view->recordRect(2);
        // 20 pixels in from the row's end, near the middle of the 40 wide button: the right end in
        // English, the left in Urdu.
        const QPoint buttonEnd
            = rtl ? QPoint(row.left() + 20, row.center().y()) : QPoint(row.right() - 20, row.center().y());
        const QPoint middle = row.center();

        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, middle);
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, buttonEnd);
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.at(0).at(0).value<qsizetype>(), 2);
        QCOMPARE(activated.at(0).at(1).toInt(), 0);
        QCOMPARE(activated.at(1).at(1).toInt(), 1);
    }

    // Rows that scroll under a resting pointer: the one under it is the hovered one,
    // and none once the pointer has left.
    void theHoverFollowsTheRowsUnderARestingPointer()
    {
        // Without a header record 2 covers y 100 to 149, and its centre is the resting point.
        ListFixture f(false);
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 40), 1, 40});
        settle();
        auto* delegate = static_cast<NumberDelegate*>(f.view->recordDelegate());
        const QPoint pointer = f.view->recordRect(2).center();
        QTest::mouseMove(f.view->viewport(), pointer);
        QVERIFY(waitUntil([&] { return delegate->hoveredPainted.contains(3); }));

        delegate->hoveredPainted.clear();
        turnWheel(f.view->viewport(), -1);
        // One turn must move the rows by more than a row's height, so that a different record is
        // sure to lie under the pointer.
        QVERIFY(f.bar()->value() > numberRowHeight);
        const qsizetype under = f.view->recordAt(pointer);
        QVERIFY(under > 2);
        QVERIFY(waitUntil([&] { return !delegate->hoveredPainted.isEmpty(); }));
        // The log holds values and recordAt() gives an index, hence the 1: if index 4 is under the
        // pointer, 5 must be the last one painted as hovered.
        QCOMPARE(delegate->hoveredPainted.last(), int(under) + 1);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.view->viewport(), &leave);
        delegate->hoveredPainted.clear();
        f.bar()->setValue(0);
        // Forces a paint at once. Without it an empty log could simply mean that nothing had been
        // painted.
        f.view->viewport()->repaint();
        QVERIFY(delegate->hoveredPainted.isEmpty());
    }

    void onlyASwipingListDismisses_data()
    {
        QTest::addColumn<bool>("swipeToDismiss");
        QTest::newRow("a plain list") << false;
        QTest::newRow("a list that swipes") << true;
    }

    // A drag towards the start and the Delete key dismiss a record only where the list
    // says so; a swipe is never a click. Records edited away leave no stale rows.
    void onlyASwipingListDismisses()
    {
        QFETCH(bool, swipeToDismiss);
        ListFixture f(false, swipeToDismiss);
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 5), 1, 5});
        QSignalSpy dismissed(f.view, &PagedListView::recordDismissed);
        QSignalSpy activated(f.view, &PagedListView::recordActivated);
        // The view only reports a dismissal; removing the record is up to the listener. In the
        // swiping list the drag on index 1 turns {1, 2, 3, 4, 5} into {1, 3, 4, 5}, then Home and
        // Delete take index 0 and leave {3, 4, 5}.
        connect(f.view, &PagedListView::recordDismissed, f.controller, [&f](qsizetype record) {
            f.controller->editItems([record](QList<int>& items) { items.removeAt(record); });
        });

        QWidget* viewport = f.view->viewport();
        const QPoint start = f.view->recordRect(1).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // Four moves of 60 add up to 240 pixels to the left, past half of the 400 wide row. The
        // last ones may lie outside the viewport, which is why they are sent straight to it.
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = start - QPoint(60 * step, 0);
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start - QPoint(240, 0));
        f.view->setFocus();
        QTest::keyClick(f.view, Qt::Key_Home);
        QTest::keyClick(f.view, Qt::Key_Delete);

        QCOMPARE(dismissed.count(), swipeToDismiss ? 2 : 0);
        QCOMPARE(activated.count(), 0);
        QCOMPARE(f.recordRows(), swipeToDismiss ? 3 : 5);
        QCOMPARE(f.controller->items(), swipeToDismiss ? QList<int>({3, 4, 5}) : QList<int>({1, 2, 3, 4, 5}));
        // Asks the delegate itself, so that it too is seen to read the records as they are after
        // the edits.
        QCOMPARE(f.view->recordDelegate()->rowAccessibleText(0), swipeToDismiss ? "Record 3" : "Record 1");
        QCOMPARE(f.view->swipeOffset(), 0.0);
    }

    void rowsReadAsTheirRecordsAndHeadersScrollWithThem()
    {
        ListFixture f;
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 30), 2, 60});
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.view);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 1 + 30 + 1);
        QCOMPARE(list->child(0)->object(), f.search);
        QAccessibleInterface* third = list->child(3);
        // Child 0 is the header, so child 3 is the record at index 2.
        QCOMPARE(third->role(), QAccessible::ListItem);
        QCOMPARE(third->text(QAccessible::Name), QStringLiteral("Record 3"));
        QCOMPARE(list->indexOfChild(third), 3);

        const int top = f.search->geometry().top();
        f.bar()->setValue(30);
        QCOMPARE(f.search->geometry().top(), top - 30);
        // Records start right below the 40 high header and move up with it by the 30 scrolled.
        QCOMPARE(f.view->recordRect(0).top(), top + 40 - 30);
    }

    // Items side by side in a row are each an item of the list, in reading order; the
    // keys move between them as they stand on screen, and assistive technology hears
    // of every move.
    void itemsSideBySideReadAsItemsOfTheList_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void itemsSideBySideReadAsItemsOfTheList()
    {
        QFETCH(Qt::LayoutDirection, direction);
        ListFixture f(true, false, true);
        f.window.setLayoutDirection(direction);
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 5), 1, 5});
        settle();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.view);
        QStringList names;
        // Skips the header at 0 and the footer at the end. Five records give 4 × 2 + 1 = 9 items
        // between them.
        for (int child = 1; child < list->childCount() - 1; ++child) {
            QAccessibleInterface* item = list->child(child);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(list->indexOfChild(item), child);
            // Accessible rectangles and childAt() both use screen coordinates, so the centre of an
            // item must lead back to that same item.
            QCOMPARE(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
            names << item->text(QAccessible::Name);
        }
        QCOMPARE(names, QStringList({"1.1", "1.2", "2.1", "2.2", "3.1", "3.2", "4.1", "4.2", "5.1"}));
        QCOMPARE(list->child(0)->object(), f.search);
        QCOMPARE(list->child(list->childCount() - 1)->object(), f.view->footerWidget());
        // The second item stands at the row's end side.
        const QRect second = f.view->itemRect(0, 1);
        QCOMPARE(second.center().x() > f.view->recordRect(0).center().x(), direction == Qt::LeftToRight);

        AccessibilityEvents told;
        f.view->setFocus();
        const Qt::Key forward = direction == Qt::LeftToRight ? Qt::Key_Right : Qt::Key_Left;
        const Qt::Key back = direction == Qt::LeftToRight ? Qt::Key_Left : Qt::Key_Right;
        QStringList heard;
        const auto press = [&](Qt::Key key) {
            told.clear();
            QTest::keyClick(f.view, key);
            const QList<AccessibilityEvents::Event> focus = told.of(QAccessible::Focus);
            heard << (focus.isEmpty() ? QStringLiteral("-") : focus.last().name);
            // Inside a lambda a failed QVERIFY returns only from the lambda: the test is marked as
            // failed, but the remaining keys are still pressed.
            if (!focus.isEmpty())
                QVERIFY(focus.last().focused);
        };
        // Past the row's last item the keyboard stays; down a row it keeps its side; a
        // row of one item has only that one.
        for (Qt::Key key :
             {Qt::Key_End, Qt::Key_Home, forward, forward, Qt::Key_Down, back, forward, Qt::Key_End, back})
            press(key);
        // "-" stands for a key that moved nothing: forward from 1.2 and back from 5.1 are both at
        // a row's edge. Down from 1.2 keeps the second side and gives 2.2, while End from 2.2
        // falls back to 5.1, the only item in the last row.
        QCOMPARE(heard, QStringList({"5.1", "1.1", "1.2", "-", "2.2", "2.1", "2.2", "5.1", "-"}));
        QCOMPARE(list->focusChild()->text(QAccessible::Name), QStringLiteral("5.1"));
        QCOMPARE(f.view->currentItem(), 0);
    }

    void aHeaderThatGrowsPushesTheRowsDownAndRepaintsThem()
    {
        ListFixture f;
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 5), 1, 5});
        settle();
        const QRect firstBefore = f.view->recordRect(0);
        RegionRecorder painted(f.view->viewport());

        // As a form's message appearing under a field makes its header taller.
        f.search->setFixedHeight(61);
        settle();
        // The header grew from 40 to 61, so the rows move down by 21.
        QCOMPARE(f.view->recordRect(0).top(), firstBefore.top() + 21);
        QVERIFY(painted.region().contains(firstBefore));
        QVERIFY(painted.region().contains(f.view->recordRect(4)));
    }

    void widgetsDoNotGrowWithTheRecords()
    {
        ListFixture f;
        QVERIFY(f.open());
        f.pages.answerLast({numbered(1, 20), 10, 200});
        settle();
        // Counted once the first answer has settled. Page 5 of 10 leaves the list in the same
        // state, with more pages to come, so the footer gives no reason for a different count.
        const auto before = f.view->findChildren<QWidget*>().size();
        for (int page = 2; page <= 5; ++page) {
            // Reaching the end sends the request for the next page, which the following line then
            // answers; without the scroll there would be nothing new to answer.
            f.bar()->setValue(f.bar()->maximum());
            f.pages.answerLast({numbered(page * 20, 20), 10, 200});
        }
        settle();
        QCOMPARE(f.recordRows(), 100);
        QCOMPARE(f.view->findChildren<QWidget*>().size(), before);
    }
};

// The generated moc code needs the full class definition, so its include comes after the class.
QTEST_MAIN(TestPagedListView)
#include "tst_paged_list_view.moc"
