/*
 * Loads the program's icon from the running executable at the system's large and small sizes and
 * puts each one that loads on both the window's class and the window itself.
 */
#include "program_icon.h"

#include "program_icon_id.h"

namespace {

// Takes GetSystemMetrics indexes, not pixels; null when the resource cannot be loaded, which the
// caller tests.
HICON programIconAt(int widthMetric, int heightMetric)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ZARVO_PROGRAM_ICON), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
}

}  // namespace

void Win32::useProgramIcon(HWND window)
{
    // A program file without its icon keeps the class's own.
    if (HICON largeIcon = programIconAt(SM_CXICON, SM_CYICON)) {
        SetClassLongPtrW(window, GCLP_HICON, reinterpret_cast<LONG_PTR>(largeIcon));
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon));
    }
    if (HICON smallIcon = programIconAt(SM_CXSMICON, SM_CYSMICON)) {
        SetClassLongPtrW(window, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(smallIcon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    }
}
