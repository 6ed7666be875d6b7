// The guard every suite links: a request to any host but the loopback interface, or to
// the built-in address, fails the test that made it and goes nowhere; a test that means
// the built-in address says so. Each case runs the probe in a child process of this
// suite, since it must fail there.
#include "env/environment_config.h"
#include "loopback_guard.h"
#include "support/fake_service.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QtTest>

namespace {

const QString probeAddress = QStringLiteral("ZARVO_GUARD_PROBE_URL");
// Set: the probe says it means the built-in address.
const QString probeMeansBuiltIn = QStringLiteral("ZARVO_GUARD_PROBE_MEANS_BUILT_IN");

QString builtInAddress(const QString& path)
{
    return QUrl(EnvironmentConfig::BASE_API_URL()).resolved(QUrl(path)).toString();
}

}  // namespace

class TestLoopbackGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsBeyondTheFakeFailTheirTest_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("meansBuiltIn");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("another host") << QStringLiteral("https://covers.example.invalid/a.jpg") << false << false;
        QTest::newRow("another host by its address") << QStringLiteral("http://192.0.2.7/a.jpg") << false << false;
        QTest::newRow("the built-in address") << builtInAddress(QStringLiteral("configs")) << false << false;
        QTest::newRow("the built-in address, meant") << builtInAddress(QStringLiteral("configs")) << true << true;
        QTest::newRow("another host, the built-in address meant")
            << QStringLiteral("https://covers.example.invalid/a.jpg") << true << false;
        QTest::newRow("a loopback fake") << QString() << false << true;
    }
    void requestsBeyondTheFakeFailTheirTest()
    {
        QFETCH(QString, address);
        QFETCH(bool, meansBuiltIn);
        QFETCH(bool, allowed);
        FakeService fake;
        fake.reply(QStringLiteral("GET"), QStringLiteral("ping"), FakeReply::json(200, Json{{"ok", true}}));
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(probeAddress, address.isEmpty() ? fake.url(QStringLiteral("ping")).toString() : address);
        if (meansBuiltIn)
            environment.insert(probeMeansBuiltIn, QStringLiteral("1"));
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("probe")});
        // The event loop runs meanwhile: the fake answers the probe.
        QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 30000);
        const QString output = QString::fromUtf8(probe.readAll());
        QCOMPARE(probe.exitCode() == 0, allowed);
        QCOMPARE(output.contains(QLatin1String("FAIL!")), !allowed);
        QCOMPARE(fake.requestCount(), address.isEmpty() ? 1 : 0);
    }

    // The suites' built-in address is a name that never resolves: a request there, meant,
    // is refused on a closed loopback port without any name being looked up.
    void builtInAddressReachesNothing()
    {
        const BuiltInAddressMeant meant;
        QVERIFY(QUrl(EnvironmentConfig::BASE_API_URL()).host().endsWith(QLatin1String(".invalid")));
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(builtInAddress(QStringLiteral("configs")))));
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
        std::optional<BuiltInAddressMeant> meant;
        if (!qEnvironmentVariableIsEmpty(qPrintable(probeMeansBuiltIn)))
            meant.emplace();
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(address)));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(TestLoopbackGuard)
#include "tst_loopback_guard.moc"
