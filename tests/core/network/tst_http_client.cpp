#include "network/http_client.h"
#include "network/query_string.h"
#include "network/transfer_deadline.h"
#include "support/fake_service.h"
#include "support/network_helpers.h"
#include "support/test_helpers.h"
#include "support/under_wine.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ClientFailure::Kind)

namespace {

// A self-signed certificate for 127.0.0.1 that no system trusts.
const QByteArray untrustedCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBkTCCATagAwIBAgIURgfGr1VCfk+PJwgNoeYk+NJdjb4wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNzIwMTUyNVoYDzIxMjYxMTIz
MjAxNTI1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARHxpsRRIqoj+8Z/R6UMUW/Z0UGeWGLJQoYMD6MrXfAMR45dNHW09HB
ytbcdG3nab9L7/ouNfe+fDhtDCuhJPHzo2QwYjAdBgNVHQ4EFgQUieXjic2u1/Nm
oBpDSr+65NWplfowHwYDVR0jBBgwFoAUieXjic2u1/NmoBpDSr+65NWplfowDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC
IQDGad1Yc+iqrZoDW9m0UYl3BDfyKFdfrVGVR2jX50iKxQIhAOzrW4xrcHegcwLa
dsAO33nBPzf5/m1+Fy1SyF5iRhrP
-----END CERTIFICATE-----
)";
const QByteArray untrustedKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgDh8kzxIF6kF9G2F4
n1ER8gYixt8bwsp0Giuw3i73EzqhRANCAARHxpsRRIqoj+8Z/R6UMUW/Z0UGeWGL
JQoYMD6MrXfAMR45dNHW09HBytbcdG3nab9L7/ouNfe+fDhtDCuhJPHz
-----END PRIVATE KEY-----
)";

HttpRequest requestTo(const QUrl& url, const QByteArray& method = QByteArrayLiteral("GET"))
{
    HttpRequest request;
    request.method = method;
    request.url = url;
    return request;
}

// The failure of a request that must fail.
ClientFailure failureOf(HttpClient& client, HttpRequest request, int timeoutMs = 15000)
{
    try {
        runTask(client.send(std::move(request)), timeoutMs);
    } catch (const HttpClientError& error) {
        return error.failure();
    }
    qFatal("the request did not fail");
}

// A loopback listener whose queue of accepted connections is full: further
// connection attempts go unanswered, so connecting never completes.
class StalledListener
{
public:
    StalledListener()
    {
        m_server.setListenBacklogSize(0);
        m_server.listen(QHostAddress::LocalHost, 0);
        m_server.pauseAccepting();
        m_filler.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        m_filler.waitForConnected(2000);
    }

    // True when a further attempt really hangs on this system.
    bool stalls()
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        const bool connected = probe.waitForConnected(300);
        probe.abort();
        return m_filler.state() == QAbstractSocket::ConnectedState && !connected;
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/me").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
    QTcpSocket m_filler;
};

}  // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> m_fake;
    std::unique_ptr<HttpClient> m_client;

