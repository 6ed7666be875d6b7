#include "platform/desktop_platform_services.h"

#include "platform/desktop_link_launcher.h"
#include "platform/keychain_credential_store.h"
#include "platform/platform_services.h"
#include "platform/settings_preference_store.h"

void registerDesktopPlatformServices(const QString& organisation, const QString& application)
{
    PlatformServices::registerCredentialStore(std::make_shared<KeychainCredentialStore>(application));
    PlatformServices::registerPreferenceStore(std::make_shared<SettingsPreferenceStore>(organisation, application));
    PlatformServices::registerLinkLauncher(std::make_shared<DesktopLinkLauncher>());
}
