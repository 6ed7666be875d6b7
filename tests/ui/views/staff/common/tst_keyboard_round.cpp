/*
 * Walks the keyboard focus round a fixture's window with simulated key presses and compares the
 * widgets reached with an order worked out separately from their positions. That order comes from
 * a recursion over the widget tree: each part of a screen becomes a rectangle with its controls,
 * and the rectangles are then put in reading order. Each test sets the theme, builds its own
 * fixture and registers the fake answers before it opens a screen, since the screens load from
 * them. Besides the full round, three tests check where the focus lands after a choice, after
 * Escape and after a scroll.
 */
#include <QtTest>

#include "models/staff/staff_copy.h"
#include "models/staff/staff_route_args.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "support/staff_circulation_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/common/staff_sheet.h"
#include "views/staff/circulation/staff_copy_sheets.h"
#include "views/staff/dashboard/dashboard_cards.h"
#include "views/staff/more/staff_more_tab.h"
#include "widgets/paged_list_view.h"
#include "widgets/buttons.h"

#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>

#include <functional>

namespace {

// Window coordinates put rectangles on one scale, so a child's block can be compared with the
// strip holderInOrder builds for a list's rows.
QRect inWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// What the keyboard must reach: a shown, enabled widget that takes focus from Tab and
// keeps it (a widget that hands its focus on is no control of its own).
bool isControl(const QWidget* widget)
{
    // The mask is compared with the whole of Qt::TabFocus, so StrongFocus and WheelFocus pass
    // while ClickFocus alone does not. isVisible() stays true for a widget merely scrolled out of
    // view, so a button below the visible rows still counts.
    return !widget->isWindow() && widget->isVisible() && widget->isEnabled()
        && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

// Names a widget for failure messages. Two widgets can share a description, so equal text does not
// prove they are the same widget.
QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(nothing)");
    QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                  : widget->objectName();
    if (!widget->accessibleName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget->accessibleName());
    return name;
}

// Null entries are allowed and read "(nothing)"; walk() ends its list with one when the focus is
// lost.
QString describe(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << describe(widget);
    return names.join(QStringLiteral(" → "));
}

// A piece of the screen and its controls in reading order.
struct Block
{
    QRect rect;
    // Already in reading order, and kept together when blocks are sorted against each other.
    QList<QWidget*> controls;
};

// Whether `a` is read before `b`: above it, or beside it on the leading side.
bool readsBefore(const QRect& a, const QRect& b, bool rightToLeft)
{
    // Lets blocks share up to two pixel rows and still count as one above the other.
    // QRect::bottom() is the last row inside: with a.bottom() 41 and b.top() 40, 41 < 42 holds and
    // `a` is above; with a.bottom() 42 they are on one line and the leading edge decides.
    constexpr int slack = 2;
    if (a.bottom() < b.top() + slack)
        return true;
    if (b.bottom() < a.top() + slack)
        return false;
    return rightToLeft ? a.right() > b.right() : a.left() < b.left();
}

// Takes out, again and again, the first block that no other precedes. An ordinary sort would not
// do, because readsBefore is not transitive: left to right, take A at x 300, y 0-20, B at x 200, y
// 15-60 and C at x 100, y 50-80. A is above C, C is left of B, and B is left of A. In such a
// circle `first` stays 0, so a block is still taken and the loop ends. Blocks that tie keep the
// order they came in.
QList<QWidget*> inReadingOrder(QList<Block> blocks, bool rightToLeft)
{
    QList<QWidget*> ordered;
    while (!blocks.isEmpty()) {
        qsizetype first = 0;
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            const bool preceded = std::any_of(blocks.begin(), blocks.end(), [&](const Block& other) {
                // A block must be left out of its own comparison: a strip one pixel high has
                // bottom() equal to top(), so readsBefore would say it precedes itself.
                return &other != &blocks[i] && readsBefore(other.rect, blocks[i].rect, rightToLeft);
            });
            if (!preceded) {
                first = i;
                break;
            }
        }
        ordered << blocks.takeAt(first).controls;
    }
    return ordered;
}

// Declared ahead because holderInOrder and controlsIn call each other.
QList<QWidget*> controlsIn(const QWidget* widget, bool rightToLeft);

