#pragma once

#include <QString>

// Registers the real platform services of the desktop program: the system keychain,
// QSettings under organisation/application and the desktop's link handler.
void registerDesktopPlatformServices(const QString& organisation, const QString& application);
