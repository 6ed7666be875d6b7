#pragma once

// The three long lists of the staff area (copies, loans, memberships): 25 records a
// page, page 1 again whenever a filter changes or the list is invalidated, further
// pages appended on request.
#include "models/staff/staff_copy.h"
#include "models/staff/staff_loan.h"
#include "models/staff/staff_membership.h"
#include "models/staff/staff_page.h"
#include "providers/staff_state.h"
#include "repository/staff_repository.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// The lists' filters. They keep their values for the process, across sign-outs.
inline const StateProvider<QString> staffCopiesSearchProvider{"staffCopiesSearchProvider",
                                                              [](Ref&) { return QString(); }};
// None: copies of every status.
inline const StateProvider<std::optional<QString>> staffCopiesStatusProvider{
    "staffCopiesStatusProvider", [](Ref&) { return std::optional<QString>(); }};
inline const StateProvider<QString> staffLoansSearchProvider{"staffLoansSearchProvider",
                                                             [](Ref&) { return QString(); }};
// "active", "overdue", "return_requested" or "returned".
inline const StateProvider<QString> staffLoansStatusProvider{"staffLoansStatusProvider",
                                                             [](Ref&) { return QStringLiteral("active"); }};
inline const StateProvider<QString> staffMembershipSearchProvider{"staffMembershipSearchProvider",
                                                                  [](Ref&) { return QString(); }};
// "pending", "active" or "history".
inline const StateProvider<QString> staffMembershipTabProvider{"staffMembershipTabProvider",
                                                               [](Ref&) { return QStringLiteral("pending"); }};

// What a change of a list's state means to a view of it.
enum class StaffListChange
{
    Loading,  // the first page of a list shown for the first time
    Reloading,  // page 1 for changed filters: the records held belong to the old ones
    Refreshing,  // page 1 again for the same filters: the records held stay in view
    Failed,  // a first page failed; records of an earlier build may be kept
    Replaced,  // a first page arrived: every row anew
    Appended,  // the same list grew at its end (or only its flags changed)
};

// Between two builds a list's records only grow at their end, so data that follows
// data is an appended page.
template <class Record>
StaffListChange staffListChange(const AsyncValue<StaffPage<Record>>* previous,
                                const AsyncValue<StaffPage<Record>>& next)
{
    if (next.isReloading())
        return StaffListChange::Reloading;
    if (next.isRefreshing())
        return StaffListChange::Refreshing;
    if (next.isLoading())
        return StaffListChange::Loading;
    if (next.hasError())
        return StaffListChange::Failed;
    if (previous && !previous->isLoading() && !previous->hasError() && previous->value())
        return StaffListChange::Appended;
    return StaffListChange::Replaced;
}

// A staff list: its build watches the list's filters and loads page 1; loadMore adds
// the next page. Answers for an earlier build (other filters, or a list invalidated
// since) are dropped.
template <class Record>
class StaffPagedNotifier : public AsyncNotifier<StaffPage<Record>>
{
public:
    using Page = StaffPage<Record>;
    // Asks for one page with the filters of one build.
    using PageFetch = std::function<QCoro::Task<Page>(qint64 page)>;

    QCoro::Task<Page> build(Ref& ref) final
    {
        m_fetchPage = watchFilters(ref);
        ++m_generation;
        return m_fetchPage(1);
    }

    // Loads the page after the last one and appends it. Does nothing while the list
    // loads, when it has no further page or one is on its way. A failure keeps the
    // records and sets loadMoreFailed; the next call tries the same page again.
    QCoro::Task<void> loadMore()
    {
        this->flush();  // a filter changed just before counts first
        const AsyncValue<Page> current = this->state();
        // Records kept under an error or a reload belong to an earlier build, maybe
        // to other filters: further pages only ever join the current build's.
        if (current.isLoading() || current.hasError() || !current.value())
            co_return;
        const Page page = *current.value();
        if (!page.hasMore() || page.loadingMore)
            co_return;

        const QPointer<StaffPagedNotifier> self(this);
        const int generation = m_generation;
        this->setState(AsyncValue<Page>::data(page.copyWith(true, false)));
        try {
            const Page next = co_await m_fetchPage(page.page + 1);
            if (self && self->m_generation == generation)
                this->setState(AsyncValue<Page>::data(page.append(next)));
        } catch (...) {
            if (self && self->m_generation == generation)
                this->setState(AsyncValue<Page>::data(page.copyWith(false, true)));
        }
    }

protected:
    // Watches the repository and the list's filters; their values serve every page
    // of this build.
    virtual PageFetch watchFilters(Ref& ref) = 0;

private:
    PageFetch m_fetchPage;
    int m_generation = 0;
};

// The Books tab's copies.
class StaffCopiesNotifier : public StaffPagedNotifier<StaffCopy>
{
protected:
    PageFetch watchFilters(Ref& ref) override;
};

// The Loans tab's loans.
class StaffLoansNotifier : public StaffPagedNotifier<StaffLoan>
{
protected:
    PageFetch watchFilters(Ref& ref) override;
};

// The membership administration's requests, members and past memberships.
class StaffMembershipsNotifier : public StaffPagedNotifier<StaffMembership>
{
protected:
    PageFetch watchFilters(Ref& ref) override;
};

inline const AsyncNotifierProvider<StaffCopiesNotifier> staffCopiesProvider{
    "staffCopiesProvider", [] { return std::make_unique<StaffCopiesNotifier>(); }};
inline const AsyncNotifierProvider<StaffLoansNotifier> staffLoansProvider{
    "staffLoansProvider", [] { return std::make_unique<StaffLoansNotifier>(); }};
inline const AsyncNotifierProvider<StaffMembershipsNotifier> staffMembershipsProvider{
    "staffMembershipsProvider", [] { return std::make_unique<StaffMembershipsNotifier>(); }};

// After any change made from the circulation screens: the three lists and every open
// copy page load again, and the dashboard reloads without re-reading the account
// (not awaited).
void refreshStaffCirculation(ProviderContainer& container);
