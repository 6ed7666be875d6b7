#include "utils/staff_view.h"

#include "platform/platform_services.h"
#include "platform/preference_store.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "toolkit/navigator.h"

#include <QPointer>

namespace {

// The outermost stack that holds `context`; the window's root stack without one.
Navigator* rootNavigatorOf(const QWidget* context)
{
    Navigator* outermost = nullptr;
    for (Navigator* navigator = Navigator::of(context); navigator; navigator = Navigator::of(navigator))
        outermost = navigator;
    return outermost ? outermost : Navigator::root();
}

}  // namespace

QCoro::Task<void> StaffView::clear()
{
    PlatformServices::preferenceStore()->remove(QStringLiteral("staff_member_view"));
    co_return;
}

QCoro::Task<void> StaffView::toStaff(QWidget* context, ProviderContainer& container)
{
    // The page that asked goes with the stack: only what is taken now is used later.
    const QPointer<Navigator> navigator = rootNavigatorOf(context);
    const QPointer<ProviderContainer> shared = &container;
    co_await clear();
    if (shared)
        shared->set(staffMemberViewProvider, false);
    if (navigator)
        navigator->pushNamedAndRemoveAll(RouteNames::staffHome);
}
