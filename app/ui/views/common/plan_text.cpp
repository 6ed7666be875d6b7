/*
 * Turns a plan's optional fields into short English phrases, handling a missing value before it is
 * read.
 */
#include "views/common/plan_text.h"

#include "utils/utils.h"

#include <QStringList>

QString planPriceText(const MembershipPlan& plan)
{
    if (!plan.price || *plan.price <= 0)
        return QStringLiteral("Free");
    return Utils::formatAmount(plan.price, plan.currency);
}

QString planDetailsText(const MembershipPlan& plan)
{
    QStringList parts;
    // A part is added only when its value is there, so no separator is left hanging: 30 days and a
    // limit of 1 give "30 days · up to 1 book at a time", 30 days alone gives "30 days".
    if (const std::optional<qint64> days = plan.storedDurationDays)
        parts << (*days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(*days));
    if (const std::optional<qint64> limit = plan.borrowingLimit)
        parts << (*limit == 1 ? QStringLiteral("up to 1 book at a time")
                              : QStringLiteral("up to %1 books at a time").arg(*limit));
    return parts.join(QStringLiteral(" · "));
}
