/*
 * Runs a scripted HTTP/1.1 server on a local port inside the test process. An accepted socket gets
 * a FakeConnection, which collects bytes, cuts out one request at a time and asks
 * FakeService::answer what to send: a queued one-time reply first, then the route's handler,
 * otherwise a 404. The FakeReply that comes back sets status, framing, delay and pace, and the
 * connection turns it into bytes. m_busy holds back the next request until the current answer is
 * finished. Everything runs on the event loop, so a test must let events run.
 */
#include "support/fake_service.h"

#include "support/http_request_reader.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

QByteArray reasonPhrase(int status)
{
    static const QHash<int, QByteArray> phrases{
        {100, "Continue"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {409, "Conflict"},
        {413, "Content Too Large"},
        {422, "Unprocessable Content"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    // A status outside the table still gets a phrase, so a test may script an unusual code.
    return phrases.value(status, QByteArrayLiteral("Status"));
}

// HTTP allows no body after HEAD, 1xx, 204 or 304. On a kept connection the client would take such
// bytes for the start of the next answer.
bool answerCarriesBody(const QString& method, int status)
{
    return method != QLatin1String("HEAD") && status != 204 && status != 304 && !(status >= 100 && status < 200);
}

// The status line and headers of an answer whose body (as framed) follows.
QByteArray encodeHead(const FakeReply& reply, bool keepAlive, qint64 bodySize)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    // The three names skipped here describe framing and connection reuse. They are written below
    // from the reply's settings, so a scripted copy would contradict or repeat them.
    for (const auto& [name, value] : reply.headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0
            && name.compare("Connection", Qt::CaseInsensitive) != 0
            && name.compare("Transfer-Encoding", Qt::CaseInsensitive) != 0)
            bytes += name + ": " + value + "\r\n";
    }
    // Chunked framing and a length exclude each other, so a declared length has no effect on a
    // chunked reply.
    if (reply.framing == FakeReply::Framing::Chunked)
        bytes += "Transfer-Encoding: chunked\r\n";
    else
        bytes += "Content-Length: " + QByteArray::number(reply.declaredLength.value_or(bodySize)) + "\r\n";
    bytes += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    bytes += "\r\n";
    return bytes;
}

// The body as it goes on the wire: as it is, or in chunks of 64 KiB and a last empty one.
QByteArray encodeBody(const FakeReply& reply, const QByteArray& body)
{
    if (reply.framing != FakeReply::Framing::Chunked)
        return body;
    constexpr qsizetype chunkSize = 64 * 1024;
    QByteArray bytes;
    // Each chunk is preceded by its size in hexadecimal. A body of 70000 bytes becomes a chunk of
    // 65536 bytes headed "10000" and one of 4464 bytes headed "1170".
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray chunk = body.mid(at, chunkSize);
        bytes += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

// Head and body stay apart so that a trickled answer can send the head at once and the body byte
// by byte.
struct EncodedAnswer
{
    QByteArray head;
    QByteArray body;
};

EncodedAnswer encodeResponse(const FakeReply& reply, const QString& method, bool keepAlive)
{
    const QByteArray body = answerCarriesBody(method, reply.status) ? reply.body : QByteArray();
    return {encodeHead(reply, keepAlive, body.size()), encodeBody(reply, body)};
}

}  // namespace

// One accepted TCP connection: reads requests one after another (keep-alive) and
// writes each answer before it reads the next, so answers keep request order.
class FakeConnection : public QObject
{
public:
    FakeConnection(FakeService* service, QTcpSocket* socket, int id)
        : QObject(service),
          m_service(service),
          m_socket(socket),
          m_id(id)
    {
        m_socket->setParent(this);
        m_answerTimer.setSingleShot(true);
        connect(&m_answerTimer, &QTimer::timeout, this, &FakeConnection::sendPendingAnswer);
        connect(&m_trickleTimer, &QTimer::timeout, this, &FakeConnection::trickleNextByte);
        connect(m_socket, &QTcpSocket::readyRead, this, &FakeConnection::readAvailable);
        connect(m_socket, &QTcpSocket::disconnected, this, &FakeConnection::drop);
        // Bytes may have arrived before readyRead was connected, and no signal would come for
        // those, so the first read is made by hand.
        readAvailable();
    }

    // The socket is a child and dies after this destructor body, in the QObject base. Its
    // disconnected signal must not reach drop by then.
    ~FakeConnection() override { m_socket->disconnect(this); }

    // Silences the connection for good: no more answers, no more callbacks.
    void shutDown()
    {
        m_answerTimer.stop();
        m_trickleTimer.stop();
        // Disconnecting comes before abort, because abort emits disconnected and would otherwise
        // run drop.
        m_socket->disconnect(this);
        m_socket->abort();
    }

private:
    void drop()
    {
        m_answerTimer.stop();
        m_trickleTimer.stop();
        // Deletion waits for the event loop. Until then the busy flag keeps a queued readAvailable
        // from parsing what is left in the buffer.
        m_busy = true;
        deleteLater();
    }

    // Adds new bytes to the buffer and answers complete requests until more data is needed, an
    // answer is pending or the connection is gone. A call that comes in while a request is being
    // handled just extends the buffer, because m_busy stops its loop.
    void readAvailable()
    {
        const QPointer<FakeConnection> self(this);
        m_buffer += m_socket->readAll();
        // self is tested first: respond can run test code that destroys this object, and then no
        // member may be touched.
        while (self && !m_busy && m_socket->state() == QAbstractSocket::ConnectedState) {
            const HttpReadResult read = readHttpRequest(m_buffer);
            if (read.state == HttpReadResult::State::Malformed) {
                m_buffer.clear();
                // Nothing clears the flag after this, so later bytes on this connection are not
                // parsed.
                m_busy = true;
                const EncodedAnswer refusal
                    = encodeResponse(FakeReply::json(400, {{"message", "malformed request"}}), QString(), false);
                write(refusal.head + refusal.body, false);
                return;
            }
            if (read.state == HttpReadResult::State::NeedMore) {
                // The client is holding back its body until it hears 100 Continue. The flag limits
                // this to one per request, although this branch may be reached again for each
                // further piece of the body.
                if (read.headComplete && read.expectsContinue && !m_continueSent) {
                    m_continueSent = true;
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                }
                return;
            }
            // What remains after the consumed bytes is the beginning of the next request, if the
            // client has already sent one.
            m_buffer.remove(0, read.consumed);
            m_continueSent = false;
            m_busy = true;
            RecordedRequest request = read.request;
            request.connectionId = m_id;
            respond(request, read.keepAlive);
        }
    }

    void respond(const RecordedRequest& request, bool keepAlive)
    {
        const QPointer<FakeConnection> self(this);
        const FakeReply reply = m_service->answer(request);
        if (!self)
            return;  // a handler or a watcher tore the service down
        switch (reply.delivery) {
        case FakeReply::Delivery::NeverAnswer:
            return;  // stays busy until the client gives up
        case FakeReply::Delivery::CloseWithoutAnswer:
            // shutDown has cut the link to drop, so deletion is requested here. It is deferred
            // because readAvailable is still on the call stack.
            shutDown();
            deleteLater();
            return;
        case FakeReply::Delivery::Answer:
            break;
        }
        // Either side can end the connection: the client's request or a scripted Connection: close
        // header. encodeHead leaves the scripted header out and writes its own line from this
        // result.
        const bool closeAfter = !keepAlive || headerValue(reply.headers, "Connection").toLower().contains("close");
        m_pendingAnswer = encodeResponse(reply, request.method, !closeAfter);
        m_closeAfterAnswer = closeAfter;
        m_byteIntervalMs = reply.byteIntervalMs;
        if (reply.delayMs > 0)
            m_answerTimer.start(reply.delayMs);
        else
            sendPendingAnswer();
    }

    void sendPendingAnswer()
    {
        // For a trickled answer the head goes out whole and the framed body stays in
        // m_pendingAnswer for the timer. With an empty body there is nothing to pace, so it takes
        // the normal path.
        if (m_byteIntervalMs > 0 && !m_pendingAnswer.body.isEmpty()) {
            m_socket->write(std::exchange(m_pendingAnswer.head, {}));
            m_trickleTimer.start(m_byteIntervalMs);
            return;
        }
        const EncodedAnswer answer = std::exchange(m_pendingAnswer, {});
        finishAnswer(answer.head + answer.body);
    }

    // Sends one byte per tick; the last goes through finishAnswer, which ends the answer. With a
    // body "abc" and an interval of 20 ms, "a" and "b" go out at about 20 and 40 ms, and "c"
    // finishes it at about 60 ms.
    void trickleNextByte()
    {
        QByteArray& rest = m_pendingAnswer.body;
        const QByteArray next = rest.left(1);
        rest.remove(0, 1);
        if (!rest.isEmpty()) {
            m_socket->write(next);
            return;
        }
        m_trickleTimer.stop();
        finishAnswer(next);
    }

    // Ends an answer and frees the connection for the next request. The read is queued because,
    // after a delayed or trickled answer, no read loop is running and readyRead does not fire
    // again for bytes already in the buffer. If the connection closes, m_busy stays set.
    void finishAnswer(const QByteArray& lastBytes)
    {
        write(lastBytes, !m_closeAfterAnswer);
        if (!m_closeAfterAnswer) {
            m_busy = false;
            // Requests that arrived while this one was answered wait in the buffer.
            QTimer::singleShot(0, this, &FakeConnection::readAvailable);
        }
    }

    void write(const QByteArray& bytes, bool keepOpen)
    {
        m_socket->write(bytes);
        if (!keepOpen)
            m_socket->disconnectFromHost();  // flushes first
    }

    // Not owned: the service is this object's parent and deletes its connections in its own
    // destructor.
    FakeService* m_service;
    QTcpSocket* m_socket;
    int m_id;
    QTimer m_answerTimer;
    QTimer m_trickleTimer;
    QByteArray m_buffer;
    EncodedAnswer m_pendingAnswer;
    int m_byteIntervalMs = 0;
    bool m_closeAfterAnswer = false;
    // Set from the moment a request is taken from the buffer until its answer is finished; it is
    // what keeps answers in request order.
    bool m_busy = false;
    bool m_continueSent = false;
};

FakeReply FakeReply::json(int status, const Json& body)
{
    return text(status, toJsonBytes(body), QByteArrayLiteral("application/json"));
}

FakeReply FakeReply::text(int status, const QByteArray& body, const QByteArray& contentType)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append({QByteArrayLiteral("Content-Type"), contentType});
    return reply;
}

