/*
 * Decides where a map of library pins should look, and draws the marker images and the widget's
 * backdrop. LibraryMap passes new options to its MapCamera, which compares them with the previous
 * ones and sends any move to m_controller. Marker images are drawn once per pixel ratio and shared
 * by the whole process; the widget keeps only a pointer to them, renewed when it is shown or
 * painted.
 */
#include "widgets/library_map.h"

#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"

#include <QPainter>
#include <QRadialGradient>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

MapPosition MapPosition::of(double latitude, double longitude)
{
    const double held = std::clamp(latitude, -90.0, 90.0);
    // A longitude in range stays exact (pins with equal positions keep equal keys).
    if (longitude >= -180.0 && longitude <= 180.0)
        return {held, longitude};
    // Adding 360 between the two fmod calls turns a negative remainder positive: -190 gives -10,
    // then 350, then 170, while 190 gives 10 and ends at -170.
    return {held, std::fmod(std::fmod(longitude + 180.0, 360.0) + 360.0, 360.0) - 180.0};
}

// Covers only ids and positions, in list order, so reordered pins count as changed. Seventeen
// significant digits tell any two different doubles apart.
QString MapCamera::pinsKey(const QList<MapPin>& pins)
{
    QStringList parts;
    parts.reserve(pins.size());
    for (const MapPin& pin : pins)
        parts.append(pin.id + QLatin1Char('@') + QString::number(pin.position.latitude, 'g', 17) + QLatin1Char(',')
                     + QString::number(pin.position.longitude, 'g', 17));
    return parts.join(QLatin1Char('|'));
}

// A selected id that matches no pin falls through to the first pin; the target in the options
// counts only when there are no pins.
MapPosition MapCamera::initialTarget() const
{
    const QList<MapPin>& pins = m_options.pins;
    if (m_options.selectedId) {
        const auto selected = std::find_if(pins.begin(), pins.end(),
                                           [&](const MapPin& pin) { return pin.id == *m_options.selectedId; });
        if (selected != pins.end())
            return selected->position;
    }
    if (!pins.isEmpty())
        return pins.first().position;
    return m_options.initialTarget.value_or(MapPosition{31.5204, 74.3587});
}

// Without a controller the move is dropped, not queued.
void MapCamera::moveTo(const MapPosition& position, std::optional<double> zoom)
{
    if (m_controller)
        m_controller->animateTo(position, zoom);
}

void MapCamera::fitPins()
{
    const QList<MapPin>& pins = m_options.pins;
    if (!m_controller || pins.isEmpty())
        return;
    // A single pin spans no area to fit, so it is centred at the zoom from the options.
    if (pins.size() == 1) {
        moveTo(pins.first().position, m_options.zoom);
        return;
    }
    MapPosition low = pins.first().position;
    MapPosition high = low;
    for (const MapPin& pin : pins) {
        // Each bound is taken separately, so a corner need not be a pin: (10, 20) and (5, 30) give
        // low (5, 20) and high (10, 30).
        low = {std::min(low.latitude, pin.position.latitude), std::min(low.longitude, pin.position.longitude)};
        high = {std::max(high.latitude, pin.position.latitude), std::max(high.longitude, pin.position.longitude)};
    }
    try {
        m_controller->animateToBounds(low, high, 48);
    } catch (...) {
        // If the bounds cannot be applied, the view goes to one position instead, the selected pin
        // first.
        moveTo(initialTarget(), m_options.zoom);
    }
}

void MapCamera::update(LibraryMapOptions next)
{
    // The new options go in before any move, because fitPins and initialTarget read m_options; the
    // old ones stay for the comparisons.
    const LibraryMapOptions previous = std::exchange(m_options, std::move(next));
    if (pinsKey(previous.pins) == pinsKey(m_options.pins)) {
        // With the same pins, only a newly selected one moves the camera; clearing the selection
        // leaves it where it is. When the pins change, fitting them all takes the place of this
        // move.
        if (m_options.selectedId && m_options.selectedId != previous.selectedId) {
            const auto selected = std::find_if(m_options.pins.begin(), m_options.pins.end(),
                                               [&](const MapPin& pin) { return pin.id == *m_options.selectedId; });
            if (selected != m_options.pins.end())
                moveTo(selected->position);
        }
    } else {
        fitPins();
    }
    // Comes last, so a new target follows any move made above. Passing the same target again does
    // not move the camera.
    if (m_options.target && m_options.target != previous.target)
        moveTo(*m_options.target, m_options.zoom);
}

