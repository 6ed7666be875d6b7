#pragma once

// The reader's books: current and past loans and wishlist entries in one record, with
// the facts the screens derive from them, and the lists of the my-books tabs.
#include "models/book.h"
#include "models/response/api_response.h"
#include "models/response/pagination.h"
#include "toolkit/json.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// One loan or one wishlist entry. Dates are kept as sent. The derived values read
// Clock::now() on every call; a wishlist entry is never returned, due or overdue.
struct Loan
{
    // The loan's id (renewing and withdrawing a return use it), or the wishlist item's.
    std::optional<QString> id{};
    // Lower-cased as the service sent it; "wishlist" for a wishlist entry.
    std::optional<QString> serverStatus{};
    std::optional<Book> book{};
    std::optional<QString> libraryDisplayName{};
    std::optional<QString> barcode{};
    // When it was issued, or added to the wishlist.
    std::optional<QString> borrowedOn{};
    std::optional<QString> dueOn{};
    std::optional<QString> returnedOn{};
    std::optional<QString> returnAskedOn{};
    std::optional<qint64> renewalsUsed{};
    // The service's own verdicts; when present they win over the dates.
    std::optional<bool> overdueFlag{};
    std::optional<bool> dueSoonFlag{};
    std::optional<qint64> remainingRenewals{};
    bool isWishlist = false;

    bool isReturned() const;
    bool isActiveLoan() const;
    bool isReturnRequested() const;
    // Calendar days from today's local date to the local date of the due date: 0 due
    // today, -1 yesterday. A date without a time is that local date. None without a
    // due date that reads as a date.
    std::optional<qint64> dueInDays() const;
    bool isOverdue() const;
    // Due today or within 3 days, unless overdue or the service says otherwise.
    bool isDueSoon() const;
    // "wishlist", "returned", "return_requested", "overdue", "due_soon" or "on_loan".
    QString status() const;

    static Loan fromJson(const Json& value);
    static Loan fromWishlistJson(const Json& value);
    Json toJson() const;

    bool operator==(const Loan&) const = default;
};

// The summary card: active loans, and how many of them are due soon or overdue.
struct LoanSummary
{
    qint64 borrowed = 0;
    qint64 dueSoonCount = 0;
    qint64 overdue = 0;

    static LoanSummary fromLoans(const QList<Loan>& loans);
    Json toJson() const;

    bool operator==(const LoanSummary&) const = default;
};

// The query of a my-books tab: "borrowed" (also when absent), "wishlist" or "history".
struct MyBooksRequest
{
    std::optional<QString> tab{};

    QString tabOrDefault() const { return tab.value_or(QStringLiteral("borrowed")); }
    // {"per_page": 100}, with "status": "returned" for the history; a given status
    // takes the place of that.
    Json toJson(const std::optional<QString>& status = std::nullopt) const;
};

// One tab's list.
struct MyBooksData
{
    // In display order: the borrowed tab's soonest due first.
    QList<Loan> items{};
    // Of every loan of the answer; none for the wishlist.
    std::optional<LoanSummary> summary{};
    std::optional<Pagination> pagination{};

    static MyBooksData fromJson(const Json& data, const Json& meta, const QString& tab);
};

struct MyBooksResponse : Envelope
{
    MyBooksData data{};

    static MyBooksResponse fromJson(const Json& body, const QString& tab);
    Json toJson() const;
};
