/*
 * Flattens a loan and its nested copy into one record.
 */
#include "models/staff/staff_loan.h"

#include "models/record_json.h"
#include "models/staff/staff_ref.h"
#include "utils/json_utils.h"

StaffLoan StaffLoan::fromJson(const Json& value)
{
    // Holds the book's details and the copy's own id, which must not be mixed up with the loan's
    // id read from the outer object.
    const Json& copy = nestedObject(value, {"copy"});
    // "state", "is_overdue" and "days_overdue" are read independently and not checked against each
    // other or the dates, so a record can say "returned" and still carry overdue days.
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .state = JsonUtils::string(value, {"state"}),
        .issuedAt = readLocalDate(value, {"issued_at"}),
        .dueAt = readLocalDate(value, {"due_at"}),
        .returnedAt = readLocalDate(value, {"returned_at"}),
        .returnRequestedAt = readLocalDate(value, {"return_requested_at"}),
        .isOverdue = JsonUtils::boolean(value, {"is_overdue"}).value_or(false),
        .daysOverdue = JsonUtils::integer(value, {"days_overdue"}).value_or(0),
        .conditionIn = JsonUtils::string(value, {"condition_in"}),
        .borrower = StaffPerson::maybe(fieldOf(value, {"borrower"})),
        .copyId = JsonUtils::integer(copy, {"id"}),
        .title = JsonUtils::string(copy, {"title"}),
        .authors = readTexts(fieldOf(copy, {"authors"})),
        .coverUrl = JsonUtils::string(copy, {"cover_url"}),
        .libraryName = StaffRef::fromJson(fieldOf(copy, {"library"})).name,
        .shelfName = StaffRef::fromJson(fieldOf(copy, {"shelf"})).name,
    };
}
