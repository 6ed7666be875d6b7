/*
 * Sends one HTTP request as a coroutine and either returns the answer or throws HttpClientError.
 * send builds the body and the network request, starts the reply, attaches a deadline and two
 * signal handlers, and suspends until the reply finishes. The handlers note what they saw in a
 * shared ReplyEvents. On resuming, the noted causes are checked first, then transport errors, then
 * the status, so the most specific cause is the one reported.
 */
#include "network/http_client.h"

#include "network/multipart_body.h"
#include "network/query_string.h"
#include "network/transfer_deadline.h"

#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoro/QCoroNetworkReply>

#include <optional>

namespace {

// Qt may still be delivering a signal of the reply when its handle goes, so the deletion is left
// to the event loop.
struct DeleteLater
{
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, DeleteLater>;

// What the reply's signals told while it ran.
struct ReplyEvents
{
    bool certificateRejected = false;
    std::optional<int> refusedRedirectStatus;
};

bool isJsonType(const QByteArray& contentType)
{
    // Parameters are cut off first: "application/problem+json; charset=utf-8" counts as JSON by
    // its ending. split() gives at least one part, so constFirst() also holds for an empty header.
    const QByteArray mime = contentType.split(';').constFirst().trimmed().toLower();
    return mime == "application/json" || mime == "text/json" || mime.endsWith("+json");
}

ClientFailure::Body decodeBody(const QByteArray& contentType, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::monostate();
    if (isJsonType(contentType)) {
        // Text that is labelled JSON but does not parse falls through and is kept as a plain
        // string.
        if (std::optional<Json> json = parseJson(bytes))
            return std::move(*json);
    }
    return QString::fromUtf8(bytes);
}

int effectivePort(const QUrl& url)
{
    // The scheme's default port fills in for a missing one, so an https address with ":443" and
    // one without compare equal.
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl& origin, const QUrl& target)
{
    // A step from http to https on the same host is another origin too, since the scheme differs.
    return origin.scheme() == target.scheme() && origin.host().compare(target.host(), Qt::CaseInsensitive) == 0
        && effectivePort(origin) == effectivePort(target);
}

// Errors that Qt derives from the answer's status: the answer itself is complete.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // Qt numbers most errors for 4xx answers from 201 and those for 5xx answers from 401: status
    // 404 arrives as 203, status 503 as 403. Status 400 has the separate protocol error tested
    // below.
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
        // Qt has one timeout error for both phases, so the deadline's view of the connection
        // decides which kind it was.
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
    // Both spellings are replaced, because the message may hold the address percent-encoded or in
    // readable form.
    message.replace(url.toString(QUrl::FullyEncoded), bare);
    message.replace(url.toString(), bare);
    return message;
}

ApiAnswer readAnswer(QNetworkReply& reply, int status)
{
    ApiAnswer answer;
    answer.statusCode = status;
    answer.headers = reply.rawHeaderPairs();
    // A reply that is no longer open can't be read and counts as having an empty body.
    answer.body = decodeBody(reply.rawHeader("Content-Type"), reply.isOpen() ? reply.readAll() : QByteArray());
    return answer;
}

// The exception leaves send through its task, so the caller meets it when awaiting. As this never
// returns, the code after a call can rely on the check before it having passed.
[[noreturn]] void fail(ClientFailure::Kind kind, QString message, std::optional<int> status = std::nullopt,
                       ClientFailure::Body body = std::monostate())
{
    ClientFailure failure;
    failure.kind = kind;
    failure.message = std::move(message);
    failure.statusCode = status;
    failure.body = std::move(body);
    throw HttpClientError(std::move(failure));
}

QNetworkRequest networkRequestFor(const HttpRequest& request, const QUrl& url)
{
    QNetworkRequest networkRequest(url);
    networkRequest.setRawHeader("Accept", "application/json");
    // Setting a header again replaces its value, so a request that brings its own "Accept"
    // overrides the default above.
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Under this policy a redirect is followed only once redirectAllowed is emitted, which the
    // handler in send does after comparing origins.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // No cookie jar in between: the token is the only credential a request carries.
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return networkRequest;
}

}  // namespace

const Json& ApiAnswer::json() const
{
    // Gives text and empty bodies something to refer to after the call. A decoded body is returned
    // by reference into the answer, so it must not outlive that answer.
    static const Json none;
    const Json* decoded = std::get_if<Json>(&body);
    return decoded ? *decoded : none;
}

