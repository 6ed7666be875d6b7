/*
 * Turns loans and wishlist entries into one record type, works out each loan's state and arranges
 * the lists of the reader's tabs. The two JSON readers fill the fields and set isWishlist, which
 * the state methods check first. Those build on each other: a return rules out the other loan
 * states, overdue rules out due soon, and status names the first that fits. MyBooksData reads the
 * whole answer, counts the summary, then filters and sorts by tab. States that rest on days are
 * worked out from the clock at each call, so they can change while the record does not.
 */
#include "models/loan.h"

#include "models/record_json.h"
#include "toolkit/clock.h"
#include "utils/iso_date_time.h"
#include "utils/json_utils.h"

#include <algorithm>
#include <utility>

namespace {

// Where a loan without a due date goes in the borrowed list: after every dated one.
constexpr qint64 undatedDays = 1073741824;

// "library"; when that is missing, the copy's "library"; read as a name; else "library_name".
std::optional<QString> libraryNameOf(const Json& value)
{
    // The copy is tried only when the key is not found: a library without a readable name goes
    // straight to "library_name".
    const Json* library = JsonUtils::pick(value, {"library"});
    if (!library)
        library = JsonUtils::pick(nestedObject(value, {"physical_copy"}), {"library"});
    std::optional<QString> name = library ? JsonUtils::name(*library) : std::nullopt;
    return name ? name : JsonUtils::string(value, {"library_name"});
}

// "barcode"; when that is missing, the physical copy's, or the copy's when there is no
// physical copy.
std::optional<QString> barcodeOf(const Json& value)
{
    if (JsonUtils::pick(value, {"barcode"}))
        return JsonUtils::string(value, {"barcode"});
    return JsonUtils::string(nestedObject(value, {"physical_copy", "copy"}), {"barcode"});
}

// The entry itself when its "title" is a text, else its nested book, else itself.
const Json& wishlistBookOf(const Json& value)
{
    const Json* title = JsonUtils::pick(value, {"title"});
    // A wishlist entry may be the book itself or wrap one, and only a text title marks the first
    // kind. The returned reference must not outlive the argument.
    if (title && title->is_string())
        return value;
    const Json& nested = fieldOf(value, {"book", "generic_book"});
    return nested.is_object() ? nested : value;
}

Json nameObject(const std::optional<QString>& name)
{
    return {{"name", jsonOrNull(name)}};
}

}  // namespace

bool Loan::isReturned() const
{
    if (isWishlist)
        return false;
    // Either sign is enough: a return date counts whatever the status says, and the status counts
    // without a date.
    return returnedOn.has_value() || serverStatus == QLatin1String("returned");
}

bool Loan::isActiveLoan() const
{
    return !isWishlist && !isReturned();
}

bool Loan::isReturnRequested() const
{
    // A returned loan may still carry the date of its return request, so the return is checked
    // first.
    if (isWishlist || isReturned())
        return false;
    return serverStatus == QLatin1String("return_requested") || returnAskedOn.has_value();
}

std::optional<qint64> Loan::dueInDays() const
{
    if (isWishlist || !dueOn)
        return std::nullopt;
    const std::optional<QDateTime> due = parseIsoDateTime(*dueOn);
    // A date that cannot be parsed counts as no due date.
    if (!due)
        return std::nullopt;
    // Counts calendar days in local time, not spans of 24 hours: at 23:50 a loan due at 00:10 the
    // next day gives 1, one due earlier today 0 and one due yesterday -1. Both times are made
    // local before the date is taken, since a time in another zone can fall on a different day.
    return Clock::now().toLocalTime().date().daysTo(due->toLocalTime().date());
}

bool Loan::isOverdue() const
{
    if (isWishlist || isReturned())
        return false;
    // The service's flag wins over status and date, even when it is false.
    if (overdueFlag)
        return *overdueFlag;
    if (serverStatus == QLatin1String("overdue"))
        return true;
    const std::optional<qint64> days = dueInDays();
    return days && *days < 0;
}

bool Loan::isDueSoon() const
{
    if (isWishlist || isReturned() || isOverdue())
        return false;
    if (dueSoonFlag)
        return *dueSoonFlag;
    const std::optional<qint64> days = dueInDays();
    // Without a flag, a loan due today (0) or in 3 days is soon, and one due in 4 is not.
    return days && *days <= 3;
}

// The order of the checks sets the precedence: an overdue loan whose return was requested gives
// "return_requested", although isOverdue still holds for it.
QString Loan::status() const
{
    if (isWishlist)
        return QStringLiteral("wishlist");
    if (isReturned())
        return QStringLiteral("returned");
    if (isReturnRequested())
        return QStringLiteral("return_requested");
    if (isOverdue())
        return QStringLiteral("overdue");
    if (isDueSoon())
        return QStringLiteral("due_soon");
    return QStringLiteral("on_loan");
}

Loan Loan::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::string(value, {"loan_id", "id"}),
        .serverStatus = lowerCased(JsonUtils::string(value, {"status", "loan_status"})),
        .book = Book::fromJson(fieldOf(value, {"book", "generic_book", "title_details"})),
        .libraryDisplayName = libraryNameOf(value),
        .barcode = barcodeOf(value),
        .borrowedOn = JsonUtils::string(value, {"borrowed_at", "issued_at", "loaned_at", "borrow_date", "created_at"}),
        .dueOn = JsonUtils::string(value, {"due_at", "due_date", "due_on", "new_due_at"}),
        .returnedOn = JsonUtils::string(value, {"returned_at", "return_date"}),
        .returnAskedOn = JsonUtils::string(value, {"return_requested_at"}),
        .renewalsUsed = JsonUtils::integer(value, {"renewal_count"}),
        .overdueFlag = JsonUtils::boolean(value, {"overdue", "is_overdue"}),
        .dueSoonFlag = JsonUtils::boolean(value, {"is_due_soon"}),
        .remainingRenewals = JsonUtils::integer(value, {"remaining_renewals"}),
        .isWishlist = false,
    };
}

