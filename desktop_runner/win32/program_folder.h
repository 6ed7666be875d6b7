#pragma once

// Where the program's own files are (Windows only): found from the program file,
// never from the current directory.
#include <string>
#include <string_view>

namespace Win32 {

// The full path of the program file, longer than MAX_PATH included; "" when it cannot
// be read.
std::wstring programFilePath();

// The "data" folder beside a program file: "C:\Zarvo\zarvo.exe" gives "C:\Zarvo\data".
// A path without a folder gives "".
std::wstring dataFolderOf(std::wstring_view programPath);

// The data folder beside this program's file.
std::wstring programDataFolder();

}  // namespace Win32
