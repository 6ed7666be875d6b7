#pragma once

#include "toolkit/json.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// A choice of a catalogue filter: a category or a language. Equal by id alone, so the
// picker marks the chosen one whatever name it came with.
struct CatalogOption
{
    qint64 id = 0;
    QString name{};

    bool operator==(const CatalogOption& other) const { return id == other.id; }
};

// What to change of the catalogue's filters; what is not given stays. A category or
// language given as none clears that filter.
struct BookFilterChange
{
    std::optional<QString> search{};
    std::optional<std::optional<CatalogOption>> category{};
    std::optional<std::optional<CatalogOption>> language{};
    std::optional<bool> availableOnly{};
    bool clearLibrary = false;
};

// The catalogue search: words, category, language, one library, available copies only.
struct BookFilters
{
    QString search{};
    std::optional<CatalogOption> category{};
    std::optional<CatalogOption> language{};
    std::optional<qint64> libraryId{};
    // For the library's filter chip.
    std::optional<QString> libraryName{};
    bool availableOnly = false;

    BookFilters copyWith(const BookFilterChange& change) const;
    // Absent values as null, which the request routine leaves out; 20 a page by title.
    Json toQuery(qint64 page) const;

    bool operator==(const BookFilters&) const = default;
};
