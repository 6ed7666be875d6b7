/*
 * Turns exceptions nobody handled into text and passes them, with a label of where they surfaced,
 * to one process-wide handler, or to Qt's warning log while none is set.
 */
#include "toolkit/uncaught_errors.h"

#include "toolkit/async.h"

#include <QDebug>

#include <cstdlib>

namespace {
UncaughtErrorHandler& handler()
{
    // Built on first call, so setting a handler during another file's static initialisation works.
    static UncaughtErrorHandler instance;
    return instance;
}

void report(const QString& error, const QString& where)
{
    if (handler())
        handler()(error, where);
    else
        qWarning().noquote() << "Uncaught error" << (where.isEmpty() ? QString() : QStringLiteral("in ") + where) << ":"
                             << error;
}
}  // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler newHandler)
{
    handler() = std::move(newHandler);
}

// Rethrowing is how the type behind the pointer is found; a null pointer gives an empty string.
QString describeException(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
    return QString();
}

void reportUncaughtError(std::exception_ptr error, const QString& where)
{
    report(describeException(error), where);
}

void installTerminateReporter()
{
    // The last resort: something escaped even the guards above (a throw from a
    // destructor, a noexcept boundary). Record it before the runtime aborts.
    std::set_terminate([] {
        // Terminate can also run with no exception in flight; the error text is then empty.
        report(describeException(std::current_exception()), QStringLiteral("terminate"));
        // A terminate handler must not return.
        std::abort();
    });
}
