#pragma once

// Helpers for the tests of the HTTP client and the request routine.
#include "network/http_client.h"

#include <QHostAddress>
#include <QTcpServer>

// The entries of a JSON object as query parameters, in the object's order.
inline QueryParameters queryFrom(const Json& object)
{
    QueryParameters query;
    for (const auto& [key, value] : object.items())
        query.append({toQString(key), value});
    return query;
}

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
