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
enum class UrlSuffix
{
    Get,
    Post,
    Put,
    Patch,
    Delete
};
QString urlSuffixName(UrlSuffix suffix);  // "GET", "POST", ...

struct RequestOptions
{
    std::optional<Json> data{};  // JSON body (never sent with GET)
    std::optional<FormData> formData{};  // takes the place of data
    bool optionalAuthorization = false;  // send the token only when one is stored
    // Entries that are null or an empty text are dropped before sending; everything
    // else (0, false, lists) is sent.
    std::optional<QueryParameters> queryParameters{};
};

class ServerAddress;
class SessionEvents;
class SessionStore;

// Whether a token can go into the "Authorization" header as it is: one or more
// visible ASCII characters, so it can neither end that header nor add another.
// Tokens are checked before they are stored and again before they are sent.
bool isWellFormedToken(QStringView token);

class NetworkRepository
{
public:
    NetworkRepository(std::shared_ptr<HttpClient> client, std::shared_ptr<SessionStore> session,
                      std::shared_ptr<const ServerAddress> address, std::shared_ptr<SessionEvents> events);

    // path is relative to the current base address ("auth/login") or a full address.
    // Throws DataException for every failure of the request; a failure to read the
    // token store passes through as it is. A stored token that is not well formed
    // counts as none.
    QCoro::Task<ApiAnswer> getRequest(QString path, UrlSuffix suffix, bool authRequired, RequestOptions options = {});

private:
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<SessionStore> m_session;
    std::shared_ptr<const ServerAddress> m_address;
    std::shared_ptr<SessionEvents> m_events;
};

std::shared_ptr<NetworkRepository> makeNetworkRepository(Ref& ref);

inline const Provider<std::shared_ptr<NetworkRepository>> networkRepositoryProvider{"networkRepositoryProvider",
                                                                                    &makeNetworkRepository};
