/*
 * Runs the library directory inside a whole app window over canned answers and checks the requests
 * it sends, the cards and count it shows, and how its controls lead to other pages. The chosen
 * area decides between two lists, so open() stores it before pushing the page and then waits for
 * the first answer. Tests count requests through lists() to tell a new question from a repeated or
 * dropped one, and pair that count with idle() to know that the answer is in. init() gives both
 * lists the same single library, so the path and query show which one was asked. The last test
 * builds a card alone from a model value.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "models/area.h"
#include "providers/area_state.h"
#include "providers/discovery_state.h"
#include "route/route_names.h"
#include "network/session_expiry.h"
#include "support/app_window_fixture.h"
#include "support/fake_session_dialog.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "views/common/icon_line.h"
#include "views/reader/libraries/library_directory_card.h"
#include "views/reader/libraries/library_directory_screen.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"
#include "widgets/pictures.h"
#include "widgets/image_loader.h"
#include "widgets/search_field.h"

#include <QLineEdit>

namespace {

const QString get = QStringLiteral("GET");
// Serves a chosen city and also the case of no area at all. Requests are matched on the full path,
// so those for libraries/nearby are not counted here as well.
const QString cityList = QStringLiteral("libraries");
const QString nearbyList = QStringLiteral("libraries/nearby");

Json library(int id, const char* name, const char* location = "")
{
    return {{"id", id}, {"name", name}, {"location", location}};
}

// Without a total there is no meta at all, and the page has to count the libraries it received.
// With one, the answer claims to be the first of two pages.
Json answer(const Json& libraries, std::optional<int> total = std::nullopt)
{
    Json body = {{"success", true}, {"data", libraries}};
    if (total)
        body["meta"] = {{"pagination", {{"current_page", 1}, {"last_page", 2}, {"total", *total}}}};
    return body;
}

// Has a city id as well as a centre, so it can show that the id decides and the coordinates go
// unused.
Area lahore()
{
    return Area{.id = QStringLiteral("city:5"),
                .cityId = 5,
                .name = QStringLiteral("Lahore"),
                .region = QStringLiteral("Pakistan"),
                .latitude = 31.5,
                .longitude = 74.3};
}

// The distance is in kilometres and is passed on as given, even outside the range the service is
// asked for; the limits show up in the request.
AreaFilter nearDevice(qint64 distance)
{
    return AreaFilter{}.withDeviceLocation(31.52, 74.36).copyWith(distance);
}

}  // namespace

// Lets a test table hold AreaFilter values. It stands at global scope, as the macro demands.
Q_DECLARE_METATYPE(AreaFilter)

// The library directory in the root stack over the fake service: what it asks for
// each area, distance and order, its count and cards, and how the reader leaves it.
class TestLibraryDirectoryScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;

    // Null until the route is pushed, which is why open() tests it before anything else.
    LibraryDirectoryScreen* screen() const
    {
        return app->window.findChild<LibraryDirectoryScreen*>(QStringLiteral("libraryDirectoryScreen"));
    }
    // Puts the requests for the plain list before those for the nearby one, whatever their order
    // in time. The result is in sending order as long as a test stays with one of the two.
    QList<RecordedRequest> lists() const
    {
        return app->fake.requestsTo(get, cityList) + app->fake.requestsTo(get, nearbyList);
    }
    // Says just that no answer is awaited, which also holds after a failure. To know that a new
    // request has been answered, a wait must check the request count too.
    bool idle() const { return app->container.read(apiLibraryDirectoryNotifierProvider).state != States::Loading; }

    // Opens the directory over the given area and waits for its first answer.
    void open(const AreaFilter& area)
    {
        // Comes before the push so that the first request is already made for this area; set
        // later, it would cause a second one.
        app->container.set(selectedAreaProvider, area);
        app->navigator->pushNamed(RouteNames::libraryDirectory);
        QVERIFY(waitUntil([&] { return screen() && app->fake.requestCount() >= 1 && idle(); }));
        settle();
    }

    // Types key by key and presses Return, as a reader would. The text is added to what the field
    // already holds, so a second call would extend the first search.
    void submitSearch(const QString& text)
    {
        QLineEdit* edit = screen()->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
        app->fake.reply(get, cityList, FakeReply::json(200, answer(Json::array({library(1, "Quaid Library")}))));
        app->fake.reply(get, nearbyList, FakeReply::json(200, answer(Json::array({library(1, "Quaid Library")}))));
    }

    // Lets pending work finish while the window still exists.
    void cleanup()
    {
        settle();
        app.reset();
    }

    void eachAreaAsksItsOwnList_data()
    {
        QTest::addColumn<AreaFilter>("area");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // What the reader sees is checked next to what is sent, because the two differ for extreme
        // distances. An empty chip text means that no chip is shown.
        QTest::addColumn<QString>("areaText");
        QTest::addColumn<QString>("chip");
        QTest::newRow("no area: every library by name") << AreaFilter{} << cityList << "sort=name&per_page=100"
                                                        << "All locations"
                                                        << "";
        // The city has coordinates, yet the query names just its id and no radius, and there is no
        // distance chip.
        QTest::newRow("a city, whatever its centre")
            << AreaFilter{}.withArea(lahore()) << cityList << "city_id=5&sort=name&per_page=100"
            << "Lahore, Pakistan"
            << "";
        // The radius sent is held between 1 and 100: 0 km goes out as 1 and, in the next row, 250
        // km as 100. The chip keeps the reader's own number both times.
        QTest::newRow("near the device, 0 km asks for 1")
            << nearDevice(0) << nearbyList << "latitude=31.52&longitude=74.36&radius_km=1&sort=name&per_page=100"
            << "Near you"
            << "Distance · 0 km";
        QTest::newRow("near the device, 250 km asks for 100")
            << nearDevice(250) << nearbyList << "latitude=31.52&longitude=74.36&radius_km=100&sort=name&per_page=100"
            << "Near you"
            << "Distance · 250 km";
        // This area has a centre but no city id, so it is asked for by distance like the device's
        // position. 25 km lies within the limits and is sent unchanged. Without a region the area
        // text is the name alone.
        const Area linked{.id = QStringLiteral("library:7"),
                          .name = QStringLiteral("Quaid Library"),
                          .latitude = 33.7,
                          .longitude = 73.1};
        QTest::newRow("a linked library's centre") << AreaFilter{}.withArea(linked).copyWith(25) << nearbyList
                                                   << "latitude=33.7&longitude=73.1&radius_km=25&sort=name&per_page=100"
                                                   << "Quaid Library"
                                                   << "Distance · 25 km";
    }

    void eachAreaAsksItsOwnList()
    {
        QFETCH(AreaFilter, area);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, areaText);
        QFETCH(QString, chip);
        open(area);
        QCOMPARE(lists().size(), 1);
        // The names used for replies are relative; the recorded path shows the prefix put before
        // them.
        QCOMPARE(app->fake.lastRequest().path, QStringLiteral("/api/v1/") + path);
        QCOMPARE(app->fake.lastRequest().queryText(), query);
        // Without a token: the directory is public.
        QVERIFY(!app->fake.lastRequest().hasHeader("Authorization"));
        QCOMPARE(screen()->areaText(), areaText);
        // A missing chip is read as empty text, which is what the rows without a distance expect.
        QCOMPARE(screen()->distanceChip() ? screen()->distanceChip()->text() : QString(), chip);
    }

    void theOrderToggleFollowsTheMode_data()
    {
        QTest::addColumn<AreaFilter>("area");
        // The order already stored when the page opens. It may differ from the one used, as in the
        // row for a city.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("labels");  // before, after one press, after two
        QTest::addColumn<QStringList>("sorts");  // the sort sent by each request
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<QStringList>("routes");
        const QStringList directoryOnly{RouteNames::libraryDirectory};
        QTest::newRow("nearby: name, distance, name")
            << nearDevice(10) << "name" << QStringList{"Name", "Distance", "Name"}
            << QStringList{"name", "distance", "name"} << "name" << directoryOnly;
        // Distance has no meaning for a city, so the stored "distance" is passed over: the button
        // and the request say name. The press opens the area selection, and the stored choice
        // stays as it was for a later nearby search.
        QTest::newRow("a city keeps name and opens the area selection")
            << AreaFilter{}.withArea(lahore()) << "distance" << QStringList{"Name", "Name"} << QStringList{"name"}
            << "distance" << QStringList{RouteNames::libraryDirectory, RouteNames::areaSelection};
    }

    void theOrderToggleFollowsTheMode()
    {
        QFETCH(AreaFilter, area);
        QFETCH(QString, stored);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, sorts);
        QFETCH(QString, storedAfter);
        QFETCH(QStringList, routes);
        // Stored before the page opens, so that the first request already follows it.
        app->container.set(directorySortProvider, stored);
        open(area);
        QCOMPARE(screen()->sortButton()->label(), labels[0]);
        // Starts at 1 because the first label was checked before any press: three labels make two
        // presses, two labels make one.
        for (int press = 1; press < labels.size(); ++press) {
            screen()->sortButton()->click();
            // In the city row nothing is loading after the press, so this passes at once.
            QVERIFY(waitUntil([&] { return idle(); }));
            settle();
            QCOMPARE(screen()->sortButton()->label(), labels[press]);
        }
        QStringList sent;
        for (const RecordedRequest& request : lists())
            sent << request.queryValue(QStringLiteral("sort"));
        QCOMPARE(sent, sorts);
        QCOMPARE(app->container.read(directorySortProvider), storedAfter);
        QCOMPARE(app->routes(), routes);
    }

    // Around a point the service is not given the text: the list is narrowed here, and
    // the count counts what is left.
    void aNearbySearchNarrowsTheListAndItsCount()
    {
        // Three libraries arrive with a total of 1250. The difference shows whether the count
        // comes from the service or from the cards.
        app->fake.reply(get, nearbyList,
                        FakeReply::json(200,
                                        answer(Json::array({library(1, "Garden Library", "Model Town"),
                                                            library(2, "Quaid Library", "Gulberg"),
                                                            library(3, "City Reading Room", "Garhi Shahu")}),
                                               1250)));
        open(nearDevice(10));
        QCOMPARE(screen()->countText(), QStringLiteral("1,250 libraries in this area"));
        QCOMPARE(screen()->cards().size(), 3);

        QLineEdit* edit = screen()->searchField()->lineEdit();
        edit->setFocus();
        // Blanks and capitals are both ignored: "gar" is found in the name "Garden Library" and in
        // the location "Garhi Shahu", but in neither text of the Quaid Library.
        QTest::keyClicks(edit, QStringLiteral("  GAR "));
        settle();
        QCOMPARE(lists().size(), 1);  // typing alone sends nothing

        QTest::keyClick(edit, Qt::Key_Return);
        // Return sends a request even though the text is not in it; the narrowing is done on the
        // answer. The first list and this one make 2.
        QVERIFY(waitUntil([&] { return lists().size() == 2 && idle(); }));
        settle();
        QVERIFY(!app->fake.lastRequest().hasQueryItem(QStringLiteral("search")));
        QStringList names;
        for (LibraryDirectoryCard* card : screen()->cards())
            names << card->library().name.value_or(QString());
        QCOMPARE(names, (QStringList{"Garden Library", "City Reading Room"}));
        // The service's total of 1250 would no longer be true of the narrowed list, so the count
        // falls back to the cards left.
        QCOMPARE(screen()->countText(), QStringLiteral("2 libraries in this area"));

        // The clear button empties the field and asks again, for the whole list.
        screen()->searchField()->clearButton()->click();
        // The third request comes from the clear button alone, without Return.
        QVERIFY(waitUntil([&] { return lists().size() == 3 && idle(); }));
        settle();
        QCOMPARE(screen()->cards().size(), 3);
        QCOMPARE(screen()->countText(), QStringLiteral("1,250 libraries in this area"));
    }

    void aCitySearchIsSentTrimmed()
    {
        open(AreaFilter{}.withArea(lahore()));
        // The outer blanks must be gone from the query compared below. A city search differs from
        // a nearby one in that the service gets the text.
        submitSearch(QStringLiteral("  Quaid  "));
        QVERIFY(waitUntil([&] { return lists().size() == 2; }));
        QCOMPARE(app->fake.lastRequest().queryText(), QStringLiteral("city_id=5&search=Quaid&sort=name&per_page=100"));
    }

    // Enter held or pressed again on the text whose answer is shown asks nothing again,
    // however the platform marks the presses.
    void enterAgainOnTheSameTextAsksOnce()
    {
        // Opening makes the first request and the search the second, so the count of 2 below means
        // that none of the twenty further presses sent one.
        open(AreaFilter{}.withArea(lahore()));
        submitSearch(QStringLiteral("Quaid"));
        QLineEdit* edit = screen()->searchField()->lineEdit();
        // Presses while the answer is on its way, then once it is shown.
        for (int press = 0; press < 10; ++press)
            QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return lists().size() == 2 && idle(); }));
        for (int press = 0; press < 10; ++press) {
            QTest::keyClick(edit, Qt::Key_Return);
            // Lets the event loop run between presses, so that a request set off by one of them
            // would really go out and be counted.
            QTest::qWait(20);
        }
        QVERIFY(waitUntil([&] { return idle(); }));
        settle();
        QCOMPARE(lists().size(), 2);
        // Extends the text to "Quaid Library". A different text must be asked for again, so the
        // field is not simply locked after one search.
        QTest::keyClicks(edit, QStringLiteral(" Library"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return lists().size() == 3; }));
    }

    void aHundredCardsOfOneHundredAndThirty()
    {
        Json hundred = Json::array();
        for (int i = 1; i <= 100; ++i)
            hundred.push_back(library(i, "Branch"));
        // One page holds 100 of 130 libraries, so the count has to be the service's total and not
        // the number of cards.
        app->fake.reply(get, cityList, FakeReply::json(200, answer(hundred, 130)));
        open(AreaFilter{}.withArea(lahore()));
        QCOMPARE(screen()->cards().size(), 100);
        QCOMPARE(screen()->countText(), QStringLiteral("130 libraries in this area"));
        QVERIFY(!screen()->emptyState());
    }

    // English has a sentence of its own for none and a singular for one. The Urdu rows check that
    // one and two take different forms of the noun there too.
    void theCountFollowsThePluralRule_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("libraries");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << "en" << 0 << "No libraries in this area";
        QTest::newRow("one") << "en" << 1 << "1 library in this area";
        QTest::newRow("two") << "en" << 2 << "2 libraries in this area";
        QTest::newRow("Urdu, one") << "ur" << 1 << QStringLiteral("اس علاقے میں 1 لائبریری");
        QTest::newRow("Urdu, two") << "ur" << 2 << QStringLiteral("اس علاقے میں 2 لائبریریاں");
    }

    void theCountFollowsThePluralRule()
    {
        QFETCH(QString, language);
        QFETCH(int, libraries);
        QFETCH(QString, count);
        // Installed before the page is opened, so that its texts are made in this language from
        // the start.
        AppLocalizations::install(AppLocalizations::load(language));
        // Brings English back also when a comparison fails and returns early; otherwise the tests
        // after it would read Urdu texts.
        const auto english = qScopeGuard([] { AppLocalizations::install(AppLocalizations::load(u"en")); });
        Json list = Json::array();
        for (int i = 1; i <= libraries; ++i)
            list.push_back(library(i, "Branch"));
        // Sends no total, so the count under test comes from the length of the list.
        app->fake.reply(get, cityList, FakeReply::json(200, answer(list)));
        open(AreaFilter{});
        QCOMPARE(screen()->countText(), count);
        QCOMPARE(screen()->emptyState() != nullptr, libraries == 0);
    }

    void anEmptyAnswerOffersOtherFilters()
    {
        // The delay of 300 ms keeps the page waiting long enough to be looked at before its first
        // answer.
        app->fake.replyOnce(get, cityList, FakeReply::json(200, answer(Json::array())).withDelay(300));
        // The steps of open() are written out here because open() would wait for the answer and
        // miss the state before it.
        app->container.set(selectedAreaProvider, AreaFilter{});
        app->navigator->pushNamed(RouteNames::libraryDirectory);
        QVERIFY(waitUntil([&] { return screen() && app->fake.requestCount() == 1; }));
        // Before the first answer: no count, no empty state.
        QCOMPARE(screen()->countText(), QString());
        QVERIFY(!screen()->emptyState());
        QVERIFY(waitUntil([&] { return screen()->emptyState() != nullptr; }));
        QCOMPARE(screen()->emptyState()->title(), QStringLiteral("No libraries match"));
        // The button leads to the area selection and leaves the directory beneath it.
        screen()->emptyState()->actionButton()->click();
        QCOMPARE(app->routes(), (QStringList{RouteNames::libraryDirectory, RouteNames::areaSelection}));
    }

    // The area selection sets the area and pops: the directory below it reloads, though
    // it was not on top when the area changed.
    void aNewAreaReloadsWhateverPageIsOnTop()
    {
        open(AreaFilter{});
        screen()->areaRow()->click();
        QCOMPARE(app->navigator->currentRoute().name, RouteNames::areaSelection);
        // Sets the area directly, in place of working the controls of the area page, while that
        // page is still on top.
        app->container.set(selectedAreaProvider, AreaFilter{}.withArea(lahore()));
        app->navigator->pop();
        QVERIFY(waitUntil([&] { return lists().size() == 2 && idle(); }));
        // The area page asks for its own lists too: look at the directory's.
        QCOMPARE(app->fake.requestsTo(get, cityList).last().queryValue(QStringLiteral("city_id")), QStringLiteral("5"));
        QCOMPARE(screen()->areaText(), QStringLiteral("Lahore, Pakistan"));
        settle();
        // Checked again after settling: one change of area gives one reload, and coming back to
        // the top does not add another.
        QCOMPARE(lists().size(), 2);
    }

    // A failure without a word from the service still says something.
    void aFailedRequestKeepsTheListAndSaysWhy_data()
    {
        // The first three rows fail with status 200, so success set to false is enough to count as
        // a failure. A missing, blank or empty message is replaced by the general one.
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused with a message")
            << 200 << Json{{"success", false}, {"message", "Directory offline"}} << "Directory offline";
        QTest::newRow("refused without one") << 200 << Json{{"success", false}} << "Something went wrong";
        QTest::newRow("refused with blanks")
            << 200 << Json{{"success", false}, {"message", "  "}} << "Something went wrong";
        QTest::newRow("an empty message with an error status")
            << 422 << Json{{"message", ""}} << "Something went wrong";
    }

    void aFailedRequestKeepsTheListAndSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        open(AreaFilter{});
        QCOMPARE(screen()->cards().size(), 1);
        // Replaced after open(), so that there is a card on the page for the failure to leave
        // alone.
        app->fake.reply(get, cityList, FakeReply::json(status, body));
        submitSearch(QStringLiteral("x"));
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), toast);
        QVERIFY(app->toast()->isError());
        // The old card and its count both stay, so the reader still has the last good list next to
        // the error.
        QCOMPARE(screen()->cards().size(), 1);
        QCOMPARE(screen()->countText(), QStringLiteral("1 library in this area"));
    }

    void aRefusedSessionShowsTheDialogOnce()
    {
        // Shared with the container, so the test can count how often the dialog was shown and
        // answer it.
        auto dialog = std::make_shared<FakeSessionDialog>();
        app->container.set(sessionDialogPresenterProvider, dialog);
        storeSignedInSession(app->container, QStringLiteral("reader-token"));
        open(AreaFilter{});
        // The first list succeeded with the session in place; the refusal comes with the next
        // request, while the page is open.
        app->fake.reply(get, cityList, FakeReply::json(401, Json{{"message", "Unauthenticated."}}));
        submitSearch(QStringLiteral("x"));
        QVERIFY(waitUntil([&] { return dialog->shown == 1; }));
        settle();
        // The wait above ends at the first showing. Settling and comparing again would reveal a
        // second one for the same refusal.
        QCOMPARE(dialog->shown, 1);
        QCOMPARE(screen()->cards().size(), 1);
        // Gives the open dialog its answer while the window is still there.
        dialog->answer(false);
        settle();
    }

    void aCardOpensItsLibraryWhenItsIdIsANumber_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("routes");
        const QStringList directory{RouteNames::libraryDirectory};
        QTest::newRow("a number") << "12" << directory + QStringList{RouteNames::libraryDetail};
        // The detail route takes a number, so a card whose id can't be read as one stays where it
        // is when clicked.
        QTest::newRow("not a number") << "main-branch" << directory;
    }

    void aCardOpensItsLibraryWhenItsIdIsANumber()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, routes);
        // The id goes out as text in both rows, so "12" has to be turned into the qint64 that is
        // compared at the end.
        app->fake.reply(
            get, cityList,
            FakeReply::json(200, answer(Json::array({{{"id", id.toStdString()}, {"name", "Quaid Library"}}}))));
        open(AreaFilter{});
        QTest::mouseClick(screen()->cards().first(), Qt::LeftButton);
        QCOMPARE(app->routes(), routes);
        // The other row opened nothing, and its last route has no library argument to compare.
        if (routes.size() == 2)
            QCOMPARE(app->navigator->routes().last().arguments, QVariant::fromValue(qint64(12)));
    }

    void backGesturesLeaveThePage_data()
    {
        QTest::addColumn<int>("gesture");
        QTest::newRow("Escape") << 0;
        QTest::newRow("Alt+Left") << 1;
        QTest::newRow("the mouse's back button") << 2;
        QTest::newRow("Escape in the search field") << 3;
    }

    void backGesturesLeaveThePage()
    {
        QFETCH(int, gesture);
        // A page placed beneath the directory, so that leaving has somewhere to go and the
        // remaining stack can be compared in full.
        app->navigator->pushNamed(RouteNames::changePassword);
        open(AreaFilter{});
        QWidget* page = screen();
        switch (gesture) {
        case 0:
            QTest::keyClick(page, Qt::Key_Escape);
            break;
        case 1:
            QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
            break;
        case 2:
            QTest::mouseClick(page, Qt::BackButton);
            break;
        default:
            // Here the key goes to the line edit that has the focus, and the field must not keep
            // it to itself: Escape still has to leave the page.
            screen()->searchField()->lineEdit()->setFocus();
            QTest::keyClick(screen()->searchField()->lineEdit(), Qt::Key_Escape);
            break;
        }
        QVERIFY(waitUntil([&] { return app->routes() == QStringList{RouteNames::changePassword}; }));
    }

    void theCardShowsWhatTheLibraryGives_data()
    {
        QTest::addColumn<Library>("library");
        QTest::addColumn<bool>("band");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<QStringList>("lines");
        // Has an id and a name alone. The other libraries are copies of it, so what their cards
        // show beyond the name comes from the fields set on them.
        const Library bare{.id = QStringLiteral("1"), .name = QStringLiteral("Quaid Library")};
        Library full = bare;
        full.imageUrl = QStringLiteral("https://example.org/quaid.jpg");
        full.kilometresAway = 2.5;
        full.type = QStringLiteral("public");
        // The blanks around the place are dropped in the line expected for it.
        full.location = QStringLiteral("  Mall Road  ");
        full.titlesCount = 1200;
        Library asset = bare;
        // A bundled asset counts as a picture just as a web address does, so this card gets the
        // band.
        asset.imageUrl = QStringLiteral("assets/images/library.png");
        asset.kilometresAway = 3;
        asset.type = QStringLiteral("Public");
        Library path = bare;
        // A path without a host is not taken as a picture, so the card falls back to the logo.
        path.imageUrl = QStringLiteral("/storage/logo.png");
        path.type = QStringLiteral("private");
        // No titles are given, so the holdings line speaks of rooms, and the shelves that were not
        // set read as 0.
        path.roomsCount = 1;
        QTest::newRow("everything") << full << true << QStringList{"2.5 km away", "Public"}
                                    << QStringList{"Mall Road", "1200 titles available"};
        QTest::newRow("an asset picture; only \"public\" exactly is public")
            << asset << true << QStringList{"3 km away", "Public"} << QStringList{};
        QTest::newRow("a plain path gets the logo")
            << path << false << QStringList{"Private"} << QStringList{"1 room · 0 shelves"};
        QTest::newRow("nothing but a name") << bare << false << QStringList{} << QStringList{};
    }

    void theCardShowsWhatTheLibraryGives()
    {
        QFETCH(Library, library);
        QFETCH(bool, band);
        QFETCH(QStringList, badges);
        QFETCH(QStringList, lines);
        LibraryDirectoryCard card(app->container.read(imageLoaderProvider), library);
        // Picture band and logo exclude each other: a card has the one or the other, and the next
        // line checks the opposite case.
        QCOMPARE(card.findChild<QWidget*>(QStringLiteral("libraryPicture")) != nullptr, band);
        QCOMPARE(card.findChild<LibraryLogo*>() != nullptr, !band);
        QCOMPARE(card.badgeTexts(), badges);
        QStringList shown;
        // Read in a fixed order, place before holdings. A line that is absent adds nothing, so a
        // bare library gives an empty list.
        for (const char* name : {"libraryPlaceLine", "libraryHoldingsLine"})
            if (auto* line = card.findChild<IconLine*>(QString::fromLatin1(name)))
                shown << line->text();
        QCOMPARE(shown, lines);
        // Only "public" exactly gets the public look.
        const QList<PillBadge*> pills = card.findChildren<PillBadge*>();
        // "public" and "Public" give the same badge text, so the tone is where they can be told
        // apart: Sage for the first, Outline for the second.
        for (PillBadge* pill : pills)
            if (pill->text() == QLatin1String("Public"))
                QVERIFY(pill->tone() == (library.type == QLatin1String("public") ? PillTone::Sage : PillTone::Outline));
    }
};

// Supplies main() for the test class. The include after it brings in the meta-object code that
// Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(TestLibraryDirectoryScreen)
#include "tst_library_directory_screen.moc"
