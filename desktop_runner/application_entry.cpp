// The application's module: everything of the program after its first frame.
#include "application_entry.h"

#include "main.h"
#include "platform/desktop_platform_services.h"
#include "platform/platform_services.h"
#include "started_application.h"
#include "startup_probe.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#ifdef Q_OS_LINUX
#include "theme/app_fonts.h"

#include <thread>
#endif

namespace {

#ifdef Q_OS_LINUX
// Fontconfig reads its configuration and the system's font list at the first font
// (about 10 ms). Read on a thread of its own while the application is made, it is
// ready, or nearly, when the theme registers the fonts (which waits for it).
class FontConfigurationReader
{
public:
    FontConfigurationReader() : m_thread([] { AppFonts::readSystemFontList(); }) { }
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;
    ~FontConfigurationReader() { m_thread.join(); }

private:
    std::thread m_thread;
};
#endif

// Clears the registry when the application ends, so the services go before Qt does.
struct RegisteredServices
{
    RegisteredServices() { registerDesktopPlatformServices(QStringLiteral("Zarvo"), QStringLiteral("Zarvo")); }
    RegisteredServices(const RegisteredServices&) = delete;
    RegisteredServices& operator=(const RegisteredServices&) = delete;
    ~RegisteredServices() { PlatformServices::clear(); }
};

// For the start-up probe: every change of the root route, with the texts the new page
// shows once laid out, so that a check outside can see what a person would read.
void printRoutes(QWidget& window, Navigator& navigator)
{
    StartupProbe::print("route", navigator.currentRoute().name);
    QObject::connect(&navigator, &Navigator::currentChanged, &navigator, [&navigator, &window] {
        StartupProbe::print("route", navigator.currentRoute().name);
        QTimer::singleShot(0, &window, [window = QPointer<QWidget>(&window)] {
            if (!window)
                return;
            for (const QLabel* label : window->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    StartupProbe::print("shows", label->text());
        });
    });
}

class ProgramApplication final : public StartedApplication
{
public:
    ProgramApplication(QWidget& window, const QStringList& arguments)
        : m_application(startApplication(arguments, &window))
    {
        if (StartupProbe::requested())
            printRoutes(window, m_application->navigator());
    }

    void reportUncaughtError(std::exception_ptr error, const QString& where) override
    {
        ::reportUncaughtError(error, where);
    }

private:
#ifdef Q_OS_LINUX
    const FontConfigurationReader m_fontConfiguration;
#endif
    const RegisteredServices m_services;
    std::unique_ptr<ZarvoApplication> m_application;
};

}  // namespace

StartedApplication* zarvoStartApplication(QWidget& window, const QStringList& arguments, QString& failure) noexcept
{
    try {
        return new ProgramApplication(window, arguments);
    } catch (...) {
        failure = describeException(std::current_exception());
        return nullptr;
    }
}
