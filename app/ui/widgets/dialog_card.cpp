#include "widgets/dialog_card.h"

#include "theme/app_colors.h"
#include "theme/screen_util.h"

#include <QApplication>
#include <QLayout>
#include <cmath>

DialogCard::DialogCard(qreal preferredWidth, QWidget* parent)
    : DecoratedBox({.fill = AppColors::surface, .radius = 16_r}, QMarginsF(), parent),
      m_preferredWidth(preferredWidth)
{ }

QList<QWidget*> DialogCard::tabStops() const
{
    // The window's focus chain gives the order; keep the card's own focusable controls.
    QList<QWidget*> stops;
    for (QWidget* widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
            && widget->isVisibleTo(this))
            stops << widget;
    }
    return stops;
}

bool DialogCard::focusNextPrevChild(bool next)
{
    const QList<QWidget*> stops = tabStops();
    if (stops.isEmpty())
        return true;
    const qsizetype current = stops.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (current < 0)
        target = next ? 0 : stops.size() - 1;
    else
        target = (current + (next ? 1 : stops.size() - 1)) % stops.size();
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QSize DialogCard::sizeHint() const
{
    const int width = int(std::ceil(m_preferredWidth));
    const int height = hasHeightForWidth() ? heightForWidth(width) : DecoratedBox::sizeHint().height();
    return QSize(width, height);
}
