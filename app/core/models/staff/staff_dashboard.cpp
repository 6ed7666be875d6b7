/*
 * Builds the dashboard's numbers from the service's answer and derives two figures from them.
 * StaffDashboardResponse::fromJson takes the envelope and leaves an object under "data" to
 * StaffDashboard, which in turn reads "stats" and, when present, the insights with their lists.
 * Missing counts mostly become 0, so the derived figures can be asked for on a default record too.
 */
#include "models/staff/staff_dashboard.h"

#include "models/record_json.h"
#include "toolkit/clock.h"
#include "utils/iso_date_time.h"
#include "utils/json_utils.h"

#include <algorithm>

StaffTrendPoint StaffTrendPoint::fromJson(const Json& value)
{
    const std::optional<QString> start = JsonUtils::string(value, {"start"});
    // Stays empty when the text is missing or does not parse; the point then sits at the time of
    // reading.
    const std::optional<QDateTime> parsed = start ? parseIsoDateTime(*start) : std::nullopt;
    return {
        .start = parsed.value_or(Clock::now()),
        .issued = JsonUtils::integer(value, {"issued"}).value_or(0),
        .returned = JsonUtils::integer(value, {"returned"}).value_or(0),
    };
}

StaffPopularTitle StaffPopularTitle::fromJson(const Json& value)
{
    return {
        .title = JsonUtils::string(value, {"title"}),
        .loans = JsonUtils::integer(value, {"loans"}).value_or(0),
    };
}

StaffRoomCopies StaffRoomCopies::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .libraryId = JsonUtils::integer(value, {"library_id"}),
        .name = JsonUtils::string(value, {"name"}),
        .libraryName = JsonUtils::name(fieldOf(value, {"library"})),
        .copies = JsonUtils::integer(value, {"copies"}).value_or(0),
    };
}

StaffInsights StaffInsights::fromJson(const Json& value)
{
    // Only the exact text "week" makes the points weekly; a missing or different interval means
    // days.
    return {
        .period = JsonUtils::integer(value, {"period"}).value_or(30),
        .weekly = JsonUtils::string(value, {"interval"}) == QStringLiteral("week"),
        .issued = JsonUtils::integer(value, {"issued"}).value_or(0),
        .returned = JsonUtils::integer(value, {"returned"}).value_or(0),
        .trend = readObjects<StaffTrendPoint>(fieldOf(value, {"trend"})),
        .popularTitles = readObjects<StaffPopularTitle>(fieldOf(value, {"popular_titles"})),
        .rooms = readObjects<StaffRoomCopies>(fieldOf(value, {"rooms"})),
    };
}

qint64 StaffDashboard::onTimeLoans() const
{
    // Counts below zero are none; two counts that are not below zero subtract without overflow.
    const qint64 active = std::max(activeLoans, qint64(0));
    // With 5 active and 8 overdue the difference is -3 and the result 0; with 5 and -2 it is 5.
    // Raising active to at least 0 beforehand also keeps the upper bound from falling below the
    // lower one, which std::clamp requires.
    return std::clamp(active - std::max(overdueLoans, qint64(0)), qint64(0), active);
}

qint64 StaffDashboard::availableCopies() const
{
    const qint64 all = std::max(copies, qint64(0));
    // 10 copies with 3 loans give 7, and 10 with 12 give 0; all is already 0 or more here, so the
    // bounds are in order.
    return std::clamp(all - std::max(activeLoans, qint64(0)), qint64(0), all);
}

StaffDashboard StaffDashboard::fromJson(const Json& value)
{
    const Json& stats = nestedObject(value, {"stats"});
    // Turns a missing count into 0; librarians is read without it so that a missing number stays
    // distinct from 0.
    const auto count = [&stats](std::string_view key) { return JsonUtils::integer(stats, {key}).value_or(0); };
    return {
        .libraryId = JsonUtils::integer(value, {"library_id"}),
        .libraries = count("libraries"),
        .rooms = count("rooms"),
        .shelves = count("shelves"),
        .titles = count("titles"),
        .copies = count("copies"),
        .activeLoans = count("active_loans"),
        .overdueLoans = count("overdue_loans"),
        .pendingReturns = count("pending_returns"),
        .pendingMemberships = count("pending_memberships"),
        .members = count("members"),
        .librarians = JsonUtils::integer(stats, {"librarians"}),
        .insights = readIfObject<StaffInsights>(fieldOf(value, {"insights"})),
    };
}

StaffDashboardResponse StaffDashboardResponse::fromJson(const Json& body)
{
    return {
        .success = JsonUtils::boolean(body, {"success", "status"}),
        .message = JsonUtils::string(body, {"message"}),
        .data = readIfObject<StaffDashboard>(fieldOf(body, {"data"})),
    };
}
