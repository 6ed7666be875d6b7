/*
 * Runs the requests behind the reader's books, libraries and events. The three list notifiers
 * share one policy and the plain run, while an event registration has its own rule for success and
 * its own data, so it goes through runWith. The event's details and the reader's registrations are
 * loads for future providers, and a failure there is not turned into a request state here.
 */
#include "providers/membership_activity_state.h"

#include "repository/events_repository.h"
#include "repository/my_books_repository.h"
#include "repository/my_libraries_repository.h"

namespace {

// The sessionRule applies to the latest call only, since an overtaken one is dropped before its
// failure is looked at.
constexpr ApiPolicy latestList{.sessionRule = true, .keepException = false, .latestCallWins = true};

}  // namespace

std::unique_ptr<ApiMyBooksNotifier> makeApiMyBooksNotifier(Ref& ref)
{
    return std::make_unique<ApiMyBooksNotifier>(ref.watch(myBooksRepository));
}

std::unique_ptr<ApiMyLibrariesNotifier> makeApiMyLibrariesNotifier(Ref& ref)
{
    return std::make_unique<ApiMyLibrariesNotifier>(ref.watch(myLibrariesRepository));
}

std::unique_ptr<ApiEventsNotifier> makeApiEventsNotifier(Ref& ref)
{
    return std::make_unique<ApiEventsNotifier>(ref.watch(eventsRepository));
}

std::unique_ptr<ApiEventRegistrationNotifier> makeApiEventRegistrationNotifier(Ref& ref)
{
    return std::make_unique<ApiEventRegistrationNotifier>(ref.watch(eventsRepository));
}

QCoro::Task<void> ApiMyBooksNotifier::apiMyBooks(MyBooksRequest request)
{
    return run(m_repository->apiMyBooks(std::move(request)), latestList);
}

QCoro::Task<void> ApiMyLibrariesNotifier::apiMyLibraries(MyLibrariesRequest request)
{
    return run(m_repository->apiMyLibraries(request), latestList);
}

QCoro::Task<void> ApiEventsNotifier::apiEvents(EventsRequest request)
{
    return run(m_repository->apiEvents(std::move(request)), latestList);
}

QCoro::Task<void> ApiEventRegistrationNotifier::apiRegister(qint64 eventId, std::optional<QString> paymentProofPath)
{
    // Success is whatever is not false, where run would ask for exactly true, so an answer that
    // lacks the flag still gives DATA. The message is read before the last function moves the
    // registration out of the answer. With latestCallWins left off, each call that finishes sets
    // the outcome.
    return runWith(
        m_repository->apiRegister(eventId, std::move(paymentProofPath)),
        ApiPolicy{.sessionRule = true, .keepException = true},
        [](const EventRegistrationAnswer& answer) { return answer.success != false; },
        [](const EventRegistrationAnswer& answer) { return answer.message; },
        [](EventRegistrationAnswer&& answer) { return std::move(answer.registration); });
}

QCoro::Task<Event> loadEventDetail(Ref& ref, const qint64& eventId)
{
    // Watched only for the reload it causes; the request itself takes just the event's id.
    ref.watch(currentUserProvider);
    return ref.watch(eventsRepository)->apiEvent(eventId);
}

QCoro::Task<QList<EventRegistration>> loadMyRegistrations(Ref& ref)
{
    // There is no shortcut for a guest here: the request is made whoever the user is.
    ref.watch(currentUserProvider);
    return ref.watch(eventsRepository)->apiMyRegistrations();
}
