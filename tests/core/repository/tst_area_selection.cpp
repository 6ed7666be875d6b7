/*
 * Checks how areas are suggested from two answers: the repository asks for the served countries
 * and cities, then for libraries, and combines, filters and sorts them locally. Some tests call
 * the repository through select(); others go through the notifier, which turns answers and
 * failures into a state and must ignore an answer to an outdated search. The remaining tests cover
 * AreaFilter, the value that holds the chosen area, device position and distance. Each test gets a
 * new ServiceFixture with its own fake service and provider container.
 */
#include <QtTest>

#include "models/user.h"
#include "network/data_exception.h"
#include "providers/area_state.h"
#include "providers/shell_state.h"
#include "repository/area_selection_repository.h"
#include "support/service_fixture.h"
#include "support/test_helpers.h"

// Needed to pass whole filters through the table in filterDerivations_data(). Like every use of
// this macro, it must stay outside the anonymous namespace.
Q_DECLARE_METATYPE(AreaFilter)

namespace {

// Pakistan: Lahore (3 libraries, one without a position), Multan (none), Karachi (1),
// Quetta (1); the United Kingdom: London (1), Leeds (none). A library in city 99 is in
// no listed city.
const Json options = {{"countries",
                       {{{"id", 1},
                         {"name", "Pakistan"},
                         {"city_options",
                          {{{"id", 10}, {"name", "Lahore"}},
                           {{"id", 11}, {"name", "Multan"}},
                           {{"id", 12}, {"name", "Karachi"}},
                           {{"id", 13}, {"name", "Quetta"}},
                           {{"name", "No id"}}}}},
                        {{"id", 2},
                         {"name", "United Kingdom"},
                         {"city_options", {{{"id", 20}, {"name", "London"}}, {{"id", 21}, {"name", "Leeds"}}}}}}}};

// Library 3 counts towards Lahore's total but not its centre, which is the mean of the other two:
// (31.5 + 31.7) / 2 = 31.6 and (74.0 + 74.4) / 2 = 74.2.
const Json libraries = {{"success", true},
                        {"message", "Libraries"},
                        {"data",
                         {{{"id", 1}, {"city_id", 10}, {"latitude", 31.5}, {"longitude", 74.0}},
                          {{"id", 2}, {"city_id", 10}, {"latitude", 31.7}, {"longitude", 74.4}},
                          {{"id", 3}, {"city_id", 10}},
                          {{"id", 4}, {"city_id", 12}, {"latitude", 24.8}, {"longitude", 67.0}},
                          {{"id", 5}, {"city_id", 13}},
                          {{"id", 6}, {"city_id", 20}},
                          {{"id", 7}, {"city_id", 99}}}}};

// Keeps the order of the list, so one comparison checks the selection, the sorting and the
// displayed form together.
QStringList namesOf(const QList<Area>& areas)
{
    QStringList names;
    for (const Area& area : areas)
        names.append(area.displayName());
    return names;
}

}  // namespace

// Areas built from the served cities and the first page of libraries, sorted and
// filtered by what the reader typed; the filter that holds the reader's choice.
class TestAreaSelection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceFixture> fixture;

    // Refers into the current fixture, so it may only be used between init() and cleanup().
    FakeService& fake() { return fixture->fake; }
    ProviderContainer& container() { return fixture->container; }

    // Goes straight to the repository without the notifier, so a failure reaches the caller as an
    // exception instead of becoming a state.
    AreaSelectionResponse select(const QString& query)
    {
        return runTask(container().read(areaSelectionRepository)->apiAreaSelection({.query = query}));
    }

