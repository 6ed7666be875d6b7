#pragma once

#include "platform/link_launcher.h"

#include <QList>

// Records the URLs it is asked to open and answers with a set result.
class RecordingLinkLauncher : public LinkLauncher
{
public:
    bool open(const QUrl& url) override
    {
        m_opened.append(url);
        return m_succeeds;
    }

    void setSucceeds(bool succeeds) { m_succeeds = succeeds; }
    const QList<QUrl>& opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
    bool m_succeeds = true;
};
