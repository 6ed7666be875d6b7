#pragma once

#include "models/request/account_requests.h"
#include "models/response/account_responses.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

class NetworkRepository;

// Asks the service to mail a reset code for a forgotten password. Sent without a
// token. Holds nothing between calls.
class ForgotPasswordRepository
{
public:
    explicit ForgotPasswordRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~ForgotPasswordRepository() = default;
    ForgotPasswordRepository(const ForgotPasswordRepository&) = delete;
    ForgotPasswordRepository& operator=(const ForgotPasswordRepository&) = delete;

    // POST "auth/forgot-password". A 422 whose field errors are all about "email", and
    // give it a message, counts as sent: a success without a message. Every other
    // failure is thrown as the DataException it is.
    virtual QCoro::Task<ForgotPasswordResponse> apiForgotPassword(ForgotPasswordRequest request);

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<ForgotPasswordRepository> makeForgotPasswordRepository(Ref& ref);

inline const Provider<std::shared_ptr<ForgotPasswordRepository>> forgotPasswordRepository{
    "forgotPasswordRepository", &makeForgotPasswordRepository};
