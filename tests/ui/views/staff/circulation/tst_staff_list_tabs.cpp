/*
 * Drives the staff Books and Loans tabs inside a complete staff shell, with a fake service
 * answering their HTTP requests. A test usually queues its answers first, then sets filters or the
 * window size, then opens a tab by index, and polls until the feed holds what it needs before
 * asserting. Assertions look at three sides: the widgets on screen, the providers that hold the
 * filters, and the requests the fake recorded. The fixture is rebuilt around each test, so request
 * counts start from zero, while the filter providers and the clock are put back by hand. Answers
 * must be in place before the tab opens, because opening it starts the first load.
 */
#include <QtTest>

#include "models/user.h"
#include "providers/account_state.h"
#include "providers/staff_lists.h"
#include "providers/staff_state.h"
#include "support/accessibility_events.h"
#include "route/route_names.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "theme/app_colors.h"
#include "toolkit/async.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/circulation/staff_books_tab.h"
#include "views/staff/circulation/staff_copy_actions.h"
#include "views/staff/circulation/staff_copy_sheets.h"
#include "views/staff/circulation/staff_list_actions.h"
#include "views/staff/circulation/staff_loans_tab.h"
#include "views/staff/common/staff_copy_badges.h"
#include "views/staff/common/staff_list_tiles.h"
#include "views/staff/common/staff_search_field.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_shared_controls.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_tabs.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/message_state_view.h"
#include "widgets/search_field.h"

#include <QLineEdit>
#include <QScrollBar>

// Lets a Json value travel in a QVariant, which the addColumn and QFETCH calls of the data-driven
// tests need. It has to stand outside the anonymous namespace and before the first such use.
Q_DECLARE_METATYPE(Json)

namespace {

// A page of a staff list as the service sends it.
Json listPage(const Json& items, qint64 total, qint64 page = 1, qint64 lastPage = 1, const Json& stats = Json::object())
{
    // The total is passed separately and is not taken from the items, so a test can send two books
    // and claim 26, as one page of a longer list would.
    return Json{
        {"data", items},
        {"meta",
         {{"pagination", {{"current_page", page}, {"last_page", lastPage}, {"total", total}}}, {"stats", stats}}}};
}

// Builds copies with consecutive ids from 100, so copies(3) gives 100, 101 and 102, all under one
// title. Each call starts again at 100, so two pages built this way share ids.
Json copies(int count, const QString& title = QStringLiteral("Dune"))
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        Json copy = copyJson(100 + i);
        // The copy holds a title object, and the text sits in that object's own title field.
        copy["title"]["title"] = title.toStdString();
        items.push_back(copy);
    }
    return items;
}

// Builds one loan whose overdue fields follow the state text alone: only "overdue" sets is_overdue
// and two days overdue. The dates are the same for every state, so an "active" loan is also past
// its due date under the test clock. The returned flag adds a return time but leaves the state as
// given, which allows a loan that says "overdue" and is already back.
Json loanJson(qint64 id, const QString& state, std::optional<qint64> copyId = 41, bool returned = false)
{
    Json loan{{"id", id},
              {"state", state.toStdString()},
              {"issued_at", "2024-06-26T10:00:00Z"},
              {"due_at", "2024-07-10T10:00:00Z"},
              {"is_overdue", state == QLatin1String("overdue")},
              {"days_overdue", state == QLatin1String("overdue") ? 2 : 0},
              {"borrower", {{"id", 5}, {"name", "Bilal Ahmed"}}},
              {"copy",
               {{"title", "Dune"},
                {"authors", {"Frank Herbert"}},
                {"library", {{"id", 7}, {"name", "Central"}}},
                {"shelf", {{"id", 12}, {"name", "A-3"}}}}}};
    // Without an id the key is left out altogether rather than sent as null, and a later test asks
    // contains("id") to tell the two kinds of loan apart.
    if (copyId)
        loan["copy"]["id"] = *copyId;
    if (returned)
        loan["returned_at"] = "2024-07-11T10:00:00Z";
    return loan;
}

// Reads a chip row as plain strings, with a star after the checked one, so a single comparison
// covers labels, order and selection: "Overdue · 1*" is a checked chip. A null row gives an empty
// list.
QStringList chipTexts(const QWidget* row)
{
    QStringList texts;
    if (!row)
        return texts;
    for (const AppChoiceChip* chip : row->findChildren<AppChoiceChip*>())
        texts << chip->text() + (chip->isChecked() ? QStringLiteral("*") : QString());
    return texts;
}

}  // namespace

// The Books and Loans tabs in the staff area over the fake service.
class TestStaffListTabs : public QObject
{
    Q_OBJECT

private:
    // Owned here and replaced for each test. The shell, the container and the fake are reached
    // through it, so widget pointers taken from it are dead after a reset.
    std::unique_ptr<StaffCirculationFixture> app;

