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
    std::optional<Json> data;           // JSON body (never sent with GET)
    std::optional<FormData> formData;   // takes the place of data
    bool optionalAuthorization = false; // send the token only when one is stored
    // Entries that are null or an empty text are dropped before sending; everything
    // else (0, false, lists) is sent.
    std::optional<QueryParameters> queryParameters;
};

class NetworkRepository
{
public:
    explicit NetworkRepository(ProviderContainer& container) : m_container(container) {}

    // path is relative to the current base address ("auth/login") or a full address.
    // Throws DataException for every failure of the request; a failure to read the
    // token store passes through as it is.
    QCoro::Task<ApiAnswer> getRequest(QString path, UrlSuffix suffix, bool authRequired, RequestOptions options = {});

private:
    ProviderContainer& m_container;
};

inline const Provider<std::shared_ptr<NetworkRepository>> networkRepositoryProvider{
    "networkRepositoryProvider", [](Ref& ref) { return std::make_shared<NetworkRepository>(ref.container()); }};
