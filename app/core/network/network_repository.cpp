#include "network/network_repository.h"

#include "env/server_address.h"
#include "network/data_exception.h"
#include "network/session_events.h"
#include "utils/crash_reporter.h"
#include "utils/session_store.h"

#include <QUrl>

#include <algorithm>

namespace {

const QString routine = QStringLiteral("NetworkRepository::getRequest");
constexpr qsizetype recordedPageLength = 500;

// Paths whose 401 never means that the session ended under the user: signing out and
// unregistering the device run while the session is being torn down anyway.
bool mayReportExpiry(const QString& path)
{
    return path != QLatin1String("auth/logout") && path != QLatin1String("me/device-tokens");
}

bool isUnauthenticated(const ClientFailure& failure)
{
    const Json* body = failure.json();
    if (failure.statusCode != 401 || !body || !body->is_object())
        return false;
    const auto code = body->find("code");
    const auto message = body->find("message");
    return (code != body->end() && *code == "UNAUTHENTICATED")
        || (message != body->end() && *message == "Unauthenticated.");
}

QueryParameters withoutNulls(const QueryParameters& query)
{
    QueryParameters kept;
    for (const auto& entry : query) {
        const Json& value = entry.second;
        if (!value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty()))
            kept.append(entry);
    }
    return kept;
}

QString withoutLeadingSpace(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

bool isPasswordField(QStringView name)
{
    return name.contains(u"password", Qt::CaseInsensitive);
}

// Whether the request sends a typed password or the token: a page answering it may
// echo either, in any encoding.
bool carriesSecrets(const RequestOptions& options, bool sendsToken)
{
    if (sendsToken)
        return true;
    if (options.formData) {
        for (const auto& [name, value] : options.formData->fields) {
            if (isPasswordField(name) && !value.isEmpty())
                return true;
        }
    } else if (options.data && options.data->is_object()) {
        for (const auto& [name, value] : options.data->items()) {
            if (value.is_string() && !value.get_ref<const std::string&>().empty() && isPasswordField(toQString(name)))
                return true;
        }
    }
    return false;
}

// What a record says of a page it may not keep.
QString pageSummary(const ApiAnswer& answer, const QString& body)
{
    const QByteArray contentType = answer.header("content-type");
    return QStringLiteral("status %1, content type %2, %3 characters")
        .arg(answer.statusCode)
        .arg(contentType.isEmpty() ? QStringLiteral("none") : QString::fromLatin1(contentType))
        .arg(body.size());
}

// Throws when an accepted answer is a web page (a proxy's or the server's error page
// served with status 200) instead of the interface's JSON. The page itself is
// recorded only for requests without secrets: a proxy page may echo the form.
void rejectHtmlPage(const ApiAnswer& answer, const QString& path, bool keepPage)
{
    const QByteArray contentType = answer.header("content-type");
    const QString* text = std::get_if<QString>(&answer.body);
    const QString body = text ? withoutLeadingSpace(*text) : QString();
    const bool isPage = contentType.contains("text/html") || body.startsWith(QLatin1String("<!DOCTYPE"))
        || body.startsWith(QLatin1String("<html"));
    if (!isPage)
        return;
    const QString record = !keepPage       ? pageSummary(answer, body)
        : body.size() > recordedPageLength ? body.left(recordedPageLength)
                                           : body;
    CrashReporter::recordError(QStringLiteral("HTML response from ") + path, routine, record);
    throw DataException(answer.statusCode != 0 ? answer.statusCode : 500, QStringLiteral("Internal server error"));
}

}  // namespace

bool isWellFormedToken(QStringView token)
{
    return !token.isEmpty()
        && std::all_of(token.begin(), token.end(), [](QChar c) { return c.unicode() >= 0x21 && c.unicode() <= 0x7E; });
}

QString urlSuffixName(UrlSuffix suffix)
{
    switch (suffix) {
    case UrlSuffix::Get:
        return QStringLiteral("GET");
    case UrlSuffix::Post:
        return QStringLiteral("POST");
    case UrlSuffix::Put:
        return QStringLiteral("PUT");
    case UrlSuffix::Patch:
        return QStringLiteral("PATCH");
    case UrlSuffix::Delete:
        return QStringLiteral("DELETE");
    }
    return QString();
}

std::shared_ptr<NetworkRepository> makeNetworkRepository(Ref& ref)
{
    return std::make_shared<NetworkRepository>(ref.watch(clientProvider), ref.watch(sessionStoreProvider),
                                               ref.watch(serverAddressProvider), ref.watch(sessionEventsProvider));
}

NetworkRepository::NetworkRepository(std::shared_ptr<HttpClient> client, std::shared_ptr<SessionStore> session,
                                     std::shared_ptr<const ServerAddress> address,
                                     std::shared_ptr<SessionEvents> events)
    : m_client(std::move(client)),
      m_session(std::move(session)),
      m_address(std::move(address)),
      m_events(std::move(events))
{ }

QCoro::Task<ApiAnswer> NetworkRepository::getRequest(QString path, UrlSuffix suffix, bool authRequired,
                                                     RequestOptions options)
{
    // The routine works on locals: the repository may go while the request is under way.
    const std::shared_ptr<HttpClient> client = m_client;
    const std::shared_ptr<SessionStore> session = m_session;
    const std::shared_ptr<const ServerAddress> address = m_address;
    const std::shared_ptr<SessionEvents> events = m_events;
    HttpRequest request;
    std::optional<QString> tokenInUse;

    if (options.optionalAuthorization) {
        const std::optional<QString> token = co_await session->getAccessToken();
        if (token && isWellFormedToken(*token))
            tokenInUse = token;
    } else if (authRequired) {
        const std::optional<QString> token = co_await session->getAccessToken();
        if (!token || !isWellFormedToken(*token))
            throw DataException(401, QStringLiteral("Session expired, please log in again"));
        tokenInUse = token;
    }
    const bool keepPage = !carriesSecrets(options, tokenInUse.has_value());
    if (tokenInUse)
        request.headers.append(
            {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + tokenInUse->toUtf8()});
    if (!options.formData)
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    if (options.queryParameters)
        request.query = withoutNulls(*options.queryParameters);

    const QString method = urlSuffixName(suffix);
    request.method = method.toLatin1();
    if (suffix != UrlSuffix::Get) {
        if (options.formData)
            request.body = std::move(*options.formData);
        else if (options.data)
            request.body = toJsonBytes(*options.data);
    }
    // Resolved now, not when the client was made: a base address that the remote
    // configuration applies later counts from the next request on.
    request.url = address->requestUrl(path);
    const QString pictureOrigin = address->origin();

    ApiAnswer answer;
    try {
        answer = co_await client->send(std::move(request));
    } catch (const HttpClientError& error) {
        const ClientFailure& failure = error.failure();
        CrashReporter::recordError(failure.describe(), routine,
                                   QStringLiteral("API ") + method + QLatin1Char(' ') + path);
        if (tokenInUse && mayReportExpiry(path) && isUnauthenticated(failure)) {
            // Whoever deals with an expired session does so while the caller gets its failure.
            Q_EMIT events->tokenRejected(*tokenInUse);
        }
        throw DataException::fromClientError(failure);
    }
    rejectHtmlPage(answer, path, keepPage);
    answer.pictureOrigin = pictureOrigin;
    co_return answer;
}
