#include "network/session_expiry.h"

#include "network/session_events.h"
#include "repository/auth_repository.h"
#include "route/app_requests.h"
#include "route/route_names.h"
#include "toolkit/async.h"
#include "utils/session_store.h"

#include <exception>

namespace {

const QString dialogTitle = QStringLiteral("Session Expired");
const QString dialogMessage = QStringLiteral("Your session has expired. Please log in again.");

}  // namespace

std::shared_ptr<SessionExpiry> makeSessionExpiry(Ref& ref)
{
    auto expiry
        = std::make_shared<SessionExpiry>(ref.watch(sessionStoreProvider), ref.watch(authRepository),
                                          ref.watch(sessionDialogPresenterProvider), ref.watch(appRequestsProvider));
    const std::weak_ptr<SessionExpiry> weak = expiry;
    QObject::connect(ref.watch(sessionEventsProvider).get(), &SessionEvents::tokenRejected, expiry.get(),
                     [weak](const QString& token) {
                         if (const auto live = weak.lock())
                             spawn(live->report(token), QStringLiteral("Session expiry"));
                     });
    return expiry;
}

SessionExpiry::SessionExpiry(std::shared_ptr<SessionStore> session, std::shared_ptr<AuthRepository> auth,
                             std::shared_ptr<SessionDialogPresenter> presenter, std::shared_ptr<AppRequests> requests)
    : m_session(std::move(session)),
      m_auth(std::move(auth)),
      m_presenter(std::move(presenter)),
      m_requests(std::move(requests))
{ }

QCoro::Task<void> SessionExpiry::report(QString token)
{
    if (m_showing)
        co_return;
    // Held for the await: the dialog's state lives in this object.
    const auto self = shared_from_this();
    const std::optional<QString> stored = co_await m_session->getAccessToken();
    if (stored == token)
        co_await show();
}

QCoro::Task<void> SessionExpiry::show()
{
    // The check and the setting of showing happen in one go on the event loop, so
    // requests that fail together never open two dialogs.
    if (m_showing || !m_presenter || !m_requests->isAttached())
        co_return;

    const auto self = shared_from_this();
    m_showing = true;
    bool confirmed = false;
    try {
        confirmed = co_await m_presenter->showSessionExpired(dialogTitle, dialogMessage);
    } catch (...) {
        m_showing = false;
        throw;
    }
    if (confirmed)
        spawn(signOut(), QStringLiteral("session expiry sign-out"));
    else
        m_showing = false;  // closed some other way: a later failure may show it again
}

QCoro::Task<void> SessionExpiry::signOut()
{
    const auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        co_await m_auth->removeAllData(false);
    } catch (...) {
        failure = std::current_exception();
    }
    // Even a clean-up that failed half-way has signed the user out of this screen:
    // the way on is the sign-in page.
    m_requests->restartAt(RouteNames::login);
    m_showing = false;
    if (failure)
        std::rethrow_exception(failure);
}
