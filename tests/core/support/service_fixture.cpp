/*
 * Points the container's server address at the fake service's base URL.
 */
#include "support/service_fixture.h"

#include "env/server_address.h"

ServiceFixture::ServiceFixture()
{
    container.read(serverAddressProvider)->useServerBaseUrl(fake.baseUrl().toString());
}

ServiceFixture::~ServiceFixture() = default;
