#include "route/root_coordinator.h"

#include "network/session_expiry.h"
#include "route/app_requests.h"
#include "toolkit/navigator.h"
#include "widgets/custom_toast.h"

RootCoordinator::RootCoordinator(ProviderContainer& container, QWidget* window, Navigator* rootNavigator)
    : QObject(window),
      m_window(window),
      m_navigator(rootNavigator)
{
    const auto requests = container.read(appRequestsProvider);
    connect(requests.get(), &AppRequests::restartRequested, this, &RootCoordinator::restartAt);
    connect(requests.get(), &AppRequests::noticeRequested, this, &RootCoordinator::notify);
    // Watched, so that it lives (and listens to rejected tokens) as long as the window.
    m_sessionExpiry = container.watch(sessionExpiryProvider, this, [](const auto&) {});
}

void RootCoordinator::restartAt(const QString& route)
{
    if (m_navigator)
        m_navigator->pushNamedAndRemoveAll(route);
}

void RootCoordinator::notify(const QString& message, bool isError)
{
    // On the stack, so that the message sits above the pages and below dialogs.
    QWidget* context = m_navigator ? static_cast<QWidget*>(m_navigator) : m_window.data();
    CustomToast::showSnack(context, message, isError);
}
