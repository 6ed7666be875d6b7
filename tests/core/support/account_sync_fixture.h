#pragma once

#include "network/data_exception.h"
#include "providers/shell_state.h"
#include "repository/staff_repository.h"
#include "route/account_sync.h"
#include "support/fake_platform_services.h"
#include "support/sample_accounts.h"
#include "support/test_helpers.h"
#include "toolkit/async.h"
#include "toolkit/clock.h"

#include <memory>
#include <optional>

// The account service: answers with `answer` or fails, at once or when the test
// releases it.
class FakeStaffRepository : public StaffRepository
{
public:
    FakeStaffRepository() : StaffRepository(nullptr, nullptr) { }

    QCoro::Task<std::optional<User>> apiRefreshMe() override
    {
        ++calls;
        if (hold) {
            const Completer<void> gate = release;
            co_await gate;
        }
        if (fail)
            throw DataException(500, QStringLiteral("Server error"));
        co_return answer;
    }

    int calls = 0;
    std::optional<User> answer;
    bool fail = false;
    bool hold = false;
    Completer<void> release;
};

// The account refresh over a scripted account service, with the clock in the test's
// hands.
class AccountSyncFixture
{
public:
    AccountSyncFixture()
    {
        container.overrideWith(staffRepository,
                               [this](Ref&) -> std::shared_ptr<StaffRepository> { return repository; });
        Clock::setSource([this] { return nowMs; });
    }
    ~AccountSyncFixture() { Clock::setSource({}); }

    AccountSync& sync() { return *container.read(accountSyncProvider); }
    bool refreshNow(bool force = false) { return runTask(sync().refresh(force)); }
    void advanceSeconds(double seconds) { nowMs += qint64(seconds * 1000); }

    // The user is signed in, and the service answers with the same account.
    void signIn(const User& user)
    {
        container.set(currentUserProvider, user);
        repository->answer = user;
    }

    FakePlatformServices services;
    const std::shared_ptr<FakeStaffRepository> repository = std::make_shared<FakeStaffRepository>();
    qint64 nowMs = 1'700'000'000'000;
    ProviderContainer container;  // declared last: it goes first
};
