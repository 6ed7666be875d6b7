/*
 * Aborts a network reply that takes too long. One timer covers the connect phase and then,
 * restarted at each sign of progress, the quiet stretches of the transfer; a second timer, which
 * progress does not restart, caps the whole. watch() ties a reply's signals to these timers and
 * starts them, and the first expiry is recorded and emitted as timedOut.
 */
#include "network/transfer_deadline.h"

#include <QNetworkReply>

TransferDeadline::TransferDeadline(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout,
                                   std::chrono::milliseconds totalLimit, QObject* parent)
    : QObject(parent),
      m_connectTimeout(connectTimeout),
      m_receiveTimeout(receiveTimeout),
      m_totalLimit(totalLimit)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // One timer serves both phases, so the phase reached when it fires decides which kind is
        // reported.
        expire(m_connected ? ClientFailure::Kind::ReceiveTimeout : ClientFailure::Kind::ConnectionTimeout);
    });
    m_totalTimer.setSingleShot(true);
    connect(&m_totalTimer, &QTimer::timeout, this, [this] { expire(ClientFailure::Kind::ReceiveTimeout); });
}

void TransferDeadline::start()
{
    m_connected = false;
    m_expired.reset();
    m_timer.start(m_connectTimeout);
    // A limit of zero or less means no cap on the total time.
    if (m_totalLimit > std::chrono::milliseconds::zero())
        m_totalTimer.start(m_totalLimit);
}

void TransferDeadline::connecting()
{
    // Once connected, a late connecting signal must not put the connect limit back in place of the
    // receive limit.
    if (!m_connected && !m_expired)
        m_timer.start(m_connectTimeout);
}

void TransferDeadline::connected()
{
    if (m_connected || m_expired)
        return;
    m_connected = true;
    m_timer.start(m_receiveTimeout);
}

void TransferDeadline::progressed()
{
    if (m_expired)
        return;
    // Progress proves a connection, even when connected() was not called before it.
    m_connected = true;
    m_timer.start(m_receiveTimeout);
}

void TransferDeadline::stop()
{
    m_timer.stop();
    m_totalTimer.stop();
}

void TransferDeadline::expire(ClientFailure::Kind kind)
{
    if (m_expired)
        return;
    stop();
    // Set before the signal goes out: abort() can make the reply emit more signals, and these must
    // not restart the timer.
    m_expired = kind;
    Q_EMIT timedOut();
}

void TransferDeadline::watch(QNetworkReply* reply)
{
    connect(reply, &QNetworkReply::socketStartedConnecting, this, &TransferDeadline::connecting);
    connect(reply, &QNetworkReply::requestSent, this, &TransferDeadline::connected);
    connect(reply, &QNetworkReply::encrypted, this, &TransferDeadline::connected);
    connect(reply, &QNetworkReply::metaDataChanged, this, &TransferDeadline::progressed);
    connect(reply, &QNetworkReply::readyRead, this, &TransferDeadline::progressed);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        if (sent > 0)
            progressed();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > 0)
            progressed();
    });
    connect(reply, &QNetworkReply::finished, this, &TransferDeadline::stop);
    connect(this, &TransferDeadline::timedOut, reply, &QNetworkReply::abort);
    start();
}
