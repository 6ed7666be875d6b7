#include "network/session_expiry.h"

#include "repository/auth_repository.h"
#include "route/route_names.h"
#include "toolkit/navigator.h"
#include "toolkit/async.h"
#include "utils/utils.h"

#include <exception>

namespace {

const QString dialogTitle = QStringLiteral("Session Expired");
const QString dialogMessage = QStringLiteral("Your session has expired. Please log in again.");

bool navigatorMounted() { return Navigator::root() != nullptr; }

}  // namespace

QCoro::Task<void> SessionExpiry::report(QString token)
{
    if (m_showing)
        co_return;
    const auto self = shared_from_this();
    const std::optional<QString> stored = co_await Utils::getAccessToken();
    if (stored == token)
        co_await show();
}

QCoro::Task<void> SessionExpiry::show()
{
    // The check and the setting of showing happen in one go on the event loop, so
    // requests that fail together never open two dialogs.
    if (m_showing || !m_container || !navigatorMounted())
        co_return;
    const auto presenter = m_container->read(sessionDialogPresenterProvider);
    if (!presenter)
        co_return;

    const auto self = shared_from_this();
    m_showing = true;
    bool confirmed = false;
    try {
        confirmed = co_await presenter->showSessionExpired(dialogTitle, dialogMessage);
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
        if (m_container)
            co_await m_container->read(authRepository)->removeAllData(false);
    } catch (...) {
        failure = std::current_exception();
    }
    // Even a clean-up that failed half-way has signed the user out of this screen:
    // the way on is the sign-in page.
    try {
        if (Navigator* navigator = Navigator::root())
            navigator->pushNamedAndRemoveAll(RouteNames::login);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    m_showing = false;
    if (failure)
        std::rethrow_exception(failure);
}
