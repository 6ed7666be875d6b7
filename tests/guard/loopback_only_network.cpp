// Linked into every suite: no test reaches a real host, nor the built-in service
// address, which the suites' libraries make a name that never resolves. A request to any
// host but the loopback interface fails the test that made it and goes to a closed
// loopback port instead; so does one to the built-in address, unless the test said it
// means it (BuiltInAddressMeant). It works through the application's proxy factory,
// which every network access manager and socket of the process asks before it connects
// to another host, and so before any name is looked up. (Qt asks no proxy for the
// loopback interface itself, so the fakes there are never seen.)
#include "loopback_guard.h"

#include "env/environment_config.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

bool isLoopback(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

bool isBuiltInHost(const QString& host)
{
    static const QString builtIn = QUrl(Env::baseApiUrlLive()).host();
    return host.compare(builtIn, Qt::CaseInsensitive) == 0;
}

// How many BuiltInAddressMeant live; asked on any thread that opens a connection.
std::atomic<int> builtInAddressMeant{0};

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
        const QNetworkProxy closed(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), closedPort());
        const bool builtIn = isBuiltInHost(host);
        if (builtIn && builtInAddressMeant.load() > 0)
            return {closed};
        // The whole address where the query has one, so the test's author sees what was asked.
        const QString address = query.url().isValid() && !query.url().isEmpty()
            ? query.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)
            : query.peerPort() < 0 ? host
                                   : host + QLatin1Char(':') + QString::number(query.peerPort());
        const QString reason = builtIn
            ? QStringLiteral("A test asked for the built-in service address (%1): point it at its loopback fake, "
                             "or say that it means that address (BuiltInAddressMeant)")
                  .arg(address)
            : QStringLiteral("A test asked for %1; tests may ask only their loopback fake").arg(address);
        QCoreApplication* application = QCoreApplication::instance();
        if (QThread::currentThread() == application->thread())
            failTheRunningTest(reason);
        else
            QMetaObject::invokeMethod(
                application, [reason] { failTheRunningTest(reason); }, Qt::QueuedConnection);
        return {closed};
    }
};

void installLoopbackOnlyNetwork()
{
    QNetworkProxyFactory::setApplicationProxyFactory(new LoopbackOnlyProxyFactory);
}

}  // namespace

BuiltInAddressMeant::BuiltInAddressMeant()
{
    ++builtInAddressMeant;
}

BuiltInAddressMeant::~BuiltInAddressMeant()
{
    --builtInAddressMeant;
}

Q_COREAPP_STARTUP_FUNCTION(installLoopbackOnlyNetwork)
