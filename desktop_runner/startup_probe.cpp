#include "startup_probe.h"

#include "toolkit/navigator.h"

#include <QDateTime>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {
void print(const char* what, const QString& detail = {})
{
    std::printf("zarvo-probe %s %lld %s\n", what, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                qPrintable(detail));
    std::fflush(stdout);
}
}  // namespace

void StartupProbe::installIfRequested(QWidget& window, Navigator& navigator)
{
    if (qEnvironmentVariableIsEmpty("ZARVO_STARTUP_PROBE"))
        return;
    auto* probe = new StartupProbe(&window);
    window.installEventFilter(probe);
    connect(&navigator, &Navigator::currentChanged, probe,
            [&navigator] { print("route", navigator.currentRoute().name); });
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_painted && event->type() == QEvent::Paint) {
        m_painted = true;
        print("first-frame");
    }
    return QObject::eventFilter(watched, event);
}
