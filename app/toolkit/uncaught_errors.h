#pragma once

#include "toolkit/async.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

// Where errors end that nobody caught: a slot, an event handler or a detached task.
// The entry points this at the crash reporter; the application keeps running.
using UncaughtErrorHandler = std::function<void(const QString& error, const QString& stack)>;
void setUncaughtErrorHandler(UncaughtErrorHandler handler);

// A QApplication that turns an exception escaping an event handler or a slot into a
// reported error instead of ending the process. Also installs the std::terminate hook.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
