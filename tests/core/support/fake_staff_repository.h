#pragma once

#include "network/data_exception.h"
#include "repository/staff_repository.h"
#include "toolkit/async.h"

#include <optional>

// The account service: answers with `answer` or fails, at once or when the test
// releases it.
class FakeStaffRepository : public StaffRepository
{
public:
    FakeStaffRepository() : StaffRepository(nullptr, nullptr) {}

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

