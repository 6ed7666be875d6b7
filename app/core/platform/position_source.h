#pragma once

#include "toolkit/async.h"

#include <optional>

// A point on the earth, in degrees.
struct DevicePosition
{
    double latitude = 0;
    double longitude = 0;

    bool operator==(const DevicePosition&) const = default;
};

// Whether this program may read the position.
enum class PositionPermission
{
    Granted,
    Denied,
    DeniedForever
};

// The device's way to its own position. The program registers the platform's; tests
// script one. Nothing here may block: a read answers through its completer, or never.
class PositionSource
{
public:
    virtual ~PositionSource() = default;

    // False when the device cannot tell its position at all (no source, or one that
    // offers no positioning method).
    virtual bool isAvailable() const = 0;
    // Location services of the device are switched on.
    virtual bool servicesEnabled() const = 0;
    virtual PositionPermission permission() const = 0;
    // Asks the user; the answer is the permission afterwards.
    virtual QCoro::Task<PositionPermission> requestPermission() = 0;
    virtual std::optional<DevicePosition> lastKnownPosition() const = 0;
    // Starts one read of the current position, allowed to take limitMs; completes the
    // completer with the position, or none when refused or failed. A completer that was
    // completed meanwhile (the caller gave up) ignores a late answer.
    virtual void readCurrentPosition(Completer<std::optional<DevicePosition>> result, int limitMs) = 0;
    // The system's location settings, and its page of this program; false when they
    // cannot be opened.
    virtual bool openLocationSettings() = 0;
    virtual bool openAppSettings() = 0;
};
