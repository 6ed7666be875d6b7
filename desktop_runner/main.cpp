// The desktop program: starts Qt, registers the platform services the application
// reaches through PlatformServices, and shows the application's window.
#include "env/build_settings.h"
#include "main.h"
#include "platform/desktop_platform_services.h"
#include "toolkit/uncaught_errors.h"

int main(int argc, char* argv[])
{
    GuardedApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zarvo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildSettings::versionName));

    registerDesktopPlatformServices(QStringLiteral("Zarvo"), QStringLiteral("Zarvo"));

    std::unique_ptr<QWidget> window = startApplication();
    window->show();
    return application.exec();
}
