#pragma once

// The one request routine through which every call to the library service goes.
#include "network/http_client.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// The method of a request.
enum class UrlSuffix { Get, Post, Put, Patch, Delete };
QString urlSuffixName(UrlSuffix suffix);  // "GET", "POST", ...

struct RequestOptions
{
    std::optional<Json> data{};         // JSON body (never sent with GET)
    std::optional<FormData> formData{}; // takes the place of data
    bool optionalAuthorization = false; // send the token only when one is stored
    // Entries that are null or an empty text are dropped before sending; everything
    // else (0, false, lists) is sent.
    std::optional<QueryParameters> queryParameters{};
};

class ServerAddress;
class SessionEvents;
class SessionStore;

class NetworkRepository
{
public:
    NetworkRepository(std::shared_ptr<HttpClient> client, std::shared_ptr<SessionStore> session,
                      std::shared_ptr<const ServerAddress> address, std::shared_ptr<SessionEvents> events);

    // path is relative to the current base address ("auth/login") or a full address.
    // Throws DataException for every failure of the request; a failure to read the
    // token store passes through as it is.
    QCoro::Task<ApiAnswer> getRequest(QString path, UrlSuffix suffix, bool authRequired, RequestOptions options = {});

private:
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<SessionStore> m_session;
    std::shared_ptr<const ServerAddress> m_address;
    std::shared_ptr<SessionEvents> m_events;
};

std::shared_ptr<NetworkRepository> makeNetworkRepository(Ref& ref);

inline const Provider<std::shared_ptr<NetworkRepository>> networkRepositoryProvider{
    "networkRepositoryProvider", &makeNetworkRepository};
