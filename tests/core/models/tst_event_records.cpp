/*
 * Runs JSON samples through the event model and compares the records, queries and written JSON
 * that come out. Two tests are table-driven: Qt Test calls the function with the _data suffix
 * first, then runs the test of the same name once per row, which fetches its columns by name. The
 * others hold their samples inline. Samples are parsed first and then passed to a fromJson
 * function, so the checks cover field mapping rather than text parsing. The tests share no state
 * and can run in any order.
 */
#include <QtTest>

#include "models/event.h"

namespace {

Json parsed(const QByteArray& text)
{
    return Json::parse(text.toStdString());
}

}  // namespace

// Both types are column types in query_data, and a data table carries its values through Qt's
// metatype system.
Q_DECLARE_METATYPE(EventsRequest)
Q_DECLARE_METATYPE(Json)

// Library events, the reader's registrations and the events list's query.
class TestEventRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullEvent()
    {
        // The sample mixes value forms on purpose: a numeric id becomes the text "9", the text
        // "12" becomes the number 12, and "yes" and 1 both become true. The raw string keeps each
        // backslash, so the JSON parser sees the escaped slash and turns it into a plain one.
        const Event event = Event::fromJson(parsed(R"({"id": 9, "title": "Book fair", "description": "All day",
            "library": {"id": 3, "name": "Central"}, "venue": "Hall A", "starts_at": "2024-06-20T10:00:00Z",
            "end_date": "2024-06-20", "image_url": "https:\/\/cdn.example.com/e.png",
            "fee": {"amount": 500, "currency": "PKR"}, "capacity": 40, "available_seats": "12", "is_full": false,
            "registration_available": "yes", "my_registration_status": "Pending", "location_url": "https:\/\/maps/x",
            "city": {"name": "Multan"}, "country": "Pakistan", "latitude": "30.2", "longitude": 71.5,
            "registration_unavailable_reason": "Closed", "is_all_day": 1})"));
        // The sample has no free-entry flag, so freeEntry = false has to follow from the amount of
        // 500. Designated initialisers must stay in the order in which Event declares its fields.
        const Event expected{.eventId = QStringLiteral("9"),
                             .title = QStringLiteral("Book fair"),
                             .description = QStringLiteral("All day"),
                             .libraryId = QStringLiteral("3"),
                             .libraryDisplayName = QStringLiteral("Central"),
                             .location = QStringLiteral("Hall A"),
                             .startsOn = QStringLiteral("2024-06-20T10:00:00Z"),
                             .endsOn = QStringLiteral("2024-06-20"),
                             .imageUrl = QStringLiteral("https://cdn.example.com/e.png"),
                             .feeAmount = 500,
                             .feeCurrency = QStringLiteral("PKR"),
                             .freeEntry = false,
                             .capacity = 40,
                             .seatsLeft = 12,
                             .fullyBooked = false,
                             .registrationOpen = true,
                             .ownRegistrationStatus = QStringLiteral("Pending"),
                             .locationUrl = QStringLiteral("https://maps/x"),
                             .city = QStringLiteral("Multan"),
                             .country = QStringLiteral("Pakistan"),
                             .latitude = 30.2,
                             .longitude = 71.5,
                             .registrationUnavailableReason = QStringLiteral("Closed"),
                             .isAllDay = true};
        QCOMPARE(event, expected);
    }

    void feeAndLibrary_data()
    {
        // The values streamed into a row must match these columns in order and in exact type. That
        // is why the rows wrap values, as in Amount(0): a bare 0 would be an int, not an optional
        // double.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<double>>("fee");
        QTest::addColumn<std::optional<QString>>("currency");
        QTest::addColumn<bool>("free");
        QTest::addColumn<std::optional<QString>>("libraryId");
        QTest::addColumn<std::optional<QString>>("libraryName");
        using Amount = std::optional<double>;
        using Text = std::optional<QString>;
        // A fee of zero sent as text is still read as an amount, so feeAmount holds 0 instead of
        // being empty, and the event counts as free.
        QTest::newRow("fee as text 0") << QByteArray(R"({"fee": "0"})") << Amount(0) << Text() << true << Text()
                                       << Text();
        QTest::newRow("flat fee and currency") << QByteArray(R"({"fee": 250, "fee_currency": "PKR"})") << Amount(250)
                                               << Text("PKR") << false << Text() << Text();
        QTest::newRow("no fee") << QByteArray(R"({})") << Amount() << Text() << true << Text() << Text();
        // An explicit is_free wins over the default: with no amount the event would otherwise be
        // free, as in the row above.
        QTest::newRow("not free without an amount")
            << QByteArray(R"({"is_free": false})") << Amount() << Text() << false << Text() << Text();
        // When library is plain text, a separate library_name takes precedence for the display
        // name, and there is no id to read.
        QTest::newRow("library as text, library name")
            << QByteArray(R"({"library": "Central", "library_name": "Branch"})") << Amount() << Text() << true << Text()
            << Text("Branch");
    }

    void feeAndLibrary()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<double>, fee);
        QFETCH(std::optional<QString>, currency);
        QFETCH(bool, free);
        QFETCH(std::optional<QString>, libraryId);
        QFETCH(std::optional<QString>, libraryName);
        const Event event = Event::fromJson(parsed(json));
        QCOMPARE(event.feeAmount, fee);
        QCOMPARE(event.feeCurrency, currency);
        QCOMPARE(event.freeEntry, free);
        QCOMPARE(event.libraryId, libraryId);
        QCOMPARE(event.libraryDisplayName, libraryName);
        // Open and not full unless the service says so.
        QCOMPARE(event.registrationOpen, std::nullopt);
        // No row sends either flag, so both stay empty. This keeps "not stated" distinct from an
        // explicit false.
        QCOMPARE(event.fullyBooked, std::nullopt);
    }

    // Writing is narrower than reading. The numeric library id 3 comes out as the text "3", and
    // city and is_all_day are left out, so the read-back checks compare single fields instead of
    // the whole event.
    void eventWriterKeepsTheListForm()
    {
        const Event event
            = Event::fromJson(parsed(R"({"event_id": "9", "title": "Fair", "library": {"id": 3, "name": "C"},
            "fee": {"amount": 5, "currency": "PKR"}, "city": "Multan", "is_all_day": true})"));
        const Json written = event.toJson();
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE(written["library"], (Json{{"id", "3"}, {"name", "C"}}));
        QCOMPARE(written["fee"], (Json{{"amount", 5.0}, {"currency", "PKR"}}));
        QVERIFY(!written.contains("city") && !written.contains("is_all_day"));
        QCOMPARE(Event::fromJson(written).feeAmount, event.feeAmount);
        QCOMPARE(Event::fromJson(written).libraryDisplayName, event.libraryDisplayName);
    }

    void registrations()
    {
        // event_id 14 wins over id 2 inside the nested event. The status is lower-cased here,
        // while Event keeps "Pending" as it was sent, and the event id is a number here but text
        // in Event.
        const EventRegistration registration
            = EventRegistration::fromJson(parsed(R"({"status": "APPROVED", "amount": "500",
            "currency": "PKR", "event": {"event_id": "14", "id": 2, "title": "Fair", "start_at": "2024-06-20",
            "library": {"name": "Central"}}})"));
        QCOMPARE(registration,
                 (EventRegistration{.eventId = 14,
                                    .eventTitle = QStringLiteral("Fair"),
                                    .startsOn = QStringLiteral("2024-06-20"),
                                    .libraryDisplayName = QStringLiteral("Central"),
                                    .status = QStringLiteral("approved"),
                                    .amount = 500,
                                    .currency = QStringLiteral("PKR")}));
        QCOMPARE(EventRegistration::fromJson(parsed(R"({"status": "pending"})")).eventId, std::nullopt);
        // An array where an object is expected gives a default record instead of an error.
        QCOMPARE(EventRegistration::fromJson(parsed(R"(["x"])")), EventRegistration{});
    }

    void query_data()
    {
        QTest::addColumn<EventsRequest>("request");
        QTest::addColumn<Json>("query");
        // The search text is trimmed to "fair" and the paid filter becomes free_paid. The unset
        // city is sent as null, and upcoming stays "true" next to the paid filter.
        QTest::newRow("paid, trimmed search, a library")
            << EventsRequest{.libraryId = 4, .filter = QStringLiteral("paid"), .searchText = QStringLiteral("  fair ")}
            << Json{{"upcoming", "true"}, {"search", "fair"}, {"free_paid", "paid"},
                    {"city_id", nullptr}, {"library_id", 4},  {"per_page", 100}};
        // The upcoming filter adds no free_paid key, and a search of spaces only becomes null
        // instead of an empty string.
        QTest::newRow("upcoming, blank search")
            << EventsRequest{.cityId = 5, .filter = QStringLiteral("upcoming"), .searchText = QStringLiteral("   ")}
            << Json{{"upcoming", "true"},
                    {"search", nullptr},
                    {"city_id", 5},
                    {"library_id", nullptr},
                    {"per_page", 100}};
        QTest::newRow("nothing chosen") << EventsRequest{}
                                        << Json{{"upcoming", "true"},
                                                {"search", nullptr},
                                                {"city_id", nullptr},
                                                {"library_id", nullptr},
                                                {"per_page", 100}};
    }

    void query()
    {
        QFETCH(EventsRequest, request);
        QFETCH(Json, query);
        // The comparison is on the whole object, so a key holding null is not equal to a key that
        // is absent.
        QCOMPARE(request.toJson(), query);
    }

    void listAnswer()
    {
        // The text "x" is not an event but still takes a place in the list as a default Event, so
        // the size is 2 and positions match the answer.
        const EventsResponse answer = EventsResponse::fromJson(
            parsed(R"({"success": true, "data": [{"id": 1}, "x"], "meta": {"pagination": {"total": 2}}})"));
        QCOMPARE(answer.data.events.size(), 2);
        QCOMPARE(answer.data.events.at(1), Event{});
        QCOMPARE(answer.data.pagination->total, std::optional<qint64>(2));
        // The list is read when data itself is the array, not from data.events. The writer does
        // nest it under data.events, so written output does not have the shape that fromJson
        // reads.
        QVERIFY(EventsResponse::fromJson(parsed(R"({"data": {"events": [{"id": 1}]}})")).data.events.isEmpty());
        QCOMPARE(answer.toJson()["data"]["events"].size(), 2u);
    }
};

// The guiless main creates a core application without a GUI. The moc include after it is needed
// because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEventRecords)
#include "tst_event_records.moc"