namespace {

int drawings = 0;

QImage drawMarker(qreal ratio, bool selected)
{
    const qreal size = (selected ? 46 : 38) * ratio;
    // Rounded up so that a fractional size fits: 38 at ratio 1.25 is 47.5, which takes 48 pixels.
    const int edge = int(std::ceil(size));
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2, size / 2);
    const qreal radius = size / 2 - 3 * ratio;

    // The shadow: the disc's outline blurred by a gradient over about two sigmas.
    const qreal sigma = 2 * ratio;
    const QPointF shadowCentre = centre + QPointF(0, 1.5 * ratio);
    QColor shadow = AppColors::primary;
    shadow.setAlphaF(selected ? 0.30 : 0.18);
    // The same colour at zero alpha, so only the opacity changes along the fade.
    QColor clear = shadow;
    clear.setAlphaF(0);
    const qreal outer = radius + 2 * sigma;
    QRadialGradient gradient(shadowCentre, outer);
    gradient.setColorAt(0, shadow);
    // Full strength ends two sigmas inside the disc's edge. Unselected at ratio 1, the radius is
    // 16 and outer is 20, so the stop is 12 / 20 = 0.6.
    gradient.setColorAt(std::max(0.0, (radius - 2 * sigma) / outer), shadow);
    gradient.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(shadowCentre, outer, outer);

    painter.setBrush(selected ? AppColors::primary : AppColors::surface);
    painter.drawEllipse(centre, radius, radius);
    if (!selected) {
        painter.setBrush(Qt::NoBrush);
        // The pen is centred one ratio inside the edge, so the ring ends flush with the disc: for
        // radius 16 at ratio 1 it covers 14 to 16.
        painter.setPen(QPen(AppColors::primary, 2 * ratio));
        painter.drawEllipse(centre, radius - ratio, radius - ratio);
    }
    const QRectF disc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    paintIcon(painter, disc, AppIcon::LocalLibrary, 1.05 * radius,
              selected ? AppColors::onPrimary : AppColors::primary);
    painter.end();
    // Set after drawing, which worked in device pixels. From here a 76-pixel marker at ratio 2
    // measures 38 in layout units.
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

const MapMarkerImages& mapMarkerImages(qreal ratio)
{
    // Entries are never removed, and a std::map does not move them when others are added, so the
    // references handed out stay valid.
    static std::map<qreal, MapMarkerImages> cache;
    auto found = cache.find(ratio);
    if (found == cache.end()) {
        // Counts one drawing for the pair of images, not one for each.
        ++drawings;
        found = cache.emplace(ratio, MapMarkerImages{ratio, drawMarker(ratio, true), drawMarker(ratio, false)}).first;
    }
    return found->second;
}

int mapMarkerDrawings()
{
    return drawings;
}

LibraryMap::LibraryMap(LibraryMapOptions options, QWidget* parent) : QWidget(parent), m_camera(std::move(options))
{
    setObjectName(QStringLiteral("libraryMap"));
    setMinimumSize(48, 48);
}

void LibraryMap::setOptions(LibraryMapOptions options)
{
    m_camera.update(std::move(options));
}

void LibraryMap::showEvent(QShowEvent*)
{
    runGuarded("LibraryMap::showEvent", [&] { takeMarkers(); });
}

// Runs on showing and on every paint, so the shared images are looked up only when the ratio
// differs from that of the ones held.
void LibraryMap::takeMarkers()
{
    const qreal ratio = devicePixelRatioF();
    if (!m_markers || m_markers->ratio != ratio)
        m_markers = &mapMarkerImages(ratio);
}

void LibraryMap::paintEvent(QPaintEvent*)
{
    runGuarded("LibraryMap::paintEvent", [&] {
        // A screen moved to another pixel ratio shows again with it.
        takeMarkers();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), AppColors::mapBackdrop);
        QColor icon = AppColors::primary;
        icon.setAlphaF(0.35);
        paintIcon(painter, rect(), AppIcon::Map, 48_r, icon);
    });
}