private Q_SLOTS:
    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        // Default answers for both endpoints. A test that scripts the same method and path again
        // replaces them, so it only needs to set the answer it cares about.
        fake().reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"), FakeReply::json(200, options));
        fake().reply(QStringLiteral("GET"), QStringLiteral("libraries"), FakeReply::json(200, libraries));
    }
    void cleanup() { fixture.reset(); }

    void suggestions_data()
    {
        QTest::addColumn<std::optional<qint64>>("userCity");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("areas");

        using City = std::optional<qint64>;
        // Lahore leads with three libraries; Karachi, London and Quetta have one each and follow
        // by name. Multan and Leeds have none and are left out.
        QTest::newRow("no query: areas with libraries, more first, then by name")
            << City() << QString()
            << QStringList{"Lahore, Pakistan", "Karachi, Pakistan", "London, United Kingdom", "Quetta, Pakistan"};
        // City 11 is Multan. Belonging to the user both admits it with zero libraries and puts it
        // ahead of Lahore's three.
        QTest::newRow("the reader's city first, even without libraries")
            << City(11) << QString()
            << QStringList{"Multan, Pakistan", "Lahore, Pakistan", "Karachi, Pakistan", "London, United Kingdom",
                           "Quetta, Pakistan"};
        // The text matches the country, so both its cities appear. London has one library and
        // Leeds none, which puts London first although Leeds comes first by name.
        QTest::newRow("a country's name, any case, trimmed")
            << City() << QStringLiteral("  UNITED kingdom ")
            << QStringList{"London, United Kingdom", "Leeds, United Kingdom"};
        QTest::newRow("a query keeps cities without libraries")
            << City() << QStringLiteral("mul") << QStringList{"Multan, Pakistan"};
        QTest::newRow("nothing matches: nothing suggested") << City() << QStringLiteral("Atlantis") << QStringList{};
    }

    void suggestions()
    {
        QFETCH(std::optional<qint64>, userCity);
        QFETCH(QString, query);
        QFETCH(QStringList, areas);
        // Rows without a city leave the current user unset, which also covers a reader who has not
        // signed in.
        if (userCity)
            container().set(currentUserProvider, User{.id = QStringLiteral("1"), .cityId = userCity});
        const AreaSelectionResponse response = select(query);
        QCOMPARE(namesOf(response.data.suggestedAreas), areas);
        // Success and message are taken from the libraries answer; the options answer has neither.
        QCOMPARE(response.success, std::optional<bool>(true));
        QCOMPARE(response.message, std::optional<QString>(QStringLiteral("Libraries")));
        // The libraries request is the last one sent. Neither the typed text nor the user's city
        // appears in it, because the matching happens locally on one page of up to 100 libraries.
        const RecordedRequest sent = fake().lastRequest();
        QCOMPARE(sent.queryText(), QStringLiteral("sort=name&per_page=100"));
        QVERIFY(!sent.hasHeader("Authorization"));
    }

    void areaOfACity()
    {
        const QList<Area> areas = select(QStringLiteral("lahore")).data.suggestedAreas;
        QCOMPARE(areas.size(), 1);
        // Three libraries, the centre of the two with a position.
        QCOMPARE(areas[0],
                 (Area{.id = QStringLiteral("city:10"),
                       .cityId = 10,
                       .name = QStringLiteral("Lahore"),
                       .region = QStringLiteral("Pakistan"),
                       .latitude = 31.6,
                       .longitude = 74.2,
                       .librariesCount = 3}));
        const Area multan = select(QStringLiteral("multan")).data.suggestedAreas.value(0);
        QCOMPARE(multan.librariesCount, 0);
        // Without a positioned library the centre is absent, not zero, which would be a real place
        // on the map.
        QCOMPARE(multan.latitude, std::nullopt);
    }

    void atMostThirtyForAQuery()
    {
        Json many = {{"countries", {{{"id", 1}, {"name", "Pakistan"}, {"city_options", Json::array()}}}}};
        Json manyLibraries = {{"success", true}, {"data", Json::array()}};
        // Every town gets exactly one library, so the counts tie and the name alone decides the
        // order.
        for (int id = 1; id <= 40; ++id) {
            // The number is padded to two digits so that text order equals number order: "Town 02"
            // sorts before "Town 10", and the first thirty end at "Town 30".
            many["countries"][0]["city_options"].push_back(
                {{"id", id}, {"name", QStringLiteral("Town %1").arg(id, 2, 10, QLatin1Char('0')).toStdString()}});
            manyLibraries["data"].push_back({{"id", id}, {"city_id", id}});
        }
        fake().reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"), FakeReply::json(200, many));
        fake().reply(QStringLiteral("GET"), QStringLiteral("libraries"), FakeReply::json(200, manyLibraries));
        const QList<Area> typed = select(QStringLiteral("town")).data.suggestedAreas;
        QCOMPARE(typed.size(), 30);
        QCOMPARE(typed.first().name, QStringLiteral("Town 01"));
        QCOMPARE(typed.last().name, QStringLiteral("Town 30"));
        // The limit of 30 applies to typed queries only; without a query all 40 areas with
        // libraries are returned.
        QCOMPARE(select(QString()).data.suggestedAreas.size(), 40);
    }

    void namesInCodeUnitOrder()
    {
        // None of these city ids occurs in the libraries answer, so all counts are zero and the
        // names decide. By code unit Z (0x5A) comes before b (0x62), and b before Ä (0xC4);
        // sorting by language or ignoring case would give another order.
        const Json cities = {{"countries",
                              {{{"id", 1},
                                {"name", "X"},
                                {"city_options",
                                 {{{"id", 1}, {"name", "bath"}},
                                  {{"id", 2}, {"name", "Zurich"}},
                                  {{"id", 3}, {"name", "Ängelholm"}}}}}}}};
        fake().reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"), FakeReply::json(200, cities));
        // The query matches the country name X and none of the city names. It is also what keeps
        // these cities in the list, since they have no libraries.
        QCOMPARE(namesOf(select(QStringLiteral("x")).data.suggestedAreas),
                 (QStringList{"Zurich, X", "bath, X", "Ängelholm, X"}));
    }

    void optionsFailureStopsBeforeTheLibraries()
    {
        fake().reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"), FakeReply::json(500, Json::object()));
        QVERIFY_THROWS_EXCEPTION(DataException, select(QString()));
        // The two requests run one after the other, so a failure of the first must leave the
        // second unsent.
        QVERIFY(fake().requestsTo(QStringLiteral("GET"), QStringLiteral("libraries")).isEmpty());
    }

    void notifierOutcomes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<States>("state");
        QTest::addColumn<QString>("message");

        QTest::newRow("success") << FakeReply::json(200, libraries) << States::Data << QStringLiteral("Libraries");
        // HTTP status 200 is not enough: without the success flag the state is an error, here with
        // an empty message because the answer holds none.
        QTest::newRow("no success flag") << FakeReply::json(200, Json{{"data", Json::array()}}) << States::Error
                                         << QString();
        // A refused token gets its own state, separate from other errors, and keeps the service's
        // message.
        QTest::newRow("401") << FakeReply::json(401, Json{{"message", "Token expired."}}) << States::SessionExpired
                             << QStringLiteral("Token expired.");
    }

    void notifierOutcomes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(States, state);
        QFETCH(QString, message);
        // Only the libraries answer changes. The options still come from init(), so each row
        // reaches the second request.
        fake().reply(QStringLiteral("GET"), QStringLiteral("libraries"), reply);
        // Held until the end of the test, so the provider has a listener while the task runs and
        // when its state is read.
        const Subscription watching = container().watch(apiAreaSelectionNotifierProvider, nullptr, [](const auto&) {});
        runTask(container().notifier(apiAreaSelectionNotifierProvider).apiAreaSelection({}));
        QCOMPARE(container().read(apiAreaSelectionNotifierProvider).state, state);
        QCOMPARE(container().read(apiAreaSelectionNotifierProvider).message, message);
    }

    // Suggestions for what the reader typed before cannot replace those for what is typed now.
    void olderSearchAnswerChangesNothing()
    {
        // A copy with another message, so the final state shows which of the two answers it came
        // from.
        Json older = libraries;
        older["message"] = "Older";
        // Applies to one request only. The first search gets this slow answer, and the second
        // falls back to the quick one from init().
        fake().replyOnce(QStringLiteral("GET"), QStringLiteral("libraries"),
                         FakeReply::json(200, older).withDelay(800));
        const Subscription watching = container().watch(apiAreaSelectionNotifierProvider, nullptr, [](const auto&) {});
        auto& notifier = container().notifier(apiAreaSelectionNotifierProvider);

        Outcome first;
        auto slow = capture(notifier.apiAreaSelection({.query = QStringLiteral("la")}), first);
        // The newer search may start only after the older one has sent its libraries request;
        // otherwise the newer one could take the single slow answer.
        QVERIFY(waitUntil(
            [&] { return fake().requestsTo(QStringLiteral("GET"), QStringLiteral("libraries")).size() == 1; }));
        runTask(notifier.apiAreaSelection({.query = QStringLiteral("lon")}));
        // The older search must finish before the state is read. Checking sooner would pass
        // without its late answer ever having arrived.
        QVERIFY(waitUntil([&] { return first.done; }));

        const auto state = container().read(apiAreaSelectionNotifierProvider);
        QCOMPARE(state.state, States::Data);
        QCOMPARE(state.message, QStringLiteral("Libraries"));
        // The older query "la" would have given Lahore, so London alone shows that the late result
        // was discarded.
        QCOMPARE(namesOf(state.data->data.suggestedAreas), QStringList{QStringLiteral("London, United Kingdom")});
    }

    void filterDerivations_data()
    {
        QTest::addColumn<AreaFilter>("filter");
        QTest::addColumn<std::optional<qint64>>("cityId");
        QTest::addColumn<std::optional<double>>("centerLatitude");
        QTest::addColumn<bool>("nearby");
        QTest::addColumn<qint64>("distance");

        // The two areas differ in what decides the search: this one has a cityId, while the
        // library below has only a position.
        const Area lahore{.id = QStringLiteral("city:10"), .cityId = 10, .latitude = 31.6, .longitude = 74.2};
        const Area library{.id = QStringLiteral("library:7"), .latitude = 24.8, .longitude = 67.0};
        using Id = std::optional<qint64>;
        using Degrees = std::optional<double>;
        // The default filter has no centre to search around, yet it already carries a distance of
        // 10.
        QTest::newRow("default: no centre") << AreaFilter{} << Id() << Degrees() << false << qint64(10);
        QTest::newRow("a city with a centre searches the city")
            << AreaFilter{}.withArea(lahore) << Id(10) << Degrees(31.6) << false << qint64(10);
        // With no city to search in, the library's own position becomes the centre and the search
        // is by distance.
        QTest::newRow("a library searches around it")
            << AreaFilter{}.withArea(library) << Id() << Degrees(24.8) << true << qint64(10);
        // The steps build on each other: Lahore is chosen, the distance becomes 25, then the
        // device position replaces the area. The city is gone, but the distance remains 25.
        QTest::newRow("the device drops the area, keeps the distance")
            << AreaFilter{}.withArea(lahore).copyWith(25).withDeviceLocation(33.7, 73.0) << Id() << Degrees(33.7)
            << true << qint64(25);
        // A device position counts only when both coordinates are present. With the latitude
        // alone, the filter keeps using Lahore's centre and city.
        QTest::newRow("one device coordinate: the area's")
            << AreaFilter{.area = lahore, .deviceLatitude = 33.7} << Id(10) << Degrees(31.6) << false << qint64(10);
        // The opposite order to the device row above: changing the distance afterwards must not
        // lose the device position.
        QTest::newRow("a new distance keeps the rest")
            << AreaFilter{}.withDeviceLocation(33.7, 73.0).copyWith(50) << Id() << Degrees(33.7) << true << qint64(50);
    }

    void filterDerivations()
    {
        QFETCH(AreaFilter, filter);
        QFETCH(std::optional<qint64>, cityId);
        QFETCH(std::optional<double>, centerLatitude);
        QFETCH(bool, nearby);
        QFETCH(qint64, distance);
        QCOMPARE(filter.cityId(), cityId);
        QCOMPARE(filter.centerLatitude(), centerLatitude);
        // No column is needed for this, because a filter has a centre exactly when it has a centre
        // latitude in every row.
        QCOMPARE(filter.hasCenter(), centerLatitude.has_value());
        QCOMPARE(filter.searchesNearby(), nearby);
        QCOMPARE(filter.distanceKm, distance);
        // No step in the table changes the library type, so it stays at its default throughout.
        QCOMPARE(filter.libraryType, QStringLiteral("all"));
    }

    void displayNames()
    {
        // The separator appears only between two parts that have text: an empty region leaves just
        // the name, a missing name just the region, and with neither the result is empty.
        QCOMPARE((Area{.name = QStringLiteral("Lahore"), .region = QString()}).displayName(), QStringLiteral("Lahore"));
        QCOMPARE((Area{.region = QStringLiteral("Pakistan")}).displayName(), QStringLiteral("Pakistan"));
        QCOMPARE(Area{}.displayName(), QString());
        // Before any choice is made, the shared selection equals a default filter.
        QCOMPARE(container().read(selectedAreaProvider), AreaFilter{});
    }
};

QTEST_GUILESS_MAIN(TestAreaSelection)
#include "tst_area_selection.moc"
