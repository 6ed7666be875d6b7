#include <QtTest>

#include "desktop_runner.h"
#include "env/server_address.h"
#include "loopback_guard.h"
#include "main.h"
#include "platform/desktop_image_picker.h"
#include "platform/desktop_platform_services.h"
#include "platform/desktop_link_launcher.h"
#include "platform/keychain_credential_store.h"
#include "platform/platform_services.h"
#include "platform/qt_position_source.h"
#include "platform/settings_preference_store.h"
#include "providers/sign_in_state.h"
#include "started_application.h"
#include "startup_window.h"
#include "support/fake_platform_services.h"
#include "support/network_helpers.h"
#include "theme/app_fonts.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/splash/splash_logo.h"

#include <QApplication>
#include <QTemporaryFile>
#include <QWindow>

#include <cstdio>
#include <optional>
#include <unistd.h>

// The runner in this process, on the offscreen platform. Each run makes and ends its own
// QApplication, as the program does, so the suite has none of its own.
namespace {

// A command line: the program's name, then the arguments as raw bytes.
class CommandLine
{
public:
    explicit CommandLine(const QList<QByteArray>& arguments)
    {
        m_texts << QByteArray("zarvo") << arguments;
        for (QByteArray& text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }

    int argc() const { return int(m_texts.size()); }
    char** argv() { return m_pointers.data(); }

private:
    QList<QByteArray> m_texts;
    std::vector<char*> m_pointers;
};

// What one run of the program showed.
struct ProgramRun
{
    int status = -1;
    QStringList received;  // the arguments the application's start was handed
    QStringList registered;  // the platform services the program registers, in order
    QStringList serviceTypes;
    // When the start was handed the window:
    QSize minimumSizeAtStart;
    bool exposedAtStart = false;
    bool emptyAtStart = false;
    bool fontsAtStart = true;
    // Once the application had filled it:
    QRect pageAtStart;
    bool logoAtStart = false;
    // A turn of the event loop after the start had ended, just before the window is
    // closed (the origin is the frame's, as a window manager places it; the size the
    // inside's):
    QPoint settledOrigin;
    QSize settledSize;
    QString title;
    qreal pixelRatio = 0;
    QString platform;
    QString styleSheet;
};

QString typeOf(const auto& service)
{
    if (dynamic_cast<KeychainCredentialStore*>(service.get()))
        return QStringLiteral("KeychainCredentialStore");
    if (dynamic_cast<SettingsPreferenceStore*>(service.get()))
        return QStringLiteral("SettingsPreferenceStore");
    if (dynamic_cast<DesktopImagePicker*>(service.get()))
        return QStringLiteral("DesktopImagePicker");
    if (dynamic_cast<QtPositionSource*>(service.get()))
        return QStringLiteral("QtPositionSource");
    if (dynamic_cast<DesktopLinkLauncher*>(service.get()))
        return QStringLiteral("DesktopLinkLauncher");
    return QStringLiteral("another");
}

// Once start-up has ended, closes the window the way the window system does when the
// user closes it. Closing earlier would end the program with the start-up's waits still
// pending, which no run of a test should leave.
class WindowWatcher : public QObject
{
public:
    WindowWatcher(ZarvoApplication& application, ProgramRun& run)
        : QObject(&application.window()),
          m_application(application),
          m_run(run)
    {
        m_started = application.container().listen(appStartedProvider, this, [this](const bool*, const bool& started) {
            if (started)
                QTimer::singleShot(0, this, [this] { settleAndClose(); });
        });
    }

private:
    void settleAndClose()
    {
        QWidget& window = m_application.window();
        m_run.settledOrigin = window.frameGeometry().topLeft();
        m_run.settledSize = window.size();
        m_run.title = window.windowTitle();
        m_run.pixelRatio = window.devicePixelRatioF();
        m_run.platform = QGuiApplication::platformName();
        m_run.styleSheet = qApp->styleSheet();
        window.windowHandle()->close();
    }

    ZarvoApplication& m_application;
    ProgramRun& m_run;
    Subscription m_started;
};

// The application as the program's module starts it, but over in-memory platform
// services in place of those it registers.
class TestApplication final : public StartedApplication
{
public:
    TestApplication(QWidget& window, const QStringList& arguments) : application(startApplication(arguments, &window))
    {
        application->container().read(serverAddressProvider)->useServerBaseUrl(closedLoopbackBaseUrl());
    }
    void reportUncaughtError(std::exception_ptr error, const QString& where) override
    {
        ::reportUncaughtError(error, where);
    }

