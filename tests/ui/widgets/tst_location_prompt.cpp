/*
 * Runs the location prompt against a scripted device and checks the result, the dialogs shown and
 * the calls the device received. The init function wires a SettingsPositionSource into a
 * LocationService through provider overrides and opens a home page; ask then starts the prompt as
 * a coroutine, answers its dialogs in turn and returns what happened. The source is shared between
 * the test and the service, so a test sets the device up before ask and reads its counters
 * afterwards. Changes made in the settings pages are played by callbacks that run while a page is
 * being "opened".
 */
#include <QtTest>

#include "platform/location_service.h"
#include "support/navigator_test_helpers.h"
#include "support/scripted_position_source.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "widgets/buttons.h"
#include "widgets/location_prompt.h"

#include <QGuiApplication>

#include <memory>

namespace {

// Serves both as the device's scripted answer and as the expected result.
const DevicePosition lahore{31.5204, 74.3587};

// A device whose settings pages change what the user changes there, and count.
class SettingsPositionSource : public ScriptedPositionSource
{
public:
    // What the user changes on that page; left empty, the page opens and nothing is changed.
    std::function<void()> onLocationSettings;
    std::function<void()> onAppSettings;
    // When false, no return to the application is signalled, and a prompt that waits for one has
    // to run to its limit.
    bool userReturns = true;
    // Counts attempts: it goes up before leaveFor decides whether the page opens at all.
    int locationSettingsOpened = 0;
    int appSettingsOpened = 0;

    bool openLocationSettings() override
    {
        ++locationSettingsOpened;
        return leaveFor(onLocationSettings);
    }
    bool openAppSettings() override
    {
        ++appSettingsOpened;
        return leaveFor(onAppSettings);
    }

private:
    // Plays one visit to a settings page. With settingsOpen false it reports failure at once,
    // without a change or a return.
    bool leaveFor(const std::function<void()>& change)
    {
        if (!settingsOpen)
            return false;
        // The change comes before the return is signalled, so the prompt finds the new state when
        // it looks at the device again.
        if (change)
            change();
        // The signal is put off to the event loop, so it comes after this call has returned.
        // Emitted right here, it would be over before the caller could start to wait for it.
        if (userReturns)
            QTimer::singleShot(0, [] { Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive); });
        return true;
    }
};

QString turnOnTitle()
{
    return QStringLiteral("Turn on location");
}

QString allowTitle()
{
    return QStringLiteral("Allow location access");
}

}  // namespace

