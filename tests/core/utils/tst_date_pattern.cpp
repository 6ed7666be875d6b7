/*
 * Translates ICU date patterns into Qt format strings and compares the text itself; no date is
 * ever formatted. Each row names a pattern and its expected counterpart, and the rows cover
 * renamed letters, changed letter counts and quoted text.
 */
#include <QtTest>

#include "utils/date_pattern.h"

class TestDatePattern : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void translatesIcuLetters_data()
    {
        QTest::addColumn<QString>("icu");
        QTest::addColumn<QString>("qt");
        QTest::newRow("same letters") << "d MMM yyyy"
                                      << "d MMM yyyy";
        // Qt uses the letter d for weekdays as well as days of the month and tells them apart by
        // count, so EEE becomes ddd.
        QTest::newRow("short weekday") << "EEE d MMM"
                                       << "ddd d MMM";
        QTest::newRow("long weekday") << "EEEE, d MMMM"
                                      << "dddd, d MMMM";
        QTest::newRow("day of month padded") << "dd/MM/yy"
                                             << "dd/MM/yy";
        QTest::newRow("am/pm marker") << "h:mm a"
                                      << "h:mm AP";
        // Fractions of a second are S in ICU but z in Qt.
        QTest::newRow("24-hour with fraction") << "HH:mm:ss.SSS"
                                               << "HH:mm:ss.zzz";
        // One, three or five letters all become four, the full year.
        QTest::newRow("year of any width") << "y yyy yyyyy"
                                           << "yyyy yyyy yyyy";
        QTest::newRow("stand-alone month") << "LLLL"
                                           << "MMMM";
        // An untranslated z would print milliseconds in Qt; the time zone is t there.
        QTest::newRow("zone") << "HH:mm z"
                              << "HH:mm t";
        QTest::newRow("quoted text") << "d 'of' MMMM"
                                     << "d 'of' MMMM";
        // The doubled quote stands for one apostrophe inside the quoted text. It must not end the
        // quotation, or "clock" would be read as format letters.
        QTest::newRow("escaped quote inside quotes") << "h 'o''clock' a"
                                                     << "h 'o''clock' AP";
        QTest::newRow("lone escaped quote") << "''h"
                                            << "''h";
        // The missing closing quote is added at the end.
        QTest::newRow("unclosed quote") << "d 'at"
                                        << "d 'at'";
        // A letter that cannot be translated is quoted, so it comes out as plain text.
        QTest::newRow("letter with no counterpart") << "G d"
                                                    << "'G' d";
        QTest::newRow("empty") << ""
                               << "";
    }

    void translatesIcuLetters()
    {
        QFETCH(QString, icu);
        QFETCH(QString, qt);
        QCOMPARE(qtDateFormatFromIcuPattern(icu), qt);
    }
};

QTEST_GUILESS_MAIN(TestDatePattern)
#include "tst_date_pattern.moc"
