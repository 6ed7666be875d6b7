#pragma once

#include "models/staff/staff_person.h"
#include "toolkit/json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// A member the issue screen found for one copy.
struct StaffBorrower
{
    StaffPerson member{};
    std::optional<QString> membershipNumber{};
    // None: no limit.
    std::optional<qint64> borrowingLimit{};
    qint64 activeLoansCount = 0;
    // False when the member has reached the borrowing limit.
    bool canBorrow = true;

    static StaffBorrower fromJson(const Json& value);

    bool operator==(const StaffBorrower&) const = default;
};
