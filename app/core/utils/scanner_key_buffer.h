#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// One key event as the scanner protocol sees it.
struct ScannerKey
{
    enum class Kind
    {
        Down,
        Repeat,
        Up,
    };

    Kind kind = Kind::Down;
    bool isEnter = false;  // Enter or the keypad's Enter
    QString text = {};  // the character the key types; empty for keys without one
    qint64 timestampMs = 0;  // on the keyboard's clock
};

// Tells a keyboard-wedge scanner's burst from a person typing: a code is the
// printable characters typed at most 60 ms apart and ended by Enter at most 60 ms
// after the last one, at least 4 characters long once trimmed. A longer pause starts
// the code afresh at the next character; a slow Enter throws the code away.
class ScannerKeyBuffer
{
public:
    static constexpr qint64 maxGapMs = 60;
    static constexpr int minLength = 4;

    // Takes one key; gives the finished code on its Enter.
    std::optional<QString> add(const ScannerKey& key);
    void reset();

    bool isEmpty() const { return !m_lastKeyAt.has_value(); }
    // Whether a key at this time belongs to the burst gathered so far.
    bool continuesAt(qint64 timestampMs) const;

    // A character counts when its first code unit is a space or above.
    static bool isPrintable(const QString& text) { return !text.isEmpty() && text.at(0).unicode() >= 0x20; }

private:
    QString m_buffer;
    std::optional<qint64> m_lastKeyAt;
};
