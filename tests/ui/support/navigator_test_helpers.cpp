/*
 * Provides plain label pages in place of real screens, and reads a navigator's stack back as a
 * list of names.
 */
#include "support/navigator_test_helpers.h"

#include <QLabel>

NavigatorPage labelledPage(const RouteSettings& route)
{
    auto label = std::make_unique<QLabel>(route.name);
    label->setObjectName(route.name);
    return {route, std::move(label)};
}

QStringList routeNames(const Navigator& navigator)
{
    QStringList list;
    for (const auto& route : navigator.routes())
        list << route.name;
    return list;
}
