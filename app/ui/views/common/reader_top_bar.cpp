/*
 * Joins a top bar to the reader area in both directions. Presses go out through signal connections
 * that open the drawer, push a route or set the tab; the user and the unread count come in through
 * two container subscriptions that update the initials and the dot. The subscriptions are held as
 * members, so they last as long as the bar.
 */
#include "views/common/reader_top_bar.h"

#include "providers/discovery_state.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_drawer.h"

namespace {

// The Profile tab of the reader shell.
constexpr int profileTab = 4;

}  // namespace

ReaderTopBar::ReaderTopBar(ProviderContainer& container, QWidget* screen) : AppTopBar(QString(), false, screen)
{
    // The screen is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards. The container is captured by reference and must outlive the
    // bar.
    connect(this, &AppTopBar::menuPressed, screen, guarded("ReaderTopBar menu", [screen, &container] {
                spawn(AppDrawer::open(screen, container), QStringLiteral("reader drawer"));
            }));
    connect(this, &AppTopBar::notificationsPressed, screen, guarded("ReaderTopBar notifications", [screen] {
                if (Navigator* stack = Navigator::of(screen))
                    stack->pushNamed(RouteNames::notifications);
            }));
    // Only the shared tab index is set here; nothing is pushed on the navigator.
    connect(this, &AppTopBar::profilePressed, screen,
            guarded("ReaderTopBar profile", [&container] { container.set(navigationIndexProvider, profileTab); }));
    m_user = container.listen(
        currentUserProvider, this,
        [this](const std::optional<User>*, const std::optional<User>& user) {
            // Without a user the initials are emptied, so those of the previous one do not stay.
            setInitials(user ? user->initials() : QString());
        },
        true);
    m_unread = container.listen(
        unreadNotificationsCountProvider, this,
        [this](const AsyncValue<int>*, const AsyncValue<int>& count) { setHasUnread(count.value().value_or(0) > 0); },
        true);
}
