#include "theme/app_icons.h"

#include "theme/app_fonts.h"

#include <QGuiApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

// Only arrows of going back and forth turn; an arrow out of a box (a page opening
// elsewhere) keeps its direction.
bool mirrorsInRightToLeft(AppIcon icon)
{
    switch (icon) {
    case AppIcon::ArrowBack:
    case AppIcon::ArrowForward:
    case AppIcon::ChevronLeft:
    case AppIcon::ChevronRight:
    case AppIcon::Logout:
    case AppIcon::Send:
        return true;
    default:
        return false;
    }
}

void paintIcon(QPainter& painter, const QRectF& rect, AppIcon icon, qreal size, const QColor& color,
               Qt::LayoutDirection direction)
{
    const bool solid = char32_t(icon) & solidIconFace;
    const char32_t codePoint = char32_t(icon) & ~solidIconFace;
    const QString glyph = QString::fromUcs4(&codePoint, 1);
    const QRectF box(rect.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    const QFont font = AppFonts::iconFont(size);

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    if (direction == Qt::RightToLeft && mirrorsInRightToLeft(AppIcon(codePoint))) {
        painter.translate(box.center());
        painter.scale(-1, 1);
        painter.translate(-box.center());
    }
    if (solid) {
        // Placed as drawText centres the glyph; each outline (the rim of a hollow
        // square and its hole alike) filled on its own fills the holes.
        const QFontMetricsF metrics(font);
        const QPointF origin(box.left() + (box.width() - metrics.horizontalAdvance(glyph)) / 2,
                             box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent());
        QPainterPath outlines;
        outlines.addText(origin, font, glyph);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (const QPolygonF& outline : outlines.toSubpathPolygons())
            painter.drawPolygon(outline, Qt::WindingFill);
    } else {
        painter.drawText(box, Qt::AlignCenter, glyph);
    }
    painter.restore();
}
