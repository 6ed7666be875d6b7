#include "widgets/selectable_button.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class SelectableButtonAccessible : public QAccessibleWidget
{
public:
    explicit SelectableButtonAccessible(SelectableButton* button) : QAccessibleWidget(button, QAccessible::Button) { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = button()->isSelected();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    SelectableButton* button() const { return static_cast<SelectableButton*>(widget()); }
};

QAccessibleInterface* selectableButtonAccessible(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<SelectableButton*>(object))
        return new SelectableButtonAccessible(button);
    return nullptr;
}

}  // namespace

SelectableButton::SelectableButton(const QString& label, bool selected, QWidget* parent) : KitInteraction(parent)
{
    static const bool readAsButton = [] {
        QAccessible::installFactory(selectableButtonAccessible);
        return true;
    }();
    Q_UNUSED(readAsButton);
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
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SelectableButton::nextCheckState()
{
    // The screen decides the selection.
}
