/*
 * Splits the process's UTF-16 command line with the shell's parser, skips the program's path and
 * converts each argument separately, so one that fails becomes "" and the others keep their
 * positions.
 */
#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {
// The longest text a command-line argument can be.
constexpr size_t maxTextUnits = 32767;
}  // namespace

std::string Win32::wideToUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    const int length = static_cast<int>(wcsnlen(text, maxTextUnits));
    // Measures only. The explicit length leaves the terminator out of the count, so "é" gives 2;
    // empty and invalid text both give 0.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, utf8.data(), size, nullptr, nullptr) == 0)
        return {};
    return utf8;
}

std::vector<std::string> Win32::argumentsAfterProgram(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** list = CommandLineToArgvW(commandLine, &count);
    if (!list)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(wideToUtf8(list[i]));
    // One call frees the array and its strings, which share a single block, so the copies come
    // first.
    LocalFree(list);
    return arguments;
}

std::vector<std::string> Win32::commandLineArguments()
{
    return argumentsAfterProgram(GetCommandLineW());
}
