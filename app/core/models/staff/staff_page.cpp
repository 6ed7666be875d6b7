/*
 * Counts are checked to be JSON numbers first, because JsonUtils::integer also takes numeric text,
 * which must count 0 here.
 */
#include "models/staff/staff_page.h"

QMap<QString, qint64> readStaffStats(const Json& stats)
{
    QMap<QString, qint64> counts;
    if (!stats.is_object())
        return counts;
    for (const auto& [key, count] : stats.items())
        counts.insert(toQString(key), count.is_number() ? JsonUtils::integer(stats, {key}).value_or(0) : 0);
    return counts;
}
