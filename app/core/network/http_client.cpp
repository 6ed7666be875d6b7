#include "network/http_client.h"

#include "network/multipart_body.h"
#include "network/query_string.h"
#include "network/transfer_deadline.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QCoro/QCoroNetworkReply>

#include <optional>

namespace {

// Owns a reply until the request settles. The manager may have deleted it already
// when it went first.
class ReplyHandle
{
public:
    explicit ReplyHandle(QNetworkReply* reply) : m_reply(reply) { }
    ReplyHandle(const ReplyHandle&) = delete;
    ReplyHandle& operator=(const ReplyHandle&) = delete;
    ~ReplyHandle()
    {
        if (m_reply)
            m_reply->deleteLater();
    }

    QNetworkReply* get() const { return m_reply; }

private:
    QPointer<QNetworkReply> m_reply;
};

// Bodies larger than this are decoded on a worker thread: reading megabytes of JSON
// takes long enough to hold up the window.
constexpr qsizetype decodedInPlaceUpTo = 256 * 1024;

// What the reply's signals told while it ran.
struct ReplyEvents
{
    bool certificateRejected = false;
    std::optional<int> refusedRedirectStatus;
    bool tooLarge = false;
};

struct DecodedBody
{
    ClientFailure::Body body;
    bool tooDeep = false;
};

bool isJsonType(const QByteArray& contentType)
{
    const QByteArray mime = contentType.split(';').constFirst().trimmed().toLower();
    return mime == "application/json" || mime == "text/json" || mime.endsWith("+json");
}

// A JSON answer is decoded, any other stays text (so does JSON that does not parse);
// an empty body is no body.
DecodedBody decodeBody(const QByteArray& contentType, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    if (isJsonType(contentType)) {
        JsonParseError error = JsonParseError::NoError;
        if (std::optional<Json> json = parseJson(bytes, &error))
            return {std::move(*json)};
        if (error == JsonParseError::TooDeep)
            return {std::monostate(), true};
    }
    return {QString::fromUtf8(bytes)};
}

// Small bodies are decoded at once, larger ones on a worker thread while the window
// goes on.
QCoro::Task<DecodedBody> decodeWithoutBlocking(QByteArray contentType, QByteArray bytes)
{
    if (bytes.size() <= decodedInPlaceUpTo)
        co_return decodeBody(contentType, bytes);
    co_return co_await onWorkerThread(
        [contentType = std::move(contentType), bytes = std::move(bytes)] { return decodeBody(contentType, bytes); });
}

int effectivePort(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl& origin, const QUrl& target)
{
    return origin.scheme() == target.scheme() && origin.host().compare(target.host(), Qt::CaseInsensitive) == 0
        && effectivePort(origin) == effectivePort(target);
}

// The reply holds a whole answer: no error, or one that Qt derives from the status.
bool answerIsComplete(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return error == QNetworkReply::NoError || (code >= 201 && code <= 299)
        || error == QNetworkReply::ProtocolInvalidOperationError || (code >= 401 && code <= 499);
}

ClientFailure::Kind transportKind(QNetworkReply::NetworkError error, const TransferDeadline& deadline)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return ClientFailure::Kind::ConnectionError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return deadline.isConnected() ? ClientFailure::Kind::ReceiveTimeout : ClientFailure::Kind::ConnectionTimeout;
    case QNetworkReply::SslHandshakeFailedError:
        return ClientFailure::Kind::BadCertificate;
    case QNetworkReply::OperationCanceledError:
        return ClientFailure::Kind::Cancelled;
    default:
        return ClientFailure::Kind::Other;
    }
}

// The transport's own words, for crash reports. Qt may quote the address; its query
// can carry personal data, so only scheme, host and path stay.
QString transportMessage(const QNetworkReply& reply, const QUrl& url)
{
    QString message = reply.errorString();
    const QString bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    message.replace(url.toString(QUrl::FullyEncoded), bare);
    message.replace(url.toString(), bare);
    return message;
}

[[noreturn]] void fail(ClientFailure::Kind kind, QString message, std::optional<int> status = std::nullopt,
                       ClientFailure::Body body = std::monostate(), bool largeBody = false)
{
    ClientFailure failure;
    failure.kind = kind;
    failure.message = std::move(message);
    failure.statusCode = status;
    failure.body = std::move(body);
    failure.large = largeBody;
    throw HttpClientError(std::move(failure));
}

QNetworkRequest networkRequestFor(const HttpRequest& request, const QUrl& url)
{
    QNetworkRequest networkRequest(url);
    networkRequest.setRawHeader("Accept", "application/json");
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // The cap counts a compressed answer as it inflates (watchSize, and the reading of the
    // body). Qt's own check would end a large one as an empty answer, not as too large.
    networkRequest.setDecompressedSafetyCheckThreshold(-1);
    // No cookie jar in between: the token is the only credential a request carries.
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return networkRequest;
}

// Certificate errors are noted (never ignored); a redirect is followed only within
// the origin of the request.
std::shared_ptr<ReplyEvents> watchEvents(QNetworkReply* reply, const QUrl& url)
{
    const auto events = std::make_shared<ReplyEvents>();
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [events](const QList<QSslError>&) { events->certificateRejected = true; });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [events, reply, url](const QUrl& target) {
        if (sameOrigin(url, url.resolved(target))) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        events->refusedRedirectStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->abort();
    });
    return events;
}

