/*
 * Shows a parentless Navigator fed by the route table and registers it as root. m_routes is
 * declared first because building the navigator takes its page factory.
 */
#include "support/routed_root_stack.h"

#include "route/root_coordinator.h"
#include "support/navigator_test_helpers.h"

RoutedRootStack::RoutedRootStack(ProviderContainer& container)
    : m_routes(container),
      m_navigator(std::make_unique<Navigator>(m_routes.pageFactory()))
{
    m_navigator->resize(1000, 700);
    m_navigator->show();
    Navigator::setRoot(m_navigator.get());
    new RootCoordinator(container, m_navigator.get(), m_navigator.get());
}

RoutedRootStack::~RoutedRootStack()
{
    // Runs before m_navigator is destroyed, so the root never points at a dead navigator.
    Navigator::setRoot(nullptr);
}

QStringList RoutedRootStack::names() const
{
    return routeNames(*m_navigator);
}
