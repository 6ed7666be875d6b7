/*
 * Drives the Events screen through real widgets, mostly by clicks and typed keys, and judges it by
 * the requests that reach a fake service, the routes pushed, the toasts and the cards shown. A
 * fresh window, provider container and fake service are built before a test or data row and torn
 * down after it, so replies and overrides set in one do not reach the next. A test prepares its
 * replies or session first, then opens the tab, because opening it already sends the first
 * request. After an action it waits for the events provider to leave Loading before it looks at
 * the result. Queries are compared as whole text, so the order of their keys counts too.
 */
#include <QtTest>

#include "models/auth_args.h"
#include "models/registration_options.h"
#include "network/data_exception.h"
#include "providers/membership_activity_state.h"
#include "providers/place_options_state.h"
#include "providers/shell_state.h"
#include "network/session_expiry.h"
#include "route/route_names.h"
#include "support/app_window_fixture.h"
#include "support/reader_tab_window.h"
#include "support/fake_session_dialog.h"
#include "support/fixed_time_zone.h"
#include "support/option_picker_driver.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/clock.h"
#include "views/reader/events/event_card.h"
#include "views/reader/events/events_screen.h"
#include "widgets/app_label.h"
#include "widgets/app_top_bar.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/message_state_view.h"
#include "widgets/option_picker.h"
#include "widgets/search_field.h"
#include "widgets/text_fields.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollArea>

// Lets data tables carry Json: addColumn<Json> and QFETCH(Json, ...) below pass the value through
// Qt's meta-type system.
Q_DECLARE_METATYPE(Json)

namespace {

// Method and path are the key under which the fake service is given its replies and asked for its
// recorded requests, so both sides share these constants.
const QString get = QStringLiteral("GET");
const QString eventsPath = QStringLiteral("events");
const QString librariesPath = QStringLiteral("libraries");
// The query while no filter is set. Several tests expect to come back to exactly this text after a
// filter is dropped, which also proves that no empty search, city_id or library_id key is left
// behind.
const QString everyEvent = QStringLiteral("upcoming=true&per_page=100");
// Shown when the options of a picker fail to load, whatever the cause: the city override throws
// with another text and the library reply is a 500, yet both end in this sentence. The apostrophe
// is the curly one, and the comparison is exact.
const QString listFailed = QStringLiteral("Couldn’t load this list. Check your connection and try again.");
// A failure without a message.
const QString somethingWentWrong = QStringLiteral("Something went wrong");

// The id is Json rather than a number so that a test can also send text such as "11" or
// "poetry-night". The times lie a day after the clock set in init(): 13:00 to 15:00 UTC on 19
// December is 18:00 to 20:00 in Pakistan.
Json eventJson(const Json& id, const char* title)
{
    return {{"id", id}, {"title", title}, {"start_at", "2026-12-19T13:00:00Z"}, {"end_at", "2026-12-19T15:00:00Z"}};
}

// Wraps a list in the envelope of a successful answer. The failure tests build their bodies by
// hand instead, since they need "success" to be false or absent.
Json answer(const Json& events)
{
    return {{"success", true}, {"data", events}};
}

// The usual answer to a load. The ids and titles differ so that a test can tell the two cards
// apart and check their order.
Json twoEvents()
{
    return answer(Json::array({eventJson(11, "Poetry evening"), eventJson(12, "Book binding")}));
}

// What the city picker offers after its "All cities" entry, in this order: Lahore is row 1 of the
// sheet and Multan row 2. The ids must match those that librariesOf() tests for.
const QList<City> cities{City{.id = 4, .name = QStringLiteral("Lahore")},
                         City{.id = 9, .name = QStringLiteral("Multan")}};

// The libraries of a city as GET "libraries" lists them: Lahore's two, Multan's one,
// and every one of them for no city. "Old Archive" has an id that is not a number.
Json librariesOf(const QString& cityId)
{
    // Json::array is spelled out because a bare nested brace list may be read as an object when
    // its elements look like key and value pairs.
    Json lahore = Json::array({{{"id", 7}, {"name", "Central Library"}}, {{"id", 8}, {"name", "Iqbal Library"}}});
    Json multan = Json::array({{{"id", 21}, {"name", "Multan Reading Room"}}});
    // The id arrives as the text of the city_id query value, so it is compared as text. No city
    // gives an empty string, which matches neither branch and falls through to the full list, as
    // an unknown id would.
    if (cityId == QLatin1String("4"))
        return answer(lahore);
    if (cityId == QLatin1String("9"))
        return answer(multan);
    Json all = lahore;
    all.push_back(multan.front());
    all.push_back({{"id", "old-archive"}, {"name", "Old Archive"}});
    return answer(all);
}

}  // namespace

