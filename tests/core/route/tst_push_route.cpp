/*
 * Checks which screen a push notification leads to and that the resulting route behaves as a
 * value. A table of notification type, JSON payload and staff flag goes through PushRoute::resolve
 * and is compared with the expected route and argument; rows that expect /notifications cover
 * input that selects nothing more specific. A separate test covers the text form, equality and
 * hashing, on which the table's own comparisons rest.
 */
#include <QtTest>

#include "route/push_route.h"

class TestPushRoute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("isStaff");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("arguments");

        const QString list = QStringLiteral("/notifications");
        const QByteArray none = "{}";

        // The id arrives as the text "15" while the expected argument is the number 15; the next
        // row sends a bare 8, so both JSON forms of an id are covered.
        QTest::newRow("event, id as text")
            << QStringLiteral("event_reminder") << QByteArray(R"({"event_id": "15"})") << false
            << QStringLiteral("/event_detail") << QVariant::fromValue(qint64(15));
        QTest::newRow("event for staff") << QStringLiteral("event_new") << QByteArray(R"({"event_id": 8})") << true
                                         << QStringLiteral("/event_detail") << QVariant::fromValue(qint64(8));
        QTest::newRow("event without id") << QStringLiteral("event_new") << none << false << list << QVariant();
        // A word cannot become an id, so the list is expected rather than a detail screen for some
        // default id.
        QTest::newRow("event with a word for id")
            << QStringLiteral("event_new") << QByteArray(R"({"event_id": "abc"})") << false << list << QVariant();
        // The payload alone must not pick the screen: loan_due carries event_id 4 and still goes
        // to the list.
        QTest::newRow("event id on another type")
            << QStringLiteral("loan_due") << QByteArray(R"({"event_id": 4})") << false << list << QVariant();
        QTest::newRow("title for a reader")
            << QStringLiteral("book_added") << QByteArray(R"({"generic_book_id": 7})") << false
            << QStringLiteral("/book_detail") << QVariant::fromValue(qint64(7));
        QTest::newRow("title for staff") << QStringLiteral("book_added") << QByteArray(R"({"generic_book_id": "7"})")
                                         << true << QStringLiteral("/book_detail") << QVariant::fromValue(qint64(7));
        QTest::newRow("title without id") << QStringLiteral("book_added") << none << true << list << QVariant();
        QTest::newRow("membership request for staff") << QStringLiteral("subscription_requested") << none << true
                                                      << QStringLiteral("/staff_members") << QVariant();
        QTest::newRow("membership request for a reader")
            << QStringLiteral("subscription_requested") << none << false << list << QVariant();
        QTest::newRow("other membership news for staff")
            << QStringLiteral("subscription_approved") << none << true << list << QVariant();
        QTest::newRow("anything else") << QStringLiteral("custom_message") << QByteArray(R"({"event_id": 3})") << true
                                       << list << QVariant();
    }

    void resolve()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, data);
        QFETCH(bool, isStaff);
        QFETCH(QString, route);
        QFETCH(QVariant, arguments);
        const AppNotification notification{.type = type, .data = Json::parse(data.toStdString())};
        const PushRoute target = PushRoute::resolve(notification, isStaff);
        // Comparing texts first puts both routes into the failure message. The outer parentheses
        // keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(target.toString(), (PushRoute{route, arguments}.toString()));
        QCOMPARE(target, (PushRoute{route, arguments}));
    }

    void valueSemantics()
    {
        const PushRoute event{QStringLiteral("/event_detail"), QVariant::fromValue(qint64(15))};
        // The literal 15 makes an int variant, while the one above holds a qint64. They must
        // compare equal and hash alike, or a set would keep both.
        const PushRoute sameAsInt{QStringLiteral("/event_detail"), 15};
        QCOMPARE(event.toString(), QStringLiteral("PushRoute(/event_detail, 15)"));
        QCOMPARE(PushRoute{QStringLiteral("/notifications")}.toString(),
                 QStringLiteral("PushRoute(/notifications, null)"));
        QCOMPARE(event, sameAsInt);
        QCOMPARE(qHash(event), qHash(sameAsInt));
        QVERIFY(event != (PushRoute{QStringLiteral("/event_detail"), 16}));
        QVERIFY(event != (PushRoute{QStringLiteral("/book_detail"), 15}));

        // Three entries go in, but the first two are equal, so two remain.
        QSet<PushRoute> targets{event, sameAsInt, PushRoute{QStringLiteral("/notifications")}};
        QCOMPARE(targets.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPushRoute)
#include "tst_push_route.moc"
