#include "desktop_runner.h"

#include "env/build_settings.h"
#include "main.h"
#include "platform/desktop_platform_services.h"
#include "platform/platform_services.h"
#include "startup_probe.h"
#include "toolkit/async.h"
#include "toolkit/guarded_application.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringDecoder>
#include <QWidget>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef Q_OS_LINUX
#include "theme/app_fonts.h"

#include <thread>
#endif

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <qt_windows.h>

#include "win32/command_line.h"
#include "win32/console.h"
#include "win32/program_folder.h"
#include "win32/title_bar_theme.h"
#endif

namespace {

#ifndef Q_OS_WIN
// Stateless, so that a sequence cut off at the end counts as invalid too.
QString strictUtf8(const char* bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(QByteArrayView(bytes));
    return decoder.hasError() ? QString() : text;
}
#endif

// Clears the registry when the run ends, so the services go before Qt does.
struct RegisteredServices
{
    RegisteredServices() = default;
    RegisteredServices(const RegisteredServices&) = delete;
    RegisteredServices& operator=(const RegisteredServices&) = delete;
    ~RegisteredServices() { PlatformServices::clear(); }
};

std::unique_ptr<ZarvoApplication> startOrExplain(const DesktopRunner::ApplicationStart& start,
                                                 const QStringList& arguments)
{
    QString reason;
    try {
        if (auto application = start(arguments))
            return application;
        reason = QStringLiteral("its start gave no window");
    } catch (...) {
        reason = describeException(std::current_exception());
    }
    std::fprintf(stderr, "zarvo: the application could not be started: %s\n", qUtf8Printable(reason.simplified()));
    std::fflush(stderr);
    return nullptr;
}

#ifdef Q_OS_WIN
// Keeps the title bar in the system's light or dark look, now and on every change.
class TitleBarThemeFollower : public QAbstractNativeEventFilter
{
public:
    explicit TitleBarThemeFollower(HWND window) : m_window(window) { Win32::applyTitleBarTheme(m_window); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* msg = static_cast<const MSG*>(message);
        if (type == "windows_generic_MSG" && msg->hwnd == m_window && msg->message == WM_DWMCOLORIZATIONCOLORCHANGED)
            Win32::applyTitleBarTheme(m_window);
        return false;
    }

private:
    HWND m_window;
};
#endif

#ifdef Q_OS_LINUX
// Fontconfig reads its configuration and the system's font list at the first font
// (about 10 ms, which a bare window never spends). Read on a thread of its own while the
// window is made, shown and painted, it is ready when the splash registers the fonts
// after the first frame (which waits for it, if need be). Started once the application
// object is made: run alongside Qt's loading of its platform plugin, it slowed that
// down by as much as it saved.
class FontConfigurationReader
{
public:
    FontConfigurationReader() : m_thread([] { AppFonts::readSystemFontList(); }) {}
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;
    ~FontConfigurationReader() { m_thread.join(); }

private:
    std::thread m_thread;
};
#endif

} // namespace

QStringList DesktopRunner::programArguments(int argc, char* argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page there: the UTF-16 command line has every character.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    for (const std::string& argument : Win32::commandLineArguments())
        arguments.append(QString::fromStdString(argument));
#else
    for (int i = 1; i < argc; ++i)
        arguments.append(strictUtf8(argv[i]));
#endif
    return arguments;
}

QRect DesktopRunner::initialGeometry(const QRect& availableArea)
{
    const QSize room =
        availableArea.size() - QSize(2 * windowOrigin.x(), 2 * windowOrigin.y() + titleBarAllowance);
    return QRect(availableArea.topLeft() + windowOrigin, windowSize.boundedTo(room).expandedTo(minimumWindowSize));
}

int DesktopRunner::run(int argc, char* argv[], const ApplicationStart& start)
{
#ifdef __GLIBC__
    // glibc raises its threshold for mapping a block of its own to the size of every
    // large block freed (an answer's buffer, a picture), after which such blocks come
    // from the heap, which gives back little of what is freed. Held at its first value,
    // every large block goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
#ifdef Q_OS_WIN
    // The libraries the program imports sit beside it, where Windows looks first. Those
    // loaded from here on (Qt's plugins and what they import) come from the program's
    // folder and Windows' own, never from the current directory or the PATH.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    Win32::attachConsole();
    // Qt's plugins ship in the data folder beside the program: no other folder is searched.
    QCoreApplication::setLibraryPaths({QString::fromStdWString(Win32::programDataFolder())});
#endif
    const QStringList arguments = programArguments(argc, argv);

    // Qt takes options of its own from its command line (-platformpluginpath, -stylesheet,
    // ...), so a link handed to the program could steer it. Qt gets the program's name
    // alone; every argument goes to the application.
    char fallbackName[] = "zarvo";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    GuardedApplication application(qtArgc, qtArgv);
#ifdef Q_OS_LINUX
    const FontConfigurationReader fontConfiguration;
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zarvo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildSettings::versionName));

    RegisteredServices services;
    registerDesktopPlatformServices(QStringLiteral("Zarvo"), QStringLiteral("Zarvo"));

    std::unique_ptr<ZarvoApplication> zarvo = startOrExplain(start, arguments);
    if (!zarvo)
        return 1;

    QWidget& window = zarvo->window();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = initialGeometry(screen ? screen->availableGeometry() : QRect(QPoint(0, 0), windowSize));
    window.move(geometry.topLeft());
    window.resize(geometry.size());
    window.setMinimumSize(minimumWindowSize);
#ifdef Q_OS_WIN
    TitleBarThemeFollower titleBar(reinterpret_cast<HWND>(window.winId()));  // made, still hidden
    application.installNativeEventFilter(&titleBar);
#endif
    StartupProbe::installIfRequested(window, zarvo->navigator());
    // Shown once: show() lays the root page out at the window's size before the window
    // is mapped, so its first frame is the page, never an empty window.
    window.show();

    const int status = application.exec();
    zarvo.reset();  // the window and every page watching the container go while Qt still runs
    return status;
}
