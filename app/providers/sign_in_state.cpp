/*
 * Drives sign-in and sign-out through the repository and lets code wait for the end of start-up.
 * Sign-in hands the repository's task to runWith, along with two helpers that judge the answer and
 * extract its message. Sign-out shows loading, clears the session and returns to idle. A callback
 * given to whenAppStarted runs at once if start-up is over, otherwise later from a one-shot
 * listener.
 */
#include "providers/sign_in_state.h"

#include "repository/auth_repository.h"

#include <QPointer>

#include <exception>

namespace {

// Listens for the end of start-up once. A child of the container, so it goes with it
// when start-up never finishes.
class AppStartWaiter : public QObject
{
public:
    AppStartWaiter(ProviderContainer& container, std::function<void()> callback)
        : QObject(&container), m_callback(std::move(callback))
    {
        m_subscription = container.listen(appStartedProvider, this, [this](const bool*, const bool& started) {
            if (started)
                finish();
        });
    }

private:
    void finish()
    {
        m_subscription.cancel();
        // Moved to a local so the call below does not depend on this object, which is already due
        // for deletion.
        const auto callback = std::move(m_callback);
        deleteLater();
        callback();
    }

    std::function<void()> m_callback;
    Subscription m_subscription;
};

bool isSignedIn(const LoginResponse& answer)
{
    return answer.isSignedIn();
}

QString messageOf(const LoginResponse& answer)
{
    return answer.message.value_or(QString());
}

}  // namespace

QCoro::Task<void> ApiAuthNotifier::apiLogin(LoginRequestModel request)
{
    // The notifier may be gone when the request ends; the container is not.
    ProviderContainer& container = m_container;
    const auto repository = container.read(authRepository);
    co_await runWith(repository->apiLogin(std::move(request)), ApiPolicy{false, true}, isSignedIn, messageOf);
    container.set(passwordLoginProvider, QString());
}

QCoro::Task<void> ApiAuthNotifier::apiLogout()
{
    // The notifier may be destroyed while removeAllData is awaited, so the state is set again only
    // if it still exists; a failure is held back until then and rethrown.
    QPointer<ApiAuthNotifier> self(this);
    setState(Model{States::Loading, QString(), std::nullopt});
    const auto repository = m_container.read(authRepository);
    std::exception_ptr failure;
    try {
        co_await repository->removeAllData(true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        setState(Model{States::Idle, QString(), std::nullopt});
    if (failure)
        std::rethrow_exception(failure);
}

void whenAppStarted(ProviderContainer& container, std::function<void()> callback)
{
    if (container.read(appStartedProvider)) {
        callback();
        return;
    }
    new AppStartWaiter(container, std::move(callback));
}
