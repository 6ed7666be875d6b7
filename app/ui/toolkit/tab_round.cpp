#include "toolkit/tab_round.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGridLayout>
#include <QLayout>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

const char* const kAfterHolder = "zarvoTurnAfterHolder";

bool isStop(const QWidget* widget)
{
    return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

void addLaidOut(const QLayout* layout, QList<QWidget*>& out)
{
    QList<QLayoutItem*> items;
    for (int i = 0; i < layout->count(); ++i)
        items << layout->itemAt(i);
    // A grid is read row by row, whatever order its cells were added in.
    if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
        auto cell = [grid](const QLayoutItem* item) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(item), &row, &column, &rowSpan, &columnSpan);
            return std::pair(row, column);
        };
        std::stable_sort(items.begin(), items.end(),
                         [&](const QLayoutItem* a, const QLayoutItem* b) { return cell(a) < cell(b); });
    }
    for (QLayoutItem* item : items) {
        if (QWidget* widget = item->widget())
            out << widget;
        else if (const QLayout* inner = item->layout())
            addLaidOut(inner, out);
    }
}

// The widget's children in the order they are read.
QList<QWidget*> childrenInOrder(const QWidget* widget)
{
    QList<QWidget*> laidOut;
    if (const QLayout* layout = widget->layout())
        addLaidOut(layout, laidOut);
    QList<QWidget*> ordered;
    for (QWidget* child : std::as_const(laidOut))
        if (child->parentWidget() == widget && !ordered.contains(child))
            ordered << child;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !ordered.contains(child))
            ordered << child;
    }
    return ordered;
}

struct Visit
{
    QWidget* widget;
    bool stop;
    bool late;  // takes its turn after the control that holds it
};

// Every widget under `widget` in reading order, the hidden ones too (the focus may sit
// in one that is going), with the shown controls marked. A control that holds
// controls (a list with its search box over the rows) comes after them, save those
// that take their turn after it.
void visit(QWidget* widget, bool shown, bool late, QList<Visit>& out)
{
    for (QWidget* child : childrenInOrder(widget)) {
        if (child->isWindow())
            continue;
        const bool childShown = shown && !child->isHidden();
        const bool childLate = late || child->property(kAfterHolder).toBool();
        if (!childShown || !isStop(child)) {
            out << Visit{child, false, childLate};
            visit(child, childShown, childLate, out);
            continue;
        }
        QList<Visit> inner;
        visit(child, childShown, false, inner);
        QList<Visit> after;
        for (Visit v : std::as_const(inner)) {
            const bool afterHolder = v.late;
            v.late = childLate;
            (afterHolder ? after : out) << v;
        }
        out << Visit{child, true, childLate} << after;
    }
}

}  // namespace

QWidget* nextFocusStop(QWidget* scope, QWidget* from, bool forward)
{
    QList<Visit> visits;
    visit(scope, scope->isVisible(), false, visits);
    QList<QWidget*> stops;
    qsizetype position = -1;  // stops before `from`
    for (const Visit& v : std::as_const(visits)) {
        if (v.widget == from)
            position = stops.size();
        if (v.stop)
            stops << v.widget;
    }
    if (stops.isEmpty())
        return nullptr;
    if (position < 0)
        return forward ? stops.first() : stops.last();
    const bool onStop = position < stops.size() && stops[position] == from;
    const qsizetype next = forward ? position + (onStop ? 1 : 0) : position - 1;
    return stops[(next + stops.size()) % stops.size()];
}

bool moveFocusAround(QWidget* scope, bool forward)
{
    QWidget* from = QApplication::focusWidget();
    QWidget* target = nextFocusStop(scope, from, forward);
    if (!target)
        return false;
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A key moved it, not a control that hid with the focus (Qt hands that on too):
    // the page moves only under the keyboard's travel.
    if (from && from->isVisible())
        scrollIntoView(target);
    return true;
}

void takeTurnAfterHolder(QWidget* control)
{
    control->setProperty(kAfterHolder, true);
}

void scrollIntoView(QWidget* widget)
{
    for (QWidget* inner = widget; inner && !inner->isWindow(); inner = inner->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(inner->parentWidget());
        if (!area || inner != area->viewport())
            continue;
        // The bar counts pixels of the content: the widget's overhang is the step.
        const int top = widget->mapTo(area->viewport(), QPoint(0, 0)).y();
        const int bottom = top + widget->height();
        const int shown = area->viewport()->height();
        QScrollBar* bar = area->verticalScrollBar();
        if (top < 0)
            bar->setValue(bar->value() + top);
        else if (bottom > shown)
            bar->setValue(bar->value() + qMin(bottom - shown, top));
    }
}