// A list that holds controls (a search box over its rows, "Load more" under them)
// reads as its rows, where its first row stands.
QList<QWidget*> holderInOrder(QWidget* holder, bool rightToLeft)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(holder);
    // The content of a scroll area lives in its viewport; searching the area's own direct children
    // would find the viewport and the scroll bars instead.
    QWidget* view = area ? area->viewport() : holder;
    QList<Block> blocks;
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        const QList<QWidget*> inner = isControl(child) ? QList<QWidget*>{child} : controlsIn(child, rightToLeft);
        if (!inner.isEmpty())
            blocks << Block{inWindow(child), inner};
    }
    // The holder is given a strip one pixel high, because its full rectangle would overlap its own
    // children and only the side edges would then decide. By default the strip lies at the top of
    // the view, so the holder is read before what starts there or lower.
    QRect rows(view->mapTo(view->window(), QPoint(0, 0)), QSize(view->width(), 1));
    if (auto* list = qobject_cast<PagedListView*>(holder)) {
        const QWidget* footer = list->footerWidget();
        // With records, the strip is the top edge of the first one, so a search box above it comes
        // first and the footer last. Without records it is the pixel row just above the footer,
        // which keeps the list ahead of the footer's controls.
        const QRect first = list->listModel()->recordCount() > 0
            ? list->recordRect(0)
            : QRect(footer->geometry().topLeft() - QPoint(0, 1), QSize(footer->width(), 1));
        rows = QRect(view->mapTo(view->window(), first.topLeft()), QSize(first.width(), 1));
    }
    blocks << Block{rows, {holder}};
    return inReadingOrder(blocks, rightToLeft);
}

// Each child's controls travel as one block, so of two columns side by side the leading one is
// read to its end before the other starts, even if the other has a control higher up.
QList<QWidget*> controlsIn(const QWidget* widget, bool rightToLeft)
{
    QList<Block> blocks;
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Child windows are skipped because Tab does not cross into them from here. The overlay
        // host is skipped because an open overlay is examined as a scope of its own.
        if (child->isWindow() || !child->isVisible() || qobject_cast<OverlayHost*>(child))
            continue;
        QList<QWidget*> controls;
        if (isControl(child)) {
            const QList<QWidget*> inside = child->findChildren<QWidget*>();
            // Looks at descendants of any depth. A control with no control inside is a plain
            // entry; one that holds others needs a place among them.
            const bool holds = std::any_of(inside.cbegin(), inside.cend(), isControl);
            controls = holds ? holderInOrder(child, rightToLeft) : QList<QWidget*>{child};
        } else {
            controls = controlsIn(child, rightToLeft);
        }
        if (!controls.isEmpty())
            blocks << Block{inWindow(child), controls};
    }
    return inReadingOrder(blocks, rightToLeft);
}

// The controls Tab reaches from the focus, one press each, until it comes back.
QList<QWidget*> walk(bool forward, int presses)
{
    // The starting widget is included, so a full walk gives one entry more than the presses, and
    // after a complete round the first and last entries are the same.
    QList<QWidget*> reached{QApplication::focusWidget()};
    for (int i = 0; i < presses; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        // Qt moves the focus backwards for Tab with Shift held, just as it does for Backtab.
        QTest::keyClick(focus, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        reached << QApplication::focusWidget();
    }
    return reached;
}

// Turns the ring so that it begins at `start`: A B C D with start C becomes C D A B. A start that
// is not in the ring leaves it unchanged.
QList<QWidget*> rotatedTo(const QList<QWidget*>& ring, QWidget* start)
{
    const qsizetype at = ring.indexOf(start);
    if (at < 0)
        return ring;
    return ring.mid(at) + ring.mid(0, at);
}

// Always answers as page 1. `total` and `lastPage` are independent of the number of items, so a
// test can claim more pages than it supplies.
Json listPage(const Json& items, qint64 total, qint64 lastPage)
{
    return Json{
        {"data", items},
        {"meta", {{"pagination", {{"current_page", 1}, {"last_page", lastPage}, {"total", total}}}, {"stats", {}}}}};
}

Json loanJson(qint64 id)
{
    return Json{{"id", id},
                {"state", "active"},
                {"issued_at", "2024-06-26T10:00:00Z"},
                {"due_at", "2024-07-10T10:00:00Z"},
                {"is_overdue", false},
                {"days_overdue", 0},
                {"borrower", {{"id", 5}, {"name", "Bilal Ahmed"}}},
                {"copy",
                 {{"id", 41},
                  {"title", "Dune"},
                  {"authors", {"Frank Herbert"}},
                  {"library", {{"id", 7}, {"name", "Central"}}},
                  {"shelf", {{"id", 12}, {"name", "A-3"}}}}}};
}

}  // namespace

