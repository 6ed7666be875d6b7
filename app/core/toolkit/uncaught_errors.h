#pragma once

#include "toolkit/async.h"

#include <QString>

#include <exception>
#include <functional>

// Where errors end that nobody caught: a slot, an event handler or a detached task.
// The entry points this at the crash reporter; the application keeps running.
using UncaughtErrorHandler = std::function<void(const QString& error, const QString& stack)>;
void setUncaughtErrorHandler(UncaughtErrorHandler handler);

// Makes std::terminate report what ended the program before the runtime aborts.
void installTerminateReporter();
