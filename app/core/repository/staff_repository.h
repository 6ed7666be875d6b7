#pragma once

#include "models/user.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class NetworkRepository;
class SessionStore;

// The client of the service's staff interface. Holds nothing between calls.
class StaffRepository
{
public:
    StaffRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<SessionStore> session);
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
    std::shared_ptr<NetworkRepository> m_network;
    std::shared_ptr<SessionStore> m_session;
};

std::shared_ptr<StaffRepository> makeStaffRepository(Ref& ref);

inline const Provider<std::shared_ptr<StaffRepository>> staffRepository{"staffRepository", &makeStaffRepository};
