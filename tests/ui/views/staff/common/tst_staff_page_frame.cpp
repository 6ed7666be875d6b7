/*
 * Opens staff pages in a running shell over a fake server and compares rectangles in window
 * coordinates. The table crosses each listed page with two languages and two window sizes, and
 * gives its route, argument, canned answers, expected kind and the object name of one row widget.
 * The test registers the answers, pushes the route, waits until the named widget is visible and
 * the answers have been asked for, and only then measures, since a page may rebuild its rows when
 * data arrives. The fixture is made anew for each table row and dropped in cleanup.
 */
#include <QtTest>

#include "models/content_page_type.h"
#include "models/staff/staff_copy.h"
#include "models/staff/staff_route_args.h"
#include "route/route_names.h"
#include "support/staff_circulation_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "views/staff/common/staff_layout.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_sidebar.h"
#include "widgets/buttons.h"
#include "widgets/headers.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paged_list_view.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

// QTest::addColumn keeps its values as variants, which is why the column types are declared as
// metatypes.
Q_DECLARE_METATYPE(PageKind)

namespace {

// An answer a page needs before its rows show, as path and data.
struct PageAnswer
{
    QString path;
    Json data;
};

}  // namespace

// Q_DECLARE_METATYPE must stand at global scope and needs the complete type, so the unnamed
// namespace closes before it and opens again after.
Q_DECLARE_METATYPE(PageAnswer)

namespace {

// Widgets under different parents have positions that cannot be compared; mapping the top-left
// corner to the top-level window gives them one origin. The size needs no mapping.
QRect inWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

Json libraryJson()
{
    return Json{{"id", 7}, {"name", "Central"}, {"type", "public"}, {"status", "active"}, {"location", "12 Mall Road"}};
}

}  // namespace

// Every page the staff area pushes stands in one frame: its header's back arrow and
// its rows share the column's leading edge, the column is as wide as the page's kind
// says, centred in the area, and the page's scroll bar lies at the area's edge, clear
// of the rows.
class TestStaffPageFrame : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StaffCirculationFixture> app;

