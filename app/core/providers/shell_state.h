#pragma once

// The values both shells and most screens share. Signing out puts the user, the tab
// and the member view back to their defaults.
#include "models/user.h"
#include "route/deep_link_target.h"
#include "toolkit/provider.h"

#include <optional>

// The signed-in account; none means signed out.
inline const StateProvider<std::optional<User>> currentUserProvider{
    "currentUserProvider", [](Ref&) { return std::optional<User>(); }, AutoDispose::No, Lifetime::Session};

// The reader shell's tab: 0 home, 1 my books, 2 my library, 3 events, 4 profile.
inline const StateProvider<int> navigationIndexProvider{"navigationIndexProvider", [](Ref&) { return 0; },
                                                        AutoDispose::No, Lifetime::Session};

// A staff member is browsing the reader screens. Only ever set back to false.
inline const StateProvider<bool> staffMemberViewProvider{"staffMemberViewProvider", [](Ref&) { return false; },
                                                         AutoDispose::No, Lifetime::Session};

// A public link received but not opened yet.
inline const StateProvider<std::optional<DeepLinkTarget>> pendingDeepLinkProvider{
    "pendingDeepLinkProvider", [](Ref&) { return std::optional<DeepLinkTarget>(); }};
