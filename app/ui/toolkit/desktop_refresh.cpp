#include "toolkit/desktop_refresh.h"

DesktopRefresh& DesktopRefresh::instance()
{
    static DesktopRefresh counter;  // never disposed: listeners come and go
    return counter;
}

void DesktopRefresh::request()
{
    DesktopRefresh& counter = instance();
    Q_EMIT counter.requested(++counter.m_requests);
}
