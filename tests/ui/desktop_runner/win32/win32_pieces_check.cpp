// The Windows pieces of the program, run under wine: the title bar's theme, the data
// folder, the command line, the program's resources and its icon on its windows. Plain
// Win32, no Qt; prints every failure and "N passed, N failed" last.
#include "command_line.h"
#include "program_folder.h"
#include "program_icon.h"
#include "title_bar_theme.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Both counters are shared by the two expect functions below. A failed check only counts and
// prints, so the run goes on to the later checks, and wmain turns the failure count into the exit
// code.
int passed = 0;
int failed = 0;

// The overloads let expectEqual print wide and narrow text alike. Wide text goes through
// wideToUtf8, which is itself under test here, so text it cannot convert shows as empty in a
// failure message.
std::string printable(const std::wstring& text)
{
    return Win32::wideToUtf8(text.c_str());
}
std::string printable(const std::string& text)
{
    return text;
}

// Both arguments must have the same type, and a printable overload for it must be declared above
// this template. That is why numbers and lists are turned into text before they are passed. The
// values themselves are compared, not their printed forms.
template <class Value>
void expectEqual(const Value& actual, const Value& expected, const std::string& what)
{
    if (actual == expected) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("FAIL %s\n  actual:   %s\n  expected: %s\n", what.c_str(), printable(actual).c_str(),
                printable(expected).c_str());
}

void expect(bool condition, const std::string& what)
{
    if (condition) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("FAIL %s\n", what.c_str());
}

// The quotes keep an empty list, [], apart from a list holding one empty text, [""]. A size above
// 1 means that something already follows the bracket, so a comma is due: {"", "ok"} becomes ["",
// "ok"].
std::string joined(const std::vector<std::string>& texts)
{
    std::string result = "[";
    for (const std::string& text : texts)
        result += (result.size() > 1 ? ", \"" : "\"") + text + "\"";
    return result + "]";
}

// ---- The title bar follows "AppsUseLightTheme" --------------------------------------

const wchar_t* const personalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// One state of the registry value and what the window should then be told. An expectedDark that
// holds FALSE means a call that asks for a light bar, which is not the same as no call.
struct ThemeCase
{
    const char* name;
    std::optional<DWORD> type;  // none: the value is missing
    std::vector<BYTE> data;
    std::optional<BOOL> expectedDark;  // none: the window is left alone
};

// Copies the value in the machine's own byte order, which is how REG_DWORD data is stored: 1
// becomes 01 00 00 00.
std::vector<BYTE> dwordBytes(DWORD value)
{
    std::vector<BYTE> bytes(sizeof(value));
    std::memcpy(bytes.data(), &value, sizeof(value));
    return bytes;
}

// Puts the current user's real registry value into the row's state. The old value is deleted
// first, so a row without a type leaves it missing instead of keeping the previous row's data.
void writeThemeValue(const ThemeCase& row)
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, personalizeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    RegDeleteValueW(key, L"AppsUseLightTheme");
    if (row.type)
        RegSetValueExW(key, L"AppsUseLightTheme", 0, *row.type, row.data.data(), static_cast<DWORD>(row.data.size()));
    RegCloseKey(key);
}

