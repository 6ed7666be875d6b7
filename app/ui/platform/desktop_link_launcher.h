#pragma once

#include "platform/link_launcher.h"

// Hands URLs to the desktop's handler for their scheme (QDesktopServices).
class DesktopLinkLauncher : public LinkLauncher
{
public:
    bool open(const QUrl& url) override;
};