// Tab and Shift+Tab go round every control of a screen, each once, in the order the
// screen reads (top to bottom, each line from its leading edge: right to left in
// Urdu), and come back to where they started.
class TestKeyboardRound : public QObject
{
    Q_OBJECT

private:
    // Built anew by each test and destroyed in cleanup(), so no focus or loaded data carries over
    // between rows.
    std::unique_ptr<StaffCirculationFixture> app;

    // Opens a screen; true once it shows what it loaded.
    using Opener = std::function<bool(StaffCirculationFixture&)>;

    // Accepts any visible widget of that name. Books and Loans are both recognised by
    // "pagedListFooter", so taking the first match could pick one on a hidden tab.
    static bool shows(StaffCirculationFixture& app, const QString& name)
    {
        return waitUntil([&] {
            const QList<QWidget*> found = app.window.findChildren<QWidget*>(name);
            return std::any_of(found.begin(), found.end(), [](const QWidget* widget) { return widget->isVisible(); });
        });
    }

    static Opener tab(int index, const char* shown)
    {
        // Only the pointer `shown` is captured, so it must outlive the opener; the callers pass
        // string literals.
        return [index, shown](StaffCirculationFixture& app) {
            app.container.set(staffNavigationIndexProvider, index);
            return shows(app, QString::fromLatin1(shown));
        };
    }

    static Opener page(const QString& route, const QVariant& argument, const char* shown)
    {
        // Route and argument are captured by value, because the opener runs after the call that
        // made it has returned.
        return [route, argument, shown](StaffCirculationFixture& app) {
            app.pages()->pushNamed(route, argument);
            return shows(app, QString::fromLatin1(shown));
        };
    }

    // The keys serve as the test's data rows and are looked up again when a row runs, so both must
    // come from this map. QMap sorts its keys, so rows do not follow the order written here.
    static QMap<QString, Opener> screens()
    {
        const StaffCopy copy = StaffCopy::fromJson(copyJson());
        return {
            {QStringLiteral("sign-in"),
             [](StaffCirculationFixture& app) {
                 app.navigator->pushNamedAndRemoveAll(RouteNames::login);
                 return shows(app, QStringLiteral("emailField"));
             }},
            {QStringLiteral("change password"), page(RouteNames::changePassword, {}, "currentPasswordField")},
            {QStringLiteral("dashboard"), tab(0, "staffDashboard")},
            {QStringLiteral("Books"), tab(1, "pagedListFooter")},
            {QStringLiteral("Loans"), tab(2, "pagedListFooter")},
            {QStringLiteral("copy"),
             page(RouteNames::staffCopy, QVariant::fromValue(StaffCopyArgs{.copyId = 41, .copy = copy}),
                  "staffCopyEdit")},
            {QStringLiteral("issue"), page(RouteNames::staffIssue, QVariant::fromValue(copy), "staffIssueCopy")},
            {QStringLiteral("return sheet"),
             [](StaffCirculationFixture& app) {
                 auto sheet = std::make_unique<StaffReturnSheet>(app.container, StaffCopy::fromJson(loanedCopyJson()));
                 // Started without waiting for its result: the sheet has to stay open for the
                 // test, so only its appearance is awaited.
                 spawn(showStaffSheet(app.pages()->currentPage(), std::move(sheet)), QStringLiteral("test"));
                 return waitUntil([&] { return OverlayHost::of(&app.window)->hasOpenOverlay(); });
             }},
            {QStringLiteral("room form"),
             page(RouteNames::staffPlaceForm, QVariant::fromValue(StaffPlaceFormArgs{.libraryId = 7}), "placeName")},
            {QStringLiteral("More"), tab(4, "staffMoreTab")},
            {QStringLiteral("edit profile"), page(RouteNames::staffProfile, {}, "profileNameField")},
        };
    }

