#include "theme/app_icons.h"

#include "theme/app_fonts.h"

#include <QGuiApplication>
#include <QPainter>

// Only arrows of going back and forth turn; an arrow out of a box (a page opening
// elsewhere) keeps its direction.
bool mirrorsInRightToLeft(AppIcon icon)
{
    switch (icon)
    {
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
    const char32_t codePoint = char32_t(icon);
    const QString glyph = QString::fromUcs4(&codePoint, 1);
    const QRectF box(rect.center() - QPointF(size / 2, size / 2), QSizeF(size, size));

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(AppFonts::iconFont(size));
    painter.setPen(color);
    if (direction == Qt::RightToLeft && mirrorsInRightToLeft(icon))
    {
        painter.translate(box.center());
        painter.scale(-1, 1);
        painter.translate(-box.center());
    }
    painter.drawText(box, Qt::AlignCenter, glyph);
    painter.restore();
}

