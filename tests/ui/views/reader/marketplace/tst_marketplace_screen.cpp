/*
 * Drives the marketplace list inside a real application window, with a fake service answering the
 * requests and an overridden provider supplying the cities. init() builds a fresh window and
 * registers a default answer of two listings; a test that needs a different first answer registers
 * it before open(), since open() waits for the first load to finish. Filters are then changed
 * through the search field and the pickers, as a reader would. The checks mostly compare the query
 * strings the fake recorded with the chips' texts, so both the wording and the number of requests
 * count.
 */
#include <QtTest>

#include "models/registration_options.h"
#include "network/data_exception.h"
#include "providers/place_options_state.h"
#include "support/app_window_fixture.h"
#include "support/option_picker_driver.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "views/reader/marketplace/marketplace_screen.h"
#include "widgets/app_label.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/message_state_view.h"
#include "widgets/headers.h"
#include "widgets/option_picker.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/paged_list_view.h"
#include "widgets/search_field.h"

#include <QLineEdit>
#include <QListView>

namespace {

const QString listingsPath = QStringLiteral("/api/marketplace");

Json listingJson(qint64 id, const QString& title)
{
    return {{"id", id}, {"price", 450}, {"currency", "PKR"}, {"book", {{"title", title.toStdString()}}}};
}

// With the default last_page of 1 the first page is also the last, which matters to the tests that
// count requests. The total is simply the size of the listings given.
Json page(const Json& listings, qint64 lastPage = 1)
{
    return {{"success", true},
            {"data", {{"listings", listings}, {"pagination", {{"last_page", lastPage}, {"total", listings.size()}}}}}};
}

// Ids and names differ so that a query can be traced to its choice: Multan must arrive as
// city_id=9. The third city has no name, to show which label stands in for it.
const QList<City> cities{City{.id = 4, .name = QStringLiteral("Lahore")},
                         City{.id = 9, .name = QStringLiteral("Multan")}, City{.id = 12, .name = std::nullopt}};

}  // namespace

// The marketplace list in the application's root stack, over the fake service.
class TestMarketplaceScreen : public QObject
{
    Q_OBJECT

private:
    // Built in init() and destroyed in cleanup(); the helpers below dereference it unchecked, so
    // they work only between the two.
    std::unique_ptr<AppWindowFixture> app;
    // Counts each run of the provider's body, failed runs included.
    int cityLoads = 0;
    // Read when the provider runs, so a test can switch failure on and off while the window is
    // open.
    bool citiesFail = false;

    // Looked up afresh on each call, and null until the route has been pushed, which is why open()
    // tests the pointer before asking for visibility.
    MarketplaceScreen* screen() const { return app->window.findChild<MarketplaceScreen*>(); }
    // Holds the requests since the window was built, the one sent by open() first. Checks on later
    // requests have to skip or count that one.
    QList<RecordedRequest> loads() const { return app->fake.requestsTo(QStringLiteral("GET"), listingsPath); }
    QStringList queries() const { return queryTexts(loads()); }
    // Null while no picker is open; the tests wait on that to see one close.
    OptionPickerSheet* picker() const { return openPicker(&app->window); }

    // Waits for the first page as well as the screen, so a test starts from a finished load and
    // exactly one recorded request.
    void open()
    {
        app->navigator->pushNamed(QStringLiteral("/marketplace"));
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
        QVERIFY(waitUntil([&] { return loads().size() == 1 && screen()->listings()->isLoaded(); }));
    }

    void choose(AppChoiceChip* chip, const QString& label) { QVERIFY(chooseInPicker(&app->window, chip, label)); }

