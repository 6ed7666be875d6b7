#pragma once

#include <QChar>
#include <QtGlobal>
#include <optional>

// How a platform numbers the keys of a keyboard in its events' native scan codes.
enum class ScanCodeSet
{
    Windows,  // PC scan code set 1, as Windows reports it
    Xkb,  // evdev key codes plus 8, as X11 and Wayland report them
};

// The set of the platform the program was built for.
ScanCodeSet nativeScanCodeSet();

// The character a US keyboard types at the key with this scan code, with or without
// Shift (Caps Lock is left out on purpose). Barcode scanners send key positions, not
// characters, so a code read this way does not depend on the keyboard layout chosen
// in the system (under Urdu "AB12" types as "آ.12"). None for keys outside the
// main block of letters, digits, punctuation and the space bar.
std::optional<QChar> usLayoutCharacter(ScanCodeSet set, quint32 scanCode, bool shift);
