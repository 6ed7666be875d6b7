#include <QtTest>

#include <QProcess>

namespace {
// The environment of a start on the offscreen platform, with home as the user's folder.
QProcessEnvironment offscreenEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#ifdef Q_OS_WIN
    // The user's folders as Windows names them to a program.
    env.insert(QStringLiteral("USERPROFILE"), QDir::toNativeSeparators(home.path()));
    env.insert(QStringLiteral("APPDATA"), QDir::toNativeSeparators(home.filePath(QStringLiteral("AppData/Roaming"))));
    env.insert(QStringLiteral("LOCALAPPDATA"),
               QDir::toNativeSeparators(home.filePath(QStringLiteral("AppData/Local"))));
#else
    env.insert(QStringLiteral("HOME"), home.path());
#endif
    return env;
}
}  // namespace

// Starts the real program on the offscreen platform and checks what start-up prints
// and that it keeps running until it is told to stop.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void printsTheFirebaseLineOnceAndRuns()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess program;
        program.setProcessEnvironment(offscreenEnvironment(home));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(ZARVO_PROGRAM_PATH), QStringList{});
        QVERIFY(program.waitForStarted());
        QTest::qWait(1500);
        QCOMPARE(program.state(), QProcess::Running);
#ifdef Q_OS_WIN
        // terminate() asks a Windows program's windows to close, and an offscreen
        // program has none that Windows knows of.
        program.kill();
#else
        program.terminate();
#endif
        QVERIFY(program.waitForFinished(5000));
        const QString output = QString::fromUtf8(program.readAll());
        QCOMPARE(output.count(QStringLiteral("Firebase is not configured for this platform. (")), 1);
    }

    // The program's file without the application's module beside it (an install half
    // copied): it says why on standard error and ends with 1, looking nowhere else.
    void withoutItsModuleSaysWhyAndEndsWithOne()
    {
        QTemporaryDir home;
        QTemporaryDir folder;
        QVERIFY(home.isValid() && folder.isValid());
        const QFileInfo built(QStringLiteral(ZARVO_PROGRAM_PATH));
        const QString copy = folder.filePath(built.fileName());
        QVERIFY(QFile::copy(built.filePath(), copy));
#ifdef Q_OS_WIN
        // Qt's plugins come from "data" beside the program only (its libraries from the
        // search path, for a program that has none beside it).
        const QDir plugins(built.path() + QStringLiteral("/data/platforms"));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("data/platforms")));
        for (const QString& plugin : plugins.entryList(QDir::Files))
            QVERIFY(QFile::copy(plugins.filePath(plugin), folder.filePath(QStringLiteral("data/platforms/") + plugin)));
#endif
        QProcess program;
        program.setProcessEnvironment(offscreenEnvironment(home));
        // Started from the real program's folder, where the module is: it is not taken from there.
        program.setWorkingDirectory(QFileInfo(QStringLiteral(ZARVO_PROGRAM_PATH)).path());
        program.start(copy, QStringList{});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(
            errors.contains(QStringLiteral("zarvo: the application could not be started: its module did not load")),
            qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
