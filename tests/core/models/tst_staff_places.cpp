/*
 * Reads libraries, rooms and racks from JSON and checks how forgiving the readers are. Numbers may
 * arrive as texts, place names as objects or plain texts, and missing or odd values fall back to a
 * default instead of failing. The data slots vary one key at a time through parsed() and
 * fromJson(), while two others compare whole records. The count rows are run against three record
 * types, so those types must keep reading the shared key alike.
 */
#include "models/staff/staff_places.h"

#include <QtTest>

using OptionalText = std::optional<QString>;

namespace {

// A row's value must have exactly its column's type, so std::nullopt itself could not be streamed
// into an OptionalText column.
const OptionalText none;

// Takes bytes so that counts() can pass a text it has joined together. Malformed JSON throws here,
// before any reader is called.
Json parsed(const QByteArray& text)
{
    return Json::parse(text.toStdString());
}

}  // namespace

class TestStaffPlaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void libraryIsActive_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("active");
        QTest::newRow("no status") << QByteArray("{}") << true;
        QTest::newRow("null status") << QByteArray(R"({"status": null})") << true;
        // A missing, null or empty status makes a library active. Any other text than "active"
        // makes it inactive, and the comparison minds the case.
        QTest::newRow("empty status counts as none") << QByteArray(R"({"status": ""})") << true;
        QTest::newRow("active") << QByteArray(R"({"status": "active"})") << true;
        QTest::newRow("other case is another status") << QByteArray(R"({"status": "Active"})") << false;
        QTest::newRow("suspended") << QByteArray(R"({"status": "suspended"})") << false;
    }
    void libraryIsActive()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, active);
        QCOMPARE(StaffManagedLibrary::fromJson(parsed(json)).isActive(), active);
    }

    void libraryPlaceNames_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<OptionalText>("city");
        QTest::addColumn<OptionalText>("country");
        // A place may be an object, which gives its "name", or a plain text, which is taken as it
        // is. The object's own id must not end up in cityId or countryId.
        QTest::newRow("objects") << QByteArray(
            R"({"city": {"id": 3, "name": "Lahore"}, "country": {"id": 1, "name": "Pakistan"}})")
                                 << OptionalText("Lahore") << OptionalText("Pakistan");
        QTest::newRow("texts") << QByteArray(R"({"city": "Lahore", "country": "Pakistan"})") << OptionalText("Lahore")
                               << OptionalText("Pakistan");
        // A number is not turned into a place name, so 92 gives no country, just as an empty text
        // gives no city.
        QTest::newRow("empty and numbers") << QByteArray(R"({"city": "", "country": 92})") << none << none;
    }
    void libraryPlaceNames()
    {
        QFETCH(QByteArray, json);
        QFETCH(OptionalText, city);
        QFETCH(OptionalText, country);
        const StaffManagedLibrary library = StaffManagedLibrary::fromJson(parsed(json));
        QCOMPARE(library.city, city);
        QCOMPARE(library.country, country);
        // The ids come only from their own keys.
        QCOMPARE(library.cityId, std::nullopt);
        QCOMPARE(library.countryId, std::nullopt);
    }

    void libraryReadsEveryField()
    {
        // The value forms are mixed on purpose: id "7", city_id "3" and shelves_count "12" are
        // texts, country_id is a number, copies_count is the decimal 300.0, and "yes" stands for
        // true.
        const StaffManagedLibrary library = StaffManagedLibrary::fromJson(parsed(R"({
            "id": "7", "name": "Central", "type": "public", "status": "active", "description": "Old town",
            "location": "Mall Road", "map_link": "geo:31.5,74.3", "country_id": 1, "city_id": "3",
            "country": "Pakistan", "city": {"name": "Lahore"}, "contact_email": "c@lib.test", "contact_phone": "042",
            "image_url": "/img/7.png", "rooms_count": 4, "shelves_count": "12", "copies_count": 300.0, "can_edit": "yes"})"));
        // Designated initializers must follow the order in which the members are declared, so
        // moving a member in the struct means moving it here too.
        const StaffManagedLibrary expected{
            .id = 7,
            .name = QStringLiteral("Central"),
            .type = QStringLiteral("public"),
            .status = QStringLiteral("active"),
            .description = QStringLiteral("Old town"),
            .location = QStringLiteral("Mall Road"),
            .mapLink = QStringLiteral("geo:31.5,74.3"),
            .countryId = 1,
            .cityId = 3,
            .country = QStringLiteral("Pakistan"),
            .city = QStringLiteral("Lahore"),
            .contactEmail = QStringLiteral("c@lib.test"),
            .contactPhone = QStringLiteral("042"),
            .imageUrl = QStringLiteral("/img/7.png"),
            .roomsCount = 4,
            .shelvesCount = 12,
            .copiesCount = 300,
            .canEdit = true,
        };
        QCOMPARE(library, expected);
        // The right to edit has to be granted by the answer: without the key it is false.
        QCOMPARE(StaffManagedLibrary::fromJson(parsed("{}")).canEdit, false);
    }

    void counts_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<qint64>("expected");
        // Rows hold a bare JSON value, with its quotes when it is a text, because counts() puts it
        // straight after the key.
        QTest::newRow("text") << QByteArray(R"("12")") << qint64(12);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
        QTest::newRow("word") << QByteArray(R"("many")") << qint64(0);
        // The fraction is cut off and not rounded, so 12.9 gives 12.
        QTest::newRow("decimal") << QByteArray("12.9") << qint64(12);
    }
    void counts()
    {
        QFETCH(QByteArray, count);
        QFETCH(qint64, expected);
        // For the first row this gives {"copies_count": "12"}. The same object is then read as a
        // library, a room and a rack.
        const Json json = parsed(R"({"copies_count": )" + count + "}");
        QCOMPARE(StaffManagedLibrary::fromJson(json).copiesCount, expected);
        QCOMPARE(StaffRoom::fromJson(json).copiesCount, expected);
        QCOMPARE(StaffShelf::fromJson(json).copiesCount, expected);
    }

    void roomAndRack()
    {
        // These values are given by position, so the order of the struct's members matters here.
        // The empty description is expected as none and not as an empty text.
        QCOMPARE(StaffRoom::fromJson(parsed(
                     R"({"id": 2, "name": "Fiction", "description": "", "shelves_count": "3", "copies_count": 40})")),
                 (StaffRoom{2, QStringLiteral("Fiction"), none, 3, 40}));
        QCOMPARE(
            StaffShelf::fromJson(parsed(
                R"({"id": 5, "room_id": "2", "name": "R-3", "code": "SH-0005", "description": "Top", "copies_count": 9})")),
            (StaffShelf{5, 2, QStringLiteral("R-3"), QStringLiteral("SH-0005"), QStringLiteral("Top"), 9}));
        // A rack without a room has no room id at all, which is kept apart from an id of 0.
        QCOMPARE(StaffShelf::fromJson(parsed(R"({"room_id": null})")).roomId, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestStaffPlaces)
#include "tst_staff_places.moc"
