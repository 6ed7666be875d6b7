// The guard every suite links: a request to any host but the loopback interface fails
// the test that made it and goes nowhere; the built-in address of a build with the
// suites is a closed loopback port. Each case runs the probe in a child process of this
// suite, since it must fail there.
#include "env/environment_config.h"
#include "support/fake_service.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QtTest>

namespace {

const QString probeAddress = QStringLiteral("ZARVO_GUARD_PROBE_URL");

}  // namespace

class TestLoopbackGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsBeyondTheFakeFailTheirTest_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("another host") << QStringLiteral("https://covers.example.invalid/a.jpg") << false;
        QTest::newRow("another host by its address") << QStringLiteral("http://192.0.2.7/a.jpg") << false;
        QTest::newRow("a loopback fake") << QString() << true;
    }
    void requestsBeyondTheFakeFailTheirTest()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        FakeService fake;
        fake.reply(QStringLiteral("GET"), QStringLiteral("ping"), FakeReply::json(200, Json{{"ok", true}}));
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(probeAddress, address.isEmpty() ? fake.url(QStringLiteral("ping")).toString() : address);
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("probe")});
        // The event loop runs meanwhile: the fake answers the probe.
        QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 30000);
        const QString output = QString::fromUtf8(probe.readAll());
        QCOMPARE(probe.exitCode() == 0, allowed);
        QCOMPARE(output.contains(QLatin1String("tests may ask only their loopback fake")), !allowed);
        QCOMPARE(fake.requestCount(), allowed ? 1 : 0);
    }

    // A build with the suites has a closed loopback port as its built-in address: what a
    // test forgot to point at its fake reaches nothing.
    void builtInAddressReachesNothing()
    {
        const QUrl builtIn(EnvironmentConfig::BASE_API_URL());
        QVERIFY(QHostAddress(builtIn.host()).isLoopback());
        QVERIFY(builtIn.port() > 0 && builtIn.port() < 1024);  // no test nor user can listen there
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(builtIn.resolved(QUrl(QStringLiteral("configs")))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
        QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
        reply->deleteLater();
    }

    // Run by requestsBeyondTheFakeFailTheirTest in a child process; skipped in a plain run.
    void probe()
    {
        const QString address = qEnvironmentVariable(qPrintable(probeAddress));
        if (address.isEmpty())
            QSKIP("run by requestsBeyondTheFakeFailTheirTest");
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(address)));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(TestLoopbackGuard)
#include "tst_loopback_guard.moc"
