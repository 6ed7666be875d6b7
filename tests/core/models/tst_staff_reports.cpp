/*
 * Feeds hand-written JSON answers to the fromJson readers of the staff dashboard, revenue and
 * sent-notification models and compares what comes out with expected values. The fixed time zone
 * and clock are set in initTestCase, which QtTest runs before the other functions, and the date
 * expectations rest on both. Table-driven tests come in pairs: the function ending in _data fills
 * the rows and its partner runs once per row. Much of the input is deliberately odd, so the
 * expected values show which default, conversion or skipped entry each odd form leads to.
 */
#include "models/staff/staff_dashboard.h"
#include "models/staff/staff_revenue.h"
#include "models/staff/staff_sent_notification.h"
#include "support/fixed_time_zone.h"
#include "toolkit/clock.h"

#include <QtTest>

using OptionalText = std::optional<QString>;
using OptionalNumber = std::optional<qint64>;
using OptionalTime = std::optional<QDateTime>;

namespace {

Json parsed(const QByteArray& text)
{
    return Json::parse(text.toStdString());
}

// 15 June 2024, 12:00 local time (UTC+5).
const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::LocalTime);

// The result is wall-clock time, so the moment it stands for depends on the fixed zone:
// localTime(2024, 6, 14, 14, 0) is 09:00 UTC.
QDateTime localTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// Names all four sources, because the reader fills in a zero for a source the answer leaves out.
// An expectation without the zero entries would not compare equal.
RevenueAmounts amounts(double memberships, double sales, double events, double fines)
{
    return {{RevenueSource::Memberships, memberships},
            {RevenueSource::Sales, sales},
            {RevenueSource::Events, events},
            {RevenueSource::Fines, fines}};
}

RevenueCounts counts(qint64 memberships, qint64 sales, qint64 events, qint64 fines)
{
    return {{RevenueSource::Memberships, memberships},
            {RevenueSource::Sales, sales},
            {RevenueSource::Events, events},
            {RevenueSource::Fines, fines}};
}

}  // namespace

// QtTest keeps table cells as QVariant, so a type used as a column needs to be known to the
// meta-type system.
Q_DECLARE_METATYPE(StaffSentNotification)

