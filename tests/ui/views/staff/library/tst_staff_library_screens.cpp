/*
 * Checks the staff area's Library tab and the page of one library by running the staff shell
 * against canned HTTP replies. A test that opens a screen first registers a reply for the paths it
 * will read, then opens the tab or pushes the page, polls until the widgets show the reply, and
 * compares widgets, routes and request counts. Replies have to be in place before the step that
 * triggers the read, a retry or a refresh included. The address and card measuring tests skip the
 * screens and call the functions or build a card directly. The fixture is the one shared object,
 * built anew before a test and destroyed after it.
 */
#include <QtTest>

#include <QLayout>
#include <QScrollBar>

#include "l10n/app_localizations.h"
#include "models/staff/staff_route_args.h"
#include "providers/staff_state.h"
#include "support/accessibility_events.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/desktop_requests.h"
#include "toolkit/navigator.h"
#include "views/staff/library/staff_library_detail_screen.h"
#include "views/staff/library/staff_library_tab.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_shared_controls.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_tabs.h"
#include "views/staff/common/staff_list_tiles.h"
#include "views/staff/common/staff_place_list.h"
#include "widgets/image_loader.h"
#include "widgets/paged_list_view.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"

namespace {

// The 7 in these paths is the id that openPage() pushes, so a test of the page has to answer under
// exactly these paths.
const QString libraries = QStringLiteral("owner/libraries");
const QString central = QStringLiteral("owner/libraries/7");
const QString centralRooms = QStringLiteral("owner/libraries/7/rooms");

// The defaults describe an active, public library that may be edited. Tests overwrite single
// fields for the case they need, so a changed default reaches the expected texts further down,
// such as "12 Mall Road · Lahore, Pakistan" and "1,250".
Json libraryJson(qint64 id, const char* name)
{
    return Json{{"id", id},
                {"name", name},
                {"type", "public"},
                {"status", "active"},
                {"location", "12 Mall Road"},
                {"city", {{"id", 11}, {"name", "Lahore"}}},
                {"country", {{"id", 1}, {"name", "Pakistan"}}},
                {"rooms_count", 2},
                {"shelves_count", 6},
                {"copies_count", 1250},
                {"can_edit", true}};
}

Json roomJson(qint64 id, const char* name, int shelves = 2, int copies = 0)
{
    return Json{{"id", id},
                {"name", name},
                {"description", "Quiet corner"},
                {"shelves_count", shelves},
                {"copies_count", copies}};
}

// A null pointer becomes a missing value, while "" becomes a value that is present but empty. The
// address rows use both, because the two have to read the same in the finished line.
StaffManagedLibrary place(const char* location, const char* city, const char* country)
{
    const auto optional
        = [](const char* text) { return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt; };
    return StaffManagedLibrary{.location = optional(location), .country = optional(country), .city = optional(city)};
}

}  // namespace

// The Library tab and a library's page in the staff area over the fake service.
class TestStaffLibraryScreens : public QObject
{
    Q_OBJECT

private:
    // Holds a value only between init() and cleanup(); the helpers below dereference it without a
    // check.
    std::unique_ptr<StaffCirculationFixture> app;

    // Gives null while there is no shell or when the content at index 3 is not a library tab, so a
    // wait can poll it. The index has to match the one openTab() selects.
    StaffLibraryTab* tab() const
    {
        return app->shell() ? qobject_cast<StaffLibraryTab*>(app->shell()->tabs()->content(3)) : nullptr;
    }
    // Waits test this for null before they use it, as the page is not on top until the push or
    // click has taken effect.
    StaffLibraryDetailScreen* page() const { return app->top<StaffLibraryDetailScreen>(); }
    // The card of a room: its row made current, the live card over it.
    StaffPlaceCard* roomCard(qint64 id) const { return page()->roomsList()->focusPlace(id); }
    // Counts the GETs recorded for a path so far. Tests compare it before and after a step to tell
    // a reload from data that was merely kept.
    qsizetype reads(const QString& path) const { return app->fake.requestsTo(QStringLiteral("GET"), path).size(); }

    // Replies with status 200 and the data inside the usual envelope. Tests call it again for the
    // same path to change what the next read gets, for example after a failure or a deletion. The
    // delay is what lets a test look at the screen while a reply is still under way.
    void answer(const QString& path, const Json& data, int delay = 0)
    {
        app->fake.reply(QStringLiteral("GET"), path, FakeReply::json(200, envelope(data)).withDelay(delay));
    }

    // Changes a copy of the current user and sets it back through the provider, the same way
    // openTab() changes the selected index. It needs a signed-in user with a staff record, since
    // both are dereferenced unchecked.
    void mayCreate(bool allowed)
    {
        User user = *app->container.read(currentUserProvider);
        user.staff->permissions.canCreateLibrary = allowed;
        app->container.set(currentUserProvider, user);
    }

