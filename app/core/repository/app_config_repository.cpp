/*
 * Gets the service's remote configuration and points the server address at the base URL it names.
 * A load takes the stored entry when it comes from the same address and has not expired; otherwise
 * it posts a request and sorts the answer into a ready configuration or a kind of failure. A
 * configuration just received is stored, or the stored one cleared, before the outcome is
 * returned. Network failures and refusals travel as values of the outcome, not as exceptions.
 */
#include "repository/app_config_repository.h"

#include "env/environment_config.h"
#include "platform/platform_services.h"
#include "platform/preference_store.h"
#include "toolkit/clock.h"
#include "utils/crash_reporter.h"
#include "utils/json_utils.h"

#include <QUrl>
#include <QUuid>

namespace {

const QString sourceKey = QStringLiteral("source");

// The body may arrive parsed or as plain text, so both forms are tried. Text is parsed only when
// its first character after trimming is an opening brace; an array, a bare value or broken JSON
// gives nullopt, and callers can then rely on having an object.
std::optional<Json> answerMap(const ApiAnswer& answer)
{
    if (const Json* json = std::get_if<Json>(&answer.body))
        return json->is_object() ? std::optional<Json>(*json) : std::nullopt;
    if (const QString* text = std::get_if<QString>(&answer.body);
        text && text->trimmed().startsWith(QLatin1Char('{'))) {
        std::optional<Json> parsed = parseJson(text->toUtf8());
        if (parsed && parsed->is_object())
            return parsed;
    }
    return std::nullopt;
}

std::optional<int> retryAfterSeconds(const ApiAnswer& answer)
{
    bool parsed = false;
    // Only a whole number of seconds counts: "120" gives 120, while "-5", an empty value or the
    // HTTP date form gives nullopt.
    const int seconds = answer.header("retry-after").trimmed().toInt(&parsed);
    return parsed && seconds >= 0 ? std::optional<int>(seconds) : std::nullopt;
}

// The cache is a convenience: a store that cannot write must not cost the
// configuration that was just received.
void recordCacheFailure(const std::exception& error)
{
    CrashReporter::recordError(QString::fromUtf8(error.what()), QStringLiteral("AppConfigCache"),
                               QStringLiteral("App config cache"));
}

}  // namespace

QString appConfigFailureName(AppConfigFailure failure)
{
    switch (failure) {
    case AppConfigFailure::Network:
        return QStringLiteral("AppConfigFailure.network");
    case AppConfigFailure::BadRequest:
        return QStringLiteral("AppConfigFailure.badRequest");
    case AppConfigFailure::Temporary:
        return QStringLiteral("AppConfigFailure.temporary");
    // Leaves the switch for the return below, which also serves as the result for a value outside
    // the enumerators.
    case AppConfigFailure::InvalidResponse:
        break;
    }
    return QStringLiteral("AppConfigFailure.invalidResponse");
}

