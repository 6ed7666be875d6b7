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

class AccountSync : public std::enable_shared_from_this<AccountSync>
{
public:
    // Unforced refreshes within this time after the last successful re-read send nothing.
    static constexpr qint64 kThrottleMs = 120 * 1000;

    explicit AccountSync(ProviderContainer& container) : m_container(&container) {}

    // Re-reads the account and replaces the current user with it. True when staff
    // access appeared or ended and the user was moved to the other area; false in
    // every other case, failures included. Callers that come while a re-read runs
    // share it, also forced ones.
    QCoro::Task<bool> refresh(bool force = false);

private:
    bool isThrottled() const;
    QCoro::Task<bool> reread();
    QCoro::Task<void> openOtherArea(bool staffAccess);

    QPointer<ProviderContainer> m_container;
    std::optional<qint64> m_lastSuccessMs;
    SharedTask<bool> m_inFlight;
};

inline const Provider<std::shared_ptr<AccountSync>> accountSyncProvider{
    "accountSyncProvider", [](Ref& ref) { return std::make_shared<AccountSync>(ref.container()); }};
