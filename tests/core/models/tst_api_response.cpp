/*
 * Checks how a server answer is unwrapped into a typed response: the success flag, code and
 * message, then a payload built from "data" and, where the payload asks for it, "meta". Two small
 * payload types in the anonymous namespace stand in for real ones, one taking both arguments and
 * one taking only the data. Qt Test runs each function ending in _data first and then calls its
 * partner once per row, so a new case is usually just a new row. The list reader and the paging
 * block are also tested directly, without the envelope around them.
 */
#include "models/response/api_response.h"
#include "models/response/pagination.h"

#include <QtTest>

namespace {

// A paged payload as list answers have it.
struct TitlesData
{
    QStringList titles;
    Pagination pagination;
    // Records whether the envelope handed over a JSON null. An empty title list alone could not
    // tell missing data from a list with nothing in it.
    bool madeFromNull = false;

    // Taking two parameters is what makes this payload receive "meta" as well. MessageData below
    // declares one parameter, and the same ApiResponse template has to work with both shapes.
    static TitlesData fromJson(const Json& data, const Json& meta)
    {
        TitlesData result;
        result.madeFromNull = data.is_null();
        // An item without a readable title still appends an empty string, so the number of titles
        // equals the number of items.
        for (const Json& item : *listPayloadOrEmpty(data))
            result.titles.append(JsonUtils::string(item, {"title"}).value_or(QString()));
        result.pagination = Pagination::fromJson(meta);
        return result;
    }

    static const Json* listPayloadOrEmpty(const Json& data)
    {
        // The fallback has static storage because its address is returned. A local array would be
        // gone before the caller's loop reads it. When a list is found, the pointer comes from
        // listPayload instead.
        static const Json empty = Json::array();
        const Json* list = listPayload(data, {"items", "books"});
        return list ? list : &empty;
    }
};

// A payload that does not page.
struct MessageData
{
    std::optional<QString> token;
    static MessageData fromJson(const Json& data) { return {JsonUtils::string(data, {"token"})}; }
};

struct Title
{
    QString title;
    static Title fromJson(const Json& item)
    {
        // The "?" keeps an item without a readable title visible in the result, so a test can tell
        // "kept but untitled" from "dropped".
        return {JsonUtils::string(item, {"title"}).value_or(QStringLiteral("?"))};
    }
};

QString shown(const std::optional<bool>& flag)
{
    // Folds the three states of the flag into one text column: "true", "false", or a null string
    // when the flag is absent.
    return flag ? (*flag ? QStringLiteral("true") : QStringLiteral("false")) : QString();
}

Json parsed(const QByteArray& text)
{
    return Json::parse(text.toStdString());
}

}  // namespace

