#pragma once

namespace Win32 {

// Gives the window program somewhere to write (Windows only): started from a console,
// standard output and error go to that console unless they were redirected; started
// otherwise under a debugger, to a console of its own; else nowhere.
void attachConsole();

}  // namespace Win32
