/*
 * Points the server base URL at the fake service while the fixture lives.
 */
#include "support/service_fixture.h"

#include "env/environment_config.h"

ServiceFixture::ServiceFixture()
{
    EnvironmentConfig::useServerBaseUrl(fake.baseUrl().toString());
}

ServiceFixture::~ServiceFixture()
{
    EnvironmentConfig::useServerBaseUrl(std::nullopt);
}
