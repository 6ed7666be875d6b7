#pragma once

#include "models/staff/staff_revenue.h"
#include "theme/app_icons.h"

#include <QColor>
#include <QString>

// How a revenue source shows: its label, colour and icon, in the active language.
struct RevenueSourceLook
{
    QString label;
    QColor color;
    AppIcon icon;
};

RevenueSourceLook revenueSourceLook(RevenueSource source);

// The amounts of a report in the sources' order.
QList<double> revenueAmounts(const RevenueAmounts& amounts);
