#pragma once

#include <QObject>

class QWidget;
class Navigator;

// For the start-up benchmark and the Windows check only (ZARVO_STARTUP_PROBE set):
// prints the wall-clock time at which the window's first paint starts, at which its
// first frame has been painted and handed to the display, and at which the frame with
// the splash's logo has (the first frame is the splash's backdrop), and of every change
// of the root route, with the texts the new page shows, so a script outside can follow
// start-up without touching the application.
class StartupProbe : public QObject
{
    Q_OBJECT
public:
    static void installIfRequested(QWidget& window, Navigator& navigator);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool m_painted = false;
    bool m_logoPainted = false;
};
