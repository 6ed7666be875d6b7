#include <QtTest>

#include <QProcess>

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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#ifdef Q_OS_WIN
        // The user's folders as Windows names them to a program.
        env.insert(QStringLiteral("USERPROFILE"), QDir::toNativeSeparators(home.path()));
        env.insert(QStringLiteral("APPDATA"), QDir::toNativeSeparators(home.filePath(QStringLiteral("AppData/Roaming"))));
        env.insert(QStringLiteral("LOCALAPPDATA"), QDir::toNativeSeparators(home.filePath(QStringLiteral("AppData/Local"))));
#else
        env.insert(QStringLiteral("HOME"), home.path());
#endif
        program.setProcessEnvironment(env);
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
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
