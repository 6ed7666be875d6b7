/*
 * Opens valid URLs through Qt; an invalid one gives false without reaching it.
 */
#include "platform/desktop_link_launcher.h"

#include <QDesktopServices>

bool DesktopLinkLauncher::open(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}