// The Events tab where the reader shell holds it, over the fake service: the query of
// each filter, the pickers, what a failure says, opening an event and "My
// registrations", in Pakistan's time on a fixed day.
class TestEventsScreen : public QObject
{
    Q_OBJECT

private:
    // Owns the window, navigator, container and fake service. It exists from init() to the end of
    // cleanup(), and the helpers below dereference it without a check.
    std::unique_ptr<ReaderTabWindow> app;
    // Counts runs of the city override, failed ones included, because it is raised before the
    // throw. It stands in for a request count, since the override answers without going through
    // the fake service.
    int cityLoads = 0;
    // This flag and the next are read when options are asked for, not when the replies are
    // registered, so a test can switch a failure on and off while the screen is open.
    bool citiesFail = false;
    bool librariesFail = false;

    // Looks the screen up on each call instead of keeping a pointer, so it gives null once the
    // page is gone and finds the new screen after the tab is opened again.
    EventsScreen* screen() const { return app->window.findChild<EventsScreen*>(); }
    // The recorded event requests in the order they were sent, counted from the start of the test;
    // the sizes that tests wait for therefore include the load made by opening the tab.
    QList<RecordedRequest> loads() const { return app->fake.requestsTo(get, eventsPath); }
    QStringList queries() const { return queryTexts(loads()); }
    QStringList libraryQueries() const { return queryTexts(app->fake.requestsTo(get, librariesPath)); }
    OptionPickerSheet* picker() const { return openPicker(&app->window); }
    // Read from the provider and not from the widgets, so it can be asked while the screen is
    // covered by another page.
    States eventsState() const { return app->container.read(apiEventsNotifierProvider).state; }

    // Call it after a step that may start a load. If nothing is loading the condition holds at
    // once, so it also suits steps that send nothing. Like the other helpers with QVERIFY, a
    // failure is recorded and leaves this function, but does not stop the test that called it.
    void waitIdle()
    {
        QVERIFY(waitUntil([&] { return eventsState() != States::Loading; }));
        settle();
    }

    // Stops at a visible screen without waiting for the answer, for tests that look at the loading
    // state, expect a refused session or have made earlier loads. Those that want a finished first
    // load use open().
    void openTab()
    {
        app->navigator->pushNamed(ReaderTabWindow::tabRoute);
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
        settle();
    }

    // Opens the tab and waits for its first answer.
    void open()
    {
        openTab();
        // A check that fails inside openTab() returns from openTab() alone, so the screen is
        // checked again here.
        QVERIFY(screen());
        // The request count keeps a state from before the first request from passing for an
        // answer. It must be exactly one, so this helper fits just the first opening in a test.
        QVERIFY(waitUntil([&] { return loads().size() == 1 && eventsState() != States::Loading; }));
        settle();
    }

    // Opens the sheet from the chip and picks the entry with this label; an empty label closes the
    // sheet with Escape instead. It does not wait for the load that a choice starts, so callers
    // follow it with waitIdle() before reading the queries.
    void choose(AppChoiceChip* chip, const QString& label) { QVERIFY(chooseInPicker(&app->window, chip, label)); }

