#pragma once

#include <QObject>

// The staff workspace's request to refresh the screen in front (F5, Ctrl+R, the
// sidebar's refresh button). A process-wide counter: every request adds one and tells
// the listeners; the refreshable views decide whether the request is theirs.
class DesktopRefresh : public QObject
{
    Q_OBJECT

public:
    static DesktopRefresh& instance();

    // The number of requests so far.
    static int requests() { return instance().m_requests; }
    static void request();

Q_SIGNALS:
    void requested(int requests);

private:
    DesktopRefresh() = default;
    int m_requests = 0;
};
