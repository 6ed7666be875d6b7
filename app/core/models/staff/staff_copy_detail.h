#pragma once

#include "models/staff/staff_copy.h"
#include "models/staff/staff_loan.h"

#include <QList>

// A copy as its page shows it: the copy and its recent loans, in the service's order.
struct StaffCopyDetail
{
    StaffCopy copy{};
    QList<StaffLoan> loans{};

    bool operator==(const StaffCopyDetail&) const = default;
};
