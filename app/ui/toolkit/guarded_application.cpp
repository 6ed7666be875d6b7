/*
 * Wraps Qt's event delivery in a catch-all, so an exception from a handler stops at this call and
 * the event counts as not handled.
 */
#include "toolkit/guarded_application.h"

#include <cstdio>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{ }

void GuardedApplication::setErrorReporter(ErrorReporter reporter)
{
    m_reportError = std::move(reporter);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (m_reportError) {
            // std::current_exception() holds the error, whatever its type, only while this catch
            // block runs.
            m_reportError(std::current_exception(), QStringLiteral("event handler"));
        } else {
            std::fputs("zarvo: an event handler failed\n", stderr);
            std::fflush(stderr);
        }
        return false;
    }
}
