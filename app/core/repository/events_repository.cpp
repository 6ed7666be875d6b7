/*
 * Reads library events and registers the reader for them. Each call builds its options, awaits one
 * request and turns the body into a model inside the same try block, so failures in sending and in
 * reading both leave as DataException. The list and the single event take a token if there is one,
 * while registering and listing the reader's registrations demand it.
 */
#include "repository/events_repository.h"

#include "network/data_exception.h"
#include "network/multipart_body.h"
#include "network/network_repository.h"
#include "network/query_string.h"

namespace {

// Shared by the single event and its registrations: 7 gives "events/7", to which apiRegister()
// adds "/registrations".
QString eventPath(qint64 eventId)
{
    return QStringLiteral("events/") + QString::number(eventId);
}

}  // namespace

std::shared_ptr<EventsRepository> makeEventsRepository(Ref& ref)
{
    return std::make_shared<EventsRepository>(ref.watch(networkRepositoryProvider));
}

EventsRepository::EventsRepository(std::shared_ptr<NetworkRepository> network) : m_network(std::move(network))
{ }

QCoro::Task<EventsResponse> EventsRepository::apiEvents(EventsRequest request)
{
    try {
        const auto network = m_network;
        RequestOptions options{.optionalAuthorization = true, .queryParameters = queryParametersOf(request.toJson())};
        const ApiAnswer answer
            = co_await network->getRequest(QStringLiteral("events"), UrlSuffix::Get, false, std::move(options));
        co_return co_await answer.read<EventsResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<Event> EventsRepository::apiEvent(qint64 eventId)
{
    try {
        const auto network = m_network;
        RequestOptions options{.optionalAuthorization = true};
        const ApiAnswer answer
            = co_await network->getRequest(eventPath(eventId), UrlSuffix::Get, false, std::move(options));
        // The await stays inside the try, so a failure while reading the body reaches the handler
        // below as well.
        co_return co_await answer.read([](const Json& body) { return Event::fromJson(Envelope::dataOf(body)); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<EventRegistrationAnswer> EventsRepository::apiRegister(qint64 eventId,
                                                                   std::optional<QString> paymentProofPath)
{
    try {
        const auto network = m_network;
        RequestOptions options;
        // Without a proof the form data stays unset and the post goes out with default options.
        if (paymentProofPath) {
            FormData form;
            form.files.append({QStringLiteral("payment_proof"), *paymentProofPath});
            // This has to come before the form is moved into the options, since the moved-from
            // form can no longer be relied on to list its file. It also comes before the request,
            // so a throw here goes straight to the handler and nothing is sent.
            requireReadableFiles(form);
            options.formData = std::move(form);
        }
        const ApiAnswer answer = co_await network->getRequest(eventPath(eventId) + QStringLiteral("/registrations"),
                                                              UrlSuffix::Post, true, std::move(options));
        co_return co_await answer.read<EventRegistrationAnswer>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<QList<EventRegistration>> EventsRepository::apiMyRegistrations()
{
    try {
        const auto network = m_network;
        // No authorization option is set here, because the true passed to getRequest() already
        // demands the token.
        RequestOptions options{.queryParameters = QueryParameters{{QStringLiteral("per_page"), 100}}};
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("me/event-registrations"), UrlSuffix::Get,
                                                              true, std::move(options));
        co_return co_await answer.read(
            [](const Json& body) { return readList<EventRegistration>(Envelope::dataOf(body)); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
