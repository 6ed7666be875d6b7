#pragma once

#include "support/fake_platform_services.h"
#include "support/fake_service.h"
#include "toolkit/provider.h"

// What a suite needs to drive a repository through the request routine: in-memory
// platform services, the fake service as the service's address, a fresh container.
class ServiceFixture
{
public:
    ServiceFixture();
    ~ServiceFixture();
    ServiceFixture(const ServiceFixture&) = delete;
    ServiceFixture& operator=(const ServiceFixture&) = delete;

    FakePlatformServices services;
    FakeService fake;
    ProviderContainer container;  // declared last: it goes first
};
