#include "utils/us_key_positions.h"

#include <array>
#include <string_view>

namespace {

// One row of the main block: the set-1 scan code of its first key and what its keys
// type, plain and with Shift. The keys of a row are numbered one after the other.
struct KeyRow
{
    quint32 first;
    std::string_view plain;
    std::string_view shifted;
};

constexpr std::array<KeyRow, 6> rows{{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\", "|"},
    {0x2C, "zxcvbnm,./", "ZXCVBNM<>?"},
    {0x39, " ", " "},
}};

// Linux numbers these keys as set 1 does; X11 and Wayland add 8.
constexpr quint32 xkbOffset = 8;

}  // namespace

ScanCodeSet nativeScanCodeSet()
{
#ifdef Q_OS_WIN
    return ScanCodeSet::Windows;
#else
    return ScanCodeSet::Xkb;
#endif
}

std::optional<QChar> usLayoutCharacter(ScanCodeSet set, quint32 scanCode, bool shift)
{
    for (const KeyRow& row : rows) {
        const quint32 first = row.first + (set == ScanCodeSet::Xkb ? xkbOffset : 0);
        if (scanCode < first || scanCode - first >= row.plain.size())
            continue;
        const std::string_view keys = shift ? row.shifted : row.plain;
        return QChar::fromLatin1(keys[scanCode - first]);
    }
    return std::nullopt;
}
