#pragma once

#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

// What stays on screen when the local clean-up of a sign-out fails (the stored token
// could not be forgotten).
enum class SignOutFailure
{
    // The page stays, so that "Sign out" can be pressed again.
    StayHere,
    // The sign-in page opens all the same.
    OpenSignIn,
};

// The one sign-out of the drawer, the staff area's More tab and the profile: the
// shared sign-out question on the window's root stack, then, on "Sign out", the
// sign-out (token revoked at the service, stored session and per-user values cleared)
// and "/login" as the root stack's only page. The root stack is taken before the
// question opens, so a page inside the staff area's stack leaves the whole window.
// Each confirmed question signs out, also when the user is already reset. A clean-up
// that fails is recorded and shown as an error toast.
QCoro::Task<void> confirmSignOut(ProviderContainer& container, SignOutFailure onFailure);
