/*
 * Puts one overlay on a screen and has it watch a fixed run of shared request notifiers. The list
 * does not depend on the screen, so a request started on one page is also watched by the overlays
 * of other pages alive at that moment. A further request notifier has to be added here before
 * these overlays take notice of it.
 */
#include "views/common/busy_overlay.h"

#include "providers/account_state.h"
#include "providers/area_state.h"
#include "providers/discovery_state.h"
#include "providers/membership_activity_state.h"
#include "providers/owner_application_state.h"
#include "providers/sign_in_state.h"
#include "widgets/loading_widget.h"

LoadingWidget* addBusyOverlay(ProviderContainer& container, QWidget* screen)
{
    // Created with the screen as its parent, so a caller may ignore the returned pointer, as the
    // reset page does.
    auto* overlay = new LoadingWidget(screen);
    // In this order.
    overlay->watch(container, apiAuthNotifierProvider);
    overlay->watch(container, apiHomeNotifierProvider);
    overlay->watch(container, apiMyBooksNotifierProvider);
    overlay->watch(container, apiMyLibrariesNotifierProvider);
    overlay->watch(container, apiEventsNotifierProvider);
    overlay->watch(container, apiProfileNotifierProvider);
    overlay->watch(container, apiRequestOwnerNotifierProvider);
    overlay->watch(container, apiLibraryDirectoryNotifierProvider);
    overlay->watch(container, apiAreaSelectionNotifierProvider);
    overlay->watch(container, apiRegisterNotifierProvider);
    overlay->watch(container, apiEmailVerificationNotifierProvider);
    overlay->watch(container, apiForgotPasswordNotifierProvider);
    overlay->watch(container, apiResetPasswordNotifierProvider);
    overlay->watch(container, apiEventRegistrationNotifierProvider);
    return overlay;
}
