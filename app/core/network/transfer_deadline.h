#pragma once

#include "network/client_failure.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class QNetworkReply;

// The time limits of one request, told apart: connecting (until the connection
// carries the request) and receiving (the longest silence after that, restarted by
// every byte that moves either way). Over both runs the total: a request that keeps
// trickling bytes still ends then, as a receive time-out. Expiry is announced once;
// the caller aborts.
class TransferDeadline : public QObject
{
    Q_OBJECT
public:
    // A total of zero sets no total.
    TransferDeadline(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout,
                     std::chrono::milliseconds totalLimit = {}, QObject* parent = nullptr);

    // Starts the connect phase and the total.
    void start();
    // A new connection attempt: the connect phase counts from here (a request that
    // waited for a free connection has not been trying to connect).
    void connecting();
    // The request is on a connection: the receive phase begins.
    void connected();
    // Bytes moved: the receive phase starts over (and connecting is over).
    void progressed();
    void stop();

    bool isConnected() const { return m_connected; }
    // The time-out that ran out, if one did.
    std::optional<ClientFailure::Kind> expired() const { return m_expired; }

    // Feeds the reply's progress signals in and aborts the reply on expiry.
    void watch(QNetworkReply* reply);

Q_SIGNALS:
    void timedOut();

private:
    void expire(ClientFailure::Kind kind);

    QTimer m_timer;
    QTimer m_totalTimer;
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_receiveTimeout;
    std::chrono::milliseconds m_totalLimit;
    bool m_connected = false;
    std::optional<ClientFailure::Kind> m_expired;
};
