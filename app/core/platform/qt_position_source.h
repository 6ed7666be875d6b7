#pragma once

#include "platform/position_source.h"

#include <QList>

#include <memory>

class QGeoPositionInfoSource;

// The position through Qt Positioning's default source. Without one, or with one that
// offers no positioning method (a plugin whose daemon is not running), the device
// cannot tell its position. Qt has no permission prompt: a usable source counts as
// permitted, and a refused read gives none.
class QtPositionSource : public PositionSource
{
public:
    QtPositionSource();
    ~QtPositionSource() override;

    bool isAvailable() const override;
    bool servicesEnabled() const override;
    PositionPermission permission() const override;
    QCoro::Task<PositionPermission> requestPermission() override;
    std::optional<DevicePosition> lastKnownPosition() const override;
    void readCurrentPosition(Completer<std::optional<DevicePosition>> result, int limitMs) override;
    // The desktop has no settings pages to open for either.
    bool openLocationSettings() override { return false; }
    bool openAppSettings() override { return false; }

private:
    // Made on first use: loading the positioning plugins is no work for start-up, and
    // the staff area never asks for a position.
    QGeoPositionInfoSource* source() const;
    void finishReads(const std::optional<DevicePosition>& position);

    mutable std::unique_ptr<QGeoPositionInfoSource> m_source;
    mutable bool m_sourceMade = false;
    QList<Completer<std::optional<DevicePosition>>> m_pendingReads;
};
