#pragma once

// An in-process stand-in for the library service: a small HTTP/1.1 server on
// 127.0.0.1 whose answers, and their timing, each test scripts.
#include "support/recorded_request.h"
#include "toolkit/json.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QUrl>
#include <functional>
#include <optional>

class QTcpServer;

struct FakeReply
{
    enum class Delivery
    {
        Answer,  // answer after delayMs
        NeverAnswer,  // keep the connection open and silent (time-out tests)
        // Drop the connection instead of answering. Qt's client then resends the
        // request once on a new connection, so a replyOnce() of this followed by a
        // normal reply looks like a success to the client.
        CloseWithoutAnswer,
    };

    // How the end of the body is told: by Content-Length, or by chunks and no length.
    enum class Framing
    {
        ContentLength,
        Chunked,
    };

    int status = 200;
    HeaderList headers;  // sent in this order; Content-Length and Transfer-Encoding are the fake's own
    QByteArray body;
    int delayMs = 0;
    Delivery delivery = Delivery::Answer;
    Framing framing = Framing::ContentLength;
    std::optional<qint64> declaredLength;  // a Content-Length other than the body's (a lying server)
    int byteIntervalMs = 0;  // > 0: the body goes out a byte at a time, this far apart

    static FakeReply json(int status, const Json& body);
    static FakeReply text(int status, const QByteArray& body,
                          const QByteArray& contentType = QByteArrayLiteral("text/plain; charset=utf-8"));
    static FakeReply html(int status, const QByteArray& body);
    static FakeReply neverAnswer();
    static FakeReply closeWithoutAnswer();

    FakeReply& withHeader(const QByteArray& name, const QByteArray& value);
    FakeReply& withDelay(int milliseconds);
    FakeReply& chunked();
    FakeReply& declaringLength(qint64 bytes);
    FakeReply& trickling(int intervalMs);
};

class FakeService : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const RecordedRequest&)>;

    // basePath is where relative script paths and baseUrl() point.
    explicit FakeService(const QString& basePath = QStringLiteral("/api/v1/"), QObject* parent = nullptr);
    ~FakeService() override;

    QUrl origin() const;  // http://127.0.0.1:PORT
    QUrl baseUrl() const;  // origin + base path, e.g. http://127.0.0.1:PORT/api/v1/
    // Full address of a script path (may carry a query): relative to the base path, or
    // absolute with a leading "/".
    QUrl url(const QString& path) const;

    // Scripting. The path is relative to the base path ("auth/login") or absolute when it
    // starts with "/"; the method is case-insensitive. The latest on()/reply() for a method
    // and path wins; replyOnce() answers queue up in front of it, first in, first out.
    // An unscripted request gets 404 {"message":"not scripted"}.
    void on(const QString& method, const QString& path, Handler handler);
    void reply(const QString& method, const QString& path, const FakeReply& reply);
    void replyOnce(const QString& method, const QString& path, const FakeReply& reply);
    void clearScript();

    // Recorded requests, in arrival order (recorded when the whole request is in).
    QList<RecordedRequest> requests() const { return m_requests; }
    qsizetype requestCount() const { return m_requests.size(); }
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const;
    RecordedRequest lastRequest() const;
    void clear() { m_requests.clear(); }
    // Spins the event loop until at least count requests were recorded.
    bool waitForRequests(qsizetype count, int timeoutMs = 5000);

    // TCP connections accepted so far (keep-alive shows as fewer connections than requests).
    int connectionCount() const { return m_connectionCount; }

Q_SIGNALS:
    void requestReceived(const RecordedRequest& request);

private:
    friend class FakeConnection;

    QString routeKey(const QString& method, const QString& path) const;
    FakeReply answer(const RecordedRequest& request);
    void acceptConnections();

    QString m_basePath;
    QTcpServer* m_server = nullptr;
    QHash<QString, Handler> m_handlers;
    QHash<QString, QQueue<FakeReply>> m_onceReplies;
    QList<RecordedRequest> m_requests;
    int m_connectionCount = 0;
};

Q_DECLARE_METATYPE(FakeReply)
