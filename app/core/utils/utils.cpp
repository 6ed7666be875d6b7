#include "utils/utils.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "utils/date_pattern.h"
#include "utils/html_elements.h"
#include "utils/iso_date_time.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

QRegularExpression ignoringCase(const char* pattern)
{
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
}

// Script and style elements with their content, found in one pass over the text.
QString withoutScriptsAndStyles(const QString& html)
{
    static const QStringList names{QStringLiteral("script"), QStringLiteral("style")};
    QString kept;
    qsizetype copiedUpTo = 0;
    for (const HtmlElement& element : findHtmlElements(html, names, false)) {
        kept += QStringView(html).sliced(copiedUpTo, element.start - copiedUpTo);
        copiedUpTo = element.end;
    }
    kept += QStringView(html).sliced(copiedUpTo);
    return kept;
}

// Tags that carry structure become line breaks and bullets; every other tag goes.
QString textWithoutTags(const QString& html)
{
    static const QRegularExpression lineBreak = ignoringCase(R"(<br\s*/?>)");
    // \b so that <link> is not taken for a list item.
    static const QRegularExpression listItem = ignoringCase(R"(<li\b[^>]*>)");
    static const QRegularExpression blockEnd = ignoringCase(R"(</(p|div|h[1-6]|li|tr|section|article|ul|ol|table)>)");
    static const QRegularExpression anyTag(QStringLiteral("<[^>]+>"));
    return withoutScriptsAndStyles(html)
        .replace(lineBreak, QStringLiteral("\n"))
        .replace(listItem, QStringLiteral("\n• "))
        .replace(blockEnd, QStringLiteral("\n"))
        .replace(anyTag, QString());
}

// In this order: "&amp;" comes second, so "&amp;lt;" ends as "<".
QString withNamedEntitiesReplaced(QString text)
{
    static const std::pair<const char*, const char*> entities[] = {
        {"&nbsp;", " "},  {"&amp;", "&"},    {"&lt;", "<"},    {"&gt;", ">"},    {"&quot;", "\""}, {"&#39;", "'"},
        {"&apos;", "'"},  {"&rsquo;", "’"},  {"&lsquo;", "‘"}, {"&rdquo;", "”"}, {"&ldquo;", "“"}, {"&mdash;", "—"},
        {"&ndash;", "–"}, {"&hellip;", "…"}, {"&bull;", "•"},  {"&copy;", "©"},
    };
    for (const auto& [entity, character] : entities)
        text.replace(QLatin1String(entity), QString::fromUtf8(character));
    return text;
}

bool isUnicodeScalar(uint code)
{
    return code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// "&#65;" and "&#x41;" become "A"; a reference that names no character stays as written.
QString withNumericReferencesReplaced(const QString& text)
{
    static const QRegularExpression reference(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    QString result;
    qsizetype copiedUpTo = 0;
    for (const QRegularExpressionMatch& match : reference.globalMatch(text)) {
        bool parsed = false;
        const uint code = match.capturedView(2).toUInt(&parsed, match.capturedLength(1) > 0 ? 16 : 10);
        if (!parsed || !isUnicodeScalar(code))
            continue;
        result += QStringView(text).sliced(copiedUpTo, match.capturedStart() - copiedUpTo);
        const char32_t character = code;
        result += QString::fromUcs4(&character, 1);
        copiedUpTo = match.capturedEnd();
    }
    result += QStringView(text).sliced(copiedUpTo);
    return result;
}

QString withWhitespaceTidied(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    static const QRegularExpression manyLineBreaks(QStringLiteral("\n{3,}"));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.replace(blanks, QStringLiteral(" ")).trimmed();
    return lines.join(QLatin1Char('\n')).replace(manyLineBreaks, QStringLiteral("\n\n")).trimmed();
}

// Dates and times are written with English month and day names whatever the system's
// locale: the texts around them are English in both languages, and a membership card
// must read the same to the desk whichever language the reader uses.
QString localText(const QDateTime& moment, const QString& icuPattern)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(moment.toLocalTime(), qtDateFormatFromIcuPattern(icuPattern));
}

}  // namespace

QString Utils::plainTextFromHtml(const std::optional<QString>& html)
{
    if (!html || html->trimmed().isEmpty())
        return {};
    return withWhitespaceTidied(withNumericReferencesReplaced(withNamedEntitiesReplaced(textWithoutTags(*html))));
}

namespace {

bool isShownValue(double value)
{
    return std::isfinite(value) && std::abs(value) < Utils::largestShownValue;
}

// The C locale omits group separators by default; counts and amounts are always grouped.
QLocale groupingLocale()
{
    QLocale locale = appLocale();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

qint64 Utils::countOf(double value)
{
    if (!(value > 0))
        return 0;
    // 2^63 is the first double beyond the largest count; llround of it is undefined.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    return std::llround(value);
}

namespace {

// Both ways of writing a count show no count below zero.
qint64 shownCount(qint64 count)
{
    return std::max<qint64>(count, 0);
}

}  // namespace

QString Utils::formatCount(qint64 count)
{
    return groupingLocale().toString(shownCount(count));
}

QString Utils::formatPlainCount(qint64 count)
{
    return QString::number(shownCount(count));
}

QString Utils::formatAmount(std::optional<double> amount, const std::optional<QString>& currency)
{
    if (!amount)
        return {};
    if (!isShownValue(*amount))
        return noNumber;
    double cents = std::round(*amount * 100) / 100;
    if (cents == 0)
        cents = 0;  // no "-0"
    const int decimals = std::abs(cents - std::round(cents)) >= 0.005 ? 2 : 0;
    const QString number = groupingLocale().toString(cents, 'f', decimals);
    if (currency && !currency->isEmpty())
        return *currency + QLatin1Char(' ') + number;
    return number;
}

QString Utils::formatDate(const std::optional<QString>& value, const QString& pattern)
{
    if (!value || value->isEmpty())
        return {};
    const std::optional<QDateTime> moment = parseIsoDateTime(*value);
    return moment ? localText(*moment, pattern) : *value;
}

QString Utils::formatTime(const std::optional<QString>& value)
{
    const std::optional<QDateTime> moment = value ? parseIsoDateTime(*value) : std::nullopt;
    return moment ? localText(*moment, QStringLiteral("h:mm a")) : QString();
}

QString Utils::formatDistance(std::optional<double> kilometres)
{
    if (!kilometres)
        return {};
    if (!isShownValue(*kilometres))
        return noNumber;
    const double value = *kilometres == 0 ? 0.0 : *kilometres;
    return QString::number(value, 'f', value == std::trunc(value) ? 0 : 1);
}

std::optional<QString> Utils::validateFields(const std::optional<QString>& value, const QString& message)
{
    if (!value || value->trimmed().isEmpty())
        return message;
    return std::nullopt;
}
