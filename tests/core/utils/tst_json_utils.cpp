/*
 * Pins down how the JsonUtils readers treat each kind of JSON value a record may hold, from plain
 * text to nested maps and numbers out of range. The table tests store one parsed value under the
 * key "v", call one reader, turn its optional answer into text and compare that with the expected
 * column. The name and text tests hand the parsed value over directly, since those two functions
 * take no key. The remaining tests cover what a table of texts cannot show: which element pick
 * points at, that a map is copied, and that odd input raises no exception.
 */
#include "utils/json_utils.h"

#include <QtTest>

namespace {

// Each reader is tried on the value stored under one key, so one table covers
// every kind of value.
Json underKey(const QByteArray& valueText)
{
    // The double braces make an object: the JSON library reads a list of two-element lists that
    // begin with a string as key and value pairs, so the text 12 becomes {"v": 12}. Malformed text
    // in a table row would throw here, before the reader is called.
    return Json{{"v", Json::parse(valueText.toStdString())}};
}

const QString absent;  // a null text stands for "no value" in the tables

QString shown(const std::optional<QString>& value)
{
    return value.value_or(absent);
}

// With 17 significant digits two different doubles cannot print alike, so nothing is hidden by
// rounding. Values that binary holds exactly stay short: 2.75 prints as 2.75 and 1e3 as 1000.
template <class T>
QString shown(const std::optional<T>& value)
{
    return value ? QString::number(*value, 'g', 17) : absent;
}

// A plain function wins over the template when both match equally well, so booleans arrive here
// and print as words instead of 1 and 0.
QString shown(const std::optional<bool>& value)
{
    return value ? (*value ? QStringLiteral("true") : QStringLiteral("false")) : absent;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot with a partner ending in _data runs once for
// every row the partner adds, and QFETCH reads that row's columns by name, so the names and types
// in both must agree.
class TestJsonUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickTakesFirstNonNullKeyInOrder()
    {
        // "id" is present but null, which has to count the same as a missing key.
        const Json record = Json::parse(R"({"id": null, "user_id": 7, "uid": 9})");
        QCOMPARE(*JsonUtils::pick(record, {"id", "user_id"}), Json(7));
        // The record lists user_id before uid, yet 9 is expected: the order of the keys in the
        // call decides, not their order in the record.
        QCOMPARE(*JsonUtils::pick(record, {"uid", "user_id"}), Json(9));
        QCOMPARE(*JsonUtils::pick(record, {"missing", "uid"}), Json(9));
        QCOMPARE(JsonUtils::pick(record, {"id", "missing"}), nullptr);
        QCOMPARE(JsonUtils::pick(record, {}), nullptr);
    }

    void pickPointsIntoTheInput()
    {
        const Json record = Json::parse(R"({"book": {"title": "Dune"}})");
        // Compares addresses, not contents. The result is a pointer to the element inside the
        // record, so it is valid only as long as the record lives and is not changed.
        QCOMPARE(JsonUtils::pick(record, {"book"}), &record.at("book"));
    }

    void pickOfNonMapIsAbsent_data()
    {
        QTest::addColumn<QByteArray>("value");
        // The list holds a map with the wanted key, but pick does not look inside lists.
        QTest::newRow("list") << QByteArray(R"([{"id": 1}])");
        QTest::newRow("text") << QByteArray(R"("id")");
        QTest::newRow("number") << QByteArray("1");
        QTest::newRow("null") << QByteArray("null");
    }
    void pickOfNonMapIsAbsent()
    {
        QFETCH(QByteArray, value);
        // The parsed value is a temporary that lives until this comparison ends, so the returned
        // pointer must not be kept beyond it.
        QCOMPARE(JsonUtils::pick(Json::parse(value.toStdString()), {"id"}), nullptr);
    }

    void string_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QByteArray(R"("Dune")") << QStringLiteral("Dune");
        QTest::newRow("urdu text") << QByteArray(R"("کتاب")") << QStringLiteral("کتاب");
        QTest::newRow("empty text") << QByteArray(R"("")") << absent;
        // A single blank is a value: the text is not trimmed before the test for emptiness.
        QTest::newRow("blank text kept") << QByteArray(R"(" ")") << QStringLiteral(" ");
        QTest::newRow("zero") << QByteArray("0") << QStringLiteral("0");
        QTest::newRow("negative") << QByteArray("-42") << QStringLiteral("-42");
        // The number keeps the form of a decimal, so 12.0 does not shrink to 12.
        QTest::newRow("whole decimal") << QByteArray("12.0") << QStringLiteral("12.0");
        QTest::newRow("decimal") << QByteArray("2.75") << QStringLiteral("2.75");
        QTest::newRow("false") << QByteArray("false") << QStringLiteral("false");
        QTest::newRow("true") << QByteArray("true") << QStringLiteral("true");
        QTest::newRow("null") << QByteArray("null") << absent;
        // The rows for maps fix an order of keys: name comes before value and label, and value
        // comes before title.
        QTest::newRow("object name first")
            << QByteArray(R"({"label": "L", "name": "N", "value": "V"})") << QStringLiteral("N");
        QTest::newRow("object value before title")
            << QByteArray(R"({"title": "T", "value": "V"})") << QStringLiteral("V");
        QTest::newRow("object title only") << QByteArray(R"({"title": "Fiction"})") << QStringLiteral("Fiction");
        QTest::newRow("object label only") << QByteArray(R"({"label": "Room A"})") << QStringLiteral("Room A");
        // A null name is passed over as in pick, and the number 3 found under value is then turned
        // into text like any other number.
        QTest::newRow("object null name falls to value")
            << QByteArray(R"({"name": null, "value": 3})") << QStringLiteral("3");
        // The value found under name is itself read by the same rules: name leads to a map, whose
        // title gives "Deep".
        QTest::newRow("object nested object") << QByteArray(R"({"name": {"title": "Deep"}})") << QStringLiteral("Deep");
        QTest::newRow("object without the keys") << QByteArray(R"({"id": 5})") << absent;
        QTest::newRow("object empty name") << QByteArray(R"({"name": ""})") << absent;
        // A list has no single text to offer, so it comes back as compact JSON.
        QTest::newRow("list") << QByteArray(R"([1,"a"])") << QStringLiteral(R"([1,"a"])");
    }
    void string()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(shown(JsonUtils::string(underKey(value), {"v"})), expected);
    }

    void integer_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << QByteArray("12") << QStringLiteral("12");
        // The fraction is cut off, not rounded: 12.9 gives 12, and -12.9 below gives -12, where
        // rounding down would give -13.
        QTest::newRow("decimal truncated") << QByteArray("12.9") << QStringLiteral("12");
        QTest::newRow("negative decimal toward zero") << QByteArray("-12.9") << QStringLiteral("-12");
        QTest::newRow("text") << QByteArray(R"("12")") << QStringLiteral("12");
        QTest::newRow("signed text") << QByteArray(R"("-7")") << QStringLiteral("-7");
        QTest::newRow("plus text") << QByteArray(R"("+7")") << QStringLiteral("7");
        QTest::newRow("text with blanks") << QByteArray(R"(" 12 ")") << QStringLiteral("12");
        // Text is held to a stricter rule than numbers: the number 12.9 is truncated, but the text
        // "12.5" is no integer.
        QTest::newRow("decimal text") << QByteArray(R"("12.5")") << absent;
        QTest::newRow("word") << QByteArray(R"("twelve")") << absent;
        QTest::newRow("digits then letters") << QByteArray(R"("12abc")") << absent;
        // One leading plus is accepted, as "+7" shows. Dropping the plus and parsing the rest
        // would turn this text into -7, so a second sign has to be refused.
        QTest::newRow("plus minus") << QByteArray(R"("+-7")") << absent;
        QTest::newRow("empty text") << QByteArray(R"("")") << absent;
        QTest::newRow("true") << QByteArray("true") << absent;
        QTest::newRow("null") << QByteArray("null") << absent;
        // Unlike string(), this reader does not look for a value inside a map.
        QTest::newRow("object") << QByteArray(R"({"value": 3})") << absent;
        QTest::newRow("largest") << QByteArray("9223372036854775807") << QStringLiteral("9223372036854775807");
        // This is 2^64 - 1, which fits only an unsigned integer. A plain cast to a signed 64-bit
        // integer would give -1.
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << absent;
        // Converting a double outside the integer's range is undefined behaviour in C++, so the
        // range must be checked before the conversion.
        QTest::newRow("huge decimal") << QByteArray("1e300") << absent;
        QTest::newRow("text beyond 64 bits") << QByteArray(R"("99999999999999999999")") << absent;
    }
    void integer()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        const auto result = JsonUtils::integer(underKey(value), {"v"});
        // Formats the integer directly instead of calling shown(), which would pass it through a
        // double: with 17 digits the 19-digit largest value would not come out whole.
        QCOMPARE(result ? QString::number(*result) : absent, expected);
    }

    void decimal_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << QByteArray("3") << QStringLiteral("3");
        QTest::newRow("decimal") << QByteArray("2.75") << QStringLiteral("2.75");
        QTest::newRow("text") << QByteArray(R"("2.75")") << QStringLiteral("2.75");
        QTest::newRow("integer text") << QByteArray(R"("-4")") << QStringLiteral("-4");
        QTest::newRow("leading point") << QByteArray(R"(".5")") << QStringLiteral("0.5");
        QTest::newRow("exponent") << QByteArray(R"("1e3")") << QStringLiteral("1000");
        QTest::newRow("letters") << QByteArray(R"("2.75abc")") << absent;
        // Qt's own text-to-double conversion accepts "inf" and "nan", so these words need a
        // refusal of their own.
        QTest::newRow("infinity word") << QByteArray(R"("inf")") << absent;
        QTest::newRow("nan word") << QByteArray(R"("nan")") << absent;
        // The largest double is about 1.8e308. Text beyond it counts as no value rather than as
        // infinity.
        QTest::newRow("huge text") << QByteArray(R"("1e999")") << absent;
        QTest::newRow("empty text") << QByteArray(R"("")") << absent;
        QTest::newRow("false") << QByteArray("false") << absent;
        QTest::newRow("list") << QByteArray("[1]") << absent;
    }
    void decimal()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(shown(JsonUtils::decimal(underKey(value), {"v"})), expected);
    }

    void decimalOfIntegerIsDouble()
    {
        // The table prints 3 for an integer and for a double alike, so the value itself is
        // compared here, from a record that holds an integer.
        const auto value = JsonUtils::decimal(Json{{"price", 3}}, {"price"});
        QVERIFY(value.has_value());
        QCOMPARE(*value, 3.0);
    }

    void boolean_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("true") << QByteArray("true") << QStringLiteral("true");
        QTest::newRow("false") << QByteArray("false") << QStringLiteral("false");
        QTest::newRow("two") << QByteArray("2") << QStringLiteral("true");
        QTest::newRow("minus one") << QByteArray("-1") << QStringLiteral("true");
        QTest::newRow("zero") << QByteArray("0") << QStringLiteral("false");
        QTest::newRow("zero decimal") << QByteArray("0.0") << QStringLiteral("false");
        // Any number other than zero is true. Converting to an integer first would turn 0.5 into 0
        // and so into false.
        QTest::newRow("half") << QByteArray("0.5") << QStringLiteral("true");
        QTest::newRow("yes mixed case") << QByteArray(R"("yEs")") << QStringLiteral("true");
        QTest::newRow("TRUE") << QByteArray(R"("TRUE")") << QStringLiteral("true");
        QTest::newRow("text one") << QByteArray(R"("1")") << QStringLiteral("true");
        QTest::newRow("No") << QByteArray(R"("No")") << QStringLiteral("false");
        QTest::newRow("text zero") << QByteArray(R"("0")") << QStringLiteral("false");
        QTest::newRow("False") << QByteArray(R"("False")") << QStringLiteral("false");
        // Words match in any letter case but are not trimmed, while integer() accepts blanks
        // around its digits.
        QTest::newRow("yes with leading blank") << QByteArray(R"(" yes")") << absent;
        QTest::newRow("other word") << QByteArray(R"("active")") << absent;
        // Of the digit texts here, "1" and "0" are understood and "2" is not, although the number
        // 2 is true.
        QTest::newRow("text two") << QByteArray(R"("2")") << absent;
        QTest::newRow("empty text") << QByteArray(R"("")") << absent;
        QTest::newRow("null") << QByteArray("null") << absent;
        QTest::newRow("object") << QByteArray(R"({"value": true})") << absent;
        QTest::newRow("list") << QByteArray("[true]") << absent;
    }
    void boolean()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(shown(JsonUtils::boolean(underKey(value), {"v"})), expected);
    }

    void name_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QByteArray(R"("Lahore")") << QStringLiteral("Lahore");
        QTest::newRow("empty text") << QByteArray(R"("")") << absent;
        QTest::newRow("city object") << QByteArray(R"({"id": 3, "name": "Karachi"})") << QStringLiteral("Karachi");
        QTest::newRow("object label") << QByteArray(R"({"label": "Owner"})") << QStringLiteral("Owner");
        QTest::newRow("object without names") << QByteArray(R"({"id": 3})") << absent;
        // Numbers, booleans and lists are not names, while string() would give text for each of
        // them.
        QTest::newRow("number") << QByteArray("3") << absent;
        QTest::newRow("boolean") << QByteArray("true") << absent;
        QTest::newRow("null") << QByteArray("null") << absent;
        QTest::newRow("list") << QByteArray(R"(["Lahore"])") << absent;
    }
    void name()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(shown(JsonUtils::name(Json::parse(value.toStdString()))), expected);
    }

    void textForm_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << QByteArray("42") << QStringLiteral("42");
        QTest::newRow("negative") << QByteArray("-3") << QStringLiteral("-3");
        QTest::newRow("whole decimal keeps .0") << QByteArray("12.0") << QStringLiteral("12.0");
        QTest::newRow("shortest round trip") << QByteArray("0.1") << QStringLiteral("0.1");
        // Printed in full as an unsigned number; going through a signed integer or a double would
        // change its digits.
        QTest::newRow("big unsigned") << QByteArray("18446744073709551615") << QStringLiteral("18446744073709551615");
        QTest::newRow("true") << QByteArray("true") << QStringLiteral("true");
        // This function returns text for whatever it is given, so null becomes the word "null" and
        // not an absent value.
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("null");
        // Keys stay in the order of the input, b before a, and the output has no blanks between
        // its parts.
        QTest::newRow("map keeps order") << QByteArray(R"({"b": 1, "a": [2.0]})")
                                         << QStringLiteral(R"({"b":1,"a":[2.0]})");
    }
    void textForm()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(JsonUtils::text(Json::parse(value.toStdString())), expected);
    }

    void mapCopiesOnlyMaps()
    {
        Json input = Json::parse(R"({"a": 1})");
        auto copy = JsonUtils::map(input);
        QVERIFY(copy.has_value());
        (*copy)["a"] = 2;
        (*copy)["b"] = 3;
        // The input is compared with a fresh parse: changing "a" and adding "b" in the copy must
        // leave it untouched.
        QCOMPARE(input, Json::parse(R"({"a": 1})"));

        QVERIFY(!JsonUtils::map(Json::parse("[1, 2]")).has_value());
        QVERIFY(!JsonUtils::map(Json("a")).has_value());
        QVERIFY(!JsonUtils::map(Json()).has_value());
    }

    // Every reader on every kind of value, including ones no service sends.
    void readersNeverThrow()
    {
        const Json values = Json::parse(R"([null, true, 0, -1, 1.5, 1e308, -1e308, 18446744073709551615,
            "", " ", "x", "\u0000", [], [[]], {}, {"name": {"name": {"name": null}}}, {"v": [1, {"a": 2}]}])");
        for (const Json& value : values) {
            const Json record{{"v", value}};
            // Each value is tried bare, where it is often not a map at all, and again stored under
            // "v", where the reader has to deal with its type.
            for (const Json* input : {&value, &record}) {
                // The results are dropped on purpose: an exception that leaves the slot is what
                // fails this test.
                JsonUtils::map(*input);
                JsonUtils::pick(*input, {"v"});
                JsonUtils::string(*input, {"v"});
                JsonUtils::integer(*input, {"v"});
                JsonUtils::decimal(*input, {"v"});
                JsonUtils::boolean(*input, {"v"});
                JsonUtils::name(*input);
                JsonUtils::text(*input);
            }
        }
        // Invalid UTF-8 inside a text value is replaced, not thrown on.
        const Json broken{{"v", std::string("\xff\xfe", 2)}, {"w", {std::string("\xff", 1)}}};
        QVERIFY(JsonUtils::string(broken, {"v"}).has_value());
        // The inner braces make "w" a list with one text, so the broken bytes pass through the
        // writing of JSON here instead of being read as plain text.
        QVERIFY(JsonUtils::string(broken, {"w"}).has_value());
    }
};

// Supplies a main() with a QCoreApplication and no window system. The include after it brings in
// the code moc generates for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestJsonUtils)
#include "tst_json_utils.moc"
