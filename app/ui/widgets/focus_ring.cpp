/*
 * Strokes two nested rounded outlines, each inset so that its whole stroke stays inside the
 * control's box.
 */
#include "widgets/focus_ring.h"

#include "theme/app_colors.h"
#include "widgets/paint_util.h"

#include <QPainter>

void FocusRing::paint(QPainter& painter, const FocusOutline& outline)
{
    const QRectF& box = outline.box;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const qreal shortSide = qMin(box.width(), box.height());
    const auto ringAt = [&](qreal inset, const QColor& colour) {
        const QRectF line = box.adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(colour, lineWidth));
        painter.drawPath(roundedBox(line, qMax(0.0, qMin(outline.radius, shortSide / 2) - inset)));
    };
    // A pen paints half its width on each side of its path: at width 2, insets of 1 and 3 fill 0
    // to 2 and 2 to 4.
    ringAt(lineWidth / 2, AppColors::focusRing);
    ringAt(lineWidth * 3 / 2, AppColors::focusHalo);
    painter.restore();
}
