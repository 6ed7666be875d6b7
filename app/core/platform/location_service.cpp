/*
 * Turns questions about the device's position into plain answers: each service method that calls
 * the source does so in a try block whose catch gives denied, false or none. The access check goes
 * from availability through services to permission, stopping at the first obstacle. A position
 * comes from the last known one if there is one, else from a fresh read that races the source
 * against a timer.
 */
#include "platform/location_service.h"

#include "platform/platform_services.h"

#include <QTimer>

// Throws MissingPlatformServiceError when no position source is registered, unlike the operations
// of the service it makes.
std::shared_ptr<LocationService> makeLocationService(Ref& ref)
{
    return std::make_shared<LocationService>(PlatformServices::positionSource(), ref.watch(locationReadLimitProvider));
}

LocationService::LocationService(std::shared_ptr<PositionSource> source, std::chrono::milliseconds readLimit)
    : m_source(std::move(source)),
      m_readLimit(readLimit)
{ }

QCoro::Task<LocationAccess> LocationService::access(bool request)
{
    try {
        // The local copy keeps the source alive while the permission request is awaited, even if
        // the service goes meanwhile.
        const auto source = m_source;
        // A device that cannot tell is denied at once: asking could only time out.
        if (!source->isAvailable())
            co_return LocationAccess::Denied;
        if (!source->servicesEnabled())
            co_return LocationAccess::ServiceOff;
        PositionPermission permission = source->permission();
        // Only a plain Denied is asked about: DeniedForever goes straight to its own answer, and
        // with request false a Denied is returned as it is.
        if (permission == PositionPermission::Denied && request)
            permission = co_await source->requestPermission();
        switch (permission) {
        case PositionPermission::Granted:
            co_return LocationAccess::Ready;
        case PositionPermission::DeniedForever:
            co_return LocationAccess::DeniedForever;
        case PositionPermission::Denied:
            co_return LocationAccess::Denied;
        }
        co_return LocationAccess::Denied;
    } catch (...) {
        co_return LocationAccess::Denied;
    }
}

bool LocationService::hasPermission() const
{
    try {
        return m_source->isAvailable() && m_source->permission() == PositionPermission::Granted;
    } catch (...) {
        return false;
    }
}

QCoro::Task<std::optional<DevicePosition>> LocationService::readPosition()
{
    try {
        const auto source = m_source;
        if (!source->isAvailable())
            co_return std::nullopt;
        const int limitMs = int(m_readLimit.count());
        // Timer, source and this coroutine share the completer, and the first answer wins: with a
        // limit of 10000 ms, a position at 3000 ms is returned and the timer's later none is
        // ignored.
        Completer<std::optional<DevicePosition>> result;
        // Our own limit, so a source that never answers cannot keep the caller waiting.
        QTimer::singleShot(limitMs, [result]() mutable { result.complete(std::nullopt); });
        source->readCurrentPosition(result, limitMs);
        co_return co_await result;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<DevicePosition>> LocationService::positionIfPermitted()
{
    try {
        const auto source = m_source;
        // hasPermission() also covers availability, and turns its own errors into false.
        if (!hasPermission() || !source->servicesEnabled())
            co_return std::nullopt;
        if (const std::optional<DevicePosition> last = source->lastKnownPosition())
            co_return last;
        co_return co_await readPosition();
    } catch (...) {
        co_return std::nullopt;
    }
}

bool LocationService::openLocationSettings()
{
    try {
        return m_source->openLocationSettings();
    } catch (...) {
        return false;
    }
}

bool LocationService::openAppSettings()
{
    try {
        return m_source->openAppSettings();
    } catch (...) {
        return false;
    }
}

std::optional<DevicePosition> LocationService::coordinatesFor(const QString& place) const
{
    // There is no geocoder on the desktop; a blank name would not be asked about anyway.
    Q_UNUSED(place);
    return std::nullopt;
}

std::optional<PlaceNames> LocationService::placeFor(const DevicePosition& position) const
{
    Q_UNUSED(position);
    return std::nullopt;
}
