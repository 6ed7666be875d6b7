/*
 * Parses date and time texts in many ISO 8601 spellings and compares the moment they mean, written
 * in UTC with milliseconds. The time zone is fixed before the first test, since texts without a
 * zone are read as local time and their results would otherwise depend on the machine. A second
 * table lists texts that must give no moment at all.
 */
#include <QtTest>

#include "support/fixed_time_zone.h"
#include "utils/iso_date_time.h"

class TestIsoDateTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In this notation the sign is reversed: PKT-5 lies five hours ahead of UTC.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    void readsTheMoment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc");
        QTest::newRow("zulu") << "2024-03-05T14:30:15Z"
                              << "2024-03-05T14:30:15.000Z";
        QTest::newRow("fraction") << "2024-03-05T14:30:15.5Z"
                                  << "2024-03-05T14:30:15.500Z";
        // Digits beyond milliseconds are cut off, so .123456 becomes .123.
        QTest::newRow("microseconds, comma, lower z") << "2024-03-05T14:30:15,123456z"
                                                      << "2024-03-05T14:30:15.123Z";
        // A positive offset is subtracted to reach UTC: 14:30 less 5:30 is 09:00.
        QTest::newRow("offset with colon") << "2024-03-05T14:30+05:30"
                                           << "2024-03-05T09:00:00.000Z";
        // A negative offset is added: 14:30 plus 5 hours is 19:30.
        QTest::newRow("offset without colon") << "2024-03-05T14:30:00-0500"
                                              << "2024-03-05T19:30:00.000Z";
        // An offset may be hours alone; 23:00 plus one hour is midnight of the next day.
        QTest::newRow("offset crosses the day") << "2024-03-05T23:00:00-01"
                                                << "2024-03-06T00:00:00.000Z";
        QTest::newRow("hour only") << "2024-03-05T14Z"
                                   << "2024-03-05T14:00:00.000Z";
        QTest::newRow("basic form") << "20240305T143000Z"
                                    << "2024-03-05T14:30:00.000Z";
        QTest::newRow("space separated") << "2024-03-05 14:30:00 Z"
                                         << "2024-03-05T14:30:00.000Z";
        // Local 10:00 less the five hours of the fixed zone is 05:00 UTC.
        QTest::newRow("no zone is local") << "2024-03-05T10:00"
                                          << "2024-03-05T05:00:00.000Z";
        // Midnight on the 5th is 19:00 UTC on the 4th, so a date alone can fall on another day in
        // UTC.
        QTest::newRow("date is local midnight") << "2024-03-05"
                                                << "2024-03-04T19:00:00.000Z";
        QTest::newRow("surrounding blanks") << " 2024-03-05T10:00:00Z\n"
                                            << "2024-03-05T10:00:00.000Z";
    }

    void readsTheMoment()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const std::optional<QDateTime> moment = parseIsoDateTime(text);
        // Must come before the dereference below; a text that was not understood ends the test
        // here.
        QVERIFY(moment.has_value());
        QCOMPARE(moment->toUTC().toString(Qt::ISODateWithMs), utc);
    }

    void rejectsWhatIsNoMoment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "next Tuesday";
        QTest::newRow("month 13") << "2024-13-01";
        // 2024 is a leap year and February has 29 days. The day is refused, not carried over into
        // March.
        QTest::newRow("30 February") << "2024-02-30";
        QTest::newRow("hour 25") << "2024-03-05T25:00";
        QTest::newRow("minute 60") << "2024-03-05T10:60";
        QTest::newRow("single-digit parts") << "2024-3-5";
        QTest::newRow("dangling offset sign") << "2024-03-05T10:00+";
        QTest::newRow("offset beyond any zone") << "2024-03-05T10:00+99:00";
        // The whole text has to be understood; a valid beginning is not enough.
        QTest::newRow("trailing text") << "2024-03-05T10:00:00Z tomorrow";
    }

    void rejectsWhatIsNoMoment()
    {
        QFETCH(QString, text);
        QCOMPARE(parseIsoDateTime(text), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestIsoDateTime)
#include "tst_iso_date_time.moc"
