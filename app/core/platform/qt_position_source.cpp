#include "platform/qt_position_source.h"

#include <QGeoPositionInfoSource>

QtPositionSource::QtPositionSource() : m_source(QGeoPositionInfoSource::createDefaultSource(nullptr))
{
    if (!m_source)
        return;
    QObject::connect(m_source.get(), &QGeoPositionInfoSource::positionUpdated, m_source.get(),
                     [this](const QGeoPositionInfo& update) {
                         const QGeoCoordinate where = update.coordinate();
                         if (where.isValid())
                             finishReads(DevicePosition{.latitude = where.latitude(), .longitude = where.longitude()});
                         else
                             finishReads(std::nullopt);
                     });
    QObject::connect(m_source.get(), &QGeoPositionInfoSource::errorOccurred, m_source.get(),
                     [this](QGeoPositionInfoSource::Error) { finishReads(std::nullopt); });
}

QtPositionSource::~QtPositionSource()
{
    finishReads(std::nullopt);
}

bool QtPositionSource::isAvailable() const
{
    return m_source && m_source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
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
    const QGeoCoordinate where = m_source->lastKnownPosition().coordinate();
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
    m_pendingReads.append(result);
    m_source->requestUpdate(limitMs);
}

void QtPositionSource::finishReads(const std::optional<DevicePosition>& position)
{
    const auto reads = std::exchange(m_pendingReads, {});
    for (auto read : reads)
        read.complete(position);
}
