#pragma once

#include <QString>

class OptionPickerSheet;
class QAbstractButton;
class QWidget;

// The option picker on top of the window's overlays; none while none is open.
OptionPickerSheet* openPicker(QWidget* window);

// Opens a picker with opener and chooses the row with this label from the keyboard,
// or closes the picker with Escape when label is empty; waits until it has closed.
// False when the picker did not open, has no such row or did not close.
bool chooseInPicker(QWidget* window, QAbstractButton* opener, const QString& label);
