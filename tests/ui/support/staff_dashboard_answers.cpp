/*
 * Builds the dashboard and revenue answers, registers them with the fake service and waits for the
 * two requests to end. Register the answers before the staff area opens, so its requests find
 * them.
 */
#include "support/staff_dashboard_answers.h"

#include "providers/staff_state.h"
#include "support/fake_service.h"
#include "support/test_helpers.h"

Json dashboardAnswer(const Json& stats, const Json& insights, const Json& libraryId)
{
    Json data{{"library_id", libraryId}, {"stats", stats}};
    // A null insights leaves the key out altogether, while a null libraryId is still sent as null.
    if (!insights.is_null())
        data["insights"] = insights;
    return Json{{"success", true}, {"data", data}};
}

Json revenueAnswer(double total, const Json& totals)
{
    Json sums = totals;
    // Written after the copy, so total replaces a "total" already among the given sums.
    sums["total"] = total;
    return Json{{"success", true}, {"data", {{"currency", "PKR"}, {"totals", sums}}}};
}

void answerStaffDashboard(FakeService& fake)
{
    fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
               FakeReply::json(200, dashboardAnswer(Json::object())));
    fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, revenueAnswer(0)));
}

bool waitForStaffDashboard(ProviderContainer& container)
{
    return waitUntil([&] {
        // contains() comes first, so a provider that was never created counts as idle and is not
        // read. Ending in an error also counts as ended.
        const bool dashboardBusy = container.contains(apiStaffDashboardNotifierProvider)
            && container.read(apiStaffDashboardNotifierProvider).state == States::Loading;
        const bool revenueBusy
            = container.contains(staffRevenue30Provider) && container.read(staffRevenue30Provider).isLoading();
        return !dashboardBusy && !revenueBusy;
    });
}
