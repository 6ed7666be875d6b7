#pragma once

#include "models/owner_request.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

class NetworkRepository;

// A reader's application to run a library: the latest one and a new one. Holds
// nothing between calls.
class RequestOwnerRepository
{
public:
    explicit RequestOwnerRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~RequestOwnerRepository() = default;
    RequestOwnerRepository(const RequestOwnerRepository&) = delete;
    RequestOwnerRepository& operator=(const RequestOwnerRepository&) = delete;

    // GET "me/owner-request". A reader without an application gets a 404 or a 405,
    // thrown like every failure as a DataException.
    virtual QCoro::Task<RequestOwnerResponse> apiLatestOwnerRequest();

    // POST "me/owner-request" as a form: the application's fields and, when there is
    // one, the payment screenshot as "transaction_screenshot". A screenshot that
    // cannot be read sends nothing and fails as unexpected. The answer is returned
    // whatever its success flag says. Throws DataException.
    virtual QCoro::Task<RequestOwnerResponse> apiRequestOwner(RequestOwnerRequest request);

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<RequestOwnerRepository> makeRequestOwnerRepository(Ref& ref);

inline const Provider<std::shared_ptr<RequestOwnerRepository>> requestOwnerRepository{"requestOwnerRepository",
                                                                                      &makeRequestOwnerRepository};