private Q_SLOTS:
    void init()
    {
        m_fake = std::make_unique<FakeService>();
        m_client = std::make_unique<HttpClient>();
    }

    void cleanup()
    {
        m_client.reset();
        m_fake.reset();
    }

    void acceptsJsonUnlessTheRequestSaysOtherwise()
    {
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(200, {{"ok", true}}));
        runTask(m_client->send(requestTo(m_fake->url(QStringLiteral("me")))));
        QCOMPARE(m_fake->lastRequest().header("Accept"), QByteArray("application/json"));

        HttpRequest request = requestTo(m_fake->url(QStringLiteral("me")));
        request.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("text/csv")});
        runTask(m_client->send(std::move(request)));
        QCOMPARE(m_fake->lastRequest().header("Accept"), QByteArray("text/csv"));
    }

    void queryIsEncodedInFull_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("parameters");
        QTest::addColumn<QByteArray>("rawQuery");
        QTest::addColumn<QStringList>("decoded");  // key, value, key, value, ...

        QTest::newRow("reserved characters")
            << "items" << QByteArray("{\"q\": \"a+b&c=d#e f/?\"}") << QByteArray("q=a%2Bb%26c%3Dd%23e%20f%2F%3F")
            << QStringList{"q", "a+b&c=d#e f/?"};
        QTest::newRow("urdu text") << "items" << QByteArray(R"({"city": "لاہور"})")
                                   << QByteArray("city=%D9%84%D8%A7%DB%81%D9%88%D8%B1")
                                   << QStringList{"city", QStringLiteral("لاہور")};
        QTest::newRow("numbers and booleans")
            << "items" << QByteArray(R"({"page": 2, "ratio": 2.5, "whole": 12.0, "active": false})")
            << QByteArray("page=2&ratio=2.5&whole=12.0&active=false")
            << QStringList{"page", "2", "ratio", "2.5", "whole", "12.0", "active", "false"};
        QTest::newRow("list as repeated key") << "items" << QByteArray(R"({"ids": [3, "x y"]})")
                                              << QByteArray("ids=3&ids=x%20y") << QStringList{"ids", "3", "ids", "x y"};
        QTest::newRow("map as bracketed keys")
            << "items" << QByteArray(R"({"filter": {"status": "open"}})") << QByteArray("filter%5Bstatus%5D=open")
            << QStringList{"filter[status]", "open"};
        QTest::newRow("after the address's own query")
            << "items?sort=asc" << QByteArray(R"({"page": 1})") << QByteArray("sort=asc&page=1")
            << QStringList{"sort", "asc", "page", "1"};
    }
    void queryIsEncodedInFull()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, parameters);
        QFETCH(QByteArray, rawQuery);
        QFETCH(QStringList, decoded);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("items"), FakeReply::json(200, Json::object()));

        HttpRequest request = requestTo(m_fake->url(path));
        request.query = queryParametersOf(Json::parse(parameters.toStdString()));
        runTask(m_client->send(std::move(request)));

        const RecordedRequest received = m_fake->lastRequest();
        QCOMPARE(received.rawQuery, rawQuery);
        QStringList pairs;
        for (const auto& [key, value] : received.query)
            pairs << key << value;
        QCOMPARE(pairs, decoded);
    }

    void answerBodyIsDecodedByType_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");  // json, text, none
        QTest::addColumn<QString>("value");  // compact JSON or the text

        QTest::newRow("json") << QByteArray("application/json") << QByteArray(R"({"a": [1, 2.0]})") << "json"
                              << R"({"a":[1,2.0]})";
        QTest::newRow("json with charset")
            << QByteArray("application/json; charset=utf-8") << QByteArray("[1]") << "json"
            << "[1]";
        QTest::newRow("problem json") << QByteArray("application/problem+json") << QByteArray(R"({"b":1})") << "json"
                                      << R"({"b":1})";
        QTest::newRow("json text under a text type") << QByteArray("text/plain") << QByteArray(R"({"a":1})") << "text"
                                                     << R"({"a":1})";
        QTest::newRow("not json under a json type")
            << QByteArray("application/json") << QByteArray("<HTML>x</HTML>") << "text"
            << "<HTML>x</HTML>";
        QTest::newRow("urdu text") << QByteArray("text/plain; charset=utf-8") << QStringLiteral("سلام").toUtf8()
                                   << "text" << QStringLiteral("سلام");
        QTest::newRow("empty body") << QByteArray("application/json") << QByteArray() << "none" << QString();
    }
    void answerBodyIsDecodedByType()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, value);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"),
                      FakeReply::text(200, body, contentType).withHeader("X-Request-Id", "r-1"));

        const ApiAnswer answer = runTask(m_client->send(requestTo(m_fake->url(QStringLiteral("me")))));
        QCOMPARE(answer.statusCode, 200);
        QCOMPARE(answer.header("x-request-id"), QByteArray("r-1"));
        if (kind == QLatin1String("json")) {
            QVERIFY(std::holds_alternative<Json>(answer.body));
            QCOMPARE(QString::fromUtf8(toJsonBytes(answer.json())), value);
        } else if (kind == QLatin1String("text")) {
            QVERIFY(std::holds_alternative<QString>(answer.body));
            QCOMPARE(std::get<QString>(answer.body), value);
            QVERIFY(answer.json().is_null());
        } else {
            QVERIFY(std::holds_alternative<std::monostate>(answer.body));
        }
    }

    void statusesOutsideTwoHundredsAreFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        QTest::newRow("299") << 299 << true;
        QTest::newRow("304") << 304 << false;
        QTest::newRow("400") << 400 << false;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("422") << 422 << false;
        QTest::newRow("503") << 503 << false;
    }
    void statusesOutsideTwoHundredsAreFailures()
    {
        QFETCH(int, status);
        QFETCH(bool, accepted);
        const bool hasBody = status != 204 && status != 304;
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"),
                      FakeReply::json(status, {{"message", "from service"}}));
        const QUrl url = m_fake->url(QStringLiteral("me"));

        if (accepted) {
            QCOMPARE(runTask(m_client->send(requestTo(url))).statusCode, status);
        } else {
            const ClientFailure failure = failureOf(*m_client, requestTo(url));
            QCOMPARE(failure.kind, ClientFailure::Kind::BadResponse);
            QCOMPARE(failure.statusCode, std::optional<int>(status));
            if (hasBody) {
                QVERIFY(failure.json());
                QCOMPARE(failure.json()->at("message"), "from service");
            }
        }

        HttpRequest anyStatus = requestTo(url);
        anyStatus.acceptAnyStatus = true;
        QCOMPARE(runTask(m_client->send(std::move(anyStatus))).statusCode, status);
    }

    void methodsCarryTheirBody_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("sentBody");
        QTest::newRow("GET sends none") << QByteArray("GET") << QByteArray();
        QTest::newRow("POST") << QByteArray("POST") << QByteArray(R"({"a":1})");
        QTest::newRow("PUT") << QByteArray("PUT") << QByteArray(R"({"a":1})");
        QTest::newRow("PATCH") << QByteArray("PATCH") << QByteArray(R"({"a":1})");
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray(R"({"a":1})");
    }
    void methodsCarryTheirBody()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, sentBody);
        m_fake->reply(QString::fromLatin1(method), QStringLiteral("items"), FakeReply::json(200, Json::object()));

        HttpRequest request = requestTo(m_fake->url(QStringLiteral("items")), method);
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        request.body = QByteArray(R"({"a":1})");
        runTask(m_client->send(std::move(request)));

        const RecordedRequest received = m_fake->lastRequest();
        QCOMPARE(received.method, QString::fromLatin1(method));
        QCOMPARE(received.body, sentBody);
        if (sentBody.isEmpty())
            QVERIFY(received.header("Content-Length").isEmpty() || received.header("Content-Length") == "0");
    }

    void bodylessPostStillSaysItsLength()
    {
        // Servers refuse a POST that gives no length (411).
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("auth/logout"), FakeReply::json(200, Json::object()));
        HttpRequest request = requestTo(m_fake->url(QStringLiteral("auth/logout")), "POST");
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        runTask(m_client->send(std::move(request)));
        QCOMPARE(m_fake->lastRequest().header("Content-Length"), QByteArray("0"));
    }

    void multipartCarriesFieldsAndFilesByName()
    {
#ifdef Q_OS_WIN
        QSKIP("The file names here hold a quote, a colon and a line break, which Windows allows in no file name");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString coverPath = dir.filePath(QStringLiteral("cover \"front\".png"));
        const QString trickyPath = dir.filePath(QStringLiteral("proof\r\nX-Injected: 1.pdf"));
        for (const QString& path : {coverPath, trickyPath}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x89PNG bytes of " + path.toUtf8());
        }
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("owner/copies/5/cover"),
                      FakeReply::json(200, Json::object()));

        FormData form;
        form.fields
            = {{QStringLiteral("title"), QStringLiteral("آبِ حیات")}, {QStringLiteral("a\"b"), QStringLiteral("1")}};
        form.files = {{QStringLiteral("cover"), coverPath}, {QStringLiteral("proof"), trickyPath}};
        HttpRequest request = requestTo(m_fake->url(QStringLiteral("owner/copies/5/cover")), "POST");
        request.body = form;
        runTask(m_client->send(std::move(request)));

        const RecordedRequest received = m_fake->lastRequest();
        QVERIFY(received.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(received.parts.size(), 4);
        QCOMPARE(received.part(QStringLiteral("title"))->data, QStringLiteral("آبِ حیات").toUtf8());
        QVERIFY(received.part(QStringLiteral("a\"b")));
        const MultipartPart* cover = received.part(QStringLiteral("cover"));
        QVERIFY(cover);
        QCOMPARE(cover->fileName, QStringLiteral("cover \"front\".png"));
        QCOMPARE(cover->contentType, QByteArray("image/png"));
        QCOMPARE(cover->data, "\x89PNG bytes of " + coverPath.toUtf8());
        const MultipartPart* proof = received.part(QStringLiteral("proof"));
        QVERIFY(proof);
        QCOMPARE(proof->fileName, QStringLiteral("proofX-Injected: 1.pdf"));
        QVERIFY(!hasHeader(proof->headers, "X-Injected"));
    }

    void unreadableFileFailsBeforeSending()
    {
        FormData form;
        form.files = {{QStringLiteral("cover"), QStringLiteral("/nonexistent/zarvo/cover.png")}};
        HttpRequest request = requestTo(m_fake->url(QStringLiteral("upload")), "POST");
        request.body = form;

        const ClientFailure failure = failureOf(*m_client, std::move(request));
        QCOMPARE(failure.kind, ClientFailure::Kind::Other);
        QVERIFY(failure.message.contains(QLatin1String("cover.png")));
        QTest::qWait(50);
        QCOMPARE(m_fake->requestCount(), 0);
    }

    void silentServerIsReceiveTimeout()
    {
        m_client->setTimeouts(5s, 200ms);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::neverAnswer());
        QElapsedTimer clock;
        clock.start();
        const ClientFailure failure = failureOf(*m_client, requestTo(m_fake->url(QStringLiteral("me"))));
        QCOMPARE(failure.kind, ClientFailure::Kind::ReceiveTimeout);
        QVERIFY(!failure.statusCode);
        QVERIFY(clock.elapsed() < 4000);
    }

    void slowButSteadyAnswerIsNoTimeout()
    {
        // The receive limit is a silence, not a total: the whole exchange may take longer.
        m_client->setTimeouts(5s, 400ms);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(200, {{"ok", true}}).withDelay(250));
        QCOMPARE(runTask(m_client->send(requestTo(m_fake->url(QStringLiteral("me"))))).statusCode, 200);
    }

    void unansweredConnectIsConnectionTimeout()
    {
        StalledListener listener;
        if (!listener.stalls())
            QSKIP("this system completes connections beyond a full backlog");
        m_client->setTimeouts(300ms, 5s);
        const ClientFailure failure = failureOf(*m_client, requestTo(listener.url()));
        QCOMPARE(failure.kind, ClientFailure::Kind::ConnectionTimeout);
    }

    void refusedConnectionIsConnectionError()
    {
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/api/v1/me").arg(closedLoopbackPort()));
        const ClientFailure failure = failureOf(*m_client, requestTo(url));
        QCOMPARE(failure.kind, ClientFailure::Kind::ConnectionError);
        QVERIFY(!failure.statusCode);
    }

    void untrustedCertificateIsBadCertificate()
    {
        // Reproduction: any QSslServer, RSA or EC key, under wine 8.0 on Debian 12; the
        // client's handshake ends as a connection error, GnuTLS printing "The requested data
        // were not available" (and, for the EC key, "Failed to load certificate chain").
        if (underWine())
            QSKIP("wine's Schannel has no working server side (AcceptSecurityContext fails under GnuTLS), "
                  "so this test's own TLS server cannot answer");
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(untrustedCertificate));
        tls.setPrivateKey(QSslKey(untrustedKey, QSsl::Ec));
        QSslServer server;
        server.setSslConfiguration(tls);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        bool requestArrived = false;
        connect(&server, &QSslServer::pendingConnectionAvailable, this, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [&] { requestArrived = true; });
        });

        const QUrl url(QStringLiteral("https://127.0.0.1:%1/api/v1/me").arg(server.serverPort()));
        const ClientFailure failure = failureOf(*m_client, requestTo(url));
        QCOMPARE(failure.kind, ClientFailure::Kind::BadCertificate);
        QVERIFY(!requestArrived);
    }

    void redirectsStayWithinTheOrigin()
    {
        FakeService elsewhere;
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("old"),
                      FakeReply::text(302, QByteArray()).withHeader("Location", "/api/v1/new"));
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("new"), FakeReply::json(200, {{"moved", true}}));
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("away"),
                      FakeReply::text(302, QByteArray())
                          .withHeader("Location", elsewhere.url(QStringLiteral("steal")).toEncoded()));
        elsewhere.reply(QStringLiteral("GET"), QStringLiteral("steal"), FakeReply::json(200, Json::object()));

        HttpRequest local = requestTo(m_fake->url(QStringLiteral("old")));
        local.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer secret")});
        const ApiAnswer answer = runTask(m_client->send(std::move(local)));
        QCOMPARE(answer.json().at("moved"), true);
        QCOMPARE(m_fake->lastRequest().path, QStringLiteral("/api/v1/new"));

        HttpRequest away = requestTo(m_fake->url(QStringLiteral("away")));
        away.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer secret")});
        const ClientFailure failure = failureOf(*m_client, std::move(away));
        QCOMPARE(failure.kind, ClientFailure::Kind::BadResponse);
        QCOMPARE(failure.statusCode, std::optional<int>(302));
        QTest::qWait(50);
        QCOMPARE(elsewhere.requestCount(), 0);
    }

    void cookiesAreNeitherKeptNorSent()
    {
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"),
                      FakeReply::json(200, Json::object()).withHeader("Set-Cookie", "session=abc; Path=/"));
        runTask(m_client->send(requestTo(m_fake->url(QStringLiteral("me")))));
        runTask(m_client->send(requestTo(m_fake->url(QStringLiteral("me")))));
        QVERIFY(!m_fake->lastRequest().hasHeader("Cookie"));
    }

    void clientFromTheProviderIsShared()
    {
        ProviderContainer container;
        QCOMPARE(container.read(clientProvider).get(), container.read(clientProvider).get());
    }
};