    const FakePlatformServices fakes;
    const std::unique_ptr<ZarvoApplication> application;
};

// An offscreen screen of the given size in device pixels, for the runs that follow.
class OffscreenScreen
{
public:
    explicit OffscreenScreen(QSize size)
    {
        m_config.open();
        m_config.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                           .arg(size.width())
                           .arg(size.height())
                           .toUtf8());
        m_config.flush();
        m_saved = qgetenv("QT_QPA_PLATFORM");
        // Relative, so no drive's colon: Qt splits the platform's arguments at colons.
        // The file is in the current folder, whose drive a relative path is always on.
        const QString path = QDir::current().relativeFilePath(m_config.fileName());
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
    }
    ~OffscreenScreen() { qputenv("QT_QPA_PLATFORM", m_saved); }

private:
    QTemporaryFile m_config{QStringLiteral("offscreen-screens-XXXXXX.json")};
    QByteArray m_saved;
};

// Runs the program with the application's own start, over in-memory platform services
// and a service address where nobody listens: nothing reaches the keyring or the network.
// The start asks the built-in address for the configuration, as the program does; that
// request too reaches nobody. The screen is a large one unless the test says otherwise.
ProgramRun runProgram(const QList<QByteArray>& arguments, QSize screenSize = QSize(3840, 2400))
{
    const BuiltInAddressMeant configurationReachesNobody;
    const OffscreenScreen screen(screenSize);
    ProgramRun run;
    CommandLine commandLine(arguments);
    run.status
        = DesktopRunner::run(commandLine.argc(), commandLine.argv(), [&](QWidget& window, const QStringList& received) {
              run.received = received;
              run.minimumSizeAtStart = window.minimumSize();
              run.exposedAtStart = window.windowHandle() && window.windowHandle()->isExposed();
              run.emptyAtStart = !window.findChild<QWidget*>();
              run.fontsAtStart = AppFonts::isLoaded();
              registerDesktopPlatformServices(QStringLiteral("Zarvo"), QStringLiteral("Zarvo"));
              run.registered = PlatformServices::registered();
              run.serviceTypes = {typeOf(PlatformServices::credentialStore()),
                                  typeOf(PlatformServices::preferenceStore()), typeOf(PlatformServices::imagePicker()),
                                  typeOf(PlatformServices::positionSource()), typeOf(PlatformServices::linkLauncher())};
              auto started = std::make_unique<TestApplication>(window, received);
              if (QWidget* page = started->application->navigator().currentPage())
                  run.pageAtStart = QRect(page->mapTo(&window, QPoint(0, 0)), page->size());
              const auto* logo = window.findChild<SplashLogo*>();
              run.logoAtStart = logo && logo->isVisible();
              new WindowWatcher(*started->application, run);
              return started;
          });
    return run;
}

// Standard error, sent to a file while it lives.
class CapturedStandardError
{
public:
    CapturedStandardError()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }

    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// Counts the top-level widgets that are shown.
class WindowShowCounter : public QObject
{
public:
    using QObject::QObject;
    int shown = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            ++shown;
        return false;
    }
};

// Keeps every paint from the widgets it watches.
class PaintSwallower : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
};

using StartFailure = std::function<std::unique_ptr<StartedApplication>()>;

}  // namespace

class TestDesktopRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First, while no font is registered in this process.
    void theFirstFrameComesBeforeTheApplicationWhichFillsTheWindowAtOnce()
    {
        const ProgramRun run = runProgram({});
        QVERIFY2(run.exposedAtStart, "the start began before the window was on screen");
        QVERIFY2(run.emptyAtStart && !run.fontsAtStart, "the first frame is the backdrop alone, waiting for no font");
        // The splash fills the window, logo and all, before the next frame.
        QCOMPARE(run.pageAtStart, QRect(0, 0, 1280, 800));
        QVERIFY(run.logoAtStart);
        QCOMPARE(run.status, 0);
    }

    void opensAtItsPlaceInLogicalPixels_data()
    {
        QTest::addColumn<QByteArray>("scale");
        QTest::newRow("scale 1") << QByteArray("1");
        QTest::newRow("scale 1.5") << QByteArray("1.5");
    }

    void opensAtItsPlaceInLogicalPixels()
    {
        QFETCH(QByteArray, scale);
        qputenv("QT_SCALE_FACTOR", scale);
        const ProgramRun run = runProgram({});
        qunsetenv("QT_SCALE_FACTOR");

        QCOMPARE(run.minimumSizeAtStart, QSize(960, 640));
        QCOMPARE(run.settledOrigin, QPoint(10, 10));
        QCOMPARE(run.settledSize, QSize(1280, 800));
        QCOMPARE(run.pixelRatio, scale.toDouble());
        QCOMPARE(run.title, QStringLiteral("ZARVO"));
    }

    void fitsTheWindowToASmallerScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("opened");
        QTest::newRow("large") << QRect(0, 0, 1920, 1080) << QRect(10, 10, 1280, 800);
        QTest::newRow("exactly room") << QRect(0, 0, 1300, 860) << QRect(10, 10, 1280, 800);
        QTest::newRow("1366 x 768 laptop") << QRect(0, 0, 1366, 768) << QRect(10, 10, 1280, 708);
        QTest::newRow("1280 x 720 with a panel") << QRect(0, 0, 1280, 692) << QRect(10, 10, 1260, 640);
        QTest::newRow("below the minimum") << QRect(0, 0, 1024, 600) << QRect(10, 10, 1004, 640);
        QTest::newRow("a panel on the left and top") << QRect(64, 28, 1856, 1052) << QRect(74, 38, 1280, 800);
    }

    void fitsTheWindowToASmallerScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, opened);
        QCOMPARE(DesktopRunner::initialGeometry(available), opened);
    }

    void opensWithinALaptopScreen()
    {
        const ProgramRun run = runProgram({}, QSize(1366, 768));
        QCOMPARE(run.settledOrigin, QPoint(10, 10));
        QCOMPARE(run.settledSize, QSize(1280, 708));
        QCOMPARE(run.pageAtStart, QRect(0, 0, 1280, 708));
        QCOMPARE(run.status, 0);
    }

    void registersThePlatformServicesInOrder()
    {
        const ProgramRun run = runProgram({});
        QCOMPARE(run.registered,
                 (QStringList{QStringLiteral("CredentialStore"), QStringLiteral("PreferenceStore"),
                              QStringLiteral("ImagePicker"), QStringLiteral("PositionSource"),
                              QStringLiteral("LinkLauncher")}));
        QCOMPARE(run.serviceTypes,
                 (QStringList{QStringLiteral("KeychainCredentialStore"), QStringLiteral("SettingsPreferenceStore"),
                              QStringLiteral("DesktopImagePicker"), QStringLiteral("QtPositionSource"),
                              QStringLiteral("DesktopLinkLauncher")}));
    }

    // A window that is shown but never painted (started minimised) still gets its
    // application, a second later.
    void aWindowNeverPaintedAnnouncesItsFrameAfterASecond()
    {
        CommandLine commandLine({});
        int argc = commandLine.argc();
        QApplication application(argc, commandLine.argv());
        StartupWindow window;
        PaintSwallower neverPainted;
        window.installEventFilter(&neverPainted);
        QSignalSpy announced(&window, &StartupWindow::firstFrameShown);
        QElapsedTimer clock;
        clock.start();
        window.show();
        QVERIFY(announced.wait(5000));
        QVERIFY(clock.elapsed() >= 900);
        QTest::qWait(1200);
        QCOMPARE(announced.size(), 1);
    }

    void handsEveryArgumentToTheApplication_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QList<QByteArray>{} << QStringList{};
        QTest::newRow("two, a space inside one")
            << QList<QByteArray>{"https://zarvo.app/reset-password?token=a b", "/explore/events/5"}
            << QStringList{QStringLiteral("https://zarvo.app/reset-password?token=a b"),
                           QStringLiteral("/explore/events/5")};
        QTest::newRow("Qt's own options")
            << QList<QByteArray>{"-platform",           "minimal",
                                 "-qwindowtitle",       "Other",
                                 "-qwindowgeometry",    "300x200+40+40",
                                 "-stylesheet",         "/nonexistent/zarvo.qss",
                                 "-platformpluginpath", "/nonexistent/plugins"}
            << QStringList{QStringLiteral("-platform"),           QStringLiteral("minimal"),
                           QStringLiteral("-qwindowtitle"),       QStringLiteral("Other"),
                           QStringLiteral("-qwindowgeometry"),    QStringLiteral("300x200+40+40"),
                           QStringLiteral("-stylesheet"),         QStringLiteral("/nonexistent/zarvo.qss"),
                           QStringLiteral("-platformpluginpath"), QStringLiteral("/nonexistent/plugins")};
        QTest::newRow("Urdu") << QList<QByteArray>{QStringLiteral("کتب خانہ").toUtf8()}
                              << QStringList{QStringLiteral("کتب خانہ")};
        QTest::newRow("invalid UTF-8") << QList<QByteArray>{"\xff\xfe/home", "ok"}
                                       << QStringList{QString(), QStringLiteral("ok")};
        QTest::newRow("cut-off sequence") << QList<QByteArray>{"abc\xe2\x82"} << QStringList{QString()};
        QTest::newRow("overlong encoding") << QList<QByteArray>{"\xc0\xaf"} << QStringList{QString()};
    }

    void handsEveryArgumentToTheApplication()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QStringList, expected);
