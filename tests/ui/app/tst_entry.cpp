/*
 * Starts the application in this process over fake platform services and checks its window, start
 * route, teardown and handling of uncaught errors. Teardown is checked by resetting the
 * application by hand and then looking at Navigator::root(), which the tests share. The error test
 * depends on main(), which installs reportUncaughtError on the GuardedApplication they run under.
 */
#include <QtTest>

#include "main.h"
#include "support/crash_recorder.h"
#include "support/fake_platform_services.h"
#include "toolkit/navigator.h"
#include "toolkit/guarded_application.h"
#include "toolkit/uncaught_errors.h"
#include "views/splash/splash_logo.h"
#include "views/splash/splash_view.h"

#include <QPushButton>

// The application's entry inside this process: the root window, the start route and
// what happens to an error nobody caught.
class TestEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The program's window, already on screen: filled at once, and left empty when the
    // application ends, before its container goes.
    void startsInAGivenWindowAndTakesItsContentAlongAtTheEnd()
    {
        // Locals are destroyed in reverse order, so the services and the window outlive the
        // application even when a check returns early.
        FakePlatformServices services;
        QWidget window;
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto application = startApplication({}, &window);
        QCOMPARE(&application->window(), &window);
        QCOMPARE(window.windowTitle(), QStringLiteral("ZARVO"));
        QWidget* page = application->navigator().currentPage();
        QVERIFY(page && page->isVisible());
        QCOMPARE(QRect(page->mapTo(&window, QPoint(0, 0)), page->size()), QRect(0, 0, 1280, 800));
        QVERIFY(window.findChild<SplashView*>()->logo()->isVisible());

        // A QPointer turns null when its widget is destroyed, so it can still be tested after the
        // reset.
        QPointer<QWidget> content(page);
        application.reset();
        QVERIFY(!content);
        // children() also lists objects that are not widgets, such as a layout, so these must be
        // gone too.
        QVERIFY(window.children().isEmpty());
        QCOMPARE(Navigator::root(), nullptr);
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
        // Declared after the application, so it is destroyed first and leaves its parent;
        // otherwise the window would delete an object on the stack.
        QPushButton button(&application->window());
        button.show();
        connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("screen failed"); });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(crashes.fatalErrors(), QStringList{QStringLiteral("screen failed")});
        QTest::mouseClick(&button, Qt::LeftButton);  // still running, still guarded
        QCOMPARE(crashes.fatalErrors().size(), 2);
    }
};

// Written out because QTEST_MAIN would create a plain QApplication, with no error reporter.
int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    application.setErrorReporter(reportUncaughtError);
    TestEntry test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_entry.moc"
