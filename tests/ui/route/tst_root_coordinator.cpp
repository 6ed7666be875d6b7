/*
 * Sends requests through appRequestsProvider and checks that they reach the window: a restart
 * replaces the root stack and a notice appears as a toast. Each test gets a new container, window
 * and coordinator, with two pages already open. The requests object is taken from the container
 * and can be held longer than the window, so its use after the window has gone is tested too.
 */
#include <QtTest>

#include "route/app_requests.h"
#include "route/root_coordinator.h"
#include "support/fake_platform_services.h"
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "widgets/custom_toast.h"

#include <QVBoxLayout>

// What the core asks of the interface reaches the window's root stack.
class TestRootCoordinator : public QObject
{
    Q_OBJECT

private:
    FakePlatformServices services;  // session expiry, which the coordinator keeps, reaches the stores
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    // Owned by the window, so it dangles once the window is reset.
    Navigator* navigator = nullptr;

    ToastMessage* toast() const
    {
        // Looked up anew on each call, and null while no overlay or toast exists.
        const OverlayHost* host = OverlayHost::find(window.get());
        return host ? qobject_cast<ToastMessage*>(host->currentToast()) : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    void init()
    {
        container = std::make_unique<ProviderContainer>();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        navigator = new Navigator(labelledPage, window.get());
        layout->addWidget(navigator);
        new RootCoordinator(*container, window.get(), navigator);
        window->resize(600, 500);
        QVERIFY(showActive(*window));
        navigator->pushNamed(QStringLiteral("/home"));
        navigator->pushNamed(QStringLiteral("/library_detail"));
    }

    void cleanup()
    {
        // The window goes first, since the coordinator set up with it refers to the container.
        window.reset();
        container.reset();
    }

    void restartReplacesTheWholeStackThenTheNoticeShows()
    {
        const auto requests = container->read(appRequestsProvider);
        QVERIFY(requests->isAttached());
        requests->restartAt(QStringLiteral("/staff_home"));
        // Sent right after the restart, so the toast must survive the change of stack.
        requests->notify(QStringLiteral("You now have staff access."));

        QVERIFY(waitUntil([this] { return routeNames(*navigator) == QStringList{QStringLiteral("/staff_home")}; }));
        QVERIFY(toast());
        QCOMPARE(toast()->text(), QStringLiteral("You now have staff access."));
        QVERIFY(!toast()->isError());
    }

    void withTheWindowGoneNothingIsAttached()
    {
        // Taken while the window still exists, as a caller might hold it.
        const auto requests = container->read(appRequestsProvider);
        window.reset();
        QVERIFY(!requests->isAttached());
        requests->restartAt(QStringLiteral("/login"));  // nowhere to go, and no crash
    }
};

QTEST_MAIN(TestRootCoordinator)
#include "tst_root_coordinator.moc"