    void answerEverything()
    {
        answerStaffDashboard(app->fake);
        // Figures for the period asked, a moment later, so that the picker that stands
        // in while they load shows.
        app->fake.on(QStringLiteral("GET"), QStringLiteral("owner/dashboard"), [](const RecordedRequest& request) {
            // A missing or unreadable period becomes 0 and is answered as 30; a request for 7 is
            // answered as 7.
            const int period = request.queryValue(QStringLiteral("period")).toInt();
            const Json insights{{"period", period == 0 ? 30 : period},
                                {"interval", "day"},
                                {"issued", 1},
                                {"returned", 1},
                                {"trend", Json::array()},
                                {"rooms", Json::array()},
                                {"popular_titles", Json::array()}};
            return FakeReply::json(200, dashboardAnswer(Json::object(), insights)).withDelay(30);
        });
        Json items = Json::array();
        for (int i = 0; i < 4; ++i)
            items.push_back(copyJson(100 + i));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies"),
                        FakeReply::json(200, listPage(items, 4, 1)));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/loans"),
                        FakeReply::json(200, listPage(Json::array({loanJson(1), loanJson(2)}), 2, 1)));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("me"),
                        FakeReply::json(200,
                                        envelope({{"id", 42},
                                                  {"name", "Sara Khan"},
                                                  {"email", "sara@example.com"},
                                                  {"phone", "+92 300 1234567"},
                                                  {"profile_image_url", nullptr}})));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies/41"),
                        FakeReply::json(200, envelope({{"copy", copyJson()}, {"recent_loans", Json::array()}})));
    }

