#include "repository/auth_repository.h"

#include "network/data_exception.h"
#include "network/network_repository.h"
#include "providers/account_state.h"
#include "providers/discovery_state.h"
#include "providers/membership_activity_state.h"
#include "providers/owner_application_state.h"
#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "providers/staff_state.h"
#include "utils/crash_reporter.h"
#include "utils/staff_view.h"
#include "utils/utils.h"

#include <array>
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

// The values that belong to the signed-in user, in the order sign-out resets them.
// The staff list filters and the revenue period are not among them: they keep
// their values for the process.
const std::array<const ProviderBase*, 14> perUserState{
    &navigationIndexProvider,
    &currentUserProvider,
    &myBooksTabProvider,
    &profileLastActionProvider,
    &unreadNotificationsCountProvider,
    &apiMyBooksNotifierProvider,
    &apiMyLibrariesNotifierProvider,
    &apiProfileNotifierProvider,
    &apiRequestOwnerNotifierProvider,
    &staffNavigationIndexProvider,
    &selectedStaffLibraryIdProvider,
    &staffDashboardPeriodProvider,
    &apiStaffDashboardNotifierProvider,
    &staffMemberViewProvider,
};

}  // namespace

AuthRepository::AuthRepository(ProviderContainer& container) : m_container(&container)
{
}

QCoro::Task<LoginResponse> AuthRepository::apiLogin(LoginRequestModel request)
{
    try {
        const auto network = m_container->read(networkRepositoryProvider);
        RequestOptions options;
        options.data = request.toJson();
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("auth/login"), UrlSuffix::POST, false, std::move(options));
        LoginResponse response = LoginResponse::fromJson(answer.json());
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
    co_await Utils::setAccessToken(std::move(token));
    if (user)
        co_await Utils::setUserData(std::move(*user));
    co_await Utils::setIsLoggedIn();
}

QCoro::Task<void> AuthRepository::removeAllData(bool revokeToken)
{
    // This object may go with the container while a step is awaited: only locals
    // are used from here on.
    const QPointer<ProviderContainer> container = m_container;

    if (revokeToken && container) {
        // Tells the service to drop the token (the routine sends nothing when none is
        // stored). Push is off in this edition, so there is no device registration
        // to remove first.
        try {
            co_await container->read(networkRepositoryProvider)->getRequest(QStringLiteral("auth/logout"), UrlSuffix::POST, true);
        } catch (...) {
            // Signing out never depends on the service: the local clean-up goes on.
        }
    }

    FirstFailure failures;
    if (container) {
        for (const ProviderBase* value : perUserState)
            failures.attempt([&] { container->invalidate(*value); });
        // The typed password has no use once signed out.
        failures.attempt([&] { container->set(passwordLoginProvider, QString()); });
    }

    co_await failures.awaitStep(StaffView::clear());
    co_await failures.awaitStep(Utils::removeAccessToken());
    co_await failures.awaitStep(Utils::removeUserData());
    failures.attempt([] { CrashReporter::setUser(QString(), QStringLiteral("guest")); });
    co_await failures.awaitStep(Utils::removeIsLoggedIn());
    // Push is off in this edition: there is no device push token to forget.
    failures.rethrow();
}
