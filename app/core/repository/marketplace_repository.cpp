/*
 * Holds two repositories: one for marketplace listings and purchase requests, the other for
 * sending feedback. The marketplace calls all pass through call(), which puts the path on the
 * legacy address and turns failures into DataException. Feedback goes to a plain path through the
 * network object and does its own conversion. Both posts give back just the answer's message as
 * text.
 */
#include "repository/marketplace_repository.h"

#include "env/server_address.h"
#include "models/record_json.h"
#include "models/response/api_response.h"
#include "network/data_exception.h"
#include "network/query_string.h"
#include "utils/json_utils.h"

namespace {

// For listing 5 this is "marketplace/5"; a purchase request adds "/purchase-requests" to it.
QString listingPath(qint64 listingId)
{
    return QStringLiteral("marketplace/") + QString::number(listingId);
}

// The answer's "message" as text; "" without one.
QString messageOf(const ApiAnswer& answer)
{
    return JsonUtils::string(answer.json(), {"message"}).value_or(QString());
}

}  // namespace

std::shared_ptr<MarketplaceRepository> makeMarketplaceRepository(Ref& ref)
{
    return std::make_shared<MarketplaceRepository>(ref.watch(networkRepositoryProvider),
                                                   ref.watch(serverAddressProvider));
}

// Needs the network alone, since feedback does not use the legacy address.
std::shared_ptr<FeedbackRepository> makeFeedbackRepository(Ref& ref)
{
    return std::make_shared<FeedbackRepository>(ref.watch(networkRepositoryProvider));
}

MarketplaceRepository::MarketplaceRepository(std::shared_ptr<NetworkRepository> network,
                                             std::shared_ptr<const ServerAddress> address)
    : m_network(std::move(network)),
      m_address(std::move(address))
{ }

// Callers prepare the query or the body in options, and this adds the address and the error
// conversion. The token is never required here, and none of the callers turns on the optional one.
QCoro::Task<ApiAnswer> MarketplaceRepository::call(QString path, UrlSuffix method, RequestOptions options)
{
    try {
        const auto network = m_network;
        // The legacy address is worked out before the await can suspend, so only the network
        // object needs a copy that outlives this repository.
        co_return co_await network->getRequest(m_address->legacyUrl(path), method, false, std::move(options));
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<PageResult<MarketplaceListing>> MarketplaceRepository::apiListings(MarketplaceFilters filters, qint64 page)
{
    RequestOptions options{.queryParameters = queryParametersOf(filters.toQuery(page))};
    const ApiAnswer answer = co_await call(QStringLiteral("marketplace"), UrlSuffix::Get, std::move(options));
    co_return co_await answer.read([page](const Json& body) {
        // Unlike other lists, the items and their paging both live in "data".
        const Json& data = nestedObject(body, {"data"});
        // Both lookups start from "data", so a body without it has neither listings nor paging to
        // offer. The page asked for is captured by value and passed on with them.
        return PageResult<MarketplaceListing>::fromPage(readList<MarketplaceListing>(fieldOf(data, {"listings"})),
                                                        Pagination::fromJson(nestedObject(data, {"pagination"})), page);
    });
}

QCoro::Task<MarketplaceListing> MarketplaceRepository::apiListing(qint64 listingId)
{
    const ApiAnswer answer = co_await call(listingPath(listingId), UrlSuffix::Get);
    co_return co_await answer.read(
        [](const Json& body) { return MarketplaceListing::fromJson(Envelope::dataOf(body)); });
}

QCoro::Task<QString> MarketplaceRepository::apiRequestToBuy(qint64 listingId, PurchaseRequest request)
{
    // The body is made from the request before the first await, and the listing's id travels in
    // the path alone.
    RequestOptions options{.data = request.toJson()};
    const ApiAnswer answer = co_await call(listingPath(listingId) + QStringLiteral("/purchase-requests"),
                                           UrlSuffix::Post, std::move(options));
    // An empty text means the answer carried no message; it does not signal a failure, which would
    // have been thrown by the call above.
    co_return messageOf(answer);
}

FeedbackRepository::FeedbackRepository(std::shared_ptr<NetworkRepository> network) : m_network(std::move(network))
{ }

QCoro::Task<QString> FeedbackRepository::apiSendFeedback(FeedbackRequest request)
{
    try {
        const auto network = m_network;
        // The token is optional: a guest can send feedback too, and a signed-in reader's goes out
        // with the token.
        RequestOptions options{.data = request.toJson(), .optionalAuthorization = true};
        const ApiAnswer answer
            = co_await network->getRequest(QStringLiteral("feedback"), UrlSuffix::Post, false, std::move(options));
        co_return messageOf(answer);
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

// Not a coroutine itself: it starts apiListing() and returns that task. The id is copied into the
// call, so the reference need not outlive this function.
QCoro::Task<MarketplaceListing> loadMarketplaceListing(Ref& ref, const qint64& listingId)
{
    return ref.watch(marketplaceRepository)->apiListing(listingId);
}