    // Replaces the text in the field and submits it with Return. The text is typed key by key,
    // blanks included, so trimming is left to the screen. The caller waits for the load.
    void search(const QString& text)
    {
        QLineEdit* field = screen()->searchField()->lineEdit();
        field->setFocus();
        field->clear();
        // Taken after the field is cleared, so that the comparison below covers the typed keys.
        const qsizetype before = loads().size();
        QTest::keyClicks(field, text);
        // Typing alone sends nothing.
        settle();
        QCOMPARE(loads().size(), before);
        QTest::keyClick(field, Qt::Key_Return);
    }

private Q_SLOTS:
    // Runs once before all tests. In this POSIX notation the sign is reversed: "PKT-5" means five
    // hours ahead of UTC.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    // Qt Test calls this before each test function and again for each data row, so rows do not
    // share requests, filters or loaded options. The replies set here are defaults that a test may
    // replace before it opens the tab or between two loads.
    void init()
    {
        useKitTheme();
        // Freezes the clock at 12:00 UTC, 17:00 in Pakistan, on the day before the sample events,
        // so the result does not depend on the day the tests run.
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch(); });
        cityLoads = 0;
        citiesFail = false;
        librariesFail = false;
        app = std::make_unique<ReaderTabWindow>(
            [](ProviderContainer& container) { return new EventsScreen(container); });
        app->window.resize(900, 900);
        // Replaces the city source in the container before the tab is opened. The lambda is a
        // coroutine, so the throw reaches whoever awaits the task and not the code that started
        // it.
        app->container.overrideWith(cityOptionsProvider, [this](Ref&) -> QCoro::Task<QList<City>> {
            ++cityLoads;
            if (citiesFail)
                throw DataException(0, QStringLiteral("Please check your internet connection"));
            co_return cities;
        });
        app->fake.reply(get, eventsPath, FakeReply::json(200, twoEvents()));
        // A handler rather than a fixed reply, because the answer depends on the city_id of the
        // request and on the flag at that moment.
        app->fake.on(get, librariesPath, [this](const RecordedRequest& request) {
            if (librariesFail)
                return FakeReply::json(500, Json{{"message", "Server error"}});
            return FakeReply::json(200, librariesOf(request.queryValue(QStringLiteral("city_id"))));
        });
    }

    void cleanup()
    {
        // A load still running is waited for, so its answer does not arrive while the window and
        // container are being destroyed. Some tests end right after a choice and rely on this.
        if (screen())
            waitIdle();
        settle();
        // The window goes before the clock source is put back, so no widget of this test sees the
        // real time. Clock and theme are not part of app and would otherwise carry over into the
        // next test.
        app.reset();
        Clock::setSource({});
        useKitTheme(QStringLiteral("en"));
    }

    // --- loading

    void beforeTheFirstAnswerOnlyTheFiltersShow()
    {
        // The lambda is called on the spot to build a reply with a delay. The 400 ms keep the
        // request open long enough to observe Loading; an immediate answer could pass before the
        // first check.
        app->fake.reply(get, eventsPath, [] {
            FakeReply slow = FakeReply::json(200, answer(Json::array()));
            slow.delayMs = 400;
            return slow;
        }());
        openTab();
        QVERIFY(waitUntil([&] { return eventsState() == States::Loading; }));
        // No cards and no empty view either: an unanswered load must not look like an answer
        // without events. After the empty list arrives, the same accessor returns a view.
        QVERIFY(screen()->cards().isEmpty());
        QVERIFY(!screen()->emptyState());
        QVERIFY(screen()->searchField()->isVisible());
        QVERIFY(screen()->cityChip()->isVisible());
        QVERIFY(waitUntil([&] { return eventsState() == States::Data; }));
        settle();
        QVERIFY(screen()->emptyState());
        QVERIFY(screen()->emptyState()->isVisible());
        QCOMPARE(screen()->emptyState()->title(), QStringLiteral("No events found"));
        QCOMPARE(screen()->emptyState()->message(),
                 QStringLiteral("Try another filter or search for a different library."));

        // Events in the next answer take the empty view's place.
        app->fake.reply(get, eventsPath, FakeReply::json(200, twoEvents()));
        // Any change of filter would do here; it is the way to make the screen load again and
        // receive the new answer.
        screen()->priceChip(QStringLiteral("free"))->click();
        waitIdle();
        QVERIFY(!screen()->emptyState());
        QCOMPARE(screen()->cards().size(), 2);
    }

    // Qt Test pairs a function with the one of the same name ending in _data and runs it once per
    // row.
    void theFirstLoadAsksForEveryUpcomingEvent_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("a guest gets the public list") << false;
        QTest::newRow("a member sends the token") << true;
    }

    void theFirstLoadAsksForEveryUpcomingEvent()
    {
        QFETCH(bool, signedIn);
        // The token has to be stored before open(), since the first request goes out as the tab
        // opens.
        if (signedIn)
            storeSignedInSession(app->container, QStringLiteral("reader-token"));
        open();
        QCOMPARE(queries(), QStringList{everyEvent});
        // Checks both directions: the header must be there for a member and must be absent for a
        // guest.
        QCOMPARE(loads().first().hasHeader("Authorization"), signedIn);
        // The cards in the service's order; only Upcoming is chosen, no place.
        QCOMPARE(screen()->cards().size(), 2);
        QCOMPARE(screen()->cards().at(0)->shownEvent().title, std::optional<QString>(QStringLiteral("Poetry evening")));
        QCOMPARE(screen()->cards().at(1)->shownEvent().title, std::optional<QString>(QStringLiteral("Book binding")));
        QVERIFY(screen()->priceChip(QStringLiteral("upcoming"))->isSelected());
        QVERIFY(!screen()->priceChip(QStringLiteral("free"))->isSelected());
        QCOMPARE(screen()->cityChip()->text(), QStringLiteral("All cities"));
        QCOMPARE(screen()->libraryChip()->text(), QStringLiteral("All libraries"));
        QVERIFY(!screen()->clearChip());
    }

    // One change of the filters, one request with the new query; a choice that changes
    // nothing sends nothing.
    void queryPerFilter_data()
    {
        // "price:<chip>", "search:<text>", "clear search", "city:<label>", "library:<label>"
        // ("city:" and "library:" close the sheet with Escape), "clear place".
        QTest::addColumn<QStringList>("steps");
        // A row lists one query per request, not per step. A step that changes nothing adds no
        // entry, so a needless request makes the list too long and the row fails.
        QTest::addColumn<QStringList>("queries");  // after the first
        QTest::addColumn<QString>("cityChip");
        QTest::addColumn<QString>("libraryChip");
        QTest::addColumn<bool>("clearShown");

        // The plain literals fill QString columns because QTestData's << turns a const char* into
        // a QString.
        QTest::newRow("Paid also asks for upcoming events only")
            << QStringList{"price:paid"} << QStringList{"upcoming=true&free_paid=paid&per_page=100"} << "All cities"
            << "All libraries" << false;
        QTest::newRow("Free, then Upcoming sends no free_paid")
            << QStringList{"price:free", "price:upcoming"}
            << QStringList{"upcoming=true&free_paid=free&per_page=100", everyEvent} << "All cities"
            << "All libraries" << false;
        QTest::newRow("the chip already chosen sends nothing")
            << QStringList{"price:upcoming"} << QStringList{} << "All cities"
            << "All libraries" << false;
        QTest::newRow("a search, trimmed") << QStringList{"search:  poetry "}
                                           << QStringList{"upcoming=true&search=poetry&per_page=100"} << "All cities"
                                           << "All libraries" << false;
        QTest::newRow("a search of blanks has no search key")
            << QStringList{"search:poetry", "search:   "}
            << QStringList{"upcoming=true&search=poetry&per_page=100", everyEvent} << "All cities"
            << "All libraries" << false;
        // The third step differs in its raw text but not once trimmed, so three submissions give
        // one request: the comparison is made on the trimmed text.
        QTest::newRow("the search shown, again, sends nothing")
            << QStringList{"search:poetry", "search:poetry", "search:  poetry"}
            << QStringList{"upcoming=true&search=poetry&per_page=100"} << "All cities"
            << "All libraries" << false;
        QTest::newRow("clearing the search")
            << QStringList{"search:poetry", "clear search"}
            << QStringList{"upcoming=true&search=poetry&per_page=100", everyEvent} << "All cities"
            << "All libraries" << false;
        // Earlier choices stay in each later query. The keys also keep a fixed order: free_paid
        // was chosen before the search, yet stands after it in the second query.
        QTest::newRow("a city, with the search and price kept")
            << QStringList{"price:free", "search:poetry", "city:Lahore"}
            << QStringList{"upcoming=true&free_paid=free&per_page=100",
                           "upcoming=true&search=poetry&free_paid=free&per_page=100",
                           "upcoming=true&search=poetry&free_paid=free&city_id=4&per_page=100"}
            << "Lahore"
            << "All libraries" << true;
        QTest::newRow("the same city again sends nothing")
            << QStringList{"city:Lahore", "city:Lahore"} << QStringList{"upcoming=true&city_id=4&per_page=100"}
            << "Lahore"
            << "All libraries" << true;
        QTest::newRow("All cities while none is chosen sends nothing")
            << QStringList{"city:All cities"} << QStringList{} << "All cities"
            << "All libraries" << false;
        // Escape counts as "All cities". The last query loses city_id=4 and library_id=8 together,
        // in one request rather than two.
        QTest::newRow("the sheet closed while a city is chosen clears it and its library")
            << QStringList{"city:Lahore", "library:Iqbal Library", "city:"}
            << QStringList{"upcoming=true&city_id=4&per_page=100", "upcoming=true&city_id=4&library_id=8&per_page=100",
                           everyEvent}
            << "All cities"
            << "All libraries" << false;
        QTest::newRow("a library keeps the city")
            << QStringList{"city:Lahore", "library:Central Library"}
            << QStringList{"upcoming=true&city_id=4&per_page=100", "upcoming=true&city_id=4&library_id=7&per_page=100"}
            << "Lahore"
            << "Central Library" << true;
        // Library 7 belongs to Lahore, so keeping it with city 9 would ask for a pair that cannot
        // match. The drop happens within the same request as the change of city.
        QTest::newRow("another city drops the library")
            << QStringList{"city:Lahore", "library:Central Library", "city:Multan"}
            << QStringList{"upcoming=true&city_id=4&per_page=100", "upcoming=true&city_id=4&library_id=7&per_page=100",
                           "upcoming=true&city_id=9&per_page=100"}
            << "Multan"
            << "All libraries" << true;
        // With no city the sheet lists the libraries of all cities. Choosing one does not fill in
        // its city: the query has no city_id and the city chip stays at "All cities".
        QTest::newRow("a library without a city")
            << QStringList{"library:Multan Reading Room"} << QStringList{"upcoming=true&library_id=21&per_page=100"}
            << "All cities"
            << "Multan Reading Room" << true;
        QTest::newRow("the same library again sends nothing")
            << QStringList{"library:Central Library", "library:Central Library"}
            << QStringList{"upcoming=true&library_id=7&per_page=100"} << "All cities"
            << "Central Library" << true;
        // "Old Archive" has the id "old-archive". Central Library is chosen first so that the
        // effect shows: the second query drops library_id=7, and the chip returns to "All
        // libraries" instead of showing the name picked.
        QTest::newRow("a library whose id is not a number counts as none")
            << QStringList{"library:Central Library", "library:Old Archive"}
            << QStringList{"upcoming=true&library_id=7&per_page=100", everyEvent} << "All cities"
            << "All libraries" << false;
        QTest::newRow("Clear drops the city and the library")
            << QStringList{"city:Lahore", "library:Iqbal Library", "clear place"}
            << QStringList{"upcoming=true&city_id=4&per_page=100", "upcoming=true&city_id=4&library_id=8&per_page=100",
                           everyEvent}
            << "All cities"
            << "All libraries" << false;
    }

    void queryPerFilter()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, queries);
        QFETCH(QString, cityChip);
        QFETCH(QString, libraryChip);
        QFETCH(bool, clearShown);
        open();
        for (const QString& step : steps) {
            // Takes what follows the first colon, blanks included: "price:paid" gives "paid",
            // "search:  poetry " gives "  poetry ", and "city:" gives an empty label, which closes
            // the sheet. Steps without a colon give an empty value and do not use it.
            const QString value = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QLatin1String("price:"))) {
                screen()->priceChip(value)->click();
            } else if (step.startsWith(QLatin1String("search:"))) {
                search(value);
            } else if (step == QLatin1String("clear search")) {
                screen()->searchField()->clearButton()->click();
            } else if (step.startsWith(QLatin1String("city:"))) {
                choose(screen()->cityChip(), value);
            } else if (step.startsWith(QLatin1String("library:"))) {
                choose(screen()->libraryChip(), value);
            } else {
                // Reached by "clear place" and by whatever else matched no branch above, so a new
                // kind of step needs its own branch. The chip is checked first because it is null
                // while no place is chosen.
                QVERIFY(screen()->clearChip());
                screen()->clearChip()->click();
            }
            // Finishes the load of one step before the next begins, so that requests do not
            // overlap and their order is that of the steps.
            waitIdle();
        }
        // this-> is needed because the fetched column hides the method of the same name. mid(1)
        // leaves out the load made by open().
        QCOMPARE(this->queries().mid(1), queries);
        QCOMPARE(screen()->cityChip()->text(), cityChip);
        QCOMPARE(screen()->cityChip()->isSelected(), cityChip != QLatin1String("All cities"));
        QCOMPARE(screen()->libraryChip()->text(), libraryChip);
        QCOMPARE(screen()->libraryChip()->isSelected(), libraryChip != QLatin1String("All libraries"));
        // Without a chosen place the chip does not exist, so the pointer is tested rather than its
        // visibility.
        QCOMPARE(screen()->clearChip() != nullptr, clearShown);
    }

    // Pulling the list down at its top, short as it is, asks again for the same events.
    void pullingDownLoadsAgain()
    {
        open();
        search(QStringLiteral("poetry"));
        waitIdle();
        // The list's own scroll area receives the wheel, through its viewport, as a real wheel
        // event would.
        auto* scrollArea = screen()->findChild<QScrollArea*>();
        QVERIFY(scrollArea);
        turnWheel(scrollArea->viewport(), 4);
        // Opening and searching made the first two loads; the pull makes the third.
        QVERIFY(waitUntil([&] { return loads().size() == 3; }));
        waitIdle();
        QCOMPARE(queries().last(), QStringLiteral("upcoming=true&search=poetry&per_page=100"));
        QCOMPARE(screen()->cards().size(), 2);
    }

    // The filters are the process's: a new tab starts from them, without the search.
    void aNewTabKeepsTheFiltersButNotTheSearch()
    {
        open();
        screen()->priceChip(QStringLiteral("paid"))->click();
        waitIdle();
        choose(screen()->cityChip(), QStringLiteral("Multan"));
        waitIdle();
        search(QStringLiteral("poetry"));
        waitIdle();
        // Removes the tab's page while the container in app lives on. The filters can survive
        // because they are kept there and not in the widget.
        app->navigator->pushNamedAndRemoveAll(QStringLiteral("/login"));
        settle();
        // The old screen must be gone first, or openTab() would find it and return before the new
        // one exists.
        QVERIFY(waitUntil([&] { return !screen(); }));
        openTab();
        // Four loads came before: the opening, Paid, Multan and the search. open() waits for a
        // count of one and would not fit here.
        QVERIFY(waitUntil([&] { return loads().size() == 5 && eventsState() != States::Loading; }));
        QCOMPARE(queries().last(), QStringLiteral("upcoming=true&free_paid=paid&city_id=9&per_page=100"));
        QVERIFY(screen()->priceChip(QStringLiteral("paid"))->isSelected());
        QCOMPARE(screen()->cityChip()->text(), QStringLiteral("Multan"));
        QCOMPARE(screen()->searchField()->text(), QString());
    }

    // --- the pickers

    void thePickersOfferTheirChoicesAndWorkFromTheKeyboard()
    {
        open();
        choose(screen()->cityChip(), QStringLiteral("Lahore"));
        waitIdle();

        // Space on the focused chip opens the sheet; the chosen city is marked.
        screen()->cityChip()->setFocus();
        QTest::keyClick(screen()->cityChip(), Qt::Key_Space);
        QVERIFY(waitUntil([&] { return picker() != nullptr; }));
        QCOMPARE(picker()->visibleLabels(), (QStringList{"All cities", "Lahore", "Multan"}));
        // Row 0 is "All cities", so row 1 is Lahore, the city chosen above.
        QVERIFY(picker()->list()->model()->index(1, 0).data(OptionListModel::MarkedRole).toBool());
        QTest::keyClick(picker()->list(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return picker() == nullptr; }));
        waitIdle();
        // Escape counts as All cities.
        QCOMPARE(queries().last(), everyEvent);

        // The library sheet lists the libraries of the chosen city.
        choose(screen()->cityChip(), QStringLiteral("Multan"));
        waitIdle();
        screen()->libraryChip()->setFocus();
        QTest::keyClick(screen()->libraryChip(), Qt::Key_Space);
        QVERIFY(waitUntil([&] { return picker() != nullptr; }));
        QCOMPARE(picker()->visibleLabels(), (QStringList{"All libraries", "Multan Reading Room"}));
        // No library is chosen, so the mark is on "All libraries" in row 0. One Down from there
        // reaches Multan Reading Room, which Return then picks.
        QVERIFY(picker()->list()->model()->index(0, 0).data(OptionListModel::MarkedRole).toBool());
        QTest::keyClick(picker()->list(), Qt::Key_Down);
        QTest::keyClick(picker()->list(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return picker() == nullptr; }));
        waitIdle();
        QCOMPARE(queries().last(), QStringLiteral("upcoming=true&city_id=9&library_id=21&per_page=100"));
        // A single request, for Multan: the libraries are asked for when their sheet opens, and it
        // was not opened while Lahore was chosen.
        QCOMPARE(libraryQueries(), QStringList{"city_id=9&sort=name&per_page=100"});

        // Options once loaded are kept.
        choose(screen()->libraryChip(), QString());
        QCOMPARE(libraryQueries().size(), 1);
        QCOMPARE(cityLoads, 1);
    }

    void optionsThatFailToLoadAreAskedForAgain_data()
    {
        QTest::addColumn<bool>("library");
        QTest::newRow("cities") << false;
        QTest::newRow("libraries") << true;
    }

    void optionsThatFailToLoadAreAskedForAgain()
    {
        QFETCH(bool, library);
        open();
        (library ? librariesFail : citiesFail) = true;
        AppChoiceChip* chip = library ? screen()->libraryChip() : screen()->cityChip();
        // Clicked directly instead of through choose(), which expects a sheet; after a failure a
        // toast appears and no sheet opens.
        chip->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), listFailed);
        QVERIFY(app->toast()->isError());
        QVERIFY(!picker());
        // The filter stays; nothing was asked of the events.
        QCOMPARE(loads().size(), 1);
        QCOMPARE(chip->text(), library ? QStringLiteral("All libraries") : QStringLiteral("All cities"));

        (library ? librariesFail : citiesFail) = false;
        // The count so far, the failed attempt included. The check at the end asks for more than
        // this, not for exactly one more: a failure must not be kept as if it were a loaded list.
        const qsizetype failedLoads = library ? libraryQueries().size() : cityLoads;
        choose(chip, library ? QStringLiteral("Central Library") : QStringLiteral("Multan"));
        waitIdle();
        QCOMPARE(queries().last(),
                 library ? QStringLiteral("upcoming=true&library_id=7&per_page=100")
                         : QStringLiteral("upcoming=true&city_id=9&per_page=100"));
        QVERIFY((library ? libraryQueries().size() : cityLoads) > failedLoads);
    }

    // --- failures

    void aFailedLoadSaysWhyAndKeepsTheList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        // Whose words are shown depends on the answer: a 422 shows the service's message, an empty
        // message falls back to a general text, and the "Down" of a 503 is replaced. Status 200 is
        // no success by itself, since "success": false also counts as a failure.
        QTest::newRow("the service's message")
            << 422 << Json{{"message", "Events are being updated"}} << "Events are being updated";
        QTest::newRow("a refusal with an empty message") << 422 << Json{{"message", ""}} << somethingWentWrong;
        QTest::newRow("a server failure") << 503 << Json{{"message", "Down"}} << "Internal server error";
        QTest::newRow("an answer that failed without a word")
            << 200 << Json{{"success", false}, {"data", Json::array()}} << somethingWentWrong;
        QTest::newRow("a failed answer with its message")
            << 200 << Json{{"success", false}, {"message", "Try later"}} << "Try later";
    }

    void aFailedLoadSaysWhyAndKeepsTheList()
    {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        open();
        // Set after open(), so the first load succeeds and leaves two cards on screen. The click
        // on Free then makes the second load fail, and those cards must still be there.
        app->fake.reply(get, eventsPath, FakeReply::json(status, body));
        screen()->priceChip(QStringLiteral("free"))->click();
        waitIdle();
        QCOMPARE(eventsState(), States::Error);
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), toast);
        QVERIFY(app->toast()->isError());
        QCOMPARE(screen()->cards().size(), 2);
        QVERIFY(!screen()->emptyState());
        // The filter chosen stays chosen for the next try.
        QVERIFY(screen()->priceChip(QStringLiteral("free"))->isSelected());
    }

    void aRejectedSessionShowsTheSessionDialog()
    {
        storeSignedInSession(app->container, QStringLiteral("reader-token"));
        // Shared, so the test can read the count and answer the dialog while the container holds
        // the same object. It is set before the tab opens because the first load is the one
        // refused.
        auto dialog = std::make_shared<FakeSessionDialog>();
        app->container.set(sessionDialogPresenterProvider, dialog);
        app->fake.reply(get, eventsPath, FakeReply::json(401, Json{{"message", "Unauthenticated."}}));
        openTab();
        QVERIFY(waitUntil([&] { return dialog->shown == 1; }));
        settle();
        // Checked again after settling: the wait above ends at the first dialog, and a second one
        // could still follow.
        QCOMPARE(dialog->shown, 1);
        QVERIFY(!app->toast());
        // Answers the open question so that it is not left pending when cleanup() takes the window
        // down.
        dialog->answer(false);
        settle();
    }

    // A title of two lines on a narrow window gets the height of both.
    void aLongTitleShowsInFull()
    {
        // Narrow enough for the title to wrap, and set before the tab opens so that the card is
        // laid out at this width from the start.
        app->window.resize(480, 900);
        app->fake.reply(get, eventsPath,
                        FakeReply::json(200,
                                        answer(Json::array({eventJson(11,
                                                                      "Book binding workshop for beginners, with all "
                                                                      "materials and tea provided")}))));
        open();
        auto* title = screen()->cards().first()->findChild<AppLabel*>(QStringLiteral("eventTitle"));
        QVERIFY(title);
        // Makes sure the title really wraps to two lines; on a single line the height check below
        // would prove nothing.
        QCOMPARE(title->visibleLines().size(), 2);
        QVERIFY2(title->height() >= title->heightForWidth(title->width()), "the second line is cut");
    }

    // --- where it leads

    void openingAnEvent_data()
    {
        // The same event number can come as 11 or as "11", and both must open the page with the
        // number 11. "poetry-night" gives no number, so the card is shown but a click leads
        // nowhere.
        QTest::addColumn<Json>("id");
        QTest::addColumn<bool>("viaButton");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the card") << Json(11) << false << true;
        QTest::newRow("View Event") << Json(11) << true << true;
        QTest::newRow("an id written as text") << Json("11") << false << true;
        QTest::newRow("an id that is not a number") << Json("poetry-night") << false << false;
    }

    void openingAnEvent()
    {
        QFETCH(Json, id);
        QFETCH(bool, viaButton);
        QFETCH(bool, opens);
        app->fake.reply(get, eventsPath, FakeReply::json(200, answer(Json::array({eventJson(id, "Poetry evening")}))));
        open();
        EventCard* card = screen()->cards().first();
        if (viaButton)
            card->viewButton()->click();
        else
            QTest::mouseClick(card, Qt::LeftButton);
        settle();
        if (!opens) {
            QCOMPARE(app->routes(), QStringList{ReaderTabWindow::tabRoute});
            return;
        }
        // The whole route stack is compared, so a click that opened the page twice would fail as
        // well.
        QCOMPARE(app->routes(), (QStringList{ReaderTabWindow::tabRoute, RouteNames::eventDetail}));
        QCOMPARE(app->navigator->currentRoute().arguments, QVariant::fromValue(qint64(11)));
    }

    // A waiting link to an event opens its page once; the list loads below it, and its
    // answer shows even though another page is on top.
    void aPendingEventLinkOpensItsPageOnce()
    {
        app->container.set(pendingDeepLinkProvider,
                           std::optional<DeepLinkTarget>(DeepLinkTarget{.kind = DeepLinkKind::Event, .id = 31}));
        // Not openTab(), which waits for a visible screen: here the detail page comes on top of
        // it. The link has to be set before the push, as the screen takes it up when it opens.
        app->navigator->pushNamed(ReaderTabWindow::tabRoute);
        QVERIFY(waitUntil([&] { return eventsState() == States::Data; }));
        settle();
        QCOMPARE(app->routes(), (QStringList{ReaderTabWindow::tabRoute, RouteNames::eventDetail}));
        QCOMPARE(app->navigator->currentRoute().arguments, QVariant::fromValue(qint64(31)));
        // The link is emptied once used; this is what keeps the page from opening again when the
        // tab is next shown.
        QCOMPARE(app->container.read(pendingDeepLinkProvider), std::nullopt);
        QCOMPARE(screen()->cards().size(), 2);
        app->navigator->pop();
        settle();
        // Hiding and showing imitates a return to the tab. It must neither open the event again
        // nor load the list a second time.
        screen()->hide();
        screen()->show();
        settle();
        QCOMPARE(app->routes(), QStringList{ReaderTabWindow::tabRoute});
        QCOMPARE(loads().size(), 1);
    }

    void myRegistrationsForAMember()
    {
        storeSignedInSession(app->container, QStringLiteral("reader-token"));
        open();
        screen()->registrationsButton()->click();
        settle();
        QCOMPARE(app->routes(), (QStringList{ReaderTabWindow::tabRoute, RouteNames::myRegistrations}));
    }

    // A guest signs in first and lands on the list.
    void myRegistrationsForAGuest()
    {
        open();
        screen()->registrationsButton()->click();
        settle();
        QCOMPARE(app->routes(), (QStringList{ReaderTabWindow::tabRoute, RouteNames::login}));
        // The login page is told where to go afterwards through its route arguments, so the wish
        // to see the registrations is not lost while signing in.
        QCOMPARE(app->navigator->currentRoute().arguments.value<AuthArgs>().continueTo,
                 std::optional<QString>(RouteNames::myRegistrations));

        app->fake.reply(
            QStringLiteral("POST"), QStringLiteral("auth/login"),
            FakeReply::json(200,
                            Json{{"success", true},
                                 {"data",
                                  {{"token", "tok-9"},
                                   {"user", {{"id", 42}, {"name", "Sara Khan"}, {"email", "sara@example.com"}}}}}}));
        // The fields and the button are found by object name inside the login page, so this test
        // depends on those names.
        QWidget* login = app->navigator->currentPage();
        typeInto(login->findChild<AppTextField*>(QStringLiteral("emailField")), QStringLiteral("sara@example.com"));
        typeInto(login->findChild<AppTextField*>(QStringLiteral("passwordField")), QStringLiteral("secret 1"));
        login->findChild<AppButton*>(QStringLiteral("signInButton"))->click();
        QVERIFY(waitUntil([&] { return app->routes().last() == RouteNames::myRegistrations; }));
        // The list has taken the place of the login page instead of lying above it, so going back
        // leads to the Events tab and not to a login already done.
        QCOMPARE(app->routes(), (QStringList{ReaderTabWindow::tabRoute, RouteNames::myRegistrations}));
        // The top bar follows the account that signed in.
        QCOMPARE(screen()->topBar()->avatar()->initials(), QStringLiteral("SK"));
    }

    void theTopBarLeadsToTheInboxAndTheProfile()
    {
        open();
        screen()->topBar()->notificationsButton()->click();
        settle();
        QCOMPARE(app->routes(), (QStringList{ReaderTabWindow::tabRoute, RouteNames::notifications}));
        app->navigator->pop();
        settle();
        screen()->topBar()->avatar()->click();
        // The avatar switches the shell to another tab instead of pushing a page, so the shell's
        // index is checked and not the routes.
        QCOMPARE(app->container.read(navigationIndexProvider), 4);
    }
};

QTEST_MAIN(TestEventsScreen)
#include "tst_events_screen.moc"
