/*
 * Builds the page for one route name with that row's own builder and takes the other pages from
 * the route table's factory. The constructor registers the root and shows the window but pushes
 * nothing; the test pushes the route itself.
 */
#include "support/row_routed_window.h"

#include "route/root_coordinator.h"
#include "route/route_table.h"
#include "support/widget_test_helpers.h"
#include "widgets/bare_layout.h"

#include <QVBoxLayout>

#include <algorithm>

RowRoutedWindow::RowRoutedWindow(const QString& routeName) : generator(container)
{
    auto* layout = bareColumn(&window);
    const Navigator::PageFactory tableFactory = generator.pageFactory();
    navigator = new Navigator(
        [this, tableFactory, routeName](const RouteSettings& route) -> NavigatorPage {
            if (route.name != routeName)
                return tableFactory(route);
            // routeName must be the name of a row in routeTable(), since the row found is used
            // directly. When screenArgument yields nothing, the builder gets an invalid QVariant.
            const auto& rows = routeTable();
            const auto row
                = std::find_if(rows.begin(), rows.end(), [&](const RouteRow& r) { return r.name == routeName; });
            return NavigatorPage{route,
                                 row->build(container, row->screenArgument(route.arguments).value_or(QVariant()))};
        },
        &window);
    layout->addWidget(navigator);
    Navigator::setRoot(navigator);
    new RootCoordinator(container, &window, navigator);
    showActive(window);
}

RowRoutedWindow::~RowRoutedWindow()
{
    // A root that was set after this window's is left alone.
    if (Navigator::root() == navigator)
        Navigator::setRoot(nullptr);
}