void titleBarFollowsTheThemeValue()
{
    const wchar_t zero[] = L"0";
    // sizeof takes in the closing null, which REG_SZ data carries. The result is the four bytes 30
    // 00 00 00, as long as a DWORD, so length alone cannot tell the two types apart; read as a
    // number it would be 48 and count as light.
    const std::vector<BYTE> text(reinterpret_cast<const BYTE*>(zero),
                                 reinterpret_cast<const BYTE*>(zero) + sizeof(zero));
    const ThemeCase rows[] = {
        {"0 (dark apps)", REG_DWORD, dwordBytes(0), TRUE},
        {"1 (light apps)", REG_DWORD, dwordBytes(1), FALSE},
        {"2 (any other value)", REG_DWORD, dwordBytes(2), FALSE},
        {"missing", std::nullopt, {}, std::nullopt},
        {"REG_SZ \"0\"", REG_SZ, text, std::nullopt},
        {"REG_QWORD 0", REG_QWORD, std::vector<BYTE>(8, 0), std::nullopt},
    };
    // A made-up handle: the recorder below only stores it, and the check compares it with what was
    // passed in.
    const HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(0x5a5a));
    for (const ThemeCase& row : rows) {
        writeThemeValue(row);
        struct Call
        {
            HWND window;
            DWORD attribute;
            BOOL value;
            DWORD size;
        };
        std::vector<Call> calls;
        // Stands in for the system call that sets a window attribute. The value is read during the
        // call, because the pointer need not stay valid after it.
        Win32::applyTitleBarTheme(window, [&calls](HWND target, DWORD attribute, const void* value, DWORD size) {
            calls.push_back({target, attribute, *static_cast<const BOOL*>(value), size});
            return S_OK;
        });
        const std::string what = std::string("title bar, AppsUseLightTheme ") + row.name;
        // Tests whether an expectation is present, not whether it is TRUE: the light rows hold
        // FALSE and go on to the checks below.
        if (!row.expectedDark) {
            expect(calls.empty(), what + ": the window is left alone");
            continue;
        }
        // Exactly one call is required before calls[0] is read; with none, the index would be out
        // of range.
        if (calls.size() != 1) {
            expect(false, what + ": one attribute call, got " + std::to_string(calls.size()));
            continue;
        }
        expect(calls[0].window == window, what + ": the given window");
        // The constant is checked against the number too, since comparing the call with the
        // constant alone would still pass if the constant were changed.
        expect(calls[0].attribute == Win32::immersiveDarkModeAttribute && Win32::immersiveDarkModeAttribute == 20,
               what + ": attribute 20");
        expect(calls[0].size == sizeof(BOOL), what + ": a BOOL");
        expect(calls[0].value == *row.expectedDark, what + (*row.expectedDark ? ": dark" : ": light"));
    }
    // Leaves the value missing, so the REG_QWORD of the last row does not stay in the user's
    // settings.
    writeThemeValue({"", std::nullopt, {}, std::nullopt});
}

// ---- The data folder ------------------------------------------------------------------

void dataFolderOfSamplePaths()
{
    // 7 + 150 + 1 + 150 = 308 characters, beyond MAX_PATH (260), while each folder name stays
    // below the 255 that a file system commonly allows. The paths here are only text; none has to
    // exist.
    const std::wstring longFolder = L"\\\\?\\C:\\" + std::wstring(150, L'a') + L"\\" + std::wstring(150, L'b');
    // The expected folder is the text before the last backslash with "\data" added. For
    // C:\zarvo.exe that text is "C:", which gives C:\data with a single separator.
    const struct
    {
        std::wstring program;
        std::wstring expected;
    } rows[] = {
        {L"C:\\Program Files\\Zarvo\\zarvo.exe", L"C:\\Program Files\\Zarvo\\data"},
        {L"C:\\zarvo.exe", L"C:\\data"},
        {L"\\\\server\\share\\Zarvo\\zarvo.exe", L"\\\\server\\share\\Zarvo\\data"},
        {L"D:\\\u06a9\u062a\u0628 \u062e\u0627\u0646\u06c1\\zarvo.exe",
         L"D:\\\u06a9\u062a\u0628 \u062e\u0627\u0646\u06c1\\data"},
        {longFolder + L"\\zarvo.exe", longFolder + L"\\data"},
        {L"zarvo.exe", L""},  // no folder: never the current directory
    };
    for (const auto& row : rows)
        expectEqual(Win32::dataFolderOf(row.program), row.expected, "data folder of " + printable(row.program));
}

