/*
 * Checks the staff area's Library tab and the page of one library against a fake service that
 * answers by method and path. A test first sets its answers, then opens the tab or the page
 * through the same provider and stack the area uses, and waits for the parts to appear. Reloads
 * are followed by counting the GET requests for a path, and failures by replacing an answer
 * between two reads. The address helpers are checked on their own with tables of records.
 */
#include <QtTest>

#include "models/staff/staff_route_args.h"
#include "providers/staff_state.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/desktop_requests.h"
#include "toolkit/navigator.h"
#include "views/staff_library/staff_library_detail_screen.h"
#include "views/staff_library/staff_library_tab.h"
#include "views/staff_library/staff_place_controls.h"
#include "views/staff_shell/staff_shared_controls.h"
#include "views/staff_shell/staff_shell_screen.h"
#include "views/staff_shell/staff_tabs.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"

namespace {

const QString libraries = QStringLiteral("owner/libraries");
// Library 7 is the one openPage opens, so these two paths are what its page reads: the record and,
// separately, its rooms.
const QString central = QStringLiteral("owner/libraries/7");
const QString centralRooms = QStringLiteral("owner/libraries/7/rooms");

// A record with every field filled, so a test changes only the one it is about. The 1250 copies
// are above a thousand on purpose, as a card has to group the digits.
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

// By default a room has racks but no books. Tests give their own counts where these matter.
Json roomJson(qint64 id, const char* name, int shelves = 2, int copies = 0)
{
    return Json{{"id", id}, {"name", name}, {"description", "Quiet corner"}, {"shelves_count", shelves},
                {"copies_count", copies}};
}

// A null pointer gives a field with no value, while "" gives one that is there but empty. The
// address lines have to cope with both.
StaffManagedLibrary place(const char* location, const char* city, const char* country)
{
    const auto optional = [](const char* text) {
        return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
    };
    // Designated initialisers must follow the order in which the members are declared, so country
    // stands before city although the parameters come the other way round.
    return StaffManagedLibrary{.location = optional(location), .country = optional(country), .city = optional(city)};
}

}  // namespace

