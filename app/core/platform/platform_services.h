#pragma once

#include <QStringList>

#include <memory>
#include <stdexcept>

class CredentialStore;
class PreferenceStore;
class LinkLauncher;
class ImagePicker;
class PositionSource;

// Asking for a service that nobody registered: a wiring fault, never a fallback to a
// real store (so a test cannot reach the user's keyring by accident).
class MissingPlatformServiceError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// The process-wide registry of platform facilities. The program registers the real
// ones at start; tests register fakes and clear() afterwards. Getters throw
// MissingPlatformServiceError for a service that was not registered.
class PlatformServices
{
public:
    static void registerCredentialStore(std::shared_ptr<CredentialStore> service);
    static std::shared_ptr<CredentialStore> credentialStore();

    static void registerPreferenceStore(std::shared_ptr<PreferenceStore> service);
    static std::shared_ptr<PreferenceStore> preferenceStore();

    static void registerImagePicker(std::shared_ptr<ImagePicker> service);
    static std::shared_ptr<ImagePicker> imagePicker();
    static void registerPositionSource(std::shared_ptr<PositionSource> service);
    static std::shared_ptr<PositionSource> positionSource();

    static void registerLinkLauncher(std::shared_ptr<LinkLauncher> service);
    static std::shared_ptr<LinkLauncher> linkLauncher();

    // The names of the services registered since the last clear(), in the order of
    // registration ("CredentialStore", "PreferenceStore", ...); a service registered
    // twice appears twice.
    static QStringList registered();

    // Forgets every registration.
    static void clear();
};