bool isUsableBaseUrl(const std::optional<QString>& url)
{
    if (!url || url->isEmpty())
        return false;
    const QUrl parsed(*url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty();
}

const QString AppConfigCache::key = QStringLiteral("app_config_cache_v1");

std::optional<AppConfig> AppConfigCache::read(const QString& source) const
{
    const auto store = PlatformServices::preferenceStore();
    const std::optional<QString> text = store->string(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<Json> entry = parseJson(text->toUtf8());
    // The order of the tests matters: at() throws on a missing key, so contains() has to come
    // first.
    const bool fromSource
        = entry && entry->is_object() && entry->contains("source") && entry->at("source") == toStdString(source);
    // A wrong source, broken JSON and unreadable fields all end as an empty config, so the single
    // check below removes the entry for each of them. Expiry is not judged here; load() does that.
    std::optional<AppConfig> config = fromSource ? AppConfig::fromJson(*entry) : std::nullopt;
    if (!config)
        store->remove(key);
    return config;
}

void AppConfigCache::write(const AppConfig& config, const QString& source)
{
    Json entry = config.toJson();
    // The address sits beside the configuration's own fields in one object, which is why read()
    // can hand the whole entry to fromJson().
    entry["source"] = toStdString(source);
    PlatformServices::preferenceStore()->setString(key, QString::fromUtf8(toJsonBytes(entry)));
}

void AppConfigCache::clear()
{
    PlatformServices::preferenceStore()->remove(key);
}

AppConfigRepository::AppConfigRepository(QString configsUrl, std::shared_ptr<HttpClient> client,
                                         std::shared_ptr<ServerAddress> address, IdentitySource identity)
    : m_configsUrl(std::move(configsUrl)),
      m_client(std::move(client)),
      m_address(std::move(address)),
      m_identity(std::move(identity))
{ }

// Nothing is awaited between the test and the assignment, so callers on one thread cannot slip in
// between and start a second load.
QCoro::Task<AppConfigOutcome> AppConfigRepository::loadAndApply(bool forceRefresh)
{
    // A settled load is no longer in flight: the next call starts another.
    if (!m_inFlight.isValid() || m_inFlight.isSettled())
        m_inFlight = SharedTask<AppConfigOutcome>(load(forceRefresh));
    return m_inFlight.task();
}

QCoro::Task<AppConfigOutcome> AppConfigRepository::load(bool forceRefresh)
{
    // The coroutine frame holds this pointer until the load ends; although nothing reads it,
    // removing it would let the object go during an await. lock() gives null for an object no
    // shared_ptr owns, where shared_from_this() would throw.
    const auto keepAlive = weak_from_this().lock();
    const std::optional<AppConfig> cached = forceRefresh ? std::nullopt : m_cache.read(m_configsUrl);
    AppConfigOutcome outcome = AppConfigUnavailable{};
    // An expired entry is not a fallback: if the fetch then fails, the outcome is the failure.
    if (cached && !cached->isExpired(Clock::nowMs()))
        outcome = AppConfigReady{*cached};
    else
        outcome = co_await fetch();
    const auto* ready = std::get_if<AppConfigReady>(&outcome);
    const std::optional<QString> base = ready ? ready->config.baseUrl() : std::nullopt;
    // Runs for every outcome, so a failed load also takes back an address set by an earlier one. A
    // configuration with an unusable base URL is still returned as ready; only its address is
    // passed over.
    m_address->useServerBaseUrl(isUsableBaseUrl(base) ? base : std::nullopt);
    co_return outcome;
}

QCoro::Task<AppConfigOutcome> AppConfigRepository::fetch()
{
    const AppIdentity identity = co_await m_identity();
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = QUrl(m_configsUrl);
    // The client adds "Accept: application/json" itself.
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    // readAnswer() tells 400, 429 and the 5xx statuses apart, so they have to come back as
    // answers.
    request.acceptAnyStatus = true;
    Json body = Json::object();
    // Each request gets a fresh id, in the 36-character form without braces.
    body["request_id"] = toStdString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    body["timestamp_millis"] = Clock::nowMs();
    body["package_name"] = toStdString(identity.packageName);
    body["app_version_code"] = identity.versionCode;
    body["config_scope"] = "default";
    request.body = toJsonBytes(body);

    ApiAnswer answer;
    try {
        answer = co_await m_client->send(std::move(request));
    } catch (const HttpClientError& error) {
        const ClientFailure& failure = error.failure();
        // Without a status no answer arrived, which is the one case reported as Network. With a
        // status, the failure goes through readAnswer() like an ordinary answer, carrying only its
        // status and body.
        if (!failure.statusCode)
            co_return AppConfigUnavailable{AppConfigFailure::Network, failure.message, std::nullopt};
        // An answer that the client would not take (a redirect elsewhere): read as one.
        answer.statusCode = *failure.statusCode;
        answer.body = failure.body;
    }
    co_return readAnswer(answer);
}

AppConfigOutcome AppConfigRepository::readAnswer(const ApiAnswer& answer)
{
    const int status = answer.statusCode;
    const std::optional<Json> map = answerMap(answer);
    const Json* message = map ? JsonUtils::pick(*map, {"message"}) : nullptr;
    const QString messageText = message ? JsonUtils::text(*message) : QString();

    if (status == 200 && map) {
        const auto success = map->find("success");
        // Compares with a JSON boolean, so the string "true" or the number 1 does not count as
        // success. Such an answer falls through to the last return and keeps its message.
        if (success != map->end() && *success == true) {
            const auto data = map->find("data");
            const std::optional<AppConfig> config = data != map->end() ? AppConfig::fromJson(*data) : std::nullopt;
            if (!config)
                return AppConfigUnavailable{AppConfigFailure::InvalidResponse, QString(), std::nullopt};
            // The time of receipt is taken from the same clock that load() later passes to
            // isExpired().
            const AppConfig received = config->receivedOn(Clock::nowMs());
            remember(received);
            return AppConfigReady{received};
        }
    }
    if (status == 400)
        return AppConfigUnavailable{AppConfigFailure::BadRequest, messageText, std::nullopt};
    // These failures may pass with time, so they alone carry a waiting time: a 503 with
    // "retry-after: 120" gives Temporary and 120 seconds.
    if (status == 429 || status >= 500)
        return AppConfigUnavailable{AppConfigFailure::Temporary, messageText, retryAfterSeconds(answer)};
    return AppConfigUnavailable{AppConfigFailure::InvalidResponse, messageText, std::nullopt};
}

// A configuration that must not be cached clears the entry as well, or the next load could bring
// back the older one it replaced. Only a PreferenceStoreError is absorbed here.
void AppConfigRepository::remember(const AppConfig& config)
{
    try {
        if (config.cacheable)
            m_cache.write(config, m_configsUrl);
        else
            m_cache.clear();
    } catch (const PreferenceStoreError& error) {
        recordCacheFailure(error);
    }
}