class TestApiResponse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void envelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("success");  // null: absent
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // Stands for an absent value in the expected columns. QString equality treats null and
        // empty as equal, so this also matches an empty text.
        const QString none;
        QTest::newRow("success text one")
            << QByteArray(R"({"success": "1"})") << QStringLiteral("true") << none << none;
        QTest::newRow("status true") << QByteArray(R"({"status": true})") << QStringLiteral("true") << none << none;
        // "ok" is not among the words read as a flag, so the result is absent rather than false.
        QTest::newRow("status word") << QByteArray(R"({"status": "ok"})") << none << none << none;
        QTest::newRow("success first") << QByteArray(R"({"success": false, "status": true})") << QStringLiteral("false")
                                       << none << none;
        // A JSON null counts as if "success" were missing, so "status" decides, and "YES" shows
        // that the case of the word does not matter.
        QTest::newRow("null success falls to status")
            << QByteArray(R"({"success": null, "status": "YES"})") << QStringLiteral("true") << none << none;
        // Unlike null, a present but unreadable "success" ends the search: "maybe" gives an absent
        // flag even though "status" is true.
        QTest::newRow("odd success hides status")
            << QByteArray(R"({"success": "maybe", "status": true})") << none << none << none;
        QTest::newRow("success zero") << QByteArray(R"({"success": 0})") << QStringLiteral("false") << none << none;
        // The number 200 is expected as the text "200", since the code is held as a string.
        QTest::newRow("code and message")
            << QByteArray(R"({"success": true, "code": 200, "message": "Book issued"})") << QStringLiteral("true")
            << QStringLiteral("200") << QStringLiteral("Book issued");
        QTest::newRow("empty message") << QByteArray(R"({"message": ""})") << none << none << none;
        // The envelope's fields are looked up only on the outermost value. The "success" inside
        // the list's first item must not be picked up.
        QTest::newRow("list body") << QByteArray(R"([{"success": true}])") << none << none << none;
        QTest::newRow("text body") << QByteArray(R"("ok")") << none << none << none;
    }
    void envelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, success);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const auto response = ApiResponse<MessageData>::fromJson(parsed(body));
        // The flag is compared as text so that one string column can also express "absent". The
        // code and message use value_or for the same purpose.
        QCOMPARE(shown(response.success), success);
        QCOMPARE(response.code.value_or(QString()), code);
        QCOMPARE(response.message.value_or(QString()), message);
    }

    void dataAndMetaReachThePayload()
    {
        const auto response = ApiResponse<TitlesData>::fromJson(parsed(R"({
            "success": true,
            "data": [{"title": "Dune"}, {"title": "Emma"}],
            "meta": {"pagination": {"current_page": "2", "last_page": 5}}})"));
        QCOMPARE(response.data.titles, QStringList({QStringLiteral("Dune"), QStringLiteral("Emma")}));
        // The members run current page, per page, last page, total. The text "2" becomes the
        // number 2, and the two keys missing from the answer stay empty instead of becoming 0.
        QCOMPARE(response.data.pagination, (Pagination{2, std::nullopt, 5, std::nullopt}));
        QVERIFY(!response.data.madeFromNull);
    }

    // In these four rows the payload's fromJson still runs, but with null data. A payload type
    // must therefore cope with null instead of relying on not being called.
    void payloadIsMadeFromNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no data") << QByteArray(R"({"success": true})");
        QTest::newRow("null data") << QByteArray(R"({"success": true, "data": null})");
        // A bare list is not taken as the data: "Dune" sits in the body, yet no title may come
        // out.
        QTest::newRow("list body") << QByteArray(R"([{"title": "Dune"}])");
        QTest::newRow("text body") << QByteArray(R"("Dune")");
    }
    void payloadIsMadeFromNothing()
    {
        QFETCH(QByteArray, body);
        const auto response = ApiResponse<TitlesData>::fromJson(parsed(body));
        QVERIFY(response.data.madeFromNull);
        QVERIFY(response.data.titles.isEmpty());
        QCOMPARE(response.data.pagination, Pagination());
    }

    void singleArgumentPayload()
    {
        // "meta" is the number 1 here, which must not disturb a payload that takes only the data.
        const auto response = ApiResponse<MessageData>::fromJson(parsed(R"({"data": {"token": "t"}, "meta": 1})"));
        QCOMPARE(response.data.token, std::optional<QString>(QStringLiteral("t")));
    }

    void listPayload_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("data is the list") << QByteArray(R"([{"title": "A"}, {"title": "B"}])")
                                          << QStringList({QStringLiteral("A"), QStringLiteral("B")});
        // Priority follows the order of names in the call, not in the document. "books" comes
        // first in the text, but "items" is asked for first, so only "I" is read.
        QTest::newRow("first alias") << QByteArray(R"({"books": [{"title": "B"}], "items": [{"title": "I"}]})")
                                     << QStringList({QStringLiteral("I")});
        // "items" holds a map here, so the search moves on to "books". Its single empty map has no
        // title and shows up as "?".
        QTest::newRow("alias that is not a list skipped")
            << QByteArray(R"({"items": {"title": "I"}, "books": [{}]})") << QStringList({QStringLiteral("?")});
        QTest::newRow("no alias") << QByteArray(R"({"rows": [{"title": "R"}]})") << QStringList();
        QTest::newRow("null") << QByteArray("null") << QStringList();
        QTest::newRow("text") << QByteArray(R"("items")") << QStringList();
        // The number 1 is not skipped but passed on to the item's reader, so the list keeps its
        // length and positions: "?", then "B".
        QTest::newRow("non-map items kept")
            << QByteArray(R"([1, {"title": "B"}])") << QStringList({QStringLiteral("?"), QStringLiteral("B")});
    }
    void listPayload()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, titles);
        QStringList read;
        for (const Title& item : readList<Title>(parsed(data), {"items", "books"}))
            read.append(item.title);
        QCOMPARE(read, titles);
    }

    void pagination_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");  // as toJson writes it
        QTest::newRow("meta with pagination")
            << QByteArray(R"({"pagination": {"current_page": "2", "last_page": 5}})")
            << QByteArray(R"({"current_page":2,"per_page":null,"last_page":5,"total":null})");
        // With no "pagination" key the map itself is read as the block, so the total of 40 is
        // found. The unrelated "stats" entry is ignored.
        QTest::newRow("meta without pagination")
            << QByteArray(R"({"total": 40, "stats": {"active": 3}})")
            << QByteArray(R"({"current_page":null,"per_page":null,"last_page":null,"total":40})");
        // A null block is treated like a missing one, so "per_page" is taken from the surrounding
        // map.
        QTest::newRow("null pagination read from meta")
            << QByteArray(R"({"pagination": null, "per_page": 25})")
            << QByteArray(R"({"current_page":null,"per_page":25,"last_page":null,"total":null})");
        // The text "100" and the decimal 4.0 both come out as plain integers, and the output order
        // is fixed whatever order the input had.
        QTest::newRow("bare block, all four")
            << QByteArray(R"({"total": "100", "last_page": 4.0, "per_page": 25, "current_page": 1})")
            << QByteArray(R"({"current_page":1,"per_page":25,"last_page":4,"total":100})");
        // A block that is present, not null and not a map stops the fallback. The outer total of 3
        // is not used and all four fields stay empty.
        QTest::newRow("pagination not a map")
            << QByteArray(R"({"pagination": "1", "total": 3})")
            << QByteArray(R"({"current_page":null,"per_page":null,"last_page":null,"total":null})");
        QTest::newRow("not a map") << QByteArray(
            "[1, 2]") << QByteArray(R"({"current_page":null,"per_page":null,"last_page":null,"total":null})");
    }
    void pagination()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const Pagination read = Pagination::fromJson(parsed(value));
        QCOMPARE(toJsonBytes(read.toJson()), expected);
        // What toJson writes is a bare block with explicit nulls. Reading it back must give an
        // equal value, so nulls have to mean "absent" on the way in.
        QCOMPARE(Pagination::fromJson(read.toJson()), read);
    }
};

// Supplies a main function that runs the slots with a QCoreApplication, so no display is needed.
// The moc include after it is required because the Q_OBJECT class is defined in a source file
// rather than a header.
QTEST_GUILESS_MAIN(TestApiResponse)
#include "tst_api_response.moc"
