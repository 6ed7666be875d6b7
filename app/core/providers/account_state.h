#pragma once

#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <variant>

// Whether the profile's request state came from a load or from an update.
enum class ProfileAction { Load, Update };

inline const StateProvider<ProfileAction> profileLastActionProvider{
    "profileLastActionProvider", [](Ref&) { return ProfileAction::Load; }, AutoDispose::No, Lifetime::Session};

// The profile's requests; they come with the profile records.
class ApiProfileNotifier : public ApiNotifier<std::monostate>
{
};

inline const NotifierProvider<ApiProfileNotifier> apiProfileNotifierProvider{
    "apiProfileNotifierProvider", [](Ref&) { return std::make_unique<ApiProfileNotifier>(); }, AutoDispose::Yes, Lifetime::Session};
