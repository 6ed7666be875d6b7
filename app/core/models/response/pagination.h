#pragma once

#include "toolkit/json.h"

#include <QtGlobal>
#include <optional>

// The paging block of a list answer.
struct Pagination
{
    std::optional<qint64> currentPage;
    std::optional<qint64> perPage;
    std::optional<qint64> lastPage;
    std::optional<qint64> total;

    // Takes either an answer's "meta" (reading its "pagination") or the bare block.
    static Pagination fromJson(const Json& value);
    // All four keys, absent ones as null.
    Json toJson() const;

    bool operator==(const Pagination&) const = default;
};
