#pragma once

#include "toolkit/provider.h"

#include <QString>

#include <optional>

// The operating system as the platform reports it.
struct OperatingSystem
{
    QString name;  // "windows"
    QString version;  // "10"
};

// What feedback says of the device it came from: the system's name with its first
// letter in upper case, a space and its version ("Windows 10"), at most 120
// characters; none when the system could not be read.
std::optional<QString> deviceText(const std::optional<OperatingSystem>& system);

// The system the program runs on; none when the platform tells nothing.
std::optional<OperatingSystem> readOperatingSystem(Ref& ref);

inline const Provider<std::optional<OperatingSystem>> operatingSystemProvider{"operatingSystemProvider",
                                                                              &readOperatingSystem};
