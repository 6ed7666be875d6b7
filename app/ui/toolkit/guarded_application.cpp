#include "toolkit/guarded_application.h"

#include "toolkit/uncaught_errors.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installTerminateReporter();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaughtError(std::current_exception(), QStringLiteral("event handler"));
        return false;
    }
}
