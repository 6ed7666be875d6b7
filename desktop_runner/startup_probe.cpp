#include "startup_probe.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void StartupProbe::installIfRequested(QWidget& window)
{
    if (!requested())
        return;
    auto* probe = new StartupProbe(qApp);
    probe->m_window = &window;
    // Watches the window and the splash's logo, which the application makes later.
    qApp->installEventFilter(probe);
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_logoPainted && watched->objectName() == QLatin1String("splashLogo")) {
        m_logoPainted = true;
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [] { print("splash-logo"); }, Qt::QueuedConnection);
    }
    if (watched == m_window && !m_painted && event->type() == QEvent::Paint) {
        m_painted = true;
        print("first-paint");
        // The frame is handed to the display before the event loop takes the next event.
        QMetaObject::invokeMethod(
            this, [] { print("first-frame"); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
