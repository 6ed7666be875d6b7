#pragma once

#include "route/route_generator.h"
#include "support/service_fixture.h"
#include "toolkit/navigator.h"

#include <QString>
#include <QWidget>

// A shown, active window over the fake service whose root stack is the application's
// route table, except one route that its own row's builder makes: the reader pages
// whose names give the staff-only notice on the desktop are reached this way.
class RowRoutedWindow : public ServiceFixture
{
public:
    explicit RowRoutedWindow(const QString& routeName);
    ~RowRoutedWindow();

    RouteGenerator generator;
    QWidget window;
    Navigator* navigator;
};
