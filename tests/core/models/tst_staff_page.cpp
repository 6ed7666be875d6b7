/*
 * Reads paged answers into StaffPage<StaffRoom> and checks how pages are joined and copied. The
 * first slots feed fromJson() with full, partial and oddly shaped bodies and compare the numbers
 * that come out. The later ones build pages directly with pageOf() to test hasMore(), append() and
 * copyWith() without JSON. Together they show a page treated as a value: append() and copyWith()
 * return a new page and leave the old one unchanged.
 */
#include "models/staff/staff_page.h"
#include "models/staff/staff_places.h"

#include <QtTest>

namespace {

using RoomPage = StaffPage<StaffRoom>;
using Counts = QMap<QString, qint64>;

QList<qint64> idsOf(const RoomPage& page)
{
    QList<qint64> ids;
    for (const StaffRoom& room : page.items)
        ids.append(room.id);
    return ids;
}

// The two loading flags are not set here, so tests that need them go through copyWith().
RoomPage pageOf(QList<qint64> ids, qint64 page, qint64 lastPage, qint64 total, Counts stats)
{
    RoomPage result;
    for (qint64 id : ids)
        result.items.append(StaffRoom{.id = id});
    result.page = page;
    result.lastPage = lastPage;
    result.total = total;
    result.stats = std::move(stats);
    return result;
}

}  // namespace

class TestStaffPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("lastPage");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<Counts>("stats");
        // The paging numbers are read more loosely than the counts: current_page "2" gives 2,
        // while the count "5" gives 0. A decimal count loses its fraction, 2.9 giving 2. A null
        // count keeps its key with the value 0.
        QTest::newRow("full answer") << QByteArray(R"({"data": [{"id": 1}, {"id": 2}],
                              "meta": {"pagination": {"current_page": "2", "last_page": 4, "total": 80},
                                       "stats": {"active": 3, "overdue": "5", "lost": 2.9, "returned": null}}})")
                                     << QList<qint64>{1, 2} << qint64(2) << qint64(4)
                                     << qint64(80)
                                     // Only JSON numbers count; a numeric text counts 0.
                                     << Counts{{"active", 3}, {"overdue", 0}, {"lost", 2}, {"returned", 0}};
        // Two items arrive and the total is still 0, so a total of 0 does not prove that the page
        // is empty.
        QTest::newRow("no paging: total does not fall back to the items")
            << QByteArray(R"({"data": [{"id": 1}, {"id": 2}]})") << QList<qint64>{1, 2} << qint64(1) << qint64(1)
            << qint64(0) << Counts();
        // With both numbers at 3 the page counts as the last one, so hasMore() would be false.
        QTest::newRow("last page falls back to the current one")
            << QByteArray(R"({"data": [], "meta": {"pagination": {"current_page": 3}}})") << QList<qint64>()
            << qint64(3) << qint64(3) << qint64(0) << Counts();
        // The inner list is skipped whole, so id 3 does not turn up among the items.
        QTest::newRow("entries that are not objects skipped")
            << QByteArray(R"({"data": [{"id": 1}, 2, null, "x", [{"id": 3}], {"id": 4}]})") << QList<qint64>{1, 4}
            << qint64(1) << qint64(1) << qint64(0) << Counts();
        // A single object under "data" is not taken as a list of one, and meta blocks of the wrong
        // kind are treated as missing.
        QTest::newRow("data not a list, meta blocks not objects")
            << QByteArray(R"({"data": {"id": 1}, "meta": {"pagination": [1], "stats": "3"}})") << QList<qint64>()
            << qint64(1) << qint64(1) << qint64(0) << Counts();
        QTest::newRow("body not an object")
            << QByteArray(R"([{"id": 1}])") << QList<qint64>() << qint64(1) << qint64(1) << qint64(0) << Counts();
    }
    void readsAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, page);
        QFETCH(qint64, lastPage);
        QFETCH(qint64, total);
        QFETCH(Counts, stats);
        // Json::parse() throws on malformed text, so a row's body may have an odd shape but must
        // be valid JSON.
        const RoomPage read = RoomPage::fromJson(Json::parse(body.toStdString()));
        QCOMPARE(idsOf(read), ids);
        QCOMPARE(read.page, page);
        QCOMPARE(read.lastPage, lastPage);
        QCOMPARE(read.total, total);
        QCOMPARE(read.stats, stats);
        QVERIFY(!read.loadingMore);
        QVERIFY(!read.loadMoreFailed);
    }

    void hasMoreWhileBeforeTheLastPage()
    {
        // The page number must be strictly below the last page. Page 3 of 2, which could arise
        // when a list shrinks, also counts as the end.
        QVERIFY(pageOf({}, 1, 2, 0, {}).hasMore());
        QVERIFY(!pageOf({}, 2, 2, 0, {}).hasMore());
        QVERIFY(!pageOf({}, 3, 2, 0, {}).hasMore());
    }

    void appendJoinsAndTakesTheNextPagesNumbers()
    {
        // Both flags are raised first, so the checks below prove that append() lowers them and not
        // merely that they were never set.
        const RoomPage first = pageOf({1, 2}, 1, 3, 60, {{"active", 5}}).copyWith(true, true);
        const RoomPage joined = first.append(pageOf({3}, 2, 4, 61, {{"active", 6}}));
        QCOMPARE(idsOf(joined), (QList<qint64>{1, 2, 3}));
        QCOMPARE(joined.page, 2);
        QCOMPARE(joined.lastPage, 4);
        QCOMPARE(joined.total, 61);
        // The counts are replaced and not added up: 5 and then 6 gives 6, not 11.
        QCOMPARE(joined.stats, (Counts{{"active", 6}}));
        QVERIFY(!joined.loadingMore);
        QVERIFY(!joined.loadMoreFailed);
        // The page appended to is left as it was.
        QCOMPARE(idsOf(first), (QList<qint64>{1, 2}));
    }

    void appendKeepsCountsWhenTheNextPageHasNone()
    {
        // An empty map on the next page means that it brought no counts, so the earlier ones stay
        // instead of being wiped.
        const RoomPage joined = pageOf({1}, 1, 2, 2, {{"active", 5}}).append(pageOf({2}, 2, 2, 2, {}));
        QCOMPARE(joined.stats, (Counts{{"active", 5}}));
    }

    void copyWithReplacesOnlyTheFlags()
    {
        const RoomPage page = pageOf({1}, 1, 2, 9, {{"active", 1}});
        const RoomPage loading = page.copyWith(true, false);
        QVERIFY(loading.loadingMore);
        QVERIFY(!loading.loadMoreFailed);
        // Lowering the flag again gives a page equal to the original, which shows that items,
        // numbers and counts came through unchanged.
        QCOMPARE(loading.copyWith(false, false), page);
        const RoomPage failed = page.copyWith(false, true);
        QVERIFY(failed.loadMoreFailed);
        QCOMPARE(idsOf(failed), idsOf(page));
    }
};

QTEST_GUILESS_MAIN(TestStaffPage)
#include "tst_staff_page.moc"
