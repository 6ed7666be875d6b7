#include "widgets/decorated_box.h"

#include "toolkit/uncaught_errors.h"
#include "widgets/paint_util.h"
#include "theme/picture_cache.h"

#include <QPainter>
#include <cmath>

DecoratedBox::DecoratedBox(const BoxDecoration& decoration, const QMarginsF& padding, QWidget* parent)
    : QWidget(parent), m_decoration(decoration), m_padding(padding)
{
    setPadding(padding);
}

QMarginsF DecoratedBox::shadowRoom() const
{
    return m_decoration.shadow ? m_decoration.shadow->extent() : QMarginsF();
}

void DecoratedBox::setPadding(const QMarginsF& padding)
{
    m_padding = padding;
    const QMarginsF all = shadowRoom() + padding;
    setContentsMargins(int(std::ceil(all.left())), int(std::ceil(all.top())), int(std::ceil(all.right())),
                       int(std::ceil(all.bottom())));
}

QRectF DecoratedBox::boxRect() const
{
    const QMarginsF room = shadowRoom();
    return QRectF(rect()).marginsRemoved(QMarginsF(std::ceil(room.left()), std::ceil(room.top()),
                                                   std::ceil(room.right()), std::ceil(room.bottom())));
}

void DecoratedBox::paintEvent(QPaintEvent*)
{
    runGuarded("DecoratedBox::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const BoxDecoration& d = m_decoration;
        const QRectF box = boxRect();
        QString look = QStringLiteral("decoratedBox/%1,%2,%3,%4/%5/%6/%7")
                           .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                           .arg(d.fill.rgba()).arg(d.border.isValid() ? d.border.rgba() : 0u).arg(d.borderWidth);
        look += QStringLiteral("/%1").arg(d.radius);
        if (d.shadow)
            look += QStringLiteral("/%1,%2,%3,%4").arg(d.shadow->color.rgba()).arg(d.shadow->offset.x())
                        .arg(d.shadow->offset.y()).arg(d.shadow->blurRadius);
        // Cards repaint the same face on every frame: drawn once, then copied.
        paintCached(painter, rect(), look, [&](QPainter& picture, const QRectF&) {
            if (d.shadow)
                paintBoxShadow(picture, box, d.radius, *d.shadow);
            if (d.border.isValid() && d.borderWidth > 0)
            {
                picture.setPen(QPen(d.border, d.borderWidth));
                picture.setBrush(d.fill);
                picture.drawPath(roundedBox(insideStroke(box, d.borderWidth), qMax(0.0, d.radius - d.borderWidth / 2)));
            }
            else
            {
                picture.fillPath(roundedBox(box, d.radius), d.fill);
            }
        });
    });
}
