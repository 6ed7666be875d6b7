#pragma once

// The program's icon on its windows (Windows only).
#include <windows.h>

namespace Win32 {

// Makes the program's icon (its icon group in the program file) the icon of the
// window's class, at the system's large and small icon sizes. Qt registers its window
// class with an icon named by Qt's own convention, the generic one when there is none,
// so the title bar, the taskbar and Alt+Tab showed that generic icon; every window of
// the class (the main window, the dialogs) shows the program's icon from here on.
// The icons are shared ones: the system frees them with the program.
void useProgramIcon(HWND window);

}  // namespace Win32
