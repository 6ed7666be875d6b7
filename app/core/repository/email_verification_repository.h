#pragma once

#include "models/request/account_requests.h"
#include "models/response/account_responses.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

class AuthRepository;
class NetworkRepository;
class ServerAddress;

// The six-digit code sent to a reader's address: checking it and sending a new one.
// Both live at the legacy address beside the versioned interface and go without a
// token. Holds nothing between calls.
class EmailVerificationRepository
{
public:
    EmailVerificationRepository(std::shared_ptr<NetworkRepository> network,
                                std::shared_ptr<const ServerAddress> address, std::shared_ptr<AuthRepository> auth);
    virtual ~EmailVerificationRepository() = default;
    EmailVerificationRepository(const EmailVerificationRepository&) = delete;
    EmailVerificationRepository& operator=(const EmailVerificationRepository&) = delete;

    // POST "auth/verify-otp". With saveSession (a sign-up's code, not a reset's) an
    // accepted code that comes with a token is stored as the session. Every answer is
    // returned. Throws DataException.
    virtual QCoro::Task<EmailVerificationResponse> apiVerifyEmail(VerifyEmailRequest request, bool saveSession);

    // POST "auth/resend-otp". Throws DataException.
    virtual QCoro::Task<ResendCodeResponse> apiResendCode(ResendCodeRequest request);

private:
    std::shared_ptr<NetworkRepository> m_network;
    std::shared_ptr<const ServerAddress> m_address;
    std::shared_ptr<AuthRepository> m_auth;
};

std::shared_ptr<EmailVerificationRepository> makeEmailVerificationRepository(Ref& ref);

inline const Provider<std::shared_ptr<EmailVerificationRepository>> emailVerificationRepository{
    "emailVerificationRepository", &makeEmailVerificationRepository};
