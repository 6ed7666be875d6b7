#include "desktop_runner.h"

#include "env/build_settings.h"
#include "started_application.h"
#include "startup_probe.h"
#include "startup_window.h"
#include "toolkit/guarded_application.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringDecoder>
#include <QWidget>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <qt_windows.h>

#include "win32/command_line.h"
#include "win32/console.h"
#include "win32/program_icon.h"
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

std::unique_ptr<StartedApplication> startOrExplain(const DesktopRunner::ApplicationStart& start, QWidget& window,
                                                   const QStringList& arguments)
{
    QString reason;
    try {
        if (auto application = start(window, arguments))
            return application;
        reason = QStringLiteral("its start gave no application");
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        reason = QStringLiteral("unknown exception");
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

}  // namespace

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
    const QSize room = availableArea.size() - QSize(2 * windowOrigin.x(), 2 * windowOrigin.y() + titleBarAllowance);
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
    QCoreApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zarvo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildSettings::versionName));

    StartupWindow window;
    window.setWindowTitle(QStringLiteral("ZARVO"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = initialGeometry(screen ? screen->availableGeometry() : QRect(QPoint(0, 0), windowSize));
    window.move(geometry.topLeft());
    window.resize(geometry.size());
    window.setMinimumSize(minimumWindowSize);
#ifdef Q_OS_WIN
    const auto nativeWindow = reinterpret_cast<HWND>(window.winId());  // made, still hidden
    Win32::useProgramIcon(nativeWindow);
    TitleBarThemeFollower titleBar(nativeWindow);
    application.installNativeEventFilter(&titleBar);
#endif
    StartupProbe::installIfRequested(window);

    // The application, and the libraries only it needs, come after the first frame.
    std::unique_ptr<StartedApplication> started;
    QObject::connect(&window, &StartupWindow::firstFrameShown, &application, [&] {
        started = startOrExplain(start, window, arguments);
        if (!started) {
            window.hide();
            QCoreApplication::exit(1);
            return;
        }
        application.setErrorReporter([reporter = started.get()](std::exception_ptr error, const QString& where) {
            reporter->reportUncaughtError(error, where);
        });
    });
    window.show();

    const int status = application.exec();
    application.setErrorReporter({});
    started.reset();  // the application and every page watching it go while Qt still runs
    return status;
}
