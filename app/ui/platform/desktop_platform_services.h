#pragma once

#include <QString>

// Registers the real platform services of the desktop program, in a fixed order: the
// system keychain, QSettings under organisation/application, then the device services
// (Qt Positioning's default source, the desktop's link handler). PlatformServices::registered() lists them.
void registerDesktopPlatformServices(const QString& organisation, const QString& application);
