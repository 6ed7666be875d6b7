#pragma once

#include <QUrl>

// Opens a URL (web page, map, mailto:, tel:) the platform's default way.
class LinkLauncher
{
public:
    virtual ~LinkLauncher() = default;

    // False when the platform reports that it could not open the URL.
    virtual bool open(const QUrl& url) = 0;
};
