// Answers that a broken proxy or a hostile network can send, through the real request
// routine (and the sign-in and configuration readers behind it) against the fake
// service: nested too deep, too wide, too large, too slow, a token that would add
// headers, and a page that echoes the typed password or the token.
#include "network/data_exception.h"
#include "env/server_address.h"
#include "models/book.h"
#include "models/response/api_response.h"
#include "network/network_repository.h"
#include "repository/app_config_repository.h"
#include "repository/auth_repository.h"
#include "support/app_config_answers.h"
#include "support/crash_recorder.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The failure messages below are compared with these texts word for word, so rewording either one
// in the program fails the cases that use it.
const QString unreadable = QStringLiteral("Unreadable response");
const QString tooLarge = QStringLiteral("Response too large");

// 80,000 lists inside one another: as text, since the value itself could not even
// be written out by the test.
QByteArray deepList()
{
    // The brackets balance, so depth is the sole thing wrong with the text. It takes 160,000
    // bytes, which is below the 256 KiB that later cases use as the size for reading on a worker.
    constexpr int depth = 80000;
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// Sends the bytes exactly as given, for bodies that a Json value could not hold or that are
// already compressed. FakeReply::json takes a value instead.
FakeReply jsonText(int status, const QByteArray& body)
{
    return FakeReply::text(status, body, QByteArrayLiteral("application/json"));
}

// Computes the CRC-32 that a gzip trailer carries, bit by bit and without a table: start from all
// ones, shift right with the reflected polynomial, and invert at the end. The nine characters
// "123456789" give 0xCBF43926.
quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0xD8 would otherwise be
        // sign-extended and flip the upper 24 bits as well.
        crc ^= quint8(byte);
        // Subtracting the low bit from zero gives a mask: 0xFFFFFFFF when the bit is set, so the
        // polynomial is applied, and 0 when it is clear, so the step is a plain shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the least significant byte first whatever the byte order of the machine, as the gzip
// trailer requires: 0x01020304 becomes 04 03 02 01.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
    return bytes;
}

// A body as a server sends it with "Content-Encoding: deflate" (a zlib stream) or "gzip".
QByteArray encoded(const QByteArray& body, const QByteArray& encoding)
{
    // qCompress puts the uncompressed length in four bytes before the zlib stream. An HTTP client
    // does not expect them, so they are cut off.
    const QByteArray zlibStream = qCompress(body, 9).mid(4);  // without Qt's length prefix
    if (encoding == "deflate")
        return zlibStream;
    // A gzip body holds the bare deflate data, so the two header bytes and the four checksum bytes
    // of the zlib stream go: a stream of 50 bytes leaves 44, starting at offset 2.
    const QByteArray rawDeflate = zlibStream.mid(2, zlibStream.size() - 6);
    // The length 10 is given because the header contains zero bytes, at which a plain C string
    // would end. The trailer holds the checksum and the size of the uncompressed body, not of the
    // compressed data.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10) + rawDeflate + littleEndian(crc32Of(body))
        + littleEndian(quint32(body.size()));
}

LoginRequestModel sara()
{
    return {QStringLiteral("sara@example.com"), QStringLiteral("secret-1")};
}

}  // namespace

// Each case scripts an answer on the fake service, runs a real call to its end with runTask, then
// checks what was thrown, what the session kept or what the crash recorder received. Qt Test calls
// init() and cleanup() around every data row, so no row sees another row's session, replies or
// records.
class TestHostileAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServiceFixture> m_fixture;
    // Both pointers refer into m_fixture, which owns the objects, so they may be used only between
    // init() and cleanup().
    FakeService* m_fake = nullptr;
    ProviderContainer* m_container = nullptr;
    std::unique_ptr<CrashRecorder> m_crashes;

    // These read from the fixture's container, the one the sign-in repository comes from too. The
    // trickling case depends on client() being the client that network() sends through, since it
    // sets the limits there.
    NetworkRepository& network() { return *m_container->read(networkRepositoryProvider); }
    HttpClient& client() { return *m_container->read(clientProvider); }
    SessionStore& session() { return *m_container->read(sessionStoreProvider); }

    // What a request or a sign-in that must fail threw; none when it did not fail, which
    // fails the case and not the whole suite.
    template <class T>
    std::optional<DataException> failureOf(QCoro::Task<T> task)
    {
        // Only DataException is turned into a value. An exception of another type passes through,
        // and the result of a call that succeeds is dropped.
        try {
            runTask(std::move(task));
        } catch (const DataException& error) {
            return error;
        }
        return std::nullopt;
    }

    // Goes through the repository and not straight to network(), so that the reading and storing
    // of the sign-in answer are covered too.
    std::optional<DataException> signInFailure()
    {
        return failureOf(m_container->read(authRepository)->apiLogin(sara()));
    }

    // Token, user data and signed-in flag are looked up separately, so a sign-in that stored just
    // one of them before failing makes this false.
    bool nothingStored()
    {
        return !storedToken(m_fixture->services) && !runTask(session().getUserData())
            && !runTask(session().getIsLoggedIn());
    }