bool exists(const std::wstring& path)
{
    const std::wstring longForm = path.rfind(L"\\\\?\\", 0) == 0 ? path : L"\\\\?\\" + path;
    return GetFileAttributesW(longForm.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folder of this program's own file. Run a second time from a copy in a folder whose
// path is longer than MAX_PATH and not ASCII (the wine script makes one), where the
// path must come whole.
void dataFolderOfThisProgram(bool fromLongFolder)
{
    const std::wstring self = Win32::programFilePath();
    const size_t separator = self.find_last_of(L'\\');
    // A path cut short would not name an existing file, so this also shows that it came whole.
    expect(separator != std::wstring::npos && exists(self),
           "the program's own path names its file: " + printable(self));
    expectEqual(Win32::programDataFolder(), self.substr(0, separator) + L"\\data", "data folder of this program");
    if (fromLongFolder) {
        expect(self.size() > MAX_PATH, "the program's own path is longer than MAX_PATH");
        expect(self.find(L"\u06a9\u062a\u0628") != std::wstring::npos, "the program's own path keeps its Urdu letters");
    }
}

// ---- The command line -----------------------------------------------------------------

void wideTextAsUtf8()
{
    const wchar_t loneSurrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
    const std::wstring tooLong(40000, L'x');
    // Null and empty both give empty text. The book sign outside the BMP becomes four bytes, and
    // the 40000 units are cut to the first 32767, one byte for each x.
    const struct
    {
        const char* name;
        const wchar_t* text;
        std::string expected;
    } rows[] = {
        {"none", nullptr, ""},
        {"empty", L"", ""},
        {"ASCII", L"https://zarvo.app/reset-password?token=abc", "https://zarvo.app/reset-password?token=abc"},
        {"Urdu", L"\u06a9\u062a\u0628", "\xda\xa9\xd8\xaa\xd8\xa8"},
        {"outside the BMP", L"\U0001F4DA", "\xf0\x9f\x93\x9a"},
        {"a lone surrogate", loneSurrogate, ""},
        {"longer than 32767 units", tooLong.c_str(), std::string(32767, 'x')},
    };
    for (const auto& row : rows)
        expectEqual(Win32::wideToUtf8(row.text), row.expected, std::string("UTF-8 of ") + row.name);
}

void argumentsAfterTheProgram()
{
    // Spells a quoted program path, then a lone second surrogate half, then "ok". The bad argument
    // is expected as an empty text that keeps its place, so "ok" stays the second argument.
    const wchar_t badArgument[]
        = {L'"', L'C', L':', L'\\', L'z', L'.', L'e', L'x', L'e', L'"', L' ', static_cast<wchar_t>(0xDC00),
           L' ', L'o', L'k', 0};
    const struct
    {
        const char* name;
        const wchar_t* commandLine;
        std::vector<std::string> expected;
    } rows[] = {
        {"the program alone", L"\"C:\\Program Files\\Zarvo\\zarvo.exe\"", {}},
        {"two, one with a space",
         L"\"C:\\Program Files\\Zarvo\\zarvo.exe\" https://zarvo.app/libraries/5 \"two words\"",
         {"https://zarvo.app/libraries/5", "two words"}},
        {"Qt's options stay arguments",
         L"zarvo.exe -platformpluginpath C:\\x -stylesheet s.qss",
         {"-platformpluginpath", "C:\\x", "-stylesheet", "s.qss"}},
        {"invalid UTF-16", badArgument, {"", "ok"}},
    };
    for (const auto& row : rows) {
        const std::vector<std::string> actual = Win32::argumentsAfterProgram(row.commandLine);
        // Compared as joined text, because printable has no overload for a list.
        expectEqual(joined(actual), joined(row.expected), std::string("arguments: ") + row.name);
    }
}

// ---- Resources ------------------------------------------------------------------------

std::wstring versionString(const std::vector<BYTE>& info, const wchar_t* name)
{
    wchar_t* value = nullptr;
    UINT length = 0;
    // The block is named by language and code page in hex: 0409 is US English and 04e4 is 1252.
    // Strings stored under another pair are not found and read as "(missing)".
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return L"(missing)";
    // The length counts the closing null, which is left out here. A length of 0 is caught first,
    // as the unsigned subtraction would wrap round.
    return std::wstring(value, length > 0 ? length - 1 : 0);
}

// Widens char by char, which is right for ASCII only.
std::wstring wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

void versionInformation()
{
    const std::wstring self = Win32::programFilePath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(self.c_str(), &ignored);
    std::vector<BYTE> info(size);
    if (size == 0 || !GetFileVersionInfoW(self.c_str(), 0, size, info.data())) {
        expect(false, "version information present");
        return;
    }
    // The pieces are joined at compile time, so both macros must be string literals.
    const std::wstring version = wide(ZARVO_VERSION_NAME "+" ZARVO_BUILD_NUMBER);
    const struct
    {
        const wchar_t* name;
        std::wstring expected;
    } rows[] = {
        {L"CompanyName", L"com.dremmonvale"}, {L"FileDescription", L"zarvo"},      {L"InternalName", L"zarvo"},
        {L"ProductName", L"zarvo"},           {L"OriginalFilename", L"zarvo.exe"}, {L"FileVersion", version},
        {L"ProductVersion", version},
    };
    for (const auto& row : rows)
        expectEqual(versionString(info, row.name), row.expected, "version string " + printable(std::wstring(row.name)));

    // The root block "\" holds the numeric version. The pointer leads into info, which must
    // outlive its use.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) {
        expect(false, "fixed version information present");
        return;
    }
    unsigned major = 0, minor = 0, patch = 0, build = 0;
    std::sscanf(ZARVO_VERSION_NAME "+" ZARVO_BUILD_NUMBER, "%u.%u.%u+%u", &major, &minor, &patch, &build);
    const auto numbers = [](DWORD high, DWORD low) {
        return std::to_string(HIWORD(high)) + "," + std::to_string(LOWORD(high)) + "," + std::to_string(HIWORD(low))
            + "," + std::to_string(LOWORD(low));
    };
    // MAKELONG takes the low word first, hence minor before major. 1.2.3+45 gives 0x00010002 and
    // 0x0003002D, printed as "1,2,3,45". Each part has 16 bits: a build of 70000 is expected as
    // 4464.
    const std::string expected = numbers(MAKELONG(minor, major), MAKELONG(build, patch));
    expectEqual(numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS), expected, "file version numbers");
    expectEqual(numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS), expected, "product version numbers");
}

