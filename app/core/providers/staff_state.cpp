/*
 * Loads the staff dashboard for the selected library and period, and reloads it after places
 * change. A load optionally refreshes the account, drops a selection the profile no longer lists,
 * then asks the repository and turns the answer or failure into a state. The notifier can be
 * destroyed or overtaken at each wait, so ownership of the load is checked again before the state
 * is touched.
 */
#include "providers/staff_state.h"

#include "route/account_sync.h"
#include "toolkit/async.h"

std::unique_ptr<ApiStaffDashboardNotifier> makeApiStaffDashboardNotifier(Ref& ref)
{
    return std::make_unique<ApiStaffDashboardNotifier>(ref.container(), ref.watch(staffRepository),
                                                       ref.watch(accountSyncProvider));
}

StaffDashboardChoice shownStaffDashboardChoice(ProviderContainer& container)
{
    // Goes through the profile's library, not the raw selected id, so an id the profile no longer
    // lists counts as all libraries.
    const std::optional<StaffLibrary> library = container.read(selectedStaffLibraryProvider);
    return StaffDashboardChoice{.libraryId = library ? std::optional<qint64>(library->id) : std::nullopt,
                                .periodDays = container.read(staffDashboardPeriodProvider)};
}

ApiStaffDashboardNotifier::ApiStaffDashboardNotifier(ProviderContainer& container,
                                                     std::shared_ptr<StaffRepository> repository,
                                                     std::shared_ptr<AccountSync> accountSync)
    : m_container(&container),
      m_repository(std::move(repository)),
      m_accountSync(std::move(accountSync))
{ }

QCoro::Task<void> ApiStaffDashboardNotifier::load(bool refreshProfile)
{
    const QPointer<ApiStaffDashboardNotifier> self(this);
    // If load 1 is waiting when a new period starts load 2, m_latestLoad is 2; answer 1 still
    // holds ticket 1 and is dropped even if it arrives last.
    const quint64 ticket = ++m_latestLoad;
    // Loads overlap when the period or the library changes quickly: only the latest
    // may set the state, whatever order the answers arrive in.
    const auto isLatest = [&self, ticket] { return self && self->m_latestLoad == ticket; };
    // Local copies keep both objects alive across the waits, when the members may be gone with the
    // notifier.
    const auto repository = m_repository;
    const auto accountSync = m_accountSync;
    const QPointer<ProviderContainer> container = m_container;

    setState(Model{States::Loading, QString(), state().data});
    try {
        // True: the account's staff access changed and the user is in the other area now.
        if (refreshProfile && co_await accountSync->refresh(true))
            co_return;
        if (!isLatest() || !container)
            co_return;
        // Must follow the account refresh, which can change the profile's libraries. Otherwise the
        // id read next could still name a library that is no longer listed.
        if (!container->read(selectedStaffLibraryProvider))
            container->set(selectedStaffLibraryIdProvider, std::nullopt);
        // Both values are fixed before the request, so the recorded choice matches what was asked
        // even if the selection changes meanwhile.
        const std::optional<qint64> libraryId = container->read(selectedStaffLibraryIdProvider);
        const int period = container->read(staffDashboardPeriodProvider);

        const StaffDashboardResponse response = co_await repository->apiDashboard(libraryId, period);
        if (!isLatest())
            co_return;
        // A success without data falls to the error branch, which also discards the earlier
        // dashboard.
        if (response.success == true && response.data) {
            // Set before the state, which the screens read it with.
            self->m_answeredChoice = StaffDashboardChoice{.libraryId = libraryId, .periodDays = period};
            setState(Model{States::Data, response.message.value_or(QString()), *response.data});
        } else
            setState(Model{States::Error, response.message.value_or(QString()), std::nullopt});
    } catch (const DataException& failure) {
        if (!isLatest())
            co_return;
        if (failure.statusCode() == 401)
            setState(Model{States::SessionExpired, failure.message(), std::nullopt});
        else
            setState(Model{States::Error, failure.toString(), std::nullopt});
    } catch (...) {
        if (!isLatest())
            co_return;
        setState(Model{States::Error, describeException(std::current_exception()), std::nullopt});
    }
}

QCoro::Task<void> refreshStaffLibraries(ProviderContainer& container)
{
    container.invalidate(staffLibrariesProvider);
    container.invalidate(staffLibraryDetailProvider);
    container.invalidate(staffRoomsProvider);
    container.invalidate(staffShelvesProvider);
    // Called with its default, so the account is re-read before the dashboard is asked for.
    co_await container.notifier(apiStaffDashboardNotifierProvider).load();
}
