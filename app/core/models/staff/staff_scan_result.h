#pragma once

#include "models/staff/staff_copy.h"
#include "toolkit/json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The rack whose permanent label was scanned.
struct StaffScannedShelf
{
    std::optional<QString> name{};
    std::optional<qint64> roomId{};
    std::optional<QString> roomName{};
    std::optional<qint64> libraryId{};

    static StaffScannedShelf fromJson(const Json& value);

    bool operator==(const StaffScannedShelf&) const = default;
};

// What a scanned code resolved to: a copy or a rack, as the service decides.
struct StaffScanResult
{
    std::optional<StaffCopy> copy{};
    std::optional<StaffScannedShelf> shelf{};

    static StaffScanResult fromJson(const Json& value);

    bool operator==(const StaffScanResult&) const = default;
};
