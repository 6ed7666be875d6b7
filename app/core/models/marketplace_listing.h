#pragma once

#include "models/book.h"
#include "toolkit/json.h"

#include <QStringList>
#include <QtGlobal>

#include <optional>

// A book a library offers for sale. Every field is optional; an answer that is not an
// object gives a listing without fields.
struct MarketplaceListing
{
    std::optional<qint64> id{};
    std::optional<double> price{};
    std::optional<QString> currency{};
    // The listing's own, else the physical copy's.
    std::optional<QString> condition{};
    // The seller's note on this copy.
    std::optional<QString> description{};

    std::optional<QString> bookId{};
    std::optional<QString> title{};
    QStringList authors{};
    // None for an SVG picture (covers are drawn instead); absolute otherwise.
    std::optional<QString> coverUrl{};
    std::optional<QString> isbn{};
    std::optional<QString> bookDescription{};
    std::optional<QString> edition{};
    std::optional<qint64> publicationYear{};
    std::optional<QString> publisher{};
    std::optional<QString> category{};
    std::optional<QString> language{};

    std::optional<QString> callNumber{};
    std::optional<qint64> libraryId{};
    std::optional<QString> libraryName{};
    std::optional<QString> libraryLocation{};
    std::optional<QString> city{};
    std::optional<QString> contactEmail{};
    std::optional<QString> contactPhone{};

    static MarketplaceListing fromJson(const Json& value);
    // The short form for covers: book id, title, the authors joined with ", ", cover.
    Book asBook() const;

    bool operator==(const MarketplaceListing&) const = default;
};

// The marketplace list's search, city and order.
struct MarketplaceFilters
{
    QString search{};
    std::optional<qint64> cityId{};
    std::optional<QString> cityName{};
    // "newest", "price_low" or "price_high".
    std::optional<QString> sort = QStringLiteral("newest");

    // Absent values as null, which the request routine leaves out; 20 a page.
    Json toQuery(qint64 page) const;

    bool operator==(const MarketplaceFilters&) const = default;
};

// A reader's request to buy a listing; texts trimmed by the sheet.
struct PurchaseRequest
{
    QString fullName{};
    QString email{};
    QString phone{};
    QString message{};

    // "full_name" always, the others only when not empty.
    Json toJson() const;
};

// Feedback about the program, or about one library.
struct FeedbackRequest
{
    // "suggestion", "problem", "praise" or "other".
    QString category{};
    QString contactEmail{};
    QString contactName{};
    std::optional<QString> device{};
    std::optional<qint64> libraryId{};
    QString message{};
    // 1 to 5 stars.
    std::optional<qint64> rating{};

    // In the order the service expects; empty and absent values left out.
    Json toJson() const;
};
