#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdio>

class QWidget;

// For the start-up benchmark and the Windows check only (ZARVO_STARTUP_PROBE set):
// prints the wall-clock time at which the window's first paint starts, at which its
// first frame has been painted and handed to the display, and at which the frame with
// the splash's logo has (the first frame is the splash's backdrop). The application's
// side prints every change of the root route (application_entry.cpp). A script outside
// can so follow start-up without touching the application.
class StartupProbe : public QObject
{
    Q_OBJECT
public:
    static bool requested() { return !qEnvironmentVariableIsEmpty("ZARVO_STARTUP_PROBE"); }
    static void installIfRequested(QWidget& window);

    // One line: "zarvo-probe <what> <ms since the epoch> <detail>".
    static void print(const char* what, const QString& detail = {})
    {
        std::printf("zarvo-probe %s %lld %s\n", what, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                    qUtf8Printable(detail.simplified()));
        std::fflush(stdout);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    QWidget* m_window = nullptr;
    bool m_painted = false;
    bool m_logoPainted = false;
};
