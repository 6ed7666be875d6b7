/*
 * Ends the member view in a fixed order: stored flag, shared state, then the restart request, so
 * the flag is already down when the restart is asked for.
 */
#include "utils/staff_view.h"

#include "providers/shell_state.h"
#include "route/app_requests.h"
#include "route/route_names.h"
#include "utils/session_store.h"

void StaffView::toStaff(ProviderContainer& container)
{
    container.read(sessionStoreProvider)->clearStaffMemberView();
    container.set(staffMemberViewProvider, false);
    container.read(appRequestsProvider)->restartAt(RouteNames::staffHome);
}