// The Library tab and a library's page in the staff area over the fake service.
class TestStaffLibraryScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StaffCirculationFixture> app;

    // Null until the area is open and its fourth tab has been made, which lets the waits call it
    // again and again.
    StaffLibraryTab* tab() const
    {
        return app->shell() ? qobject_cast<StaffLibraryTab*>(app->shell()->tabs()->content(3)) : nullptr;
    }
    StaffLibraryDetailScreen* page() const { return app->top<StaffLibraryDetailScreen>(); }
    // Counts all reads of the path since the test began, so a reload shows as one more and not as
    // a fresh 1.
    qsizetype reads(const QString& path) const { return app->fake.requestsTo(QStringLiteral("GET"), path).size(); }

    // Wraps the data as the service does. Setting the same path again changes what the next read
    // gets, which is how tests make a reload fail or recover.
    void answer(const QString& path, const Json& data, int delay = 0)
    {
        app->fake.reply(QStringLiteral("GET"), path, FakeReply::json(200, envelope(data)).withDelay(delay));
    }

    void mayCreate(bool allowed)
    {
        // Works on a copy of the user and sets it back, so the change goes through the provider.
        // It needs a signed-in user with a staff part.
        User user = *app->container.read(currentUserProvider);
        user.staff->permissions.canCreateLibrary = allowed;
        app->container.set(currentUserProvider, user);
    }

    void openTab()
    {
        // Selecting the tab makes it and starts its read, so the answers have to be set before
        // this.
        app->container.set(staffNavigationIndexProvider, 3);
        QVERIFY(waitUntil([&] { return tab() && tab()->isVisible(); }));
    }

    // Pushes the page straight onto the area's stack without going through a card, so these tests
    // need no list of libraries. Answers for both paths belong before it.
    void openPage()
    {
        app->pages()->pushNamed(QStringLiteral("/staff_library_detail"), QVariant(7));
        QVERIFY(waitUntil([&] { return page() && page()->isVisible(); }));
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
    }

    void cleanup()
    {
        // Lets work still under way finish while the application exists.
        settle();
        app.reset();
    }

    // --- address lines

    void cardAddress_data()
    {
        QTest::addColumn<StaffManagedLibrary>("library");
        QTest::addColumn<QString>("line");
        // The street is trimmed, and a middle dot parts it from the place, while a comma joins
        // city and country.
        QTest::newRow("street, then the place") << place(" 12 Mall Road ", "Lahore", "Pakistan")
                                               << "12 Mall Road · Lahore, Pakistan";
        // The street equals the joined "Lahore, Pakistan", so the place is not added a second
        // time.
        QTest::newRow("the same text once") << place("Lahore, Pakistan", "Lahore", "Pakistan") << "Lahore, Pakistan";
        // An empty country is left out along with its comma, so the line does not end in ", ".
        QTest::newRow("city alone") << place(nullptr, "Lahore", "") << "Lahore";
        QTest::newRow("street alone") << place("12 Mall Road", nullptr, nullptr) << "12 Mall Road";
        // A street of blanks counts as none.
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
        QTest::addColumn<StaffManagedLibrary>("library");
        QTest::addColumn<QString>("line");
        QTest::newRow("city added") << place("12 Mall Road", "Lahore", nullptr) << "12 Mall Road, Lahore";
        // The city is looked for in the street without regard to case, and the street keeps its
        // own spelling: "lahore" is found in "LAHORE", so nothing is added.
        QTest::newRow("city named already, any case") << place("12 Mall Road, LAHORE", "lahore", nullptr)
                                                      << "12 Mall Road, LAHORE";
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
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("mayCreate");
        QTest::addColumn<bool>("createShown");
        QTest::newRow("one library, may create") << 1 << true << true;
        QTest::newRow("two libraries, may not create") << 2 << false << false;
        QTest::newRow("three libraries, may create") << 3 << true << true;
        // Even an account that may create gets no button from the tab here, since the no-library
        // view takes its place.
        QTest::newRow("none: only the no-library view") << 0 << true << false;
    }

    void theListAndTheCreateRule()
    {
        QFETCH(int, count);
        QFETCH(bool, mayCreate);
        QFETCH(bool, createShown);
        // The fetched value has the same name as the method and hides it, hence the "this".
        this->mayCreate(mayCreate);
        Json list = Json::array();
        // Gives ids from 7 upwards, so three libraries are 7, 8 and 9, with the same name.
        for (int i = 0; i < count; ++i)
            list.push_back(libraryJson(7 + i, "Central"));
        answer(libraries, list);
        openTab();
        // The cards can be counted only once the loading view has given way to the list or the
        // no-library view.
        QVERIFY(waitUntil([&] { return !qobject_cast<StaffListLoading*>(tab()->body()); }));
        settle();
        QCOMPARE(tab()->cards().size(), count);
        QCOMPARE(tab()->createButton() != nullptr, createShown);
        QCOMPARE(qobject_cast<StaffNoLibraryView*>(tab()->body()) != nullptr, count == 0);
        // Two cards share a row in the wide layout; one card spans it.
        if (count >= 2) {
            auto* rows = qobject_cast<StaffTileRows*>(tab()->body());
            QVERIFY(rows);
            // Rounds up for an odd count: three cards need (3 + 1) / 2 = 2 rows and two cards need
            // 1.
            QCOMPARE(rows->rows().size(), (count + 1) / 2);
            // Cards in a row share one height.
            QCOMPARE(rows->rows().first().first->height(), rows->rows().first().second->height());
        } else if (count == 1) {
            QCOMPARE(tab()->cards().first()->width(), tab()->body()->parentWidget()->width());
        }
        if (createShown) {
            tab()->createButton()->click();
            QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/staff_library_form")}));
            // No arguments means a new library. The edit button on a library's page passes the
            // record to the same route instead.
            QVERIFY(!app->pages()->currentRoute().arguments.isValid());
        }
    }

    void aCardShowsItsLibraryAndOpensItsPage()
    {
        Json inactive = libraryJson(9, "East Wing");
        inactive["status"] = "inactive";
        inactive["type"] = "private";
        inactive["copies_count"] = 0;
        answer(libraries, Json::array({libraryJson(7, "Central"), inactive}));
        // The second card is clicked below, so the page it opens needs its own record and rooms.
        answer(QStringLiteral("owner/libraries/9"), inactive);
        answer(QStringLiteral("owner/libraries/9/rooms"), Json::array());
        openTab();
        QVERIFY(waitUntil([&] { return tab()->cards().size() == 2; }));
        StaffLibraryCard* first = tab()->cards().at(0);
        StaffLibraryCard* second = tab()->cards().at(1);
        QCOMPARE(first->shownAddress(), QStringLiteral("12 Mall Road · Lahore, Pakistan"));
        QVERIFY2(!first->findChild<StaffStatusBadge*>(), "an active library shows no status");
        QCOMPARE(second->findChild<StaffStatusBadge*>()->text(), QStringLiteral("Inactive"));
        // Books in the locale's grouping, amber while there are any.
        QCOMPARE(first->stats().at(2)->valueText(), QStringLiteral("1,250"));
        // The third figure on a card is its books. The second card, with none, has to show another
        // colour.
        QCOMPARE(first->stats().at(2)->inkColor(), QColor(0xB9, 0x85, 0x2F));
        QCOMPARE(second->stats().at(2)->valueText(), QStringLiteral("0"));
        QCOMPARE(second->stats().at(2)->inkColor(), QColor(0x1A, 0x5A, 0x61));

        second->click();
        QVERIFY(waitUntil([&] { return page() != nullptr; }));
        // The root stack is unchanged, as the page opens in the area's own stack.
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/staff_home")});
        QCOMPARE(app->pages()->currentRoute().arguments, QVariant::fromValue(qint64(9)));
        // Shows that the id led to the right record, since the title comes from the answer for
        // library 9 and not from the first card.
        QVERIFY(waitUntil([&] { return page()->title() == QLatin1String("East Wing"); }));
    }

    void aFailedListOffersARetry()
    {
        // The body carries its own message, but the view shows the text for status 500 instead, as
        // checked below.
        app->fake.reply(QStringLiteral("GET"), libraries, FakeReply::json(500, Json{{"message", "Server down"}}));
        openTab();
        QVERIFY(waitUntil([&] { return qobject_cast<StaffLoadError*>(tab()->body()) != nullptr; }));
        QCOMPARE(qobject_cast<StaffLoadError*>(tab()->body())->view()->message(), QStringLiteral("Internal server error"));
        // Must be in place before the click, since the retry reads at once.
        answer(libraries, Json::array({libraryJson(7, "Central")}));
        qobject_cast<StaffLoadError*>(tab()->body())->view()->actionButton()->click();
        QVERIFY(waitUntil([&] { return tab()->cards().size() == 1; }));
    }

    void refreshReloadsOnlyThePageOnTop()
    {
        answer(libraries, Json::array({libraryJson(7, "Central")}));
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, Json::array());
        openTab();
        QVERIFY(waitUntil([&] { return reads(libraries) == 1 && tab()->cards().size() == 1; }));
        DesktopRefresh::request();
        QVERIFY(waitUntil([&] { return reads(libraries) == 2; }));
        // Lets the reloaded list take its place before one of its cards is clicked.
        settle();

        tab()->cards().first()->click();
        QVERIFY(waitUntil([&] { return page() && reads(centralRooms) == 1 && reads(central) == 1; }));
        // With no rooms the section shows a message view. Waiting for it means the first load is
        // over, so the reads after the refresh belong to the refresh.
        QVERIFY(waitUntil([&] { return page()->roomsPart() && qobject_cast<MessageStateView*>(page()->roomsPart()); }));
        DesktopRefresh::request();
        QVERIFY(waitUntil([&] { return reads(central) == 2 && reads(centralRooms) == 2; }));
        // A request that must not come cannot be waited for, so it gets a short time to show up.
        // The tab under the page then still stands at the two reads from before.
        QTest::qWait(100);
        QCOMPARE(reads(libraries), 2);
    }

    // --- the page

    void theRoomsWaitForTheLibrary()
    {
        // The delay makes the rooms' answer come first, which is the order this test is about.
        answer(central, libraryJson(7, "Central"), 400);
        answer(centralRooms, Json::array({roomJson(3, "Reading room")}));
        openPage();
        // Until the record is in, the title is the general word, and then the library's name.
        QCOMPARE(page()->title(), QStringLiteral("Library"));
        QVERIFY(qobject_cast<StaffListLoading*>(page()->libraryPart()));
        // The rooms are asked for at once and not after the library. Only showing them waits.
        QVERIFY(waitUntil([&] { return reads(centralRooms) == 1; }));
        QTest::qWait(100);
        QVERIFY2(!page()->roomsSection(), "no rooms before the library is in");
        QVERIFY(waitUntil([&] { return page()->detailsCard() != nullptr; }));
        QCOMPARE(page()->title(), QStringLiteral("Central"));
        QVERIFY(page()->roomsSection());
        QVERIFY(waitUntil([&] { return page()->roomCards().size() == 1; }));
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
        // The same failure is given to one path or the other, while the other path answers well,
        // so each row has a single cause.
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
            // Gives the rooms' answer time to arrive: a section must not turn up late below a
            // failed library.
            QTest::qWait(100);
            QVERIFY(!page()->roomsSection());
            QCOMPARE(page()->title(), QStringLiteral("Library"));
        } else {
            QVERIFY(waitUntil([&] { return qobject_cast<StaffLoadError*>(page()->roomsPart()) != nullptr; }));
            // The record did load, so its card stays beside the rooms' error.
            QVERIFY(page()->detailsCard());
        }
        // "Try again" reads both again; the part that failed recovers.
        answer(central, libraryJson(7, "Central"));
        // Both paths answer well before the click. The button sits in whichever part failed, and
        // both parts have to be complete afterwards.
        answer(centralRooms, Json::array({roomJson(3, "Reading room")}));
        auto* error = qobject_cast<StaffLoadError*>(libraryFails ? page()->libraryPart() : page()->roomsPart());
        error->view()->actionButton()->click();
        QVERIFY(waitUntil([&] { return page()->detailsCard() && page()->roomCards().size() == 1; }));
    }

    void aFailedReloadKeepsTheRooms()
    {
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, Json::array());
        openPage();
        // The first load has to be complete, or there would be no record for the page to fall back
        // on.
        QVERIFY(waitUntil([&] { return page()->detailsCard() && qobject_cast<MessageStateView*>(page()->roomsPart()); }));
        app->fake.reply(QStringLiteral("GET"), central, FakeReply::json(500, Json{{"message", "Server down"}}));
        DesktopRefresh::request();
        QVERIFY(waitUntil([&] { return qobject_cast<StaffLoadError*>(page()->libraryPart()) != nullptr; }));
        QVERIFY2(page()->roomsSection(), "the record from before the failed reload is still at hand");
        // On a first load that fails the title stays "Library". Here the name from the earlier
        // record is kept while the library's part shows the error.
        QCOMPARE(page()->title(), QStringLiteral("Central"));
    }

    void theDetailsCardByRecord()
    {
        Json record = libraryJson(7, "Central");
        record["can_edit"] = false;
        // Street and city are sent as null while the country is still filled in, so a country
        // alone does not bring up the contact box.
        record["location"] = nullptr;
        record["city"] = nullptr;
        answer(central, record);
        answer(centralRooms, Json::array());
        openPage();
        QVERIFY(waitUntil([&] { return page()->detailsCard() != nullptr; }));
        StaffLibraryDetailsCard* card = page()->detailsCard();
        QVERIFY2(!card->findChild<QWidget*>(QStringLiteral("contactBox")), "nothing to contact: no box");
        // Without the right to edit, the card shows the owner's note in place of the button.
        QVERIFY(!card->editButton());
        QVERIFY(card->ownerNote());

        record["can_edit"] = true;
        // The blanks around the number have to be gone in the text shown below.
        record["contact_phone"] = " 042 111 ";
        record["city"] = Json{{"name", "Lahore"}};
        answer(central, record);
        DesktopRefresh::request();
        // The card is asked for anew after the reload, and the pointer from before it is not used
        // again.
        QVERIFY(waitUntil([&] { return page()->detailsCard() && page()->detailsCard()->editButton(); }));
        // The address comes first, then the phone. With no street, the address is the city alone.
        QCOMPARE(page()->detailsCard()->contactTexts(), (QStringList{QStringLiteral("Lahore"), QStringLiteral("042 111")}));
        page()->detailsCard()->editButton()->click();
        QCOMPARE(app->pages()->currentRoute().name, QStringLiteral("/staff_library_form"));
        // The form gets the record itself and not just its id, unlike the room page below, which
        // gets ids.
        QCOMPARE(app->pages()->currentRoute().arguments.value<StaffManagedLibrary>().id, 7);
    }

    void whereTheRoomsLead()
    {
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, Json::array({roomJson(3, "Reading room", 4, 12), roomJson(5, "Archive")}));
        openPage();
        QVERIFY(waitUntil([&] { return page()->roomCards().size() == 2; }));
        StaffPlaceCard* reading = page()->roomCards().first();
        // The key is built from the room's id, so it tells cards apart even if two rooms share a
        // name.
        QCOMPARE(reading->dismissKey(), QStringLiteral("room-3"));
        QCOMPARE(reading->editButton()->accessibleName(), QStringLiteral("Edit Room"));
        // What the service counts as shelves is labelled "Racks" on the card.
        QCOMPARE(reading->findChild<StaffCountChips*>()->labels(), (QStringList{"4 Racks", "12 Books"}));

        reading->click();
        QCOMPARE(app->pages()->currentRoute().name, QStringLiteral("/staff_room"));
        QCOMPARE(app->pages()->currentRoute().arguments.value<StaffRoomArgs>(), (StaffRoomArgs{.libraryId = 7, .roomId = 3}));
        app->pages()->pop();
        settle();

        // The card is looked up again, as the page has been covered and shown since it was first
        // fetched.
        page()->roomCards().first()->editButton()->click();
        const auto edited = app->pages()->currentRoute().arguments.value<StaffPlaceFormArgs>();
        QCOMPARE(app->pages()->currentRoute().name, QStringLiteral("/staff_place_form"));
        // A room in the arguments makes this an edit. The shelf fields stay empty because the same
        // form also serves shelves.
        QCOMPARE(edited.room->id, 3);
        QVERIFY(!edited.isShelf && !edited.shelf && !edited.roomId);
        QCOMPARE(edited.libraryId, 7);
        app->pages()->pop();
        settle();

        // The section's own button adds a room: the arguments name only the library, and the
        // comparison fails if a room comes along.
        page()->roomsSection()->findChild<StaffSectionHeader*>()->actionButton()->click();
        QCOMPARE(app->pages()->currentRoute().arguments.value<StaffPlaceFormArgs>(),
                 (StaffPlaceFormArgs{.isShelf = false, .libraryId = 7}));
    }

    void aRoomDeletedFromItsCardLeavesTheList()
    {
        answer(central, libraryJson(7, "Central"));
        answer(centralRooms, Json::array({roomJson(3, "Reading room"), roomJson(5, "Archive", 0, 0)}));
        answer(QStringLiteral("owner/rooms/5/shelves"), Json::array());
        // The delay leaves time, after the request is sent, to change the rooms' answer before the
        // deletion is confirmed.
        app->fake.reply(QStringLiteral("DELETE"), QStringLiteral("owner/rooms/5"),
                        FakeReply::json(200, Json{{"success", true}}).withDelay(300));
        openPage();
        QVERIFY(waitUntil([&] { return page()->roomCards().size() == 2; }));
        // The dashboard may have been read already, so the last check looks for a read beyond this
        // count.
        const qsizetype dashboards = reads(QStringLiteral("owner/dashboard"));
        StaffPlaceCard* archive = page()->roomCards().last();
        archive->setFocus(Qt::TabFocusReason);
        // Deleting from the keyboard needs the card focused, and still asks for confirmation
        // before any request goes out.
        QTest::keyClick(archive, Qt::Key_Delete);
        // Looked for in the whole window, since the confirmation is not part of the card.
        QVERIFY(waitUntil([&] { return findByName<QAbstractButton>(&app->window, QStringLiteral("confirmButton")); }));
        findByName<QAbstractButton>(&app->window, QStringLiteral("confirmButton"))->click();
        QVERIFY(waitUntil([&] { return !app->fake.requestsTo(QStringLiteral("DELETE"), QStringLiteral("owner/rooms/5")).isEmpty(); }));
        // From here a read of the rooms gives the list without room 5, as the service would after
        // the deletion.
        answer(centralRooms, Json::array({roomJson(3, "Reading room")}));
        QVERIFY(waitUntil([&] { return page()->roomCards().size() == 1; }));
        settle();
        QCOMPARE(page()->roomCards().first()->dismissKey(), QStringLiteral("room-3"));
        // The deletion also has to make the dashboard read again, not only the list on this page.
        QVERIFY(waitUntil([&] { return reads(QStringLiteral("owner/dashboard")) > dashboards; }));
    }
};

QTEST_MAIN(TestStaffLibraryScreens)
#include "tst_staff_library_screens.moc"
