#pragma once

#include "toolkit/provider.h"

#include <QObject>
#include <QPointer>

class Navigator;
class QWidget;

// The one place where what the core asks of the interface (AppRequests) reaches the
// window: a new root stack, a short message. It also keeps session expiry listening
// for the life of the window.
class RootCoordinator : public QObject
{
    Q_OBJECT
public:
    RootCoordinator(ProviderContainer& container, QWidget* window, Navigator* rootNavigator);

private:
    void restartAt(const QString& route);
    void notify(const QString& message, bool isError);

    QPointer<QWidget> m_window;
    QPointer<Navigator> m_navigator;
    Subscription m_sessionExpiry;
};
