#pragma once

// Keeps the signed-in account fresh while the application runs. The service may give
// a reader staff access or take it away; when that happens the user is moved to the
// other area at once.
#include "toolkit/async.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppRequests;
class SessionStore;
class StaffRepository;

class AccountSync : public std::enable_shared_from_this<AccountSync>
{
public:
    // Unforced refreshes within this time after the last successful re-read send nothing.
    static constexpr qint64 kThrottleMs = 120 * 1000;

    // The account lives in the container's state (currentUserProvider and the shells'
    // values), which this object reads and sets.
    AccountSync(ProviderContainer& container, std::shared_ptr<StaffRepository> staff,
                std::shared_ptr<SessionStore> session, std::shared_ptr<AppRequests> requests);

    // Re-reads the account and replaces the current user with it. True when staff
    // access appeared or ended and the user was moved to the other area; false in
    // every other case, failures included. Callers that come while a re-read runs
    // share it, also forced ones.
    QCoro::Task<bool> refresh(bool force = false);

private:
    bool isThrottled() const;
    QCoro::Task<bool> reread();
    void openOtherArea(bool staffAccess);

    QPointer<ProviderContainer> m_container;
    std::shared_ptr<StaffRepository> m_staff;
    std::shared_ptr<SessionStore> m_session;
    std::shared_ptr<AppRequests> m_requests;
    std::optional<qint64> m_lastSuccessMs;
    SharedTask<bool> m_inFlight;
};

std::shared_ptr<AccountSync> makeAccountSync(Ref& ref);

inline const Provider<std::shared_ptr<AccountSync>> accountSyncProvider{"accountSyncProvider", &makeAccountSync};
