#pragma once

// Helpers for the tests of the HTTP client and the request routine.
#include "network/http_client.h"

#include <QHostAddress>
#include <QTcpServer>

// A loopback port where nobody listens: connecting is refused at once.
inline quint16 closedLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A base address of the service's interface on that port: requests fail at once as offline.
inline QString closedLoopbackBaseUrl()
{
    return QStringLiteral("http://127.0.0.1:%1/api/v1/").arg(closedLoopbackPort());
}