FakeReply FakeReply::html(int status, const QByteArray& body)
{
    return text(status, body, QByteArrayLiteral("text/html; charset=utf-8"));
}

FakeReply& FakeReply::chunked()
{
    framing = Framing::Chunked;
    return *this;
}

// The value is sent in place of the real size. Declaring 10 for a body of 5 bytes leaves the
// client waiting for 5 more, which imitates a cut-off answer.
FakeReply& FakeReply::declaringLength(qint64 bytes)
{
    declaredLength = bytes;
    return *this;
}

FakeReply& FakeReply::trickling(int intervalMs)
{
    byteIntervalMs = intervalMs;
    return *this;
}

FakeReply FakeReply::neverAnswer()
{
    FakeReply reply;
    reply.delivery = Delivery::NeverAnswer;
    return reply;
}

FakeReply FakeReply::closeWithoutAnswer()
{
    FakeReply reply;
    reply.delivery = Delivery::CloseWithoutAnswer;
    return reply;
}

// Appends and does not replace, so a name can be sent more than once, as Set-Cookie may need.
FakeReply& FakeReply::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

// The delay runs before the head is sent; trickling, if set, starts after it.
FakeReply& FakeReply::withDelay(int milliseconds)
{
    delayMs = milliseconds;
    return *this;
}

