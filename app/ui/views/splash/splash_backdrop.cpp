#include "views/splash/splash_backdrop.h"

#include "theme/app_colors.h"

#include <QPainter>
#include <QRadialGradient>

void paintSplashBackdrop(QPainter& painter, const QRect& area)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, area.top(), 0, area.bottom() + 1);
    background.setColorAt(0, AppColors::primary);
    background.setColorAt(1, AppColors::primaryDeep);
    painter.fillRect(area, background);

    // Past its radius the glow is clear, so only the square around it is filled: the
    // glow is worked out pixel by pixel.
    const QPointF centre(area.left() + area.width() / 2.0, area.top() + area.height() * 0.42);
    const qreal radius = 0.6 * qMax(area.width(), area.height()) / 2;
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, withOpacity(AppColors::onPrimary, 0.10));
    glow.setColorAt(1, withOpacity(AppColors::onPrimary, 0.0));
    const QRectF reach(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    painter.fillRect(reach.toAlignedRect() & area, glow);
}
