#pragma once

// Keys as a keyboard-wedge scanner's protocol reads them, for every place that tells a
// scanned code from typing.
#include "utils/scanner_key_buffer.h"

#include <QChar>

#include <optional>

class QKeyEvent;

// How long a held key waits for the next one, on the program's own clock: the longest
// gap of a burst and some room for the keys' way to the program.
constexpr int scannerHoldMs = int(ScannerKeyBuffer::maxGapMs) + 25;

// The character at the key's position on a US keyboard, if it is in the main block.
std::optional<QChar> usCharacterOf(const QKeyEvent& event);

// The key as a scanner protocol reads it: its kind, Enter or not, its time, and the
// character a US keyboard types at its position (the event's own text only for keys
// outside that keyboard's main block).
ScannerKey scannerKeyOf(const QKeyEvent& event);
