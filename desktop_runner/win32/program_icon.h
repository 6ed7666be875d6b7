#pragma once

// The program's icon on its windows (Windows only).
#include <windows.h>

namespace Win32 {

// Makes the program's icon (its icon group in the program file) the icon of the
// window's class, at the system's large and small icon sizes, and the window's own.
// Qt registers its window class with an icon named by Qt's own convention, the generic
// one when there is none, so the title bar, the taskbar and Alt+Tab showed that generic
// icon; every window of the class made from here on (the dialogs) shows the program's.
// The window already made is told as well: a window takes its class's icon as it is
// made where the icon is handed on to another window system (wine's to X).
// The icons are shared ones: the system frees them with the program.
void useProgramIcon(HWND window);

}  // namespace Win32