    // A step that sends nothing is idle already, so this serves both kinds of step: those that
    // load and those that must not.
    void waitIdle()
    {
        QVERIFY(waitUntil([&] { return !screen()->listings()->isLoading(); }));
        settle();
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test runs all the test functions on one object, so these values would otherwise carry
        // over from the test before.
        cityLoads = 0;
        citiesFail = false;
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1280, 800);
        // Overridden before any screen is opened, so that a screen never sees the provider's usual
        // source of cities.
        app->container.overrideWith(cityOptionsProvider, [this](Ref&) -> QCoro::Task<QList<City>> {
            ++cityLoads;
            if (citiesFail)
                throw DataException(0, QStringLiteral("Please check your internet connection"));
            co_return cities;
        });
        // Registered by method and path without the query, so the same two listings come back
        // whichever filters are set.
        app->fake.reply(QStringLiteral("GET"), listingsPath,
                        FakeReply::json(200, page(Json::array({listingJson(1, "Dune"), listingJson(2, "Emma")}))));
    }

    void cleanup()
    {
        // The screen is missing when a test stopped before opening it. Otherwise its load has to
        // end before the window is destroyed.
        if (screen())
            waitIdle();
        settle();
        app.reset();
        // The theme outlives the window, and one test switches it to Urdu; the next test must
        // start in English again.
        useKitTheme(QStringLiteral("en"));
    }

    void theFirstRequestAsksForTheNewestOfEveryCity()
    {
        open();
        // Comparing the whole list checks the query and, at the same time, that opening sends a
        // single request. An unset search or city has no key at all, while the sort is named even
        // when it is the default.
        QCOMPARE(queries(), QStringList{QStringLiteral("sort=newest&page=1&per_page=20")});
        QCOMPARE(screen()->listings()->itemCount(), 2);
        QCOMPARE(screen()->cityChip()->text(), QStringLiteral("All cities"));
        QVERIFY(!screen()->cityChip()->isSelected());
        QCOMPARE(screen()->sortChip()->text(), QStringLiteral("Newest"));
        QVERIFY(!screen()->sortChip()->isSelected());
    }

    // One change of the filters, one request from page 1 with the new query; a choice
    // that changes nothing sends nothing.
    void queryPerFilter_data()
    {
        QTest::addColumn<QStringList>(
            "steps");  // "search:<text>", "clear", "sort:<label>", "city:<label>", "city:" (Escape)
        // Compared as text, so the order of the keys matters too: search, city_id, sort, page,
        // per_page.
        QTest::addColumn<QStringList>("queries");  // after the first
        QTest::addColumn<QString>("cityChip");
        QTest::addColumn<bool>("citySelected");
        QTest::addColumn<QString>("sortChip");
        QTest::newRow("a search, trimmed")
            << QStringList{"search:  war "} << QStringList{"search=war&sort=newest&page=1&per_page=20"} << "All cities"
            << false << "Newest";
        // Submitting a search sends a request even when the resulting query equals the last one,
        // unlike choosing the same sort or city again.
        QTest::newRow("a search of blanks has no search key")
            << QStringList{"search:   "} << QStringList{"sort=newest&page=1&per_page=20"} << "All cities" << false
            << "Newest";
        QTest::newRow("clearing the search")
            << QStringList{"search:war", "clear"}
            << QStringList{"search=war&sort=newest&page=1&per_page=20", "sort=newest&page=1&per_page=20"}
            << "All cities" << false << "Newest";
        QTest::newRow("a sort order") << QStringList{"sort:Price: low to high"}
                                      << QStringList{"sort=price_low&page=1&per_page=20"} << "All cities" << false
                                      << "Price: low to high";
        QTest::newRow("the sort already chosen sends nothing")
            << QStringList{"sort:Newest"} << QStringList{} << "All cities" << false << "Newest";
        // Closing the sort picker keeps the order chosen before, so the second step adds no
        // request. The city picker behaves differently, as a later row shows.
        QTest::newRow("the sort picker closed changes nothing")
            << QStringList{"sort:Price: high to low", "sort:"} << QStringList{"sort=price_high&page=1&per_page=20"}
            << "All cities" << false << "Price: high to low";
        // Each step adds its filter to the earlier ones, and each request starts again at page 1.
        QTest::newRow("a city, search and sort kept")
            << QStringList{"search:war", "sort:Price: high to low", "city:Multan"}
            << QStringList{"search=war&sort=newest&page=1&per_page=20", "search=war&sort=price_high&page=1&per_page=20",
                           "search=war&city_id=9&sort=price_high&page=1&per_page=20"}
            << "Multan" << true << "Price: high to low";
        QTest::newRow("all cities while none is chosen sends nothing")
            << QStringList{"city:All cities"} << QStringList{} << "All cities" << false << "Newest";
        QTest::newRow("the picker closed while none is chosen sends nothing")
            << QStringList{"city:"} << QStringList{} << "All cities" << false << "Newest";
        QTest::newRow("the same city again sends nothing")
            << QStringList{"city:Lahore", "city:Lahore"} << QStringList{"city_id=4&sort=newest&page=1&per_page=20"}
            << "Lahore" << true << "Newest";
        // For the city, closing the picker counts as choosing no city: with Lahore set, Escape
        // sends a query without city_id and the chip reads "All cities" again.
        QTest::newRow("the picker closed while a city is chosen clears it")
            << QStringList{"city:Lahore", "city:"}
            << QStringList{"city_id=4&sort=newest&page=1&per_page=20", "sort=newest&page=1&per_page=20"} << "All cities"
            << false << "Newest";
        QTest::newRow("all cities clears a city")
            << QStringList{"city:Lahore", "city:All cities"}
            << QStringList{"city_id=4&sort=newest&page=1&per_page=20", "sort=newest&page=1&per_page=20"} << "All cities"
            << false << "Newest";
    }

    // Plays the steps one at a time on an open screen, then compares all the requests they caused
    // and the final state of the chips.
    void queryPerFilter()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, queries);
        QFETCH(QString, cityChip);
        QFETCH(bool, citySelected);
        QFETCH(QString, sortChip);
        open();
        for (const QString& step : steps) {
            // Takes everything after the first colon, so a label may hold colons itself:
            // "sort:Price: low to high" gives "Price: low to high". A step without a colon, such
            // as "clear", gives an empty value.
            const QString value = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QLatin1String("search:"))) {
                screen()->searchField()->lineEdit()->setFocus();
                screen()->searchField()->lineEdit()->clear();
                // Counted after the field is emptied, so that the comparison below covers the
                // typing alone.
                const qsizetype before = loads().size();
                QTest::keyClicks(screen()->searchField()->lineEdit(), value);
                // Typing alone sends nothing.
                settle();
                QCOMPARE(loads().size(), before);
                QTest::keyClick(screen()->searchField()->lineEdit(), Qt::Key_Return);
            } else if (step == QLatin1String("clear")) {
                screen()->searchField()->clearButton()->click();
            } else if (step.startsWith(QLatin1String("sort:"))) {
                choose(screen()->sortChip(), value);
            } else {
                // An empty value, from the step "city:", closes the picker without a choice.
                choose(screen()->cityChip(), value);
            }
            // Each step finishes its load before the next begins, which keeps the recorded
            // requests in the order of the steps.
            waitIdle();
        }
        // The fetched variable hides the member function of the same name, hence this->. mid(1)
        // drops the request that open() sent.
        QCOMPARE(this->queries().mid(1), queries);
        QCOMPARE(screen()->cityChip()->text(), cityChip);
        QCOMPARE(screen()->cityChip()->isSelected(), citySelected);
        QCOMPARE(screen()->sortChip()->text(), sortChip);
    }

    void thePickersOfferTheirChoices()
    {
        open();
        // Choosing Lahore first gives the picker a row to mark: row 1, since "All cities" takes
        // row 0.
        choose(screen()->cityChip(), QStringLiteral("Lahore"));
        screen()->cityChip()->click();
        QVERIFY(waitUntil([&] { return picker() != nullptr; }));
        // A city without a name reads as all cities; the chosen city is marked.
        QCOMPARE(picker()->visibleLabels(), (QStringList{"All cities", "Lahore", "Multan", "All cities"}));
        QVERIFY(picker()->list()->model()->index(1, 0).data(OptionListModel::MarkedRole).toBool());
        QVERIFY(!picker()->list()->model()->index(0, 0).data(OptionListModel::MarkedRole).toBool());
        QTest::keyClick(picker()->list(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return picker() == nullptr; }));
        // Escape has just cleared Lahore, which starts a new load; it has to end before the sort
        // picker is opened.
        waitIdle();
        screen()->sortChip()->click();
        QVERIFY(waitUntil([&] { return picker() != nullptr; }));
        QCOMPARE(picker()->visibleLabels(), (QStringList{"Newest", "Price: low to high", "Price: high to low"}));
        // No sort was chosen in this test, so the default in row 0 carries the mark.
        QVERIFY(picker()->list()->model()->index(0, 0).data(OptionListModel::MarkedRole).toBool());
        QTest::keyClick(picker()->list(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return picker() == nullptr; }));
        // The city list was read once and kept.
        QCOMPARE(cityLoads, 1);
    }

    void citiesThatFailToLoadAreAskedForAgain()
    {
        open();
        // Set only after open(), so the test depends on the cities being read when the chip is
        // pressed and not when the screen opens.
        citiesFail = true;
        screen()->cityChip()->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        // The toast shows wording of its own, not the text carried by the exception.
        QCOMPARE(app->toast()->text(), QStringLiteral("Couldn’t load this list. Check your connection and try again."));
        QVERIFY(app->toast()->isError());
        QVERIFY(!picker());
        citiesFail = false;
        // Kept as a starting point instead of a fixed number, so the test does not depend on how
        // often the provider ran while it was failing.
        const int failedLoads = cityLoads;
        choose(screen()->cityChip(), QStringLiteral("Multan"));
        QVERIFY(cityLoads > failedLoads);
        waitIdle();
        QCOMPARE(loads().last().queryValue(QStringLiteral("city_id")), QStringLiteral("9"));
    }

    // A slow answer for the filters of before never shows once newer filters were asked for.
    void aLateAnswerForOldFiltersIsDropped()
    {
        open();
        // Replaces the default answer once the first page is in. The answer for "old" takes 700 ms
        // and the one for "new" 50 ms, so the newer request is answered first although it was sent
        // second.
        app->fake.on(QStringLiteral("GET"), listingsPath, [](const RecordedRequest& request) {
            const bool old = request.queryValue(QStringLiteral("search")) == QLatin1String("old");
            FakeReply reply = FakeReply::json(200, page(Json::array({listingJson(old ? 7 : 8, old ? "Old" : "New")})));
            reply.delayMs = old ? 700 : 50;
            return reply;
        });
        QLineEdit* search = screen()->searchField()->lineEdit();
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("old"));
        QTest::keyClick(search, Qt::Key_Return);
        // The opening request and the one for "old" make two. Without this wait the second search
        // could begin before the first had reached the service, and there would be no late answer
        // to drop.
        QVERIFY(app->fake.waitForRequests(2));
        search->clear();
        QTest::keyClicks(search, QStringLiteral("new"));
        QTest::keyClick(search, Qt::Key_Return);
        // One item tells these answers from the opening page, which had two. Both delayed answers
        // hold one item, so the title has to tell them apart.
        QVERIFY(waitUntil([&] { return screen()->listings()->isLoaded() && screen()->listings()->itemCount() == 1; }));
        QCOMPARE(screen()->listings()->items().first().title, std::optional<QString>("New"));
        // Long enough for the old answer to have come.
        QTest::qWait(900);
        QCOMPARE(screen()->listings()->itemCount(), 1);
        QCOMPARE(screen()->listings()->items().first().title, std::optional<QString>("New"));
        // The opening, "old" and "new": dropping the late answer causes no further request.
        QCOMPARE(loads().size(), 3);
    }

    void aListingOpensItsPageByItsId()
    {
        app->fake.reply(
            QStringLiteral("GET"), listingsPath,
            FakeReply::json(200, page(Json::array({Json{{"book", {{"title", "No id"}}}}, listingJson(31, "Dune")}))));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("/api/marketplace/31"),
                        FakeReply::json(200, {{"data", listingJson(31, "Dune")}}));
        open();
        PagedListView* list = screen()->list();
        // A listing without an id is shown but does not open.
        Q_EMIT list->recordActivated(0, 0);
        // Nothing is expected to happen, so there is no condition to wait for; pending events are
        // run before the routes are compared.
        settle();
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/marketplace")});
        // An item view takes its mouse events on the viewport, and the record's rectangle is used
        // in the same coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->recordRect(1).center());
        QVERIFY(waitUntil([&] { return app->routes().size() == 2; }));
        QCOMPARE(app->routes().last(), QStringLiteral("/marketplace_listing"));
        // The route carries the bare id as a qint64, not the listing.
        QCOMPARE(app->navigator->currentRoute().arguments, QVariant::fromValue(qint64(31)));
    }

    // What a row tells, read as assistive technology reads it: the place line joins
    // only what is there.
    void rowsTellTheirListing_data()
    {
        QTest::addColumn<Json>("listing");
        QTest::addColumn<QString>("text");
        // Fixes the order of the parts: title, authors, price after its currency, place,
        // condition.
        QTest::newRow("everything") << Json{
            {"id", 1},
            {"price", 450},
            {"currency", "PKR"},
            {"condition", "Good"},
            {"book", {{"title", "Dune"}, {"authors", Json::array({"Frank Herbert", "Brian Herbert"})}}},
            {"library", {{"name", "Central"}}},
            {"city", "Lahore"}} << "Dune, Frank Herbert, Brian Herbert, PKR 450, Central · Lahore, Good";
        // Missing parts leave no gap and no stray separator: without authors, price, city and
        // condition, only the title and the library remain.
        QTest::newRow("a library without a city")
            << Json{{"id", 2}, {"book", {{"title", "Emma"}}}, {"library", {{"name", "East"}}}} << "Emma, East";
        QTest::newRow("a city without a library")
            << Json{{"id", 3}, {"book", {{"title", "Emma"}}}, {"city", "Multan"}} << "Emma, Multan";
    }

    void rowsTellTheirListing()
    {
        QFETCH(Json, listing);
        QFETCH(QString, text);
        app->fake.reply(QStringLiteral("GET"), listingsPath, FakeReply::json(200, page(Json::array({listing}))));
        open();
        QCOMPARE(screen()->list()->recordDelegate()->rowAccessibleText(0), text);
    }

    void theEmptyListSaysSo()
    {
        app->fake.reply(QStringLiteral("GET"), listingsPath, FakeReply::json(200, page(Json::array())));
        open();
        // The message sits in the list's footer, so the list itself stays in place when it is
        // empty.
        auto* empty = screen()->list()->footerWidget()->findChild<MessageStateView*>();
        QVERIFY(empty);
        QCOMPARE(empty->title(), QStringLiteral("No books for sale"));
        QCOMPARE(empty->message(), QStringLiteral("Try another search or city."));
    }

    // On a wide window the rows keep a readable width in the middle.
    void aReadableColumnOnWideWindows()
    {
        app->window.resize(1366, 768);
        open();
        const QRect row = screen()->list()->recordRect(0);
        QCOMPARE(row.width(), readableColumnWidth);
        const int viewport = screen()->list()->viewport()->width();
        // QRect::right() is left + width - 1, hence the extra 1. In a viewport of 1000, a row of
        // 600 at left 200 has right 799, and 1000 - 799 - 1 = 200 matches the left gap. One pixel
        // of difference is allowed for an odd remainder.
        QVERIFY(qAbs(row.left() - (viewport - row.right() - 1)) <= 1);
        // Holds only while a window of 700 gives rows narrower than readableColumnWidth; raise or
        // lower the two together.
        app->window.resize(700, 768);
        QVERIFY(waitUntil([&] { return screen()->list()->recordRect(0).width() < readableColumnWidth; }));
    }

    void theTextsStayEnglishUnderUrdu()
    {
        // Switched before open(), so the screen is built under the Urdu theme.
        useKitTheme(QStringLiteral("ur"));
        open();
        QCOMPARE(screen()->findChild<SubPageHeader*>()->title(), QStringLiteral("Marketplace"));
        QCOMPARE(screen()->cityChip()->text(), QStringLiteral("All cities"));
        QCOMPARE(screen()->sortChip()->text(), QStringLiteral("Newest"));
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        // English prose keeps its full stop at its end, at the start of the Urdu page.
        AppLabel* intro = nullptr;
        for (AppLabel* label : screen()->findChildren<AppLabel*>())
            if (label->text().startsWith(QLatin1String("Library books for sale.")))
                intro = label;
        QVERIFY(intro);
        QCOMPARE(intro->layoutDirection(), Qt::LeftToRight);
        // The label reads left to right, so its full stop stays at the right end of the sentence,
        // yet it sits at the right edge where an Urdu page starts. AlignAbsolute is inside the
        // mask and keeps Qt from mirroring the side with the layout direction.
        QCOMPARE(intro->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included at the end
// of the same source.
QTEST_MAIN(TestMarketplaceScreen)
#include "tst_marketplace_screen.moc"
