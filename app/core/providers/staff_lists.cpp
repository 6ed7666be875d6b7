/*
 * Ties each staff list to its own filters and the selected library, and reloads what a circulation
 * change can make stale. Each watchFilters returns the function that the base's build calls for
 * page 1 and its loadMore for later pages.
 */
#include "providers/staff_lists.h"

StaffCopiesNotifier::PageFetch StaffCopiesNotifier::watchFilters(Ref& ref)
{
    const auto repository = ref.watch(staffRepository);
    const std::optional<qint64> libraryId = ref.watch(selectedStaffLibraryIdProvider);
    const QString search = ref.watch(staffCopiesSearchProvider);
    const std::optional<QString> status = ref.watch(staffCopiesStatusProvider);
    // Captured by value because the base keeps this function after the call that lent the Ref has
    // ended. Page 2 thus asks with the same library, search and status as page 1.
    return [=](qint64 page) { return repository->apiCopies(libraryId, page, search, status); };
}

StaffLoansNotifier::PageFetch StaffLoansNotifier::watchFilters(Ref& ref)
{
    const auto repository = ref.watch(staffRepository);
    const QString status = ref.watch(staffLoansStatusProvider);
    const std::optional<qint64> libraryId = ref.watch(selectedStaffLibraryIdProvider);
    const QString search = ref.watch(staffLoansSearchProvider);
    return [=](qint64 page) { return repository->apiLoans(libraryId, page, search, status); };
}

StaffMembershipsNotifier::PageFetch StaffMembershipsNotifier::watchFilters(Ref& ref)
{
    const auto repository = ref.watch(staffRepository);
    const QString tab = ref.watch(staffMembershipTabProvider);
    const std::optional<qint64> libraryId = ref.watch(selectedStaffLibraryIdProvider);
    const QString search = ref.watch(staffMembershipSearchProvider);
    return [=](qint64 page) { return repository->apiMemberships(libraryId, page, search, tab); };
}

void refreshStaffCirculation(ProviderContainer& container)
{
    container.invalidate(staffCopiesProvider);
    container.invalidate(staffCopyDetailProvider);
    container.invalidate(staffLoansProvider);
    container.invalidate(staffMembershipsProvider);
    // The default argument would re-read the account first; false goes straight to the dashboard
    // request.
    spawn(container.notifier(apiStaffDashboardNotifierProvider).load(false), QStringLiteral("refreshStaffCirculation"));
}
