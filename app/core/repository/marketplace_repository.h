#pragma once

#include "models/marketplace_listing.h"
#include "models/response/page_result.h"
#include "network/network_repository.h"
#include "toolkit/provider.h"

#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class ServerAddress;

// Books that libraries offer for sale: the list, one listing, a request to buy. Served
// at the legacy address and never with the token. Holds nothing between calls.
class MarketplaceRepository
{
public:
    MarketplaceRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<const ServerAddress> address);
    virtual ~MarketplaceRepository() = default;
    MarketplaceRepository(const MarketplaceRepository&) = delete;
    MarketplaceRepository& operator=(const MarketplaceRepository&) = delete;

    // GET "marketplace", page from 1: "data"."listings" with "data"."pagination".
    // Throws DataException.
    virtual QCoro::Task<PageResult<MarketplaceListing>> apiListings(MarketplaceFilters filters, qint64 page);
    // GET marketplace/{id}; 404 once the listing is gone. Throws DataException.
    virtual QCoro::Task<MarketplaceListing> apiListing(qint64 listingId);
    // POST marketplace/{id}/purchase-requests: the answer's message, "" without one.
    // Throws DataException.
    virtual QCoro::Task<QString> apiRequestToBuy(qint64 listingId, PurchaseRequest request);

private:
    // One legacy request without the token; the answer's records read by reader.
    QCoro::Task<ApiAnswer> call(QString path, UrlSuffix method, RequestOptions options = {});

    std::shared_ptr<NetworkRepository> m_network;
    std::shared_ptr<const ServerAddress> m_address;
};

// Feedback about the program or a library, on the versioned address, with the token
// only when one is stored (a guest may send it, and a 401 never ends a session).
class FeedbackRepository
{
public:
    explicit FeedbackRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~FeedbackRepository() = default;
    FeedbackRepository(const FeedbackRepository&) = delete;
    FeedbackRepository& operator=(const FeedbackRepository&) = delete;

    // POST "feedback": the answer's message, "" without one. Throws DataException.
    virtual QCoro::Task<QString> apiSendFeedback(FeedbackRequest request);

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<MarketplaceRepository> makeMarketplaceRepository(Ref& ref);
std::shared_ptr<FeedbackRepository> makeFeedbackRepository(Ref& ref);

inline const Provider<std::shared_ptr<MarketplaceRepository>> marketplaceRepository{"marketplaceRepository",
                                                                                    &makeMarketplaceRepository};
inline const Provider<std::shared_ptr<FeedbackRepository>> feedbackRepository{"feedbackRepository",
                                                                              &makeFeedbackRepository};

// One listing's page; dropped when no screen watches it.
QCoro::Task<MarketplaceListing> loadMarketplaceListing(Ref& ref, const qint64& listingId);
inline const Family<qint64, FutureProvider<MarketplaceListing>> marketplaceListingProvider{"marketplaceListingProvider",
                                                                                           &loadMarketplaceListing};
