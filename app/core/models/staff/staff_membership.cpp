/*
 * Flattens a membership with its member, library and plan into one record.
 */
#include "models/staff/staff_membership.h"

#include "models/record_json.h"
#include "models/staff/staff_ref.h"
#include "utils/json_utils.h"

StaffMembership StaffMembership::fromJson(const Json& value)
{
    // Only the plan's name and limit are kept; the limit stays empty when missing, so that it does
    // not read as a limit of 0.
    const Json& plan = nestedObject(value, {"plan"});
    // A missing amount becomes 0 and cannot be told from a real 0 afterwards. The two permission
    // flags default to false, so an answer that lacks them permits neither action, whatever the
    // status is.
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .status = JsonUtils::string(value, {"status"}),
        .member = StaffPerson::maybe(fieldOf(value, {"member"})),
        .libraryName = StaffRef::fromJson(fieldOf(value, {"library"})).name,
        .planName = JsonUtils::string(plan, {"name"}),
        .planBorrowingLimit = JsonUtils::integer(plan, {"borrowing_limit"}),
        .amount = JsonUtils::decimal(value, {"amount"}).value_or(0),
        .currency = JsonUtils::string(value, {"currency"}),
        .paymentMethod = JsonUtils::string(value, {"payment_method"}),
        .paymentProofUrl = JsonUtils::string(value, {"payment_proof_url"}),
        .notes = JsonUtils::string(value, {"notes"}),
        .membershipNumber = JsonUtils::string(value, {"membership_number"}),
        .activeLoansCount = JsonUtils::integer(value, {"active_loans_count"}).value_or(0),
        .submittedAt = readLocalDate(value, {"submitted_at"}),
        .approvedAt = readLocalDate(value, {"approved_at"}),
        .expiresAt = readLocalDate(value, {"expires_at"}),
        .canDeactivate = JsonUtils::boolean(value, {"can_deactivate"}).value_or(false),
        .canReactivate = JsonUtils::boolean(value, {"can_reactivate"}).value_or(false),
    };
}
