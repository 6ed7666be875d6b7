#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>

class QPainter;

// A soft shadow under a rounded box, as the designs give it: colour, offset, blur.
struct BoxShadow
{
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;

    // The shadow of a surface lifted to an elevation.
    static BoxShadow forElevation(qreal elevation, const QColor& color);

    // How far the shadow reaches beyond the box on each side. Widgets keep this much
    // room around their box, since a widget cannot paint outside itself.
    QMarginsF extent() const;
    bool isVisible() const { return color.alpha() > 0 && (blurRadius > 0 || !offset.isNull()); }
};

void paintBoxShadow(QPainter& painter, const QRectF& box, qreal cornerRadius, const BoxShadow& shadow);

// How far along a side of the box, from its end, the shadow changes from line to line
// (its corner and the blur's reach from it); further in, every line across the side is
// the same. Lines counted from the shadow's own box, which is the box moved by the offset.
int shadowEndLength(qreal cornerRadius, const BoxShadow& shadow);
