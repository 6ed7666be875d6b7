#include "repository/auth_repository.h"

#include "network/data_exception.h"
#include "network/network_repository.h"
#include "network/push_notification_service.h"
#include "utils/crash_reporter.h"
#include "utils/session_store.h"

#include <exception>

namespace {

// Keeps the first failure of a run of steps that must all run.
class FirstFailure
{
public:
    template <class Step>
    void attempt(Step&& step)
    {
        try {
            step();
        } catch (...) {
            note();
        }
    }

    QCoro::Task<void> awaitStep(QCoro::Task<void> step)
    {
        try {
            co_await std::move(step);
        } catch (...) {
            note();
        }
    }

    void rethrow() const
    {
        if (m_first)
            std::rethrow_exception(m_first);
    }

private:
    void note()
    {
        if (!m_first)
            m_first = std::current_exception();
    }

    std::exception_ptr m_first;
};

}  // namespace

std::shared_ptr<AuthRepository> makeAuthRepository(Ref& ref)
{
    return std::make_shared<AuthRepository>(ref.watch(networkRepositoryProvider), ref.watch(sessionStoreProvider),
                                            ref.watch(sessionScopeProvider));
}

AuthRepository::AuthRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<SessionStore> session,
                               std::shared_ptr<SessionScope> sessionState)
    : m_network(std::move(network)),
      m_session(std::move(session)),
      m_sessionState(std::move(sessionState))
{ }

QCoro::Task<LoginResponse> AuthRepository::apiLogin(LoginRequestModel request)
{
    try {
        const auto network = m_network;
        RequestOptions options;
        options.data = request.toJson();
        const ApiAnswer answer
            = co_await network->getRequest(QStringLiteral("auth/login"), UrlSuffix::Post, false, std::move(options));
        LoginResponse response = co_await answer.read<LoginResponse>();
        if (response.isSignedIn())
            co_await persistSession(*response.data.token, response.data.user);
        co_return response;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<void> AuthRepository::persistSession(QString token, std::optional<User> user)
{
    // A token that could not be sent back as it is (a line break would add headers to
    // every later request) is refused before anything is stored.
    if (!isWellFormedToken(token))
        throw DataException::unreadableAnswer();
    const auto session = m_session;
    co_await session->setAccessToken(std::move(token));
    if (user)
        co_await session->setUserData(std::move(*user));
    co_await session->setIsLoggedIn();
}

QCoro::Task<void> AuthRepository::removeAllData(bool revokeToken)
{
    // This object may go while a step is awaited: only locals are used from here on.
    const auto network = m_network;
    const auto session = m_session;
    const auto sessionState = m_sessionState;

    bool signedInAtService = false;
    if (revokeToken) {
        try {
            const std::optional<QString> token = co_await session->getAccessToken();
            signedInAtService = token && !token->isEmpty();
        } catch (...) {
            // An unreadable store has no token to revoke; the clean-up below still runs.
        }
    }
    if (signedInAtService) {
        // Signing out never depends on the service: whatever these answer, the local
        // clean-up goes on. The device's push registration goes while the token that
        // owns it is still valid.
        try {
            co_await FirebaseNotificationService::unregister();
        } catch (...) { }
        try {
            co_await network->getRequest(QStringLiteral("auth/logout"), UrlSuffix::Post, true);
        } catch (...) { }
    }

    FirstFailure failures;
    failures.attempt([&] { sessionState->reset(); });
    failures.attempt([&] { session->clearStaffMemberView(); });
    co_await failures.awaitStep(session->removeAccessToken());
    co_await failures.awaitStep(session->removeUserData());
    failures.attempt([] { CrashReporter::setUser(QString(), QStringLiteral("guest")); });
    co_await failures.awaitStep(session->removeIsLoggedIn());
    co_await failures.awaitStep(FirebaseNotificationService::forgetDevice());
    failures.rethrow();
}
