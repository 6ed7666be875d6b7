/*
 * Flattens the nested answer for a copy into one record and joins its place names for display.
 * StaffCopy::fromJson takes the book's details from the "title" object and the copy's own from the
 * outer one, and leaves an active loan to StaffCopyLoan. The library, room and shelf names it
 * reads are the ones location() joins later.
 */
#include "models/staff/staff_copy.h"

#include "models/record_json.h"
#include "models/staff/staff_ref.h"
#include "utils/json_utils.h"

StaffCopyLoan StaffCopyLoan::fromJson(const Json& value)
{
    return {
        .borrower = StaffPerson::maybe(fieldOf(value, {"borrower"})),
        .issuedAt = readLocalDate(value, {"issued_at"}),
        .dueAt = readLocalDate(value, {"due_at"}),
        .isOverdue = JsonUtils::boolean(value, {"is_overdue"}).value_or(false),
        .returnRequestedAt = readLocalDate(value, {"return_requested_at"}),
    };
}

QString StaffCopy::location() const
{
    QStringList parts;
    // The order of this list is the order shown, and a name that is missing or empty takes its
    // separator with it: "Main", none and "R2" give "Main · R2".
    for (const std::optional<QString>& name : {libraryName, roomName, shelfName}) {
        if (name && !name->isEmpty())
            parts.append(*name);
    }
    return parts.join(QStringLiteral(" · "));
}

StaffCopy StaffCopy::fromJson(const Json& value)
{
    // The outer "title" is an object whose own "title" key holds the text, hence the two steps.
    const Json& title = nestedObject(value, {"title"});
    // Without "can_issue" or "can_return" the answer is no; neither is worked out from the status
    // or the loan.
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .barcode = JsonUtils::string(value, {"barcode"}),
        .accessionNumber = JsonUtils::string(value, {"accession_number"}),
        .callNumber = JsonUtils::string(value, {"call_number"}),
        .status = JsonUtils::string(value, {"status"}),
        .statusLabel = JsonUtils::string(value, {"status_label"}),
        .condition = JsonUtils::string(value, {"condition"}),
        .title = JsonUtils::string(title, {"title"}),
        .authors = readTexts(fieldOf(title, {"authors"})),
        .isbn = JsonUtils::string(title, {"isbn"}),
        .publisher = JsonUtils::string(title, {"publisher"}),
        .publicationYear = JsonUtils::integer(title, {"publication_year"}),
        .coverUrl = JsonUtils::string(title, {"cover_url"}),
        .libraryName = StaffRef::fromJson(fieldOf(value, {"library"})).name,
        .roomName = StaffRef::fromJson(fieldOf(value, {"room"})).name,
        .shelfName = JsonUtils::string(nestedObject(value, {"shelf"}), {"name"}),
        .activeLoan = readIfObject<StaffCopyLoan>(fieldOf(value, {"active_loan"})),
        .canIssue = JsonUtils::boolean(value, {"can_issue"}).value_or(false),
        .canReturn = JsonUtils::boolean(value, {"can_return"}).value_or(false),
    };
}
