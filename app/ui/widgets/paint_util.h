#pragma once

#include "theme/picture_cache.h"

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

// Fills a rectangle with a see-through colour in bands of at most 64 device rows. Qt's
// raster engine hands a blend of more rows to its thread pool, and waking the pool's
// threads costs more than the blend itself.
inline void fillSeeThrough(QPainter& painter, const QRect& rect, const QColor& colour)
{
    const qreal ratio = devicePixelRatioOf(painter);
    const int band = qMax(1, int(64 / ratio));
    for (int top = rect.top(); top <= rect.bottom(); top += band)
        painter.fillRect(QRect(rect.left(), top, rect.width(), qMin(band, rect.bottom() + 1 - top)), colour);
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
