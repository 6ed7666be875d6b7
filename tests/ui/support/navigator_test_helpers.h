#pragma once

#include "toolkit/navigator.h"

#include <QStringList>

// A page factory that makes a label showing, and named after, the route.
NavigatorPage labelledPage(const RouteSettings& route);

// The names of the stack's routes, the bottom first.
QStringList routeNames(const Navigator& navigator);
