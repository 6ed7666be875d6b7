#pragma once

#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <QtGlobal>
#include <optional>
#include <variant>

// The staff shell's tab: 0 Dashboard, 1 Books, 2 Loans, 3 Library, 4 More.
inline const StateProvider<int> staffNavigationIndexProvider{"staffNavigationIndexProvider", [](Ref&) { return 0; }, AutoDispose::No, Lifetime::Session};

// The library the staff member works in; none means all of their libraries.
inline const StateProvider<std::optional<qint64>> selectedStaffLibraryIdProvider{
    "selectedStaffLibraryIdProvider", [](Ref&) { return std::optional<qint64>(); }, AutoDispose::No, Lifetime::Session};

// The dashboard's period in days.
inline const StateProvider<int> staffDashboardPeriodProvider{"staffDashboardPeriodProvider", [](Ref&) { return 30; }, AutoDispose::No, Lifetime::Session};

// The dashboard's numbers; the loading comes with the dashboard record.
class ApiStaffDashboardNotifier : public ApiNotifier<std::monostate>
{
};

inline const NotifierProvider<ApiStaffDashboardNotifier> apiStaffDashboardNotifierProvider{
    "apiStaffDashboardNotifierProvider", [](Ref&) { return std::make_unique<ApiStaffDashboardNotifier>(); }, AutoDispose::Yes, Lifetime::Session};