#ifdef Q_OS_WIN
        if (!arguments.isEmpty())
            QSKIP("Linux's case: on Windows the runner reads the process's own UTF-16 command line, not "
                  "these bytes (tst_win32_pieces runs that reading)");
#endif
        const ProgramRun run = runProgram(arguments);
        QCOMPARE(run.received, expected);
        // Qt itself saw none of them.
        QCOMPARE(run.platform, QStringLiteral("offscreen"));
        QCOMPARE(run.title, QStringLiteral("ZARVO"));
        QCOMPARE(run.settledOrigin, QPoint(10, 10));
        QCOMPARE(run.settledSize, QSize(1280, 800));
        QCOMPARE(run.styleSheet, QString());
        QCOMPARE(run.status, 0);
    }

    void aStartThatFailsEndsWithOneAndOneLine_data()
    {
        QTest::addColumn<StartFailure>("start");
        QTest::addColumn<QString>("line");
        QTest::newRow("throws") << StartFailure([]() -> std::unique_ptr<StartedApplication> {
            QWidget halfBuilt;  // the window a start had made before it failed
            throw std::runtime_error("the route table is\nincomplete");
        }) << QStringLiteral("zarvo: the application could not be started: the route table is incomplete");
        QTest::newRow("throws something else")
            << StartFailure([]() -> std::unique_ptr<StartedApplication> { throw 42; })
            << QStringLiteral("zarvo: the application could not be started: unknown exception");
        QTest::newRow("gives no application")
            << StartFailure([] { return std::unique_ptr<StartedApplication>(); })
            << QStringLiteral("zarvo: the application could not be started: its start gave no application");
    }

    void aStartThatFailsEndsWithOneAndOneLine()
    {
        QFETCH(StartFailure, start);
        QFETCH(QString, line);
        CommandLine commandLine({});
        WindowShowCounter windows;
        bool hiddenAtEnd = false;
        int status = -1;
        QString standardError;
        {
            CapturedStandardError captured;
            status
                = DesktopRunner::run(commandLine.argc(), commandLine.argv(), [&](QWidget& window, const QStringList&) {
                      QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                                       [&hiddenAtEnd, window = QPointer<QWidget>(&window)] {
                                           hiddenAtEnd = window && !window->isVisible();
                                       });
                      qApp->installEventFilter(&windows);
                      // Were the program to go on into its event loop, this would end it with 0.
                      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                      return start();
                  });
            standardError = captured.text();
        }
        QCOMPARE(status, 1);
        // Neither what the start had made nor the window stays on screen.
        QCOMPARE(windows.shown, 0);
        QVERIFY(hiddenAtEnd);
        const QStringList ownLines
            = standardError.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^zarvo:")));
        QCOMPARE(ownLines, QStringList{line});
    }
};

QTEST_APPLESS_MAIN(TestDesktopRunner)
#include "tst_desktop_runner.moc"
