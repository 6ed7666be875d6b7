/*
 * Exercises LocationService against a scripted position source, then against Qt's own source on
 * the machine that runs the tests. A case sets fields on the shared source, builds a service
 * around it, runs the returned task to its end, and compares both the answer and what the source
 * recorded: permission requests, reads and read limits. The source has to be scripted before the
 * call under test, since the service takes its answers from it. The last cases reach the service
 * through its provider and through the desktop source.
 */
#include <QtTest>

#include "platform/location_service.h"
#include "platform/qt_position_source.h"
#include "support/fake_platform_services.h"
#include "support/test_helpers.h"

// Data columns and QFETCH store their values in QVariant, which needs these types known to the
// meta-type system. The macro has to stand outside any namespace and before the first use of the
// type in a column.
Q_DECLARE_METATYPE(LocationAccess)
Q_DECLARE_METATYPE(PositionPermission)
Q_DECLARE_METATYPE(std::optional<DevicePosition>)

namespace {

// Two different places, so a result shows where it came from: in the last-known cases lahore is
// the stored position and karachi the fresh read.
const DevicePosition lahore{.latitude = 31.52, .longitude = 74.36};
const DevicePosition karachi{.latitude = 24.86, .longitude = 67.01};

}  // namespace

// The device's position through a scripted source, and through Qt's default source as
// this machine has it. No operation fails and none waits longer than its limit.
class TestLocationService : public QObject
{
    Q_OBJECT

private:
    // Shared between the case and the service it builds, so the case can still change the script
    // and read the counters after the service has been made.
    std::shared_ptr<ScriptedPositionSource> source;