// Reads from this program's own file, as the null module says. The bytes are copied by size, since
// a resource need not end in a null and may contain some. A missing resource gives empty text, and
// a loaded one needs no release.
std::string resourceText(const wchar_t* name, const wchar_t* type)
{
    HRSRC resource = FindResourceW(nullptr, name, type);
    if (!resource)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    return bytes ? std::string(bytes, SizeofResource(nullptr, resource)) : std::string();
}

void manifestAndIcon()
{
    const std::string manifest = resourceText(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    expect(!manifest.empty(), "manifest found");
    // These are plain text searches, so the manifest must match in spacing and quotes as well.
    expect(manifest.find("requestedExecutionLevel level=\"asInvoker\"") != std::string::npos, "manifest: as invoker");
    expect(manifest.find(">PerMonitorV2<") != std::string::npos, "manifest: per-monitor DPI awareness v2");
    expect(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos,
           "manifest: Windows 10 as supported system");

    // An icon group: reserved, type 1 (icon), count, then 14-byte entries whose first byte
    // is the width (0 for 256).
    const std::string group = resourceText(MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    expect(group.size() >= 6, "icon group 101 found");
    if (group.size() < 6)
        return;
    // The count is stored low byte first. The unsigned casts keep a byte of 128 or more from
    // turning negative.
    const unsigned count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5]) << 8;
    std::vector<int> widths;
    // The size test stops at the last whole entry, even if the count promises more: four entries
    // need 6 + 14 * 4 = 62 bytes.
    for (unsigned i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i) {
        const int width = static_cast<unsigned char>(group[6 + 14 * i]);
        widths.push_back(width == 0 ? 256 : width);
    }
    for (int size : {16, 32, 48, 256})
        expect(std::find(widths.begin(), widths.end(), size) != widths.end(),
               "icon group 101 has " + std::to_string(size) + " pixels");
}

