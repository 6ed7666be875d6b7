#include "startup_probe.h"

#include "toolkit/navigator.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
void print(const char* what, const QString& detail = {})
{
    std::printf("zarvo-probe %s %lld %s\n", what, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                qUtf8Printable(detail.simplified()));
    std::fflush(stdout);
}
// The texts the window shows once the new page has been laid out, so that a check outside
// can see what a person would read (the signed-in name, for one).
void printShownTexts(QWidget& window)
{
    QTimer::singleShot(0, &window, [window = QPointer<QWidget>(&window)] {
        if (!window)
            return;
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                print("shows", label->text());
    });
}
}  // namespace

void StartupProbe::installIfRequested(QWidget& window, Navigator& navigator)
{
    if (qEnvironmentVariableIsEmpty("ZARVO_STARTUP_PROBE"))
        return;
    auto* probe = new StartupProbe(&window);
    // Watches the window and the splash's logo, which is made after the first frame.
    qApp->installEventFilter(probe);
    print("route", navigator.currentRoute().name);
    connect(&navigator, &Navigator::currentChanged, probe, [&navigator, &window] {
        print("route", navigator.currentRoute().name);
        printShownTexts(window);
    });
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_logoPainted &&
        watched->objectName() == QLatin1String("splashLogo")) {
        m_logoPainted = true;
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(this, [] { print("splash-logo"); }, Qt::QueuedConnection);
    }
    if (watched == parent() && !m_painted && event->type() == QEvent::Paint) {
        m_painted = true;
        print("first-paint");
        // The window's own paint comes first; its pages are painted and the frame is
        // handed to the display before the event loop takes the next event.
        QMetaObject::invokeMethod(this, [] { print("first-frame"); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
