#pragma once

// The texts of circulation records: dates, condition labels, codes kept left to right
// and the overdue count.
#include <QDateTime>
#include <QString>

#include <optional>

// A date of a circulation record in the active language ("Jul 10, 1996", Urdu
// "10 جولائی، 1996"), on the local calendar; "" without one.
QString staffDate(const std::optional<QDateTime>& date);

// "Good", "Fair", "Damaged" or "Lost" in the active language for those conditions in
// any letter case; any other value as it came.
QString staffConditionLabel(const QString& condition);

// A code, ISBN or number set inside a text so that it reads left to right also in an
// Urdu sentence.
QString staffLeftToRight(const QString& text);

// The overdue count of a loan: "1 day overdue" / "N days overdue".
QString staffDaysOverdue(qint64 days);
