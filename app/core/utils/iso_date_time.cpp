/*
 * Turns ISO date text into a QDateTime. One regular expression splits the trimmed text into
 * captures, and QDate and QTime then reject impossible values such as month 13. The zone capture
 * decides between local time and a fixed offset from UTC.
 */
#include "utils/iso_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Capture group numbers of isoPattern, in the order its parentheses open; a group added there
// shifts these.
enum Part
{
    Year = 1,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    Fraction,
    Zone,
    OffsetSign,
    OffsetHours,
    OffsetMinutes
};

const QRegularExpression& isoPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                                                           R"((?:[Tt ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                                                           R"(( ?[zZ]| ?([+-])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

int number(const QRegularExpressionMatch& match, Part part)
{
    // A group that took no part gives an empty text, which toInt reads as 0, so a bare date means
    // midnight.
    return match.captured(part).toInt();
}

// Milliseconds of a decimal fraction of a second; digits past the third are dropped.
int milliseconds(const QString& fraction)
{
    // Padding keeps the place value: "5" becomes 500, "1239" becomes 123.
    return fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
}

}  // namespace

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    const QRegularExpressionMatch match = isoPattern().match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;

    const QDate date(number(match, Year), number(match, Month), number(match, Day));
    const QTime time(number(match, Hour), number(match, Minute), number(match, Second),
                     milliseconds(match.captured(Fraction)));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    QDateTime moment;
    if (!match.hasCaptured(Zone)) {
        moment = QDateTime(date, time, Qt::LocalTime);
    } else {
        // With "Z" both numbers are 0, which gives UTC; "-0530" gives 19800, then -19800.
        int offsetSeconds = number(match, OffsetHours) * 3600 + number(match, OffsetMinutes) * 60;
        if (match.captured(OffsetSign) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
        moment = QDateTime(date, time, QTimeZone(offsetSeconds));
    }
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}
