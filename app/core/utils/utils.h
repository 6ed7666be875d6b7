#pragma once

#include <QString>
#include <optional>

// The formatting of values for screens. None of these fail; an absent value gives
// an empty text.
namespace Utils {

QString plainTextFromHtml(const std::optional<QString>& html);

// Every number shown follows one rule: a count below zero is 0, and a value that is no
// number (infinite, NaN) or too large to be written exactly shows as noNumber, never as
// "inf", "nan" or a wrapped-round figure.
inline const QString noNumber = QStringLiteral("\u2014");
// Amounts and distances from this size on are shown as noNumber: a double holds no more
// than about fifteen exact digits.
constexpr double largestShownValue = 1e15;
// A count rounded from a computed value, without overflow: below zero (and NaN) 0,
// beyond the largest count the largest.
qint64 countOf(double value);
// "1,250": grouped, in the default locale; below zero "0".
QString formatCount(qint64 count);
// "1250": plain decimal digits, where a figure is written without grouping; below zero "0".
QString formatPlainCount(qint64 count);
// "PKR 1,250.50", "1,250": two decimals only when there are cents, in the default locale;
// noNumber for a value that is no number or too large.
QString formatAmount(std::optional<double> amount, const std::optional<QString>& currency = std::nullopt);
// An ISO 8601 date or date-time in local time with an ICU-style pattern; text that is
// not such a value is given back unchanged.
QString formatDate(const std::optional<QString>& value, const QString& pattern = QStringLiteral("d MMM yyyy"));
// The local time of an ISO 8601 value as "h:mm a"; empty when it is not one.
QString formatTime(const std::optional<QString>& value);
// Kilometres without decimals when whole, else with one ("2.5"); the caller adds the unit.
// noNumber for a value that is no number or too large.
QString formatDistance(std::optional<double> kilometres);
// The required-field check of forms: message when value is absent or blank.
std::optional<QString> validateFields(const std::optional<QString>& value, const QString& message);

}  // namespace Utils
