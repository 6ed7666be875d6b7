#pragma once

#include "toolkit/json.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// A place to look for libraries, built by the client: a city ("city:" and its id) or a
// single library opened from a public link ("library:" and its id).
struct Area
{
    QString id{};
    std::optional<qint64> cityId{};
    std::optional<QString> name{};
    // The country's name.
    std::optional<QString> region{};
    std::optional<double> latitude{};
    std::optional<double> longitude{};
    std::optional<qint64> librariesCount{};

    // The name and the region that are not empty, joined with ", ".
    QString displayName() const;
    Json toJson() const;

    bool operator==(const Area&) const = default;
};

// Where the reader looks for libraries: an area or the device's position, with a
// search distance.
struct AreaFilter
{
    std::optional<Area> area{};
    std::optional<double> deviceLatitude{};
    std::optional<double> deviceLongitude{};
    qint64 distanceKm = 10;
    // Nothing reads it; every copy sets it back to "all".
    QString libraryType = QStringLiteral("all");

    bool hasDevicePosition() const { return deviceLatitude && deviceLongitude; }
    // None around the device; else the area's city.
    std::optional<qint64> cityId() const;
    std::optional<double> centerLatitude() const;
    std::optional<double> centerLongitude() const;
    bool hasCenter() const { return centerLatitude() && centerLongitude(); }
    // Around a point rather than in a city.
    bool searchesNearby() const { return !cityId() && hasCenter(); }

    AreaFilter withArea(const Area& chosen) const;
    AreaFilter withDeviceLocation(double latitude, double longitude) const;
    AreaFilter copyWith(qint64 distance) const;

    bool operator==(const AreaFilter&) const = default;
};

// What the reader typed in the area search; it is not sent, the suggestions are
// filtered with it.
struct AreaSelectionRequest
{
    std::optional<QString> query{};

    Json toJson() const;
};

struct AreaSelectionData
{
    QList<Area> suggestedAreas{};

    bool operator==(const AreaSelectionData&) const = default;
};

// The suggestions, with the success and message of the library answer they came from.
struct AreaSelectionResponse
{
    std::optional<bool> success{};
    std::optional<QString> message{};
    AreaSelectionData data{};

    Json toJson() const;

    bool operator==(const AreaSelectionResponse&) const = default;
};
