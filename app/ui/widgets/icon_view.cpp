#include "widgets/icon_view.h"

#include <QPainter>
#include <cmath>

IconView::IconView(AppIcon icon, qreal size, const QColor& color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_color(color)
{
    setFixedSize(sizeHint());
}

QSize IconView::sizeHint() const
{
    const int edge = int(std::ceil(m_size));
    return QSize(edge, edge);
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintIcon(painter, rect(), m_icon, m_size, m_color, layoutDirection());
}