private Q_SLOTS:
    void cleanup() { app.reset(); }

    void everyPageSharesOneColumnEdge_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QList<PageAnswer>>("answers");
        QTest::addColumn<PageKind>("kind");
        QTest::addColumn<QString>("row");

        const StaffCopy copy = StaffCopy::fromJson(copyJson());
        const QList<PageAnswer> copyDetail{
            {QStringLiteral("owner/copies/41"), Json{{"copy", copyJson()}, {"recent_loans", Json::array()}}}};
        const QString roomPath = QStringLiteral("owner/libraries/7/rooms");
        // The ids tie these answers to the arguments below: 3 in this list is the room page's
        // roomId, and 7 in the path is its libraryId. The library page asks for the same path but
        // gets an empty list.
        const QList<PageAnswer> room{
            {roomPath, Json::array({{{"id", 3}, {"name", "Reading room"}, {"description", "Quiet study."}}})},
            {QStringLiteral("owner/rooms/3/shelves"), Json::array()}};
        const QList<PageAnswer> library{{QStringLiteral("owner/libraries/7"), libraryJson()},
                                        {roomPath, Json::array()}};
        const QList<PageAnswer> terms{
            {QStringLiteral("/api/system/content"),
             Json{{"terms_conditions", {{"title", "Terms"}, {"html", "<p>Borrow with care.</p>"}}}}}};
        // Gathers one page's columns before they are multiplied by language and window. An empty
        // argument is an invalid QVariant, and with no answers the test has just the row widget to
        // wait for.
        struct Page
        {
            const char* name;
            QString route;
            QVariant argument;
            QList<PageAnswer> answers;
            PageKind kind;
            const char* row;
        };
        // The revenue entry takes just the "data" part of its answer, because the test wraps each
        // answer in envelope() itself.
        const QList<Page> pages{
            {"copy", RouteNames::staffCopy, QVariant::fromValue(StaffCopyArgs{.copyId = 41, .copy = copy}), copyDetail,
             PageKind::AreaWide, "staffCopyEdit"},
            {"issue to a member",
             RouteNames::staffIssue,
             QVariant::fromValue(copy),
             {},
             PageKind::Readable,
             "staffIssueCopy"},
            {"members", RouteNames::staffMembers, {}, {}, PageKind::AreaWide, "staffMembersSearch"},
            {"library", RouteNames::staffLibraryDetail, QVariant::fromValue(qint64(7)), library, PageKind::AreaWide,
             "libraryHero"},
            {"room", RouteNames::staffRoom, QVariant::fromValue(StaffRoomArgs{.libraryId = 7, .roomId = 3}), room,
             PageKind::AreaWide, "roomDescription"},
            {"add books", RouteNames::staffAddCopy, {}, {}, PageKind::Readable, "staffAddCopyIsbnCard"},
            {"scan", RouteNames::staffScan, {}, {}, PageKind::Readable, "staffScanField"},
            {"terms", RouteNames::contentPage, QVariant::fromValue(ContentPageType::Terms), terms, PageKind::AreaWide,
             "contentColumn"},
            {"library form", RouteNames::staffLibraryForm, {}, {}, PageKind::Readable, "libraryNameField"},
            {"room form",
             RouteNames::staffPlaceForm,
             QVariant::fromValue(StaffPlaceFormArgs{.libraryId = 7}),
             {},
             PageKind::Readable,
             "placeName"},
            {"edit profile", RouteNames::staffProfile, {}, {}, PageKind::Readable, "profileNameField"},
            {"change password", RouteNames::changePassword, {}, {}, PageKind::Readable, "currentPasswordField"},
            {"revenue",
             RouteNames::staffRevenue,
             {},
             {{QStringLiteral("owner/revenue"), revenueAnswer(100, {{"memberships", 100}})["data"]}},
             PageKind::AreaWide,
             "revenuePeriodTabs"},
            {"send notification",
             RouteNames::staffSendNotification,
             {},
             {},
             PageKind::Readable,
             "staffSendNotificationForm"},
        };
        // 2 languages, 2 windows and 14 pages make 56 rows. The row name, such as "ur 1280px:
        // room", holds all three, so a failure points at one combination.
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("ur")})
            for (const QSize window : {QSize(1366, 768), QSize(1280, 720)})
                for (const Page& page : pages)
                    QTest::addRow("%s %dpx: %s", qPrintable(language), window.width(), page.name)
                        << language << window << page.route << page.argument << page.answers << page.kind
                        << QString::fromLatin1(page.row);
    }

    void everyPageSharesOneColumnEdge()
    {
        QFETCH(QString, language);
        QFETCH(QSize, window);
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        QFETCH(QList<PageAnswer>, answers);
        QFETCH(PageKind, kind);
        QFETCH(QString, row);
        useKitTheme(language);
        app = std::make_unique<StaffCirculationFixture>();
        // Answers are registered before the push, since a page may send its requests as soon as it
        // is made.
        for (const PageAnswer& answer : answers)
            app->fake.reply(QStringLiteral("GET"), answer.path, FakeReply::json(200, envelope(answer.data)));
        app->window.resize(window);
        settle();
        QCOMPARE(StaffShellScreen::pageKindOf(route), kind);
        app->pages()->pushNamed(route, argument);

        auto* frame = qobject_cast<StaffPageFrame*>(app->topPage());
        QVERIFY2(frame, "every pushed page stands in the staff frame");
        QWidget* shown = nullptr;
        QVERIFY(waitUntil([&] {
            const QList<QWidget*> rows = frame->findChildren<QWidget*>(row);
            return std::any_of(rows.begin(), rows.end(),
                               [](const QWidget* candidate) { return candidate->isVisible(); });
        }));
        settle();
        // A row widget can be visible before the service has answered; the copy page, for one, is
        // handed its copy in the argument. Waiting until each registered path has been requested
        // keeps the test from measuring a page that has yet to ask for its data.
        for (const PageAnswer& answer : answers)
            QVERIFY(waitUntil([&] { return !app->fake.requestsTo(QStringLiteral("GET"), answer.path).isEmpty(); }));
        settle();
        // The page may have built its rows anew meanwhile; the old ones go later, and the
        // new ones show once laid out.
        QVERIFY(waitUntil([&] {
            // Cleared on each try, so a widget found in an earlier try, which may be deleted by
            // now, is not kept. The last visible match wins.
            shown = nullptr;
            for (QWidget* candidate : frame->findChildren<QWidget*>(row))
                if (candidate->isVisible())
                    shown = candidate;
            return shown != nullptr;
        }));
        auto* header = frame->findChild<SubPageHeader*>();
        QVERIFY(header);
        QAbstractButton* back = header->backButton();

        const bool rightToLeft = language == QLatin1String("ur");
        QCOMPARE(app->window.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const QRect framed = inWindow(frame);
        // column() is relative to the frame, so it is moved by the frame's own place in the
        // window.
        const QRect column = frame->column().translated(framed.topLeft());
        const QRect area = inWindow(app->pages());
        const QRect arrow = inWindow(back);
        // The arrow button may be wider than its icon, and it is the icon that must line up with
        // the rows. A button 40 wide with an icon of 24, for example, would have 8 free on each
        // side.
        const int glyphInset = (arrow.width() - int(PlainIconButtonOptions{}.iconSize)) / 2;
        const QRect rows = inWindow(shown);

        // The column: the kind's width where the area has room, centred in the area.
        QCOMPARE(framed, area);
        QCOMPARE(column.width(), qMin(pageColumnWidth(kind), area.width()));
        // An odd remainder cannot be halved: 101 spare pixels split into 50 and 51, hence the
        // tolerance of 1.
        QVERIFY2(qAbs((column.left() - area.left()) - (area.right() - column.right())) <= 1,
                 qPrintable(QStringLiteral("column %1..%2 in area %3..%4")
                                .arg(column.left())
                                .arg(column.right())
                                .arg(area.left())
                                .arg(area.right())));
        // The arrow's glyph and the rows start at one edge, inside the column.
        if (rightToLeft) {
            QCOMPARE(arrow.right() - glyphInset, column.right() - pageRowInset);
            QCOMPARE(rows.right(), column.right() - pageRowInset);
            // Only the start edge must match exactly; a row may end short of the column's other
            // inset but not beyond it.
            QVERIFY(rows.left() >= column.left() + pageRowInset);
        } else {
            QCOMPARE(arrow.left() + glyphInset, column.left() + pageRowInset);
            QCOMPARE(rows.left(), column.left() + pageRowInset);
            QVERIFY(rows.right() <= column.right() - pageRowInset);
        }
        // A scroll bar of the page lies at the area's trailing edge, never over a row.
        // Each scrolling part of the page is made to scroll, to show its bar (a page
        // that builds its rows anew meanwhile is asked again).
        for (int round = 0; round < 3; ++round) {
            bool forced = false;
            for (const ScrollingPage* scrolling : frame->findChildren<ScrollingPage*>())
                if (scrolling->isVisible() && scrolling->scrollArea()->verticalScrollBar()->maximum() == 0) {
                    // Content at least twice as tall as the page cannot fit, so the bar's range
                    // grows above 0 once the layout has run.
                    scrolling->content()->setMinimumHeight(scrolling->height() * 2);
                    forced = true;
                }
            // A round with nothing to stretch means that every visible scrolling page already
            // overflows. The limit of three rounds keeps a page that rebuilds itself each time
            // from holding the test here forever.
            if (!forced)
                break;
            settle();
        }
        QList<const QScrollBar*> bars;
        for (const ScrollingPage* scrolling : frame->findChildren<ScrollingPage*>())
            if (scrolling->isVisible()) {
                QVERIFY(scrolling->scrollArea()->verticalScrollBar()->isVisible());
                bars << scrolling->scrollArea()->verticalScrollBar();
            }
        // A page that is one list scrolls as a list; its bar, when the list overflows,
        // keeps the same place.
        for (const PagedListView* list : frame->findChildren<PagedListView*>())
            if (list->isVisible() && list->verticalScrollBar()->isVisible())
                bars << list->verticalScrollBar();
        // A page with neither a scrolling part nor an overflowing list leaves bars empty and has
        // nothing to compare here.
        for (const QScrollBar* bar : bars) {
            const QRect barRect = inWindow(bar);
            if (rightToLeft) {
                QCOMPARE(barRect.left(), area.left());
                // Strictly less: the bar and the rows may not share even one pixel column.
                QVERIFY(barRect.right() < rows.left());
            } else {
                QCOMPARE(barRect.right(), area.right());
                QVERIFY(barRect.left() > rows.right());
            }
        }
    }
};

QTEST_MAIN(TestStaffPageFrame)
#include "tst_staff_page_frame.moc"
