#pragma once

#include "models/record_json.h"
#include "toolkit/json.h"
#include "utils/json_utils.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

// The per-status counts of a staff list ("stats" inside "meta"): every key kept,
// a value that is not a JSON number counting 0 (a numeric text too).
QMap<QString, qint64> readStaffStats(const Json& stats);

// The records of a staff list loaded so far, and what the service last said about
// the whole list.
template <class Record>
struct StaffPage
{
    // Every record loaded so far, in the order of the pages.
    QList<Record> items{};
    // Records in the whole list; 0 when the service does not say.
    qint64 total = 0;
    QMap<QString, qint64> stats{};
    // The last page loaded.
    qint64 page = 1;
    qint64 lastPage = 1;
    bool loadingMore = false;
    bool loadMoreFailed = false;

    bool hasMore() const { return page < lastPage; }

    // This page's records followed by the next page's, with the next page's numbers;
    // its counts too unless it has none. Both flags cleared.
    StaffPage append(const StaffPage& next) const
    {
        StaffPage joined = next;
        joined.items = items + next.items;
        if (next.stats.isEmpty())
            joined.stats = stats;
        joined.loadingMore = false;
        joined.loadMoreFailed = false;
        return joined;
    }

    StaffPage copyWith(bool isLoadingMore, bool hasLoadMoreFailed) const
    {
        StaffPage copy = *this;
        copy.loadingMore = isLoadingMore;
        copy.loadMoreFailed = hasLoadMoreFailed;
        return copy;
    }

    // A list answer: records in "data" (only its objects), paging and counts in
    // "meta". Without paging this is page 1 of 1 with a total of 0: the total does
    // not fall back to the number of records.
    static StaffPage fromJson(const Json& body)
    {
        const Json& meta = nestedObject(body, {"meta"});
        const Json& paging = nestedObject(meta, {"pagination"});
        StaffPage result;
        result.items = readObjects<Record>(fieldOf(body, {"data"}));
        result.page = JsonUtils::integer(paging, {"current_page"}).value_or(1);
        result.total = JsonUtils::integer(paging, {"total"}).value_or(0);
        result.stats = readStaffStats(nestedObject(meta, {"stats"}));
        result.lastPage = JsonUtils::integer(paging, {"last_page"}).value_or(result.page);
        return result;
    }

    bool operator==(const StaffPage&) const = default;
};
