#pragma once

#include "route/route_generator.h"
#include "support/service_fixture.h"
#include "toolkit/navigator.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ToastMessage;

// The application's root stack over the fake service, as AppWindowFixture makes it,
// whose bottom page holds one tab screen of the reader shell (the shell itself is
// staff-only on the desktop). Every other route is the route table's. The window is
// shown and active.
class ReaderTabWindow : public ServiceFixture
{
public:
    using TabMaker = std::function<QWidget*(ProviderContainer&)>;
    static inline const QString tabRoute = QStringLiteral("/reader_tab");

    explicit ReaderTabWindow(TabMaker makeTab, int width = 480);
    ~ReaderTabWindow();

    // Pushes the tab's page (at the bottom of the stack) and lets its first frame run.
    void open();

    QWidget window;
    Navigator* navigator;

    QStringList routes() const;
    // The shared toast on screen, if any.
    ToastMessage* toast() const;

private:
    TabMaker m_makeTab;
    RouteGenerator m_routes;
};
