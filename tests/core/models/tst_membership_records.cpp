/*
 * Checks how the library, membership, plan, payment and my-libraries records pick values from
 * alternative keys, derive states and durations, and write themselves back. Most tests come in
 * pairs: a function ending in _data fills a table and its partner runs once for each row.
 * Membership states depend on the clock, so initTestCase fixes the zone and the time source before
 * the tests and cleanupTestCase puts an empty source in its place. Round trips read a record's own
 * output again, which shows both that the writer's keys are understood and which fields it drops.
 */
#include "models/library.h"
#include "models/membership.h"
#include "network/http_client.h"
#include "support/fixed_time_zone.h"
#include "support/test_helpers.h"
#include "toolkit/clock.h"

#include <QtTest>

using OptionalText = std::optional<QString>;
using OptionalNumber = std::optional<qint64>;

namespace {

// Typed empty values for the tables: a bare std::nullopt has a type of its own and would not match
// an optional column.
const OptionalText none;
const OptionalNumber noNumber;

Json parsed(const QByteArray& text)
{
    return Json::parse(text.toStdString());
}

// 15 June 2024, 12:00 local time (UTC+5).
const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::LocalTime);

// A membership without a status adds an empty text, so the result has one entry per membership and
// positions stay comparable.
QStringList statusesOf(const QList<Membership>& memberships)
{
    QStringList statuses;
    for (const Membership& membership : memberships)
        statuses.append(membership.status.value_or(QString()));
    return statuses;
}

}  // namespace