// The prompt against a scripted device, the user's answers to its dialogs given per case.
class TestLocationPrompt : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<SettingsPositionSource> source;
    std::unique_ptr<Navigator> navigator;

    // Finds the visible confirm dialog, or null. The visibility check matters because a dialog
    // that has been closed can still be among the window's children until it is deleted.
    QWidget* openDialog() const
    {
        for (QWidget* dialog : navigator->window()->findChildren<QWidget*>(QStringLiteral("confirmDialog")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // What one run of the prompt gave: done is set after result, and dialogs holds the accessible
    // names in the order they appeared.
    struct Outcome
    {
        bool done = false;
        LocationPromptResult result;
        QStringList dialogs;
    };

    // Holds its arguments by reference or pointer across the wait, so the outcome must stay alive
    // until done is true. That is why ask does not return early but aborts when the prompt hangs.
    static QCoro::Task<void> drive(QWidget* context, ProviderContainer& shared, Outcome& outcome)
    {
        outcome.result = co_await LocationPrompt::currentPosition(context, shared);
        outcome.done = true;
    }

    // Asks from context and answers each dialog in turn: "confirm", "cancel" or
    // "escape"; fails on a dialog more than answered.
    Outcome ask(QWidget* context, const QStringList& answers)
    {
        Outcome outcome;
        // The task is kept in a variable while the loop below runs the event loop and answers the
        // dialogs.
        auto running = drive(context, *container, outcome);
        for (const QString& answer : answers) {
            // Waits for the next dialog or the end. If the prompt ends with answers left over, the
            // loop stops, and the shorter list of dialogs fails the caller's comparison.
            if (!QTest::qWaitFor([&] { return outcome.done || openDialog(); }, 5000) || outcome.done)
                break;
            // Becomes null when the dialog is deleted, which the wait below takes as closed.
            QPointer<QWidget> dialog = openDialog();
            outcome.dialogs.append(dialog->accessibleName());
            // Other answers name a button: "confirm" presses confirmButton and "cancel" presses
            // cancelButton.
            if (answer == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->findChild<AppButton*>(answer + QStringLiteral("Button"))->click();
            // Without this wait the next round could find the same dialog again and record it
            // twice.
            if (!QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 5000))
                qFatal("a dialog did not close");
        }
        // A dialog without an answer keeps the prompt waiting, so it ends here after ten seconds.
        if (!QTest::qWaitFor([&] { return outcome.done; }, 10000))
            qFatal("the prompt did not finish");
        return outcome;
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        container = std::make_unique<ProviderContainer>();
        source = std::make_shared<SettingsPositionSource>();
        source->available = true;
        source->readAnswer = std::optional<DevicePosition>(lahore);
        // A copy of the shared pointer, so the factory holds the device itself and does not depend
        // on the test's member.
        const auto device = source;
        container->overrideWith(locationServiceProvider, [device](Ref&) {
            return std::make_shared<LocationService>(device, std::chrono::milliseconds(1000));
        });
        // Short times keep the tests quick; tests that depend on the return limit override it
        // again.
        container->overrideWith(settingsReturnLimitProvider, [](Ref&) { return std::chrono::milliseconds(50); });
        container->overrideWith(settingsSettleDelayProvider, [](Ref&) { return std::chrono::milliseconds(10); });
        navigator = std::make_unique<Navigator>(&labelledPage);
        navigator->resize(600, 500);
        navigator->pushNamed(QStringLiteral("/home"));
        navigator->show();
    }

    void cleanup()
    {
        // The navigator goes first, so its pages and dialogs are gone before the container.
        navigator.reset();
        container.reset();
        source.reset();
    }

    void walksTheUserThroughToThePosition_data()
    {
        QTest::addColumn<bool>("servicesOn");
        QTest::addColumn<int>("permission");  // PositionPermission now
        QTest::addColumn<int>("answerToRequest");  // what the user answers when asked
        QTest::addColumn<QString>("inLocationSettings");  // "", "services on"
        QTest::addColumn<QString>("inAppSettings");  // "", "grant"
        QTest::addColumn<bool>("userReturns");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("gotPosition");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<int>("locationSettings");
        QTest::addColumn<int>("appSettings");
        QTest::addColumn<int>("requests");

        // The permissions travel through the table as plain integers and are cast back to the enum
        // in the test.
        const int granted = int(PositionPermission::Granted);
        const int denied = int(PositionPermission::Denied);
        const int forever = int(PositionPermission::DeniedForever);
        const QString on = QStringLiteral("services on");

        QTest::newRow("ready") << true << granted << granted << ""
                               << "" << true << QStringList{} << true << false << QStringList{} << 0 << 0 << 0;
        QTest::newRow("services off, not now")
            << false << granted << granted << on << "" << true << QStringList{"cancel"} << false << true
            << QStringList{turnOnTitle()} << 0 << 0 << 0;
        QTest::newRow("services off, dialog escaped")
            << false << granted << granted << on << "" << true << QStringList{"escape"} << false << true
            << QStringList{turnOnTitle()} << 0 << 0 << 0;
        // Traced: confirm opens the location settings (1), the services go on, the user returns,
        // the denied permission is requested (1) and granted, and the position is read.
        QTest::newRow("services turned on, then asked")
            << false << denied << granted << on << "" << true << QStringList{"confirm"} << true << false
            << QStringList{turnOnTitle()} << 1 << 0 << 1;
        // The user confirmed but did not come back, so the wait runs out. That gives no position,
        // yet it does not count as dismissed.
        QTest::newRow("services off, never back")
            << false << granted << granted << ""
            << "" << false << QStringList{"confirm"} << false << false << QStringList{turnOnTitle()} << 1 << 0 << 0;
        // Two dialogs in one run: the services are turned on, the request is answered with a
        // lasting refusal, and the second dialog is cancelled, so the application settings stay
        // unopened.
        QTest::newRow("services on, then refused for good")
            << false << denied << forever << on << "" << true << QStringList{"confirm", "cancel"} << false << true
            << QStringList{turnOnTitle(), allowTitle()} << 1 << 0 << 1;
        QTest::newRow("refused for good, back without granting")
            << true << forever << granted << ""
            << "" << true << QStringList{"confirm"} << false << false << QStringList{allowTitle()} << 0 << 1 << 0;
        QTest::newRow("refused for good, granted in settings")
            << true << forever << granted << ""
            << "grant" << true << QStringList{"confirm"} << true << false << QStringList{allowTitle()} << 0 << 1 << 0;
        // The grant is scripted but must not happen, because cancelling leaves the page unopened.
        QTest::newRow("refused for good, not now")
            << true << forever << granted << ""
            << "grant" << true << QStringList{"cancel"} << false << true << QStringList{allowTitle()} << 0 << 0 << 0;
        // A plain refusal ends quietly: no dialog follows and nothing is dismissed, unlike a
        // refusal for good.
        QTest::newRow("request refused") << true << denied << denied << ""
                                         << "" << true << QStringList{} << false << false << QStringList{} << 0 << 0
                                         << 1;
    }

    void walksTheUserThroughToThePosition()
    {
        QFETCH(bool, servicesOn);
        QFETCH(int, permission);
        QFETCH(int, answerToRequest);
        QFETCH(QString, inLocationSettings);
        QFETCH(QString, inAppSettings);
        QFETCH(bool, userReturns);
        QFETCH(QStringList, answers);
        QFETCH(bool, gotPosition);
        QFETCH(bool, dismissed);
        QFETCH(QStringList, dialogs);
        QFETCH(int, locationSettings);
        QFETCH(int, appSettings);
        QFETCH(int, requests);

        source->enabled = servicesOn;
        source->granted = PositionPermission(permission);
        source->afterRequest = PositionPermission(answerToRequest);
        source->userReturns = userReturns;
        // A user who comes back ends the wait long before its limit.
        const auto limit = std::chrono::milliseconds(userReturns ? 600'000 : 50);
        container->overrideWith(settingsReturnLimitProvider, [limit](Ref&) { return limit; });
        // A plain pointer for the callbacks: they are stored in the source itself, and a shared
        // pointer there would keep it alive for good.
        SettingsPositionSource* device = source.get();
        // Any text that is not empty switches the change on; the wording just makes the table
        // readable.
        if (!inLocationSettings.isEmpty())
            source->onLocationSettings = [device] { device->enabled = true; };
        if (!inAppSettings.isEmpty())
            source->onAppSettings = [device] { device->granted = PositionPermission::Granted; };

        const Outcome outcome = ask(navigator->currentPage(), answers);
        QCOMPARE(outcome.dialogs, dialogs);
        QVERIFY(outcome.result.position == (gotPosition ? std::optional<DevicePosition>(lahore) : std::nullopt));
        QCOMPARE(outcome.result.dismissed, dismissed);
        QCOMPARE(source->locationSettingsOpened, locationSettings);
        QCOMPARE(source->appSettingsOpened, appSettings);
        QCOMPARE(source->permissionRequests, requests);
        // The device is read once for a position and not at all on the paths that end without one.
        QCOMPARE(source->reads, gotPosition ? 1 : 0);
    }

    void aSettingsPageThatDidNotOpenSkipsTheWait()
    {
        // The limit is longer than ask would wait, so finishing at all shows that the prompt did
        // not wait for a return from a page that had not opened.
        container->overrideWith(settingsReturnLimitProvider, [](Ref&) { return std::chrono::milliseconds(600'000); });
        source->enabled = false;
        source->settingsOpen = false;
        source->userReturns = false;

        const Outcome outcome = ask(navigator->currentPage(), {"confirm"});
        QCOMPARE(outcome.dialogs, QStringList{turnOnTitle()});
        QVERIFY(!outcome.result.position);
        QVERIFY(!outcome.result.dismissed);
    }

    // Each row sets up a state in which a page still present would get a dialog: first to turn the
    // services on, then to allow access.
    void anAskingPageThatIsGoneShowsNoDialog_data()
    {
        QTest::addColumn<bool>("servicesOn");
        QTest::newRow("services off") << false;
        QTest::newRow("refused for good") << true;
    }

    void anAskingPageThatIsGoneShowsNoDialog()
    {
        QFETCH(bool, servicesOn);
        source->enabled = servicesOn;
        source->granted = PositionPermission::DeniedForever;
        navigator->pushNamed(QStringLiteral("/asking"));
        QWidget* asking = navigator->currentPage();
        navigator->pop();

        // No answers are given, so a dialog shown by mistake would leave the prompt hanging and
        // abort the test. The result must count as dismissed.
        const Outcome outcome = ask(asking, {});
        QCOMPARE(outcome.dialogs, QStringList{});
        QVERIFY(!outcome.result.position);
        QVERIFY(outcome.result.dismissed);
        // The counters only go up, so a sum of 0 means that neither page was opened.
        QCOMPARE(source->locationSettingsOpened + source->appSettingsOpened, 0);
    }
};

QTEST_MAIN(TestLocationPrompt)
#include "tst_location_prompt.moc"
