/*
 * Checks a configuration document that carries its own lifetime: how it is read, written back,
 * stamped with a time of receipt and judged expired. Reading gives an optional that is empty when
 * a required part is missing or misshapen. A freshly read document has no receipt time and so
 * counts as expired until receivedOn returns a stamped copy. Lifetimes are in seconds while
 * receipt and current times are in milliseconds, a difference the expiry rows depend on.
 */
#include "models/response/app_config.h"

#include <QtTest>

#include <limits>

namespace {

// Fills in just the two fields that the expiry rows vary and leaves the others at their defaults.
AppConfig configOf(qint64 ttlSeconds, std::optional<qint64> receivedAt)
{
    AppConfig config;
    config.ttlSeconds = ttlSeconds;
    config.receivedAt = receivedAt;
    return config;
}

}  // namespace

class TestAppConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("issuedAt");
        QTest::addColumn<qint64>("ttlSeconds");

        QTest::newRow("plain") << QByteArray(R"({"values": {"a": 1}, "issued_at": 1700000000, "ttl_seconds": 600})")
                               << true << qint64(1700000000) << qint64(600);
        // Numbers may arrive as text, an empty "values" map is acceptable, and a lifetime of 0 is
        // a readable value, unlike a negative one.
        QTest::newRow("numeric texts, empty values, no lifetime")
            << QByteArray(R"({"values": {}, "issued_at": "1700000000", "ttl_seconds": "0"})") << true
            << qint64(1700000000) << qint64(0);
        // Fractions are cut off, not rounded: 5.9 becomes 5 and 60.7 becomes 60.
        QTest::newRow("decimals truncated") << QByteArray(R"({"values": {}, "issued_at": 5.9, "ttl_seconds": 60.7})")
                                            << true << qint64(5) << qint64(60);
        // An empty list is not accepted in place of an empty map. The zeros in this and the other
        // unreadable rows only fill the columns, because the test returns before comparing them.
        QTest::newRow("values a list") << QByteArray(R"({"values": [], "issued_at": 1, "ttl_seconds": 1})") << false
                                       << qint64(0) << qint64(0);
        QTest::newRow("values missing") << QByteArray(R"({"issued_at": 1, "ttl_seconds": 1})") << false << qint64(0)
                                        << qint64(0);
        // A negative lifetime makes the whole document unreadable; it is not raised to 0.
        QTest::newRow("negative lifetime")
            << QByteArray(R"({"values": {}, "issued_at": 1, "ttl_seconds": -1})") << false << qint64(0) << qint64(0);
        QTest::newRow("no issue time") << QByteArray(R"({"values": {}, "ttl_seconds": 10})") << false << qint64(0)
                                       << qint64(0);
        QTest::newRow("issue time not a number")
            << QByteArray(R"({"values": {}, "issued_at": "soon", "ttl_seconds": 1})") << false << qint64(0)
            << qint64(0);
        QTest::newRow("not a map") << QByteArray("[1, 2]") << false << qint64(0) << qint64(0);
    }
    void reading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(qint64, issuedAt);
        QFETCH(qint64, ttlSeconds);

        const std::optional<AppConfig> config = AppConfig::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(config.has_value(), readable);
        // Past this point the optional is dereferenced, so unreadable rows have to leave here.
        if (!readable)
            return;
        QCOMPARE(config->issuedAt, issuedAt);
        QCOMPARE(config->ttlSeconds, ttlSeconds);
        // The receipt time is not set by reading an answer that lacks it. The caller adds it
        // through receivedOn.
        QVERIFY(!config->receivedAt);
        // With a lifetime of 0 the document is already expired at the very millisecond of its
        // receipt, here 1000.
        if (ttlSeconds == 0)
            QVERIFY(config->receivedOn(1000).isExpired(1000));  // an empty window
    }

    void cacheable_data()
    {
        // Holds the JSON text to store under "cacheable". Just the literal false switches caching
        // off; the text "false", the number 0 and null leave it on, as does a missing key.
        QTest::addColumn<QByteArray>("value");  // empty: key absent
        QTest::addColumn<bool>("cacheable");
        QTest::newRow("absent") << QByteArray() << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("text false") << QByteArray(R"("false")") << true;
        QTest::newRow("zero") << QByteArray("0") << true;
        QTest::newRow("null") << QByteArray("null") << true;
    }
    void cacheable()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, cacheable);
        Json json = Json::parse(R"({"values": {}, "issued_at": 1, "ttl_seconds": 1})");
        // Empty bytes are not valid JSON, so they serve as the sign to leave the key out
        // altogether.
        if (!value.isEmpty())
            json["cacheable"] = Json::parse(value.toStdString());
        // The dereference relies on the base document being readable in every row. Only
        // "cacheable" differs between rows, and an odd value there must not make the document
        // unreadable.
        QCOMPARE(AppConfig::fromJson(json)->cacheable, cacheable);
    }

    void storedFormKeepsItsOrderAndTheStamp()
    {
        // The keys are deliberately in a different order from the stored form below, so the
        // comparison proves that toJson sets its own order and does not echo the input.
        const AppConfig read
            = *AppConfig::fromJson(Json::parse("{\"ttl_seconds\": 600, \"cacheable\": false, \"values\": "
                                               "{\"base_url\": \"https://x/\"}, \"issued_at\": 7}"));
        // No "received_at" appears here: an unstamped configuration leaves the key out instead of
        // writing null.
        const QByteArray stored(
            "{\"values\":{\"base_url\":\"https://x/\"},\"issued_at\":7,\"ttl_seconds\":600,\"cacheable\":false}");
        QCOMPARE(toJsonBytes(read.toJson()), stored);

        // receivedOn returns a stamped copy. The check on "read" two lines further down makes sure
        // that the original stays unstamped.
        const AppConfig stamped = read.receivedOn(1'700'000'000'123);
        QCOMPARE(stamped.receivedAt, std::optional<qint64>(1'700'000'000'123));
        QVERIFY(!read.receivedAt);
        // The stamp has to survive storage. If it were lost, a configuration loaded again would
        // count as never received and therefore as expired.
        const std::optional<AppConfig> back = AppConfig::fromJson(stamped.toJson());
        QVERIFY(back);
        QCOMPARE(*back, stamped);
        // The stamp is expected as the last key, directly before the closing brace, after the four
        // keys of the unstamped form.
        const std::string stampedEnd(R"("received_at":1700000000123})");
        QVERIFY(stamped.toJson().dump().ends_with(stampedEnd));
    }

    void baseUrl_data()
    {
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QString>("baseUrl");  // null: none
        // The JSON escape turns into a real line break, so trimming must remove line breaks as
        // well as spaces. The trailing slash belongs to the address and stays.
        QTest::newRow("trimmed") << QByteArray("{\"base_url\": \"  https://api.example.org/v2/ \\n\"}")
                                 << "https://api.example.org/v2/";
        QTest::newRow("blank") << QByteArray(R"({"base_url": "   "})") << QString();
        // A number is not converted to text here; it counts as no address at all.
        QTest::newRow("a number") << QByteArray(R"({"base_url": 42})") << QString();
        QTest::newRow("absent") << QByteArray("{\"other\": \"https://x/\"}") << QString();
    }
    void baseUrl()
    {
        QFETCH(QByteArray, values);
        QFETCH(QString, baseUrl);
        AppConfig config;
        config.values = Json::parse(values.toStdString());
        // The null string in the column is translated to an empty optional. A blank address must
        // therefore come back as "none", not as an empty text.
        QCOMPARE(config.baseUrl(), baseUrl.isNull() ? std::nullopt : std::optional(baseUrl));
    }

    void expiry_data()
    {
        constexpr qint64 received = 1'700'000'000'000;
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        QTest::addColumn<qint64>("ttlSeconds");
        QTest::addColumn<std::optional<qint64>>("receivedAt");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("expired");

        QTest::newRow("never received") << qint64(600) << std::optional<qint64>() << received << true;
        QTest::newRow("just received") << qint64(600) << std::optional(received) << received << false;
        // 600 seconds are 600,000 milliseconds. At 599,999 after receipt the document still holds,
        // and at exactly 600,000 it has expired, so the end of the window is exclusive.
        QTest::newRow("last moment") << qint64(600) << std::optional(received) << received + 599'999 << false;
        QTest::newRow("end of lifetime") << qint64(600) << std::optional(received) << received + 600'000 << true;
        // A clock up to and including 60,000 ms behind the receipt time is tolerated. At 60,001 ms
        // the receipt lies too far in the future and the document counts as expired.
        QTest::newRow("clock 60 s behind") << qint64(600) << std::optional(received) << received - 60'000 << false;
        QTest::newRow("clock further behind") << qint64(600) << std::optional(received) << received - 60'001 << true;
        QTest::newRow("no lifetime") << qint64(0) << std::optional(received) << received << true;
        // Turning this lifetime into milliseconds by a plain multiplication by 1000 would overflow
        // qint64. The row demands an answer that avoids that.
        QTest::newRow("endless lifetime") << max << std::optional(received) << max - 1 << false;
        // Receipt time plus 1000 ms would pass the largest qint64. The clock is just 1 ms behind,
        // inside the tolerance, so the document is still valid.
        QTest::newRow("received at the end of time") << qint64(1) << std::optional(max) << max - 1 << false;
    }
    void expiry()
    {
        QFETCH(qint64, ttlSeconds);
        QFETCH(std::optional<qint64>, receivedAt);
        QFETCH(qint64, now);
        QFETCH(bool, expired);
        QCOMPARE(configOf(ttlSeconds, receivedAt).isExpired(now), expired);
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
