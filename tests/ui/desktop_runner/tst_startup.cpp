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
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), QDir::tempPath() + QStringLiteral("/zarvo-startup-home"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(ZARVO_PROGRAM_PATH), QStringList{});
        QVERIFY(program.waitForStarted());
        QTest::qWait(1500);
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(5000));
        const QString output = QString::fromUtf8(program.readAll());
        QCOMPARE(output.count(QStringLiteral("Firebase is not configured for this platform. (")), 1);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
