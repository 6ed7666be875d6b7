/*
 * Construction registers the fakes with PlatformServices and destruction clears that shared
 * registry as a whole, so overlapping instances would disturb each other.
 */
#include "support/fake_platform_services.h"

#include "platform/platform_services.h"

FakePlatformServices::FakePlatformServices()
{
    PlatformServices::registerCredentialStore(credentials);
    PlatformServices::registerPreferenceStore(preferences);
    PlatformServices::registerPositionSource(position);
    PlatformServices::registerLinkLauncher(links);
}

FakePlatformServices::~FakePlatformServices()
{
    PlatformServices::clear();
}
