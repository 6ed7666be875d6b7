#pragma once

// The program's command line, read as UTF-16 and handed on as UTF-8 (Windows only).
#include <string>
#include <vector>

namespace Win32 {

// The text as UTF-8, at most its first 32767 UTF-16 units. None, or text that is not
// valid UTF-16 (a lone surrogate), gives "".
std::string wideToUtf8(const wchar_t* text);

// The arguments of a command line after the program's path, split with the shell's
// rules, each as UTF-8. A command line that cannot be split gives none.
std::vector<std::string> argumentsAfterProgram(const wchar_t* commandLine);

// The arguments this process was started with, after the program's path.
std::vector<std::string> commandLineArguments();

}  // namespace Win32
