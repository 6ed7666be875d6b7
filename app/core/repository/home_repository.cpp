/*
 * Serves the home page with a list of libraries, a single library and the unread notifications.
 * Each call is one GET whose answer is read inside the try block, so failures surface as
 * DataException. They differ in the token: the list goes without it, the other two require it.
 */
#include "repository/home_repository.h"

#include "network/data_exception.h"
#include "network/network_repository.h"
#include "network/query_string.h"

std::shared_ptr<HomeRepository> makeHomeRepository(Ref& ref)
{
    return std::make_shared<HomeRepository>(ref.watch(networkRepositoryProvider));
}

HomeRepository::HomeRepository(std::shared_ptr<NetworkRepository> network) : m_network(std::move(network))
{ }

QCoro::Task<HomeResponse> HomeRepository::apiHome(HomeRequest request)
{
    try {
        const auto network = m_network;
        // The same request picks the path and supplies the query, so the two must agree:
        // searchesNearby() has to be true just when the query is meant for the nearby path.
        const QString path
            = request.searchesNearby() ? QStringLiteral("libraries/nearby") : QStringLiteral("libraries");
        RequestOptions options{.queryParameters = queryParametersOf(request.toJson())};
        const ApiAnswer answer = co_await network->getRequest(path, UrlSuffix::Get, false, std::move(options));
        co_return co_await answer.read<HomeResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<Library> HomeRepository::apiLibrary(qint64 libraryId)
{
    try {
        const auto network = m_network;
        // An id of 12 asks for "libraries/12". There is no query, so the options are left at their
        // default.
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("libraries/") + QString::number(libraryId),
                                                              UrlSuffix::Get, true);
        co_return co_await answer.read([](const Json& body) { return Library::fromJson(Envelope::dataOf(body)); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<NotificationsResponse> HomeRepository::apiUnreadNotifications()
{
    try {
        const auto network = m_network;
        // One entry a page keeps the answer small, since the bell needs the number of unread
        // notifications and not their texts.
        RequestOptions options{
            .queryParameters = QueryParameters{{QStringLiteral("status"), "unread"}, {QStringLiteral("per_page"), 1}}};
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("me/notifications"), UrlSuffix::Get, true,
                                                              std::move(options));
        co_return co_await answer.read<NotificationsResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
