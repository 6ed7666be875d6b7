#pragma once

#include "models/request/account_requests.h"
#include "models/response/account_responses.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

class NetworkRepository;

// Sets a new password with a mailed reset code. Sent without a token. Holds nothing
// between calls.
class ResetPasswordRepository
{
public:
    explicit ResetPasswordRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~ResetPasswordRepository() = default;
    ResetPasswordRepository(const ResetPasswordRepository&) = delete;
    ResetPasswordRepository& operator=(const ResetPasswordRepository&) = delete;

    // POST "auth/reset-password". Throws DataException.
    virtual QCoro::Task<ResetPasswordResponse> apiResetPassword(ResetPasswordRequest request);

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<ResetPasswordRepository> makeResetPasswordRepository(Ref& ref);

inline const Provider<std::shared_ptr<ResetPasswordRepository>> resetPasswordRepository{"resetPasswordRepository",
                                                                                        &makeResetPasswordRepository};
