#pragma once

#include "route/route_generator.h"
#include "toolkit/navigator.h"

#include <QStringList>

#include <memory>

class ProviderContainer;

// The application's root stack as the entry makes it: a real Navigator whose pages
// come from the route table, shown, and set as Navigator::root() while it lives.
class RoutedRootStack
{
public:
    explicit RoutedRootStack(ProviderContainer& container);
    ~RoutedRootStack();
    RoutedRootStack(const RoutedRootStack&) = delete;
    RoutedRootStack& operator=(const RoutedRootStack&) = delete;

    Navigator& navigator() { return *m_navigator; }
    // The route names from the bottom up.
    QStringList names() const;

private:
    RouteGenerator m_routes;
    std::unique_ptr<Navigator> m_navigator;
};
