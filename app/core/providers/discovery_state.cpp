/*
 * Loads what the discovery screens show. The home and directory notifiers send their requests
 * through ApiNotifier::run under one policy, while the unread count, the library page and the book
 * page are loads for future providers. Those loads read the user and the repositories from the Ref
 * first; the count and the library page then hand them by value to a coroutine, which does not
 * touch the Ref while it waits.
 */
#include "providers/discovery_state.h"

#include "providers/shell_state.h"
#include "repository/book_detail_repository.h"
#include "repository/home_repository.h"
#include "repository/library_detail_repository.h"
#include "repository/library_directory_repository.h"
#include "toolkit/async.h"

namespace {

// An overtaken call is dropped when it fails, too: a late 401 of an older request does not set
// SESSIONEXPIRED.
constexpr ApiPolicy latestList{.sessionRule = true, .keepException = false, .latestCallWins = true};

// Each part of a library's page falls back on its own failure.
QCoro::Task<LibraryBooks> booksOrNone(std::shared_ptr<LibraryDetailRepository> repository, qint64 libraryId)
{
    try {
        // Awaited inside the try, so a failure that comes after the first wait also reaches the
        // catch.
        co_return co_await repository->apiBooks(libraryId);
    } catch (...) {
        co_return LibraryBooks{};
    }
}

QCoro::Task<QList<Event>> eventsOrNone(std::shared_ptr<LibraryDetailRepository> repository, qint64 libraryId)
{
    try {
        co_return co_await repository->apiEvents(libraryId);
    } catch (...) {
        co_return QList<Event>{};
    }
}

QCoro::Task<std::optional<QList<MembershipPlan>>> plansOrNone(std::shared_ptr<LibraryDetailRepository> repository,
                                                              qint64 libraryId)
{
    try {
        co_return co_await repository->apiPlans(libraryId);
    } catch (...) {
        // An empty list and not nullopt, because LibraryDetailData::plans keeps nullopt for plans
        // the service refused.
        co_return QList<MembershipPlan>{};
    }
}

QCoro::Task<std::optional<Membership>> membershipOrNone(std::shared_ptr<LibraryDetailRepository> repository,
                                                        qint64 libraryId, bool signedIn)
{
    // A guest costs no request. A failed request below gives the same nullopt, so the page cannot
    // tell the two apart.
    if (!signedIn)
        co_return std::nullopt;
    try {
        co_return co_await repository->apiMyMembership(libraryId);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<LibraryDetailData> libraryDetail(std::shared_ptr<LibraryDetailRepository> repository, qint64 libraryId,
                                             bool signedIn)
{
    // Awaited alone and without a fallback: if it throws, none of the four calls below is made.
    Library library = co_await repository->apiLibrary(libraryId);
    // Started in this order, all at once (tasks run until their first wait when made).
    auto books = booksOrNone(repository, libraryId);
    auto events = eventsOrNone(repository, libraryId);
    auto plans = plansOrNone(repository, libraryId);
    auto membership = membershipOrNone(repository, libraryId, signedIn);
    // The names on the left follow the order of the arguments, so a new part must take the same
    // place in both lists. Each helper catches its own failure, so one failed part does not cost
    // the page the other three.
    auto [bookPage, eventList, planList, ownMembership]
        = co_await whenAll(std::move(books), std::move(events), std::move(plans), std::move(membership));
    // Only the books are moved out of bookPage, so its total can still be read on the next line.
    co_return LibraryDetailData{.library = std::move(library),
                                .books = std::move(bookPage.books),
                                .total = bookPage.total,
                                .events = std::move(eventList),
                                .plans = std::move(planList),
                                .membership = std::move(ownMembership)};
}

// A coroutine of its own, so that it holds the repository by value for as long as it waits.
QCoro::Task<int> unreadCount(std::shared_ptr<HomeRepository> repository)
{
    try {
        const NotificationsResponse answer = co_await repository->apiUnreadNotifications();
        co_return int(answer.data.unreadCount);
    } catch (...) {
        co_return 0;
    }
}

}  // namespace

std::unique_ptr<ApiHomeNotifier> makeApiHomeNotifier(Ref& ref)
{
    return std::make_unique<ApiHomeNotifier>(ref.watch(homeRepository));
}

std::unique_ptr<ApiLibraryDirectoryNotifier> makeApiLibraryDirectoryNotifier(Ref& ref)
{
    return std::make_unique<ApiLibraryDirectoryNotifier>(ref.watch(libraryDirectoryRepository));
}

QCoro::Task<void> ApiHomeNotifier::apiHome(HomeRequest request)
{
    return run(m_repository->apiHome(request), latestList);
}

QCoro::Task<void> ApiLibraryDirectoryNotifier::apiLibraryDirectory(LibraryDirectoryRequest request)
{
    return run(m_repository->apiLibraryDirectory(std::move(request)), latestList);
}

QCoro::Task<int> loadUnreadNotificationsCount(Ref& ref)
{
    // Watched before the guest check, so that a guest's 0 is also counted again once somebody
    // signs in.
    const bool signedIn = ref.watch(currentUserProvider).has_value();
    if (!signedIn)
        return []() -> QCoro::Task<int> { co_return 0; }();
    return unreadCount(ref.watch(homeRepository));
}

QCoro::Task<LibraryDetailData> loadLibraryDetail(Ref& ref, const qint64& libraryId)
{
    // Read once as a plain bool: a load keeps this value to its end, and a change of user leads to
    // a new load.
    const bool signedIn = ref.watch(currentUserProvider).has_value();
    return libraryDetail(ref.watch(libraryDetailRepository), libraryId, signedIn);
}

QCoro::Task<BookDetail> loadBookDetail(Ref& ref, const QString& bookId)
{
    // The value is not used; watching it is what ties the loaded book to the current user.
    ref.watch(currentUserProvider);
    return ref.watch(bookDetailRepository)->apiBook(bookId);
}
