/*
 * Lays items out in wrapping rows. One routine, arrange, both measures and places: heightForWidth
 * runs it without touching the items and setGeometry runs it to move them, so both wrap by the
 * same rules. The layout owns its items until takeAt hands one to the caller.
 */
#include "widgets/flow_layout.h"

#include <QStyle>
#include <QWidget>

FlowLayout::FlowLayout(int horizontalGap, int verticalGap, QWidget* parent)
    : QLayout(parent),
      m_horizontalGap(horizontalGap),
      m_verticalGap(verticalGap)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

void FlowLayout::clear()
{
    while (QLayoutItem* item = takeAt(0)) {
        // Deleting a layout item leaves its widget alive, so the widget is deleted too, while the
        // item can still name it.
        delete item->widget();
        delete item;
    }
    invalidate();
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    // The largest single item, not a sum, since rows can wrap down to one item each.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // The first item of a row never wraps, however wide. In a width of 100 with a gap of 8,
        // items of 60 and 40 need 108, so the second starts a new row.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y += rowHeight + m_verticalGap;
            rowHeight = 0;
        }
        if (apply) {
            // x counts from the start edge in both directions; QRect::right() is one less than the
            // true edge, hence the + 1.
            const int left = rtl ? area.right() + 1 - x - size.width() : area.x() + x;
            item->setGeometry(QRect(QPoint(left, y), size));
        }
        x += size.width() + m_horizontalGap;
        rowHeight = qMax(rowHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // y already includes the top margin; taking off rect.y() leaves a height that does not depend
    // on where the layout stands.
    return y + rowHeight - rect.y() + margins.bottom();
}
