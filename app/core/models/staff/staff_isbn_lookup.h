#pragma once

#include "toolkit/json.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The entry of the service's own catalogue that matches an ISBN.
struct StaffCatalogueTitle
{
    // Sent as "generic_book_id" when adding copies.
    std::optional<qint64> id{};
    std::optional<QString> title{};
    QStringList authors{};
    std::optional<QString> coverUrl{};
    qint64 copiesInMyLibraries = 0;

    static StaffCatalogueTitle fromJson(const Json& value);

    bool operator==(const StaffCatalogueTitle&) const = default;
};

// Details of an ISBN found by the service's outside book sources.
struct StaffBookMetadata
{
    std::optional<QString> title{};
    QStringList authors{};
    std::optional<QString> publisher{};
    std::optional<qint64> publicationYear{};
    std::optional<QString> description{};
    std::optional<qint64> pageCount{};
    std::optional<QString> coverImageUrl{};
    std::optional<QString> googleBookId{};

    static StaffBookMetadata fromJson(const Json& value);

    bool operator==(const StaffBookMetadata&) const = default;
};

// The answer of the ISBN lookup; an absent block reads with every field at its default.
struct StaffIsbnLookup
{
    StaffCatalogueTitle catalogue{};
    StaffBookMetadata metadata{};
    // False when the outside sources could not be asked.
    bool providersAvailable = true;

    bool hasMetadata() const { return metadata.title && !metadata.title->isEmpty(); }

    static StaffIsbnLookup fromJson(const Json& value);

    bool operator==(const StaffIsbnLookup&) const = default;
};
