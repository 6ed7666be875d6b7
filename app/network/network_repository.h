#pragma once

// The one request routine through which every call to the library service goes.
#include "network/client_failure.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>

class HttpClient;

// The method of a request.
enum class UrlSuffix { GET, POST, PUT, PATCH, DELETE };
QString urlSuffixName(UrlSuffix suffix);  // "GET", "POST", ...

// A multipart body: text fields and local files, in order.
struct FormData
{
    struct File
    {
        QString field;
        QString filePath;  // the part's file name is the last segment of this path
    };
    QList<QPair<QString, QString>> fields;
    QList<File> files;
};

// Query values keep their order; entries that are null or an empty text are dropped
// before sending, everything else (0, false, lists) is sent.
using QueryParameters = QList<QPair<QString, Json>>;

struct RequestOptions
{
    std::optional<Json> data;           // JSON body (never sent with GET)
    std::optional<FormData> formData;   // takes the place of data
    bool optionalAuthorization = false; // send the token only when one is stored
    std::optional<QueryParameters> queryParameters;
};

// The service's answer: status, headers and the decoded body (JSON, or text).
struct ApiAnswer
{
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::variant<std::monostate, Json, QString> body;

    // The JSON body, or null when the answer was not JSON.
    const Json& json() const;
    QByteArray header(QByteArrayView name) const;
};

class NetworkRepository
{
public:
    explicit NetworkRepository(ProviderContainer& container) : m_container(container) {}

    // path is relative to the current base address ("auth/login") or a full address.
    // Throws DataException for every failure.
    QCoro::Task<ApiAnswer> getRequest(QString path, UrlSuffix suffix, bool authRequired, RequestOptions options = {});

private:
    ProviderContainer& m_container;
};

inline const Provider<std::shared_ptr<NetworkRepository>> networkRepositoryProvider{
    "networkRepositoryProvider", [](Ref& ref) { return std::make_shared<NetworkRepository>(ref.container()); }};