    // Selects the tab through its provider rather than by a click. A failed QVERIFY in here
    // returns from this helper, not from the test that called it.
    void openTab()
    {
        app->container.set(staffNavigationIndexProvider, 3);
        QVERIFY(waitUntil([&] { return tab() && tab()->isVisible(); }));
    }

    // Every library the list shows, row by row.
    QList<qint64> shownIds() const
    {
        // Stays empty while the tab has no list, so it can be polled during loading. The tab
        // itself must exist already, which is why openTab() comes first.
        QList<qint64> ids;
        const PagedListView* list = tab()->list();
        for (qsizetype row = 0; list && row < list->controller()->itemCount(); ++row)
            for (const StaffManagedLibrary& library : tab()->librariesInRow(row))
                ids << library.id;
        return ids;
    }

    // The centre of a card as the list draws it.
    QPoint cardCentre(qsizetype row, int tile) const
    {
        // The column count is read from row 0 because the last row may hold a single card in a
        // two-column layout: with three libraries, row 1 has one card that still takes half the
        // width. The result is in viewport coordinates, so the row has to be scrolled into view
        // before it is clicked.
        PagedListView* list = tab()->list();
        const int columns = int(tab()->librariesInRow(0).size() > 1 ? 2 : 1);
        return staffTileRects(list->recordRect(row), columns, list->layoutDirection(), 12).at(tile).center();
    }

    void clickCard(qsizetype row, int tile)
    {
        // The press goes to the viewport at a computed point, not to a card widget, so it also
        // checks that the list maps a position to the right tile.
        QTest::mouseClick(tab()->list()->viewport(), Qt::LeftButton, {}, cardCentre(row, tile));
    }

    void openPage()
    {
        // Pushes the page straight onto the inner navigator, so tests of the page need no answer
        // for the list of libraries.
        app->pages()->pushNamed(QStringLiteral("/staff_library_detail"), QVariant(7));
        QVERIFY(waitUntil([&] { return page() && page()->isVisible(); }));
    }

