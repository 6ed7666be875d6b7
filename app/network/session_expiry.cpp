#include "network/session_expiry.h"

#include "utils/utils.h"

namespace {

QCoro::Task<void> presentNothing()
{
    co_return;
}

}  // namespace

SessionExpiry::SessionExpiry(ProviderContainer& container) : m_container(container), m_presenter(presentNothing)
{
}

void SessionExpiry::setPresenter(Presenter presenter)
{
    m_presenter = presenter ? std::move(presenter) : Presenter(presentNothing);
}

QCoro::Task<void> SessionExpiry::report(QString token)
{
    const auto keepAlive = weak_from_this().lock();
    if (m_showing)
        co_return;
    const std::optional<QString> stored = co_await Utils::getAccessToken();
    if (stored == token)
        co_await show();
}

QCoro::Task<void> SessionExpiry::show()
{
    // The check and the mark happen in one turn of the event loop: a second caller
    // that arrives while the dialog is up finds it marked.
    if (m_showing)
        co_return;
    const auto keepAlive = weak_from_this().lock();
    m_showing = true;
    // A copy: a coroutine lambda's captures must outlive its run, even if the
    // presenter is replaced meanwhile.
    const Presenter present = m_presenter;
    try {
        co_await present();
    } catch (...) {
        m_showing = false;
        throw;
    }
    m_showing = false;
}
