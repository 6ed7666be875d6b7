/*
 * Drives the room page and the room and rack form through a fixture that holds a window, a
 * navigator and a fake service, then checks what is drawn, which requests went out and what the
 * toast says. A test sets the fake's answers first, opens a page with openRoom or openForm, acts
 * on its widgets and waits for the outcome with waitUntil. A later answer for the same method and
 * path takes over from the earlier one, which is how tests change the service's data midway. The
 * fixture is built anew in init and dropped in cleanup, so answers and recorded requests don't
 * carry over between data rows.
 */
#include <QtTest>

#include "models/staff/staff_route_args.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "support/staff_circulation_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_place_list.h"
#include "views/staff/library/staff_place_form_screen.h"
#include "views/staff/library/staff_room_screen.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

// QTest keeps data columns by meta type, so Json bodies and optional ids must be registered before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// The paths below and in the tests spell these ids out as digits, such as owner/rooms/3, so
// changing a constant alone would leave the fake without a matching answer.
constexpr qint64 libraryId = 7;
constexpr qint64 roomId = 3;

// Name, code and description are Json rather than strings so that a test can pass nullptr for a
// JSON null, as rack 13 does for its missing code. The copies count is what decides whether the
// rack may be deleted.
Json shelfJson(qint64 id, const Json& name, const Json& code, const Json& description, qint64 copies,
               qint64 room = roomId)
{
    return Json{{"id", id},
                {"room_id", room},
                {"name", name},
                {"code", code},
                {"description", description},
                {"copies_count", copies}};
}

// Both counts default to zero, which gives a room without racks or books. The shelves count feeds
// the delete question and the copies count can block the delete.
Json roomJson(qint64 id, const Json& name, const Json& description = nullptr, qint64 shelves = 0, qint64 copies = 0)
{
    return Json{
        {"id", id}, {"name", name}, {"description", description}, {"shelves_count", shelves}, {"copies_count", copies}};
}

// Lists arrive under a "data" key. Error bodies are passed to the fake without this wrapper.
Json listOf(const Json& items)
{
    return Json{{"data", items}};
}

// Goes through the model's own parsing, so a form opened directly by a test holds a record made
// the same way as one read from a service answer.
StaffShelf shelfOf(const Json& json)
{
    return StaffShelf::fromJson(json);
}
StaffRoom roomOf(const Json& json)
{
    return StaffRoom::fromJson(json);
}

// These are the short paths the fake is asked with. The recorded requests carry them with /api/v1/
// in front, which matters when a test reads the request list itself.
const QString shelvesPath = QStringLiteral("owner/rooms/3/shelves");
const QString roomsPath = QStringLiteral("owner/libraries/7/rooms");

}  // namespace

// The room page and the room and rack form in the wide staff area over the fake
// service, and the one guarded way a room or rack is deleted.
class TestStaffRoomScreen : public QObject
{
    Q_OBJECT

private:
    // Owns the window and the pages in it. Widget pointers taken from the helpers below must not
    // be kept past cleanup, where this is reset.
    std::unique_ptr<StaffCirculationFixture> app;

    OverlayHost* overlays() const { return OverlayHost::of(&app->window); }
    // Gives null when the page on top is of another type. Tests read form() both ways: non-null
    // means the form has opened, null means it has left the top.
    StaffRoomScreen* roomPage() const { return app->top<StaffRoomScreen>(); }
    StaffPlaceFormScreen* form() const { return app->top<StaffPlaceFormScreen>(); }
    // Searches the whole window by object name and gives null while no such button exists, so it
    // can be polled until a dialog comes up.
    AppButton* dialogButton(const QString& name) const { return findByName<AppButton>(&app->window, name); }
    // Empty when there is no toast, so comparing with an empty string checks that nothing was
    // announced.
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }
    bool toastIsError() const { return app->toast() && app->toast()->isError(); }

    // Answers both the page's first load and the fresh read made before a delete. Call it again
    // after openRoom to make the two differ.
    void answerShelves(const Json& shelves)
    {
        app->fake.reply(QStringLiteral("GET"), shelvesPath, FakeReply::json(200, listOf(shelves)));
    }
    void answerRooms(const Json& rooms)
    {
        app->fake.reply(QStringLiteral("GET"), roomsPath, FakeReply::json(200, listOf(rooms)));
    }
    // Counts what has been sent since the fixture was built. A test that cares about new requests
    // takes the count first and waits for it to grow.
    qsizetype requests(const char* method, const QString& path) const
    {
        return app->fake.requestsTo(QString::fromLatin1(method), path).size();
    }

    // Returns once the racks part is no longer the loading placeholder, so it comes back for a
    // filled list, an empty room and a failed load alike. The racks answer must be set before the
    // call. Null means the wait ran out, which callers check with QVERIFY.
    StaffRoomScreen* openRoom()
    {
        app->pages()->pushNamed(RouteNames::staffRoom,
                                QVariant::fromValue(StaffRoomArgs{.libraryId = libraryId, .roomId = roomId}));
        if (!waitUntil([&] {
                return roomPage() && roomPage()->racksPart()
                    && !qobject_cast<StaffListLoading*>(roomPage()->racksPart());
            }))
            return nullptr;
        settle();
        return roomPage();
    }

    // Doesn't wait for the rooms list, so the room field of a rack form may still be blank on
    // return. Tests that need it wait for its text.
    StaffPlaceFormScreen* openForm(const StaffPlaceFormArgs& args)
    {
        app->pages()->pushNamed(RouteNames::staffPlaceForm, QVariant::fromValue(args));
        settle();
        return form();
    }

    // Reads the arguments of the route now on top, so it is meaningful only while the form is that
    // route.
    StaffPlaceFormArgs lastPushedForm() const
    {
        return app->pages()->currentRoute().arguments.value<StaffPlaceFormArgs>();
    }

    // The card of a rack: its row made current, the live card over it.
    StaffPlaceCard* card(const QString& key) const
    {
        // The id is the text after the first dash, so "shelf-12" gives 12. Comparing the key again
        // turns a card for some other place into null. Because the call moves the list's current
        // row, a test that keeps a card pointer should fetch that card last.
        StaffPlaceCard* live = roomPage()->racksList()->focusPlace(key.section(QLatin1Char('-'), 1).toLongLong());
        return live && live->dismissKey() == key ? live : nullptr;
    }

    // The card must not be null. A missing code or description has no label of its own, so the
    // list is shorter rather than holding an empty string.
    static QStringList linesOf(StaffPlaceCard* card)
    {
        QStringList lines;
        for (AppLabel* label : card->findChildren<AppLabel*>(QStringLiteral("placeLine")))
            lines << label->text();
        return lines;
    }

    // A card without count chips gives an empty list, the same as chips with no labels.
    static QStringList chipsOf(StaffPlaceCard* card)
    {
        auto* chips = card->findChild<StaffCountChips*>();
        return chips ? chips->labels() : QStringList();
    }

    // Presses Delete on a focused card, as the keyboard's way of swiping it away.
    void pressDelete(StaffPlaceCard* card)
    {
        // Focus comes first so the card is in the state a keyboard user would have it in when
        // Delete is pressed.
        card->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(card, Qt::Key_Delete);
    }

    // Takes the button's object name, confirmButton or cancelButton. The dialog is awaited because
    // it need not be there as soon as Delete is pressed. False means it didn't come, and the
    // caller should fail on it.
    bool answerDialog(const char* button)
    {
        if (!waitUntil([&] { return dialogButton(QString::fromLatin1(button)) != nullptr; }))
            return false;
        dialogButton(QString::fromLatin1(button))->click();
        return true;
    }

    // Looks only in the topmost overlay. It is empty both with no overlay open and with one that
    // has no message label, so a test can poll it until the question appears.
    QString dialogMessage() const
    {
        if (!overlays()->hasOpenOverlay())
            return {};
        auto* message = overlays()->topOverlay()->findChild<AppLabel*>(QStringLiteral("message"));
        return message ? message->text() : QString();
    }

    // Saves or deletes the room from its form, the answer held back 300 ms; true once
    // the request has gone.
    bool startRoomChange(bool deleting)
    {
        const QString method = deleting ? QStringLiteral("DELETE") : QStringLiteral("PUT");
        const QString path = QStringLiteral("owner/rooms/3");
        // A room delete reads the rooms and the room's racks again before it sends DELETE. Both
        // must answer with no books, or the request this helper waits for would not go out.
        answerRooms(Json::array({roomJson(roomId, "Reading room")}));
        answerShelves(Json::array());
        // The delay leaves time for the caller to pop the form or open a page above it while the
        // change is still unanswered. The same body serves PUT and DELETE.
        app->fake.reply(method, path, FakeReply::json(200, Json{{"data", roomJson(roomId, "Annex")}}).withDelay(300));
        StaffPlaceFormScreen* page
            = openForm(StaffPlaceFormArgs{.room = roomOf(roomJson(roomId, "Reading room")), .libraryId = libraryId});
        if (!page)
            return false;
        // Matters for the save alone; the delete goes by the room's id.
        page->nameField()->setText(QStringLiteral("Annex"));
        if (deleting) {
            page->deleteButton()->click();
            if (!answerDialog("confirmButton"))
                return false;
        } else {
            page->saveButton()->click();
        }
        return waitUntil([&] { return app->fake.requestsTo(method, path).size() == 1; });
    }

