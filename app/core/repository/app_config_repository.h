#pragma once

// Loading, caching and applying the service's remote configuration.
#include "env/environment_config.h"
#include "env/server_address.h"
#include "models/response/app_config.h"
#include "network/http_client.h"
#include "toolkit/async.h"
#include "toolkit/provider.h"
#include "utils/app_identity.h"

#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

enum class AppConfigFailure
{
    Network,
    BadRequest,
    Temporary,
    InvalidResponse
};
QString appConfigFailureName(AppConfigFailure failure);  // "AppConfigFailure.network", ...

struct AppConfigReady
{
    AppConfig config;
};

struct AppConfigUnavailable
{
    AppConfigFailure failure = AppConfigFailure::InvalidResponse;
    QString message;
    std::optional<int> retryAfterSeconds;
};

using AppConfigOutcome = std::variant<AppConfigReady, AppConfigUnavailable>;

// True only for an https address with a host.
bool isUsableBaseUrl(const std::optional<QString>& url);

// The last configuration received, in the preference store, with the address it came
// from. An entry that cannot be read, or came from another address, is removed.
class AppConfigCache
{
public:
    static const QString key;  // "app_config_cache_v1"

    std::optional<AppConfig> read(const QString& source) const;
    void write(const AppConfig& config, const QString& source);
    void clear();
};

// Held by a shared_ptr: a load in flight keeps the repository alive until it settles.
class AppConfigRepository : public std::enable_shared_from_this<AppConfigRepository>
{
public:
    using IdentitySource = std::function<QCoro::Task<AppIdentity>()>;

    AppConfigRepository(QString configsUrl, std::shared_ptr<HttpClient> client, std::shared_ptr<ServerAddress> address,
                        IdentitySource identity = &AppIdentity::current);

    // The configuration from a cache entry that is still valid, else from the service;
    // its base address, when usable, becomes the server base address, and in every
    // other case the built-in one is used. Callers that overlap share one load (and
    // the later caller's forceRefresh is not looked at).
    QCoro::Task<AppConfigOutcome> loadAndApply(bool forceRefresh = false);

private:
    QCoro::Task<AppConfigOutcome> load(bool forceRefresh);
    QCoro::Task<AppConfigOutcome> fetch();
    AppConfigOutcome readAnswer(const ApiAnswer& answer);
    void remember(const AppConfig& config);

    QString m_configsUrl;
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<ServerAddress> m_address;
    AppConfigCache m_cache;
    IdentitySource m_identity;
    SharedTask<AppConfigOutcome> m_inFlight;
};

inline const Provider<std::shared_ptr<AppConfigRepository>> appConfigRepository{
    "appConfigRepository", [](Ref& ref) {
        return std::make_shared<AppConfigRepository>(EnvironmentConfig::CONFIGS_URL(), ref.watch(clientProvider),
                                                     ref.watch(serverAddressProvider));
    }};
