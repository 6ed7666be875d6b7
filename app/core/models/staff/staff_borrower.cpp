/*
 * Reads a member with the borrowing figures beside it, taking the verdict on borrowing from the
 * answer.
 */
#include "models/staff/staff_borrower.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

StaffBorrower StaffBorrower::fromJson(const Json& value)
{
    // A missing "can_borrow" counts as yes, whatever the limit and the loan count say.
    return {
        .member = StaffPerson::fromJson(nestedObject(value, {"member"})),
        .membershipNumber = JsonUtils::string(value, {"membership_number"}),
        .borrowingLimit = JsonUtils::integer(value, {"borrowing_limit"}),
        .activeLoansCount = JsonUtils::integer(value, {"active_loans_count"}).value_or(0),
        .canBorrow = JsonUtils::boolean(value, {"can_borrow"}).value_or(true),
    };
}
