#pragma once

#include "platform/position_source.h"
#include "toolkit/provider.h"

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// The outcome of the access check.
enum class LocationAccess
{
    Ready,
    Denied,
    DeniedForever,
    ServiceOff
};

// A place as a geocoder would name it.
struct PlaceNames
{
    QStringList cities{};
    QString country{};

    bool operator==(const PlaceNames&) const = default;
};

// The application's one way to the device's position. No operation fails: every
// error becomes denied, false or none. A device that cannot tell its position at all
// answers at once, without asking and without waiting. There is no geocoder on the
// desktop, so the two geocoding operations give none.
class LocationService
{
public:
    LocationService(std::shared_ptr<PositionSource> source, std::chrono::milliseconds readLimit);

    // Services off: ServiceOff without asking. A denied permission is asked for when
    // request is true.
    QCoro::Task<LocationAccess> access(bool request = true);
    bool hasPermission() const;
    // The current position; none on any failure, and when the read limit passes first.
    QCoro::Task<std::optional<DevicePosition>> readPosition();
    // With permission and services on: the last known position, else a fresh read.
    // Never asks.
    QCoro::Task<std::optional<DevicePosition>> positionIfPermitted();
    bool openLocationSettings();
    bool openAppSettings();

    std::optional<DevicePosition> coordinatesFor(const QString& place) const;
    std::optional<PlaceNames> placeFor(const DevicePosition& position) const;

private:
    std::shared_ptr<PositionSource> m_source;
    std::chrono::milliseconds m_readLimit;
};

// How long a read of the current position may take.
inline const Provider<std::chrono::milliseconds> locationReadLimitProvider{
    "locationReadLimitProvider", [](Ref&) { return std::chrono::milliseconds(10'000); }};

std::shared_ptr<LocationService> makeLocationService(Ref& ref);

inline const Provider<std::shared_ptr<LocationService>> locationServiceProvider{"locationServiceProvider",
                                                                                &makeLocationService};
