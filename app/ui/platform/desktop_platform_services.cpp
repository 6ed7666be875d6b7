#include "platform/desktop_platform_services.h"

#include "env/build_settings.h"
#include "platform/desktop_image_picker.h"
#include "platform/desktop_link_launcher.h"
#include "platform/keychain_credential_store.h"
#include "platform/platform_services.h"
#include "platform/qt_position_source.h"
#include "platform/settings_preference_store.h"

void registerDesktopPlatformServices(const QString& organisation, const QString& application)
{
    // The two stores first: every service after them may read the session or settings.
    // Secrets are filed under the package name, which no other program shares. Earlier
    // versions filed them under the application's name and the bare key; the store moves
    // such an entry only where the keychain keeps the service with it (not on Windows).
    PlatformServices::registerCredentialStore(
        std::make_shared<KeychainCredentialStore>(QString::fromUtf8(BuildSettings::packageName), application));
    PlatformServices::registerPreferenceStore(std::make_shared<SettingsPreferenceStore>(organisation, application));

    // Then the device services, in this fixed order; each one not written yet takes
    // its place here when it is:
    //   1. file choosing (the file-open dialog behind the image pickers),
    //   2. the position source,
    //   3. link launching.
    PlatformServices::registerImagePicker(std::make_shared<DesktopImagePicker>());
    PlatformServices::registerPositionSource(std::make_shared<QtPositionSource>());
    PlatformServices::registerLinkLauncher(std::make_shared<DesktopLinkLauncher>());

    // Crash reporting and push messages are inert on the desktop and need nothing here.
}