// ---- The program's icon on its windows -------------------------------------------------

int iconWidth(HICON icon)
{
    // Gives 0 for a null icon or one that cannot be read, which then fails the width check.
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap{};
    // A black-and-white icon has no colour bitmap, so its mask is measured; the mask has the same
    // width.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    // GetIconInfo hands out new bitmaps that the caller must delete. The icon itself is left
    // alone.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// A window class registered as Qt registers its own when the program file has no icon
// of Qt's naming: the generic icon, no small one. No display is needed for a window
// that only takes messages.
void windowClassTakesTheProgramIcon()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HICON generic = LoadIconW(nullptr, IDI_APPLICATION);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hIcon = generic;
    windowClass.lpszClassName = L"ZarvoIconCheck";
    if (!RegisterClassExW(&windowClass)) {
        expect(false, "a window class to give the icon to");
        return;
    }
    // Made before useProgramIcon is called, so that the call has to reach a window that already
    // exists as well as its class.
    const HWND window
        = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    expect(window != nullptr, "a window of that class");

    Win32::useProgramIcon(window);

    const struct
    {
        const char* name;
        int index;
        WPARAM kind;
        int widthMetric;
        int heightMetric;
    } rows[] = {
        {"large", GCLP_HICON, ICON_BIG, SM_CXICON, SM_CYICON},
        {"small", GCLP_HICONSM, ICON_SMALL, SM_CXSMICON, SM_CYSMICON},
    };
    for (const auto& row : rows) {
        const auto classIcon = reinterpret_cast<HICON>(GetClassLongPtrW(window, row.index));
        const auto windowIcon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, row.kind, 0));
        // With LR_SHARED, loading the same icon at the same size again gives the same handle,
        // which is what makes the comparisons below meaningful. A shared icon must not be
        // destroyed.
        const auto programIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(101), IMAGE_ICON,
                                                               GetSystemMetrics(row.widthMetric),
                                                               GetSystemMetrics(row.heightMetric), LR_SHARED));
        const std::string what = std::string("the class's ") + row.name + " icon";
        // Null is ruled out here because two nulls would pass as equal in the next check.
        expect(classIcon != nullptr && classIcon != generic, what + " is not the generic one");
        expect(classIcon == programIcon, what + " is icon group 101");
        expect(windowIcon == programIcon,
               std::string("the window's own ") + row.name + " icon, made before, is icon group 101");
        // Measures the bitmap itself, since matching handles alone do not show its size.
        expectEqual(std::to_string(iconWidth(classIcon)), std::to_string(GetSystemMetrics(row.widthMetric)),
                    what + ": its width");
    }
    // The window goes first: a class cannot be unregistered while a window of it exists.
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, instance);
}

}  // namespace

// With --from-long-folder only the check of the program's own path runs, as that is what the long
// folder changes; otherwise all groups run. The exit code is 0 only if no check failed.
int wmain(int argc, wchar_t* argv[])
{
    if (argc == 2 && std::wstring(argv[1]) == L"--from-long-folder") {
        dataFolderOfThisProgram(true);
    } else {
        titleBarFollowsTheThemeValue();
        dataFolderOfSamplePaths();
        dataFolderOfThisProgram(false);
        wideTextAsUtf8();
        argumentsAfterTheProgram();
        versionInformation();
        manifestAndIcon();
        windowClassTakesTheProgramIcon();
    }

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
