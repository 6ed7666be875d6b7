#pragma once

#include "support/in_memory_credential_store.h"
#include "support/in_memory_preference_store.h"
#include "support/recording_link_launcher.h"
#include "support/scripted_position_source.h"

#include <memory>

// Registers in-memory platform services for the life of a test and forgets every
// registration afterwards. A test may register its own service over one of these.
class FakePlatformServices
{
public:
    FakePlatformServices();
    ~FakePlatformServices();
    FakePlatformServices(const FakePlatformServices&) = delete;
    FakePlatformServices& operator=(const FakePlatformServices&) = delete;

    const std::shared_ptr<InMemoryCredentialStore> credentials = std::make_shared<InMemoryCredentialStore>();
    const std::shared_ptr<InMemoryPreferenceStore> preferences = std::make_shared<InMemoryPreferenceStore>();
    // Unavailable until a test scripts it.
    const std::shared_ptr<ScriptedPositionSource> position = std::make_shared<ScriptedPositionSource>();
    const std::shared_ptr<RecordingLinkLauncher> links = std::make_shared<RecordingLinkLauncher>();
};
