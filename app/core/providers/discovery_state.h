#pragma once

#include "toolkit/provider.h"

// The signed-in reader's unread notifications, for the bells. Counted with the
// notification records; none until they arrive.
inline const FutureProvider<int> unreadNotificationsCountProvider{
    "unreadNotificationsCountProvider", [](Ref&) -> QCoro::Task<int> { co_return 0; }, AutoDispose::Yes, Lifetime::Session};
