/*
 * Turns text and keys into key events sent straight to a window, each with a native scan code and
 * a time stamp. The clock is a plain counter that moves only by the gap after each key or by wait,
 * so typing speed is exact and takes no real time. Characters are looked up in the US layout
 * table, keys without text in a fixed list.
 */
#include "support/hardware_keyboard.h"

#include "utils/us_key_positions.h"

#include <QCoreApplication>
#include <QKeyEvent>

// X11 key codes on Linux; set-1 scan codes on Windows, where keys of the extended
// block (keypad Enter, the arrows) carry 0x100.
quint32 HardwareKeyboard::scanCodeOfKey(Qt::Key key)
{
    const bool windows = nativeScanCodeSet() == ScanCodeSet::Windows;
    switch (key) {
    case Qt::Key_Return:
        return windows ? 0x1C : 36;
    case Qt::Key_Enter:
        return windows ? 0x11C : 104;
    case Qt::Key_Escape:
        return windows ? 0x01 : 9;
    case Qt::Key_F5:
        return windows ? 0x3F : 71;
    case Qt::Key_Tab:
        return windows ? 0x0F : 23;
    case Qt::Key_Left:
        return windows ? 0x14B : 113;
    case Qt::Key_Down:
        return windows ? 0x150 : 116;
    case Qt::Key_Shift:
        return windows ? 0x2A : 50;
    default:
        return 0;
    }
}

quint32 HardwareKeyboard::scanCodeOf(QChar usCharacter, bool* shift)
{
    // The unshifted level is searched first, so Shift is reported only for characters that need
    // it. When nothing matches, the result is 0 and *shift keeps its value.
    for (const bool shifted : {false, true}) {
        for (quint32 code = 1; code < 100; ++code) {
            if (usLayoutCharacter(nativeScanCodeSet(), code, shifted) == usCharacter) {
                if (shift)
                    *shift = shifted;
                return code;
            }
        }
    }
    return 0;
}

void HardwareKeyboard::send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode,
                            const QString& text, bool autoRepeat)
{
    // The window may be destroyed by a key it was sent; the remaining events are then dropped.
    if (!m_window)
        return;
    QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text, autoRepeat, 1);
    // Press and release get the same stamp, since the clock moves only after both.
    event.setTimestamp(ulong(m_now));
    QCoreApplication::sendEvent(m_window, &event);
}

void HardwareKeyboard::typeAs(const QString& usCharacters, const QString& shownText, qint64 gap)
{
    for (qsizetype i = 0; i < usCharacters.size(); ++i) {
        const QChar c = usCharacters.at(i);
        // Sent as the Return key with "\r" for its text, not looked up as a character.
        if (c == QLatin1Char('\n')) {
            const quint32 code = scanCodeOfKey(Qt::Key_Return);
            send(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, code, QStringLiteral("\r"));
            send(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, code, QStringLiteral("\r"));
            m_now += gap;
            continue;
        }
        bool shift = false;
        const quint32 code = scanCodeOf(c, &shift);
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        // Read by the same index, so a shownText that is not empty must be at least as long as
        // usCharacters.
        const QString text = shownText.isEmpty() ? QString(c) : QString(shownText.at(i));
        // Letters and digits give their upper-case code, so "a" becomes 65, which is Qt::Key_A.
        const int key = text.at(0).isLetterOrNumber() ? int(text.at(0).toUpper().unicode()) : int(c.unicode());
        send(QEvent::KeyPress, key, modifiers, code, text);
        send(QEvent::KeyRelease, key, modifiers, code, text);
        m_now += gap;
    }
}

void HardwareKeyboard::type(const QString& text, qint64 gap)
{
    typeAs(text, QString(), gap);
}

void HardwareKeyboard::press(Qt::Key key, Qt::KeyboardModifiers modifiers, qint64 gap)
{
    const quint32 code = scanCodeOfKey(key);
    const QString text = key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString();
    send(QEvent::KeyPress, key, modifiers, code, text);
    send(QEvent::KeyRelease, key, modifiers, code, text);
    m_now += gap;
}
