#include "application_module.h"

#include "application_entry.h"
#include "started_application.h"

#include <QCoreApplication>
#include <QLibrary>

#include <stdexcept>

std::unique_ptr<StartedApplication> startApplicationModule(QWidget& window, const QStringList& arguments)
{
    // By full path, from the folder of the program's own file: never found through a
    // search path or the current directory. Loaded for the life of the process.
    QLibrary module(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                    + QString::fromUtf8(ZARVO_APPLICATION_MODULE));
    if (!module.load())
        throw std::runtime_error("its module did not load: " + module.errorString().toStdString());
    const auto entry = reinterpret_cast<ApplicationEntry>(module.resolve(applicationEntryName));
    if (!entry)
        throw std::runtime_error("its module has no entry: " + module.errorString().toStdString());
    QString failure;
    std::unique_ptr<StartedApplication> started(entry(window, arguments, failure));
    if (!started)
        throw std::runtime_error(failure.toStdString());
    return started;
}
