/*
 * Reads the user's light or dark choice for apps from the registry and turns it into the dark
 * title bar flag, set through DWM or through a setter the caller supplies.
 */
#include "title_bar_theme.h"

#include <dwmapi.h>

std::optional<DWORD> Win32::appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status
        = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                       L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void Win32::applyTitleBarTheme(HWND window)
{
    applyTitleBarTheme(window, DwmSetWindowAttribute);
}

// Reads the registry at each call, so a later theme change needs another call.
void Win32::applyTitleBarTheme(HWND window, const WindowAttributeSetter& setAttribute)
{
    const std::optional<DWORD> lightTheme = appsUseLightTheme();
    if (!lightTheme)
        return;
    const BOOL dark = *lightTheme == 0 ? TRUE : FALSE;
    setAttribute(window, immersiveDarkModeAttribute, &dark, sizeof(dark));  // an older Windows may refuse: no matter
}
