/*
 * Asks the user, signs out and then changes the page, as one coroutine whose page change needs the
 * root navigator to have survived the waits.
 */
#include "route/sign_out_flow.h"

#include "providers/sign_in_state.h"
#include "route/route_names.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/crash_reporter.h"
#include "widgets/custom_toast.h"
#include "widgets/dialog_builder.h"

#include <QPointer>

QCoro::Task<void> confirmSignOut(ProviderContainer& container, SignOutFailure onFailure)
{
    // A QPointer turns null if the navigator is destroyed while the coroutine is suspended, hence
    // the second check below.
    const QPointer<Navigator> root = Navigator::root();
    if (!root)
        co_return;
    bool confirmed = false;
    co_await DialogBuilder::showSignOutDialog(root, [&confirmed] { confirmed = true; });
    if (!confirmed)
        co_return;
    std::exception_ptr failure;
    try {
        // The container outlives every window: it is still there after the await.
        co_await container.notifier(apiAuthNotifierProvider).apiLogout();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!root)
        co_return;
    // A failure under StayHere skips this; under OpenSignIn the sign-in page opens and the error
    // is shown over it.
    if (!failure || onFailure == SignOutFailure::OpenSignIn)
        root->pushNamedAndRemoveAll(RouteNames::login);
    if (failure) {
        const QString message = describeException(failure);
        CrashReporter::recordError(message, QStringLiteral("confirmSignOut"), QStringLiteral("Sign out"));
        CustomToast::showSnack(root, message, true);
    }
}
