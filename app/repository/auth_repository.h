#pragma once

#include "models/request/login_request_model.h"
#include "models/response/login_response.h"
#include "models/user.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// Signs a user in, stores the session a sign-in hands out, and ends a session: with
// the service when the user signs out, on this device only when the session expired.
class AuthRepository
{
public:
    explicit AuthRepository(ProviderContainer& container);
    virtual ~AuthRepository() = default;
    AuthRepository(const AuthRepository&) = delete;
    AuthRepository& operator=(const AuthRepository&) = delete;

    // POST "auth/login". A successful answer with a token is stored as the session
    // before it is returned; every answer is returned and the caller judges it.
    // Throws DataException.
    virtual QCoro::Task<LoginResponse> apiLogin(LoginRequestModel request);

    // Stores the token, the user when there is one, and the signed-in flag, each
    // awaited in that order, so a failure leaves no flag behind.
    static QCoro::Task<void> persistSession(QString token, std::optional<User> user);

    // Ends the session. With revokeToken the service is told first; nothing it answers
    // or fails to answer stops the rest. Then every per-user value returns to its
    // initial value and every stored entry of the session is removed. Each clean-up
    // step runs even when an earlier one failed, so a half-done sign-out never leaves
    // a session the next start would restore; the first failure is thrown at the end.
    virtual QCoro::Task<void> removeAllData(bool revokeToken = false);

private:
    QPointer<ProviderContainer> m_container;
};

inline const Provider<std::shared_ptr<AuthRepository>> authRepository{
    "authRepository", [](Ref& ref) { return std::make_shared<AuthRepository>(ref.container()); }};
