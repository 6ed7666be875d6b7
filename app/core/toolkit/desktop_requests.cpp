#include "toolkit/desktop_requests.h"

// Never disposed: listeners come and go for the life of the process.
DesktopRefresh& DesktopRefresh::instance()
{
    static DesktopRefresh counter;
    return counter;
}

DesktopSearch& DesktopSearch::instance()
{
    static DesktopSearch counter;
    return counter;
}
