/*
 * Tests the map's camera rules, the held range of positions, the marker image cache and the
 * placeholder widget without a real map. Camera tests build a MapCamera from one set of options,
 * attach a RecordingController, pass changed options to update() and compare the recorded moves as
 * text. The controller can also refuse a fit to bounds, which makes the camera take its other way.
 * The marker tests read a drawing counter shared by the whole program, so they compare it with a
 * value taken at their own start.
 */
#include <QtTest>

#include "support/widget_test_helpers.h"
#include "theme/app_colors.h"
#include "widgets/library_map.h"

#include <stdexcept>

namespace {

// Records where the camera was sent, one line per move.
class RecordingController : public MapController
{
public:
    QStringList moves;
    // Makes the fit throw, as a map that has no size yet may do.
    bool refusesBounds = false;

    void animateTo(const MapPosition& position, std::optional<double> zoom) override
    {
        // Numbers are written in their short form, 31.4 or 30, which is what the expected texts
        // rely on. An absent zoom is recorded as "kept", so leaving the zoom alone can be told
        // from setting it.
        moves.append(QStringLiteral("to %1,%2 zoom %3")
                         .arg(position.latitude)
                         .arg(position.longitude)
                         .arg(zoom ? QString::number(*zoom) : QStringLiteral("kept")));
    }
    void animateToBounds(const MapPosition& southWest, const MapPosition& northEast, double padding) override
    {
        // Thrown before anything is recorded, so a refused fit leaves no line and only the move
        // made in its place appears.
        if (refusesBounds)
            throw std::runtime_error("no size yet");
        moves.append(QStringLiteral("bounds %1,%2 %3,%4 padding %5")
                         .arg(southWest.latitude)
                         .arg(southWest.longitude)
                         .arg(northEast.latitude)
                         .arg(northEast.longitude)
                         .arg(padding));
    }
};

MapPin pin(const char* id, double latitude, double longitude)
{
    return MapPin{QString::fromLatin1(id), MapPosition::of(latitude, longitude)};
}

// The first pin lies further north and west, the second further south and east. Neither is a
// corner of the box around both, so the corners must be worked out for each axis separately.
const QList<MapPin> two{pin("1", 31.5, 74.3), pin("2", 31.4, 74.4)};

}  // namespace

