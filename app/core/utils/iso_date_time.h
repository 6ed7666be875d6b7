#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Reads an ISO 8601 date ("2024-03-05", "20240305") or date-time ("2024-03-05T14:30",
// "2024-03-05 14:30:15.250Z", "2024-03-05T14:30:15+05:00", "...-0500"). A date-time
// with "Z" or an offset is that moment; one without is local time. Nullopt for text
// that is not such a value or names a day or time that does not exist.
std::optional<QDateTime> parseIsoDateTime(const QString& text);