    template <class Tab>
    Tab* openTab(int index)
    {
        // Switching goes through the navigation provider, and settle lets the shell react before
        // the content is fetched. Index 1 is Books and 2 is Loans; asking for the wrong type gives
        // null from the cast.
        app->container.set(staffNavigationIndexProvider, index);
        settle();
        return qobject_cast<Tab*>(app->shell()->tabs()->content(index));
    }

    void answerCopies(const Json& body, int delayMs = 0)
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies"),
                        FakeReply::json(200, body).withDelay(delayMs));
    }
    void answerLoans(const Json& body)
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/loans"), FakeReply::json(200, body));
    }
    // Counts the list requests recorded so far in this test, those still waiting for a delayed
    // answer included.
    qsizetype listRequests(const QString& path) const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), path).size();
    }
    // The empty message and the load error are looked up under the list's footer. There is no
    // footer to search while the tab has no list, and the result is then null.
    static QWidget* footerContent(const StaffListTab* tab)
    {
        return tab->list() ? tab->list()->footerWidget() : nullptr;
    }
    OverlayHost* overlays() const { return OverlayHost::of(&app->window); }
    // Searches only the topmost overlay and gives null when none is open or it holds another kind
    // of sheet. That makes it fit for polling while one sheet gives way to the next.
    template <class Sheet>
    Sheet* sheet() const
    {
        QWidget* top = overlays()->hasOpenOverlay() ? overlays()->topOverlay() : nullptr;
        return top ? top->findChild<Sheet*>() : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        // Fixes the time at 12 July 2024, 09:00 UTC, two days after the due date in loanJson, so
        // the "days_overdue" of 2 agrees with the clock. It is set before the fixture builds the
        // shell, so nothing is built against real time.
        Clock::setSource([] { return QDateTime(QDate(2024, 7, 12), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch(); });
        app = std::make_unique<StaffCirculationFixture>();
        // A failure here makes Qt Test skip the test function, so the tests use the shell without
        // checking it again.
        QVERIFY(app->shell());
        // The filters live for the process: every test starts from the defaults.
        app->container.set(staffCopiesSearchProvider, QString());
        // No status at all means every copy, whereas the loans filter below is always one of the
        // states and starts at "active".
        app->container.set(staffCopiesStatusProvider, std::nullopt);
        app->container.set(staffLoansSearchProvider, QString());
        app->container.set(staffLoansStatusProvider, QStringLiteral("active"));
    }

    void cleanup()
    {
        // The fixture goes first, so its widgets are destroyed while the fixed clock is still in
        // place.
        app.reset();
        Clock::setSource({});
    }

    void withoutALibraryOnlyTheHeaderAndTheInvitationShow()
    {
        // Starts from the user the fixture signed in, who must have a staff part, and takes away
        // only the libraries. The user remains staff, so the tabs can still be opened.
        User user = *app->container.read(currentUserProvider);
        user.staff->libraries.clear();
        app->container.set(currentUserProvider, user);
        auto* books = openTab<StaffBooksTab>(1);
        auto* loans = openTab<StaffLoansTab>(2);
        QVERIFY(books && loans);
        // Both tabs are held to the same rule through their common base: no list and no search
        // field are built, but the header and the no-library view are.
        for (StaffListTab* tab : {static_cast<StaffListTab*>(books), static_cast<StaffListTab*>(loans)}) {
            QVERIFY(!tab->list());
            QVERIFY(!tab->searchField());
            QVERIFY(tab->findChild<StaffNoLibraryView*>());
            QVERIFY(tab->findChild<StaffTabHeader*>());
            QVERIFY(!tab->findChild<StaffScanAction*>() || !tab->findChild<StaffScanAction*>()->isVisible());
        }
        QVERIFY(!books->addBookButton() || !books->addBookButton()->isVisible());
        // Nothing can be polled for when no request is expected, so a short wait gives a stray one
        // time to be recorded before the counts are read.
        QTest::qWait(100);
        QCOMPARE(listRequests(QStringLiteral("owner/copies")), 0);
        QCOMPARE(listRequests(QStringLiteral("owner/loans")), 0);
    }

    void narrowAndWideLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two widths stand on either side of the switch: 899 is the last narrow one and 900
        // the first wide one.
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }

    void narrowAndWideLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        answerCopies(listPage(copies(3), 3));
        answerLoans(listPage(Json::array({loanJson(1, "active")}), 1));
        // The window takes its width before the tabs open, so the first layout they are judged by
        // is already the right one.
        app->window.resize(width, 800);
        settle();
        auto* books = openTab<StaffBooksTab>(1);
        QVERIFY(waitUntil([&] { return books->feed() && books->feed()->itemCount() > 0; }));
        settle();
        QCOMPARE(books->scanHero()->isVisible(), !wide);
        QCOMPARE(books->addBookButton()->isVisible(), !wide);
        QCOMPARE(books->feed()->columns(), wide ? 2 : 1);
        // The feed counts rows of tiles, not books. Three books fill three rows in one column, but
        // two rows in two columns, the second holding a single tile.
        QCOMPARE(books->feed()->itemCount(), wide ? 2 : 3);
        if (!wide) {
            // At the lower end corner, over the list.
            const QRect button = books->addBookButton()->geometry();
            // The button's right edge must lie within about 40 px of the tab's right edge and its
            // bottom within about 30 px of the lower edge. The end side is the right one here
            // because this test runs in the default language.
            QVERIFY(button.right() > books->width() - 40);
            QVERIFY(button.bottom() > books->height() - 30);
        }
        auto* loans = openTab<StaffLoansTab>(2);
        QVERIFY(waitUntil([&] { return loans->feed() && loans->feed()->itemCount() > 0; }));
        QCOMPARE(loans->scanTiles()->isVisible(), !wide);
        QCOMPARE(loans->feed()->columns(), wide ? 2 : 1);
    }

    // A 1366-px window at 150 % is 910 logical px wide: two tiles a row, each too narrow
    // for the longest pill and the barcode side by side. The barcode, the text matched
    // against the label, is drawn whole in every tile.
    void aWindowOf910PxShowsEveryBarcodeWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Urdu") << "ur";
    }

    void aWindowOf910PxShowsEveryBarcodeWhole()
    {
        QFETCH(QString, language);
        // The fixture from init was built in the default theme, so it is dropped before the
        // language changes and a new one is built under the new theme. The clock set in init stays
        // in force.
        app.reset();
        useKitTheme(language);
        app = std::make_unique<StaffCirculationFixture>();
        // Every copy gets the same barcode, so one expected width serves all four tiles.
        const QString barcode = QStringLiteral("ZRV-000100");
        Json items = Json::array();
        for (int i = 0; i < 4; ++i) {
            // Copies alternate between available and on loan, and the one at index 1 also has a
            // return request. Row 0 therefore shows an available copy beside a requested one, and
            // row 1 an available copy beside a plain loan, so tiles with different pills are
            // measured.
            Json copy = i % 2 ? loanedCopyJson(100 + i) : copyJson(100 + i);
            copy["barcode"] = barcode.toStdString();
            if (i == 1)
                copy["active_loan"]["return_requested_at"] = "2024-07-11T10:00:00Z";
            items.push_back(copy);
        }
        answerCopies(listPage(items, 4));
        app->window.resize(910, 800);
        settle();
        auto* books = openTab<StaffBooksTab>(1);
        // Four copies at two a row make two rows, so this waits for the wide arrangement and not
        // merely for some data.
        QVERIFY(waitUntil([&] { return books->feed() && books->feed()->itemCount() == 2; }));
        settle();
        QCOMPARE(books->feed()->columns(), 2);
        QWidget* viewport = books->list()->viewport();
        const QImage image = viewport->grab().toImage();
        // The grabbed image is in device pixels while the tile rectangles and the expected width
        // are logical. Rectangles are multiplied by the ratio before the image is searched, and
        // the result is divided by it again.
        const qreal ratio = image.devicePixelRatio();
        const qreal whole = StaffBarcodeTag::sizeFor(barcode).width();
        for (qsizetype row = 0; row < 2; ++row) {
            // The tile rectangles take the layout direction, so the Urdu run is measured where its
            // tiles really lie.
            for (const QRect& tile : staffTileRects(books->list()->recordRect(row), 2, viewport->layoutDirection())) {
                const QRect pixels(tile.topLeft() * ratio, tile.size() * ratio);
                // Counts the pixel columns in the tile that show the barcode tag's fill colour. At
                // a ratio of 1.5, for example, 150 such columns stand for 100 logical px. A tag
                // that is cut short or covered shows fewer, and 2 px of slack allow for its edges.
                const int columns = columnsOfColour(image, pixels, AppColors::tagFill);
                QVERIFY2(columns / ratio >= whole - 2,
                         qPrintable(QStringLiteral("row %1, tile at %2: %3 of %4 px shown")
                                        .arg(row)
                                        .arg(tile.left())
                                        .arg(columns / ratio)
                                        .arg(whole)));
            }
        }
    }

    // On a wide window two tiles share a row: each is its own item to a screen reader,
    // and Right moves to the second one, says so, and is what Enter opens.
    void theTilesOfAWideRowAreEachAnItem_data()
    {
        // The value is the tab's index in the shell, so it both picks the tab and is handed to
        // openTab.
        QTest::addColumn<int>("tab");
        QTest::newRow("Books") << 1;
        QTest::newRow("Loans") << 2;
    }

    void theTilesOfAWideRowAreEachAnItem()
    {
        QFETCH(int, tab);
        const QStringList titles{"Dune", "Emma", "Ulysses"};
        Json copyItems = Json::array();
        Json loanItems = Json::array();
        for (int i = 0; i < titles.size(); ++i) {
            Json copy = copyJson(100 + i);
            copy["title"]["title"] = titles[i].toStdString();
            copyItems.push_back(copy);
            // Loan ids run from 1 and copy ids from 100, so the id found on the opened page shows
            // that the copy's was used. All loans are overdue because the return button is checked
            // further down.
            Json loan = loanJson(1 + i, "overdue", 100 + i);
            loan["copy"]["title"] = titles[i].toStdString();
            loanItems.push_back(loan);
        }
        answerCopies(listPage(copyItems, 3));
        answerLoans(listPage(loanItems, 3, 1, 1, Json{{"overdue", 3}}));
        app->container.set(staffLoansStatusProvider, QStringLiteral("overdue"));
        app->window.resize(1280, 800);
        settle();
        StaffListTab* shown = tab == 1 ? static_cast<StaffListTab*>(openTab<StaffBooksTab>(1))
                                       : static_cast<StaffListTab*>(openTab<StaffLoansTab>(2));
        // Two rows are awaited for three records: Dune and Emma share the first, Ulysses stands
        // alone in the second.
        QVERIFY(waitUntil([&] { return shown->list() && shown->list()->controller()->itemCount() == 2; }));
        settle();
        PagedListView* list = shown->list();
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(list);
        QStringList names;
        for (int child = 0; child < tree->childCount(); ++child) {
            // The list may expose other children, so only list items are counted. Three are
            // expected although the model has two rows, which is what shows that a shared row is
            // split for a screen reader.
            if (tree->child(child)->role() == QAccessible::ListItem)
                names << tree->child(child)->text(QAccessible::Name);
        }
        QCOMPARE(names.size(), 3);
        // Each name must begin with its own title, in record order.
        for (int i = 0; i < titles.size(); ++i)
            QVERIFY2(names[i].startsWith(titles[i] + QLatin1Char(',')) && !names[i].contains(QLatin1Char(';')),
                     qPrintable(names[i]));

        list->setFocus();
        // Home puts the current item on the first tile before the recorder exists, so the events
        // collected afterwards come from the Right key alone.
        QTest::keyClick(list, Qt::Key_Home);
        AccessibilityEvents told;
        QTest::keyClick(list, Qt::Key_Right);
        settle();
        const QList<AccessibilityEvents::Event> focus = told.of(QAccessible::Focus);
        // Guards the calls to last() below, which need at least one event.
        QVERIFY(!focus.isEmpty());
        QVERIFY2(focus.last().name.startsWith(QStringLiteral("Emma,")), qPrintable(focus.last().name));
        QVERIFY(focus.last().focused);
        if (auto* loans = qobject_cast<StaffLoansTab*>(shown)) {
            // The return offered is the second loan's, over its tile.
            QCOMPARE(loans->confirmReturnButton()->accessibleName(), QStringLiteral("Confirm return: Emma"));
            // Row 0, column 1 is Emma's tile. The one real button has to move onto it when the
            // current tile changes, not stay over Dune's.
            QVERIFY(list->itemRect(0, 1).contains(loans->confirmReturnButton()->geometry()));
        }
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        QCOMPARE(app->pageRoutes().constLast(), RouteNames::staffCopy);
        // Copy 101 is the second record, 100 + 1. A row-based lookup would open 100 instead.
        QCOMPARE(app->pages()->currentRoute().arguments.value<StaffCopyArgs>().copyId, 101);
        app->pages()->pop();
        settle();
    }

    void theScanControlsOpenTheScanWithTheirIntent()
    {
        answerCopies(listPage(copies(1), 1));
        answerLoans(listPage(Json::array(), 0));
        // The scan tiles are visible only in the narrow layout, so the widest narrow size is used.
        app->window.resize(899, 800);
        settle();
        auto* loans = openTab<StaffLoansTab>(2);
        QVERIFY(loans && loans->scanTiles());
        const QList<StaffScanAction*> tiles = loans->scanTiles()->findChildren<StaffScanAction*>();
        QCOMPARE(tiles.size(), 2);
        QVERIFY(tiles[0]->isPrimary());
        QCOMPARE(tiles[0]->accessibleName(), QStringLiteral("Issue"));
        QCOMPARE(tiles[1]->accessibleName(), QStringLiteral("Return"));
        // The second tile is the one clicked, so the intent must come from the tile itself; a
        // shared default such as issuing would fail the comparison below.
        tiles[1]->click();
        settle();
        Navigator* stack = Navigator::of(loans);
        QCOMPARE(stack->currentRoute().name, RouteNames::staffScan);
        QCOMPARE(stack->currentRoute().arguments.value<StaffScanArgs>(),
                 (StaffScanArgs{.mode = StaffScanMode::Copy, .intent = StaffScanIntent::ReturnCopy}));
        stack->pop();
        settle();
    }

    void booksCountLineAndEmptyTexts_data()
    {
        // The empty strings in these rows mean "not set" for status and search, and "not shown"
        // for the count line and the empty text.
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<bool>("addAction");
        QTest::newRow("one") << listPage(copies(1), 1) << ""
                             << ""
                             << "1 Book"
                             << "" << false;
        // Two books arrive but the line must say 26, so the count comes from the service's total
        // and not from the rows loaded so far.
        QTest::newRow("the service's total") << listPage(copies(2), 26, 1, 2) << ""
                                             << ""
                                             << "26 Books"
                                             << "" << false;
        // With no filter an empty list means the library has no books, and the action to add one
        // is offered. In the two rows after it a status or a search may be hiding books, so the
        // text says that nothing matches and no action is given.
        QTest::newRow("none yet") << listPage(Json::array(), 0) << ""
                                  << ""
                                  << ""
                                  << "No books yet" << true;
        QTest::newRow("none with a status") << listPage(Json::array(), 0) << "lost"
                                            << ""
                                            << ""
                                            << "No books match." << false;
        QTest::newRow("none for a search") << listPage(Json::array(), 0) << ""
                                           << "zz"
                                           << ""
                                           << "No books match." << false;
    }

    void booksCountLineAndEmptyTexts()
    {
        QFETCH(Json, answer);
        QFETCH(QString, status);
        QFETCH(QString, search);
        QFETCH(QString, count);
        QFETCH(QString, empty);
        QFETCH(bool, addAction);
        answerCopies(answer);
        if (!status.isEmpty())
            app->container.set(staffCopiesStatusProvider, status);
        app->container.set(staffCopiesSearchProvider, search);
        auto* books = openTab<StaffBooksTab>(1);
        // Waits for the loaded flag rather than for rows, since three of the cases never get any.
        QVERIFY(waitUntil([&] { return books->feed() && books->feed()->isLoaded(); }));
        settle();
        QCOMPARE(books->countLine()->isVisible(), !count.isEmpty());
        if (!count.isEmpty())
            QCOMPARE(books->countLine()->text(), count);
        auto* view = footerContent(books)->findChild<MessageStateView*>();
        // A list with books has no message view. The null string used then equals the empty
        // expected text, as QString's comparison treats null and empty alike.
        QCOMPARE(view ? view->title() : QString(), empty);
        if (view)
            QCOMPARE(view->actionButton() != nullptr, addAction);
        const RecordedRequest sent
            = app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/copies")).constLast();
        // With no status chosen the expected value is empty, so this also shows that a missing
        // filter does not reach the service as some word for "all".
        QCOMPARE(sent.queryValue(QStringLiteral("status")), status);
        QCOMPARE(sent.queryValue(QStringLiteral("search")), search);
        QCOMPARE(sent.queryValue(QStringLiteral("per_page")), QStringLiteral("25"));
        // The chip of the stored status is the selected one.
        QCOMPARE(chipTexts(books->statusChips()).filter(QStringLiteral("*")).size(), 1);
    }

    void loanChipsFollowTheCounts_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<Json>("stats");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("empty");
        // A count that the service leaves out gives no requests chip here, and "Returned" stays
        // without a number even though 9 is sent.
        QTest::newRow("no requests") << "active" << Json{{"active", 3}, {"overdue", 1}, {"returned", 9}}
                                     << QStringList{"On loan · 3*", "Overdue · 1", "Returned"}
                                     << "No books are on loan.";
        // Compare the zero with a missing count: a 0 that was sent is written out, and a count of
        // requests brings in the fourth chip.
        QTest::newRow("requests") << "overdue" << Json{{"active", 3}, {"overdue", 0}, {"return_requested", 2}}
                                  << QStringList{"On loan · 3", "Overdue · 0*", "Return requests · 2", "Returned"}
                                  << "Nothing is overdue.";
        // The chosen chip has to stay in the row at 0, or the current filter would have no chip to
        // show it. The other states have no counts in this answer, so their labels stand bare.
        QTest::newRow("chosen requests at 0")
            << "return_requested" << Json{{"return_requested", 0}}
            << QStringList{"On loan", "Overdue", "Return requests · 0*", "Returned"} << "No return requests.";
        QTest::newRow("returned") << "returned" << Json::object() << QStringList{"On loan", "Overdue", "Returned*"}
                                  << "No returns yet.";
        // A negative count is written as 0 and a large one gets a thousands separator: -1 becomes
        // "0" and 12500 becomes "12,500".
        QTest::newRow("counts as every count is written")
            << "active" << Json{{"active", -1}, {"overdue", 12500}}
            << QStringList{"On loan · 0*", "Overdue · 12,500", "Returned"} << "No books are on loan.";
    }

    void loanChipsFollowTheCounts()
    {
        QFETCH(QString, state);
        QFETCH(Json, stats);
        QFETCH(QStringList, chips);
        QFETCH(QString, empty);
        // The list is empty in every case while the counts vary, so the chips are shown to follow
        // the stats, and the footer always has a message to check.
        answerLoans(listPage(Json::array(), 0, 1, 1, stats));
        app->container.set(staffLoansStatusProvider, state);
        auto* loans = openTab<StaffLoansTab>(2);
        QVERIFY(waitUntil([&] { return loans->feed() && loans->feed()->isLoaded(); }));
        settle();
        QCOMPARE(chipTexts(loans->stateChips()), chips);
        auto* view = footerContent(loans)->findChild<MessageStateView*>();
        QVERIFY(view);
        QCOMPARE(view->title(), empty);
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/loans"))
                     .constLast()
                     .queryValue(QStringLiteral("status")),
                 state);
    }

    void aChipTapReloadsPageOne()
    {
        answerLoans(listPage(Json::array({loanJson(1, "active")}), 1, 1, 1, Json{{"active", 1}, {"overdue", 0}}));
        auto* loans = openTab<StaffLoansTab>(2);
        QVERIFY(waitUntil([&] { return loans->feed() && loans->feed()->itemCount() == 1; }));
        // The chip at index 1 is "Overdue", after "On loan". The provider must hold the new state
        // as soon as the click returns, before any request is awaited.
        loans->stateChips()->findChildren<AppChoiceChip*>()[1]->click();
        QCOMPARE(app->container.read(staffLoansStatusProvider), QStringLiteral("overdue"));
        QVERIFY(waitUntil([&] { return listRequests(QStringLiteral("owner/loans")) == 2; }));
        const RecordedRequest sent
            = app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/loans")).constLast();
        QCOMPARE(sent.queryValue(QStringLiteral("status")), QStringLiteral("overdue"));
        QCOMPARE(sent.queryValue(QStringLiteral("page")), QStringLiteral("1"));
    }

    void theSearchReachesTheRequestAfterThePause()
    {
        answerCopies(listPage(copies(1), 1));
        auto* books = openTab<StaffBooksTab>(1);
        // The first load has to be recorded before typing starts, so that the next request can
        // only come from the search.
        QVERIFY(waitUntil([&] { return listRequests(QStringLiteral("owner/copies")) == 1; }));
        books->searchField()->lineEdit()->setFocus();
        // Five keys are typed 20 ms apart, with a space at the end. They must lead to one request,
        // not five, and the space must be gone from both the query and the provider.
        QTest::keyClicks(books->searchField()->lineEdit(), QStringLiteral("dune "), Qt::NoModifier, 20);
        // The pause restarts with each key, so 200 ms after the last one the count must still be
        // 1. Shortening the search delay below this wait breaks the test.
        QTest::qWait(200);
        QCOMPARE(listRequests(QStringLiteral("owner/copies")), 1);
        QVERIFY(waitUntil([&] { return listRequests(QStringLiteral("owner/copies")) == 2; }));
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/copies"))[1].queryValue(
                     QStringLiteral("search")),
                 QStringLiteral("dune"));
        QCOMPARE(app->container.read(staffCopiesSearchProvider), QStringLiteral("dune"));
        // The text stays with the provider: a tab built again starts with it.
        QTest::qWait(500);
        // Storing the typed text in the provider must not start a second load of its own; the
        // extra half second gives one time to appear.
        QCOMPARE(listRequests(QStringLiteral("owner/copies")), 2);
    }

    void aLatePageOfAnOldSearchIsDropped()
    {
        // The answer depends on the query: the load without a search comes back as "Old" after 600
        // ms, while the one with a search comes back as "New" at once. The answers thus arrive in
        // the reverse order of the requests.
        app->fake.on(QStringLiteral("GET"), QStringLiteral("owner/copies"), [](const RecordedRequest& request) {
            const bool old = request.queryValue(QStringLiteral("search")).isEmpty();
            return FakeReply::json(200, listPage(copies(1, old ? QStringLiteral("Old") : QStringLiteral("New")), 1))
                .withDelay(old ? 600 : 0);
        });
        auto* books = openTab<StaffBooksTab>(1);
        // The old request must already be on its way when the search changes, or there would be no
        // late answer to drop.
        QVERIFY(waitUntil([&] { return listRequests(QStringLiteral("owner/copies")) == 1; }));
        app->container.set(staffCopiesSearchProvider, QStringLiteral("new"));
        QVERIFY(waitUntil([&] { return books->feed()->itemCount() == 1; }));
        QCOMPARE(*books->feed()->rows()[0].records[0].title, QStringLiteral("New"));
        // 800 ms outlasts the 600 ms delay, so the old page has arrived by the time the rows are
        // checked again. It must neither replace the new row nor be added to it.
        QTest::qWait(800);
        QCOMPARE(books->feed()->itemCount(), 1);
        QCOMPARE(*books->feed()->rows()[0].records[0].title, QStringLiteral("New"));
    }

    void confirmReturnIsOfferedByTheRule_data()
    {
        QTest::addColumn<Json>("loan");
        QTest::addColumn<bool>("offered");
        QTest::newRow("overdue") << loanJson(1, "overdue") << true;
        QTest::newRow("asked back") << loanJson(1, "return_requested") << true;
        // The rule goes by the state, not the date: this loan was due on 10 July and the clock
        // says 12 July, yet nothing is offered while the state is still "active".
        QTest::newRow("active past due") << loanJson(1, "active") << false;
        QTest::newRow("returned") << loanJson(1, "returned", 41, true) << false;
        // A return time outweighs the state, so a loan that is back is not offered again even if
        // it still says "overdue".
        QTest::newRow("overdue but back") << loanJson(1, "overdue", 41, true) << false;
        QTest::newRow("overdue without a copy id") << loanJson(1, "overdue", std::nullopt) << false;
    }

    void confirmReturnIsOfferedByTheRule()
    {
        QFETCH(Json, loan);
        QFETCH(bool, offered);
        // The rule is checked on its own first, then the same answer is expected from the
        // focusable button and from the drawn one. A change to the rule must reach all three.
        QCOMPARE(staffLoanOffersReturn(StaffLoan::fromJson(loan)), offered);

        // The fake gives this loan whatever status is asked for, so each state can be shown under
        // the default "active" filter.
        answerLoans(listPage(Json::array({loan}), 1));
        auto* loans = openTab<StaffLoansTab>(2);
        QVERIFY(waitUntil([&] { return loans->feed() && loans->feed()->itemCount() == 1; }));
        PagedListView* list = loans->list();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        settle();
        // List rows and records are numbered separately, so the model translates the current row
        // before it is compared with the first record.
        QCOMPARE(list->listModel()->recordOf(list->currentIndex().row()), 0);
        QCOMPARE(loans->confirmReturnButton()->isVisible(), offered);
        if (offered)
            QVERIFY(loans->confirmReturnButton()->accessibleName().startsWith(QStringLiteral("Confirm return")));
        // A click where the drawn button stands: the return only where it is offered.
        const QRect tile = staffTileRects(list->recordRect(0), loans->feed()->columns(), list->layoutDirection())[0];
        // The hit test works from the row's rectangle and layout direction, as painting does, so
        // the option must carry both for the point to fall on the right part.
        QStyleOptionViewItem option;
        option.rect = list->recordRect(0);
        option.direction = list->layoutDirection();
        const int action = loans->tiles()->rowActionAt(0, option, StaffLoanTileLook::confirmReturnRect(tile).center());
        QCOMPARE(StaffTileHit::fromAction(action)->part == StaffTileHit::ConfirmReturn, offered);
        // Enter opens the copy only when the loan names one.
        const bool hasCopy = loan["copy"].contains("id");
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        // Compares two yes-or-no values, so it also fails if the copy page opens for a loan that
        // has no copy id.
        QCOMPARE(app->pageRoutes().constLast() == RouteNames::staffCopy, hasCopy);
        if (hasCopy)
            app->pages()->pop();
        settle();
    }

    void aReturnFromTheTabEndsInTheDoneSheetAndTheNextScanGoesAbove()
    {
        answerLoans(listPage(Json::array({loanJson(77, "overdue")}), 1, 1, 1, Json{{"overdue", 1}}));
        Json returned = copyJson(41);
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/loans/77/return"),
                        FakeReply::json(200, envelope({{"copy", returned}})));
        app->container.set(staffLoansStatusProvider, QStringLiteral("overdue"));
        auto* loans = openTab<StaffLoansTab>(2);
        QVERIFY(waitUntil([&] { return loans->feed() && loans->feed()->itemCount() == 1; }));
        // Taken before the return starts, so the check at the end can demand that exactly one
        // page, the scan, was added on top.
        const QStringList routes = app->pageRoutes();
        loans->list()->setFocus();
        QTest::keyClick(loans->list(), Qt::Key_Down);
        settle();
        // Tab must lead from the list to the button of the current tile, which makes the whole
        // return possible from the keyboard.
        QTest::keyClick(loans->list(), Qt::Key_Tab);
        QVERIFY(loans->confirmReturnButton()->hasFocus());
        QTest::keyClick(loans->confirmReturnButton(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return sheet<StaffReturnSheet>() != nullptr; }));
        sheet<StaffReturnSheet>()->confirmButton()->click();
        QVERIFY(waitUntil([&] { return sheet<StaffDoneSheet>() != nullptr; }));
        // The loan is known here, so the return is posted once under loan 77 and never under copy
        // 41, the other address a return could use.
        QCOMPARE(app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("owner/loans/77/return")).size(), 1);
        QCOMPARE(app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return")).size(), 0);
        QCOMPARE(sheet<StaffDoneSheet>()->findChild<AppLabel*>(QStringLiteral("staffDoneTitle"))->text(),
                 QStringLiteral("Return confirmed"));
        // The list loads again after the return.
        QVERIFY(waitUntil([&] { return listRequests(QStringLiteral("owner/loans")) >= 2; }));
        sheet<StaffDoneSheet>()->scanNextButton()->click();
        QVERIFY(waitUntil([&] { return !overlays()->hasOpenOverlay(); }));
        settle();
        QCOMPARE(app->pageRoutes(), routes + QStringList{RouteNames::staffScan});
        QCOMPARE(app->pages()->currentRoute().arguments.value<StaffScanArgs>().intent, StaffScanIntent::ReturnCopy);
        // The tab must be the very same object, not a new one, which shows that the scan page was
        // laid over the shell without rebuilding it.
        QVERIFY(app->shell()->tabs()->content(2) == loans);
        app->pages()->pop();
        settle();
    }

    void aLostReturnSaysSo()
    {
        answerLoans(listPage(Json::array({loanJson(77, "return_requested")}), 1));
        Json lost = copyJson(41);
        // The loan's return succeeds but the copy comes back as lost, and it is this status in the
        // answer that changes the title of the done sheet.
        lost["status"] = "lost";
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/loans/77/return"),
                        FakeReply::json(200, envelope({{"copy", lost}})));
        auto* loans = openTab<StaffLoansTab>(2);
        QVERIFY(waitUntil([&] { return loans->feed() && loans->feed()->itemCount() == 1; }));
        // The return is started without waiting for it to end, because it goes on only once the
        // test has pressed the button in its sheet. Waiting here would block for good.
        spawn(loans->confirmReturn(loans->feed()->rows()[0].records[0]), QStringLiteral("test"));
        QVERIFY(waitUntil([&] { return sheet<StaffReturnSheet>() != nullptr; }));
        sheet<StaffReturnSheet>()->confirmButton()->click();
        QVERIFY(waitUntil([&] { return sheet<StaffDoneSheet>() != nullptr; }));
        QCOMPARE(sheet<StaffDoneSheet>()->findChild<AppLabel*>(QStringLiteral("staffDoneTitle"))->text(),
                 QStringLiteral("Return recorded · marked Lost"));
        sheet<StaffDoneSheet>()->doneButton()->click();
        QVERIFY(waitUntil([&] { return !overlays()->hasOpenOverlay(); }));
    }

    void aFailedFirstPageShowsTheLoadErrorAndTryAgainLoadsAgain()
    {
        // The single failure is used up by the first request, and the standing answer set next
        // serves the retry.
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/copies"),
                            FakeReply::json(500, Json{{"message", "Down for maintenance"}}));
        answerCopies(listPage(copies(1), 1));
        auto* books = openTab<StaffBooksTab>(1);
        // The footer is tested for null on each poll, as it may not exist yet when polling begins.
        QVERIFY(waitUntil([&] { return footerContent(books) && footerContent(books)->findChild<StaffLoadError*>(); }));
        auto* error = footerContent(books)->findChild<StaffLoadError*>();
        // The title is the app's own wording, not the message that the service sent with the 500.
        QCOMPARE(error->view()->title(), QStringLiteral("Couldn't load this."));
        error->view()->actionButton()->click();
        QVERIFY(waitUntil([&] { return books->feed()->itemCount() == 1; }));
        QCOMPARE(listRequests(QStringLiteral("owner/copies")), 2);
    }

    void nearTheEndTheNextPageLoads()
    {
        // Page 1 brings 25 books and any other page 5, which makes the 30 of the total over two
        // pages. Both pages start at id 100, so the second repeats five ids; a feed that dropped
        // repeated ids would stop at 25.
        app->fake.on(QStringLiteral("GET"), QStringLiteral("owner/copies"), [](const RecordedRequest& request) {
            const qint64 page = request.queryValue(QStringLiteral("page")).toLongLong();
            return FakeReply::json(200, listPage(copies(page == 1 ? 25 : 5), 30, page, 2));
        });
        auto* books = openTab<StaffBooksTab>(1);
        QVERIFY(waitUntil([&] { return books->feed() && books->feed()->itemCount() > 0; }));
        books->list()->verticalScrollBar()->setValue(books->list()->verticalScrollBar()->maximum());
        // The shown page gathers the items of all pages loaded, 25 + 5, and may be null before the
        // first one arrives. The scroll to the end is the only thing that asks for the second.
        QVERIFY(
            waitUntil([&] { return books->feed()->shownPage() && books->feed()->shownPage()->items.size() == 30; }));
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/copies"))
                     .constLast()
                     .queryValue(QStringLiteral("page")),
                 QStringLiteral("2"));
    }
};

// Supplies main with the application object that widgets need. The include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestStaffListTabs)
#include "tst_staff_list_tabs.moc"
