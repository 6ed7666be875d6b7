/*
 * Checks parseJson from three sides: text it accepts must serialise to the same bytes as the
 * result of Json::parse, text it refuses must give no value and the right error, and nesting must
 * be taken up to exactly maxJsonDepth. Comparing bytes makes a difference in key order or number
 * kind visible too. Two builders generate the deep and the wide input.
 */
#include <QtTest>
#include "toolkit/json.h"

Q_DECLARE_METATYPE(JsonParseError)

namespace {

// nested(2, "7") gives [[7]]; without inner, the innermost list is empty.
QByteArray nested(int depth, const QByteArray& inner = QByteArray())
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// A map of count keys in descending order, so that no sorting can pass for the order.
QByteArray wideMap(int count)
{
    QByteArray text = "{";
    // For a count of 3 this gives {"k3":3,"k2":2,"k1":1}; the comma is left out at i == 1, the
    // last key.
    for (int i = count; i > 0; --i)
        text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + (i > 1 ? "," : "");
    return text + '}';
}

}  // namespace

class TestJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsKeyOrderAndNumberKind()
    {
        const auto value = parseJson(R"({"z": 12, "a": 12.0})");
        QVERIFY(value.has_value());
        QCOMPARE(toJsonBytes(*value), QByteArray(R"({"z":12,"a":12.0})"));
    }

    void readsAsTheLibrarysOwnParser_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("scalars") << QByteArray(R"([null, true, false, -3, 18446744073709551615, 1.5e3, "ب\u00e9"])");
        QTest::newRow("nested maps and lists")
            << QByteArray(R"({"a": {"b": [1, {"c": []}], "d": {}}, "e": [[], [{}]]})");
        QTest::newRow("repeated key in a small map") << QByteArray(R"({"a": 1, "b": 2, "a": 3})");
        // chopped(1) takes off the closing brace so that more keys can follow. k40 and k7 repeat
        // keys of the map, the first one among them, and new is added once.
        QTest::newRow("repeated key in a large map")
            << QByteArray(wideMap(40).chopped(1) + R"(,"k7": "again", "k40": {"x": 1}, "new": 0})");
        QTest::newRow("wide map") << wideMap(5000);
        QTest::newRow("wide maps inside a list") << "[" + wideMap(300) + "," + wideMap(17) + "]";
        QTest::newRow("a string of a map") << QByteArray("\"{\\\"a\\\": 1}\"");
    }
    void readsAsTheLibrarysOwnParser()
    {
        QFETCH(QByteArray, text);
        const Json reference = Json::parse(text.constBegin(), text.constEnd());
        // Starts as an error, so the check for NoError proves that parseJson also writes the
        // result on success.
        JsonParseError error = JsonParseError::TooDeep;
        const std::optional<Json> value = parseJson(text, &error);
        QVERIFY(value.has_value());
        QCOMPARE(error, JsonParseError::NoError);
        QCOMPARE(toJsonBytes(*value), toJsonBytes(reference));
    }

    void refusesWhatIsNotJsonOrNestsTooDeep_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<JsonParseError>("expected");
        QTest::newRow("html") << QByteArray("<html>") << JsonParseError::NotJson;
        QTest::newRow("empty") << QByteArray() << JsonParseError::NotJson;
        QTest::newRow("trailing text") << QByteArray(R"({"a": 1} x)") << JsonParseError::NotJson;
        QTest::newRow("cut short") << QByteArray(R"({"a": [1, 2)") << JsonParseError::NotJson;
        QTest::newRow("one level too deep") << nested(maxJsonDepth + 1) << JsonParseError::TooDeep;
        QTest::newRow("80,000 lists") << nested(80000) << JsonParseError::TooDeep;
        // The braces balance, so only the depth can be the reason to refuse it.
        QTest::newRow("80,000 maps") << QByteArray("{\"a\":").repeated(80000) + "1" + QByteArray(80000, '}')
                                     << JsonParseError::TooDeep;
        QTest::newRow("too deep inside a message") << "{\"message\":" + nested(80000) + "}" << JsonParseError::TooDeep;
    }
    void refusesWhatIsNotJsonOrNestsTooDeep()
    {
        QFETCH(QByteArray, text);
        QFETCH(JsonParseError, expected);
        JsonParseError error = JsonParseError::NoError;
        QVERIFY(!parseJson(text, &error).has_value());
        QCOMPARE(error, expected);
    }

    void takesNestingUpToTheLimit()
    {
        const std::optional<Json> value = parseJson(nested(maxJsonDepth, "7"));
        QVERIFY(value.has_value());
        const Json* inner = &*value;
        // Each at(0) goes one list down, so after maxJsonDepth steps the pointer rests on the 7.
        // It points into value, which has to stay alive.
        for (int level = 0; level < maxJsonDepth; ++level)
            inner = &inner->at(0);
        QCOMPARE(*inner, Json(7));
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