Loan Loan::fromWishlistJson(const Json& value)
{
    // The date of adding is kept in borrowedOn, and the fields that only loans have stay empty.
    return {
        .id = JsonUtils::string(value, {"wishlist_item_id", "wishlist_id", "id"}),
        .serverStatus = QStringLiteral("wishlist"),
        .book = Book::fromJson(wishlistBookOf(value)),
        .borrowedOn = JsonUtils::string(value, {"added_at", "created_at"}),
        .isWishlist = true,
    };
}

Json Loan::toJson() const
{
    Json json = Json::object();
    json[isWishlist ? "wishlist_item_id" : "loan_id"] = jsonOrNull(id);
    json["status"] = jsonOrNull(serverStatus);
    // An absent book leaves its key out, while other absent values are written as null. Library
    // and barcode are nested where libraryNameOf and barcodeOf look for them.
    if (book)
        json["book"] = book->toJson();
    json["library"] = nameObject(libraryDisplayName);
    json["physical_copy"] = Json{{"barcode", jsonOrNull(barcode)}};
    json["borrowed_at"] = jsonOrNull(borrowedOn);
    json["due_at"] = jsonOrNull(dueOn);
    json["returned_at"] = jsonOrNull(returnedOn);
    json["return_requested_at"] = jsonOrNull(returnAskedOn);
    json["renewal_count"] = jsonOrNull(renewalsUsed);
    json["overdue"] = jsonOrNull(overdueFlag);
    json["is_due_soon"] = jsonOrNull(dueSoonFlag);
    json["remaining_renewals"] = jsonOrNull(remainingRenewals);
    return json;
}

// Due soon and overdue exclude each other, but both count as borrowed. Unflagged loans due in -1,
// 2 and 10 days plus a returned one give 3 borrowed, 1 due soon and 1 overdue.
LoanSummary LoanSummary::fromLoans(const QList<Loan>& loans)
{
    LoanSummary summary;
    for (const Loan& loan : loans) {
        if (!loan.isActiveLoan())
            continue;
        ++summary.borrowed;
        if (loan.isDueSoon())
            ++summary.dueSoonCount;
        if (loan.isOverdue())
            ++summary.overdue;
    }
    return summary;
}

Json LoanSummary::toJson() const
{
    return {{"borrowed", borrowed}, {"due_soon", dueSoonCount}, {"overdue", overdue}};
}

Json MyBooksRequest::toJson(const std::optional<QString>& status) const
{
    Json json = {{"per_page", 100}};
    if (tabOrDefault() == QLatin1String("history"))
        json["status"] = "returned";
    // Written last, so a given status replaces the "returned" of the history tab.
    if (status)
        json["status"] = toStdString(*status);
    return json;
}

MyBooksData MyBooksData::fromJson(const Json& data, const Json& meta, const QString& tab)
{
    MyBooksData result;
    const Json* entries = listPayload(data, {"items", "loans", "wishlist", "data"});
    // Needs a name of its own, because list only refers to it and is used until the end.
    const Json empty = Json::array();
    const Json& list = entries ? *entries : empty;
    if (tab == QLatin1String("wishlist")) {
        for (const Json& entry : list)
            result.items.append(Loan::fromWishlistJson(entry));
    } else {
        QList<Loan> loans;
        loans.reserve(qsizetype(list.size()));
        for (const Json& entry : list)
            loans.append(Loan::fromJson(entry));
        // Counted before the tab filters the loans, so on the history tab it still covers the
        // active ones in the answer.
        result.summary = LoanSummary::fromLoans(loans);
        if (tab == QLatin1String("history")) {
            for (const Loan& loan : loans) {
                if (loan.isReturned())
                    result.items.append(loan);
            }
        } else {
            // Each loan's days are counted once: the clock may pass midnight while
            // sorting, and the order must not change under it.
            QList<std::pair<qint64, Loan>> dated;
            for (const Loan& loan : loans) {
                if (loan.isActiveLoan())
                    dated.append({loan.dueInDays().value_or(undatedDays), loan});
            }
            // Being stable, the sort keeps the service's order among loans due on the same day.
            // Days of 5, none, -1 and 0 come out as -1, 0, 5, none.
            std::stable_sort(dated.begin(), dated.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& entry : dated)
                result.items.append(std::move(entry.second));
        }
    }
    if (!meta.is_null())
        result.pagination = Pagination::fromJson(meta);
    return result;
}

MyBooksResponse MyBooksResponse::fromJson(const Json& body, const QString& tab)
{
    return {Envelope::fromJson(body), MyBooksData::fromJson(Envelope::dataOf(body), Envelope::metaOf(body), tab)};
}

Json MyBooksResponse::toJson() const
{
    Json items = Json::array();
    for (const Loan& loan : data.items)
        items.push_back(loan.toJson());
    Json payload = {{"items", std::move(items)}};
    // The wishlist tab sets no summary, so its key is left out there.
    if (data.summary)
        payload["summary"] = data.summary->toJson();
    if (data.pagination)
        payload["pagination"] = data.pagination->toJson();
    return toJsonWith(std::move(payload));
}
