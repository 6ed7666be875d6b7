#pragma once

#include <QString>
#include <optional>

// The formatting of values for screens. None of these fail; an absent value gives
// an empty text.
namespace Utils {

QString plainTextFromHtml(const std::optional<QString>& html);
// "PKR 1,250.50", "1,250": two decimals only when there are cents, in the default locale.
QString formatAmount(std::optional<double> amount, const std::optional<QString>& currency = std::nullopt);
// An ISO 8601 date or date-time in local time with an ICU-style pattern; text that is
// not such a value is given back unchanged.
QString formatDate(const std::optional<QString>& value, const QString& pattern = QStringLiteral("d MMM yyyy"));
// The local time of an ISO 8601 value as "h:mm a"; empty when it is not one.
QString formatTime(const std::optional<QString>& value);
// Kilometres without decimals when whole, else with one ("2.5"); the caller adds the unit.
QString formatDistance(std::optional<double> kilometres);
// The required-field check of forms: message when value is absent or blank.
std::optional<QString> validateFields(const std::optional<QString>& value, const QString& message);

}  // namespace Utils
