#pragma once

#include <QObject>

// A request of the staff workspace's keyboard or sidebar that whichever view is in
// front answers: a process-wide counter. Every request adds one and tells the
// listeners; the counter carries no other meaning, and each listener decides whether
// the request is its own (it is shown, on the top page, idle).
class DesktopRequestCounter : public QObject
{
    Q_OBJECT

public:
    // The number of requests so far.
    int count() const { return m_requests; }

Q_SIGNALS:
    void requested(int requests);

protected:
    DesktopRequestCounter() = default;
    void raise() { Q_EMIT requested(++m_requests); }

private:
    int m_requests = 0;
};

// Refresh the list in front: F5, Ctrl+R, the sidebar's refresh button.
class DesktopRefresh : public DesktopRequestCounter
{
    Q_OBJECT

public:
    static DesktopRefresh& instance();
    static int requests() { return instance().count(); }
    static void request() { instance().raise(); }

private:
    DesktopRefresh() = default;
};

// Go to the search field in front: Ctrl+F.
class DesktopSearch : public DesktopRequestCounter
{
    Q_OBJECT

public:
    static DesktopSearch& instance();
    static int requests() { return instance().count(); }
    static void request() { instance().raise(); }

private:
    DesktopSearch() = default;
};
