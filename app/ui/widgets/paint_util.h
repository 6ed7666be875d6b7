#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

// x of a span that is laid out left to right, placed for the widget's direction
// (mirrored under right-to-left).
inline qreal visualX(const QWidget* widget, qreal x, qreal spanWidth)
{
    return widget->layoutDirection() == Qt::RightToLeft ? widget->width() - x - spanWidth : x;
}

// A rounded rectangle. A radius beyond half the shorter side makes a stadium (fully
// round ends), never an ellipse.
inline QPainterPath roundedBox(const QRectF& rect, qreal radius)
{
    const qreal clamped = qMin(radius, qMin(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(rect, clamped, clamped);
    return path;
}

// A rectangle for a border of the given width drawn inside rect.
inline QRectF insideStroke(const QRectF& rect, qreal strokeWidth)
{
    const qreal inset = strokeWidth / 2;
    return rect.adjusted(inset, inset, -inset, -inset);
}

// Fills a bottom sheet's shape: rounded at the top only, as it stands on the window's
// bottom edge.
inline void fillBottomSheet(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill)
{
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0, 0, 0, radius), radius, radius);
    painter.save();
    painter.setClipRect(box);
    painter.fillPath(shape, fill);
    painter.restore();
}
