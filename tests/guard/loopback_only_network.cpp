// Linked into every suite: no test reaches a real host. A request to any host but the
// loopback interface fails the test that made it and goes to a closed loopback port
// instead. It works through the application's proxy factory, which every network access
// manager and socket of the process asks before it connects to another host, and so
// before any name is looked up. (Qt asks no proxy for the loopback interface itself;
// the built-in address of a build with the suites is a closed port there.)
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

namespace {

bool isLoopback(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// A port on the loopback interface that nothing listens on: the connection is refused.
quint16 closedPort()
{
    static const quint16 port = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }();
    return port;
}

void failTheRunningTest(const QString& reason)
{
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(reason), __FILE__, __LINE__);
    else
        qFatal("%s", qPrintable(reason));
}

class LoopbackOnlyProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        const QString host = query.peerHostName();
        if (host.isEmpty() || isLoopback(host))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        const QString address
            = query.peerPort() < 0 ? host : host + QLatin1Char(':') + QString::number(query.peerPort());
        const QString reason
            = QStringLiteral("A test asked for %1; tests may ask only their loopback fake").arg(address);
        QCoreApplication* application = QCoreApplication::instance();
        if (QThread::currentThread() == application->thread())
            failTheRunningTest(reason);
        else
            QMetaObject::invokeMethod(
                application, [reason] { failTheRunningTest(reason); }, Qt::QueuedConnection);
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), closedPort())};
    }
};

void installLoopbackOnlyNetwork()
{
    QNetworkProxyFactory::setApplicationProxyFactory(new LoopbackOnlyProxyFactory);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installLoopbackOnlyNetwork)
