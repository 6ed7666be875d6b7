#pragma once

#include "toolkit/json.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QString>
#include <QtGlobal>
#include <optional>

// A title as every list shows it: catalogue results, a library's first titles, the
// book of a loan or wishlist entry, the cover of a listing. Every field is optional.
struct Book
{
    // The title's id in the catalogue, as text.
    std::optional<QString> id{};
    std::optional<QString> title{};
    // All authors as one text.
    std::optional<QString> author{};
    // Absolute.
    std::optional<QString> coverUrl{};
    std::optional<QString> category{};
    std::optional<QString> isbn{};
    std::optional<qint64> copiesTotal{};
    std::optional<qint64> availableCopies{};

    // Anything but an object gives a book without fields.
    static Book fromJson(const Json& value);
    // The form other records nest; absent values as null.
    Json toJson() const;

    bool operator==(const Book&) const = default;
};

// One library that holds a title, from a book page's "holdings".
struct BookHolding
{
    std::optional<qint64> libraryId{};
    std::optional<QString> libraryName{};
    std::optional<QString> city{};
    std::optional<QString> country{};
    qint64 copiesTotal = 0;
    qint64 availableCopies = 0;

    static BookHolding fromJson(const Json& value);

    bool operator==(const BookHolding&) const = default;
};

// A title as its page shows it, with the libraries that hold it. Anything but an
// object gives the defaults: no id, no authors, not wishlisted, no holdings.
struct BookDetail
{
    std::optional<QString> id{};
    std::optional<QString> title{};
    QStringList authors{};
    std::optional<QString> isbn{};
    std::optional<QString> description{};
    std::optional<QString> edition{};
    std::optional<qint64> publicationYear{};
    std::optional<qint64> pageCount{};
    // Absolute.
    std::optional<QString> coverUrl{};
    std::optional<QString> publisher{};
    std::optional<QString> category{};
    std::optional<QString> language{};
    std::optional<QString> originalLanguage{};
    std::optional<QString> materialType{};
    // The class marks as one text ("DDC 823.914 · LCC PR6063"); empty without any.
    QString classification{};
    std::optional<qint64> copiesTotal{};
    std::optional<qint64> availableCopies{};
    std::optional<qint64> librariesCount{};
    bool wishlisted = false;
    std::optional<double> averageRating{};
    std::optional<qint64> ratingsCount{};
    QList<BookHolding> holdings{};

    static BookDetail fromJson(const Json& value);
    // The short form for covers: id, title, the authors joined with ", ", cover.
    Book asBook() const;

    bool operator==(const BookDetail&) const = default;
};

Q_DECLARE_METATYPE(Book)