FakeService::FakeService(const QString& basePath, QObject* parent)
    : QObject(parent),
      m_basePath(basePath),
      m_server(new QTcpServer(this))
{
    // The path gets a slash at both ends, so "api/v1" becomes "/api/v1/". Without the last one,
    // url("configs") would replace "v1" and give "/api/configs".
    if (!m_basePath.startsWith(QLatin1Char('/')))
        m_basePath.prepend(QLatin1Char('/'));
    if (!m_basePath.endsWith(QLatin1Char('/')))
        m_basePath.append(QLatin1Char('/'));
    // Loopback only: the fake must never be reachable from another machine.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("FakeService cannot listen on 127.0.0.1: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QTcpServer::newConnection, this, &FakeService::acceptConnections);
}

FakeService::~FakeService()
{
    m_server->close();
    // Delayed and never-sent answers are dropped; no callback may reach a half-destroyed service.
    QList<FakeConnection*> connections;
    // The connections are collected first, because deleting a child changes the list being walked.
    // dynamic_cast is used since FakeConnection has no Q_OBJECT, which qobject_cast needs.
    for (QObject* child : children()) {
        if (auto* connection = dynamic_cast<FakeConnection*>(child))
            connections.append(connection);
    }
    for (FakeConnection* connection : std::as_const(connections))
        connection->shutDown();
    // Deleted here and not left to the QObject base, so they go while the service's members still
    // exist.
    qDeleteAll(connections);
}

