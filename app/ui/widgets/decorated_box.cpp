#include "widgets/decorated_box.h"

#include "toolkit/uncaught_errors.h"
#include "widgets/paint_util.h"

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
        const QRectF box = boxRect();
        if (m_decoration.shadow)
            paintBoxShadow(painter, box, m_decoration.radius, *m_decoration.shadow);
        if (m_decoration.border.isValid() && m_decoration.borderWidth > 0)
        {
            const qreal width = m_decoration.borderWidth;
            painter.setPen(QPen(m_decoration.border, width));
            painter.setBrush(m_decoration.fill);
            painter.drawPath(roundedBox(insideStroke(box, width), qMax(0.0, m_decoration.radius - width / 2)));
        }
        else
        {
            painter.fillPath(roundedBox(box, m_decoration.radius), m_decoration.fill);
        }
    });
}