// The dashboard, revenue and sent-notification answers. Local time is UTC+5 and
// "now" is fixed throughout.
class TestStaffReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // In the POSIX notation the sign counts hours west of Greenwich, so -5 means five hours
        // ahead of UTC.
        useFixedTimeZone("PKT-5");
        // Dates that are missing or unreadable fall back to the current time in some readers. With
        // this source the fallback equals the constant and can be compared exactly.
        Clock::setSource([] { return now.toMSecsSinceEpoch(); });
    }
    void cleanupTestCase() { Clock::setSource({}); }

    // One full answer with a few irregular parts: a count in text form, a trend entry that is no
    // object, and a room whose library is a plain text instead of an object.
    void dashboardAnswerIsReadWhole()
    {
        const StaffDashboardResponse response = StaffDashboardResponse::fromJson(parsed(R"({
            "success": true, "message": "OK",
            "data": {
                "library_id": 7,
                "stats": {"libraries": 1, "rooms": 3, "shelves": "12", "titles": 140, "copies": 210,
                          "active_loans": 18, "overdue_loans": 4, "pending_returns": 2,
                          "pending_memberships": 5, "members": 64, "librarians": 2},
                "insights": {
                    "period": 90, "interval": "week", "issued": 41, "returned": 37,
                    "trend": [{"start": "2024-06-02T22:00:00Z", "issued": 9, "returned": 7}, "junk",
                              {"issued": 1}],
                    "popular_titles": [{"title": "Emma", "loans": 6}, {"loans": "2"}],
                    "rooms": [{"id": 3, "library_id": 7, "name": "Fiction", "library": {"id": 7, "name": "Central"},
                               "copies": 120},
                              {"id": 4, "name": "Reference", "library": "Central", "copies": 90}]
                }
            }
        })"));

        QCOMPARE(response.success, std::optional<bool>(true));
        QCOMPARE(response.message, OptionalText("OK"));
        // QVERIFY leaves the test function when it fails, so the dereference below is not reached
        // without data.
        QVERIFY(response.data);
        const StaffDashboard& dashboard = *response.data;
        QCOMPARE(dashboard.libraryId, OptionalNumber(7));
        QCOMPARE(dashboard.libraries, 1);
        QCOMPARE(dashboard.rooms, 3);
        QCOMPARE(dashboard.shelves, 12);
        QCOMPARE(dashboard.titles, 140);
        QCOMPARE(dashboard.copies, 210);
        QCOMPARE(dashboard.activeLoans, 18);
        QCOMPARE(dashboard.overdueLoans, 4);
        QCOMPARE(dashboard.pendingReturns, 2);
        QCOMPARE(dashboard.pendingMemberships, 5);
        QCOMPARE(dashboard.members, 64);
        QCOMPARE(dashboard.librarians, OptionalNumber(2));
        // Derived, not read: 18 active loans less 4 overdue ones gives 14, and 210 copies less 18
        // on loan gives 192.
        QCOMPARE(dashboard.onTimeLoans(), 14);
        QCOMPARE(dashboard.availableCopies(), 192);

        QVERIFY(dashboard.insights);
        const StaffInsights& insights = *dashboard.insights;
        QCOMPARE(insights.period, 90);
        // The interval "week" becomes true; "day" or no interval gives false, as
        // dashboardDefaultsAndClamps checks.
        QCOMPARE(insights.weekly, true);
        QCOMPARE(insights.issued, 41);
        QCOMPARE(insights.returned, 37);
        // The start stays the moment the service wrote, in its own zone.
        QCOMPARE(insights.trend,
                 (QList<StaffTrendPoint>{
                     {QDateTime(QDate(2024, 6, 2), QTime(22, 0), Qt::UTC), 9, 7},
                     {now, 1, 0},
                 }));
        // QDateTime equality compares moments and ignores the zone, so the list comparison would
        // also pass after a conversion to local time. Checking the date catches that, since 22:00
        // UTC is 03:00 the next day at UTC+5.
        QCOMPARE(insights.trend.first().start.date(), QDate(2024, 6, 2));  // 3 June in local time
        // A title entry without a name is kept with an empty optional, and its loan count "2" is
        // read as a number.
        QCOMPARE(insights.popularTitles, (QList<StaffPopularTitle>{{OptionalText("Emma"), 6}, {std::nullopt, 2}}));
        // The library name is found in both forms, object and plain text. The second room has no
        // library_id, and the id stays empty, not zero.
        QCOMPARE(insights.rooms,
                 (QList<StaffRoomCopies>{
                     {3, OptionalNumber(7), OptionalText("Fiction"), OptionalText("Central"), 120},
                     {4, std::nullopt, OptionalText("Reference"), OptionalText("Central"), 90},
                 }));
    }

    void dashboardOddForms_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<bool>>("success");
        QTest::addColumn<OptionalText>("message");
        QTest::addColumn<bool>("hasDashboard");
        // An empty object still counts as data and gives a dashboard full of defaults, unlike a
        // missing or list-valued "data".
        QTest::newRow("empty data") << QByteArray(R"({"success": true, "data": {}})") << std::optional<bool>(true)
                                    << OptionalText() << true;
        QTest::newRow("status stands in for success")
            << QByteArray(R"({"status": true, "data": {}})") << std::optional<bool>(true) << OptionalText() << true;
        // A false "success" is present and therefore decides; the true "status" beside it is not
        // consulted.
        QTest::newRow("first present key wins") << QByteArray(R"({"success": false, "status": true, "message": "No"})")
                                                << std::optional<bool>(false) << OptionalText("No") << false;
        QTest::newRow("data that is a list")
            << QByteArray(R"({"success": true, "data": [1]})") << std::optional<bool>(true) << OptionalText() << false;
        // The reader does not look inside the list, although its element would be a good answer by
        // itself.
        QTest::newRow("body that is a list")
            << QByteArray(R"([{"success": true, "data": {}}])") << std::optional<bool>() << OptionalText() << false;
        QTest::newRow("body that is a text")
            << QByteArray(R"("fine")") << std::optional<bool>() << OptionalText() << false;
    }
    void dashboardOddForms()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<bool>, success);
        QFETCH(OptionalText, message);
        QFETCH(bool, hasDashboard);
        const StaffDashboardResponse response = StaffDashboardResponse::fromJson(parsed(body));
        QCOMPARE(response.success, success);
        QCOMPARE(response.message, message);
        QCOMPARE(response.data.has_value(), hasDashboard);
        // Rows that expect no dashboard must not reach the dereference. In the others "data" is an
        // empty object, so a default-constructed dashboard is the right match.
        if (hasDashboard)
            QCOMPARE(*response.data, StaffDashboard());
    }

    void dashboardDefaultsAndClamps()
    {
        // Parts of the wrong type are treated as if absent: neither the list nor the text raises
        // an error.
        const StaffDashboard empty = StaffDashboard::fromJson(parsed(R"({"stats": [1, 2], "insights": "none"})"));
        QCOMPARE(empty, StaffDashboard());
        QCOMPARE(empty.librarians, std::nullopt);
        QCOMPARE(empty.insights, std::nullopt);

        // Inconsistent counts must not go negative: 5 active less 7 overdue would be -2, and 3
        // copies less 5 on loan would also be -2. Both are held at 0.
        const StaffDashboard busy
            = StaffDashboard::fromJson(parsed(R"({"stats": {"active_loans": 5, "overdue_loans": 7, "copies": 3}})"));
        QCOMPARE(busy.onTimeLoans(), 0);
        QCOMPARE(busy.availableCopies(), 0);

        // Without a period the default is 30, and a start that cannot be read as a date becomes
        // the current time while the entry itself is kept.
        const StaffInsights insights
            = StaffInsights::fromJson(parsed(R"({"interval": "day", "trend": [{"start": "soon"}]})"));
        QCOMPARE(insights.period, 30);
        QCOMPARE(insights.weekly, false);
        QCOMPARE(insights.trend.first().start, now);
        QCOMPARE(StaffInsights::fromJson(parsed("{}")).weekly, false);
    }

    void revenueAnswerIsReadWhole()
    {
        const StaffRevenue revenue = StaffRevenue::fromJson(parsed(R"({
            "currency": "PKR",
            "totals": {"memberships": "1500", "sales": 820.5, "events": 0, "fines": 20, "total": 2340.5},
            "counts": {"memberships": 3, "sales": "2", "events": "1.0", "fines": 2.9},
            "fines_outstanding": "150",
            "monthly": [{"month": "2025-03", "memberships": 1000, "fines": "20"},
                        {"month": "March", "sales": 5}, 4],
            "recent": [{"source": "sales", "title": "Emma", "subtitle": "Paperback", "amount": "820.5",
                        "currency": "PKR", "date": "2025-03-04T10:15:00Z"},
                       {"source": "donations", "title": "Gift", "amount": 100},
                       {"source": "fines"}, "memberships"],
            "other_currencies": [{"currency": "USD", "total": "12.5"}, "EUR", {"total": "lots"}]
        })"));

        QCOMPARE(revenue.currency, QStringLiteral("PKR"));
        QCOMPARE(revenue.totals, amounts(1500, 820.5, 0, 20));
        // Fractions are treated differently by form: the number 2.9 is cut to 2, while the text
        // "1.0" does not read as a whole number and gives 0.
        QCOMPARE(revenue.counts, counts(3, 2, 0, 2));
        QCOMPARE(revenue.total, 2340.5);
        QCOMPARE(revenue.finesOutstanding, 150.0);
        // A month becomes local midnight on its first day. The unreadable "March" falls back to
        // the current time but keeps its sales of 5, and the bare 4 is dropped.
        QCOMPARE(revenue.monthly,
                 (QList<RevenueMonth>{
                     {localTime(2025, 3, 1), amounts(1000, 0, 0, 20)},
                     {now, amounts(0, 5, 0, 0)},
                 }));
        // Summed over the sources of that month: 1000 memberships plus 20 fines.
        QCOMPARE(revenue.monthly.first().total(), 1020.0);
        // An entry with an unknown source is dropped, as is one that is no object. A known source
        // alone is enough to keep an entry; its currency then stays empty and does not take the
        // answer's "PKR".
        QCOMPARE(revenue.recent,
                 (QList<RevenueEntry>{
                     {RevenueSource::Sales, QStringLiteral("Emma"), OptionalText("Paperback"), 820.5,
                      QStringLiteral("PKR"), OptionalTime(localTime(2025, 3, 4, 15, 15))},
                     {RevenueSource::Fines, QString(), std::nullopt, 0, QString(), std::nullopt},
                 }));
        // The comparison above accepts any zone for the same moment, so the conversion from 10:15
        // UTC to local time needs its own check.
        QCOMPARE(revenue.recent.first().date->timeSpec(), Qt::LocalTime);
        // An object with no currency and an unreadable total still makes an entry, with empty text
        // and 0; the bare "EUR" does not.
        QCOMPARE(revenue.otherCurrencies, (QList<RevenueCurrencyTotal>{{QStringLiteral("USD"), 12.5}, {QString(), 0}}));
    }

    void emptyRevenueHasEveryDefault()
    {
        const StaffRevenue revenue = StaffRevenue::fromJson(parsed(R"({"totals": "none", "counts": [3]})"));
        // Both maps carry an entry for each source even when the answer has no usable totals or
        // counts, so lookups find a zero.
        QCOMPARE(revenue, (StaffRevenue{.totals = amounts(0, 0, 0, 0), .counts = counts(0, 0, 0, 0)}));
        QCOMPARE(revenue.currency, QStringLiteral("PKR"));
    }

    // Checks names and order of revenueSources together, then the way back from name to source,
    // which is case-sensitive.
    void revenueSourceNamesAreTheAnswersKeys()
    {
        QStringList names;
        for (RevenueSource source : revenueSources)
            names.append(revenueSourceName(source));
        QCOMPARE(names, (QStringList{"memberships", "sales", "events", "fines"}));
        QCOMPARE(revenueSourceNamed(QStringLiteral("events")), std::optional<RevenueSource>(RevenueSource::Events));
        QCOMPARE(revenueSourceNamed(QStringLiteral("Events")), std::nullopt);
    }

    void sentNotification_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<StaffSentNotification>("expected");
        // With both times present sent_at is used: 09:00 UTC on the 14th is 14:00 local time.
        QTest::newRow("whole") << QByteArray(R"({"title": "Closed on Friday", "body": "Eid holiday",
                                                 "library": {"id": 7, "name": "Central"}, "recipients_count": "64",
                                                 "sent_at": "2024-06-14T09:00:00Z", "created_at": "2024-06-13T09:00:00Z"})")
                               << StaffSentNotification{QStringLiteral("Closed on Friday"),
                                                        QStringLiteral("Eid holiday"), OptionalText("Central"), 64,
                                                        OptionalTime(localTime(2024, 6, 14, 14, 0))};
        // A time without a zone is taken as local, so 09:00 stays 09:00. The plain-text library is
        // not accepted here, unlike in the dashboard's rooms, and the name stays empty.
        QTest::newRow("created_at stands in")
            << QByteArray(R"({"created_at": "2024-06-13 09:00:00", "library": "Central"})")
            << StaffSentNotification{.sentAt = OptionalTime(localTime(2024, 6, 13, 9, 0))};
        // The present one decides, also when it does not read.
        QTest::newRow("unreadable sent_at")
            << QByteArray(R"({"sent_at": "yesterday", "created_at": "2024-06-13"})") << StaffSentNotification{};
        QTest::newRow("empty") << QByteArray("{}") << StaffSentNotification{};
    }
    void sentNotification()
    {
        QFETCH(QByteArray, json);
        QFETCH(StaffSentNotification, expected);
        QCOMPARE(StaffSentNotification::fromJson(parsed(json)), expected);
    }
};

// Needs no GUI, so it runs on a core application. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestStaffReports)
#include "tst_staff_reports.moc"
