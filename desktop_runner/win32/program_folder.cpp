#include "program_folder.h"

#include <windows.h>

namespace {
// The longest path Windows has, in UTF-16 units with the terminating zero.
constexpr size_t maxPathUnits = 32768;
}  // namespace

std::wstring Win32::programFilePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Cut short: try again with room for a longer path.
        if (path.size() >= maxPathUnits)
            return {};
        path.resize(path.size() * 2);
    }
}

std::wstring Win32::dataFolderOf(std::wstring_view programPath)
{
    const size_t separator = programPath.find_last_of(L"\\/");
    if (separator == std::wstring_view::npos)
        return {};
    return std::wstring(programPath.substr(0, separator)) + L"\\data";
}

std::wstring Win32::programDataFolder()
{
    return dataFolderOf(programFilePath());
}
