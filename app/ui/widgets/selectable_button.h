#pragma once

#include "widgets/kit_interaction.h"

#include <QAbstractButton>

// A button that is selected or not, where the screen decides the selection: a chip,
// a tab. A press only emits clicked(). Assistive technology reads it as a button with
// its selected state (Qt would read a checkable button as a check box).
class SelectableButton : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    SelectableButton(const QString& label, bool selected, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

protected:
    // The look follows a new selection (at once, or easing to it).
    virtual void selectionChanged() { update(); }
    void nextCheckState() override;
};
