/*
 * Checks notifications from their two sources, the inbox list and push messages, which end up in
 * the same record. The record keeps the free-form "data" map as received, and the event and book
 * numbers are read out of it on request. Classification rests on the type text alone. The last
 * pair covers the response that reduces different answer shapes to a single unread count.
 */
#include <QtTest>

#include "models/app_notification.h"

namespace {
AppNotification ofType(const QString& type)
{
    return AppNotification{.type = type};
}
}  // namespace

class TestAppNotification : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The numeric id 9 is held as text, while the text "14" inside "data" is read as a number.
    // "message" is preferred to "body" when both are present, so "ignored" must not appear.
    void readsAnInboxEntry()
    {
        const Json entry = Json::parse(R"({"id": 9, "type": "event_reminder", "title": "Book fair",
            "message": "Starts at ten", "body": "ignored", "data": {"event_id": "14", "extra": [1]},
            "created_at": "2025-03-01T09:30:00Z"})");
        const AppNotification notification = AppNotification::fromJson(entry);
        QCOMPARE(notification.id, QStringLiteral("9"));
        QCOMPARE(notification.type, QStringLiteral("event_reminder"));
        QCOMPARE(notification.title, QStringLiteral("Book fair"));
        QCOMPARE(notification.body, QStringLiteral("Starts at ten"));
        // The map is kept whole, including "extra", which this test reads through no accessor.
        QCOMPARE(notification.data, entry["data"]);
        QVERIFY(notification.isUnread());
        QVERIFY(notification.isEvent());
        QCOMPARE(notification.eventId(), std::optional<qint64>(14));
        // QDateTime equality compares moments, so this passes in whatever time zone the test runs.
        // The next line separately demands that the value is held in local time.
        QCOMPARE(notification.createdAt, std::optional<QDateTime>(QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC)));
        QCOMPARE(notification.createdAt->timeSpec(), Qt::LocalTime);
    }

    void toleratesMissingAndMisshapenFields()
    {
        const AppNotification empty = AppNotification::fromJson(Json::object());
        QCOMPARE(empty, AppNotification{});
        // Missing data becomes an empty map, not null, so code that looks up keys in it has a map
        // to work on.
        QVERIFY(empty.data.is_object());

        // "notification_id" outranks "id", "body" is used when there is no "message", and a list
        // given as "data" is replaced by an empty map.
        const AppNotification odd = AppNotification::fromJson(Json::parse(
            R"({"notification_id": "n-1", "id": 9, "body": "From body", "data": [], "read_at": "yesterday"})"));
        QCOMPARE(odd.id, QStringLiteral("n-1"));
        QCOMPARE(odd.body, QStringLiteral("From body"));
        QCOMPARE(odd.data, Json::object());
        QVERIFY(!odd.eventId());
        // "yesterday" cannot be parsed as a time. The entry stays unread, so a malformed value
        // does not hide it from the user.
        QVERIFY2(odd.isUnread(), "an unreadable read time counts as absent");

        // A date without a time of day is enough to count as read.
        const AppNotification read = AppNotification::fromJson(Json::parse(R"({"read_at": "2025-03-02"})"));
        QVERIFY(!read.isUnread());
    }

    void readsAPushMessage()
    {
        // In a push message the type and the numbers come from the data map, while title and body
        // are passed separately and may be missing.
        const Json data = Json::parse(R"({"type": "book_added", "generic_book_id": 31})");
        const AppNotification push = AppNotification::fromPush(data, QStringLiteral("New title"), std::nullopt);
        // A push without "notification_id" has an empty id, so an id cannot be taken for granted
        // on records from this source.
        QCOMPARE(push.id, QString());
        QCOMPARE(push.type, QStringLiteral("book_added"));
        QCOMPARE(push.title, QStringLiteral("New title"));
        QCOMPARE(push.body, QString());
        QCOMPARE(push.data, data);
        QVERIFY(push.isBook());
        QCOMPARE(push.genericBookId(), std::optional<qint64>(31));
        QVERIFY(push.isUnread());
        QVERIFY(!push.createdAt);

        // The number 77 becomes the text "77", and a null type becomes an empty string instead of
        // the word "null".
        const AppNotification numbered = AppNotification::fromPush(
            Json::parse(R"({"notification_id": 77, "type": null})"), std::nullopt, QStringLiteral("Body"));
        QCOMPARE(numbered.id, QStringLiteral("77"));
        QCOMPARE(numbered.type, QString());
        QCOMPARE(numbered.body, QStringLiteral("Body"));
    }

    void copyWithChangesOnlyTheReadTime()
    {
        const AppNotification unread
            = AppNotification::fromJson(Json::parse(R"({"id": 3, "type": "loan_due", "title": "Due"})"));
        const QDateTime now(QDate(2025, 4, 1), QTime(12, 0));
        // The expected value is built by changing just the read time, so comparing whole records
        // also shows that copyWith leaves the other fields alone.
        AppNotification expected = unread;
        expected.readAt = now;
        QCOMPARE(unread.copyWith(now), expected);
        // An empty optional is a real argument that clears the read time. It does not mean "keep
        // the present one".
        QCOMPARE(expected.copyWith(std::nullopt), unread);
    }

    void dataIntegers_data()
    {
        QTest::addColumn<QByteArray>("data");
        // A QVariant can express "no number" by being invalid, so no integer has to be reserved as
        // a marker.
        QTest::addColumn<QVariant>("expected");  // invalid: none

        QTest::newRow("integer") << QByteArray(R"({"event_id": 15})") << QVariant(qint64(15));
        QTest::newRow("text of an integer") << QByteArray(R"({"event_id": "15"})") << QVariant(qint64(15));
        QTest::newRow("negative text") << QByteArray(R"({"event_id": "-4"})") << QVariant(qint64(-4));
        QTest::newRow("decimal") << QByteArray(R"({"event_id": 12.5})") << QVariant();
        // Even 12.0 is refused, because the JSON value is a decimal by type. This is stricter than
        // the paging block, where 4.0 is read as 4.
        QTest::newRow("whole decimal") << QByteArray(R"({"event_id": 12.0})") << QVariant();
        QTest::newRow("text of a decimal") << QByteArray(R"({"event_id": "12.5"})") << QVariant();
        QTest::newRow("word") << QByteArray(R"({"event_id": "soon"})") << QVariant();
        QTest::newRow("boolean") << QByteArray(R"({"event_id": true})") << QVariant();
        QTest::newRow("null") << QByteArray(R"({"event_id": null})") << QVariant();
        QTest::newRow("absent") << QByteArray(R"({"generic_book_id": 3})") << QVariant();
        // Twenty nines lie beyond the qint64 limit of about 9.2 × 10^18. The result must be
        // "none", not a wrapped or clipped number.
        QTest::newRow("too large") << QByteArray(R"({"event_id": "99999999999999999999"})") << QVariant();
    }

    void dataIntegers()
    {
        QFETCH(QByteArray, data);
        QFETCH(QVariant, expected);
        const AppNotification notification{.type = QStringLiteral("event_new"),
                                           .data = Json::parse(data.toStdString())};
        const std::optional<qint64> id = notification.eventId();
        // Both sides are brought to a QVariant, so "none" compares as two invalid values.
        QCOMPARE(id ? QVariant(*id) : QVariant(), expected);
    }

    void typeTests_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kinds");  // the tests that hold, in a fixed order

        QTest::newRow("event") << QStringLiteral("event_cancelled") << QStringLiteral("event");
        // The test is on the prefix alone, so nothing needs to follow the underscore. The
        // underscore itself is required, and the match is case-sensitive, as the next two rows
        // show.
        QTest::newRow("event prefix alone") << QStringLiteral("event_") << QStringLiteral("event");
        QTest::newRow("capital Event") << QStringLiteral("Event_new") << QString();
        QTest::newRow("event without underscore") << QStringLiteral("events") << QString();
        QTest::newRow("book") << QStringLiteral("book_added") << QStringLiteral("book");
        // Unlike events, books are not recognised by the bare prefix "book_": "book_added" counts
        // and "book_removed" does not.
        QTest::newRow("other book type") << QStringLiteral("book_removed") << QString();
        QTest::newRow("loan") << QStringLiteral("loan_overdue") << QStringLiteral("loan");
        // Subscription and membership types fall into one kind, just as owner requests and
        // platform upgrades further down share another.
        QTest::newRow("subscription") << QStringLiteral("subscription_requested") << QStringLiteral("membership");
        QTest::newRow("membership") << QStringLiteral("membership_expiring") << QStringLiteral("membership");
        QTest::newRow("marketplace") << QStringLiteral("marketplace_message") << QStringLiteral("marketplace");
        QTest::newRow("custom") << QStringLiteral("custom_message") << QStringLiteral("custom");
        QTest::newRow("owner request") << QStringLiteral("owner_request_approved") << QStringLiteral("platformPlan");
        QTest::newRow("platform upgrade") << QStringLiteral("platform_upgrade_done") << QStringLiteral("platformPlan");
        QTest::newRow("empty") << QString() << QString();
    }

    void typeTests()
    {
        QFETCH(QString, type);
        QFETCH(QString, kinds);
        const AppNotification n = ofType(type);
        // All seven tests are run on each type, not only the one expected. A type that satisfied
        // two of them would give a joined text such as "event,book" and fail the comparison.
        const std::pair<const char*, bool> tests[] = {
            {"event", n.isEvent()},
            {"book", n.isBook()},
            {"loan", n.isLoan()},
            {"membership", n.isMembership()},
            {"marketplace", n.isMarketplace()},
            {"custom", n.isCustom()},
            {"platformPlan", n.isPlatformPlan()},
        };
        QStringList holding;
        for (const auto& [name, holds] : tests) {
            if (holds)
                holding << QString::fromLatin1(name);
        }
        QCOMPARE(holding.join(QLatin1Char(',')), kinds);
    }

    // The bells' count: the paging total, else "unread_count", else the entries listed.
    void unreadCount_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("count");
        // One entry is listed, but the total says 7. The list may be a single page of the inbox,
        // so its length is only the last resort.
        QTest::newRow("paging total wins")
            << QByteArray(R"({"data": [{"id": 1}], "meta": {"pagination": {"total": 7}}})") << qint64(7);
        QTest::newRow("count as text") << QByteArray(R"({"data": {"unread_count": "3"}})") << qint64(3);
        // An empty paging block supplies no total, so the search goes on to "unread_count" and
        // does not stop at 0.
        QTest::newRow("meta without a total")
            << QByteArray(R"({"data": {"unread_count": 2}, "meta": {"pagination": {}}})") << qint64(2);
        QTest::newRow("entries listed") << QByteArray(R"({"data": [{"id": 1}, {"id": 2}]})") << qint64(2);
        // Entries may also sit under "notifications" within the data map. Empty maps count too,
        // hence 3.
        QTest::newRow("notifications listed")
            << QByteArray(R"({"data": {"notifications": [{}, {}, {}]}})") << qint64(3);
        QTest::newRow("neither") << QByteArray(R"({"success": true})") << qint64(0);
    }

    void unreadCount()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, count);
        const NotificationsResponse answer = NotificationsResponse::fromJson(Json::parse(body.toStdString()));
        QCOMPARE(answer.data.unreadCount, count);
        // Whatever shape the answer had, it is written back in the single form {"unread_count":
        // n}, which the rows above show to be readable again.
        QCOMPARE(answer.toJson()["data"], (Json{{"unread_count", count}}));
    }
};

QTEST_GUILESS_MAIN(TestAppNotification)
#include "tst_app_notification.moc"