QUrl FakeService::origin() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    // The system picks a free port when listening starts, so the address has to be asked for and
    // cannot be a constant.
    url.setPort(m_server->serverPort());
    return url;
}

QUrl FakeService::baseUrl() const
{
    QUrl base = origin();
    base.setPath(m_basePath);
    return base;
}

// A relative path lands under the base path and one with a leading slash replaces it, the same
// rule that routeKey follows.
QUrl FakeService::url(const QString& path) const
{
    return baseUrl().resolved(QUrl(path));
}

// Scripted routes and received requests meet in this key. With the base path "/api/", both "post"
// with "configs" and "POST" with "/api/configs" give "POST /api/configs".
QString FakeService::routeKey(const QString& method, const QString& path) const
{
    return method.toUpper() + QLatin1Char(' ') + (path.startsWith(QLatin1Char('/')) ? path : m_basePath + path);
}

// A later call for the same route replaces the earlier handler.
void FakeService::on(const QString& method, const QString& path, Handler handler)
{
    m_handlers[routeKey(method, path)] = std::move(handler);
}

void FakeService::reply(const QString& method, const QString& path, const FakeReply& reply)
{
    on(method, path, [reply](const RecordedRequest&) { return reply; });
}

// Replies queue up in the order given and are used before the route's lasting handler.
void FakeService::replyOnce(const QString& method, const QString& path, const FakeReply& reply)
{
    m_onceReplies[routeKey(method, path)].enqueue(reply);
}

// Forgets the script but keeps the recorded requests, so counts go on from where they were.
void FakeService::clearScript()
{
    m_handlers.clear();
    m_onceReplies.clear();
}

QList<RecordedRequest> FakeService::requestsTo(const QString& method, const QString& path) const
{
    const QString key = routeKey(method, path);
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        if (routeKey(request.method, request.path) == key)
            matching.append(request);
    }
    return matching;
}

RecordedRequest FakeService::lastRequest() const
{
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.constLast();
}

bool FakeService::waitForRequests(qsizetype count, int timeoutMs)
{
    // Counts requests since the service was created, not since this call. qWaitFor processes
    // events meanwhile, which the sockets need to make progress, and gives false on timeout.
    return QTest::qWaitFor([this, count] { return m_requests.size() >= count; }, timeoutMs);
}

void FakeService::acceptConnections()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied. The
    // number passed on ends up in each recorded request and shows whether a client reused its
    // connection.
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new FakeConnection(this, socket, ++m_connectionCount);  // owned by the service
}

FakeReply FakeService::answer(const RecordedRequest& request)
{
    // Recorded before the signal and the handler, so both find this request already in the list.
    m_requests.append(request);
    Q_EMIT requestReceived(request);

    const QString key = routeKey(request.method, request.path);
    // With a replyOnce of 503 and a reply of 200, the first request gets 503 and later ones 200:
    // an emptied queue stays in the map but is passed over.
    if (auto once = m_onceReplies.find(key); once != m_onceReplies.end() && !once->isEmpty())
        return once->dequeue();
    const auto handler = m_handlers.constFind(key);
    if (handler == m_handlers.cend())
        return FakeReply::json(404, {{"message", "not scripted"}});
    // Exceptions must not pass through Qt's event loop, so one derived from std::exception is
    // logged and becomes a 500 that the client can see.
    try {
        // A copy: the handler may re-script its own route while it runs.
        const Handler run = *handler;
        return run(request);
    } catch (const std::exception& error) {
        qWarning("FakeService handler for %s threw: %s", qPrintable(key), error.what());
        return FakeReply::json(500, {{"message", "fake handler threw"}});
    }
}
