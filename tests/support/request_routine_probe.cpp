/*
 * Finds out whether a GET made through the network repository arrives at a local fake service, by
 * sending one and counting what was received.
 */
#include "support/request_routine_probe.h"

#include "env/environment_config.h"
#include "network/data_exception.h"
#include "network/network_repository.h"
#include "support/fake_platform_services.h"
#include "support/fake_service.h"
#include "support/test_helpers.h"

bool requestRoutineReachesFakeService()
{
    FakePlatformServices probeServices;
    FakeService probeService;
    EnvironmentConfig::useServerBaseUrl(probeService.baseUrl().toString());
    ProviderContainer probeContainer;
    probeService.reply(QStringLiteral("GET"), QStringLiteral("probe"), FakeReply::json(200, Json::object()));
    // The outcome of the request does not matter, so a DataException is dropped: the count below
    // decides.
    try {
        runTask(probeContainer.read(networkRepositoryProvider)->getRequest(QStringLiteral("probe"), UrlSuffix::GET, false));
    } catch (const DataException&) {
    }
    EnvironmentConfig::useServerBaseUrl(std::nullopt);
    return probeService.requestCount() > 0;
}