// The camera rules against a recording controller, the marker cache and the desktop's
// placeholder.
class TestLibraryMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cameraFollowsTheOptions_data()
    {
        QTest::addColumn<QList<MapPin>>("pinsBefore");
        QTest::addColumn<QList<MapPin>>("pinsAfter");
        // Empty leaves the selection at "1", which every row starts with.
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<bool>("targetAfter");
        QTest::addColumn<bool>("refusesBounds");
        QTest::addColumn<QStringList>("moves");

        const QList<MapPin> reordered{two[1], two[0]};
        QTest::newRow("same pins, nothing else") << two << two << "" << false << false << QStringList{};
        // A new selection alone moves to the pin and leaves the zoom as the user has it.
        QTest::newRow("same pins, another selected")
            << two << two << "2" << false << false << QStringList{"to 31.4,74.4 zoom kept"};
        QTest::newRow("same pins, unknown selected") << two << two << "9" << false << false << QStringList{};
        // Pins are compared in order, so the same two swapped count as new. The corners take the
        // lowest and highest of each axis: latitude 31.4 from pin 2 with longitude 74.3 from pin
        // 1, then 31.5 with 74.4.
        QTest::newRow("reordered pins refit")
            << two << reordered << "" << false << false << QStringList{"bounds 31.4,74.3 31.5,74.4 padding 48"};
        // A single pin has no box to fit, so the camera goes to it at zoom 13.
        QTest::newRow("one pin") << two << QList<MapPin>{two[0]} << "" << false << false
                                 << QStringList{"to 31.5,74.3 zoom 13"};
        QTest::newRow("no pins") << two << QList<MapPin>{} << "" << false << false << QStringList{};
        // The selection changes too, yet one move is expected: the fallback of the refused fit
        // already goes to the selected pin, with zoom 13 and not the kept one.
        QTest::newRow("refused fit falls back to the selected pin")
            << QList<MapPin>{} << two << "2" << false << true << QStringList{"to 31.4,74.4 zoom 13"};
        QTest::newRow("new target") << two << two << "" << true << false << QStringList{"to 30,70 zoom 13"};
        // Order matters here: the target comes last, so it decides where the camera ends up.
        QTest::newRow("new pins, then the target")
            << QList<MapPin>{} << two << "" << true << false
            << QStringList{"bounds 31.4,74.3 31.5,74.4 padding 48", "to 30,70 zoom 13"};
    }

    void cameraFollowsTheOptions()
    {
        QFETCH(QList<MapPin>, pinsBefore);
        QFETCH(QList<MapPin>, pinsAfter);
        QFETCH(QString, selectedAfter);
        QFETCH(bool, targetAfter);
        QFETCH(bool, refusesBounds);
        QFETCH(QStringList, moves);

        RecordingController controller;
        controller.refusesBounds = refusesBounds;
        MapCamera camera(LibraryMapOptions{.pins = pinsBefore, .selectedId = QStringLiteral("1")});
        // Attaching must not move the camera. The recording starts here, and rows that expect an
        // empty list would fail if it did.
        camera.attach(&controller);

        LibraryMapOptions next{.pins = pinsAfter};
        next.selectedId = selectedAfter.isEmpty() ? QStringLiteral("1") : selectedAfter;
        if (targetAfter)
            next.target = MapPosition::of(30, 70);
        camera.update(next);
        QCOMPARE(controller.moves, moves);
    }

    void anEqualTargetDoesNotMoveTheCamera()
    {
        RecordingController controller;
        MapCamera camera(LibraryMapOptions{.pins = two, .target = MapPosition::of(30, 70)});
        camera.attach(&controller);
        // The target is built anew with the same numbers, so it has to be compared by value.
        // Otherwise each rebuild of the options would pull the map back to it.
        camera.update(LibraryMapOptions{.pins = two, .target = MapPosition::of(30, 70)});
        QCOMPARE(controller.moves, QStringList{});
    }

    void withoutAControllerNothingMoves()
    {
        MapCamera camera(LibraryMapOptions{.pins = two});
        camera.update(LibraryMapOptions{.pins = {two[0]}, .target = MapPosition::of(1, 2)});
        camera.fitPins();
        // With no controller the options are still taken over, so the camera knows the current
        // pins when one is attached later.
        QCOMPARE(camera.options().pins.size(), 1);
    }

    void initialTargetFallsBackInOrder_data()
    {
        QTest::addColumn<QList<MapPin>>("pins");
        QTest::addColumn<QString>("selectedId");
        QTest::addColumn<bool>("withInitialTarget");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");

        QTest::newRow("selected pin") << two << "2" << true << 31.4 << 74.4;
        QTest::newRow("unknown selection: first pin") << two << "9" << true << 31.5 << 74.3;
        QTest::newRow("no pins: the given start") << QList<MapPin>{} << "2" << true << 24.86 << 67.0;
        QTest::newRow("nothing: Lahore") << QList<MapPin>{} << "" << false << 31.5204 << 74.3587;
    }

    void initialTargetFallsBackInOrder()
    {
        QFETCH(QList<MapPin>, pins);
        QFETCH(QString, selectedId);
        QFETCH(bool, withInitialTarget);
        QFETCH(double, latitude);
        QFETCH(double, longitude);

        LibraryMapOptions options{.pins = pins};
        if (!selectedId.isEmpty())
            options.selectedId = selectedId;
        // The start is also given in rows that have pins, which shows that a pin goes before it.
        if (withInitialTarget)
            options.initialTarget = MapPosition::of(24.86, 67.0);
        QCOMPARE(MapCamera(options).initialTarget(), (MapPosition{latitude, longitude}));
    }

    void positionsAreClampedAndWrapped_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("heldLatitude");
        QTest::addColumn<double>("heldLongitude");
        QTest::newRow("inside") << 31.5 << 74.3 << 31.5 << 74.3;
        QTest::newRow("north of the pole") << 95.0 << 10.0 << 90.0 << 10.0;
        QTest::newRow("south of the pole") << -120.0 << 10.0 << -90.0 << 10.0;
        // Longitude wraps in full turns: 190 − 360 = −170, and 730 − 2 × 360 = 10. Latitude is cut
        // off at the poles instead, and exactly 180 stays 180.
        QTest::newRow("east of the date line") << 0.0 << 190.0 << 0.0 << -170.0;
        QTest::newRow("west of the date line") << 0.0 << -190.0 << 0.0 << 170.0;
        QTest::newRow("the date line") << 0.0 << 180.0 << 0.0 << 180.0;
        QTest::newRow("twice round") << 0.0 << 730.0 << 0.0 << 10.0;
    }

    void positionsAreClampedAndWrapped()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, heldLatitude);
        QFETCH(double, heldLongitude);
        const MapPosition held = MapPosition::of(latitude, longitude);
        QCOMPARE(held.latitude, heldLatitude);
        // Wrapping is floating-point arithmetic, so a tiny difference is accepted.
        QVERIFY(qAbs(held.longitude - heldLongitude) < 1e-9);
    }

    void markersAreDrawnOncePerRatio()
    {
        const int before = mapMarkerDrawings();
        const MapMarkerImages& one = mapMarkerImages(3.0);
        // Compares addresses: the second call has to return the very same images, not equal ones
        // drawn again.
        QCOMPARE(&mapMarkerImages(3.0), &one);
        QCOMPARE(mapMarkerDrawings(), before + 1);
        // Sizes are in device pixels: at ratio 3 the selected marker is 138 / 3 = 46 units wide
        // and the normal one 114 / 3 = 38.
        QCOMPARE(one.selected.size(), QSize(138, 138));
        QCOMPARE(one.normal.size(), QSize(114, 114));
        QCOMPARE(one.selected.devicePixelRatio(), 3.0);
        // The selected disc is teal beside its glyph, the normal one white.
        QCOMPARE(one.selected.pixelColor(69, 20).rgb(), AppColors::primary.rgb());
        QCOMPARE(one.normal.pixelColor(20, 57).rgb(), QColor(Qt::white).rgb());

        // Another ratio needs its own images. Selected and normal are drawn together and count as
        // one drawing.
        mapMarkerImages(1.5);
        QCOMPARE(mapMarkerDrawings(), before + 2);
    }

    void placeholderStaysTheSame()
    {
        useKitTheme();
        LibraryMap map(LibraryMapOptions{.pins = two});
        map.resize(320, 200);
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        QVERIFY(map.markers());
        // Taken after the markers are there, so that their first drawing is not counted against
        // the option changes below.
        const int drawn = mapMarkerDrawings();
        const QImage before = map.grab().toImage();

        map.setOptions(LibraryMapOptions{
            .pins = {two[1]}, .selectedId = QStringLiteral("2"), .target = MapPosition::of(10, 10), .zoom = 11.5});
        // Going from everything set to nothing set covers both directions: neither new options nor
        // their removal may alter the placeholder.
        map.setOptions(LibraryMapOptions{});
        QCOMPARE(map.grab().toImage(), before);
        // Two blank images would be equal as well, so one pixel near the corner ties the picture
        // to the placeholder's background colour.
        QCOMPARE(before.pixelColor(4, 4), QColor(0xF1, 0xED, 0xE4));
        QCOMPARE(mapMarkerDrawings(), drawn);
    }
};

QTEST_MAIN(TestLibraryMap)
#include "tst_library_map.moc"
