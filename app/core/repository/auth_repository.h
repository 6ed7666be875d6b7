#pragma once

#include "models/request/login_request_model.h"
#include "models/response/login_response.h"
#include "models/user.h"
#include "toolkit/provider.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class NetworkRepository;
class SessionScope;
class SessionStore;

// Signs a user in, stores the session a sign-in hands out, and ends a session: with
// the service when the user signs out, on this device only when the session expired.
class AuthRepository
{
public:
    AuthRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<SessionStore> session,
                   std::shared_ptr<SessionScope> sessionState);
    virtual ~AuthRepository() = default;
    AuthRepository(const AuthRepository&) = delete;
    AuthRepository& operator=(const AuthRepository&) = delete;

    // POST "auth/login". A successful answer with a token is stored as the session
    // before it is returned; every answer is returned and the caller judges it.
    // Throws DataException.
    virtual QCoro::Task<LoginResponse> apiLogin(LoginRequestModel request);

    // Stores the token, the user when there is one, and the signed-in flag, each
    // awaited in that order, so a failure leaves no flag behind.
    QCoro::Task<void> persistSession(QString token, std::optional<User> user);

    // Ends the session. With revokeToken this device's push registration and then the
    // token are dropped at the service first; nothing it answers or fails to answer
    // stops the rest. Then every value of the session returns to its initial value and
    // every stored entry of the session is removed. Each clean-up step runs even when
    // an earlier one failed, so a half-done sign-out never leaves a session the next
    // start would restore; the first failure is thrown at the end.
    virtual QCoro::Task<void> removeAllData(bool revokeToken = false);

private:
    std::shared_ptr<NetworkRepository> m_network;
    std::shared_ptr<SessionStore> m_session;
    std::shared_ptr<SessionScope> m_sessionState;
};

std::shared_ptr<AuthRepository> makeAuthRepository(Ref& ref);

inline const Provider<std::shared_ptr<AuthRepository>> authRepository{"authRepository", &makeAuthRepository};
