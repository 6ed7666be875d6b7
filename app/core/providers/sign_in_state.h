#pragma once

// The sign-in and sign-out requests and the values that say whether start-up has
// finished.
#include "models/auth_args.h"
#include "models/request/login_request_model.h"
#include "models/response/login_response.h"
#include "network/data_exception.h"
#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// A sign-in answer, or the failure the sign-in screen reads its status and field
// errors from.
using AuthData = std::variant<LoginResponse, DataException>;

class AuthRepository;

class ApiAuthNotifier : public ApiNotifier<AuthData>
{
public:
    // clearPassword drops the typed password (passwordLoginProvider).
    ApiAuthNotifier(std::shared_ptr<AuthRepository> repository, std::function<void()> clearPassword)
        : m_repository(std::move(repository)),
          m_clearPassword(std::move(clearPassword))
    { }

    // DATA only for a success with a token (the session is stored by then); a 401 is
    // an ERROR like any other failure here, never an expired session. The typed
    // password is dropped when the attempt ends.
    QCoro::Task<void> apiLogin(LoginRequestModel request);

    // Signs out, revoking the token at the service. Back to IDLE at the end, also when
    // the local clean-up failed; that failure is then thrown to the caller.
    QCoro::Task<void> apiLogout();

private:
    std::shared_ptr<AuthRepository> m_repository;
    std::function<void()> m_clearPassword;
};

std::unique_ptr<ApiAuthNotifier> makeApiAuthNotifier(Ref& ref);

inline const NotifierProvider<ApiAuthNotifier> apiAuthNotifierProvider{"apiAuthNotifierProvider", &makeApiAuthNotifier};

// The sign-in form's two fields as typed. The password lives in memory only: it is
// never stored or logged, and it is cleared when a sign-in attempt ends and at
// sign-out.
inline const StateProvider<QString> emailLoginProvider{"emailLoginProvider", [](Ref&) { return QString(); }};
inline const StateProvider<QString> passwordLoginProvider{"passwordLoginProvider", [](Ref&) { return QString(); },
                                                          AutoDispose::No, Lifetime::Session};

// Start-up has finished: set once by the splash, never back.
inline const StateProvider<bool> appStartedProvider{"appStartedProvider", [](Ref&) { return false; }};

// A password-reset link that arrived before start-up finished, until the splash opens it.
inline const StateProvider<std::optional<AuthArgs>> heldResetLinkProvider{
    "heldResetLinkProvider", [](Ref&) { return std::optional<AuthArgs>(); }};

// Runs callback once start-up has finished: at once when it has, else the first time
// appStartedProvider turns true.
void whenAppStarted(ProviderContainer& container, std::function<void()> callback);
