#pragma once

// The state behind the reader's books, memberships and events: the request states of
// the three lists and of an event registration, one event's details, the reader's
// registrations, the open my-books tab and the events filters.
#include "models/event.h"
#include "models/loan.h"
#include "models/membership.h"
#include "network/data_exception.h"
#include "providers/api_states.h"
#include "providers/shell_state.h"
#include "toolkit/provider.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

class EventsRepository;
class MyBooksRepository;
class MyLibrariesRepository;

// The open tab of my books: "borrowed", "wishlist" or "history".
inline const StateProvider<QString> myBooksTabProvider{
    "myBooksTabProvider", [](Ref&) { return QStringLiteral("borrowed"); }, AutoDispose::No, Lifetime::Session};

// The events list's filters: they outlast a sign-out.
// "upcoming", "free" or "paid".
inline const StateProvider<QString> eventsFilterProvider{"eventsFilterProvider",
                                                         [](Ref&) { return QStringLiteral("upcoming"); }};
// A chosen city or library: its id and name.
using NamedChoice = std::optional<std::pair<qint64, QString>>;
inline const StateProvider<NamedChoice> eventsCityProvider{"eventsCityProvider", [](Ref&) { return NamedChoice(); }};
inline const StateProvider<NamedChoice> eventsLibraryProvider{"eventsLibraryProvider",
                                                              [](Ref&) { return NamedChoice(); }};

// The three lists below keep only the latest call's outcome: a slow answer for
// another tab or filter changes nothing. A 401 is SESSIONEXPIRED.
class ApiMyBooksNotifier : public ApiNotifier<MyBooksResponse>
{
public:
    explicit ApiMyBooksNotifier(std::shared_ptr<MyBooksRepository> repository) : m_repository(std::move(repository)) { }

    QCoro::Task<void> apiMyBooks(MyBooksRequest request);

private:
    std::shared_ptr<MyBooksRepository> m_repository;
};

class ApiMyLibrariesNotifier : public ApiNotifier<MyLibrariesResponse>
{
public:
    explicit ApiMyLibrariesNotifier(std::shared_ptr<MyLibrariesRepository> repository)
        : m_repository(std::move(repository))
    { }

    QCoro::Task<void> apiMyLibraries(MyLibrariesRequest request);

private:
    std::shared_ptr<MyLibrariesRepository> m_repository;
};

class ApiEventsNotifier : public ApiNotifier<EventsResponse>
{
public:
    explicit ApiEventsNotifier(std::shared_ptr<EventsRepository> repository) : m_repository(std::move(repository)) { }

    QCoro::Task<void> apiEvents(EventsRequest request);

private:
    std::shared_ptr<EventsRepository> m_repository;
};

// DATA with the service's message and the registration, unless the answer says
// "success": false: then ERROR with its message and no data, so the page keeps the
// chosen proof. A failure other than 401 keeps its DataException (the proof's field
// error).
class ApiEventRegistrationNotifier : public ApiNotifier<std::variant<EventRegistration, DataException>>
{
public:
    explicit ApiEventRegistrationNotifier(std::shared_ptr<EventsRepository> repository)
        : m_repository(std::move(repository))
    { }

    QCoro::Task<void> apiRegister(qint64 eventId, std::optional<QString> paymentProofPath);

private:
    std::shared_ptr<EventsRepository> m_repository;
};

std::unique_ptr<ApiMyBooksNotifier> makeApiMyBooksNotifier(Ref& ref);
std::unique_ptr<ApiMyLibrariesNotifier> makeApiMyLibrariesNotifier(Ref& ref);
std::unique_ptr<ApiEventsNotifier> makeApiEventsNotifier(Ref& ref);
std::unique_ptr<ApiEventRegistrationNotifier> makeApiEventRegistrationNotifier(Ref& ref);

inline const NotifierProvider<ApiMyBooksNotifier> apiMyBooksNotifierProvider{
    "apiMyBooksNotifierProvider", &makeApiMyBooksNotifier, AutoDispose::Yes, Lifetime::Session};
inline const NotifierProvider<ApiMyLibrariesNotifier> apiMyLibrariesNotifierProvider{
    "apiMyLibrariesNotifierProvider", &makeApiMyLibrariesNotifier, AutoDispose::Yes, Lifetime::Session};
inline const NotifierProvider<ApiEventsNotifier> apiEventsNotifierProvider{"apiEventsNotifierProvider",
                                                                           &makeApiEventsNotifier};
inline const NotifierProvider<ApiEventRegistrationNotifier> apiEventRegistrationNotifierProvider{
    "apiEventRegistrationNotifierProvider", &makeApiEventRegistrationNotifier};

// One event; loaded again when the signed-in user changes, so the reader's own
// registration follows the account.
QCoro::Task<Event> loadEventDetail(Ref& ref, const qint64& eventId);
inline const Family<qint64, FutureProvider<Event>> eventDetailProvider{"eventDetailProvider", &loadEventDetail};

// The reader's registrations; loaded again when the signed-in user changes.
QCoro::Task<QList<EventRegistration>> loadMyRegistrations(Ref& ref);
inline const FutureProvider<QList<EventRegistration>> myRegistrationsProvider{"myRegistrationsProvider",
                                                                              &loadMyRegistrations};
