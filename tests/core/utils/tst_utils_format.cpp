/*
 * Checks the helpers that turn HTML, amounts, counts, dates, times and distances into display
 * text, and the one that rejects blank form fields. Most tests are tables: a _data slot adds the
 * rows, and the slot of the same name compares the result for one row at a time. The expected
 * texts rest on two process-wide settings that initTestCase makes before the first test. Tests
 * that replace the default locale put it back through a scope guard, so later tests do not depend
 * on their outcome.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "support/fixed_time_zone.h"
#include "utils/utils.h"

#include <limits>

using OptionalText = std::optional<QString>;
using OptionalNumber = std::optional<double>;

namespace {

// A table cell must have exactly the type of its column, so a bare std::nullopt cannot be streamed
// into a row; these constants give it the right type.
const OptionalText none = std::nullopt;
const OptionalNumber noNumber = std::nullopt;

}  // namespace

// Local time is UTC+5 and the locale US English throughout.
class TestUtilsFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // POSIX zone strings count hours west of Greenwich as positive, so "PKT-5" lies five hours
        // ahead of UTC.
        useFixedTimeZone("PKT-5");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void plainTextFromHtml_data()
    {
        QTest::addColumn<OptionalText>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << none << "";
        QTest::newRow("blank") << OptionalText(" \n\t ") << "";
        // The no-break space comes out as an ordinary one, and list items become bullets with an
        // empty line between them.
        QTest::newRow("paragraph and list")
            << OptionalText("<p>Word&nbsp;&amp; Second</p><ul><li>One</li><li>Two</li></ul>")
            << "Word & Second\n\n• One\n\n• Two";
        // Hexadecimal 41 is 65, the code of "A"; decimal 66 is "B".
        QTest::newRow("hexadecimal and decimal references") << OptionalText("&#x41;&#66;") << "AB";
        // Tag names match in any mix of case, and the "<b>" inside the script goes with the
        // script. The closing paragraph tag still leaves its line break.
        QTest::newRow("script and style dropped with content")
            << OptionalText("<p>Hi</p><SCRIPT type=\"x\">alert('<b>')</script><style>p { }</Style>there")
            << "Hi\nthere";
        QTest::newRow("line break forms") << OptionalText("a<br>b<BR/>c<br />d") << "a\nb\nc\nd";
        // The text is escaped twice: "&amp;lt;" becomes "&lt;" and then "<". The resulting "<b>"
        // stays in the text, so tags have to be removed before the entities are decoded, or it
        // would be dropped as a tag.
        QTest::newRow("escaped entity ends decoded") << OptionalText("&amp;lt;b&amp;gt;") << "<b>";
        QTest::newRow("punctuation entities")
            << OptionalText("&ldquo;Hi&rdquo; &mdash; it&rsquo;s &hellip;&copy; &#39;x&apos; &bull;")
            << "“Hi” — it’s …© 'x' •";
        // "12a" is no decimal number, so the reference is left whole and not read as 12 with a
        // stray letter.
        QTest::newRow("decimal reference with letters stays") << OptionalText("&#12a;") << "&#12a;";
        // Four ways to name no usable character: one past the last code point 10FFFF, zero, a lone
        // surrogate, and a number too large for 64 bits. Parsing must notice the overflow and not
        // wrap round to some other character.
        QTest::newRow("references to no character stay")
            << OptionalText("&#x110000; &#0; &#xD800; &#99999999999999999999;")
            << "&#x110000; &#0; &#xD800; &#99999999999999999999;";
        // 1F4DA lies above FFFF, so in a QString it takes a surrogate pair, two units for one
        // character.
        QTest::newRow("reference beyond the basic plane") << OptionalText("&#x1F4DA;") << "📚";
        // Spaces and tabs in a run shrink to one space, and however many line breaks follow each
        // other, at most one empty line is left.
        QTest::newRow("blank runs and empty lines")
            << OptionalText("<div>  a \t b  </div>\n\n\n\n<div>c</div>") << "a b\n\nc";
        // "<link" begins with "<li", so the match for list items has to look at the whole tag
        // name.
        QTest::newRow("link element is no list item") << OptionalText("<link rel=\"x\">Text") << "Text";
        QTest::newRow("attributes on list items") << OptionalText("<ol><li class=\"x\">One</li></ol>") << "• One";
    }

    void plainTextFromHtml()
    {
        QFETCH(OptionalText, html);
        QFETCH(QString, text);
        QCOMPARE(Utils::plainTextFromHtml(html), text);
    }

    void formatAmount_data()
    {
        QTest::addColumn<OptionalNumber>("amount");
        QTest::addColumn<OptionalText>("currency");
        QTest::addColumn<QString>("text");
        QTest::newRow("cents with currency") << OptionalNumber(1250.5) << OptionalText("PKR") << "PKR 1,250.50";
        QTest::newRow("whole, empty currency") << OptionalNumber(1250) << OptionalText("") << "1,250";
        // 0.004 is 0.4 of a cent and rounds to nothing, so the whole amount 0 is written without
        // decimals.
        QTest::newRow("below a cent") << OptionalNumber(0.004) << none << "0";
        // The sign has to be settled after rounding: -0.4 of a cent rounds to zero, which must not
        // come out as "-0".
        QTest::newRow("negative below a cent has no minus") << OptionalNumber(-0.004) << none << "0";
        // Whether decimals are shown is decided on the rounded value: 1250.004 becomes 1250.00 and
        // loses them, while 1250.5 is written with two, as 1,250.50.
        QTest::newRow("rounds to whole") << OptionalNumber(1250.004) << none << "1,250";
        QTest::newRow("half a cent rounds up") << OptionalNumber(0.005) << none << "0.01";
        QTest::newRow("millions") << OptionalNumber(1234567.891) << none << "1,234,567.89";
        // The minus belongs to the figure and stands after the currency.
        QTest::newRow("negative") << OptionalNumber(-1250.5) << OptionalText("PKR") << "PKR -1,250.50";
        QTest::newRow("absent") << noNumber << OptionalText("PKR") << "";
    }

    // No figure that is not one: what cannot be written exactly is a dash.
    void extremeAmounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "—";
        QTest::newRow("infinite") << infinity << "—";
        QTest::newRow("minus infinite") << -infinity << "—";
        QTest::newRow("the most negative") << -1e308 << "—";
        QTest::newRow("the largest") << std::numeric_limits<double>::max() << "—";
        // 1e307 is a finite double, but a hundred times it is 1e309, above the largest double of
        // about 1.8e308, so counting it in cents gives infinity.
        QTest::newRow("whose cents overflow") << 1e307 << "—";
        // The limit lies between 999999999999999, fifteen digits and still written, and 1e15, the
        // first number with sixteen. It is the same below zero.
        QTest::newRow("fifteen digits and more") << 1e15 << "—";
        QTest::newRow("the largest shown") << 999999999999999.0 << "999,999,999,999,999";
        QTest::newRow("the smallest shown") << -999999999999999.0 << "-999,999,999,999,999";
        QTest::newRow("the smallest above zero") << std::numeric_limits<double>::denorm_min() << "0";
    }

    void extremeAmounts()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(Utils::formatAmount(amount), text);
        // A dash stands alone, without the currency: "PKR —" would read like an amount.
        QCOMPARE(Utils::formatAmount(amount, QStringLiteral("PKR")),
                 text == QStringLiteral("—") ? text : "PKR " + text);
    }

    void extremeCounts_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("none") << qint64(0) << "0"
                              << "0";
        QTest::newRow("grouped") << qint64(1234567) << "1,234,567"
                                 << "1234567";
        QTest::newRow("below zero is none") << qint64(-1) << "0"
                                            << "0";
        QTest::newRow("the largest") << std::numeric_limits<qint64>::max() << "9,223,372,036,854,775,807"
                                     << "9223372036854775807";
        // The smallest qint64 has no positive counterpart, so negating it would overflow; taking
        // what lies below zero as zero avoids that.
        QTest::newRow("the smallest") << std::numeric_limits<qint64>::min() << "0"
                                      << "0";
    }

    void extremeCounts()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(Utils::formatCount(count), text);
        // Where a figure is written in plain digits, the same rule holds without grouping.
        QCOMPARE(Utils::formatPlainCount(count), plain);
    }

    // A computed value becomes a count without overflow.
    void countsOfComputedValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("count");
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        const double infinity = std::numeric_limits<double>::infinity();
        // Halves go up, so 2.5 gives 3, where rounding to even would give 2.
        QTest::newRow("rounded") << 2.5 << qint64(3);
        QTest::newRow("below a half") << 2.49 << qint64(2);
        QTest::newRow("below zero") << -0.4 << qint64(0);
        QTest::newRow("far below zero") << -1e300 << qint64(0);
        // NaN compares false with every number, so a test for "below zero" alone would let it
        // through to the conversion.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        QTest::newRow("minus infinite") << -infinity << qint64(0);
        // The largest qint64 is 2^63 - 1, which a double cannot hold, so it is rounded up to 2^63.
        // Converting that straight back is undefined behaviour; the upper bound has to be checked
        // on the double first.
        QTest::newRow("the largest count as a double") << double(largest) << largest;
        QTest::newRow("beyond the largest count") << 1e19 << largest;
        QTest::newRow("infinite") << infinity << largest;
        // This is 2^63 - 1024, the nearest double below 2^63. It fits a qint64 and must come
        // through exactly, not be raised to the largest count.
        QTest::newRow("the largest below 2^63") << 9223372036854774784.0 << qint64(9223372036854774784);
    }

    void countsOfComputedValues()
    {
        QFETCH(double, value);
        QFETCH(qint64, count);
        QCOMPARE(Utils::countOf(value), count);
    }

    void formatAmount()
    {
        QFETCH(OptionalNumber, amount);
        QFETCH(OptionalText, currency);
        QFETCH(QString, text);
        QCOMPARE(Utils::formatAmount(amount, currency), text);
    }

    // Amounts follow the program's language, never the system's regional formats.
    void formatAmountFollowsTheProgramsLanguage_data()
    {
        QTest::addColumn<QLocale>("systemLocale");
        QTest::addColumn<bool>("urdu");
        // Each of these locales would betray itself if a figure were formatted with the default
        // locale: this one leaves out the separators, and the German one would write 1.234.567,50.
        QTest::newRow("C locale, no group separators of its own") << QLocale::c() << false;
        QTest::newRow("German regional formats") << QLocale(QLocale::German, QLocale::Germany) << false;
        QTest::newRow("French regional formats") << QLocale(QLocale::French, QLocale::France) << false;
        QTest::newRow("Arabic digits") << QLocale(QLocale::Arabic, QLocale::Egypt) << false;
        QTest::newRow("Urdu screens on German formats") << QLocale(QLocale::German, QLocale::Germany) << true;
    }
    void formatAmountFollowsTheProgramsLanguage()
    {
        QFETCH(QLocale, systemLocale);
        QFETCH(bool, urdu);
        QLocale::setDefault(systemLocale);
        if (urdu)
            AppLocalizations::install(AppLocalizations::load(u"ur"));
        // A failing QCOMPARE returns from the slot at once; the guard restores locale and language
        // on that path as well.
        const auto restore = qScopeGuard([] {
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            AppLocalizations::install(AppLocalizations::load(u"en"));
        });
        // The same text is expected in every row, the Urdu one included: Latin digits, commas
        // between groups and a point before the cents.
        QCOMPARE(Utils::formatAmount(1234567.5, QStringLiteral("PKR")), QStringLiteral("PKR 1,234,567.50"));
        QCOMPARE(Utils::formatAmount(1250), QStringLiteral("1,250"));
    }

    void formatDate_data()
    {
        QTest::addColumn<OptionalText>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        const QString byDefault = QStringLiteral("d MMM yyyy");
        // 22:30 UTC is 03:30 on the 6th at UTC+5.
        QTest::newRow("UTC evening is the next local day")
            << OptionalText("2024-03-05T22:30:00Z") << byDefault << "6 Mar 2024";
        QTest::newRow("fractional seconds") << OptionalText("2024-03-05T22:30:00.123456Z") << byDefault << "6 Mar 2024";
        // 23:00 at an offset of -01:00 is midnight UTC, which is 05:00 on the 6th here.
        QTest::newRow("offset") << OptionalText("2024-03-05T23:00:00-01:00") << byDefault << "6 Mar 2024";
        // A bare date names a day and not a moment, so it must not be shifted between zones.
        QTest::newRow("date only stays that day") << OptionalText("2024-03-05") << byDefault << "5 Mar 2024";
        // Without a zone 23:30 is already local and stays on the 5th; read as UTC it would move to
        // the 6th. A space in place of the "T" is accepted.
        QTest::newRow("no zone is local") << OptionalText("2024-03-05 23:30") << byDefault << "5 Mar 2024";
        QTest::newRow("no date given back") << OptionalText("soon") << byDefault << "soon";
        // February 2024 has 29 days. The text is returned unchanged and does not roll over to 1
        // March.
        QTest::newRow("impossible date given back") << OptionalText("2024-02-30") << byDefault << "2024-02-30";
        QTest::newRow("empty") << OptionalText("") << byDefault << "";
        QTest::newRow("absent") << none << byDefault << "";
        // The weekday letter here is E, while Qt's own format strings use d for both day and
        // weekday, so a pattern cannot be handed to QLocale as it stands.
        QTest::newRow("weekday") << OptionalText("2024-03-05T10:00:00Z") << "EEE d MMM"
                                 << "Tue 5 Mar";
        QTest::newRow("long names") << OptionalText("2024-03-05T10:00:00Z") << "EEEE, d MMMM yyyy"
                                    << "Tuesday, 5 March 2024";
        QTest::newRow("time") << OptionalText("2024-03-05T10:05:00Z") << "h:mm a"
                              << "3:05 PM";
        // Quotes enclose literal text, and two quotes in a row inside it stand for one apostrophe.
        // Without them the "h" in "clock" would be read as the hour.
        QTest::newRow("quoted text") << OptionalText("2024-03-05T10:00:00Z") << "h 'o''clock' a"
                                     << "3 o'clock PM";
    }

    void formatDate()
    {
        QFETCH(OptionalText, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(Utils::formatDate(value, pattern), text);
    }

    void formatDateUsesDayMonthYearByDefault()
    {
        QCOMPARE(Utils::formatDate(QStringLiteral("2024-12-31T12:00:00Z")), QStringLiteral("31 Dec 2024"));
    }

    void datesStayEnglishUnderAnUrduLocale()
    {
        // Month and weekday names and the AM/PM mark would come out in Urdu if they were taken
        // from the default locale.
        QLocale::setDefault(QLocale(QLocale::Urdu, QLocale::Pakistan));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
        QCOMPARE(Utils::formatDate(QStringLiteral("2024-03-05T10:00:00Z"), QStringLiteral("EEE d MMM yyyy")),
                 QStringLiteral("Tue 5 Mar 2024"));
        QCOMPARE(Utils::formatTime(QStringLiteral("2024-03-05T10:05:00Z")), QStringLiteral("3:05 PM"));
    }

    void formatTime_data()
    {
        QTest::addColumn<OptionalText>("value");
        QTest::addColumn<QString>("text");
        // 19:30 UTC is 00:30 local. On the twelve-hour clock both hour 0 and hour 12 are written
        // as 12, and AM or PM tells them apart, as in the next row.
        QTest::newRow("just after local midnight") << OptionalText("2024-03-05T19:30:00Z") << "12:30 AM";
        QTest::newRow("just after local noon") << OptionalText("2024-03-05T07:05:00Z") << "12:05 PM";
        // 10:00 at +01:00 is 09:00 UTC and so 14:00 local.
        QTest::newRow("afternoon") << OptionalText("2024-03-05T10:00:00+01:00") << "2:00 PM";
        QTest::newRow("date only is midnight") << OptionalText("2024-03-05") << "12:00 AM";
        // Unlike formatDate, which gives unreadable text back, formatTime leaves it out.
        QTest::newRow("no date") << OptionalText("soon") << "";
        QTest::newRow("empty") << OptionalText("") << "";
        QTest::newRow("absent") << none << "";
    }

    void formatTime()
    {
        QFETCH(OptionalText, value);
        QFETCH(QString, text);
        QCOMPARE(Utils::formatTime(value), text);
    }

    void formatDistance_data()
    {
        QTest::addColumn<OptionalNumber>("kilometres");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << OptionalNumber(12.0) << "12";
        QTest::newRow("rounded to one decimal") << OptionalNumber(2.46) << "2.5";
        QTest::newRow("one decimal kept") << OptionalNumber(0.3) << "0.3";
        // Distances have no separators between groups, unlike amounts and counts.
        QTest::newRow("large, no grouping") << OptionalNumber(1500) << "1500";
        QTest::newRow("zero") << OptionalNumber(0) << "0";
        // Negative zero equals zero but keeps its sign bit, which plain formatting would show as
        // "-0".
        QTest::newRow("negative zero") << OptionalNumber(-0.0) << "0";
        QTest::newRow("absent") << noNumber << "";
        QTest::newRow("infinite") << OptionalNumber(std::numeric_limits<double>::infinity()) << "—";
        QTest::newRow("too large to write") << OptionalNumber(1e300) << "—";
    }

    void formatDistance()
    {
        QFETCH(OptionalNumber, kilometres);
        QFETCH(QString, text);
        QCOMPARE(Utils::formatDistance(kilometres), text);
    }

    void validateFields_data()
    {
        QTest::addColumn<OptionalText>("value");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("absent") << none << true;
        QTest::newRow("empty") << OptionalText("") << true;
        QTest::newRow("blank") << OptionalText(" \t\n") << true;
        QTest::newRow("text with blanks") << OptionalText(" x ") << false;
    }

    void validateFields()
    {
        QFETCH(OptionalText, value);
        QFETCH(bool, rejected);
        const QString message = QStringLiteral("Email is required");
        // The result is the error itself: the message when the field is rejected, nothing when it
        // passes. " x " passes because one character that is not blank is enough.
        QCOMPARE(Utils::validateFields(value, message), rejected ? OptionalText(message) : none);
    }
};

QTEST_GUILESS_MAIN(TestUtilsFormat)
#include "tst_utils_format.moc"
