/*
 * Checks the fake HTTP service with Qt's network client and, where a case needs exact bytes on the
 * wire, with a plain TCP socket. A typical case scripts answers, sends requests through Exchange
 * or a raw socket, then compares both what came back and what the fake recorded. Waiting spins the
 * event loop, so network events and timers keep running meanwhile. Client and fake are built anew
 * for each case, so request and connection counts never carry over. The last case covers the
 * object lookup and task helpers instead.
 */
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <QCoro/QCoroNetworkReply>
#include <memory>

#include "support/fake_service.h"
#include "support/test_helpers.h"

namespace {

// Owns a reply until the end of the test and waits for it to finish.
struct Exchange
{
    std::unique_ptr<QNetworkReply> reply;
    QByteArray body;

    explicit Exchange(QNetworkReply* started, int timeoutMs = 5000) : reply(started)
    {
        // The result of the wait is dropped: after a time-out the object still exists, and the
        // caller's checks on status, error or body show the failure.
        waitUntil([this] { return reply->isFinished(); }, timeoutMs);
        // An aborted reply is already closed, and reading a closed device only logs a warning, so
        // the body stays empty then.
        if (reply->isOpen())
            body = reply->readAll();
    }
    // Gives 0 when no response head arrived, because the missing attribute is an invalid QVariant.
    int status() const { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
};

QNetworkRequest jsonRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    return request;
}

// Opens a connection whose bytes the test writes itself. The system completes the handshake on the
// listening port, so the fake need not have accepted it yet when this returns.
bool connectRaw(QTcpSocket& socket, const FakeService& fake)
{
    socket.connectToHost(QHostAddress::LocalHost, quint16(fake.origin().port()));
    return socket.waitForConnected(5000);
}

// Collects bytes until marker has occurred count times. On a time-out it returns what has come so
// far, so the caller must check the content; bytes after the marker may be included too.
QByteArray readUntil(QTcpSocket& socket, const QByteArray& marker, int count = 1)
{
    QByteArray received;
    waitUntil([&] {
        received += socket.readAll();
        return received.count(marker) >= count;
    });
    return received;
}

// The url is taken by value so that the coroutine frame holds its own copy across the await. The
// network manager is only referenced and must outlive the task.
QCoro::Task<QByteArray> fetchBody(QNetworkAccessManager& network, QUrl url)
{
    const std::unique_ptr<QNetworkReply> reply(co_await network.get(QNetworkRequest(url)));
    co_return reply->readAll();
}

}  // namespace

