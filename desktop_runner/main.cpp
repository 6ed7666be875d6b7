// The desktop program: starts Qt, registers the platform services the application
// reaches through PlatformServices, and shows the application's window. A link given
// on the command line (a password-reset or public-website link) opens through the
// application's start-up route.
#include "env/build_settings.h"
#include "main.h"
#include "platform/desktop_platform_services.h"
#include "startup_probe.h"
#include "toolkit/guarded_application.h"
#include "toolkit/uncaught_errors.h"

int main(int argc, char* argv[])
{
    GuardedApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zarvo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildSettings::versionName));

    registerDesktopPlatformServices(QStringLiteral("Zarvo"), QStringLiteral("Zarvo"));

    const QStringList arguments = QCoreApplication::arguments();
    const QString startLink = arguments.size() > 1 ? arguments.at(1) : QStringLiteral("/");
    std::unique_ptr<ZarvoApplication> zarvo = startApplication(startLink);
    zarvo->window().resize(1280, 800);
    StartupProbe::installIfRequested(zarvo->window(), zarvo->navigator());
    zarvo->window().show();
    const int status = application.exec();
    zarvo.reset();
    return status;
}
