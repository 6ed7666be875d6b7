/*
 * Answers assistive technology for a kit button by what the control does at that moment: role,
 * state and actions ask acts() on each call, and the name follows the role, so the answers change
 * together.
 */
#include "widgets/kit_accessible.h"

QString accessibleActionName(const QString& action, const QString& subject)
{
    return subject.isEmpty() ? action : action + QStringLiteral(": ") + subject;
}

KitControlAccessible::KitControlAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button)
{ }

QAccessible::Role KitControlAccessible::role() const
{
    if (acts())
        return QAccessible::Button;
    // Only direct child widgets count; a control that paints its content itself reads as text.
    const bool holdsWidgets = !widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
    return holdsWidgets ? QAccessible::Grouping : QAccessible::StaticText;
}

QString KitControlAccessible::text(QAccessible::Text kind) const
{
    // A group is read by what it holds; a button or a text by its label unless named.
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty() && role() != QAccessible::Grouping)
        return button()->text();
    return QAccessibleWidget::text(kind);
}

QAccessible::State KitControlAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (!acts()) {
        // The widget may still take the focus by its policy, but with nothing to press it is not
        // offered as a stop.
        state.focusable = false;
        return state;
    }
    state.pressed = button()->isDown();
    return state;
}

QStringList KitControlAccessible::actionNames() const
{
    if (!acts())
        return QAccessibleWidget::actionNames();
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void KitControlAccessible::doAction(const QString& action)
{
    // Asked again here, because a client may hold an action name from when the control still
    // acted.
    if (action == pressAction() && acts())
        button()->click();
    else
        QAccessibleWidget::doAction(action);
}
