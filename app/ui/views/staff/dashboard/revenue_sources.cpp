/*
 * Turns a revenue source into its label, colour and icon, and a report's amounts into a list in
 * the order of revenueSources, so that a chart can match an amount to its source by position
 * alone.
 */
#include "views/staff/dashboard/revenue_sources.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"

RevenueSourceLook revenueSourceLook(RevenueSource source)
{
    switch (source) {
    case RevenueSource::Memberships:
        return {tr2(QStringLiteral("Memberships"), QStringLiteral("رکنیتیں")), AppColors::primary,
                AppIcon::WorkspacePremium};
    case RevenueSource::Sales:
        return {tr2(QStringLiteral("Book sales"), QStringLiteral("کتابوں کی فروخت")), AppColors::gold,
                AppIcon::MenuBook};
    case RevenueSource::Events:
        return {tr2(QStringLiteral("Events"), QStringLiteral("تقریبات")), AppColors::eventsAccent, AppIcon::Event};
    // Fines leave the switch for the last return, which also covers a value outside the enum.
    case RevenueSource::Fines:
        break;
    }
    return {tr2(QStringLiteral("Fines collected"), QStringLiteral("وصول شدہ جرمانے")), AppColors::warning,
            AppIcon::ReceiptLong};
}

QList<double> revenueAmounts(const RevenueAmounts& amounts)
{
    QList<double> values;
    // A source the report does not list counts as 0, so the positions stay fixed.
    for (const RevenueSource source : revenueSources)
        values << amounts.value(source, 0);
    return values;
}
