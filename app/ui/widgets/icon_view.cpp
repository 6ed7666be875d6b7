/*
 * Draws one icon, centred in its widget or level with the first line of a label. The label's place
 * is read afresh at each paint, and an event filter on the label asks for a repaint when it moves
 * or resizes.
 */
#include "widgets/icon_view.h"

#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

IconView::IconView(AppIcon icon, qreal size, const QColor& color, QWidget* parent)
    : QWidget(parent),
      m_icon(icon),
      m_size(size),
      m_color(color)
{
    setFixedSize(sizeHint());
}

void IconView::centreOnFirstLineOf(AppLabel* label)
{
    m_line = label;
    // Undoes the fixed height set when the view was built, so that a layout can stretch it and the
    // icon has room to move down.
    setMinimumHeight(sizeHint().height());
    setMaximumHeight(QWIDGETSIZE_MAX);
    label->installEventFilter(this);
    update();
}

QRectF IconView::iconRect() const
{
    qreal top = (height() - m_size) / 2;
    if (m_line) {
        // Measured through the window, so the label and the icon need not share a parent.
        const qreal labelTop = m_line->mapTo(window(), QPoint()).y() - mapTo(window(), QPoint()).y();
        const qreal centre = static_cast<const AppLabel*>(m_line.data())->firstLineCentre();
        // For a size of 20, a label 10 below the view's top and a line centre of 12, top is 12.
        // The inner qMax keeps the upper bound from going below 0 in a view shorter than its icon.
        top = qBound(0.0, labelTop + centre - m_size / 2, qMax(0.0, height() - m_size));
    }
    return QRectF((width() - m_size) / 2, top, m_size, m_size);
}

QSize IconView::sizeHint() const
{
    const int edge = int(std::ceil(m_size));
    return QSize(edge, edge);
}

void IconView::paintEvent(QPaintEvent*)
{
    runGuarded("IconView::paintEvent", [&] {
        QPainter painter(this);
        paintIcon(painter, iconRect(), m_icon, m_size, m_color, layoutDirection());
    });
}

bool IconView::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "IconView::eventFilter",
        [&] {
            // The line moves with the label.
            if (watched == m_line && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
                update();
            return QWidget::eventFilter(watched, event);
        },
        false);
}