private Q_SLOTS:
    // Runs before every test and every data row. The dashboard needs answers because a save or
    // delete reloads it, and the room gets a default with 2 racks and 4 books that tests replace
    // where the counts or the name matter.
    void init()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        answerStaffDashboard(app->fake);
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("me"),
                        FakeReply::json(200, Json{{"success", true}, {"data", Json::object()}}));
        answerRooms(Json::array({roomJson(roomId, "Reading room", "Quiet study, first floor", 2, 4)}));
    }

    // Lets loads begun by the test finish while the container is still there, then destroys the
    // fixture. The theme is set again at the end because a row may have switched the language to
    // Urdu.
    void cleanup()
    {
        settle();
        waitForStaffDashboard(app->container);
        app.reset();
        useKitTheme();
    }

    // ---- The room page ----

    void theRoomNamesThePageAndEachRackShowsItsCodeAndBooks()
    {
        // The three racks cover the card's cases: code and description, description without a
        // code, and code without a description. Their counts of 4, 0 and 1 include both the plural
        // and the singular chip.
        answerShelves(
            Json::array({shelfJson(12, "A1", "A1-07", "Fiction", 4), shelfJson(13, "B2", nullptr, "Poetry", 0),
                         shelfJson(14, "C3", "C3-01", nullptr, 1)}));
        StaffRoomScreen* page = openRoom();
        QVERIFY(page);
        // The title comes from the rooms list, a separate request from the racks openRoom waits
        // for, so it may arrive later.
        QVERIFY(waitUntil([&] { return page->title() == QStringLiteral("Reading room"); }));
        QCOMPARE(page->shownDescription(), QStringLiteral("Quiet study, first floor"));
        QCOMPARE(page->shownRackIds(), (QList<qint64>{12, 13, 14}));
        QCOMPARE(linesOf(card(QStringLiteral("shelf-13"))), QStringList{QStringLiteral("Poetry")});
        QCOMPARE(linesOf(card(QStringLiteral("shelf-14"))), QStringList{QStringLiteral("Code C3-01")});
        QCOMPARE(chipsOf(card(QStringLiteral("shelf-14"))), QStringList{QStringLiteral("1 Book")});
        // Fetched after the other two because the pointer is kept for the rest of the test, and
        // asking for another rack would move the current row.
        StaffPlaceCard* first = card(QStringLiteral("shelf-12"));
        QVERIFY(first);
        QCOMPARE(linesOf(first), (QStringList{QStringLiteral("Code A1-07"), QStringLiteral("Fiction")}));
        QCOMPARE(chipsOf(first), QStringList{QStringLiteral("4 Books")});
        QVERIFY2(!first->hasChevron(), "a rack card opens nothing");
        QCOMPARE(first->editButton()->accessibleName(), QStringLiteral("Edit Rack: A1"));

        // A click on the body of the card must leave the route as it is; the edit button is what
        // opens the form.
        first->click();
        settle();
        QCOMPARE(app->pages()->currentRoute().name, RouteNames::staffRoom);
        first->editButton()->click();
        QVERIFY(waitUntil([&] { return form() != nullptr; }));
        // The form gets the whole rack record along with the ids of its room and library, so it
        // can fill its fields without reading the rack again.
        const StaffPlaceFormArgs args = lastPushedForm();
        QVERIFY(args.isShelf);
        QCOMPARE(args.shelf->id, 12);
        QCOMPARE(args.roomId, std::optional<qint64>(roomId));
        QCOMPARE(args.libraryId, libraryId);
    }

    // The page looks its own room up in the library's list by id. These rows cover a list without
    // room 3, room 3 with an empty name, and no list at all.
    void withoutItsRoomThePageIsTitledRoom_data()
    {
        QTest::addColumn<int>("roomsStatus");
        QTest::addColumn<Json>("rooms");
        QTest::newRow("another room only") << 200 << Json::array({roomJson(9, "Archive")});
        QTest::newRow("its room without a name") << 200 << Json::array({roomJson(roomId, "")});
        QTest::newRow("the rooms fail to load") << 500 << Json{{"message", "Server error"}};
    }

    void withoutItsRoomThePageIsTitledRoom()
    {
        QFETCH(int, roomsStatus);
        QFETCH(Json, rooms);
        // The failing row's body goes out as it stands, since only a 200 answer has the list
        // wrapper.
        app->fake.reply(QStringLiteral("GET"), roomsPath,
                        FakeReply::json(roomsStatus, roomsStatus == 200 ? listOf(rooms) : rooms));
        answerShelves(Json::array({shelfJson(12, "A1", "A1-07", nullptr, 0)}));
        StaffRoomScreen* page = openRoom();
        QVERIFY(page);
        // Without this wait the fallback title could be seen before the rooms had answered, and
        // the check would pass whatever the answer did to it.
        QVERIFY(waitUntil([&] { return requests("GET", roomsPath) >= 1; }));
        settle();
        QCOMPARE(page->title(), QStringLiteral("Room"));
        QVERIFY(page->shownDescription().isEmpty());
        // The racks come from their own request, so they are shown even when the rooms failed.
        QCOMPARE(page->shownRackIds().size(), 1);
    }

    // A room of thousands of racks makes cards only for what is drawn, and its list is
    // as tall as its rows, past the height a column of widgets is held to.
    void manyRacksMakeCardsOnlyForWhatIsDrawn()
    {
        // QLAYOUTSIZE_MAX is 524287 in Qt, so 5000 rows pass it once they average about 105
        // pixels. A much smaller count would no longer reach the limit this test is about.
        constexpr int count = 5'000;
        // Even ids have a description and odd ids don't, so the rows differ in content and one
        // card's height can't simply be multiplied. Copies run from 0 to 8: rack 9 has none and
        // rack 10 has one.
        Json shelves = Json::array();
        for (int id = 1; id <= count; ++id)
            shelves.push_back(shelfJson(id, "Rack " + std::to_string(id), "A" + std::to_string(id),
                                        id % 2 == 0 ? Json("Fiction, A to F") : Json(nullptr), id % 9));
        answerShelves(shelves);
        StaffRoomScreen* page = openRoom();
        QVERIFY(page);
        // shownRackIds counts the records in the list, not card widgets, so it can reach 5000
        // while few cards exist.
        QVERIFY(waitUntil([&] { return page->shownRackIds().size() == count; }));
        StaffPlaceList* list = page->racksList();
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY2(bar->maximum() > QLAYOUTSIZE_MAX, "every rack has its measured height");
        bar->setValue(bar->maximum());
        settle();
        // recordRect takes a position counted from zero, so the last rack is 4999, while
        // focusPlace further down takes a rack id, which is 5000 for the same rack.
        QVERIFY2(list->viewport()->rect().intersects(list->recordRect(count - 1)), "the last rack is in view");
        QVERIFY(list->recordRect(count - 1).height() > 40);
        // The bound covers the cards in view with a few to spare. A card per record would give
        // 5000.
        QVERIFY2(page->findChildren<StaffPlaceCard*>().size() <= 8, "cards only for the racks drawn");
        // The keyboard reaches the last rack's card.
        StaffPlaceCard* last = list->focusPlace(count);
        QVERIFY(last);
        QCOMPARE(last->dismissKey(), QStringLiteral("shelf-%1").arg(count));
    }

    void anEmptyRoomOffersAddRackLikeTheHeader()
    {
        // An empty list is a successful answer, so openRoom returns with the message view in place
        // of the racks.
        answerShelves(Json::array());
        StaffRoomScreen* page = openRoom();
        QVERIFY(page);
        auto* empty = qobject_cast<MessageStateView*>(page->racksPart());
        QVERIFY(empty);
        QCOMPARE(empty->title(), QStringLiteral("No Racks yet"));
        QCOMPARE(empty->message(), QStringLiteral("Add a Rack to place books on it."));
        // Both button pointers are taken before the first round and used across a push and a pop,
        // which works because the room page stays alive beneath the form.
        for (AppButton* add : {empty->actionButton(), page->racksHeader()->actionButton()}) {
            QVERIFY(add);
            QCOMPARE(add->label(), QStringLiteral("Add Rack"));
            add->click();
            QVERIFY(waitUntil([&] { return form() != nullptr; }));
            const StaffPlaceFormArgs args = lastPushedForm();
            // Compares the whole struct. A set isShelf with no shelf record is what stands for a
            // new rack, and the ids tell the form where it belongs.
            QCOMPARE(args,
                     (StaffPlaceFormArgs{.room = std::nullopt,
                                         .shelf = std::nullopt,
                                         .isShelf = true,
                                         .libraryId = libraryId,
                                         .roomId = roomId}));
            QCOMPARE(form()->title(), QStringLiteral("New Rack"));
            app->pages()->pop();
            // The next round clicks a button on the room page, so that page must be back on top
            // first.
            QVERIFY(waitUntil([&] { return roomPage() != nullptr; }));
        }
    }

    void aFailedRackLoadOffersTryAgain()
    {
        // The service's own message is expected on the page word for word.
        app->fake.reply(QStringLiteral("GET"), shelvesPath,
                        FakeReply::json(400, Json{{"message", "Racks are resting"}}));
        StaffRoomScreen* page = openRoom();
        QVERIFY(page);
        auto* failure = qobject_cast<StaffLoadError*>(page->racksPart());
        QVERIFY(failure);
        QCOMPARE(failure->view()->message(), QStringLiteral("Racks are resting"));
        // The good answer has to be in place before the button is clicked, since the click starts
        // the next read.
        answerShelves(Json::array({shelfJson(12, "A1", "A1-07", nullptr, 0)}));
        failure->view()->actionButton()->click();
        QVERIFY(waitUntil([&] { return page->shownRackIds().size() == 1; }));
    }

    // ---- The form ----

    void theFormFitsItsPlace_data()
    {
        // Two things choose the form's shape: isShelf picks rack or room, and the presence of a
        // record picks edit or new. An existing rack is the one case with a room picker, and a new
        // place has nothing to delete.
        QTest::addColumn<StaffPlaceFormArgs>("args");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("codeNote");  // "-": no note
        QTest::addColumn<bool>("roomPicker");
        QTest::addColumn<QString>("deleteLabel");  // "-": no button
        const StaffShelf coded = shelfOf(shelfJson(12, "A1", "A1-07", nullptr, 0));
        const StaffShelf uncoded = shelfOf(shelfJson(13, "B2", nullptr, nullptr, 0));
        QTest::newRow("new rack") << StaffPlaceFormArgs{.isShelf = true, .libraryId = libraryId, .roomId = roomId}
                                  << "New Rack"
                                  << "A label code is created automatically when you save." << false << "-";
        QTest::newRow("rack with a code")
            << StaffPlaceFormArgs{.shelf = coded, .isShelf = true, .libraryId = libraryId, .roomId = roomId}
            << "Edit Rack"
            << "Label code A1-07. It never changes, so printed labels stay valid." << true << "Delete Rack";
        // An existing rack can still lack a code, and then it shows the same note as a new one
        // rather than an empty label code.
        QTest::newRow("rack without a code")
            << StaffPlaceFormArgs{.shelf = uncoded, .isShelf = true, .libraryId = libraryId, .roomId = roomId}
            << "Edit Rack"
            << "A label code is created automatically when you save." << true << "Delete Rack";
        QTest::newRow("new room") << StaffPlaceFormArgs{.libraryId = libraryId} << "New Room"
                                  << "-" << false << "-";
        QTest::newRow("room") << StaffPlaceFormArgs{.room = roomOf(roomJson(roomId, "Reading room")),
                                                    .libraryId = libraryId}
                              << "Edit Room"
                              << "-" << false << "Delete Room";
    }

    void theFormFitsItsPlace()
    {
        QFETCH(StaffPlaceFormArgs, args);
        QFETCH(QString, title);
        QFETCH(QString, codeNote);
        QFETCH(bool, roomPicker);
        QFETCH(QString, deleteLabel);
        StaffPlaceFormScreen* page = openForm(args);
        QVERIFY(page);
        QCOMPARE(page->title(), title);
        // A widget the form didn't create becomes "-", so one comparison checks both its absence
        // and its text.
        QCOMPARE(page->codeNote() ? page->codeNote()->text() : QStringLiteral("-"), codeNote);
        QCOMPARE(page->roomField() != nullptr, roomPicker);
        QCOMPARE(page->deleteButton() ? page->deleteButton()->label() : QStringLiteral("-"), deleteLabel);
        // The form is given just the room's id, 3. The field can show a name once the rooms list
        // from init has answered.
        if (roomPicker)
            QVERIFY(waitUntil([&] { return page->roomField()->text() == QStringLiteral("Reading room"); }));
        QVERIFY(page->saveButton()->isEnabled());
    }

    void aNameIsRequiredAndAtMost255Characters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");  // empty: saved
        // Three spaces are trimmed to nothing, so this counts as a missing name.
        QTest::newRow("blank") << "   "
                               << "Enter a name.";
        // 259 characters are typed and 255 remain after trimming, so the row passes only if the
        // limit is applied to the trimmed name.
        QTest::newRow("255 after trimming") << "  " + QString(255, QLatin1Char('a')) + "  "
                                            << "";
        QTest::newRow("256") << QString(256, QLatin1Char('a')) << "Use 255 characters or fewer.";
    }

    void aNameIsRequiredAndAtMost255Characters()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        // Set for the refused rows too, where it must stay unused: a form that wrongly sent its
        // request would be answered and recorded rather than fail for lack of an answer.
        app->fake.reply(QStringLiteral("POST"), roomsPath, FakeReply::json(201, Json{{"data", roomJson(5, "x")}}));
        StaffPlaceFormScreen* page = openForm(StaffPlaceFormArgs{.libraryId = libraryId});
        page->nameField()->setText(name);
        page->saveButton()->click();
        if (error.isEmpty()) {
            QVERIFY(waitUntil([&] { return requests("POST", roomsPath) == 1; }));
            // The body must hold the trimmed name of exactly 255 letters, without the spaces typed
            // around it.
            QCOMPARE(app->fake.requestsTo(QStringLiteral("POST"), roomsPath).first().json()->at("name"),
                     Json(std::string(255, 'a')));
            QVERIFY(waitUntil([&] { return form() == nullptr; }));
            return;
        }
        QVERIFY(waitUntil([&] { return page->nameField()->errorText().has_value(); }));
        QCOMPARE(*page->nameField()->errorText(), error);
        // The focus sits on an editor inside the field, so the test asks whether the field
        // contains the focused widget instead of comparing the two.
        QVERIFY(page->nameField()->isAncestorOf(QApplication::focusWidget()));
        // Gives a stray request time to be recorded before the count is checked against zero.
        settle();
        QCOMPARE(requests("POST", roomsPath), 0);
    }

    // An empty pickRoom leaves the picker alone; a set one chooses that room by keyboard. The
    // bodies are compared whole, so a key too many fails a row as surely as a missing one.
    void savesSendTheirBodiesAndLeave_data()
    {
        QTest::addColumn<StaffPlaceFormArgs>("args");
        QTest::addColumn<QString>("description");  // typed over what the form showed
        QTest::addColumn<std::optional<qint64>>("pickRoom");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        const StaffShelf rack = shelfOf(shelfJson(12, "A1", "A1-07", "Fiction", 0));
        const StaffPlaceFormArgs rackForm{.shelf = rack, .isShelf = true, .libraryId = libraryId, .roomId = roomId};
        const StaffRoom room = roomOf(roomJson(roomId, "Reading room", "Quiet"));
        // The description is trimmed before it is sent: " Near the door " goes out as "Near the
        // door".
        QTest::newRow("new rack") << StaffPlaceFormArgs{.isShelf = true, .libraryId = libraryId, .roomId = roomId}
                                  << " Near the door " << std::optional<qint64>() << "POST" << shelvesPath
                                  << Json{{"name", "Shelf one"}, {"description", "Near the door"}} << "Added.";
        QTest::newRow("rack, room untouched")
            << rackForm << "Fiction" << std::optional<qint64>() << "PUT"
            << "owner/shelves/12" << Json{{"name", "Shelf one"}, {"description", "Fiction"}} << "Changes saved.";
        // Choosing the room the rack is already in counts as no change, so room_id stays out of
        // the body. The next row picks room 9 instead and must send it.
        QTest::newRow("rack, same room picked")
            << rackForm << "Fiction" << std::optional<qint64>(roomId) << "PUT"
            << "owner/shelves/12" << Json{{"name", "Shelf one"}, {"description", "Fiction"}} << "Changes saved.";
        QTest::newRow("rack moved") << rackForm << "Fiction" << std::optional<qint64>(9) << "PUT"
                                    << "owner/shelves/12"
                                    << Json{{"name", "Shelf one"}, {"description", "Fiction"}, {"room_id", 9}}
                                    << "Changes saved.";
        // An empty description is sent as null rather than as an empty string or left out. The
        // emptied room below shows the same for two spaces, which trim to nothing.
        QTest::newRow("new room") << StaffPlaceFormArgs{.libraryId = libraryId} << "" << std::optional<qint64>()
                                  << "POST" << roomsPath << Json{{"name", "Shelf one"}, {"description", nullptr}}
                                  << "Added.";
        QTest::newRow("room, description emptied")
            << StaffPlaceFormArgs{.room = room, .libraryId = libraryId} << "  " << std::optional<qint64>() << "PUT"
            << "owner/rooms/3" << Json{{"name", "Shelf one"}, {"description", nullptr}} << "Changes saved.";
    }

    void savesSendTheirBodiesAndLeave()
    {
        QFETCH(StaffPlaceFormArgs, args);
        QFETCH(QString, description);
        QFETCH(std::optional<qint64>, pickRoom);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        // Two rooms are needed so that the picker has somewhere to move the rack to. Their order
        // here is the order of its rows.
        answerRooms(Json::array({roomJson(roomId, "Reading room"), roomJson(9, "Archive")}));
        const Json saved = args.isShelf ? shelfJson(12, "Shelf one", "A1-07", nullptr, 0) : roomJson(3, "Shelf one");
        app->fake.reply(method, path, FakeReply::json(200, Json{{"data", saved}}));
        StaffPlaceFormScreen* page = openForm(args);
        QVERIFY(page);
        page->nameField()->setText(QStringLiteral("Shelf one"));
        page->descriptionField()->setText(description);
        if (pickRoom) {
            // The picker's options come from the rooms list, and a filled field shows that the
            // list has arrived.
            QVERIFY(waitUntil([&] { return !page->roomField()->text().isEmpty(); }));
            // The field opens the picker from the keyboard.
            page->roomField()->editor()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(page->roomField()->editor(), Qt::Key_Space);
            QVERIFY(waitUntil([&] { return qobject_cast<OptionPickerSheet*>(overlays()->topOverlay()); }));
            auto* picker = qobject_cast<OptionPickerSheet*>(overlays()->topOverlay());
            QCOMPARE(picker->visibleLabels(), (QStringList{QStringLiteral("Reading room"), QStringLiteral("Archive")}));
            // Row 0 is room 3 and row 1 is room 9, following the rooms answer above.
            const int row = *pickRoom == roomId ? 0 : 1;
            picker->list()->setCurrentIndex(picker->list()->model()->index(row, 0));
            QTest::keyClick(picker->list(), Qt::Key_Return);
            // The sheet hands its choice back to the form, so the chosen id is awaited before the
            // field's text is compared.
            QVERIFY(waitUntil([&] { return page->chosenRoomId() == pickRoom; }));
            QCOMPARE(page->roomField()->text(), row == 0 ? QStringLiteral("Reading room") : QStringLiteral("Archive"));
        }
        // Taken just before the save because the dashboard may already have been read, and only
        // growth from here shows a reload.
        const qsizetype dashboardsBefore = requests("GET", QStringLiteral("owner/dashboard"));
        page->saveButton()->click();
        // Read straight after the click, with no wait between, so the form must enter its saving
        // state within the click itself. The disabled button keeps a second click from sending the
        // change twice.
        QCOMPARE(page->saveButton()->label(), QStringLiteral("Saving…"));
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(waitUntil([&] { return form() == nullptr; }));
        const QList<RecordedRequest> sent = app->fake.requestsTo(method, path);
        QCOMPARE(sent.size(), 1);
        // The recorded body is optional, so a request sent without one fails here too.
        QCOMPARE(sent.first().json(), std::optional<Json>(body));
        QCOMPARE(toastText(), toast);
        QVERIFY2(waitUntil([&] { return requests("GET", QStringLiteral("owner/dashboard")) > dashboardsBefore; }),
                 "a save reloads the dashboard");
    }

    // A refusal can land in three places: under the name, under the room, or in a toast. The rows
    // show which keys go where, and that focus moves to the name only when the name itself is
    // refused.
    void refusedSavesKeepTheTextAndShowWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("roomError");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("focusOnName");
        QTest::newRow("name taken") << 422
                                    << Json{{"message", "Invalid"}, {"errors", {{"name", {"That name is taken."}}}}}
                                    << "That name is taken."
                                    << ""
                                    << "" << true;
        // The room error is shown twice, under its field and as a toast, unlike a name error,
        // which stays at its field.
        QTest::newRow("room refused: under the field and as a toast")
            << 422 << Json{{"message", "Invalid"}, {"errors", {{"room_id", {"Pick a room of this library."}}}}} << ""
            << "Pick a room of this library."
            << "Pick a room of this library." << false;
        QTest::newRow("another key only: a toast")
            << 422 << Json{{"message", "Invalid"}, {"errors", {{"library_id", {"Library closed."}}}}} << ""
            << ""
            << "Library closed." << false;
        // The toast takes the first key that isn't the name and its first message, here "Library
        // closed.", while the room error still reaches its field. This relies on Json keeping keys
        // in the order written: sorted keys would put "code" first and give "Unknown code."
        QTest::newRow("other keys: the first one's first message as the toast")
            << 422
            << Json{{"message", "Invalid"},
                    {"errors",
                     {{"library_id", {"Library closed.", "Open it first."}},
                      {"room_id", {"Pick a room of this library."}},
                      {"code", {"Unknown code."}}}}}
            << ""
            << "Pick a room of this library."
            << "Library closed." << false;
        // With no errors object, the general message is what the toast shows.
        QTest::newRow("refused without fields") << 400 << Json{{"message", "Service unavailable"}} << ""
                                                << ""
                                                << "Service unavailable" << false;
    }

    void refusedSavesKeepTheTextAndShowWhy()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(QString, nameError);
        QFETCH(QString, roomError);
        QFETCH(QString, toast);
        QFETCH(bool, focusOnName);
        app->fake.reply(QStringLiteral("PUT"), QStringLiteral("owner/shelves/12"), FakeReply::json(status, answer));
        const StaffShelf rack = shelfOf(shelfJson(12, "A1", "A1-07", nullptr, 0));
        StaffPlaceFormScreen* page
            = openForm(StaffPlaceFormArgs{.shelf = rack, .isShelf = true, .libraryId = libraryId, .roomId = roomId});
        // Rooms must be in before the save, so that the room field is settled when its error is
        // checked.
        QVERIFY(waitUntil([&] { return !page->roomField()->text().isEmpty(); }));
        // Types at the end of the present text, so "A1" becomes "A1 wing". That is the name
        // expected to survive the refusal.
        typeInto(page->nameField(), QStringLiteral(" wing"));
        page->descriptionField()->setText(QStringLiteral("Kept as typed"));
        page->saveButton()->click();
        QVERIFY(waitUntil([&] { return !page->isSaving(); }));
        settle();
        QCOMPARE(page->nameField()->text(), QStringLiteral("A1 wing"));
        QCOMPARE(page->descriptionField()->text(), QStringLiteral("Kept as typed"));
        // An absent error and an empty one compare alike here, which lets the rows write "" for no
        // error.
        QCOMPARE(page->nameField()->errorText().value_or(QString()), nameError);
        QCOMPARE(page->roomField()->errorText().value_or(QString()), roomError);
        QCOMPARE(toastText(), toast);
        if (!toast.isEmpty())
            QVERIFY(toastIsError());
        QCOMPARE(page->nameField()->isAncestorOf(QApplication::focusWidget()), focusOnName);
        // The button must return to its idle state after a refusal, or the user could not correct
        // the text and try again.
        QVERIFY(page->saveButton()->isEnabled());
        QCOMPARE(page->saveButton()->label(), QStringLiteral("Save"));

        // Editing the name forgets the service's word; the next Save asks again.
        app->fake.reply(QStringLiteral("PUT"), QStringLiteral("owner/shelves/12"),
                        FakeReply::json(200, Json{{"data", shelfJson(12, "A1 wing", "A1-07", nullptr, 0)}}));
        typeInto(page->nameField(), QStringLiteral("s"));
        page->saveButton()->click();
        QVERIFY(waitUntil([&] { return form() == nullptr; }));
    }

    void aChangeAnsweredAfterLeavingStillReloadsTheLists_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("save") << false;
        QTest::newRow("delete") << true;
    }

    void aChangeAnsweredAfterLeavingStillReloadsTheLists()
    {
        QFETCH(bool, deleting);
        QVERIFY(startRoomChange(deleting));
        // The form leaves while its answer is still held back by startRoomChange.
        app->pages()->pop();
        // Counted after the pop so that a dashboard read made earlier isn't taken for the reload.
        const qsizetype dashboards = requests("GET", QStringLiteral("owner/dashboard"));
        QVERIFY2(waitUntil([&] { return requests("GET", QStringLiteral("owner/dashboard")) > dashboards; }),
                 "the lists reload though the form has gone");
        // The result has no toast once the user has left the form, although the lists were
        // refreshed.
        QVERIFY(toastText().isEmpty());
    }

    // A scan opened above the form while it saves or deletes stays on top: the answer
    // takes the form's own page only.
    void theAnswerActsOnTheFormsOwnPage_data() { aChangeAnsweredAfterLeavingStillReloadsTheLists_data(); }

    // Unlike the test above, the form stays in the stack here, covered by another page, so its
    // toast is still expected.
    void theAnswerActsOnTheFormsOwnPage()
    {
        QFETCH(bool, deleting);
        QVERIFY(startRoomChange(deleting));
        // Must happen before the delayed answer arrives; the scan page is then on top and the form
        // lies beneath it.
        app->shell()->findChild<QAbstractButton*>(QStringLiteral("scanToIssueButton"))->click();
        QCOMPARE(app->pageRoutes().constLast(), QStringLiteral("/staff_scan"));
        QVERIFY(waitUntil([&] { return !toastText().isEmpty(); }));
        settle();
        // Before the answer the stack was the shell, the form and the scan. Removing the form's
        // own route leaves these two, whereas popping the top would have closed the scan and left
        // the form.
        QCOMPARE(app->pageRoutes(), (QStringList{"/", "/staff_scan"}));
    }

    // ---- Deleting ----

    void theQuestionNamesWhatGoes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<StaffPlaceFormArgs>("args");
        QTest::addColumn<QString>("message");
        const StaffShelf rack = shelfOf(shelfJson(12, "A1", "A1-07", nullptr, 0));
        // Varies just the rack count. The books stay at zero, so the delete button remains enabled
        // and the question can be asked.
        const auto room = [](qint64 racks) {
            return StaffPlaceFormArgs{.room = roomOf(roomJson(roomId, "Reading room", nullptr, racks)),
                                      .libraryId = libraryId};
        };
        const StaffPlaceFormArgs rackForm{.shelf = rack, .isShelf = true, .libraryId = libraryId, .roomId = roomId};
        QTest::newRow("rack") << "en" << rackForm << "Delete Rack \"A1\"? This can't be undone.";
        QTest::newRow("room, no racks") << "en" << room(0) << "Delete \"Reading room\"? This can't be undone.";
        // English has three wordings: no clause for 0 racks, "its empty Rack" for 1 and a number
        // from there on. Urdu drops the clause for 0 as well, but uses the numbered wording for 1
        // and for 4.
        QTest::newRow("room, 1 rack") << "en" << room(1)
                                      << "Delete \"Reading room\" and its empty Rack? This can't be undone.";
        QTest::newRow("room, 4 racks") << "en" << room(4)
                                       << "Delete \"Reading room\" and its 4 empty Racks? This can't be undone.";
        QTest::newRow("rack, Urdu") << "ur" << rackForm << "ریک \"A1\" حذف کریں؟ یہ واپس نہیں ہو سکتا۔";
        QTest::newRow("room, no racks, Urdu") << "ur" << room(0) << "\"Reading room\" حذف کریں؟ یہ واپس نہیں ہو سکتا۔";
        QTest::newRow("room, 1 rack, Urdu")
            << "ur" << room(1) << "\"Reading room\" اور اس کے 1 خالی ریک حذف کریں؟ یہ واپس نہیں ہو سکتا۔";
        QTest::newRow("room, 4 racks, Urdu")
            << "ur" << room(4) << "\"Reading room\" اور اس کے 4 خالی ریک حذف کریں؟ یہ واپس نہیں ہو سکتا۔";
    }

    void theQuestionNamesWhatGoes()
    {
        QFETCH(QString, language);
        QFETCH(StaffPlaceFormArgs, args);
        QFETCH(QString, message);
        // Set before the form opens so that the form and its dialog are built in the row's
        // language. cleanup puts the default back.
        useKitTheme(language);
        StaffPlaceFormScreen* page = openForm(args);
        page->deleteButton()->click();
        QVERIFY(waitUntil([&] { return !dialogMessage().isEmpty(); }));
        QCOMPARE(dialogMessage(), message);
        QVERIFY(answerDialog("cancelButton"));
        settle();
        QVERIFY(!page->isDeleting());
        // Cancelling must stop before the fresh read, which belongs to the confirmed path. Opening
        // the form doesn't read the racks either, so the count is zero.
        QCOMPARE(requests("GET", shelvesPath), 0);
    }

    void aPlaceWithBooksInItsRecordIsNotOffered()
    {
        // The loaded record already says 3 books, so the delete is refused from it without a
        // question or another read.
        answerShelves(Json::array({shelfJson(12, "A1", "A1-07", nullptr, 3)}));
        StaffRoomScreen* page = openRoom();
        QVERIFY(page);
        StaffPlaceCard* rack = card(QStringLiteral("shelf-12"));
        pressDelete(rack);
        QVERIFY(waitUntil([&] { return !toastText().isEmpty(); }));
        QCOMPARE(toastText(), QStringLiteral("3 books are still here. Move them to another Rack first."));
        QVERIFY(toastIsError());
        QVERIFY2(!overlays()->hasOpenOverlay(), "nothing is asked");
        // A refused card must slide back to its place and be usable again; the test goes on to
        // click its edit button.
        QVERIFY(waitUntil([&] { return !rack->isDeleting() && rack->dragOffset() == 0; }));
        QVERIFY(rack->isVisible());

        rack->editButton()->click();
        QVERIFY(waitUntil([&] { return form() != nullptr; }));
        // The form reaches the same refusal by other means: instead of a toast it disables the
        // button and shows the note from the start.
        QVERIFY(!form()->deleteButton()->isEnabled());
        QVERIFY(form()->booksNote()->isVisibleTo(form()));
        QCOMPARE(form()->booksNote()->text(),
                 QStringLiteral("3 books are still here. Move them to another Rack first."));
        QCOMPARE(requests("DELETE", QStringLiteral("owner/shelves/12")), 0);
    }

    void booksFoundByTheFreshReadStopTheSwipe()
    {
        // The list starts with zero books so that the first check lets the delete through to the
        // question. The second answer is seen by the fresh read after the confirmation.
        answerShelves(Json::array({shelfJson(12, "A1", "A1-07", nullptr, 0)}));
        StaffRoomScreen* page = openRoom();
        QVERIFY(page);
        // Books were shelved here since the list loaded.
        answerShelves(Json::array({shelfJson(12, "A1", "A1-07", nullptr, 2)}));
        pressDelete(card(QStringLiteral("shelf-12")));
        QVERIFY(answerDialog("confirmButton"));
        QVERIFY(waitUntil([&] { return !toastText().isEmpty(); }));
        QCOMPARE(toastText(), QStringLiteral("2 books are still here. Move them to another Rack first."));
        // The card must take over the count just read, so the list doesn't go on showing an empty
        // rack. It is looked up anew on each try because the refreshed list may have replaced it.
        QVERIFY(waitUntil([&] {
            return card(QStringLiteral("shelf-12"))
                && chipsOf(card(QStringLiteral("shelf-12"))) == QStringList{QStringLiteral("2 Books")};
        }));
        QCOMPARE(requests("DELETE", QStringLiteral("owner/shelves/12")), 0);
    }

    // The form opens with a record that says no books, and the fresh answers say otherwise. For a
    // room both the room's own count and its racks' counts are read, and either one above zero is
    // enough to stop the delete.
    void booksFoundByTheFreshReadStopTheForm_data()
    {
        QTest::addColumn<bool>("isShelf");
        QTest::addColumn<Json>("rooms");
        QTest::addColumn<Json>("shelves");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("rack") << true << Json::array({roomJson(roomId, "Reading room")})
                              << Json::array({shelfJson(12, "A1", "A1-07", nullptr, 1)})
                              << "1 book is still here. Move them to another Rack first.";
        // The room says 5 books while its rack says none, so the room's count decides.
        QTest::newRow("room holding books") << false << Json::array({roomJson(roomId, "Reading room", nullptr, 1, 5)})
                                            << Json::array({shelfJson(12, "A1", "A1-07", nullptr, 0)})
                                            << "5 books are still here. Move them to another Rack first.";
        // The reverse case: the room says 0, but rack 13 holds 1 book, so a check of the room's
        // count alone would let the delete go out.
        QTest::newRow("room whose rack holds books")
            << false << Json::array({roomJson(roomId, "Reading room", nullptr, 2, 0)})
            << Json::array({shelfJson(12, "A1", "A1-07", nullptr, 0), shelfJson(13, "B2", nullptr, nullptr, 1)})
            << "1 book is still here. Move them to another Rack first.";
    }

    void booksFoundByTheFreshReadStopTheForm()
    {
        QFETCH(bool, isShelf);
        QFETCH(Json, rooms);
        QFETCH(Json, shelves);
        QFETCH(QString, refusal);
        answerRooms(rooms);
        answerShelves(shelves);
        StaffPlaceFormArgs args{.libraryId = libraryId};
        if (isShelf) {
            args = StaffPlaceFormArgs{.shelf = shelfOf(shelfJson(12, "A1", "A1-07", nullptr, 0)),
                                      .isShelf = true,
                                      .libraryId = libraryId,
                                      .roomId = roomId};
        } else {
            // Holds 1 rack and no books, whatever the fresh answers say, so the button starts
            // enabled in the room rows as well.
            args.room = roomOf(roomJson(roomId, "Reading room", nullptr, 1, 0));
        }
        StaffPlaceFormScreen* page = openForm(args);
        QVERIFY(page->deleteButton()->isEnabled());
        // The form may either leave the note out or keep it hidden while no books are known.
        QVERIFY(!page->booksNote() || !page->booksNote()->isVisibleTo(page));
        page->deleteButton()->click();
        QVERIFY(answerDialog("confirmButton"));
        QVERIFY(waitUntil([&] { return !page->isDeleting(); }));
        QCOMPARE(toastText(), refusal);
        // The fresh count stays with the form: the button is now disabled and the note visible, so
        // the user isn't led to confirm again.
        QVERIFY(!page->deleteButton()->isEnabled());
        QCOMPARE(page->deleteButton()->label(),
                 isShelf ? QStringLiteral("Delete Rack") : QStringLiteral("Delete Room"));
        QVERIFY(page->booksNote()->isVisibleTo(page));
        QCOMPARE(page->booksNote()->text(), refusal);
        // Adding the two counts lets one check serve rack and room rows alike; neither path may
        // have been sent.
        QCOMPARE(requests("DELETE", QStringLiteral("owner/shelves/12"))
                     + requests("DELETE", QStringLiteral("owner/rooms/3")),
                 0);
        QCOMPARE(form(), page);
    }

    // When the fresh read can't confirm that the rack is empty, the delete must not be sent. A
    // plain failure shows its message, a 401 goes to the session dialog instead of a toast, and a
    // rack missing from the answer passes silently.
    void aReadThatFailsOrMissesThePlaceSendsNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("sessionDialogs");
        QTest::newRow("read fails") << 400 << Json{{"message", "Racks unavailable"}} << "Racks unavailable" << 0;
        QTest::newRow("token refused") << 401 << Json{{"message", "Unauthenticated."}} << "" << 1;
        QTest::newRow("rack gone") << 200 << listOf(Json::array()) << "" << 0;
    }

    void aReadThatFailsOrMissesThePlaceSendsNothing()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(QString, toast);
        QFETCH(int, sessionDialogs);
        answerShelves(Json::array({shelfJson(12, "A1", "A1-07", nullptr, 0)}));
        StaffRoomScreen* page = openRoom();
        QVERIFY(page);
        // Replaced after the page has loaded, so the page holds a good list and just the fresh
        // read meets this answer.
        app->fake.reply(QStringLiteral("GET"), shelvesPath, FakeReply::json(status, answer));
        // The card can be destroyed while the test waits, since the row where the rack is gone may
        // remove it. QPointer turns null then, and the wait below accepts that as finished.
        const QPointer<StaffPlaceCard> rack = card(QStringLiteral("shelf-12"));
        pressDelete(rack);
        QVERIFY(answerDialog("confirmButton"));
        // One read came from opening the page and the second from the confirmed delete.
        QVERIFY(waitUntil([&] { return requests("GET", shelvesPath) == 2; }));
        QVERIFY(waitUntil([&] { return !rack || !rack->isDeleting(); }));
        settle();
        QCOMPARE(toastText(), toast);
        QCOMPARE(app->sessionDialog->shown, sessionDialogs);
        QCOMPARE(requests("DELETE", QStringLiteral("owner/shelves/12")), 0);
    }

    void theServiceMayRefuseTheDelete_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("shelf") << Json{{"message", "Invalid"}, {"errors", {{"shelf", {"Rack has books."}}}}}
                               << "Rack has books.";
        // For a delete the room's message wins even though the shelf's stands first in the body,
        // so the choice goes by key. A refused save chooses by order instead.
        QTest::newRow("room before shelf")
            << Json{{"message", "Invalid"}, {"errors", {{"shelf", {"Rack has books."}}, {"room", {"Room is busy."}}}}}
            << "Room is busy.";
        QTest::newRow("no field") << Json{{"message", "Not allowed."}} << "Not allowed.";
    }

    void theServiceMayRefuseTheDelete()
    {
        QFETCH(Json, answer);
        QFETCH(QString, toast);
        // The fresh read has to find the rack empty, or the DELETE whose refusal is tested would
        // not be sent.
        answerShelves(Json::array({shelfJson(12, "A1", "A1-07", nullptr, 0)}));
        app->fake.reply(QStringLiteral("DELETE"), QStringLiteral("owner/shelves/12"), FakeReply::json(422, answer));
        StaffPlaceFormScreen* page
            = openForm(StaffPlaceFormArgs{.shelf = shelfOf(shelfJson(12, "A1", "A1-07", nullptr, 0)),
                                          .isShelf = true,
                                          .libraryId = libraryId,
                                          .roomId = roomId});
        page->deleteButton()->click();
        QVERIFY(answerDialog("confirmButton"));
        QVERIFY(waitUntil([&] { return requests("DELETE", QStringLiteral("owner/shelves/12")) == 1; }));
        QVERIFY(waitUntil([&] { return !page->isDeleting(); }));
        QCOMPARE(toastText(), toast);
        QVERIFY(toastIsError());
        QCOMPARE(form(), page);
        // Here the button is enabled again, in contrast to a refusal over counted books, because
        // the form's record still shows an empty rack and the user may try once more.
        QVERIFY(page->deleteButton()->isEnabled());
        QCOMPARE(page->deleteButton()->label(), QStringLiteral("Delete Rack"));
    }

    void aSwipedEmptyRackGoesAndTheListsReload()
    {
        // This answer isn't changed after the delete, so rack 12 is still in what later reads
        // return. The drop to one rack must come from the page itself.
        answerShelves(
            Json::array({shelfJson(12, "A1", "A1-07", nullptr, 0), shelfJson(13, "B2", nullptr, nullptr, 0)}));
        StaffRoomScreen* page = openRoom();
        QVERIFY(page);
        app->fake.reply(QStringLiteral("DELETE"), QStringLiteral("owner/shelves/12"),
                        FakeReply::json(200, Json{{"success", true}}));
        // Taken before the delete so that the wait further down sees just the reload it causes.
        const qsizetype dashboards = requests("GET", QStringLiteral("owner/dashboard"));
        pressDelete(card(QStringLiteral("shelf-12")));
        QVERIFY(answerDialog("confirmButton"));
        QVERIFY(waitUntil([&] { return requests("DELETE", QStringLiteral("owner/shelves/12")) == 1; }));
        QVERIFY(waitUntil([&] { return toastText() == QStringLiteral("Deleted."); }));
        QVERIFY(waitUntil([&] { return page->shownRackIds().size() == 1; }));
        QCOMPARE(page->shownRackIds(), QList<qint64>{13});
        QVERIFY2(waitUntil([&] { return requests("GET", QStringLiteral("owner/dashboard")) > dashboards; }),
                 "the dashboard reloads");
        // The re-read and the reload after the delete.
        QVERIFY(waitUntil([&] { return requests("GET", shelvesPath) >= 3; }));
        // The old list, still holding the deleted rack, never brings its card back.
        settle();
        QCOMPARE(page->shownRackIds().size(), 1);
    }

    void aDeletedRoomFromTheFormLeavesIt()
    {
        // The room still has a rack, but an empty one, which doesn't hold the delete back. The
        // racks answer has to agree, as both are read.
        answerRooms(Json::array({roomJson(roomId, "Reading room", nullptr, 1, 0)}));
        answerShelves(Json::array({shelfJson(12, "A1", "A1-07", nullptr, 0)}));
        app->fake.reply(QStringLiteral("DELETE"), QStringLiteral("owner/rooms/3"),
                        FakeReply::json(200, Json{{"success", true}}));
        StaffPlaceFormScreen* page = openForm(StaffPlaceFormArgs{
            .room = roomOf(roomJson(roomId, "Reading room", nullptr, 1, 0)), .libraryId = libraryId});
        QVERIFY(page);
        page->deleteButton()->click();
        QVERIFY(answerDialog("confirmButton"));
        QVERIFY(waitUntil([&] { return form() == nullptr; }));
        // Both counts were read again before the delete went.
        QStringList order;
        // Flattens the requests into "METHOD path" strings in the order sent, so that positions
        // can be compared. These carry the full path, which is why the prefix appears in the
        // lookups.
        for (const RecordedRequest& request : app->fake.requests())
            order << request.method + QLatin1Char(' ') + request.path;
        const qsizetype deleted = order.indexOf(QStringLiteral("DELETE /api/v1/owner/rooms/3"));
        QVERIFY(deleted > order.indexOf(QStringLiteral("GET /api/v1/") + roomsPath));
        QVERIFY(deleted > order.indexOf(QStringLiteral("GET /api/v1/") + shelvesPath));
        // indexOf gives -1 for a request that isn't there, and every real position is greater than
        // that, so the order check alone would not show that the rooms were read.
        QVERIFY(order.indexOf(QStringLiteral("GET /api/v1/") + roomsPath) >= 0);
        QCOMPARE(requests("DELETE", QStringLiteral("owner/rooms/3")), 1);
        QCOMPARE(toastText(), QStringLiteral("Deleted."));
    }
};

// Supplies main with an application object, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TestStaffRoomScreen)
#include "tst_staff_room_screen.moc"
