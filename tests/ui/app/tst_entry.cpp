#include <QtTest>

#include "main.h"
#include "support/crash_recorder.h"
#include "support/fake_platform_services.h"
#include "toolkit/navigator.h"
#include "toolkit/guarded_application.h"
#include "toolkit/uncaught_errors.h"

#include <QPushButton>

// The application's entry inside this process: the root window, the start route and
// what happens to an error nobody caught.
class TestEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