class TestFakeService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fake = std::make_unique<FakeService>();
        m_network = std::make_unique<QNetworkAccessManager>();
    }
    void cleanup()
    {
        // The client goes first, so its connections are closed before the service they lead to.
        // The fake may already be gone here, since one case destroys it itself; resetting an empty
        // pointer does nothing.
        m_network.reset();
        m_fake.reset();
    }

    void postJsonIsRecordedAndAnswered()
    {
        m_fake->reply("POST", "auth/login", FakeReply::json(200, {{"token", "t1"}, {"id", 12}, {"ratio", 12.0}}));
        QCOMPARE(m_fake->baseUrl().toString(),
                 QStringLiteral("http://127.0.0.1:%1/api/v1/").arg(m_fake->origin().port()));

        const Exchange exchange(m_network->post(jsonRequest(m_fake->baseUrl().resolved(QUrl("auth/login"))),
                                                R"({"email":"a@b.pk","password":"x y"})"));

        QCOMPARE(exchange.status(), 200);
        // Comparing exact bytes pins two things a parsed comparison could miss: keys keep the
        // order they were written in, and 12.0 stays a decimal while 12 stays an integer.
        QCOMPARE(exchange.body, QByteArray(R"({"token":"t1","id":12,"ratio":12.0})"));
        QCOMPARE(exchange.reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("application/json"));
        QCOMPARE(m_fake->requestCount(), 1);
        const RecordedRequest request = m_fake->lastRequest();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, QStringLiteral("/api/v1/auth/login"));
        // The odd casing checks that header lookup ignores case.
        QCOMPARE(request.header("content-TYPE"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Authorization"));
        const Json expected = {{"email", "a@b.pk"}, {"password", "x y"}};
        QCOMPARE(request.json(), std::optional<Json>(expected));
    }

    void queryIsDecodedLikeAFormsServer_data()
    {
        QTest::addColumn<QByteArray>("sentQuery");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("values");

        // Splitting on "&" and "=" must come before percent-decoding: otherwise the %26 and %3D
        // inside the value would cut "a+b&c=d" into two pairs.
        QTest::newRow("encoded plus, ampersand, equals")
            << QByteArray("q=a%2Bb%26c%3Dd&page=2") << QStringList{"q", "page"} << QStringList{"a+b&c=d", "2"};
        QTest::newRow("literal plus is a blank") << QByteArray("q=a+b") << QStringList{"q"} << QStringList{"a b"};
        // "=" is excluded from the encoding so that it still separates the key from the value; the
        // Urdu letters and the blank become %XX bytes of UTF-8.
        QTest::newRow("urdu") << QUrl::toPercentEncoding(QStringLiteral("q=کتاب خانہ"), "=") << QStringList{"q"}
                              << QStringList{QStringLiteral("کتاب خانہ")};
        QTest::newRow("repeated keys and empty value")
            << QByteArray("ids=1&ids=2&flag=&false=false") << QStringList{"ids", "ids", "flag", "false"}
            << QStringList{"1", "2", "", "false"};
    }
    void queryIsDecodedLikeAFormsServer()
    {
        QFETCH(QByteArray, sentQuery);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, values);
        m_fake->reply("GET", "/search", FakeReply::json(200, Json::object()));
        // The leading slash addresses the server's root, so the recorded path is "/search" without
        // the "/api/v1" prefix that relative paths get.
        QUrl url = m_fake->url(QStringLiteral("/search"));
        // The text is already percent-encoded. Strict mode takes it without repairing anything,
        // which the rawQuery comparison below relies on.
        url.setQuery(QString::fromLatin1(sentQuery), QUrl::StrictMode);

        const Exchange exchange(m_network->get(QNetworkRequest(url)));

        QCOMPARE(exchange.status(), 200);
        const RecordedRequest request = m_fake->lastRequest();
        QCOMPARE(request.path, QStringLiteral("/search"));
        QCOMPARE(request.rawQuery, sentQuery);
        // A failed QCOMPARE leaves the function, so the indexing below stays in range for both
        // lists.
        QCOMPARE(request.query.size(), keys.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QCOMPARE(request.query.at(i).first, keys.at(i));
            QCOMPARE(request.query.at(i).second, values.at(i));
        }
    }

    void methodsWithBodies_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("PATCH") << QByteArray("PATCH") << QByteArray(R"({"status":"active"})");
        QTest::newRow("PUT") << QByteArray("PUT") << QByteArray(R"({"rack":"B-2"})");
        QTest::newRow("DELETE with body") << QByteArray("DELETE") << QByteArray(R"({"reason":"lost"})");
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray();
    }
    void methodsWithBodies()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, body);
        m_fake->reply(QString::fromLatin1(verb), "owner/copies/7", FakeReply::json(200, {{"ok", true}}));
        const QNetworkRequest request = jsonRequest(m_fake->url(QStringLiteral("owner/copies/7")));

        // An empty body takes the overload without data, so the last row sends a DELETE with no
        // body at all rather than an empty one.
        const Exchange exchange(body.isEmpty() ? m_network->sendCustomRequest(request, verb)
                                               : m_network->sendCustomRequest(request, verb, body));

        QCOMPARE(exchange.status(), 200);
        QCOMPARE(m_fake->lastRequest().method, QString::fromLatin1(verb));
        QCOMPARE(m_fake->lastRequest().path, QStringLiteral("/api/v1/owner/copies/7"));
        QCOMPARE(m_fake->lastRequest().body, body);
    }

    void multipartUploadIsSplitIntoParts()
    {
        m_fake->reply("POST", "owner/books/cover", FakeReply::json(201, {{"id", 3}}));
        // Bytes that look like a boundary and a NUL must not break the framing.
        static const char imageHead[] = "\x89PNG\r\n\x1a\n\0\r\n--not-a-boundary\r\n";
        // The explicit length keeps the NUL inside the image, where a C string would end; the
        // minus one drops the literal's own terminator. The 70000 extra bytes take the body past
        // 64 KiB.
        const QByteArray image = QByteArray(imageHead, sizeof imageHead - 1) + QByteArray(70000, 'x');
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart title;
        title.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral(R"(form-data; name="title")"));
        title.setBody(QStringLiteral("آبِ حیات").toUtf8());
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral(R"(form-data; name="cover"; filename="cover.png")"));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
        file.setBody(image);
        multipart->append(title);
        multipart->append(file);

        QNetworkRequest request(m_fake->url(QStringLiteral("owner/books/cover")));
        const Exchange exchange(m_network->post(request, multipart));
        // The reply reads from the multipart object while uploading, so the two must live equally
        // long. As its child, the object is deleted together with the reply.
        multipart->setParent(exchange.reply.get());

        QCOMPARE(exchange.status(), 201);
        const RecordedRequest recorded = m_fake->lastRequest();
        QVERIFY(recorded.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(recorded.parts.size(), 2);
        QCOMPARE(recorded.parts.at(0).name, QStringLiteral("title"));
        QCOMPARE(QString::fromUtf8(recorded.parts.at(0).data), QStringLiteral("آبِ حیات"));
        QVERIFY(recorded.parts.at(0).fileName.isEmpty());
        const MultipartPart* cover = recorded.part(QStringLiteral("cover"));
        // part() may give nullptr, so this check has to come before the fields are read.
        QVERIFY(cover);
        QCOMPARE(cover->fileName, QStringLiteral("cover.png"));
        QCOMPARE(cover->contentType, QByteArray("image/png"));
        QCOMPARE(cover->data, image);
    }

    void keepAliveAnswersInScriptOrder()
    {
        // One-time replies are used up first, in the order they were added, and only then does the
        // fixed reply answer: four requests give "first", "second", "fixed", "fixed".
        m_fake->replyOnce("GET", "me", FakeReply::text(200, "first"));
        m_fake->replyOnce("GET", "me", FakeReply::text(200, "second"));
        m_fake->reply("GET", "me", FakeReply::text(200, "stale"));
        m_fake->reply("GET", "me", FakeReply::text(200, "fixed"));  // the latest fixed reply wins

        QStringList bodies;
        // The temporary Exchange waits for its reply and deletes it before the next round, so
        // requests never overlap. Parallel requests could make Qt's client open further
        // connections and break the count of one below.
        for (int i = 0; i < 4; ++i)
            bodies << QString::fromUtf8(
                Exchange(m_network->get(QNetworkRequest(m_fake->url(QStringLiteral("me"))))).body);

        QCOMPARE(bodies, (QStringList{"first", "second", "fixed", "fixed"}));
        QCOMPARE(m_fake->requestCount(), 4);
        QCOMPARE(m_fake->connectionCount(), 1);
        for (const RecordedRequest& request : m_fake->requests())
            QCOMPARE(request.connectionId, 1);
    }

    void handlerSeesTheRequest()
    {
        // The answer is computed from the recorded request, so the body shows that the query and
        // headers are already decoded when the handler runs.
        m_fake->on("GET", "libraries", [](const RecordedRequest& request) {
            return FakeReply::json(200,
                                   {{"page", toStdString(request.queryValue(QStringLiteral("page")))},
                                    {"auth", request.header("authorization").toStdString()}});
        });
        QNetworkRequest request(m_fake->url(QStringLiteral("libraries?page=3")));
        request.setRawHeader("Authorization", "Bearer abc");

        const Exchange exchange(m_network->get(request));

        QCOMPARE(exchange.body, QByteArray(R"({"page":"3","auth":"Bearer abc"})"));
    }

    void unscriptedRequestGets404()
    {
        // Only GET is scripted for this path, so the POST shows that the method is part of the
        // match. The unmatched request is still recorded.
        m_fake->reply("GET", "me", FakeReply::json(200, Json::object()));
        const Exchange exchange(m_network->post(jsonRequest(m_fake->url(QStringLiteral("me"))), "{}"));

        QCOMPARE(exchange.status(), 404);
        QCOMPARE(exchange.body, QByteArray(R"({"message":"not scripted"})"));
        QCOMPARE(m_fake->requestCount(), 1);
    }

    void delayedReplyIsHeldBack()
    {
        m_fake->reply("GET", "slow", FakeReply::text(200, "late").withDelay(400));
        QElapsedTimer clock;
        clock.start();
        // Exchange would wait for the end of the reply, but this case has to look at it while it
        // is still pending.
        std::unique_ptr<QNetworkReply> reply(m_network->get(QNetworkRequest(m_fake->url(QStringLiteral("slow")))));

        QVERIFY(m_fake->waitForRequests(1));
        QVERIFY(!reply->isFinished());  // recorded on arrival, answered later
        QVERIFY(waitUntil([&] { return reply->isFinished(); }));
        // The clock started before the request was sent, so the measured time includes the whole
        // delay and a slow machine can only make it longer.
        QVERIFY(clock.elapsed() >= 400);
        QCOMPARE(reply->readAll(), QByteArray("late"));
    }

    void neverAnsweredRequestRunsIntoTheTransferTimeout()
    {
        m_fake->reply("POST", "configs", FakeReply::neverAnswer());
        m_fake->reply("GET", "me", FakeReply::text(200, "still serving"));
        QNetworkRequest request = jsonRequest(m_fake->url(QStringLiteral("configs")));
        // The 300 ms limit lies well below Exchange's 5000 ms wait, so the client's own time-out
        // ends the request and reports it as cancelled.
        request.setTransferTimeout(300);

        const Exchange timedOut(m_network->post(request, "{}"));

        QCOMPARE(timedOut.reply->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(m_fake->requestsTo("POST", "configs").size(), 1);
        // A second request shows that the unanswered one does not block the service.
        QCOMPARE(Exchange(m_network->get(QNetworkRequest(m_fake->url(QStringLiteral("me"))))).body,
                 QByteArray("still serving"));
    }

    void droppedConnectionFailsTheRequest()
    {
        m_fake->reply("GET", "me", FakeReply::closeWithoutAnswer());

        const Exchange exchange(m_network->get(QNetworkRequest(m_fake->url(QStringLiteral("me")))));

        QCOMPARE(exchange.reply->error(), QNetworkReply::RemoteHostClosedError);
        // Qt's client sends the request once more on a new connection before it gives up.
        QCOMPARE(m_fake->requestCount(), 2);
    }

    // What Qt's client does not send today, but the fake must still read right.
    void chunkedBodyAfterContinueAndPipelinedRequests()
    {
        m_fake->on("POST", "echo", [](const RecordedRequest& request) { return FakeReply::text(200, request.body); });
        QTcpSocket socket;
        QVERIFY(connectRaw(socket, *m_fake));

        // Only the head is sent at first. The fake must answer with 100 Continue before the body
        // comes, and must not count the request until that body is complete.
        socket.write(
            "POST /api/v1/echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nTransfer-Encoding: chunked\r\n\r\n");
        QVERIFY(readUntil(socket, "HTTP/1.1 100 Continue\r\n\r\n").startsWith("HTTP/1.1 100 Continue"));
        QCOMPARE(m_fake->requestCount(), 0);
        // Chunks of 5 and 6 bytes join to the 11 bytes of "hello world"; ";ext=1" is a chunk
        // extension and not part of the size. Two more requests follow in the same write, so the
        // fake has to find where each body ends and keep the remaining bytes for the next request.
        socket.write("5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\n\r\n"
                     "POST /api/v1/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"
                     "POST /api/v1/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");

        // Each answer's head ends with one blank line and the bodies contain none, so three
        // markers mean three answers. The interim 100 Continue was consumed by the earlier read.
        const QByteArray answers = readUntil(socket, "\r\n\r\n", 3);
        const qsizetype first = answers.indexOf("Content-Length: 11\r\n");
        const qsizetype second = answers.indexOf("Content-Length: 3\r\n");
        const qsizetype third = answers.indexOf("Content-Length: 0\r\nConnection: close\r\n");
        // The lengths 11, 3 and 0 identify the answers. Since first is at least 0, the increasing
        // order also rules out -1 for the other two.
        QVERIFY(first >= 0 && first < second && second < third);
        QVERIFY(answers.contains("hello world"));
        QCOMPARE(m_fake->requestCount(), 3);
        QCOMPARE(m_fake->requests().at(0).body, QByteArray("hello world"));
        QCOMPARE(m_fake->requests().at(1).body, QByteArray("abc"));
        // The last request asked for "Connection: close", so the fake has to end the connection
        // after that answer.
        QVERIFY(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    }

    void clientLeavingMidRequestRecordsNothing()
    {
        m_fake->reply("GET", "me", FakeReply::text(200, "ok"));
        {
            // The inner scope destroys the socket after 9 of the 100 announced body bytes, which
            // drops the connection in the middle of the request.
            QTcpSocket socket;
            QVERIFY(connectRaw(socket, *m_fake));
            socket.write("POST /api/v1/me HTTP/1.1\r\nContent-Length: 100\r\n\r\nonly part");
            QVERIFY(socket.waitForBytesWritten(5000));
        }
        // Nothing signals that a request was not recorded, so a fixed wait gives the fake time to
        // see the bytes and the disconnect.
        QTest::qWait(100);
        QCOMPARE(m_fake->requestCount(), 0);
        QCOMPARE(Exchange(m_network->get(QNetworkRequest(m_fake->url(QStringLiteral("me"))))).body, QByteArray("ok"));
    }

    void malformedRequestGets400()
    {
        QTcpSocket socket;
        QVERIFY(connectRaw(socket, *m_fake));
        // The request line has neither a target nor a version, so it is refused with 400 and left
        // out of the record.
        socket.write("NONSENSE\r\n\r\n");

        QVERIFY(readUntil(socket, "\r\n\r\n").startsWith("HTTP/1.1 400 "));
        QCOMPARE(m_fake->requestCount(), 0);
    }

    void destroyingWithPendingAnswersFailsThemCleanly()
    {
        // The 60-second delay is far beyond the 5-second wait below, so the reply can finish in
        // time only because the fake is destroyed.
        m_fake->reply("GET", "slow", FakeReply::text(200, "late").withDelay(60000));
        m_fake->reply("GET", "never", FakeReply::neverAnswer());
        std::unique_ptr<QNetworkReply> slow(m_network->get(QNetworkRequest(m_fake->url(QStringLiteral("slow")))));
        std::unique_ptr<QNetworkReply> never(m_network->get(QNetworkRequest(m_fake->url(QStringLiteral("never")))));
        QVERIFY(m_fake->waitForRequests(2));

        // Both requests have been received and are still open at this point; the client outlives
        // the fake and has to see them fail.
        m_fake.reset();

        QVERIFY(waitUntil([&] { return slow->isFinished() && never->isFinished(); }));
        QVERIFY(slow->error() != QNetworkReply::NoError);
        QVERIFY(never->error() != QNetworkReply::NoError);
    }

    void helpersFindObjectsAndRunTasks()
    {
        QObject root;
        root.setObjectName(QStringLiteral("root"));
        // The timer sits two levels below root, under an unnamed object, so finding it needs a
        // recursive search.
        auto* timer = new QTimer(new QObject(&root));
        timer->setObjectName(QStringLiteral("refreshTimer"));
        QCOMPARE(findByName<QTimer>(&root, QStringLiteral("refreshTimer")), timer);
        QCOMPARE(findByName<QObject>(&root, QStringLiteral("root")), &root);
        // The name matches root but the type does not, so the search moves on to the descendants
        // and finds none.
        QCOMPARE(findByName<QTimer>(&root, QStringLiteral("root")), nullptr);

        m_fake->reply("GET", "me", FakeReply::text(200, "from a task"));
        QCOMPARE(runTask(fetchBody(*m_network, m_fake->url(QStringLiteral("me")))), QByteArray("from a task"));
    }

private:
    // Declared before the client and therefore destroyed after it, the same order as in cleanup.
    std::unique_ptr<FakeService> m_fake;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// Provides a QCoreApplication, whose event loop the network classes need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestFakeService)
#include "tst_fake_service.moc"
