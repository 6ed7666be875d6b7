#include <QtTest>

#include "main.h"
#include "support/crash_recorder.h"
#include "support/fake_platform_services.h"
#include "theme/app_fonts.h"
#include "toolkit/navigator.h"
#include "toolkit/guarded_application.h"
#include "toolkit/uncaught_errors.h"
#include "views/splash/splash_logo.h"
#include "views/splash/splash_view.h"

#include <QFontDatabase>
#include <QPushButton>

namespace {
// What the splash held, and whether the fonts were registered, when its first paint began.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(SplashView& view) : m_view(view) { view.installEventFilter(this); }

    bool painted = false;
    bool logoThen = false;
    bool fontsThen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_view && event->type() == QEvent::Paint && !painted) {
            painted = true;
            logoThen = m_view.logo() != nullptr;
            fontsThen = AppFonts::isLoaded();
        }
        return false;
    }

private:
    SplashView& m_view;
};
}  // namespace

// The application's entry inside this process: the root window, the start route and
// what happens to an error nobody caught.
class TestEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First, while no font is registered in this process: the window's first frame is
    // the splash's backdrop, which waits for no font; the fonts are registered after it
    // and the logo and words follow.
    void theFirstFrameWaitsForNoFontAndTheWordsFollowIt()
    {
        FakePlatformServices services;
        auto application = startApplication();
        QVERIFY(!AppFonts::isLoaded());
        auto* view = application->window().findChild<SplashView*>();
        QVERIFY(view);
        FirstPaintWatch watch(*view);
        application->window().show();
        QVERIFY(QTest::qWaitFor([&] { return view->logo() != nullptr; }));
        QVERIFY(watch.painted);
        QVERIFY2(!watch.logoThen && !watch.fontsThen, "the first frame is the backdrop alone");
        QVERIFY(AppFonts::isLoaded());
        QVERIFY(QFontDatabase::families().contains(AppFonts::bodyFamily()));
        QVERIFY(view->logo()->isVisible());
        QCOMPARE(view->taglineText(), QStringLiteral("YOUR LIBRARY. ORGANISED."));
    }

    void startsOnTheSplashInTheTitledWindow()
    {
        FakePlatformServices services;
        auto application = startApplication();
        QCOMPARE(application->window().windowTitle(), QStringLiteral("ZARVO"));
        QCOMPARE(Navigator::root(), &application->navigator());
        QCOMPARE(application->navigator().currentRoute().name, QStringLiteral("/"));
        application.reset();
        QCOMPARE(Navigator::root(), nullptr);
    }

    void aStartLinkBecomesTheSplashArgument()
    {
        FakePlatformServices services;
        auto application = startApplication({QStringLiteral("/explore/events/5")});
        const RouteSettings start = application->navigator().currentRoute();
        QCOMPARE(start.name, QStringLiteral("/"));
        QVERIFY(start.arguments.isValid());
    }

    void anErrorThrownByAScreenIsRecordedAsFatalAndTheProgramGoesOn()
    {
        FakePlatformServices services;
        CrashRecorder crashes;
        auto application = startApplication();
        application->window().show();
        QPushButton button(&application->window());
        button.show();
        connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("screen failed"); });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(crashes.fatalErrors(), QStringList{QStringLiteral("screen failed")});
        QTest::mouseClick(&button, Qt::LeftButton);  // still running, still guarded
        QCOMPARE(crashes.fatalErrors().size(), 2);
    }
};

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    TestEntry test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_entry.moc"
