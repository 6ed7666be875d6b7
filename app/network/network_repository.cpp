#include "network/network_repository.h"

#include "env/environment_config.h"
#include "network/data_exception.h"
#include "network/session_expiry.h"
#include "utils/crash_reporter.h"
#include "utils/utils.h"

#include <QUrl>

#include <algorithm>

namespace {

const QString routine = QStringLiteral("NetworkRepository::getRequest");
constexpr qsizetype recordedPageLength = 500;
const QString secretMask = QStringLiteral("********");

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

// What the request sends that no record may hold: the typed passwords and the token.
QStringList secretsOf(const RequestOptions& options, const std::optional<QString>& token)
{
    QStringList secrets;
    if (options.formData) {
        for (const auto& [name, value] : options.formData->fields) {
            if (isPasswordField(name))
                secrets.append(value);
        }
    } else if (options.data && options.data->is_object()) {
        for (const auto& [name, value] : options.data->items()) {
            if (value.is_string() && isPasswordField(toQString(name)))
                secrets.append(toQString(value.get_ref<const std::string&>()));
        }
    }
    if (token)
        secrets.append(*token);
    secrets.removeAll(QString());
    return secrets;
}

// The text with every secret replaced by the mask: as it was sent, and as a page
// may echo it (JSON-escaped, HTML-escaped, percent-encoded).
QString masked(QString text, const QStringList& secrets)
{
    for (const QString& secret : secrets) {
        const QByteArray quoted = toJsonBytes(Json(toStdString(secret)));
        QStringList forms{secret, QString::fromUtf8(quoted.mid(1, quoted.size() - 2)), secret.toHtmlEscaped(),
                          QString::fromLatin1(QUrl::toPercentEncoding(secret))};
        forms.removeDuplicates();
        for (const QString& form : std::as_const(forms))
            text.replace(form, secretMask);
    }
    return text;
}

// Throws when an accepted answer is a web page (a proxy's or the server's error page
// served with status 200) instead of the interface's JSON. The page is recorded
// without the request's secrets: a proxy page may echo the form.
void rejectHtmlPage(const ApiAnswer& answer, const QString& path, const QStringList& secrets)
{
    const QByteArray contentType = answer.header("content-type");
    const QString* text = std::get_if<QString>(&answer.body);
    const QString body = text ? withoutLeadingSpace(*text) : QString();
    const bool isPage = contentType.contains("text/html") || body.startsWith(QLatin1String("<!DOCTYPE"))
        || body.startsWith(QLatin1String("<html"));
    if (!isPage)
        return;
    const QString page = masked(body, secrets);
    CrashReporter::recordError(QStringLiteral("HTML response from ") + path, routine,
                               page.size() > recordedPageLength ? page.left(recordedPageLength) : page);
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
    case UrlSuffix::GET: return QStringLiteral("GET");
    case UrlSuffix::POST: return QStringLiteral("POST");
    case UrlSuffix::PUT: return QStringLiteral("PUT");
    case UrlSuffix::PATCH: return QStringLiteral("PATCH");
    case UrlSuffix::DELETE: return QStringLiteral("DELETE");
    }
    return QString();
}

QCoro::Task<ApiAnswer> NetworkRepository::getRequest(QString path, UrlSuffix suffix, bool authRequired,
                                                     RequestOptions options)
{
    // Everything the routine needs of the container is taken now: nothing of it is
    // touched once the request is under way.
    const std::shared_ptr<HttpClient> client = m_container.read(clientProvider);
    const std::shared_ptr<SessionExpiry> sessionExpiry = m_container.read(sessionExpiryProvider);
    HttpRequest request;
    std::optional<QString> tokenInUse;

    if (options.optionalAuthorization) {
        const std::optional<QString> token = co_await Utils::getAccessToken();
        if (token && isWellFormedToken(*token))
            tokenInUse = token;
    } else if (authRequired) {
        const std::optional<QString> token = co_await Utils::getAccessToken();
        if (!token || !isWellFormedToken(*token))
            throw DataException(401, QStringLiteral("Session expired, please log in again"));
        tokenInUse = token;
    }
    const QStringList secrets = secretsOf(options, tokenInUse);
    if (tokenInUse)
        request.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + tokenInUse->toUtf8()});
    if (!options.formData)
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    if (options.queryParameters)
        request.query = withoutNulls(*options.queryParameters);

    const QString method = urlSuffixName(suffix);
    request.method = method.toLatin1();
    if (suffix != UrlSuffix::GET) {
        if (options.formData)
            request.body = std::move(*options.formData);
        else if (options.data)
            request.body = toJsonBytes(*options.data);
    }
    // Resolved now, not when the client was made: a base address that the remote
    // configuration applies later counts from the next request on.
    request.url = EnvironmentConfig::requestUrl(path);

    ApiAnswer answer;
    try {
        answer = co_await client->send(std::move(request));
    } catch (const HttpClientError& error) {
        const ClientFailure& failure = error.failure();
        CrashReporter::recordError(failure.describe(), routine, QStringLiteral("API ") + method + QLatin1Char(' ') + path);
        if (tokenInUse && mayReportExpiry(path) && isUnauthenticated(failure)) {
            // Not awaited: the caller gets its failure while the dialog is up.
            spawn(sessionExpiry->report(*tokenInUse), QStringLiteral("Session expiry"));
        }
        throw DataException::fromClientError(failure);
    }
    rejectHtmlPage(answer, path, secrets);
    co_return answer;
}
