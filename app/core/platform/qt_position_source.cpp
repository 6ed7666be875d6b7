/*
 * Adapts Qt's signal-based position source to completers. The Qt source is created on the first
 * question about it and its two signals are connected once; reads then wait in a list until an
 * update or an error answers all of them together. Availability alone decides services and
 * permission.
 */
#include "platform/qt_position_source.h"

#include <QGeoPositionInfoSource>

#include <utility>

QtPositionSource::QtPositionSource() = default;

QGeoPositionInfoSource* QtPositionSource::source() const
{
    // The flag is set before the attempt, so a failed creation is not repeated: later calls return
    // the null pointer at once.
    if (std::exchange(m_sourceMade, true))
        return m_source.get();
    m_source.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!m_source)
        return nullptr;
    auto* self = const_cast<QtPositionSource*>(this);
    // The source is also the context object, so the connection ends with it; the captured pointer
    // is needed because finishReads() is not const.
    QObject::connect(m_source.get(), &QGeoPositionInfoSource::positionUpdated, m_source.get(),
                     [self](const QGeoPositionInfo& update) {
                         const QGeoCoordinate where = update.coordinate();
                         if (where.isValid())
                             self->finishReads(
                                 DevicePosition{.latitude = where.latitude(), .longitude = where.longitude()});
                         else
                             self->finishReads(std::nullopt);
                     });
    QObject::connect(m_source.get(), &QGeoPositionInfoSource::errorOccurred, m_source.get(),
                     [self](QGeoPositionInfoSource::Error) { self->finishReads(std::nullopt); });
    return m_source.get();
}

QtPositionSource::~QtPositionSource()
{
    // Reads still waiting get none, so their callers are not left suspended.
    finishReads(std::nullopt);
}

bool QtPositionSource::isAvailable() const
{
    const QGeoPositionInfoSource* positions = source();
    return positions && positions->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

bool QtPositionSource::servicesEnabled() const
{
    return isAvailable();
}

PositionPermission QtPositionSource::permission() const
{
    return isAvailable() ? PositionPermission::Granted : PositionPermission::Denied;
}

QCoro::Task<PositionPermission> QtPositionSource::requestPermission()
{
    co_return permission();
}

std::optional<DevicePosition> QtPositionSource::lastKnownPosition() const
{
    if (!isAvailable())
        return std::nullopt;
    const QGeoCoordinate where = source()->lastKnownPosition().coordinate();
    if (!where.isValid())
        return std::nullopt;
    return DevicePosition{.latitude = where.latitude(), .longitude = where.longitude()};
}

void QtPositionSource::readCurrentPosition(Completer<std::optional<DevicePosition>> result, int limitMs)
{
    if (!isAvailable()) {
        result.complete(std::nullopt);
        return;
    }
    // Queued before the request, so that a signal emitted during requestUpdate() already finds
    // this read.
    m_pendingReads.append(result);
    source()->requestUpdate(limitMs);
}

void QtPositionSource::finishReads(const std::optional<DevicePosition>& position)
{
    // The list is emptied first, because completing a read may let its caller start another, which
    // must wait for the next answer. With three reads waiting, one update completes all three with
    // the same position.
    const auto reads = std::exchange(m_pendingReads, {});
    for (auto read : reads)
        read.complete(position);
}
