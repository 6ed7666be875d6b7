#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// A point on the map: the latitude is held within -90…90 and the longitude brought
// into -180…180, as a map view expects.
struct MapPosition
{
    double latitude = 0;
    double longitude = 0;

    static MapPosition of(double latitude, double longitude);
    bool operator==(const MapPosition&) const = default;
};

struct MapPin
{
    QString id;  // the library's id, or empty
    MapPosition position;

    bool operator==(const MapPin&) const = default;
};

// What the map needs of a map view. Nothing attaches one on the desktop, where the
// map is a placeholder; the camera logic acts as soon as one is attached.
class MapController
{
public:
    virtual ~MapController() = default;
    // Keeps the current zoom when zoom is none.
    virtual void animateTo(const MapPosition& position, std::optional<double> zoom) = 0;
    // Throws when the view cannot fit the bounds (e.g. before it has a size).
    virtual void animateToBounds(const MapPosition& southWest, const MapPosition& northEast, double padding) = 0;
};

struct LibraryMapOptions
{
    QList<MapPin> pins{};
    std::optional<QString> selectedId{};
    std::function<void(const MapPin&)> onPinTap{};  // handed to the map view
    std::optional<MapPosition> target{};  // the camera follows changes of it
    std::optional<MapPosition> initialTarget{};  // where to start when no pin decides
    QMargins padding{};  // handed to the map view
    bool myLocationButtonEnabled = false;  // map view settings
    bool myLocationEnabled = false;
    double zoom = 13;  // used when the camera goes to one point
};

// Where the camera goes as the map's options change. A plain class so the rules can
// be checked against a scripted controller.
class MapCamera
{
public:
    explicit MapCamera(LibraryMapOptions options) : m_options(std::move(options)) { }

    void attach(MapController* controller) { m_controller = controller; }
    const LibraryMapOptions& options() const { return m_options; }
    void update(LibraryMapOptions next);
    void fitPins();
    // The selected pin, else the first pin, else the caller's start, else the centre of Lahore.
    MapPosition initialTarget() const;

    static QString pinsKey(const QList<MapPin>& pins);

private:
    void moveTo(const MapPosition& position, std::optional<double> zoom = std::nullopt);

    LibraryMapOptions m_options;
    MapController* m_controller = nullptr;
};

// The two marker images for one device pixel ratio.
struct MapMarkerImages
{
    qreal ratio = 1;
    QImage selected;
    QImage normal;
};

// Drawn once per ratio for the life of the process, shared by every map.
const MapMarkerImages& mapMarkerImages(qreal ratio);
// How many ratios have been drawn so far.
int mapMarkerDrawings();

// Libraries as pins on a map; on the desktop, which has no map view, a placeholder
// that stays the same whatever the options.
class LibraryMap : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryMap(LibraryMapOptions options = {}, QWidget* parent = nullptr);

    void setOptions(LibraryMapOptions options);
    const MapCamera& camera() const { return m_camera; }
    const MapMarkerImages* markers() const { return m_markers; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void takeMarkers();

    MapCamera m_camera;
    const MapMarkerImages* m_markers = nullptr;
};
