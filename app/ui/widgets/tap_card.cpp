/*
 * Draws a rounded, optionally bordered card that acts as a button while it is tappable. One flag
 * decides hit testing, focus, cursor and the hover or press tint, so these change together through
 * setTappable().
 */
#include "widgets/tap_card.h"

#include "theme/app_colors.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/kit_accessible.h"

#include <QPainter>
#include <QPainterPath>

TapCard::TapCard(const BoxDecoration& decoration, const QMarginsF& padding, QWidget* parent)
    : KitInteraction(parent),
      m_decoration(decoration)
{
    readThrough<TapCard, TappableAccessible<TapCard>>();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const QMargins margins = padding.toMargins();
    // A layout set on the card later keeps inside these margins, while painting and clicks still
    // use the full rectangle.
    setContentsMargins(margins);
}

void TapCard::setTappable(bool tappable)
{
    m_tappable = tappable;
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

bool TapCard::hitButton(const QPoint& position) const
{
    // QAbstractButton asks this before it reacts to the mouse, so returning false is what stops
    // clicks on an untappable card.
    return m_tappable && rect().contains(position);
}

void TapCard::paintEvent(QPaintEvent*)
{
    runGuarded("TapCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path. Moving the path in by half the border, 1 for a border of
        // 2, keeps the whole stroke inside the widget.
        const qreal inset = m_decoration.border.isValid() ? m_decoration.borderWidth / 2 : 0;
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        QPainterPath shape;
        shape.addRoundedRect(box, m_decoration.radius, m_decoration.radius);
        painter.fillPath(shape, m_decoration.fill);
        const qreal tint = m_tappable ? stateLayerOpacity() : 0.0;
        if (tint > 0) {
            QColor layer = m_decoration.border.isValid() ? m_decoration.border.darker(160) : AppColors::shade;
            layer.setAlphaF(float(tint));
            painter.fillPath(shape, layer);
        }
        // The border comes last so that the tint does not cover it.
        if (m_decoration.border.isValid()) {
            painter.setPen(QPen(m_decoration.border, m_decoration.borderWidth));
            painter.drawPath(shape);
        }
    });
}
