#include "main.h"

#include "toolkit/uncaught_errors.h"
#include "utils/crash_reporter.h"

std::unique_ptr<QWidget> startApplication()
{
    // Whatever nobody caught is recorded as fatal; the program keeps running.
    setUncaughtErrorHandler([](const QString& error, const QString& stack) {
        CrashReporter::recordError(error, stack, std::nullopt, true);
    });
    CrashReporter::init();

    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("rootWindow"));
    window->setWindowTitle(QStringLiteral("ZARVO"));
    window->resize(1280, 800);
    return window;
}
