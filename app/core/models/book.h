#pragma once

#include "toolkit/json.h"

#include <QMetaType>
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

Q_DECLARE_METATYPE(Book)
