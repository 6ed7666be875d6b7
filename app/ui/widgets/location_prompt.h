#pragma once

#include "platform/position_source.h"
#include "toolkit/async.h"
#include "toolkit/provider.h"

#include <chrono>
#include <optional>

class QWidget;

struct LocationPromptResult
{
    std::optional<DevicePosition> position{};
    // The user declined a dialog, or the asking page went before one could be shown.
    bool dismissed = false;

    bool operator==(const LocationPromptResult&) const = default;
};

// How long to wait for the user to come back from a settings page, and how long after
// that before checking again (the system needs a moment to apply the change).
inline const Provider<std::chrono::milliseconds> settingsReturnLimitProvider{
    "settingsReturnLimitProvider", [](Ref&) { return std::chrono::milliseconds(120'000); }};
inline const Provider<std::chrono::milliseconds> settingsSettleDelayProvider{
    "settingsSettleDelayProvider", [](Ref&) { return std::chrono::milliseconds(400); }};

// The one way a screen asks for the device's position on the user's behalf: it walks
// the user through switched-off location services and a permission refused for good,
// each with a dialog that can open the matching settings, then reads the position.
class LocationPrompt
{
public:
    // Never throws. context is the asking page; once it is gone or no longer routed,
    // no dialog is shown.
    static QCoro::Task<LocationPromptResult> currentPosition(QWidget* context, ProviderContainer& container);
};
