#pragma once

#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <variant>

// The application to manage a library; the requests come with its records.
class ApiRequestOwnerNotifier : public ApiNotifier<std::monostate>
{
};

inline const NotifierProvider<ApiRequestOwnerNotifier> apiRequestOwnerNotifierProvider{
    "apiRequestOwnerNotifierProvider", [](Ref&) { return std::make_unique<ApiRequestOwnerNotifier>(); }, AutoDispose::Yes, Lifetime::Session};
