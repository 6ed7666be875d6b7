#pragma once

// The shared state of the staff area: the staff profile, the library the staff member
// works in, the dashboard with its period, the shell's tab, and the cached reads of
// places, copies, choice lists and revenue. The three paged lists are in
// staff_lists.h.
#include "models/staff/staff_book_options.h"
#include "models/staff/staff_copy_detail.h"
#include "models/staff/staff_dashboard.h"
#include "models/staff/staff_places.h"
#include "models/staff/staff_revenue.h"
#include "models/staff_profile.h"
#include "providers/api_states.h"
#include "providers/shell_state.h"
#include "repository/staff_repository.h"
#include "toolkit/provider.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AccountSync;

// The staff part of the signed-in account; none when signed out or not staff.
inline const Provider<std::optional<StaffProfile>> staffProfileProvider{"staffProfileProvider", [](Ref& ref) {
                                                                            const std::optional<User> user
                                                                                = ref.watch(currentUserProvider);
                                                                            return user ? user->staff : std::nullopt;
                                                                        }};

// The staff shell's tab: 0 Dashboard, 1 Books, 2 Loans, 3 Library, 4 More.
inline const StateProvider<int> staffNavigationIndexProvider{"staffNavigationIndexProvider", [](Ref&) { return 0; },
                                                             AutoDispose::No, Lifetime::Session};

// The library the staff member works in; none means all of their libraries. The
// paged lists and the revenue reads follow it by themselves.
inline const StateProvider<std::optional<qint64>> selectedStaffLibraryIdProvider{
    "selectedStaffLibraryIdProvider", [](Ref&) { return std::optional<qint64>(); }, AutoDispose::No, Lifetime::Session};

// The profile's library that is selected; none when nothing is, or when the profile
// no longer lists it.
inline const Provider<std::optional<StaffLibrary>> selectedStaffLibraryProvider{
    "selectedStaffLibraryProvider", [](Ref& ref) {
        const std::optional<qint64> id = ref.watch(selectedStaffLibraryIdProvider);
        const std::optional<StaffProfile> profile = ref.watch(staffProfileProvider);
        if (id && profile) {
            for (const StaffLibrary& library : profile->libraries) {
                if (library.id == *id)
                    return std::optional<StaffLibrary>(library);
            }
        }
        return std::optional<StaffLibrary>();
    }};

// The dashboard's period in days: 7, 30 or 90.
inline const StateProvider<int> staffDashboardPeriodProvider{"staffDashboardPeriodProvider", [](Ref&) { return 30; },
                                                             AutoDispose::No, Lifetime::Session};

// The revenue screen's period: "30", "90", "365" or "all". Kept for the process.
inline const StateProvider<QString> staffRevenuePeriodProvider{
    "staffRevenuePeriodProvider", [](Ref&) { return QStringLiteral("30"); }, AutoDispose::No};

// Cached reads: each loads when first watched and keeps its result until invalidated
// or no longer watched. A failed read is the provider's error (a DataException).
inline const FutureProvider<QList<StaffManagedLibrary>> staffLibrariesProvider{
    "staffLibrariesProvider", [](Ref& ref) { return ref.watch(staffRepository)->apiLibraries(); }};
inline const Family<qint64, FutureProvider<StaffManagedLibrary>> staffLibraryDetailProvider{
    "staffLibraryDetailProvider",
    [](Ref& ref, const qint64& libraryId) { return ref.watch(staffRepository)->apiLibrary(libraryId); }};
inline const Family<qint64, FutureProvider<QList<StaffRoom>>> staffRoomsProvider{
    "staffRoomsProvider",
    [](Ref& ref, const qint64& libraryId) { return ref.watch(staffRepository)->apiRooms(libraryId); }};
inline const Family<qint64, FutureProvider<QList<StaffShelf>>> staffShelvesProvider{
    "staffShelvesProvider",
    [](Ref& ref, const qint64& roomId) { return ref.watch(staffRepository)->apiShelves(roomId); }};
inline const Family<qint64, FutureProvider<StaffCopyDetail>> staffCopyDetailProvider{
    "staffCopyDetailProvider",
    [](Ref& ref, const qint64& copyId) { return ref.watch(staffRepository)->apiCopy(copyId); }};
// The same for every staff member: kept for the process.
inline const FutureProvider<StaffBookOptions> staffBookOptionsProvider{
    "staffBookOptionsProvider", [](Ref& ref) { return ref.watch(staffRepository)->apiBookOptions(); }, AutoDispose::No};

// The revenue screen's report, for the chosen period and library.
inline const FutureProvider<StaffRevenue> staffRevenueProvider{
    "staffRevenueProvider", [](Ref& ref) {
        const QString period = ref.watch(staffRevenuePeriodProvider);
        const std::optional<qint64> libraryId = ref.watch(selectedStaffLibraryIdProvider);
        return ref.watch(staffRepository)->apiRevenue(libraryId, period);
    }};
// The dashboard's revenue card: always the last 30 days.
inline const FutureProvider<StaffRevenue> staffRevenue30Provider{
    "staffRevenue30Provider", [](Ref& ref) {
        const std::optional<qint64> libraryId = ref.watch(selectedStaffLibraryIdProvider);
        return ref.watch(staffRepository)->apiRevenue(libraryId);
    }};

// What one dashboard answer covers: a library (none for all of them) and a period.
struct StaffDashboardChoice
{
    std::optional<qint64> libraryId{};
    int periodDays = 30;

    bool operator==(const StaffDashboardChoice&) const = default;
};

// The library and period the staff area names now: the profile's selected library
// (all when it lists none) and the dashboard's period.
StaffDashboardChoice shownStaffDashboardChoice(ProviderContainer& container);

// The dashboard's numbers, for the selected library and period.
class ApiStaffDashboardNotifier : public ApiNotifier<StaffDashboard>
{
public:
    // The selection and the period live in the container's state, which this reads
    // (and clears a selection the profile no longer lists).
    ApiStaffDashboardNotifier(ProviderContainer& container, std::shared_ptr<StaffRepository> repository,
                              std::shared_ptr<AccountSync> accountSync);

    // LOADING with the dashboard shown so far, then DATA, ERROR or SESSIONEXPIRED
    // (a 401). With refreshProfile the account is re-read first; when that moved the
    // user to the other area the state stays LOADING and nothing is asked. Only the
    // latest load changes the state: an older one's answer is dropped.
    QCoro::Task<void> load(bool refreshProfile = true);
    // What the latest dashboard received was asked for; none before the first.
    const std::optional<StaffDashboardChoice>& answeredChoice() const { return m_answeredChoice; }

private:
    QPointer<ProviderContainer> m_container;
    std::shared_ptr<StaffRepository> m_repository;
    std::shared_ptr<AccountSync> m_accountSync;
    quint64 m_latestLoad = 0;
    std::optional<StaffDashboardChoice> m_answeredChoice;
};

std::unique_ptr<ApiStaffDashboardNotifier> makeApiStaffDashboardNotifier(Ref& ref);

inline const NotifierProvider<ApiStaffDashboardNotifier> apiStaffDashboardNotifierProvider{
    "apiStaffDashboardNotifierProvider", &makeApiStaffDashboardNotifier, AutoDispose::Yes, Lifetime::Session};

// After a library, room or rack was saved or deleted: the places are read again, then
// the dashboard loads with the account re-read. Completes when the dashboard has.
QCoro::Task<void> refreshStaffLibraries(ProviderContainer& container);
