/*
 * Turns dates, book conditions, codes and overdue days into the texts that staff pages show in
 * English or Urdu. The language is read at each call, so a text made earlier has to be requested
 * again after a switch.
 */
#include "views/staff/common/staff_texts.h"

#include "l10n/app_localizations.h"
#include "views/staff/common/staff_texts.h"

#include <QLocale>

QString staffDate(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return {};
    // Converted before the day is taken, since the day can differ: 20:00 UTC is already 01:00 of
    // the next day at UTC+5.
    const QDate day = date->toLocalTime().date();
    if (loc().isUrdu())
        return QLocale(QLocale::Urdu, QLocale::Pakistan).toString(day, QStringLiteral("d MMM، yyyy"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d, yyyy"));
}

QString staffConditionLabel(const QString& condition)
{
    const QString value = condition.toLower();
    if (value == QLatin1String("good"))
        return tr2(QStringLiteral("Good"), QStringLiteral("اچھی"));
    if (value == QLatin1String("fair"))
        return tr2(QStringLiteral("Fair"), QStringLiteral("مناسب"));
    if (value == QLatin1String("damaged"))
        return tr2(QStringLiteral("Damaged"), QStringLiteral("خراب"));
    if (value == QLatin1String("lost"))
        return tr2(QStringLiteral("Lost"), QStringLiteral("گم شدہ"));
    // An unknown condition is shown as it came, in its own letter case.
    return condition;
}

QString staffLeftToRight(const QString& text)
{
    if (text.isEmpty() || !loc().isUrdu())
        return text;
    // Left-to-right isolate: the code keeps its order whatever surrounds it.
    return QChar(0x2066) + text + QChar(0x2069);
}

// Only exactly 1 gets the singular; 0 gives "0 days overdue".
QString staffDaysOverdue(qint64 days)
{
    if (days == 1)
        return tr2(QStringLiteral("1 day overdue"), QStringLiteral("1 دن تاخیر"));
    return tr2(QStringLiteral("%1 days overdue"), QStringLiteral("%1 دن تاخیر")).arg(days);
}
