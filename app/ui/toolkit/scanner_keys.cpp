/*
 * Turns a Qt key event into the record a scanner protocol reads, taking the character from the
 * key's position first, so the active keyboard layout does not alter a scanned code.
 */
#include "toolkit/scanner_keys.h"

#include "utils/us_key_positions.h"

#include <QKeyEvent>

std::optional<QChar> usCharacterOf(const QKeyEvent& event)
{
    // Zero means the event carries no key position, as with synthesized events.
    if (event.nativeScanCode() == 0)
        return std::nullopt;
    return usLayoutCharacter(nativeScanCodeSet(), event.nativeScanCode(),
                             event.modifiers().testFlag(Qt::ShiftModifier));
}

namespace {

bool isEnterKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

ScannerKey scannerKeyOf(const QKeyEvent& event)
{
    ScannerKey key;
    if (event.type() == QEvent::KeyRelease)
        key.kind = ScannerKey::Kind::Up;
    else
        key.kind = event.isAutoRepeat() ? ScannerKey::Kind::Repeat : ScannerKey::Kind::Down;
    key.isEnter = isEnterKey(event);
    key.timestampMs = qint64(event.timestamp());
    // Enter without a positional character keeps an empty text.
    if (const std::optional<QChar> at = usCharacterOf(event))
        key.text = QString(*at);
    else if (!key.isEnter)
        key.text = event.text();
    return key;
}
