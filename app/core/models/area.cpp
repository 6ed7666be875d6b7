/*
 * Builds the display text and JSON of areas and decides which place a search is centred on. In
 * AreaFilter a complete device position wins over the area. withArea and withDeviceLocation each
 * start a new filter that holds just one of the two and carries over the distance.
 */
#include "models/area.h"

#include "models/record_json.h"

#include <QStringList>

QString Area::displayName() const
{
    QStringList parts;
    for (const std::optional<QString>& part : {name, region}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    return parts.join(QStringLiteral(", "));
}

Json Area::toJson() const
{
    return {
        {"id", toStdString(id)},
        {"city_id", jsonOrNull(cityId)},
        {"name", jsonOrNull(name)},
        {"region", jsonOrNull(region)},
        {"latitude", jsonOrNull(latitude)},
        {"longitude", jsonOrNull(longitude)},
        {"libraries_count", jsonOrNull(librariesCount)},
    };
}

std::optional<qint64> AreaFilter::cityId() const
{
    // There is no city while searching around the device, even if an area is set as well;
    // searchesNearby relies on this.
    if (hasDevicePosition() || !area)
        return std::nullopt;
    return area->cityId;
}

std::optional<double> AreaFilter::centerLatitude() const
{
    // Both centre methods ask for the complete position, so a lone device latitude is ignored and
    // the two coordinates come from the same source.
    if (hasDevicePosition())
        return deviceLatitude;
    return area ? area->latitude : std::nullopt;
}

std::optional<double> AreaFilter::centerLongitude() const
{
    if (hasDevicePosition())
        return deviceLongitude;
    return area ? area->longitude : std::nullopt;
}

AreaFilter AreaFilter::withArea(const Area& chosen) const
{
    // The device position is left out on purpose: if it were kept, it would override the area just
    // chosen.
    return AreaFilter{.area = chosen, .distanceKm = distanceKm};
}

AreaFilter AreaFilter::withDeviceLocation(double latitude, double longitude) const
{
    return AreaFilter{.deviceLatitude = latitude, .deviceLongitude = longitude, .distanceKm = distanceKm};
}

AreaFilter AreaFilter::copyWith(qint64 distance) const
{
    return AreaFilter{
        .area = area, .deviceLatitude = deviceLatitude, .deviceLongitude = deviceLongitude, .distanceKm = distance};
}

Json AreaSelectionRequest::toJson() const
{
    return {{"query", jsonOrNull(query)}};
}

Json AreaSelectionResponse::toJson() const
{
    // Starting from an array makes an empty list come out as [] and not as null.
    Json areas = Json::array();
    for (const Area& area : data.suggestedAreas)
        areas.push_back(area.toJson());
    return {{"success", jsonOrNull(success)},
            {"code", nullptr},
            {"message", jsonOrNull(message)},
            {"data", {{"suggested_areas", std::move(areas)}}}};
}