// Local time is UTC+5 and "now" is fixed throughout.
class TestMembershipRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // In this POSIX notation the sign is reversed: PKT-5 is five hours ahead of UTC, not
        // behind. Local noon is therefore 07:00 UTC.
        useFixedTimeZone("PKT-5");
        // The source converts the local time each time it is asked, giving milliseconds since the
        // epoch.
        Clock::setSource([] { return now.toMSecsSinceEpoch(); });
    }
    void cleanupTestCase() { Clock::setSource({}); }

    void libraryAliases_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<OptionalText>("id");
        QTest::addColumn<OptionalText>("name");
        QTest::addColumn<OptionalNumber>("titlesCount");
        // Ids are kept as text, so the number 7 reads as "7", while counts stay numbers.
        QTest::newRow("second keys") << QByteArray(R"({"library_id": 7, "value": "Central", "books_count": 40})")
                                     << OptionalText("7") << OptionalText("Central") << OptionalNumber(40);
        // Zero is a value, not an absence: id 0 becomes "0" and library_id 7 is not consulted.
        QTest::newRow("first key wins, even 0") << QByteArray(
            R"({"id": 0, "library_id": 7, "name": "Central", "value": "Other", "titles_count": 5, "books_count": 40})")
                                                << OptionalText("0") << OptionalText("Central") << OptionalNumber(5);
        // An empty text is present: it stops the search and reads as none.
        QTest::newRow("null first key falls through, empty one does not")
            << QByteArray(
                   R"({"id": null, "library_id": "7", "name": "", "value": "Other", "available_titles_count": "9"})")
            << OptionalText("7") << none << OptionalNumber(9);
        // A name may be an object, in which case its title becomes the library's name.
        QTest::newRow("name object gives its name")
            << QByteArray(R"({"name": {"title": "Central"}})") << none << OptionalText("Central") << noNumber;
    }
    void libraryAliases()
    {
        QFETCH(QByteArray, json);
        QFETCH(OptionalText, id);
        QFETCH(OptionalText, name);
        QFETCH(OptionalNumber, titlesCount);
        const Library library = Library::fromJson(parsed(json));
        QCOMPARE(library.id, id);
        QCOMPARE(library.name, name);
        QCOMPARE(library.titlesCount, titlesCount);
    }

    void libraryReadsPlaceAndPosition()
    {
        // Coordinates and distance may be text or numbers and read as numbers either way. The city
        // object gives its name, but its id 3 does not become cityId; the checks at the end show
        // city_id filling that field.
        const Library library = Library::fromJson(parsed(R"({
            "address": "Mall Road", "lat": "31.5", "lng": 74.3, "city": {"id": 3, "name": "Lahore"}, "country": "Pakistan",
            "distance_km": "2.5", "map_link": "geo:31.5,74.3"})"));
        QCOMPARE(library.location, OptionalText("Mall Road"));
        QCOMPARE(library.latitude, 31.5);
        QCOMPARE(library.longitude, 74.3);
        QCOMPARE(library.city, OptionalText("Lahore"));
        QCOMPARE(library.country, OptionalText("Pakistan"));
        QCOMPARE(library.cityId, std::nullopt);
        QCOMPARE(library.kilometresAway, 2.5);
        QCOMPARE(library.mapLink, OptionalText("geo:31.5,74.3"));
        QCOMPARE(Library::fromJson(parsed(R"({"city": "Lahore", "city_id": "3"})")).city, OptionalText("Lahore"));
        QCOMPARE(Library::fromJson(parsed(R"({"city": "Lahore", "city_id": "3"})")).cityId, 3);
    }

    void libraryImageIsMadeAbsolute_data()
    {
        // The column holds JSON source, quotes included, because the test splices it into an
        // object as the value of image_url.
        QTest::addColumn<QByteArray>("imageUrl");
        QTest::addColumn<OptionalText>("expected");
        QTest::newRow("path from the root")
            << QByteArray(R"("/storage/7.png")") << OptionalText("https://lib.test/storage/7.png");
        QTest::newRow("full address") << QByteArray("\"https://cdn.test/7.png\"")
                                      << OptionalText("https://cdn.test/7.png");
        // An empty address reads as none; it is not joined to the origin, which would give an
        // address without a picture.
        QTest::newRow("empty") << QByteArray(R"("")") << none;
    }
    void libraryImageIsMadeAbsolute()
    {
        QFETCH(QByteArray, imageUrl);
        QFETCH(OptionalText, expected);
        // As the request routine reads an answer from that host, in place and, for a
        // large answer, on a worker thread.
        for (const bool large : {false, true}) {
            // The origin travels with the answer, and a path that begins with a slash is joined to
            // it while a full address passes unchanged. Both values of large must give the same
            // result, so the origin has to reach the reading code on the worker thread as well.
            ApiAnswer answer;
            answer.body = parsed(R"({"image_url": )" + imageUrl + "}");
            answer.pictureOrigin = QStringLiteral("https://lib.test");
            answer.large = large;
            QCOMPARE(runTask(answer.read<Library>()).imageUrl, expected);
        }
    }

    void libraryNotAnObject()
    {
        // JSON that is not an object gives a default record instead of an error, and the text
        // inside the list or on its own is not taken as the name.
        QCOMPARE(Library::fromJson(parsed(R"(["Central"])")), Library());
        QCOMPARE(Library::fromJson(parsed(R"("Central")")), Library());
    }

    void libraryWritesItsFixedKeys()
    {
        // moc takes "//" inside a raw string for a comment: addresses stay in plain literals.
        const Library library
            = Library::fromJson(parsed(R"({"id": 7, "name": "Central", "lat": 31.5, "rooms_count": 2, "image_url": )"
                                       "\"https://cdn.test/7.png\""
                                       R"(, "map_link": "m"})"));
        // Absent fields are written as null, so the set of keys does not depend on what was read.
        // The mapLink read above is not among them.
        QCOMPARE(toJsonBytes(library.toJson()),
                 QByteArray(R"({"id":"7","name":"Central","type":null,"description":null,"location":null,)"
                            R"("latitude":31.5,"longitude":null,"phone":null,"email":null,"image_url":)"
                            "\"https://cdn.test/7.png\","
                            R"("rooms_count":2,"shelves_count":null,"titles_count":null,"available_copies_count":null,)"
                            R"("city":null,"country":null,"city_id":null,"distance_km":null})"));
        // As mapLink is not written, it cannot survive the round trip, so the expected record is a
        // copy with that field cleared.
        Library withoutMapLink = library;
        withoutMapLink.mapLink.reset();
        QCOMPARE(Library::fromJson(library.toJson()), withoutMapLink);
    }

    // No row has more than one flag true. An expiry that has passed moves an active membership
    // from active to expired, while a cancelled or missing status leaves all three false.
    void membershipStates_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<OptionalText>("expiry");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("pending");
        // Case does not matter in the status, and "approved" counts as active just as "active"
        // does. Without an expiry the membership does not run out.
        QTest::newRow("approved, no expiry") << QStringLiteral("Approved") << none << true << false << false;
        QTest::newRow("active, expired a minute ago")
            << QStringLiteral("active") << OptionalText("2024-06-15T11:59:00") << false << true << false;
        QTest::newRow("active, expires in a minute")
            << QStringLiteral("active") << OptionalText("2024-06-15T12:01:00") << true << false << false;
        // The boundary belongs to expired: a membership is active only while its expiry is later
        // than now, so equal times end it.
        QTest::newRow("active, expiry exactly now")
            << QStringLiteral("active") << OptionalText("2024-06-15T12:00:00") << false << true << false;
        // 06:59 UTC is 11:59 local time, one minute before now.
        QTest::newRow("active, expiry in universal time")
            << QStringLiteral("active") << OptionalText("2024-06-15T06:59:00Z") << false << true << false;
        // A date without a time means the start of that day, so today's date passed twelve hours
        // before noon. Tomorrow's date, in the next row, is still twelve hours ahead.
        QTest::newRow("expiry date today: over all day")
            << QStringLiteral("active") << OptionalText("2024-06-15") << false << true << false;
        QTest::newRow("expiry date tomorrow")
            << QStringLiteral("approved") << OptionalText("2024-06-16") << true << false << false;
        // An expiry that cannot be read as a date acts like no expiry and leaves the membership
        // active.
        QTest::newRow("active, expiry not a date")
            << QStringLiteral("active") << OptionalText("soon") << true << false << false;
        // A past expiry alone does not make a membership expired: the status has to be an active
        // one first.
        QTest::newRow("cancelled, expiry past")
            << QStringLiteral("cancelled") << OptionalText("2024-01-01") << false << false << false;
        // The status "expired" decides by itself, even with an expiry years ahead.
        QTest::newRow("expired, expiry ahead")
            << QStringLiteral("EXPIRED") << OptionalText("2030-01-01") << false << true << false;
        // Pending also ignores the expiry, which lies in the past here.
        QTest::newRow("pending") << QStringLiteral("Pending") << OptionalText("2024-01-01") << false << false << true;
        QTest::newRow("no status") << QString() << none << false << false << false;
    }
    void membershipStates()
    {
        QFETCH(QString, status);
        QFETCH(OptionalText, expiry);
        QFETCH(bool, active);
        QFETCH(bool, expired);
        QFETCH(bool, pending);
        Json json = Json::object();
        // The null QString of the "no status" row means that the key is left out, which differs
        // from sending an empty status. An absent expiry is left out in the same way.
        if (!status.isNull())
            json["status"] = status.toStdString();
        if (expiry)
            json["expires_at"] = expiry->toStdString();
        const Membership membership = Membership::fromJson(json);
        QCOMPARE(membership.isActive(), active);
        QCOMPARE(membership.isExpired(), expired);
        QCOMPARE(membership.isPending(), pending);
    }

    void membershipAliases_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written");  // as toJson writes the record read
        // Each field written here has a competing key with another value, so a change in search
        // order shows up: subscription_id 3 wins over id 9, and the membership's own limit 4 over
        // the plan's 3. The status is lowered from "Active" to "active".
        QTest::newRow("first keys")
            << QByteArray(R"({"subscription_id": 3, "id": 9, "status": "Active", "subscription_status": "pending",
                             "membership_number": "M-3", "card_number": "C", "starts_at": "2024-01-01", "approved_at": "x",
                             "expires_at": "2025-01-01", "valid_until": "y", "currently_borrowed": 2, "books_on_loan": 5,
                             "borrowing_limit": 4, "plan": {"max_books": 3}})")
            << QByteArray(
                   R"({"subscription_id":"3","status":"active","membership_number":"M-3","starts_at":"2024-01-01",)"
                   R"("expires_at":"2025-01-01","currently_borrowed":2,"borrowing_limit":4})");
        // With the first keys gone, id and the other alternatives supply the values. The text "1"
        // becomes the number 1, and the limit is null because neither the membership nor a plan
        // gives one.
        QTest::newRow("last keys")
            << QByteArray(
                   R"({"id": 9, "subscription_status": "PENDING", "card_number": "C-9", "approved_at": "2024-02-02",
                             "expiry_date": "2025-02-02", "active_loans_count": "1"})")
            << QByteArray(
                   R"({"subscription_id":"9","status":"pending","membership_number":"C-9","starts_at":"2024-02-02",)"
                   R"("expires_at":"2025-02-02","currently_borrowed":1,"borrowing_limit":null})");
        // A membership without a limit of its own takes the one from its plan, found here under
        // package as max_books.
        QTest::newRow("limit from the package")
            << QByteArray(R"({"package": {"max_books": 3}})")
            << QByteArray(R"({"subscription_id":null,"status":null,"membership_number":null,"starts_at":null,)"
                          R"("expires_at":null,"currently_borrowed":null,"borrowing_limit":3})");
        // The plan is chosen by the first key that is not null, whatever its type. "Gold" ends the
        // search but has no limit to give, so the package's 3 is not reached.
        QTest::newRow("a plan that is not an object hides the package")
            << QByteArray(R"({"plan": "Gold", "package": {"max_books": 3}})")
            << QByteArray(R"({"subscription_id":null,"status":null,"membership_number":null,"starts_at":null,)"
                          R"("expires_at":null,"currently_borrowed":null,"borrowing_limit":null})");
        // Null does not count as present, so the search goes on to membership_plan, whose limit
        // "6" is read as 6.
        QTest::newRow("null plan falls through to the last alias")
            << QByteArray(R"({"plan": null, "membership_plan": {"borrowing_limit": "6"}, "ends_at": "2025-03-03"})")
            << QByteArray(R"({"subscription_id":null,"status":null,"membership_number":null,"starts_at":null,)"
                          R"("expires_at":"2025-03-03","currently_borrowed":null,"borrowing_limit":6})");
    }
    void membershipAliases()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        const Membership membership = Membership::fromJson(parsed(json));
        Json json2 = membership.toJson();
        // No row names a library, so the nested one must be written exactly like a default
        // Library, as an object and not as null.
        QCOMPARE(json2["library"], Library().toJson());
        // The nested records are cut from this copy so that the rows need to spell out only the
        // membership's own keys.
        json2.erase("library");
        json2.erase("plan");
        QCOMPARE(toJsonBytes(json2), written);
        // The round trip writes the membership afresh, because json2 has lost its library and plan
        // by now.
        QCOMPARE(Membership::fromJson(membership.toJson()), membership);
    }

    void membershipNestsLibraryAndPlan()
    {
        // The nested records go through their own alternative keys: library_id and value for the
        // library, plan_id, title and amount for the plan. The unit "Months" is stored in lower
        // case.
        const Membership membership = Membership::fromJson(parsed(R"({"library": {"library_id": 7, "value": "Central"},
            "subscription_package": {"plan_id": 2, "title": "Gold", "amount": "12.5", "duration": 6, "duration_unit": "Months"}})"));
        QCOMPARE(membership.library.id, OptionalText("7"));
        QCOMPARE(membership.library.name, OptionalText("Central"));
        QCOMPARE(membership.plan.id, OptionalText("2"));
        QCOMPARE(membership.plan.name, OptionalText("Gold"));
        QCOMPARE(membership.plan.price, 12.5);
        QCOMPARE(membership.plan.durationType, OptionalText("months"));
        // Bare text in place of the library object leaves a default library; "Central" is not used
        // as its name.
        QCOMPARE(Membership::fromJson(parsed(R"({"library": "Central"})")).library, Library());
        QCOMPARE(Membership::fromJson(membership.toJson()), membership);
    }

    // At most one of the two durations is set in a row. A positive number of days that divides by
    // 30 is given as months, so 90 days are 3 months, while 45 days stay 45 days.
    void planDurations_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<OptionalNumber>("months");
        QTest::addColumn<OptionalNumber>("days");
        QTest::newRow("6 Months") << QByteArray(R"({"duration_value": 6, "duration_type": "Months"})")
                                  << OptionalNumber(6) << noNumber;
        // Years are turned into months, 1 * 12 = 12, and the value may be text.
        QTest::newRow("1 year") << QByteArray(R"({"duration_value": "1", "duration_type": "year"})")
                                << OptionalNumber(12) << noNumber;
        QTest::newRow("90 days") << QByteArray(R"({"duration": 90, "duration_unit": "days"})") << OptionalNumber(3)
                                 << noNumber;
        QTest::newRow("30 day") << QByteArray(R"({"duration_value": 30, "duration_type": "DAY"})") << OptionalNumber(1)
                                << noNumber;
        QTest::newRow("15 days") << QByteArray(R"({"duration_value": 15, "duration_type": "days"})") << noNumber
                                 << OptionalNumber(15);
        QTest::newRow("stored 45 days") << QByteArray(R"({"duration_days": 45})") << noNumber << OptionalNumber(45);
        QTest::newRow("stored 60 days") << QByteArray(R"({"duration_days": 60})") << OptionalNumber(2) << noNumber;
        // Stored days go before a value counted in days: 60 / 30 = 2 months, and the 10 is not
        // used.
        QTest::newRow("stored days before the value in days")
            << QByteArray(R"({"duration_value": 10, "duration_type": "days", "duration_days": 60})")
            << OptionalNumber(2) << noNumber;
        // A month unit needs a value. Without one the stored days take over, and 20 does not
        // divide by 30, so it stays in days.
        QTest::newRow("month unit without a value uses stored days")
            << QByteArray(R"({"duration_type": "month", "duration_days": 20})") << noNumber << OptionalNumber(20);
        // Weeks are not converted: with no stored days to fall back on, both results are absent
        // rather than 14 days.
        QTest::newRow("2 weeks") << QByteArray(R"({"duration_value": 2, "duration_type": "weeks"})") << noNumber
                                 << noNumber;
        // A value without a unit is not guessed at, so 3 is neither months nor days.
        QTest::newRow("no unit") << QByteArray(R"({"duration_value": 3})") << noNumber << noNumber;
        // Zero divides by 30 as well, yet it is given as 0 days and not as 0 months.
        QTest::newRow("0 days") << QByteArray(R"({"duration_value": 0, "duration_type": "days"})") << noNumber
                                << OptionalNumber(0);
        QTest::newRow("nothing") << QByteArray("{}") << noNumber << noNumber;
    }
    void planDurations()
    {
        QFETCH(QByteArray, json);
        QFETCH(OptionalNumber, months);
        QFETCH(OptionalNumber, days);
        const MembershipPlan plan = MembershipPlan::fromJson(parsed(json));
        QCOMPARE(plan.durationMonths(), months);
        QCOMPARE(plan.durationDays(), days);
    }

    void planAliasesAndWriter()
    {
        // The null price is passed over in favour of amount, and max_books is written back under
        // borrowing_limit.
        const MembershipPlan plan = MembershipPlan::fromJson(parsed(
            R"({"subscription_package_id": 4, "value": "Gold", "price": null, "amount": "12.5", "currency": "PKR",
                "duration_value": 6, "duration_type": "Month", "duration_days": 180, "max_books": 3, "description": "Best"})"));
        QCOMPARE(toJsonBytes(plan.toJson()),
                 QByteArray(R"({"id":"4","name":"Gold","price":12.5,"currency":"PKR","duration_value":6,)"
                            R"("duration_type":"month","duration_days":180,"borrowing_limit":3})"));
        // The description is read but not written, so the record expected after the round trip has
        // it cleared.
        MembershipPlan withoutDescription = plan;
        withoutDescription.description.reset();
        QCOMPARE(MembershipPlan::fromJson(plan.toJson()), withoutDescription);
        QCOMPARE(plan.description, OptionalText("Best"));
        QCOMPARE(MembershipPlan::fromJson(parsed(R"({"id": 1, "plan_id": 2})")).id, OptionalText("1"));
    }

    void paymentMethod()
    {
        // The id is a number in this record, unlike the text ids of libraries and plans, so "3"
        // reads as 3. The parentheses around the braces keep their commas from splitting the
        // macro's arguments.
        QCOMPARE(
            PaymentMethod::fromJson(parsed(R"({"id": "3", "name": "Bank", "details": "IBAN 1", "instructions": ""})")),
            (PaymentMethod{3, QStringLiteral("Bank"), QStringLiteral("IBAN 1"), none}));
        QCOMPARE(PaymentMethod::fromJson(parsed("[1]")), PaymentMethod());
    }

    void myLibrariesOrderAndShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("hasPagination");
        const QByteArray entries = R"([{"status": "expired"}, {"status": "pending"}, {"status": "rejected"},
                                       {"status": "active", "expires_at": "2024-01-01"}, {"status": "active"}])";
        // Active memberships come first, then pending ones, then the rest in the order received.
        // The entry whose expiry has passed is no longer active, so it stays behind "rejected" and
        // is the last "active" here. Expired ones have no rank of their own, or that entry would
        // stand before "rejected".
        const QStringList ranked{"active", "pending", "expired", "rejected", "active"};
        QTest::newRow("data is the list")
            << QByteArray(R"({"success": true, "data": )" + entries + "}") << ranked << false;
        // The pagination is read from meta at the top level, beside data and not inside it.
        QTest::newRow("subscriptions inside data")
            << QByteArray(R"({"data": {"subscriptions": )" + entries + R"(}, "meta": {"pagination": {"total": 5}}})")
            << ranked << true;
        // Here the type does matter: subscriptions is an object and not a list, so the search goes
        // on to the inner data. The plan of a membership behaves differently and stops at the
        // first key that is not null.
        QTest::newRow("data inside data")
            << QByteArray(R"({"data": {"subscriptions": {}, "data": )" + entries + "}}") << ranked << false;
        QTest::newRow("null meta") << QByteArray(R"({"data": [], "meta": null})") << QStringList() << false;
        // When no list is found the answer holds no memberships.
        QTest::newRow("no list") << QByteArray(R"({"data": {"items": "none"}})") << QStringList() << false;
    }
    void myLibrariesOrderAndShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, statuses);
        QFETCH(bool, hasPagination);
        const MyLibrariesResponse response = MyLibrariesResponse::fromJson(parsed(body));
        QCOMPARE(statusesOf(response.data.memberships), statuses);
        QCOMPARE(response.data.pagination.has_value(), hasPagination);
    }

    void myLibrariesWriters()
    {
        // A default request already carries its page size.
        QCOMPARE(toJsonBytes(MyLibrariesRequest().toJson()), QByteArray(R"({"per_page":100})"));
        const MyLibrariesResponse response = MyLibrariesResponse::fromJson(
            parsed(R"({"status": "1", "message": "OK", "data": [{"id": 3}], "meta": {"pagination": {"total": 1}}})"));
        const Json written = response.toJson();
        // The status "1" was read as success and is written under success as a boolean.
        QCOMPARE(written["success"], Json(true));
        QCOMPARE(written["code"], Json(nullptr));
        QCOMPARE(written["message"], Json("OK"));
        // The written list holds memberships as their own writer gives them, with all their keys,
        // not the short entries that were received.
        QCOMPARE(written["data"]["memberships"], Json::array({response.data.memberships.first().toJson()}));
        QCOMPARE(written["data"]["pagination"]["total"], Json(1));
        // Without pagination the key is left out, whereas an absent code is written as null.
        QVERIFY(!MyLibrariesResponse::fromJson(parsed(R"({"data": []})")).toJson()["data"].contains("pagination"));
    }
};

QTEST_GUILESS_MAIN(TestMembershipRecords)
#include "tst_membership_records.moc"
