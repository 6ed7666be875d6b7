#pragma once

// The one HTTP client of the application, shared by the request routine and the
// remote configuration. It sends a request and gives the answer, or throws an
// HttpClientError that says what went wrong.
#include "env/server_address.h"
#include "network/client_failure.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"
#include "toolkit/worker_thread.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

class QHttpMultiPart;
class QNetworkReply;
class QNetworkRequest;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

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

// Query values keep their order. Texts go as they are, numbers and booleans in their
// text form, a list as the key repeated once per element, a map as key[name].
using QueryParameters = QList<QPair<QString, Json>>;

// The service's answer: status, headers and the decoded body. A JSON answer is
// decoded; any other answer stays text; an empty body is no body.
struct ApiAnswer
{
    int statusCode = 0;
    HeaderList headers;
    ClientFailure::Body body;

    // The JSON body, or null when the answer was not JSON.
    const Json& json() const;
    // The first header of that name, compared without case; empty when absent.
    QByteArray header(QByteArrayView name) const;

    // The origin of the service address the answer came from: picture paths in the
    // answer's records become full addresses on it. Set by the request routine.
    std::optional<QString> pictureOrigin;
    // Set by the client for a body too large to decode on the window's thread: its
    // records are read, and its JSON is freed, on a worker thread as well.
    bool large = false;

    ApiAnswer() = default;
    ApiAnswer(ApiAnswer&&) noexcept = default;
    ApiAnswer& operator=(ApiAnswer&&) noexcept = default;
    ApiAnswer(const ApiAnswer&) = default;
    ApiAnswer& operator=(const ApiAnswer&) = default;
    ~ApiAnswer();

    // The answer's records: reader(json()) with picture paths resolved on
    // pictureOrigin. read<T>() reads with T::fromJson. A large answer is read on a
    // worker thread, so the reader builds plain values only (no QObject), and what
    // it captures by reference must outlive the read: await it at once.
    template <class Reader>
    QCoro::Task<std::invoke_result_t<Reader&, const Json&>> read(Reader reader) const
    {
        if (!large)
            co_return readHere(reader);
        co_return co_await onWorkerThread([this, &reader] { return readHere(reader); });
    }
    template <class T>
    QCoro::Task<T> read() const
    {
        return read([](const Json& value) { return T::fromJson(value); });
    }

private:
    template <class Reader>
    auto readHere(Reader& reader) const
    {
        std::optional<PictureOriginScope> scope;
        if (pictureOrigin)
            scope.emplace(*pictureOrigin);
        return reader(json());
    }
};

struct HttpRequest
{
    QByteArray method = QByteArrayLiteral("GET");
    QUrl url;  // a full address
    QueryParameters query;
    HeaderList headers;
    // No body, JSON bytes, or a multipart form.
    std::variant<std::monostate, QByteArray, FormData> body;
    // Every status is an answer, not only 200 to 299.
    bool acceptAnyStatus = false;
};

// A request that ended without an accepted answer.
class HttpClientError : public std::exception
{
public:
    explicit HttpClientError(ClientFailure failure);
    const ClientFailure& failure() const { return m_failure; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    ClientFailure m_failure;
    QByteArray m_what;
};

// Held by a shared_ptr: a request in flight keeps the client (and its connections)
// alive until it settles.
class HttpClient : public std::enable_shared_from_this<HttpClient>
{
public:
    static constexpr std::chrono::milliseconds defaultConnectTimeout{50'000};
    static constexpr std::chrono::milliseconds defaultReceiveTimeout{50'000};
    static constexpr std::chrono::milliseconds defaultRequestLimit{120'000};
    static constexpr std::chrono::milliseconds defaultUploadLimit{600'000};
    // The largest answer body taken in (after decompression); a larger one fails as
    // AnswerTooLarge as soon as its length is declared or that much has arrived.
    static constexpr qint64 maxAnswerBytes = 10 * 1024 * 1024;

    HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Connect: until the connection carries the request. Receive: the longest
    // silence after that, while the request goes out and the answer comes in.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
    // The whole request, from start to the last byte, however steadily bytes come:
    // one limit for requests without a file, one for uploads. Running out is a
    // receive time-out.
    void setTotalLimits(std::chrono::milliseconds request, std::chrono::milliseconds upload);

    // "Accept: application/json" unless the request names its own. Certificate
    // errors are never ignored; redirects are followed only within the origin of
    // the request, so its headers never reach another host. A JSON answer nested
    // deeper than maxJsonDepth fails as UnreadableAnswer; large bodies are decoded
    // on a worker thread, so no answer holds up the window.
    QCoro::Task<ApiAnswer> send(HttpRequest request);

private:
    QNetworkReply* start(const QNetworkRequest& networkRequest, const HttpRequest& request, QHttpMultiPart* multipart);

    QNetworkAccessManager m_network;
    std::chrono::milliseconds m_connectTimeout = defaultConnectTimeout;
    std::chrono::milliseconds m_receiveTimeout = defaultReceiveTimeout;
    std::chrono::milliseconds m_requestLimit = defaultRequestLimit;
    std::chrono::milliseconds m_uploadLimit = defaultUploadLimit;
};

inline const Provider<std::shared_ptr<HttpClient>> clientProvider{"clientProvider",
                                                                  [](Ref&) { return std::make_shared<HttpClient>(); }};