// An answer over the cap is refused as soon as its declared length, or what has
// arrived of it, tells so.
void watchSize(QNetworkReply* reply, const std::shared_ptr<ReplyEvents>& events)
{
    const auto refuseOver = [events, reply](qint64 bytes) {
        if (bytes <= HttpClient::maxAnswerBytes || events->tooLarge)
            return;
        events->tooLarge = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseOver] {
        bool declared = false;
        const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&declared);
        if (declared)
            refuseOver(length);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, refuseOver] { refuseOver(reply->bytesAvailable()); });
}

std::optional<int> statusOf(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
}

}  // namespace

const Json& ApiAnswer::json() const
{
    static const Json none;
    const Json* decoded = std::get_if<Json>(&body);
    return decoded ? *decoded : none;
}

namespace {
void releaseLargeBody(bool large, ClientFailure::Body& body)
{
    Json* decoded = std::get_if<Json>(&body);
    if (large && decoded && decoded->is_structured())
        releaseOnWorkerThread(std::move(*decoded));
}
}  // namespace

ApiAnswer::~ApiAnswer()
{
    releaseLargeBody(large, body);
}

ClientFailure::~ClientFailure()
{
    releaseLargeBody(large, body);
}

QByteArray ApiAnswer::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpClientError::HttpClientError(ClientFailure failure)
    : m_failure(std::move(failure)),
      m_what(m_failure.describe().toUtf8())
{ }

HttpClient::HttpClient() = default;

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
{
    m_connectTimeout = connect;
    m_receiveTimeout = receive;
}

void HttpClient::setTotalLimits(std::chrono::milliseconds request, std::chrono::milliseconds upload)
{
    m_requestLimit = request;
    m_uploadLimit = upload;
}

QNetworkReply* HttpClient::start(const QNetworkRequest& networkRequest, const HttpRequest& request,
                                 QHttpMultiPart* multipart)
{
    if (request.method == "GET")
        return m_network.get(networkRequest);  // never a body
    if (multipart)
        return m_network.sendCustomRequest(networkRequest, request.method, multipart);
    const auto* bytes = std::get_if<QByteArray>(&request.body);
    const QByteArray data = bytes ? *bytes : QByteArray();
    // post and put say "Content-Length: 0" for no body, which servers want of them.
    if (request.method == "POST")
        return m_network.post(networkRequest, data);
    if (request.method == "PUT")
        return m_network.put(networkRequest, data);
    return m_network.sendCustomRequest(networkRequest, request.method, data);
}

QCoro::Task<ApiAnswer> HttpClient::send(HttpRequest request)
{
    const auto keepAlive = weak_from_this().lock();
    std::unique_ptr<QHttpMultiPart> multipart;
    bool upload = false;
    if (const auto* form = std::get_if<FormData>(&request.body); form && request.method != "GET") {
        multipart = buildMultipartBody(*form);
        upload = !form->files.isEmpty();
    }

    const QUrl url = withQuery(request.url, request.query);
    const QNetworkRequest networkRequest = networkRequestFor(request, url);
    const ReplyHandle reply(start(networkRequest, request, multipart.get()));
    if (multipart)
        multipart.release()->setParent(reply.get());
    QNetworkReply* const running = reply.get();
    auto* deadline
        = new TransferDeadline(m_connectTimeout, m_receiveTimeout, upload ? m_uploadLimit : m_requestLimit, running);
    deadline->watch(running);
    const std::shared_ptr<ReplyEvents> events = watchEvents(running, url);
    watchSize(running, events);

    co_await running;

    if (const std::optional<ClientFailure::Kind> timedOut = deadline->expired())
        fail(*timedOut, transportMessage(*running, url));
    if (events->tooLarge)
        fail(ClientFailure::Kind::AnswerTooLarge, QStringLiteral("Answer over %1 bytes refused").arg(maxAnswerBytes),
             statusOf(*running));
    if (events->refusedRedirectStatus)
        fail(ClientFailure::Kind::BadResponse, QStringLiteral("Redirect to another origin refused"),
             events->refusedRedirectStatus);
    if (events->certificateRejected)
        fail(ClientFailure::Kind::BadCertificate, transportMessage(*running, url));

    const std::optional<int> status = statusOf(*running);
    if (!status || !answerIsComplete(running->error()))
        fail(transportKind(running->error(), *deadline), transportMessage(*running, url));

    ApiAnswer answer;
    answer.statusCode = *status;
    answer.headers = running->rawHeaderPairs();
    // Named, not temporaries in the co_await: GCC 12 releases such temporaries twice.
    QByteArray contentType = running->rawHeader("Content-Type");
    // At most one byte past the cap: a compressed answer inflates only as it is read,
    // so its size is known only here.
    QByteArray bytes = running->isOpen() ? running->read(maxAnswerBytes + 1) : QByteArray();
    if (bytes.size() > maxAnswerBytes)
        fail(ClientFailure::Kind::AnswerTooLarge, QStringLiteral("Answer over %1 bytes refused").arg(maxAnswerBytes),
             answer.statusCode);
    answer.large = bytes.size() > decodedInPlaceUpTo;
    QCoro::Task<DecodedBody> decoding = decodeWithoutBlocking(std::move(contentType), std::move(bytes));
    DecodedBody decoded = co_await std::move(decoding);
    if (decoded.tooDeep)
        fail(ClientFailure::Kind::UnreadableAnswer,
             QStringLiteral("JSON answer nested deeper than %1 levels").arg(maxJsonDepth), answer.statusCode);
    answer.body = std::move(decoded.body);
    const bool accepted = answer.statusCode >= 200 && answer.statusCode <= 299;
    if (!accepted && !request.acceptAnyStatus)
        fail(ClientFailure::Kind::BadResponse, QString(), answer.statusCode, std::move(answer.body), answer.large);
    co_return answer;
}
