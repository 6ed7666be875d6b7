#pragma once

#include <QString>

#include <exception>

// The application as the runner holds it once started: kept until the event loop has
// ended, and told of every exception that escaped an event handler or a slot.
class StartedApplication
{
public:
    virtual ~StartedApplication() = default;
    virtual void reportUncaughtError(std::exception_ptr error, const QString& where) = 0;
};
