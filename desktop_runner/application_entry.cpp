// The application's module: everything of the program after its first frame.
#include "application_entry.h"

#include "main.h"
#include "platform/desktop_platform_services.h"
#include "platform/platform_services.h"
#include "started_application.h"
#include "startup_probe.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"

#include <QApplication>
#include <QEvent>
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

// For the start-up probe: the texts a person reads in a widget once it is laid out.
void printTextsOf(QWidget& widget)
{
    QTimer::singleShot(0, &widget, [widget = QPointer<QWidget>(&widget)] {
        if (!widget)
            return;
        for (const QLabel* label : widget->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                StartupProbe::print("shows", label->text());
    });
}

// For the start-up probe: every page a stack within the window shows ("page", its
// route) and every sheet, dialog or toast over the window ("overlay"), each with its
// texts, so that a check outside can follow the staff area's work as a person does.
class ShownPartsPrinter : public QObject
{
public:
    // Goes with the root stack, and the application with it.
    explicit ShownPartsPrinter(Navigator& root) : QObject(&root), m_root(&root) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* shown = static_cast<QWidget*>(watched);
        QWidget* holder = shown->parentWidget();
        if (auto* stack = qobject_cast<Navigator*>(holder); stack && stack != m_root) {
            // The stack names its new page once the push is through.
            QTimer::singleShot(0, stack, [stack = QPointer<Navigator>(stack)] {
                if (stack)
                    StartupProbe::print("page", stack->currentRoute().name);
            });
            printTextsOf(*shown);
        } else if (qobject_cast<OverlayHost*>(holder)) {
            StartupProbe::print("overlay");
            printTextsOf(*shown);
        }
        return false;
    }

private:
    const Navigator* m_root;
};

// For the start-up probe: every change of the root route, with the texts the window
// shows then, and the parts shown within it (ShownPartsPrinter).
void printRoutes(QWidget& window, Navigator& navigator)
{
    StartupProbe::print("route", navigator.currentRoute().name);
    QObject::connect(&navigator, &Navigator::currentChanged, &navigator, [&navigator, &window] {
        StartupProbe::print("route", navigator.currentRoute().name);
        printTextsOf(window);
    });
    new ShownPartsPrinter(navigator);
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