QByteArray ApiAnswer::header(QByteArrayView name) const
{
    // The first match wins, and an absent header looks the same as an empty one.
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The text is built from m_failure, since the parameter has been moved from; m_failure must
// therefore stay declared before m_what.
HttpClientError::HttpClientError(ClientFailure failure)
    : m_failure(std::move(failure)), m_what(m_failure.describe().toUtf8())
{
}

HttpClient::HttpClient() = default;

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
{
    m_connectTimeout = connect;
    m_receiveTimeout = receive;
}

// The request is taken by value so that it lives in the coroutine's frame and can still be read
// after the suspension.
QCoro::Task<ApiAnswer> HttpClient::send(HttpRequest request)
{
    const bool isGet = request.method == "GET";
    std::unique_ptr<QHttpMultiPart> multipart;
    // A GET goes out without a body, whatever the request holds.
    if (const auto* form = std::get_if<FormData>(&request.body); form && !isGet)
        multipart = buildMultipartBody(*form);

    const QUrl url = withQuery(request.url, request.query);
    const QNetworkRequest networkRequest = networkRequestFor(request, url);
    ReplyHandle reply;
    if (isGet) {
        reply.reset(m_network.get(networkRequest));
    } else if (multipart) {
        reply.reset(m_network.sendCustomRequest(networkRequest, request.method, multipart.get()));
        // The transfer reads from the multipart while it runs, so ownership passes to the reply,
        // which deletes it as its child.
        multipart.release()->setParent(reply.get());
    } else {
        const auto* bytes = std::get_if<QByteArray>(&request.body);
        const QByteArray data = bytes ? *bytes : QByteArray();
        if (request.method == "POST")
            reply.reset(m_network.post(networkRequest, data));
        else if (request.method == "PUT")
            reply.reset(m_network.put(networkRequest, data));
        else
            reply.reset(m_network.sendCustomRequest(networkRequest, request.method, data));
    }

    auto* deadline = new TransferDeadline(m_connectTimeout, m_receiveTimeout, reply.get());
    deadline->watch(reply.get());
    // The handlers hold their own share, so a late signal, while the reply waits for its deletion,
    // still writes to live memory after this coroutine has ended.
    const auto events = std::make_shared<ReplyEvents>();
    QNetworkReply* const running = reply.get();
    QObject::connect(running, &QNetworkReply::sslErrors, running, [events](const QList<QSslError>&) {
        events->certificateRejected = true;  // and never ignored
    });
    QObject::connect(running, &QNetworkReply::redirected, running, [events, running, url](const QUrl& target) {
        // The comparison is with the first address and not the previous hop, so a chain of
        // redirects can't leave the origin step by step.
        if (sameOrigin(url, url.resolved(target))) {
            Q_EMIT running->redirectAllowed();
            return;
        }
        // Stored before abort(), which emits finished and may resume the coroutine before this
        // handler returns.
        events->refusedRedirectStatus = running->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        running->abort();
    });

    co_await running;

    if (const std::optional<ClientFailure::Kind> timedOut = deadline->expired())
        fail(*timedOut, transportMessage(*running, url));
    // This must come before the reply's own error is looked at: after abort() that error is a
    // cancellation, and the refusal would be reported as Cancelled.
    if (events->refusedRedirectStatus)
        fail(ClientFailure::Kind::BadResponse, QStringLiteral("Redirect to another origin refused"),
             events->refusedRedirectStatus);
    if (events->certificateRejected)
        fail(ClientFailure::Kind::BadCertificate, transportMessage(*running, url));

    const QVariant status = running->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no answer came. A status with a transport error means the answer broke off,
    // so its partial body is not used.
    if (!status.isValid() || !isStatusError(running->error()))
        fail(transportKind(running->error(), *deadline), transportMessage(*running, url));

    ApiAnswer answer = readAnswer(*running, status.toInt());
    const bool accepted = answer.statusCode >= 200 && answer.statusCode <= 299;
    // With acceptAnyStatus the caller gets a 404 as an ordinary answer; otherwise its body travels
    // in the failure. The moved body is not read again, because fail() throws.
    if (!accepted && !request.acceptAnyStatus)
        fail(ClientFailure::Kind::BadResponse, QString(), answer.statusCode, std::move(answer.body));
    co_return answer;
}
