/*
 * Stores the selection in the button's checked state but changes it from setSelected() alone,
 * after construction. The accessible class reports that state as selected, and setSelected()
 * announces each real change.
 */
#include "widgets/selectable_button.h"

#include "widgets/kit_accessible.h"

namespace {

class SelectableButtonAccessible : public KitControlAccessible
{
public:
    explicit SelectableButtonAccessible(SelectableButton* button) : KitControlAccessible(button) { }

    QAccessible::State state() const override
    {
        QAccessible::State state = KitControlAccessible::state();
        state.selectable = true;
        state.selected = static_cast<SelectableButton*>(widget())->isSelected();
        return state;
    }
};

}  // namespace

SelectableButton::SelectableButton(const QString& label, bool selected, QWidget* parent) : KitInteraction(parent)
{
    readThrough<SelectableButton, SelectableButtonAccessible>();
    setLabelText(label);
    setCheckable(true);
    setChecked(selected);
}

void SelectableButton::setSelected(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    selectionChanged();
    // This marks which state changed, not its new value: selected is true here even when the
    // button was just deselected.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

// QAbstractButton would toggle a checkable button here on a click.
void SelectableButton::nextCheckState()
{
    // The screen decides the selection.
}
