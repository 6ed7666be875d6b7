/*
 * Serves one route from a widget the test makes and hands other routes to the route table. The
 * constructor registers the navigator as root and shows the window but pushes nothing, so routes()
 * lists the tab only after open() has run.
 */
#include "support/reader_tab_window.h"

#include "route/root_coordinator.h"
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "widgets/bare_layout.h"
#include "widgets/custom_toast.h"

#include <QVBoxLayout>

ReaderTabWindow::ReaderTabWindow(TabMaker makeTab, int width) : m_makeTab(std::move(makeTab)), m_routes(container)
{
    auto* layout = bareColumn(&window);
    const Navigator::PageFactory table = m_routes.pageFactory();
    navigator = new Navigator(
        [this, table](const RouteSettings& route) -> NavigatorPage {
            if (route.name != tabRoute)
                return table(route);
            // m_makeTab runs whenever tabRoute is built, so pushing it twice gives two separate
            // widgets.
            auto page = std::make_unique<QWidget>();
            auto* column = bareColumn(page.get());
            column->addWidget(m_makeTab(container));
            return NavigatorPage{route, std::move(page)};
        },
        &window);
    navigator->setObjectName(QStringLiteral("rootNavigator"));
    layout->addWidget(navigator);
    Navigator::setRoot(navigator);
    new RootCoordinator(container, &window, navigator);
    window.resize(width, 900);
    showActive(window);
}

ReaderTabWindow::~ReaderTabWindow()
{
    // Cleared only while this navigator is still the root, so one registered later by another
    // window stays. The body runs before the members go, while the navigator still exists.
    if (Navigator::root() == navigator)
        Navigator::setRoot(nullptr);
}

void ReaderTabWindow::open()
{
    navigator->pushNamed(tabRoute);
    settle();
}

QStringList ReaderTabWindow::routes() const
{
    return routeNames(*navigator);
}

ToastMessage* ReaderTabWindow::toast() const
{
    const OverlayHost* host = OverlayHost::find(&window);
    // Null as well when the host's current toast is not a ToastMessage.
    return host ? qobject_cast<ToastMessage*>(host->currentToast()) : nullptr;
}