private Q_SLOTS:
    void cleanup()
    {
        // Runs after a failed test too, when the fixture may not exist or the delayed dashboard
        // answer may still be on its way.
        if (app)
            waitForStaffDashboard(app->container);
        app.reset();
    }

    void tabGoesRoundInReadingOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("screen");
        // Gives 2 languages x 2 widths x 11 screens = 44 rows. 899 is the widest window that still
        // has the narrow layout; at 900 the wide one begins.
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("ur")})
            for (const int width : {1280, 899})
                for (const QString& screen : screens().keys())
                    QTest::addRow("%s %dpx: %s", qPrintable(language), width, qPrintable(screen))
                        << language << width << screen;
    }

    void tabGoesRoundInReadingOrder()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QFETCH(QString, screen);
        useKitTheme(language);
        app = std::make_unique<StaffCirculationFixture>();
        answerEverything();
        app->window.resize(width, 800);
        settle();
        QVERIFY(screens().value(screen)(*app));
        // Nothing loading covers the screen.
        QVERIFY(waitUntil([&] {
            const QList<QWidget*> covers = app->window.findChildren<QWidget*>(QStringLiteral("loadingOverlay"));
            return std::none_of(covers.begin(), covers.end(), [](const QWidget* cover) { return cover->isVisible(); });
        }));
        // The expected order is a list of pointers and positions taken at one moment, so loading
        // must be over first: figures arriving later would swap the period picker and leave the
        // list out of date.
        QVERIFY(waitForStaffDashboard(app->container));
        settle();

        OverlayHost* overlays = OverlayHost::find(&app->window);
        // With a sheet open only the topmost overlay's controls are expected, so the test also
        // demands that Tab stays inside it.
        QWidget* scope = overlays && overlays->hasOpenOverlay() ? overlays->topOverlay() : &app->window;
        const bool rightToLeft = language == QLatin1String("ur");
        const QList<QWidget*> expected = controlsIn(scope, rightToLeft);
        // With fewer than two controls a round would prove nothing.
        QVERIFY2(expected.size() > 1, qPrintable(describe(expected)));

        // Onto the round first, from wherever the screen put the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* start = QApplication::focusWidget();
        QVERIFY2(expected.contains(start), qPrintable(describe(start)));
        const QList<QWidget*> ring = rotatedTo(expected, start);
        // One press for each control: the last press must lead back to `start`.
        const int presses = int(ring.size());

        const QList<QWidget*> forward = walk(true, presses);
        if (forward != ring + QList<QWidget*>{start})
            qWarning().noquote() << "\nreached: " << describe(forward) << "\nexpected:" << describe(ring);
        // The text is compared first so that a failure names the widgets; the pointers after it
        // catch two different widgets with the same description.
        QCOMPARE(describe(forward), describe(ring + QList<QWidget*>{start}));
        QCOMPARE(forward, ring + QList<QWidget*>{start});

        // For a ring A B C D this gives A D C B A. The forward round has ended on `start`, so the
        // backward walk begins there without moving the focus again.
        QList<QWidget*> backward = ring.mid(1);
        std::reverse(backward.begin(), backward.end());
        backward = QList<QWidget*>{start} + backward + QList<QWidget*>{start};
        QCOMPARE(describe(walk(false, presses)), describe(backward));
    }

    // A period chosen from the keyboard keeps the focus on its segment, on the picker
    // that shows once the figures have come (another stands in while they load).
    void aChosenPeriodKeepsTheFocus()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        answerEverything();
        settle();
        QVERIFY(tab(0, "staffDashboard")(*app));
        QVERIFY(waitForStaffDashboard(app->container));
        const auto shownPicker = [&]() -> SegmentedChoice* {
            for (SegmentedChoice* picker : app->window.findChildren<SegmentedChoice*>(QStringLiteral("periodPicker")))
                if (picker->isVisible())
                    return picker;
            return nullptr;
        };
        // Each step chooses a different segment from the step before.
        for (const int index : {0, 2, 1}) {  // 7D, 90D, 30D
            QVERIFY(waitUntil([&] { return shownPicker() != nullptr; }));
            QAbstractButton* segment = shownPicker()->segments().at(index);
            segment->setFocus(Qt::TabFocusReason);
            QTest::keyClick(segment, Qt::Key_Space);
            settle();
            QVERIFY(waitForStaffDashboard(app->container));
            settle();
            QVERIFY(shownPicker());
            QCOMPARE(shownPicker()->selected(), index);
            // Asks for the shown picker again: `segment` belonged to the picker that was visible
            // before the key press.
            QCOMPARE(describe(QApplication::focusWidget()), describe(shownPicker()->segments().at(index)));
        }
    }

    // A dialog closed with Escape gives the focus back to the control that opened it.
    void escapeGivesTheFocusBackToWhatOpenedTheDialog()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        answerEverything();
        settle();
        QVERIFY(tab(4, "staffMoreTab")(*app));
        settle();
        auto* more = app->window.findChild<StaffMoreTab*>();
        QVERIFY(more && more->signOutButton());
        QAbstractButton* signOut = more->signOutButton();
        signOut->setFocus(Qt::TabFocusReason);
        QTest::keyClick(signOut, Qt::Key_Space);
        OverlayHost* overlays = OverlayHost::of(&app->window);
        QVERIFY(waitUntil([&] { return overlays->hasOpenDialog(); }));
        // Sent to whatever holds the focus now, so the dialog must have taken it from the button
        // for Escape to close it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !overlays->hasOpenOverlay(); }));
        settle();
        QCOMPARE(describe(QApplication::focusWidget()), describe(signOut));
    }

    // Tab to a control below the rows in view ("Load more" under a long list) scrolls
    // the list to it.
    void aControlReachedByTabIsScrolledIntoView()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        answerEverything();
        Json items = Json::array();
        for (int i = 0; i < 20; ++i)
            items.push_back(copyJson(100 + i));
        // The test counts on this answer replacing the single page registered above: 20 of 40
        // items on page 1 of 2 leave a next page to load.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies"),
                        FakeReply::json(200, listPage(items, 40, 2)));
        app->window.resize(1280, 600);
        settle();
        QVERIFY(tab(1, "pagedListFooter")(*app));
        settle();
        QWidget* loadMore = nullptr;
        // The footer can appear before its button does, so the wait is for a control inside it.
        QVERIFY(waitUntil([&] {
            for (QWidget* footer : app->window.findChildren<QWidget*>(QStringLiteral("pagedListFooter")))
                for (QWidget* inside : footer->findChildren<QWidget*>())
                    if (isControl(inside))
                        loadMore = inside;
            return loadMore != nullptr;
        }));
        // Makes sure the button starts wholly outside the viewport; otherwise the Tab below would
        // not have to scroll.
        QVERIFY(loadMore->visibleRegion().isEmpty());
        // Becomes null if the list destroys the button when the next page starts loading, which is
        // tested before it is used.
        const QPointer<QWidget> button = loadMore;
        auto* list
            = qobject_cast<QAbstractScrollArea*>(app->window.findChild<QWidget*>(QStringLiteral("staffTileList")));
        QVERIFY(list);
        // The limit of 60 presses keeps the loop from running for ever if Tab never reaches the
        // list.
        for (int i = 0; i < 60 && QApplication::focusWidget() != list; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(list, Qt::Key_Tab);
        // Shown whole; or, scrolled to, it started the next page (as the end of the
        // list does) and the keyboard stays on the list.
        if (button && button->isVisible()) {
            QCOMPARE(describe(QApplication::focusWidget()), describe(button));
            // The visible part spans the button's whole rectangle, so a button cut off at the edge
            // fails.
            QCOMPARE(button->visibleRegion().boundingRect(), button->rect());
        } else {
            QCOMPARE(describe(QApplication::focusWidget()), describe(list));
            QVERIFY(list->verticalScrollBar()->value() > 0);
        }
    }
};

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestKeyboardRound)
#include "tst_keyboard_round.moc"
