#pragma once

#include "toolkit/json.h"

#include <QString>

class FakeService;
class ProviderContainer;

// A dashboard answer: the counts given (the rest 0), with insights unless left out.
Json dashboardAnswer(const Json& stats, const Json& insights = Json(), const Json& libraryId = Json());
// A revenue answer with a total in PKR and the source totals given.
Json revenueAnswer(double total, const Json& totals = Json::object());

// Answers the staff area's dashboard and revenue requests with empty numbers, so a
// suite that only passes through the dashboard leaves nothing waiting.
void answerStaffDashboard(FakeService& fake);

// Waits until the dashboard's and the revenue card's requests have ended, when they
// were started: a suite calls it before closing its window.
bool waitForStaffDashboard(ProviderContainer& container);
