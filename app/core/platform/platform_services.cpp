/*
 * Keeps one slot per platform service in file-level variables, with a shared list of registration
 * names beside them. Each register function fills its slot and adds to the list, each getter hands
 * out shared ownership of what the slot holds, and clear() empties both, so registration has to
 * come before the first get.
 */
#include "platform/platform_services.h"

#include "platform/image_picker.h"

#include <string>

namespace {

QStringList registrations;

template <class Service>
class ServiceSlot
{
public:
    explicit ServiceSlot(const char* name) : m_name(name) { }

    void set(std::shared_ptr<Service> service)
    {
        m_service = std::move(service);
        // The name is added even when the slot was already filled: the new service replaces the
        // old one, but the list shows both registrations.
        registrations.append(QString::fromLatin1(m_name));
    }
    void clear() { m_service.reset(); }

    std::shared_ptr<Service> get() const
    {
        // A null pointer passed to set() ends up here too: its name is listed as registered, yet
        // getting it throws.
        if (!m_service)
            throw MissingPlatformServiceError(
                std::string("No ") + m_name
                + " is registered with PlatformServices: the program registers the real one at start,"
                  " a test must register a fake before using code that needs it");
        return m_service;
    }

private:
    // Not copied, so it must outlive the slot; the string literals below do.
    const char* m_name;
    std::shared_ptr<Service> m_service;
};

ServiceSlot<CredentialStore> credentialStoreSlot("CredentialStore");
ServiceSlot<PreferenceStore> preferenceStoreSlot("PreferenceStore");
ServiceSlot<ImagePicker> imagePickerSlot("ImagePicker");
ServiceSlot<PositionSource> positionSourceSlot("PositionSource");
ServiceSlot<LinkLauncher> linkLauncherSlot("LinkLauncher");

}  // namespace

void PlatformServices::registerCredentialStore(std::shared_ptr<CredentialStore> service)
{
    credentialStoreSlot.set(std::move(service));
}

std::shared_ptr<CredentialStore> PlatformServices::credentialStore()
{
    return credentialStoreSlot.get();
}

void PlatformServices::registerImagePicker(std::shared_ptr<ImagePicker> service)
{
    imagePickerSlot.set(std::move(service));
}

std::shared_ptr<ImagePicker> PlatformServices::imagePicker()
{
    return imagePickerSlot.get();
}

void PlatformServices::registerPreferenceStore(std::shared_ptr<PreferenceStore> service)
{
    preferenceStoreSlot.set(std::move(service));
}

std::shared_ptr<PreferenceStore> PlatformServices::preferenceStore()
{
    return preferenceStoreSlot.get();
}

void PlatformServices::registerPositionSource(std::shared_ptr<PositionSource> service)
{
    positionSourceSlot.set(std::move(service));
}

std::shared_ptr<PositionSource> PlatformServices::positionSource()
{
    return positionSourceSlot.get();
}

void PlatformServices::registerLinkLauncher(std::shared_ptr<LinkLauncher> service)
{
    linkLauncherSlot.set(std::move(service));
}

std::shared_ptr<LinkLauncher> PlatformServices::linkLauncher()
{
    return linkLauncherSlot.get();
}

QStringList PlatformServices::registered()
{
    return registrations;
}

void PlatformServices::clear()
{
    // List and slots are reset together. A new slot needs its own line here, or a fake from one
    // test would remain for the next.
    registrations.clear();
    credentialStoreSlot.clear();
    preferenceStoreSlot.clear();
    imagePickerSlot.clear();
    positionSourceSlot.clear();
    linkLauncherSlot.clear();
}