    // The program in Urdu, right to left, when asked, until the guard goes.
    [[nodiscard]] static auto onAnUrduPage(bool urdu)
    {
        // Language and layout direction are set for the whole program and separately from each
        // other; an Urdu page needs both.
        if (urdu) {
            AppLocalizations::install(AppLocalizations::load(u"ur"));
            qApp->setLayoutDirection(Qt::RightToLeft);
        }
        // The guard restores English and left to right whether or not Urdu was asked for, and it
        // does so on an early return from a failed check too. The caller must keep it in a
        // variable: a dropped guard would run at once. Declared before the card, it outlives the
        // card, which is destroyed while its language is still installed.
        return qScopeGuard([] {
            AppLocalizations::install(AppLocalizations::load(u"en"));
            qApp->setLayoutDirection(Qt::LeftToRight);
        });
    }

private Q_SLOTS:
    // QtTest calls this before each test function and before each data row, so no row sees the
    // requests or routes of another. The theme is set before the fixture is built.
    void init()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
    }

    // Runs after a failed test as well. The settling comes first, while the fixture and its
    // widgets still exist.
    void cleanup()
    {
        settle();
        app.reset();
    }

    // --- address lines

    void cardAddress_data()
    {
        // Rows cover the joining rules: parts are trimmed, city and country are joined by a comma,
        // and a middle dot separates them from the street.
        QTest::addColumn<StaffManagedLibrary>("library");
        QTest::addColumn<QString>("line");
        QTest::newRow("street, then the place")
            << place(" 12 Mall Road ", "Lahore", "Pakistan") << "12 Mall Road · Lahore, Pakistan";
        // City and country join to "Lahore, Pakistan", which equals the location, so the line
        // holds it once instead of on both sides of the dot.
        QTest::newRow("the same text once") << place("Lahore, Pakistan", "Lahore", "Pakistan") << "Lahore, Pakistan";
        // The empty country counts as missing; otherwise a comma would trail after the city.
        QTest::newRow("city alone") << place(nullptr, "Lahore", "") << "Lahore";
        QTest::newRow("street alone") << place("12 Mall Road", nullptr, nullptr) << "12 Mall Road";
        // A location of blanks alone trims to nothing and must not leave a dot or a space behind.
        QTest::newRow("nothing") << place("  ", nullptr, nullptr) << "";
    }

    void cardAddress()
    {
        QFETCH(StaffManagedLibrary, library);
        QFETCH(QString, line);
        QCOMPARE(staffLibraryCardAddress(library), line);
    }

    void contactAddress_data()
    {
        // Unlike the line on the card, this one joins street and city with a comma, and leaves the
        // city out when the location names it already. The comparison ignores case, and the
        // location keeps its own spelling: "12 Mall Road, LAHORE" with the city "lahore" stays as
        // it is.
        QTest::addColumn<StaffManagedLibrary>("library");
        QTest::addColumn<QString>("line");
        QTest::newRow("city added") << place("12 Mall Road", "Lahore", nullptr) << "12 Mall Road, Lahore";
        QTest::newRow("city named already, any case")
            << place("12 Mall Road, LAHORE", "lahore", nullptr) << "12 Mall Road, LAHORE";
        QTest::newRow("city alone") << place(nullptr, "Lahore", nullptr) << "Lahore";
        QTest::newRow("nothing") << place(nullptr, nullptr, nullptr) << "";
    }

    void contactAddress()
    {
        QFETCH(StaffManagedLibrary, library);
        QFETCH(QString, line);
        QCOMPARE(staffLibraryContactAddress(library), line);
    }

    // --- the tab

    void theListAndTheCreateRule_data()
    {
        // The create button needs both the permission and at least one library. The last row has
        // the permission but no library, and there the no-library view takes the place of the list
        // and the button.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("mayCreate");
        QTest::addColumn<bool>("createShown");
        QTest::newRow("one library, may create") << 1 << true << true;
        QTest::newRow("two libraries, may not create") << 2 << false << false;
        QTest::newRow("three libraries, may create") << 3 << true << true;
        QTest::newRow("none: only the no-library view") << 0 << true << false;
    }

    void theListAndTheCreateRule()
    {
        QFETCH(int, count);
        QFETCH(bool, mayCreate);
        QFETCH(bool, createShown);
        // The local variable from QFETCH hides the method of the same name, hence the explicit
        // this.
        this->mayCreate(mayCreate);
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(libraryJson(7 + i, "Central"));
        answer(libraries, list);
        openTab();
        // Waits for the loading view to go rather than for a number of ids, because with no
        // libraries shownIds() is empty from the start and such a wait would end at once.
        QVERIFY(waitUntil([&] { return !qobject_cast<StaffListLoading*>(tab()->body()); }));
        settle();
        QCOMPARE(shownIds().size(), count);
        QCOMPARE(tab()->createButton() != nullptr, createShown);
        QCOMPARE(qobject_cast<StaffNoLibraryView*>(tab()->body()) != nullptr, count == 0);
        // Two cards share a row in the wide layout; one card spans it.
        if (count >= 2) {
            // Rounds up, so an odd library gets a row of its own: three libraries give (3 + 1) / 2
            // = 2 rows.
            QCOMPARE(tab()->list()->controller()->itemCount(), (count + 1) / 2);
            QCOMPARE(tab()->librariesInRow(0).size(), 2);
        } else if (count == 1) {
            // With one column the 12 pixel gap must not be taken off, so the tile is exactly as
            // wide as its row.
            const QRect row = tab()->list()->recordRect(0);
            QCOMPARE(staffTileRects(row, 1, Qt::LeftToRight, 12).first().width(), row.width());
        }
        if (createShown) {
            // The form opens on the inner navigator, above the tabs, and without an argument. That
            // is what sets creating apart from editing, where the library is passed along.
            tab()->createButton()->click();
            QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/staff_library_form")}));
            QVERIFY(!app->pages()->currentRoute().arguments.isValid());
        }
    }

    void aCardShowsItsLibraryAndOpensItsPage()
    {
        // The second library differs in the fields that change a card's look: its status, and a
        // copies count of zero.
        Json inactive = libraryJson(9, "East Wing");
        inactive["status"] = "inactive";
        inactive["type"] = "private";
        inactive["copies_count"] = 0;
        answer(libraries, Json::array({libraryJson(7, "Central"), inactive}));
        answer(QStringLiteral("owner/libraries/9"), inactive);
        answer(QStringLiteral("owner/libraries/9/rooms"), Json::array());
        openTab();
        QVERIFY(waitUntil([&] { return shownIds().size() == 2; }));
        // The cards are built here from the records the tab has parsed, so their badges and
        // figures can be read as widgets, apart from the way the list shows them.
        const std::shared_ptr<ImageLoader> loader = app->container.read(imageLoaderProvider);
        StaffLibraryCard first(loader, tab()->librariesInRow(0).at(0), {});
        StaffLibraryCard second(loader, tab()->librariesInRow(0).at(1), {});
        QCOMPARE(first.shownAddress(), QStringLiteral("12 Mall Road · Lahore, Pakistan"));
        QVERIFY2(!first.findChild<StaffStatusBadge*>(), "an active library shows no status");
        QCOMPARE(second.findChild<StaffStatusBadge*>()->text(), QStringLiteral("Inactive"));
        // Books in the locale's grouping, amber while there are any.
        QCOMPARE(first.stats().at(2)->valueText(), QStringLiteral("1,250"));
        // The third figure is the copies count, and its colour turns on whether the count is zero:
        // 1250 gives the amber ink, 0 the other one.
        QCOMPARE(first.stats().at(2)->inkColor(), QColor(0xB9, 0x85, 0x2F));
        QCOMPARE(second.stats().at(2)->valueText(), QStringLiteral("0"));
        QCOMPARE(second.stats().at(2)->inkColor(), QColor(0x1A, 0x5A, 0x61));

        clickCard(0, 1);
        QVERIFY(waitUntil([&] { return page() != nullptr; }));
        // The outer navigator still holds just the staff home, so the page was pushed on the inner
        // one and the shell stays around it.
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/staff_home")});
        QCOMPARE(app->pages()->currentRoute().arguments, QVariant::fromValue(qint64(9)));
        // The title is polled because the page is on top before its own read of the library has
        // been answered.
        QVERIFY(waitUntil([&] { return page()->title() == QLatin1String("East Wing"); }));
    }

    // From the keyboard too either card of a row opens: Right moves to the second,
    // which a screen reader hears of by its own name.
    void theKeyboardOpensEitherCardOfARow()
    {
        answer(libraries, Json::array({libraryJson(7, "Central"), libraryJson(9, "East Wing")}));
        answer(QStringLiteral("owner/libraries/9"), libraryJson(9, "East Wing"));
        answer(QStringLiteral("owner/libraries/9/rooms"), Json::array());
        openTab();
        QVERIFY(waitUntil([&] { return shownIds().size() == 2; }));
        PagedListView* list = tab()->list();
        list->setFocus();
        // Home gives a known starting card, the first of row 0. The event recorder is created
        // after it, so the focus events it holds come from the Right key and not from this step.
        QTest::keyClick(list, Qt::Key_Home);
        AccessibilityEvents told;
        QTest::keyClick(list, Qt::Key_Right);
        const QList<AccessibilityEvents::Event> focus = told.of(QAccessible::Focus);
        QVERIFY(!focus.isEmpty());
        // The last focus event counts, as moving within a row may announce more than one object.
        // The name has to start with the library's name, or both cards of a row would sound alike.
        QVERIFY2(focus.last().name.startsWith(QStringLiteral("East Wing")), qPrintable(focus.last().name));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return page() != nullptr; }));
        QCOMPARE(app->pages()->currentRoute().arguments, QVariant::fromValue(qint64(9)));
    }

    void aFailedListOffersARetry()
    {
        // The page shows its own text for status 500; the "Server down" from the reply must not
        // reach the reader.
        app->fake.reply(QStringLiteral("GET"), libraries, FakeReply::json(500, Json{{"message", "Server down"}}));
        openTab();
        QVERIFY(waitUntil([&] { return qobject_cast<StaffLoadError*>(tab()->body()) != nullptr; }));
        QCOMPARE(qobject_cast<StaffLoadError*>(tab()->body())->view()->message(),
                 QStringLiteral("Internal server error"));
        // The good reply is registered before the click, since the click starts the read at once.
        answer(libraries, Json::array({libraryJson(7, "Central")}));
        qobject_cast<StaffLoadError*>(tab()->body())->view()->actionButton()->click();
        QVERIFY(waitUntil([&] { return shownIds() == QList<qint64>{7}; }));
    }

    void refreshReloadsOnlyThePageOnTop()
    {
        answer(libraries, Json::array({libraryJson(7, "Central")}));
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, Json::array());
        openTab();
        QVERIFY(waitUntil([&] { return reads(libraries) == 1 && shownIds().size() == 1; }));
        DesktopRefresh::request();
        QVERIFY(waitUntil([&] { return reads(libraries) == 2; }));
        settle();

        clickCard(0, 0);
        QVERIFY(waitUntil([&] { return page() && reads(centralRooms) == 1 && reads(central) == 1; }));
        // Waits for the message that stands in for an empty list of rooms, so the first load is
        // over before a refresh is asked for. Otherwise the counts of 2 below could not be told
        // from a load still in progress.
        QVERIFY(waitUntil([&] { return page()->roomsPart() && qobject_cast<MessageStateView*>(page()->roomsPart()); }));
        DesktopRefresh::request();
        QVERIFY(waitUntil([&] { return reads(central) == 2 && reads(centralRooms) == 2; }));
        // A wait cannot prove that something does not happen, so the tab under the page gets 100
        // ms to send a read before its count is compared. It must still be 2: one from opening and
        // one from the refresh made while the tab was on top.
        QTest::qWait(100);
        QCOMPARE(reads(libraries), 2);
    }

    // A card is measured from its library as the card lays itself out.
    void aCardIsMeasuredAsItLaysOut_data()
    {
        // The rows vary what can change the height: wrapping names and addresses, a missing
        // address, the status badge, the script of the names and the language of the page. Script
        // and language vary apart, so Urdu names also occur on an English page.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("urdu");
        QTest::newRow("short, wide") << "Central"
                                     << "12 Mall Road"
                                     << "active" << 520 << false;
        QTest::newRow("a name of three lines cut to two")
            << QString("Central Library of the Old City ").repeated(4) << "12 Mall Road"
            << "active" << 320 << false;
        QTest::newRow("no address") << "Central"
                                    << ""
                                    << "active" << 400 << false;
        QTest::newRow("a long address") << "Central" << QString("Block 4, Gulberg III, near the canal ").repeated(3)
                                        << "inactive" << 340 << false;
        QTest::newRow("Urdu names") << "مرکزی کتب خانہ"
                                    << "مال روڈ"
                                    << "suspended" << 300 << false;
        QTest::newRow("an Urdu page") << "Central"
                                      << "12 Mall Road"
                                      << "active" << 470 << true;
        QTest::newRow("an Urdu page, Urdu names") << "مرکزی کتب خانہ"
                                                  << "مال روڈ"
                                                  << "inactive" << 300 << true;
    }

    void aCardIsMeasuredAsItLaysOut()
    {
        QFETCH(QString, name);
        QFETCH(QString, location);
        QFETCH(QString, status);
        QFETCH(int, width);
        QFETCH(bool, urdu);
        const auto english = onAnUrduPage(urdu);
        StaffManagedLibrary library = StaffManagedLibrary::fromJson(libraryJson(7, "x"));
        library.name = name;
        library.location = location;
        library.status = status;
        // With only the location empty, city and country would still give the line "Lahore,
        // Pakistan", so both are cleared to get a card without an address.
        if (location.isEmpty()) {
            library.city.reset();
            library.country.reset();
        }
        StaffLibraryCard card(app->container.read(imageLoaderProvider), library, {});
        card.setLayoutDirection(qApp->layoutDirection());
        // The static measure works from the record alone, the other from the laid-out widget.
        // Since tenThousandLibrariesStandApart() holds the rows to the static one, any difference
        // here would cut a card off or leave spare room beneath it.
        QCOMPARE(StaffLibraryCard::heightFor(library, width), card.heightForWidth(width));
    }

    // A library that is not active shows its status beside its type: the two pills
    // stand equally tall, in either language.
    void theTypeAndTheStatusShareOneHeight_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("urdu");
        QTest::newRow("private") << "private" << false;
        QTest::newRow("public") << "public" << false;
        QTest::newRow("private, Urdu") << "private" << true;
        QTest::newRow("public, Urdu") << "public" << true;
    }

    void theTypeAndTheStatusShareOneHeight()
    {
        QFETCH(QString, type);
        QFETCH(bool, urdu);
        const auto english = onAnUrduPage(urdu);
        StaffManagedLibrary library = StaffManagedLibrary::fromJson(libraryJson(7, "Central"));
        library.type = type;
        // An active library has no status badge, so there would be nothing to compare the type
        // with.
        library.status = QStringLiteral("inactive");
        StaffLibraryCard card(app->container.read(imageLoaderProvider), library, {});
        card.setLayoutDirection(qApp->layoutDirection());
        card.resize(420, StaffLibraryCard::heightFor(library, 420));
        // The card is shown before any geometry is read, because a layout gives its children their
        // final places only once it has been activated.
        QVERIFY(showActive(card));
        auto* typeBadge = card.findChild<PillBadge*>(QStringLiteral("libraryTypeBadge"));
        auto* status = card.findChild<StaffStatusBadge*>();
        QVERIFY(typeBadge && status);
        QCOMPARE(status->height(), typeBadge->height());
        // Equal heights alone would still let one pill sit lower than the other, so the tops are
        // compared as well.
        QCOMPARE(status->y(), typeBadge->y());
    }

    // Ten thousand libraries follow one another without a gap or an overlap, each row
    // as tall as its cards measure; the last is reached and opens its page.
    void tenThousandLibrariesStandApart()
    {
        Json list = Json::array();
        // Mixes the heights: every fifth library has the long name and every third has no
        // location, so neighbouring rows differ and a single assumed row height would fail. Ids
        // run from 1 to 10,000, two to a row, which puts the last one in row 4,999 at tile 1.
        for (int i = 0; i < 10'000; ++i) {
            Json library
                = libraryJson(1 + i, i % 5 ? "Central" : "Central Library of the Old City and its Reading Rooms");
            if (i % 3 == 0)
                library["location"] = nullptr;
            list.push_back(library);
        }
        answer(libraries, list);
        answer(QStringLiteral("owner/libraries/10000"), libraryJson(10'000, "Central"));
        answer(QStringLiteral("owner/libraries/10000/rooms"), Json::array());
        openTab();
        QVERIFY(waitUntil([&] { return tab()->list() && tab()->list()->controller()->itemCount() == 5'000; }));
        PagedListView* view = tab()->list();
        const int width = view->recordRect(0).width();
        QRect previous;
        for (qsizetype row = 0; row < 5'000; ++row) {
            const QRect rect = view->recordRect(row);
            QCOMPARE(rect.height(), tab()->tiles()->rowHeight(row, width));
            // Measuring cards is the costly part, so it is done for one row in 97, 52 rows in all,
            // while the cheaper comparison above covers each row. A tile is half of what is left
            // after the 12 pixel gap, and the row is as tall as its tallest card plus 12 pixels.
            if (row % 97 == 0) {
                const int tile = (width - 12) / 2;
                int tallest = 0;
                for (const StaffManagedLibrary& library : tab()->librariesInRow(row))
                    tallest = qMax(tallest, StaffLibraryCard::heightFor(library, tile));
                QCOMPARE(rect.height(), tallest + 12);
            }
            // QRect::bottom() is top + height - 1, so a row from 0 with a height of 100 ends at 99
            // and the next has to start at 100. A plain condition is used so that the failure can
            // name the row.
            if (row > 0 && rect.top() != previous.bottom() + 1)
                QFAIL(qPrintable(QStringLiteral("row %1 starts at %2, the one above ends at %3")
                                     .arg(row)
                                     .arg(rect.top())
                                     .arg(previous.bottom())));
            previous = rect;
        }
        // QLAYOUTSIZE_MAX is 524,287 pixels, the most a layout gives an item. Five thousand rows
        // pass it once they average about 105 pixels, so the test covers a list taller than any
        // laid-out widget could be.
        QVERIFY(previous.bottom() - view->recordRect(0).top() > QLAYOUTSIZE_MAX);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        settle();
        // Record rectangles move with the scroll position, so this one is read again after
        // scrolling. The whole last row must be in view, or the click that follows would land
        // outside the viewport.
        QVERIFY(view->viewport()->rect().contains(view->recordRect(4'999)));
        clickCard(4'999, 1);
        QVERIFY(waitUntil([&] { return page() != nullptr; }));
        QCOMPARE(app->pages()->currentRoute().arguments, QVariant::fromValue(qint64(10'000)));
    }

    // --- the page

    void theRoomsWaitForTheLibrary()
    {
        // The library takes 400 ms and the rooms reply at once, so the rooms are in first. The
        // page has to hold them back until the library has arrived.
        answer(central, libraryJson(7, "Central"), 400);
        answer(centralRooms, Json::array({roomJson(3, "Reading room")}));
        openPage();
        QCOMPARE(page()->title(), QStringLiteral("Library"));
        QVERIFY(qobject_cast<StaffListLoading*>(page()->libraryPart()));
        // The rooms are requested without waiting for the library; only showing them waits. The
        // 100 ms that follow let their reply arrive well inside the 400 ms.
        QVERIFY(waitUntil([&] { return reads(centralRooms) == 1; }));
        QTest::qWait(100);
        QVERIFY2(!page()->roomsSection(), "no rooms before the library is in");
        QVERIFY(waitUntil([&] { return page()->detailsCard() != nullptr; }));
        QCOMPARE(page()->title(), QStringLiteral("Central"));
        QVERIFY(page()->roomsSection());
        QVERIFY(waitUntil([&] { return page()->shownRoomIds().size() == 1; }));
    }

    // A library of thousands of rooms keeps its header whole and makes cards only for
    // the rooms drawn; the list is as tall as its rows and its end is drawn.
    void manyRoomsMakeCardsOnlyForWhatIsDrawn()
    {
        constexpr int count = 6'000;
        Json rooms = Json::array();
        // Counts vary with the id: room 20 gets 20 % 12 = 8 shelves and 20 % 7 * 40 = 240 copies.
        // The temporary string behind c_str() lives until the end of the statement, long enough
        // for roomJson() to use it.
        for (int id = 1; id <= count; ++id)
            rooms.push_back(roomJson(id, ("Reading room " + std::to_string(id)).c_str(), id % 12, id % 7 * 40));
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, rooms);
        openPage();
        QVERIFY(waitUntil([&] { return page()->shownRoomIds().size() == count; }));
        settle();
        QWidget* header = page()->findChild<QWidget*>(QStringLiteral("libraryHero"));
        QVERIFY(header);
        // heightForWidth() is -1 for a widget without such a rule, and then the size hint is the
        // height to expect. A smaller height would mean that the long list had squeezed the
        // header.
        QCOMPARE(header->height(),
                 header->heightForWidth(header->width()) > 0 ? header->heightForWidth(header->width())
                                                             : header->sizeHint().height());
        StaffPlaceList* list = page()->roomsList();
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY2(bar->maximum() > QLAYOUTSIZE_MAX, "every room has its measured height");
        bar->setValue(bar->maximum());
        settle();
        QVERIFY2(list->viewport()->rect().intersects(list->recordRect(count - 1)), "the last room is in view");
        // Counted at the end of the list, after scrolling, so it also shows that cards from the
        // start do not pile up.
        QVERIFY2(page()->findChildren<StaffPlaceCard*>().size() <= 8, "cards only for the rooms drawn");
    }

    void aFailurePerPart_data()
    {
        QTest::addColumn<bool>("libraryFails");
        QTest::newRow("the library fails: no rooms section") << true;
        QTest::newRow("the rooms fail: the library stays") << false;
    }

    void aFailurePerPart()
    {
        QFETCH(bool, libraryFails);
        // The same failure is given to one part while the other succeeds, to show that the two
        // reads are judged apart. The rooms depend on the library, but not the other way round.
        const FakeReply failure = FakeReply::json(500, Json{{"message", "Server down"}});
        if (libraryFails)
            app->fake.reply(QStringLiteral("GET"), central, failure);
        else
            answer(central, libraryJson(7, "Central"));
        if (libraryFails)
            answer(centralRooms, Json::array());
        else
            app->fake.reply(QStringLiteral("GET"), centralRooms, failure);
        openPage();
        if (libraryFails) {
            QVERIFY(waitUntil([&] { return qobject_cast<StaffLoadError*>(page()->libraryPart()) != nullptr; }));
            // The rooms have been answered well, so they get time to arrive before the check that
            // no section appears for them.
            QTest::qWait(100);
            QVERIFY(!page()->roomsSection());
            QCOMPARE(page()->title(), QStringLiteral("Library"));
        } else {
            QVERIFY(waitUntil([&] { return qobject_cast<StaffLoadError*>(page()->roomsPart()) != nullptr; }));
            QVERIFY(page()->detailsCard());
        }
        // "Try again" reads both again; the part that failed recovers.
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, Json::array({roomJson(3, "Reading room")}));
        // The error view stands in the part that failed, so the retry button is looked up there.
        auto* error = qobject_cast<StaffLoadError*>(libraryFails ? page()->libraryPart() : page()->roomsPart());
        error->view()->actionButton()->click();
        QVERIFY(waitUntil([&] { return page()->detailsCard() && page()->shownRoomIds().size() == 1; }));
    }

    void aFailedReloadKeepsTheRooms()
    {
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, Json::array());
        openPage();
        QVERIFY(
            waitUntil([&] { return page()->detailsCard() && qobject_cast<MessageStateView*>(page()->roomsPart()); }));
        // The library has loaded once before this failure. That is the difference from
        // aFailurePerPart(), where the first load fails, no rooms section appears and the title
        // stays "Library".
        app->fake.reply(QStringLiteral("GET"), central, FakeReply::json(500, Json{{"message", "Server down"}}));
        DesktopRefresh::request();
        QVERIFY(waitUntil([&] { return qobject_cast<StaffLoadError*>(page()->libraryPart()) != nullptr; }));
        QVERIFY2(page()->roomsSection(), "the record from before the failed reload is still at hand");
        QCOMPARE(page()->title(), QStringLiteral("Central"));
    }

    void theDetailsCardByRecord()
    {
        Json record = libraryJson(7, "Central");
        record["can_edit"] = false;
        // The country is still set at this point, so the missing box also shows that a country
        // alone does not count as a way to contact the library.
        record["location"] = nullptr;
        record["city"] = nullptr;
        answer(central, record);
        answer(centralRooms, Json::array());
        openPage();
        QVERIFY(waitUntil([&] { return page()->detailsCard() != nullptr; }));
        StaffLibraryDetailsCard* card = page()->detailsCard();
        QVERIFY2(!card->findChild<QWidget*>(QStringLiteral("contactBox")), "nothing to contact: no box");
        QVERIFY(!card->editButton());
        QVERIFY(card->ownerNote());

        record["can_edit"] = true;
        // The blanks around the number have to be trimmed, as the expected "042 111" shows. The
        // address line comes first, here the city alone because the location is still null.
        record["contact_phone"] = " 042 111 ";
        record["city"] = Json{{"name", "Lahore"}};
        answer(central, record);
        DesktopRefresh::request();
        // The details card is fetched anew after the refresh instead of through the earlier
        // pointer, since a reload may have replaced it.
        QVERIFY(waitUntil([&] { return page()->detailsCard() && page()->detailsCard()->editButton(); }));
        QCOMPARE(page()->detailsCard()->contactTexts(),
                 (QStringList{QStringLiteral("Lahore"), QStringLiteral("042 111")}));
        page()->detailsCard()->editButton()->click();
        QCOMPARE(app->pages()->currentRoute().name, QStringLiteral("/staff_library_form"));
        // Editing hands the form the whole record, not just its id.
        QCOMPARE(app->pages()->currentRoute().arguments.value<StaffManagedLibrary>().id, 7);
    }

    void whereTheRoomsLead()
    {
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, Json::array({roomJson(3, "Reading room", 4, 12), roomJson(5, "Archive")}));
        openPage();
        QVERIFY(waitUntil([&] { return page()->shownRoomIds().size() == 2; }));
        // Each room's edit button reads with the room it edits; the tooltip stays short.
        StaffPlaceCard* archive = roomCard(5);
        QVERIFY(archive);
        QCOMPARE(archive->editButton()->accessibleName(), QStringLiteral("Edit Room: Archive"));
        // roomCard() makes another row current and places the live card there, so the checks on
        // the archive card are finished before this call and its pointer is not used again.
        StaffPlaceCard* reading = roomCard(3);
        QVERIFY(reading);
        QCOMPARE(reading->dismissKey(), QStringLiteral("room-3"));
        QCOMPARE(reading->editButton()->accessibleName(), QStringLiteral("Edit Room: Reading room"));
        QCOMPARE(reading->editButton()->toolTip(), QStringLiteral("Edit Room"));
        // The figures come from the room's record, 4 shelves and 12 copies, and are labelled as
        // racks and books.
        QCOMPARE(reading->findChild<StaffCountChips*>()->labels(), (QStringList{"4 Racks", "12 Books"}));

        reading->click();
        QCOMPARE(app->pages()->currentRoute().name, QStringLiteral("/staff_room"));
        QCOMPARE(app->pages()->currentRoute().arguments.value<StaffRoomArgs>(),
                 (StaffRoomArgs{.libraryId = 7, .roomId = 3}));
        app->pages()->pop();
        settle();

        // The card is asked for again after coming back, as the earlier pointer may no longer
        // stand for this room.
        roomCard(3)->editButton()->click();
        const auto edited = app->pages()->currentRoute().arguments.value<StaffPlaceFormArgs>();
        QCOMPARE(app->pages()->currentRoute().name, QStringLiteral("/staff_place_form"));
        QCOMPARE(edited.room->id, 3);
        // The form serves rooms and shelves alike. For a room being edited, the room itself is
        // passed, and the fields that belong to a shelf, its parent room id among them, stay
        // empty.
        QVERIFY(!edited.isShelf && !edited.shelf && !edited.roomId);
        QCOMPARE(edited.libraryId, 7);
        app->pages()->pop();
        settle();

        // The section's own button adds a room: the same form, told just the library, with no room
        // to edit.
        page()->roomsSection()->findChild<StaffSectionHeader*>()->actionButton()->click();
        QCOMPARE(app->pages()->currentRoute().arguments.value<StaffPlaceFormArgs>(),
                 (StaffPlaceFormArgs{.isShelf = false, .libraryId = 7}));
    }

    void aRoomDeletedFromItsCardLeavesTheList()
    {
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, Json::array({roomJson(3, "Reading room"), roomJson(5, "Archive", 0, 0)}));
        answer(QStringLiteral("owner/rooms/5/shelves"), Json::array());
        // The 300 ms delay leaves a gap between the DELETE being recorded and its reply. The new
        // list of rooms is registered in that gap, so a reload prompted by the reply cannot find
        // the old list with room 5 still in it.
        app->fake.reply(QStringLiteral("DELETE"), QStringLiteral("owner/rooms/5"),
                        FakeReply::json(200, Json{{"success", true}}).withDelay(300));
        openPage();
        QVERIFY(waitUntil([&] { return page()->shownRoomIds().size() == 2; }));
        // Taken before the deletion because the shell may have read the dashboard already; what
        // matters is that the number grows.
        const qsizetype dashboards = reads(QStringLiteral("owner/dashboard"));
        StaffPlaceCard* archive = roomCard(5);
        QVERIFY(archive);
        archive->setFocus(Qt::TabFocusReason);
        // Deletes by key from the card, and the request goes out after the confirm button, which
        // is searched for from the window because the dialog is not part of the card.
        QTest::keyClick(archive, Qt::Key_Delete);
        QVERIFY(waitUntil([&] { return findByName<QAbstractButton>(&app->window, QStringLiteral("confirmButton")); }));
        findByName<QAbstractButton>(&app->window, QStringLiteral("confirmButton"))->click();
        QVERIFY(waitUntil([&] {
            return !app->fake.requestsTo(QStringLiteral("DELETE"), QStringLiteral("owner/rooms/5")).isEmpty();
        }));
        answer(centralRooms, Json::array({roomJson(3, "Reading room")}));
        QVERIFY(waitUntil([&] { return page()->shownRoomIds().size() == 1; }));
        settle();
        QCOMPARE(page()->shownRoomIds(), QList<qint64>{3});
        // The dashboard is read again after a deletion, so its figures do not go on counting the
        // room.
        QVERIFY(waitUntil([&] { return reads(QStringLiteral("owner/dashboard")) > dashboards; }));
    }
};

// Makes the application object and runs the slots above. The class is declared in a .cpp file, so
// its moc output has to be included after it.
QTEST_MAIN(TestStaffLibraryScreens)
#include "tst_staff_library_screens.moc"
