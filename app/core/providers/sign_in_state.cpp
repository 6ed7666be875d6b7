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
        : QObject(&container),
          m_callback(std::move(callback))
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

std::unique_ptr<ApiAuthNotifier> makeApiAuthNotifier(Ref& ref)
{
    return std::make_unique<ApiAuthNotifier>(
        ref.watch(authRepository), [password = ref.handle(passwordLoginProvider)] { password.set(QString()); });
}

QCoro::Task<void> ApiAuthNotifier::apiLogin(LoginRequestModel request)
{
    // The notifier may be gone when the request ends: only locals afterwards.
    const auto clearPassword = m_clearPassword;
    co_await runWith(m_repository->apiLogin(std::move(request)), ApiPolicy{false, true}, isSignedIn, messageOf);
    clearPassword();
}

QCoro::Task<void> ApiAuthNotifier::apiLogout()
{
    QPointer<ApiAuthNotifier> self(this);
    setState(Model{States::Loading, QString(), std::nullopt});
    const auto repository = m_repository;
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
    // The container owns the waiter, which deletes itself once the start is done.
    new AppStartWaiter(container, std::move(callback));  // NOLINT(bugprone-throw-keyword-missing)
}
