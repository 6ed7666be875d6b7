#pragma once

#include "models/event.h"
#include "toolkit/provider.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class NetworkRepository;

// Library events: the list, one event, registering for one and the reader's own
// registrations. The list and an event go with the token when one is stored, so the
// reader's own registration shows. Holds nothing between calls.
class EventsRepository
{
public:
    explicit EventsRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~EventsRepository() = default;
    EventsRepository(const EventsRepository&) = delete;
    EventsRepository& operator=(const EventsRepository&) = delete;

    // GET "events" with the request's query. Throws DataException.
    virtual QCoro::Task<EventsResponse> apiEvents(EventsRequest request);
    // GET events/{id}: "data", or an event without fields when that is not an object.
    // Throws DataException.
    virtual QCoro::Task<Event> apiEvent(qint64 eventId);
    // POST events/{id}/registrations: a form with the one file "payment_proof" when a
    // proof is given, else no body. A proof that cannot be read sends nothing and
    // fails as unexpected. Every answer is returned. Throws DataException.
    virtual QCoro::Task<EventRegistrationAnswer> apiRegister(qint64 eventId, std::optional<QString> paymentProofPath);
    // GET "me/event-registrations", one page of 100. Throws DataException.
    virtual QCoro::Task<QList<EventRegistration>> apiMyRegistrations();

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<EventsRepository> makeEventsRepository(Ref& ref);

inline const Provider<std::shared_ptr<EventsRepository>> eventsRepository{"eventsRepository", &makeEventsRepository};
