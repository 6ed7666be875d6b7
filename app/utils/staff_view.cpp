#include "utils/staff_view.h"

#include "platform/platform_services.h"
#include "platform/preference_store.h"

QCoro::Task<void> StaffView::clear()
{
    PlatformServices::preferenceStore()->remove(QStringLiteral("staff_member_view"));
    co_return;
}