// The time limits on their own, with the reply's signals played by hand.
class TestTransferDeadline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectPhaseRunsOutAsConnectionTimeout()
    {
        TransferDeadline deadline(50ms, 5s);
        QSignalSpy timedOut(&deadline, &TransferDeadline::timedOut);
        deadline.start();
        QVERIFY(timedOut.wait(2000));
        QCOMPARE(deadline.expired(), std::optional(ClientFailure::Kind::ConnectionTimeout));
    }

    void silenceAfterConnectingIsReceiveTimeout()
    {
        TransferDeadline deadline(5s, 50ms);
        QSignalSpy timedOut(&deadline, &TransferDeadline::timedOut);
        deadline.start();
        deadline.connected();
        QVERIFY(timedOut.wait(2000));
        QCOMPARE(deadline.expired(), std::optional(ClientFailure::Kind::ReceiveTimeout));
    }

    void progressRestartsTheReceiveLimit()
    {
        TransferDeadline deadline(5s, 150ms);
        QSignalSpy timedOut(&deadline, &TransferDeadline::timedOut);
        deadline.start();
        deadline.connected();
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(60);
            deadline.progressed();
        }
        QCOMPARE(timedOut.count(), 0);
        deadline.stop();
        QTest::qWait(250);
        QCOMPARE(timedOut.count(), 0);
        QVERIFY(!deadline.expired());
    }

    void totalLimitEndsSteadyProgressAsReceiveTimeout()
    {
        TransferDeadline deadline(5s, 150ms, 400ms);
        QSignalSpy timedOut(&deadline, &TransferDeadline::timedOut);
        deadline.start();
        deadline.connected();
        QElapsedTimer clock;
        clock.start();
        while (timedOut.isEmpty() && clock.elapsed() < 5000) {
            QTest::qWait(50);
            deadline.progressed();
        }
        QCOMPARE(timedOut.count(), 1);
        QCOMPARE(deadline.expired(), std::optional(ClientFailure::Kind::ReceiveTimeout));
    }

    void newConnectionAttemptRestartsTheConnectLimit()
    {
        // Waiting for a free connection is not connecting.
        TransferDeadline deadline(150ms, 5s);
        QSignalSpy timedOut(&deadline, &TransferDeadline::timedOut);
        deadline.start();
        QTest::qWait(100);
        deadline.connecting();
        QTest::qWait(100);
        QCOMPARE(timedOut.count(), 0);
        QVERIFY(timedOut.wait(2000));
        QCOMPARE(deadline.expired(), std::optional(ClientFailure::Kind::ConnectionTimeout));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestHttpClient client;
    TestTransferDeadline deadline;
    return QTest::qExec(&client, argc, argv) | QTest::qExec(&deadline, argc, argv);
}

#include "tst_http_client.moc"