    // The default of 10'000 ms is the value readsTheCurrentPosition expects to find in readLimits;
    // a change here has to be made there too.
    LocationService service(std::chrono::milliseconds limit = std::chrono::milliseconds(10'000))
    {
        return LocationService(source, limit);
    }

private Q_SLOTS:
    void init() { source = std::make_shared<ScriptedPositionSource>(); }
    void cleanup() { source.reset(); }

    void deviceThatCannotTellAnswersAtOnce()
    {
        // Permission and a last known position are both in place, so the unavailable source is the
        // one reason left for Denied and for the empty answers.
        source->available = false;
        source->granted = PositionPermission::Granted;
        source->lastKnown = lahore;
        LocationService location = service();
        QCOMPARE(runTask(location.access()), LocationAccess::Denied);
        QVERIFY(!location.hasPermission());
        // The bound of 1000 is a tenth of the service's 10'000 ms limit, so an answer that came by
        // waiting for that limit would not pass as an immediate one.
        QCOMPARE(runTask(location.readPosition(), 1000), std::nullopt);
        QCOMPARE(runTask(location.positionIfPermitted(), 1000), std::nullopt);
        QCOMPARE(source->permissionRequests, 0);
        QCOMPARE(source->reads, 0);
    }

    void accessFollowsTheDevice_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<PositionPermission>("granted");
        // What the scripted source grants once asked. Where no request is expected it differs from
        // the present permission, so a needless request would change the answer as well as the
        // count.
        QTest::addColumn<PositionPermission>("afterRequest");
        QTest::addColumn<bool>("request");
        QTest::addColumn<LocationAccess>("access");
        QTest::addColumn<int>("asked");

        using P = PositionPermission;
        using A = LocationAccess;
        QTest::newRow("granted") << true << P::Granted << P::Denied << true << A::Ready << 0;
        // Services are off and permission is denied as well: ServiceOff has to win, and the user
        // is not bothered with a request that could not help.
        QTest::newRow("services off, never asks") << false << P::Denied << P::Granted << true << A::ServiceOff << 0;
        QTest::newRow("denied, allowed when asked") << true << P::Denied << P::Granted << true << A::Ready << 1;
        QTest::newRow("denied, refused when asked") << true << P::Denied << P::Denied << true << A::Denied << 1;
        QTest::newRow("denied for good when asked")
            << true << P::Denied << P::DeniedForever << true << A::DeniedForever << 1;
        // Asking would have been granted, but access(false) must report the present Denied and
        // leave the request count at 0.
        QTest::newRow("denied, not to ask") << true << P::Denied << P::Granted << false << A::Denied << 0;
        QTest::newRow("denied for good, not asked again")
            << true << P::DeniedForever << P::Granted << true << A::DeniedForever << 0;
    }

    void accessFollowsTheDevice()
    {
        QFETCH(bool, enabled);
        QFETCH(PositionPermission, granted);
        QFETCH(PositionPermission, afterRequest);
        QFETCH(bool, request);
        QFETCH(LocationAccess, access);
        QFETCH(int, asked);
        source->available = true;
        source->enabled = enabled;
        source->granted = granted;
        source->afterRequest = afterRequest;
        LocationService location = service();
        QCOMPARE(runTask(location.access(request)), access);
        QCOMPARE(source->permissionRequests, asked);
    }

    void readsTheCurrentPosition()
    {
        source->available = true;
        source->granted = PositionPermission::Granted;
        source->readAnswer = std::optional<DevicePosition>(karachi);
        LocationService location = service();
        QVERIFY(location.hasPermission());
        QCOMPARE(runTask(location.readPosition()), std::optional<DevicePosition>(karachi));
        // Compares the whole list, so it proves two things: the service's limit reached the source
        // as 10'000, and exactly one read was started.
        QCOMPARE(source->readLimits, QList<int>{10'000});
    }

    void refusedReadGivesNone()
    {
        source->available = true;
        source->granted = PositionPermission::Granted;
        // An answer that holds no position. It differs from leaving readAnswer unset, as the next
        // case does, where the read gets no answer whatever.
        source->readAnswer = std::optional<DevicePosition>();
        LocationService location = service();
        QCOMPARE(runTask(location.readPosition()), std::nullopt);
    }

    void readThatNeverAnswersEndsAtTheLimit()
    {
        source->available = true;
        source->granted = PositionPermission::Granted;
        // With no readAnswer scripted, the 50 ms limit is what ends the read; the 2000 given to
        // runTask leaves ample room for it.
        LocationService location = service(std::chrono::milliseconds(50));
        QCOMPARE(runTask(location.readPosition(), 2000), std::nullopt);
        QCOMPARE(source->readLimits, QList<int>{50});
        // A late answer changes nothing.
        source->answerReads(lahore);
    }

    void positionIfPermittedPrefersTheLastKnown_data()
    {
        QTest::addColumn<PositionPermission>("granted");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hasLastKnown");
        QTest::addColumn<std::optional<DevicePosition>>("expected");
        QTest::addColumn<int>("reads");

        using P = PositionPermission;
        QTest::newRow("last known") << P::Granted << true << true << std::optional(lahore) << 0;
        // With nothing stored the service has to read: karachi comes back and the read count is 1.
        // In the row above, lahore comes back with 0 reads although karachi was ready to be read.
        QTest::newRow("none known: a fresh read") << P::Granted << true << false << std::optional(karachi) << 1;
        // A last known position exists here and in the next row, yet neither row may return it:
        // services must be on and permission granted first.
        QTest::newRow("services off") << P::Granted << false << true << std::optional<DevicePosition>() << 0;
        QTest::newRow("no permission, never asks") << P::Denied << true << true << std::optional<DevicePosition>() << 0;
    }

    void positionIfPermittedPrefersTheLastKnown()
    {
        QFETCH(PositionPermission, granted);
        QFETCH(bool, enabled);
        QFETCH(bool, hasLastKnown);
        QFETCH(std::optional<DevicePosition>, expected);
        QFETCH(int, reads);
        source->available = true;
        source->enabled = enabled;
        source->granted = granted;
        // A request would succeed, so if positionIfPermitted asked, the denied row would return a
        // position instead of none.
        source->afterRequest = PositionPermission::Granted;
        if (hasLastKnown)
            source->lastKnown = lahore;
        source->readAnswer = std::optional<DevicePosition>(karachi);
        LocationService location = service();
        QCOMPARE(runTask(location.positionIfPermitted()), expected);
        QCOMPARE(source->reads, reads);
        QCOMPARE(source->permissionRequests, 0);
    }

    void settingsPagesGiveTheSourcesAnswer()
    {
        // The flag is switched while the same service lives on, so the second answer shows that
        // the source is consulted per call and its first answer is not kept.
        source->settingsOpen = false;
        LocationService location = service();
        QVERIFY(!location.openLocationSettings());
        QVERIFY(!location.openAppSettings());
        source->settingsOpen = true;
        QVERIFY(location.openLocationSettings());
    }

    void noGeocoder()
    {
        LocationService location = service();
        // Blank text and a real city name both give none, as does the reverse lookup from
        // coordinates.
        QCOMPARE(location.coordinatesFor(QStringLiteral("   ")), std::nullopt);
        QCOMPARE(location.coordinatesFor(QStringLiteral("Lahore")), std::nullopt);
        QCOMPARE(location.placeFor(lahore), std::nullopt);
    }

    void providerUsesTheRegisteredSourceAndLimit()
    {
        // Registers its fakes for as long as it lives. Declared before the container, it is
        // destroyed after it, so the fakes outlast whatever the container built from them.
        FakePlatformServices services;
        services.position->available = true;
        services.position->granted = PositionPermission::Granted;
        ProviderContainer container;
        // Has to come before the first read of locationServiceProvider, which builds the service
        // with this limit. No readAnswer is scripted, so the read ends through the 30 ms limit.
        container.overrideWith(locationReadLimitProvider, [](Ref&) { return std::chrono::milliseconds(30); });
        const auto location = container.read(locationServiceProvider);
        QCOMPARE(runTask(location->readPosition(), 2000), std::nullopt);
        QCOMPARE(services.position->readLimits, QList<int>{30});
    }

    // This machine's default source cannot tell (no source, or a plugin whose daemon
    // is not running): the answers come at once instead of after the read limit.
    void desktopSourceThatCannotTellAnswersAtOnce()
    {
        LocationService location(std::make_shared<QtPositionSource>(), std::chrono::milliseconds(10'000));
        // Where the machine can really locate itself, the expectations below do not apply, so the
        // case is skipped rather than failed.
        if (location.hasPermission())
            QSKIP("this machine has a working position source");
        QCOMPARE(runTask(location.access(), 1000), LocationAccess::Denied);
        QCOMPARE(runTask(location.readPosition(), 1000), std::nullopt);
        QCOMPARE(runTask(location.positionIfPermitted(), 1000), std::nullopt);
        QVERIFY(!location.openLocationSettings());
        QVERIFY(!location.openAppSettings());
    }
};

// Runs the cases under a QCoreApplication, without a GUI. The .moc include below is needed because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLocationService)
#include "tst_location_service.moc"
