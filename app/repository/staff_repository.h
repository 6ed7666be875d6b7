#pragma once

#include "models/user.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// The client of the service's staff interface. Holds nothing between calls but the
// container through which it reaches the request routine.
class StaffRepository
{
public:
    explicit StaffRepository(ProviderContainer& container);
    virtual ~StaffRepository() = default;
    StaffRepository(const StaffRepository&) = delete;
    StaffRepository& operator=(const StaffRepository&) = delete;

    // GET "auth/me": the signed-in account as the service has it now, which is also
    // stored as the session's user record. None when the answer carries no account
    // with an e-mail address, or when the stored token changed while the request was
    // on its way (a sign-out or another sign-in): then nothing is stored.
    // Throws DataException.
    virtual QCoro::Task<std::optional<User>> apiRefreshMe();

private:
    QPointer<ProviderContainer> m_container;
};

inline const Provider<std::shared_ptr<StaffRepository>> staffRepository{
    "staffRepository", [](Ref& ref) { return std::make_shared<StaffRepository>(ref.container()); }};
