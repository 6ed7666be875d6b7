#include "route/account_sync.h"

#include "l10n/app_localizations.h"
#include "providers/shell_state.h"
#include "repository/staff_repository.h"
#include "route/app_requests.h"
#include "route/route_names.h"
#include "toolkit/clock.h"
#include "utils/crash_reporter.h"
#include "utils/session_store.h"

#include <exception>

namespace {

QString movedMessage(bool staffAccess)
{
    if (staffAccess)
        return tr2(QStringLiteral("You now have staff access. This is your library area."),
                   QStringLiteral("اب آپ کے پاس اسٹاف رسائی ہے۔ یہ آپ کا لائبریری ایریا ہے۔"));
    return tr2(QStringLiteral("Your staff access has ended. You're now using ZARVO as a member."),
               QStringLiteral("آپ کی اسٹاف رسائی ختم ہو گئی ہے۔ اب آپ ZARVO بطور ممبر استعمال کر رہے ہیں۔"));
}

}  // namespace

std::shared_ptr<AccountSync> makeAccountSync(Ref& ref)
{
    return std::make_shared<AccountSync>(ref.container(), ref.watch(staffRepository), ref.watch(sessionStoreProvider),
                                         ref.watch(appRequestsProvider));
}

AccountSync::AccountSync(ProviderContainer& container, std::shared_ptr<StaffRepository> staff,
                         std::shared_ptr<SessionStore> session, std::shared_ptr<AppRequests> requests)
    : m_container(&container),
      m_staff(std::move(staff)),
      m_session(std::move(session)),
      m_requests(std::move(requests))
{ }

bool AccountSync::isThrottled() const
{
    if (!m_lastSuccessMs)
        return false;
    const qint64 elapsed = Clock::nowMs() - *m_lastSuccessMs;
    // A clock set back must not hold refreshes off until it has caught up again.
    return elapsed >= 0 && elapsed < kThrottleMs;
}

QCoro::Task<bool> AccountSync::refresh(bool force)
{
    if (!force && isThrottled())
        co_return false;
    if (!m_inFlight.isValid() || m_inFlight.isSettled())
        m_inFlight = SharedTask<bool>(reread());
    const SharedTask<bool> running = m_inFlight;
    co_return co_await running;
}

QCoro::Task<bool> AccountSync::reread()
{
    const auto self = shared_from_this();
    const QPointer<ProviderContainer> container = m_container;
    if (!container)
        co_return false;
    const std::optional<User> before = container->read(currentUserProvider);
    if (!before)
        co_return false;

    std::optional<User> fresh;
    try {
        fresh = co_await m_staff->apiRefreshMe();
    } catch (...) {
        // The account stays as it was; an expired session was dealt with by the
        // request routine already.
        co_return false;
    }
    m_lastSuccessMs = Clock::nowMs();

    // Somebody may have signed out, or in as someone else, while the request ran.
    if (!container || !fresh)
        co_return false;
    const std::optional<User> now = container->read(currentUserProvider);
    if (!now || now->id != before->id)
        co_return false;

    container->set(currentUserProvider, *fresh);
    const bool staffAccess = fresh->isStaff();
    if (staffAccess == before->isStaff())
        co_return false;
    openOtherArea(staffAccess);
    co_return true;
}

void AccountSync::openOtherArea(bool staffAccess)
{
    ProviderContainer* container = m_container;
    container->set(staffMemberViewProvider, false);
    try {
        m_session->clearStaffMemberView();
    } catch (const std::exception& error) {
        // The flag is only ever cleared: a store that fails now is no reason to leave
        // the user in an area that no longer fits the account.
        CrashReporter::recordError(QString::fromUtf8(error.what()), QString());
    }
    container->set(navigationIndexProvider, 0);
    m_requests->restartAt(staffAccess ? RouteNames::staffHome : RouteNames::home);
    m_requests->notify(movedMessage(staffAccess));
}
