#include "utils/date_pattern.h"

namespace {

QString repeated(QChar letter, qsizetype count)
{
    return QString(count, letter);
}

// The Qt field for a run of one ICU pattern letter, or a null string when there is none.
QString qtField(QChar letter, qsizetype count)
{
    switch (letter.unicode()) {
    case 'y':
        return count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case 'M':
    case 'L':
        return repeated(QLatin1Char('M'), std::min<qsizetype>(count, 4));
    case 'd':
        return repeated(QLatin1Char('d'), std::min<qsizetype>(count, 2));
    case 'E':
        return count >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
    case 'a':
        return QStringLiteral("AP");
    case 'h':
    case 'H':
    case 'm':
    case 's':
        return repeated(letter, std::min<qsizetype>(count, 2));
    case 'S':
        return QStringLiteral("zzz");
    case 'z':
    case 'Z':
    case 'v':
    case 'V':
        return QStringLiteral("t");
    default:
        return {};
    }
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Index of the quote that closes the quoted text opening at start (the size when it is
// never closed); a doubled quote inside is an escaped quote.
qsizetype closingQuote(const QString& pattern, qsizetype start)
{
    const QChar quote = QLatin1Char('\'');
    qsizetype i = start + 1;
    while (i < pattern.size()) {
        if (pattern.at(i) == quote) {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i;
        }
        ++i;
    }
    return pattern.size();
}

}  // namespace

QString qtDateFormatFromIcuPattern(const QString& icuPattern)
{
    const QChar quote = QLatin1Char('\'');
    QString format;
    qsizetype i = 0;
    while (i < icuPattern.size()) {
        const QChar c = icuPattern.at(i);
        if (c == quote) {
            // Both use the same quoting ('text', and '' for a quote), so quoted text is
            // copied as it is; an unclosed one is closed.
            const qsizetype end = closingQuote(icuPattern, i);
            format += icuPattern.mid(i, end - i + 1);
            if (end == icuPattern.size())
                format += quote;
            i = end + 1;
        } else if (isAsciiLetter(c)) {
            qsizetype end = i;
            while (end < icuPattern.size() && icuPattern.at(end) == c)
                ++end;
            const QString field = qtField(c, end - i);
            format += field.isNull() ? quote + repeated(c, end - i) + quote : field;
            i = end;
        } else {
            format += c;
            ++i;
        }
    }
    return format;
}