private Q_SLOTS:
    void init()
    {
        // The fixture has to exist before the pointers into it are taken. Assigning a new one here
        // would leave older pointers dangling, so both are set again each time.
        m_fixture = std::make_unique<ServiceFixture>();
        m_fake = &m_fixture->fake;
        m_container = &m_fixture->container;
        m_crashes = std::make_unique<CrashRecorder>();
    }

    void cleanup()
    {
        // Takes things down in the reverse order of init(): the recorder goes while the fixture it
        // was created after is still there.
        m_crashes.reset();
        m_fixture.reset();
    }

    void deepErrorAnswerFailsAsUnreadable()
    {
        // The list stands where the message text should be, so the service's own wording cannot be
        // used and the error must get its text elsewhere.
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("items"),
                      jsonText(422, "{\"message\":" + deepList() + "}"));

        const std::optional<DataException> error
            = failureOf(network().getRequest(QStringLiteral("items"), UrlSuffix::Post, false));
        QVERIFY2(error, "the call did not fail");
        // The status is kept although the body could not be read, so callers can still tell a 422
        // from other failures.
        QCOMPARE(error->statusCode(), 422);
        QCOMPARE(error->message(), unreadable);
        // One failed call leaves exactly one record, whose error text names the kind of failure.
        QCOMPARE(m_crashes->errors().size(), 1);
        QVERIFY(m_crashes->errors().constFirst().error.contains(QLatin1String("unreadableAnswer")));
    }

    void deepSignInAnswerStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // The token here is readable and comes before the broken part. Code that stored it before
        // the user was read would leave a half-finished sign-in, which nothingStored() would show.
        QTest::newRow("nested name") << R"({"success": true, "data": {"token": "t-1", "user": {"id": 5, "name": )"
                + deepList() + "}}}";
        QTest::newRow("nested token") << R"({"success": true, "data": {"token": )" + deepList() + "}}";
    }
    void deepSignInAnswerStoresNothing()
    {
        QFETCH(QByteArray, answer);
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("auth/login"), jsonText(200, answer));

        // The HTTP status is a success and the answer even says so in its body; the sign-in must
        // fail on the content alone and still report 200.
        const std::optional<DataException> error = signInFailure();
        QVERIFY2(error, "the call did not fail");
        QCOMPARE(error->statusCode(), 200);
        QCOMPARE(error->message(), unreadable);
        QVERIFY(nothingStored());
    }

    void deepConfigurationValuesAreAnInvalidResponse()
    {
        // Built by hand so that its address points at the fake service, while the client is the
        // container's own.
        const auto repository = std::make_shared<AppConfigRepository>(m_fake->url(QStringLiteral("configs")).toString(),
                                                                      m_container->read(clientProvider),
                                                                      std::make_shared<ServerAddress>(), testIdentity);
        // The issue time and the lifetime around the nested list are well formed, so the values
        // are what makes the answer invalid.
        const QByteArray data = R"({"values": )" + deepList() + R"(, "issued_at": 1699999999, "ttl_seconds": 60})";
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"),
                      jsonText(200, R"({"success": true, "data": )" + data + "}"));

        const AppConfigOutcome outcome = runTask(repository->loadAndApply(true));
        // This repository returns its failure as one alternative of the outcome instead of
        // throwing, so failureOf() is not used here.
        const auto* failed = std::get_if<AppConfigUnavailable>(&outcome);
        QVERIFY(failed);
        QCOMPARE(failed->failure, AppConfigFailure::InvalidResponse);
    }

    void manyFieldErrorsKeepTheServicesOrder()
    {
        // Large enough to be decoded off the window's thread.
        constexpr int fields = 20000;
        QByteArray errors;
        // The numbers run downwards, so the service's order differs from a sorted one: a container
        // that sorted its keys would put field_1 first, not field_20000. The comma is left out
        // after the last entry, as JSON allows none there.
        for (int i = fields; i > 0; --i)
            errors += "\"field_" + QByteArray::number(i) + "\":[\"message " + QByteArray::number(i) + "\"]"
                + (i > 1 ? "," : "");
        const QByteArray body = R"({"message": "Invalid", "errors": {)" + errors + "}}";
        // Guards the premise of the case, should the number of fields or their texts be cut.
        // Entries from 10000 up take 32 bytes each with their comma, so those 10,001 alone make
        // 320,032 bytes, above 262,144.
        QVERIFY(body.size() > 256 * 1024);
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("items"), jsonText(422, body));

        const std::optional<DataException> error
            = failureOf(network().getRequest(QStringLiteral("items"), UrlSuffix::Post, false));
        QVERIFY2(error, "the call did not fail");
        // With field errors present the exception carries this general text and not the "Invalid"
        // of the body.
        QCOMPARE(error->message(), QStringLiteral("Validation errors occurred."));
        QVERIFY(error->fieldErrors().has_value());
        // The first hundred, more than any form has: the rest are not read.
        const FieldErrors& received = *error->fieldErrors();
        QCOMPARE(received.size(), 100);
        for (int i = 0; i < received.size(); ++i) {
            // Position 0 must hold field_20000 and position 99 field_19901, each with its own
            // message, so a swapped or skipped entry shows up at its position.
            const int number = fields - i;
            const FieldMessages expected{QStringLiteral("field_%1").arg(number),
                                         {QStringLiteral("message %1").arg(number)}};
            if (received.at(i) != expected)
                QFAIL(qPrintable(QStringLiteral("field %1 is %2").arg(i).arg(received.at(i).field)));
        }
    }

    void largeAnswerUnderTheCapIsRead()
    {
        // A list answer of about 1 MiB, decoded off the window's thread.
        Json items = Json::array();
        for (int i = 0; i < 20000; ++i)
            items.push_back({{"id", i}, {"title", "The Book of Rivers"}, {"author", "Amina Qureshi"}});
        // Sent in chunks, so no length announces the size and the answer has to be accepted as it
        // arrives.
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("books"),
                      FakeReply::json(200, {{"data", items}}).chunked());

        const ApiAnswer answer = runTask(network().getRequest(QStringLiteral("books"), UrlSuffix::Get, false));
        QCOMPARE(answer.json().at("data").size(), std::size_t(20000));
        // Checking the last entry as well as the count shows that the end of the answer arrived
        // intact.
        QCOMPARE(answer.json().at("data").at(19999).at("id"), 19999);
    }

    void largeAnswerIsReadOffTheWindowsThreadAsASmallOne_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("offThread");
        // An entry takes about 80 bytes, so 20 of them stay near 1.6 KB and 8000 come to roughly
        // 630 KB: both rows are far from the 256 KiB limit, and small changes to the entries do
        // not move them across it.
        QTest::newRow("small, read in place") << 20 << false;
        QTest::newRow("over 256 KiB, read on a worker") << 8000 << true;
    }
    void largeAnswerIsReadOffTheWindowsThreadAsASmallOne()
    {
        QFETCH(int, count);
        QFETCH(bool, offThread);
        Json items = Json::array();
        for (int i = 0; i < count; ++i)
            items.push_back({{"id", i},
                             {"title", "The Book of Rivers"},
                             {"cover_url", "/storage/covers/" + std::to_string(i) + ".jpg"}});
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("books"), FakeReply::json(200, {{"data", items}}));

        // Set by the reader function below, to tell afterwards which thread it ran on.
        QThread* readOn = nullptr;
        // The captures of a coroutine lambda live in the lambda object and not in the coroutine's
        // own frame, so it is kept in a named variable that outlives the task.
        auto read = [&]() -> QCoro::Task<QList<Book>> {
            const ApiAnswer answer = co_await network().getRequest(QStringLiteral("books"), UrlSuffix::Get, false);
            // The answer stays a local of the coroutine until the reader has finished, also when
            // that happens on another thread.
            co_return co_await answer.read([&readOn](const Json& body) {
                readOn = QThread::currentThread();
                return readList<Book>(Envelope::dataOf(body));
            });
        };
        const QList<Book> books = runTask(read());

        // The test itself runs on the main thread, so a differing thread means that a worker did
        // the reading.
        QCOMPARE(readOn != QThread::currentThread(), offThread);
        QCOMPARE(books.size(), count);
        // Picture paths resolve on the host the answer came from, on whichever thread.
        const QString origin = m_fake->origin().toString();
        // The service sent just a path: with 20 books the last one, "/storage/covers/19.jpg", must
        // come back with the fake's origin in front.
        QCOMPARE(books.constLast().coverUrl, origin + QStringLiteral("/storage/covers/%1.jpg").arg(count - 1));
        QCOMPARE(books.constLast().title, QStringLiteral("The Book of Rivers"));
    }

    void answersOverTheCapAreRefused_data()
    {
        QTest::addColumn<FakeReply>("reply");
        // Blanks between two brackets are a valid empty JSON list, so size is the one reason to
        // refuse this body.
        QByteArray overCap(HttpClient::maxAnswerBytes + 1024, ' ');
        overCap[0] = '[';
        overCap[overCap.size() - 1] = ']';
        // The length alone gives it away: the few bytes sent never complete it.
        QTest::newRow("declared length") << jsonText(200, "[]").declaringLength(HttpClient::maxAnswerBytes + 1);
        // Without a declared length the client can find out only by counting what it receives.
        QTest::newRow("chunked, no length") << jsonText(200, overCap).chunked();
    }
    void answersOverTheCapAreRefused()
    {
        QFETCH(FakeReply, reply);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("books"), reply);

        const std::optional<DataException> error
            = failureOf(network().getRequest(QStringLiteral("books"), UrlSuffix::Get, false));
        QVERIFY2(error, "the call did not fail");
        // The status that came with the answer is kept, so a refusal for size still reports 200.
        QCOMPARE(error->statusCode(), 200);
        QCOMPARE(error->message(), tooLarge);
    }

    // Compressed answers are read like any other; the cap counts what they inflate to.
    void compressedAnswersAreReadInflated_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("gzip") << QByteArray("gzip");
        QTest::newRow("deflate") << QByteArray("deflate");
    }
    void compressedAnswersAreReadInflated()
    {
        QFETCH(QByteArray, encoding);
        // The title is outside ASCII, so its multi-byte UTF-8 has to survive both compression and
        // decoding for the comparison to hold.
        const Json body = {{"success", true}, {"data", {{"title", "آگ کا دریا"}, {"copies", 3}}}};
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("books"),
                      jsonText(200, encoded(toJsonBytes(body), encoding)).withHeader("Content-Encoding", encoding));

        const ApiAnswer answer = runTask(network().getRequest(QStringLiteral("books"), UrlSuffix::Get, false));
        QCOMPARE(answer.json(), body);
    }

    // Qt Test finds the rows by the "_data" name, so this forwards to the other case's rows and
    // both cases cover the same encodings.
    void compressedAnswerOverTheCapIsRefused_data() { compressedAnswersAreReadInflated_data(); }
    void compressedAnswerOverTheCapIsRefused()
    {
        QFETCH(QByteArray, encoding);
        QByteArray overCap(HttpClient::maxAnswerBytes + 1024, ' ');
        overCap[0] = '[';
        overCap[overCap.size() - 1] = ']';
        const QByteArray sent = encoded(overCap, encoding);
        // Makes sure that the bytes on the wire are under a hundredth of the cap. A client that
        // counted those would accept the answer, so the refusal below must come from the inflated
        // size.
        QVERIFY(sent.size() < HttpClient::maxAnswerBytes / 100);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("books"),
                      jsonText(200, sent).withHeader("Content-Encoding", encoding));

        const std::optional<DataException> error
            = failureOf(network().getRequest(QStringLiteral("books"), UrlSuffix::Get, false));
        QVERIFY2(error, "the call did not fail");
        QCOMPARE(error->statusCode(), 200);
        QCOMPARE(error->message(), tooLarge);
    }

    void tricklingAnswerEndsAtTheTotalLimit_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("request without a file") << false;
        QTest::newRow("upload") << true;
    }
    void tricklingAnswerEndsAtTheTotalLimit()
    {
        QFETCH(bool, upload);
        // A byte every 20 ms never leaves the receive limit silent; the answer takes
        // about 1.2 s, past the request limit and within the upload limit.
        client().setTotalLimits(300ms, 10s);
        const Json body{{"ok", true}, {"padding", std::string(40, 'x')}};
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("covers"), FakeReply::json(200, body).trickling(20));
        // The directory and the file in it are deleted when this goes out of scope, so it must
        // live until the upload has finished.
        QTemporaryDir directory;
        const QString cover = directory.filePath(QStringLiteral("cover.png"));
        QFile file(cover);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("png") == 3);
        // QFile buffers its writes; closing it puts the three bytes on disk before the upload
        // reads the file by its path.
        file.close();
        RequestOptions options;
        // Both rows send a form. Only the file added below makes the request an upload and gives
        // it the longer limit.
        options.formData = FormData{{{QStringLiteral("title"), QStringLiteral("Raja Gidh")}}, {}};
        if (upload)
            options.formData->files = {{QStringLiteral("cover"), cover}};

        auto request = network().getRequest(QStringLiteral("covers"), UrlSuffix::Post, false, std::move(options));
        if (upload) {
            QCOMPARE(runTask(std::move(request)).json().at("ok"), true);
            return;
        }
        const std::optional<DataException> error = failureOf(std::move(request));
        QVERIFY2(error, "the call did not fail");
        // Status 0 stands for a call without a complete answer, although the fake was set to
        // answer 200.
        QCOMPARE(error->statusCode(), 0);
        QCOMPARE(error->message(), QStringLiteral("Receive timeout"));
    }

    void tokenThatWouldAddHeadersIsNeverStored_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("line break and header") << QStringLiteral("T-4\r\nX-Injected: yes");
        QTest::newRow("line feed only") << QStringLiteral("T-4\nX-Injected: yes");
        QTest::newRow("blank") << QStringLiteral("T 4");
        // The last character is an Arabic-Indic digit four, which counts as a digit in Unicode, so
        // a check for letters and digits in general would let it pass.
        QTest::newRow("not ASCII") << QStringLiteral("T-٤");
        // 0x7F lies above the blank, so a check for characters below 0x20 alone would not catch
        // it.
        QTest::newRow("control character") << QStringLiteral("T-4\x7f");
    }
    void tokenThatWouldAddHeadersIsNeverStored()
    {
        QFETCH(QString, token);
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("auth/login"),
                      FakeReply::json(
                          200, {{"success", true}, {"data", {{"token", toStdString(token)}, {"user", {{"id", 5}}}}}}));
        // For the second half of the case: after the refused sign-in, a further request shows what
        // would really be sent.
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(200, {{"success", true}}));

        const std::optional<DataException> error = signInFailure();
        QVERIFY2(error, "the call did not fail");
        QCOMPARE(error->message(), unreadable);
        QVERIFY(nothingStored());

        // Optional authorization adds a token when there is one and otherwise sends the request
        // without it, so a token kept by mistake would show up in these headers.
        RequestOptions optional;
        optional.optionalAuthorization = true;
        runTask(network().getRequest(QStringLiteral("me"), UrlSuffix::Get, false, optional));
        QVERIFY(!m_fake->lastRequest().hasHeader("X-Injected"));
        QVERIFY(!m_fake->lastRequest().hasHeader("Authorization"));
    }

    void storedTokenThatWouldAddHeadersIsNeverSent()
    {
        // Puts the token into the store directly, past the check made at sign-in, so this case
        // covers the check made when a request is built.
        runTask(session().setAccessToken(QStringLiteral("T-4\r\nX-Injected: yes")));
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(200, {{"success", true}}));

        const std::optional<DataException> required
            = failureOf(network().getRequest(QStringLiteral("me"), UrlSuffix::Get, true));
        QVERIFY2(required, "the call did not fail");
        QCOMPARE(required->statusCode(), 401);
        QCOMPARE(required->message(), QStringLiteral("Session expired, please log in again"));
        // The 401 is made on this side: the request that needs the token fails before anything
        // reaches the service.
        QCOMPARE(m_fake->requestCount(), 0);

        RequestOptions optional;
        optional.optionalAuthorization = true;
        runTask(network().getRequest(QStringLiteral("me"), UrlSuffix::Get, false, optional));
        // Where the token is optional the same stored value does not stop the request; it goes out
        // once, without the header.
        QCOMPARE(m_fake->requestCount(), 1);
        QVERIFY(!m_fake->lastRequest().hasHeader("X-Injected"));
        QVERIFY(!m_fake->lastRequest().hasHeader("Authorization"));
    }

    // A page answering a request that carried a password or the token may echo it in
    // any encoding (a proxy echoing a posted form writes "+" for each blank): the record
    // keeps what the page was, never what it said.
    void pageAnsweringSecretsIsRecordedWithoutItsText_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("optionalToken");
        // Tells how the request sends the password, not how the page echoes it. The first row
        // sends JSON and gets a form-encoded echo. It has no effect in the signed-in rows, which
        // send no body.
        QTest::addColumn<bool>("asForm");
        QTest::addColumn<QString>("echo");
        QTest::newRow("password as a posted form")
            << false << false << false << QStringLiteral("password=n3w+p%40ss%7cx");
        // Numeric HTML entities stand for the special characters: &#32; is the blank and &#64; the
        // at sign, so a search for the password as typed would not find it here.
        QTest::newRow("password in a multipart form") << false << false << true << QStringLiteral("n3w&#32;p&#64;ss|x");
        QTest::newRow("password, lower-case percent-encoding")
            << false << false << false << QStringLiteral("n3w%20p%40ss%7cx");
        QTest::newRow("token, lower-case percent-encoding")
            << true << false << false << QStringLiteral("Bearer tok%7cabc");
        QTest::newRow("token sent where it is optional") << true << true << false << QStringLiteral("tok&#124;abc");
    }
    void pageAnsweringSecretsIsRecordedWithoutItsText()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, optionalToken);
        QFETCH(bool, asForm);
        QFETCH(QString, echo);
        if (signedIn)
            storeSignedInSession(*m_container, QStringLiteral("tok|abc"));
        // The page also holds a name that was not part of the request, so removing just the known
        // secrets would still leave personal text in a record.
        const QByteArray page = "<html><body><p>" + echo.toUtf8() + "</p><p>Sara Khan</p></body></html>";
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("account"), FakeReply::html(200, page));
        RequestOptions options;
        options.optionalAuthorization = optionalToken;
        if (!signedIn && asForm)
            options.formData
                = FormData{.fields = {{QStringLiteral("password"), QStringLiteral("n3w p@ss|x")}}, .files = {}};
        else if (!signedIn)
            options.data = Json{{"email", "sara@example.com"}, {"password", "n3w p@ss|x"}};

        // The token is demanded only in the row where it is not optional; with an optional one the
        // stored token is still sent, but by way of the option.
        const std::optional<DataException> error = failureOf(
            network().getRequest(QStringLiteral("account"), UrlSuffix::Post, signedIn && !optionalToken, options));
        QVERIFY2(error, "the call did not fail");
        QCOMPARE(error->message(), QStringLiteral("Internal server error"));
        QCOMPARE(m_crashes->errors().size(), 1);
        QCOMPARE(m_crashes->errors().constFirst().error, QStringLiteral("HTML response from account"));
        // The whole reason is compared, so any piece of the page added to it would fail the case.
        // What it may tell is the status, the content type and the length in characters after
        // decoding.
        QCOMPARE(m_crashes->errors().constFirst().reason,
                 std::optional(QStringLiteral("status 200, content type text/html; charset=utf-8, %1 characters")
                                   .arg(QString::fromUtf8(page).size())));
    }
};

// Creates a QCoreApplication, which gives the network classes their event loop without needing a
// display. The moc file is included after it because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestHostileAnswers)
#include "tst_hostile_answers.moc"
