#pragma once

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWindow>

// Keys as a keyboard (or a keyboard-wedge scanner) sends them to a window: with
// their time stamps and their keys' positions (the native scan codes of a US keyboard
// on the platform built for), so they reach the application the way the platform
// delivers them.
class HardwareKeyboard
{
public:
    explicit HardwareKeyboard(QWindow* window) : m_window(window) { }

    // The keyboard's clock, in milliseconds.
    qint64 now() const { return m_now; }
    void wait(qint64 ms) { m_now += ms; }

    // Types each character of text (press and release), `gap` ms apart, with Shift
    // where a US keyboard needs it. Enter ends text with "\n".
    void type(const QString& text, qint64 gap = 10);
    // One press and release of a key without text at its position.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, qint64 gap = 10);
    // The same key position giving another layout's text (as under Urdu).
    void typeAs(const QString& usCharacters, const QString& shownText, qint64 gap = 10);

    // A single event, for the cases above do not cover.
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString& text,
              bool autoRepeat = false);

    static quint32 scanCodeOf(QChar usCharacter, bool* shift = nullptr);
    // The native scan code of a key without text: Return, Enter, Escape, F5, Tab,
    // Left, Down, Shift; 0 for others.
    static quint32 scanCodeOfKey(Qt::Key key);

private:
    QPointer<QWindow> m_window;
    qint64 m_now = 100000;
};
