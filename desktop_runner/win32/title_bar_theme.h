#pragma once

// A title bar that follows the system's light or dark choice for apps (Windows only).
#include <windows.h>

#include <functional>
#include <optional>

namespace Win32 {

// The window attribute that turns a dark title bar on (TRUE) or off (FALSE).
inline constexpr DWORD immersiveDarkModeAttribute = 20;

// The system's "AppsUseLightTheme" value; none when it is missing or not a DWORD.
std::optional<DWORD> appsUseLightTheme();

// Sets one attribute of a window: DwmSetWindowAttribute in the program.
using WindowAttributeSetter = std::function<HRESULT(HWND window, DWORD attribute, const void* value, DWORD size)>;

// A dark title bar when apps use the dark theme (the value 0), a light one for any other
// value; the window is left as it is when the value cannot be read.
void applyTitleBarTheme(HWND window);
void applyTitleBarTheme(HWND window, const WindowAttributeSetter& setAttribute);

}  // namespace Win32
