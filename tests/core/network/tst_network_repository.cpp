/*
 * Drives a NetworkRepository against a fake service and checks both directions: what a request
 * carries out (token, body, query, address) and how an answer or a broken connection comes back as
 * an ApiAnswer or a DataException. The helpers call and failureOf run one request to its end; a
 * test then compares the request the fake recorded, the crash reports and the number of dialogs
 * shown. Expiry reports run beside the request that caused them, so a test that counts dialogs has
 * to give them time before it looks.
 */
#include "env/server_address.h"
#include "network/data_exception.h"
#include "network/network_repository.h"
#include "network/query_string.h"
#include "network/session_expiry.h"
#include "support/app_requests_recorder.h"
#include "support/crash_recorder.h"
#include "support/fake_session_dialog.h"
#include "support/network_helpers.h"
#include "support/service_fixture.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

#include <QtTest>
#include <QCoro/QCoroTimer>

using namespace std::chrono_literals;

// QTest::addColumn and QFETCH carry values in a QVariant, which needs the enum declared as a
// metatype. The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(UrlSuffix)

namespace {

// Expected both when a required token is missing, with nothing sent, and when the service answers
// 401 without a usable message of its own.
const QString sessionExpired = QStringLiteral("Session expired, please log in again");

}  // namespace

// Qt Test runs init and cleanup around every test function and every data row, so no row sees the
// token, the replies or the counts of the one before.
class TestNetworkRepository : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServiceFixture> m_fixture;
    // These three point into m_fixture and own nothing: they are valid from init until cleanup
    // resets the fixture.
    FakePlatformServices* m_services = nullptr;
    FakeService* m_fake = nullptr;
    ProviderContainer* m_container = nullptr;
    std::unique_ptr<CrashRecorder> m_crashes;
    // Shared, so the test keeps its own handle for answering and counting after giving the dialog
    // to the container.
    std::shared_ptr<FakeSessionDialog> m_dialog;
    std::unique_ptr<AppRequestsRecorder> m_interface;

    // Looks the repository up on each use. The reference must not outlive the test, because the
    // container goes away with the fixture.
    NetworkRepository& repository() { return *m_container->read(networkRepositoryProvider); }

    // Blocks until the request has finished. An exception thrown inside the task comes out of
    // runTask here, which failureOf and the throwing checks rely on.
    ApiAnswer call(const QString& path, UrlSuffix suffix = UrlSuffix::Get, bool authRequired = false,
                   RequestOptions options = {})
    {
        return runTask(repository().getRequest(path, suffix, authRequired, std::move(options)));
    }

    // Turns an expected failure into a value, so that a test can check status, message and code
    // one by one. Only DataException is caught; any other type goes on to the caller, so a wrong
    // exception type still shows up as a failed test.
    DataException failureOf(const QString& path, UrlSuffix suffix = UrlSuffix::Get, bool authRequired = false,
                            RequestOptions options = {})
    {
        try {
            call(path, suffix, authRequired, std::move(options));
        } catch (const DataException& error) {
            return error;
        }
        // Reached only when the request succeeded. qFatal ends the whole test program, not just
        // this test, which is also why no value needs to be returned here.
        qFatal("the request did not fail");
    }

    // Waits for the write to finish, so the next request is sure to find the token.
    void storeToken(const QString& token) { runTask(m_container->read(sessionStoreProvider)->setAccessToken(token)); }

    // Gives a spawned expiry report time to read the token store and show the dialog.
    void settle() { QTest::qWait(100); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ServiceFixture>();
        m_services = &m_fixture->services;
        m_fake = &m_fixture->fake;
        m_container = &m_fixture->container;
        m_crashes = std::make_unique<CrashRecorder>();
        // The dialog stays up until the test closes it, as the real one does until the
        // user answers.
        m_dialog = std::make_shared<FakeSessionDialog>();
        // The fake is in place before the expiry object is read below, so that object finds it
        // whenever it looks for a presenter.
        m_container->set(sessionDialogPresenterProvider, m_dialog);
        // The expiry shows no dialog while there is no interface, and this recorder stands in for
        // one. Without it the tests that expect zero dialogs would pass for the wrong reason.
        m_interface = std::make_unique<AppRequestsRecorder>(*m_container);
        // The result is dropped on purpose: the read makes sure the expiry object exists before
        // the first request.
        m_container->read(sessionExpiryProvider);
    }

    // Closes a dialog that a test left open and waits until the expiry is done with it, so no
    // expiry work is still under way when the container is destroyed. Answering false means the
    // dialog was closed without OK, so no sign-out starts during the teardown.
    void cleanup()
    {
        const auto expiry = m_container->read(sessionExpiryProvider);
        if (expiry->isShowing())
            m_dialog->answer(false);
        QVERIFY(waitUntil([&] { return !expiry->isShowing(); }));
        // The fixture goes last, because the container and the fake service live inside it.
        m_interface.reset();
        m_crashes.reset();
        m_fixture.reset();
    }

    // Null and empty are different inputs here: QString() leaves the store untouched, while ""
    // stores an empty token.
    void authorisationFollowsTheTokenRules_data()
    {
        QTest::addColumn<QString>("storedToken");  // null: none stored
        QTest::addColumn<bool>("authRequired");
        QTest::addColumn<bool>("optionalAuthorization");
        QTest::addColumn<QByteArray>("authorization");  // empty: none sent

        QTest::newRow("required, stored") << "tok-1" << true << false << QByteArray("Bearer tok-1");
        QTest::newRow("optional, stored") << "tok-1" << false << true << QByteArray("Bearer tok-1");
        // With both flags set and no token the request still goes out, without the header:
        // optional wins over required. With authRequired alone the same state fails, as
        // missingRequiredTokenFailsWithoutSending checks.
        QTest::newRow("optional, none stored") << QString() << true << true << QByteArray();
        // An empty token counts as none, so no bare "Bearer" header is sent.
        QTest::newRow("optional, empty stored") << "" << false << true << QByteArray();
        // A stored token is not sent unless one of the two flags asks for it.
        QTest::newRow("not asked for") << "tok-1" << false << false << QByteArray();
    }
    void authorisationFollowsTheTokenRules()
    {
        QFETCH(QString, storedToken);
        QFETCH(bool, authRequired);
        QFETCH(bool, optionalAuthorization);
        QFETCH(QByteArray, authorization);
        // isNull, not isEmpty, so that the row with "" really stores its empty token.
        if (!storedToken.isNull())
            storeToken(storedToken);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(200, {{"success", true}}));

        RequestOptions options;
        options.optionalAuthorization = optionalAuthorization;
        call(QStringLiteral("me"), UrlSuffix::Get, authRequired, options);

        QCOMPARE(m_fake->lastRequest().header("Authorization"), authorization);
    }

    void missingRequiredTokenFailsWithoutSending_data()
    {
        QTest::addColumn<QString>("storedToken");
        QTest::newRow("none stored") << QString();
        QTest::newRow("empty stored") << "";
    }
    // The 401 is made by the client itself: the fake service sees no request. Such a failure is
    // neither recorded as a crash nor shown as an expired session, since there was no token that
    // could have expired.
    void missingRequiredTokenFailsWithoutSending()
    {
        QFETCH(QString, storedToken);
        if (!storedToken.isNull())
            storeToken(storedToken);

        const DataException error = failureOf(QStringLiteral("me"), UrlSuffix::Get, true);
        QCOMPARE(error.statusCode(), 401);
        QCOMPARE(error.message(), sessionExpired);
        // Waits before checking for zero, so that a report started in the background would have
        // had time to show up.
        settle();
        QCOMPARE(m_fake->requestCount(), 0);
        QVERIFY(m_crashes->errors().isEmpty());
        QCOMPARE(m_dialog->shown, 0);
    }

    // A credential store that cannot be read is not the same as a missing token. Its own exception
    // type reaches the caller instead of a DataException with status 401, and the request is not
    // sent.
    void tokenStoreFailurePassesThrough()
    {
        m_services->credentials->setFailing(true);
        QVERIFY_THROWS_EXCEPTION(CredentialStoreError, call(QStringLiteral("me"), UrlSuffix::Get, true));
        QCOMPARE(m_fake->requestCount(), 0);
    }

    void contentTypeIsJsonUnlessTheBodyIsAForm()
    {
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("items"), FakeReply::json(201, Json::object()));
        RequestOptions json;
        json.data = Json{{"title", "Aag ka Darya"}, {"copies", 2}};
        call(QStringLiteral("items"), UrlSuffix::Post, false, json);
        QCOMPARE(m_fake->lastRequest().header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(m_fake->lastRequest().json(), std::optional(*json.data));

        RequestOptions form;
        // Both kinds of body are set, and the form wins: exactly one part arrives, the title, and
        // nothing of the JSON value.
        form.data = Json{{"ignored", true}};
        form.formData = FormData{{{QStringLiteral("title"), QStringLiteral("Raja Gidh")}}, {}};
        call(QStringLiteral("items"), UrlSuffix::Post, false, form);
        const RecordedRequest received = m_fake->lastRequest();
        // Only the start is compared, because the boundary after it is generated.
        QVERIFY(received.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(received.parts.size(), 1);
        QCOMPARE(received.part(QStringLiteral("title"))->data, QByteArray("Raja Gidh"));
    }

    // A GET drops its body whether it was given as JSON or as a form; neither case is an error.
    void getSendsNoBody()
    {
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("items"), FakeReply::json(200, Json::array()));
        RequestOptions options;
        options.data = Json{{"page", 1}};
        call(QStringLiteral("items"), UrlSuffix::Get, false, options);
        QVERIFY(m_fake->lastRequest().body.isEmpty());

        // Cleared so that the second request tests the form alone.
        options.data.reset();
        options.formData = FormData{{{QStringLiteral("a"), QStringLiteral("b")}}, {}};
        call(QStringLiteral("items"), UrlSuffix::Get, false, options);
        QVERIFY(m_fake->lastRequest().body.isEmpty());
        QVERIFY(m_fake->lastRequest().parts.isEmpty());
    }

    // Of the six inputs, search (empty text) and status (null) disappear, while page and overdue
    // stay as "0" and "false": a value is not dropped merely for being zero or false. The list [4,
    // 5] becomes two pairs with the same name, and the plus sign in "a+b" has to arrive as a plus,
    // not as a space.
    void queryDropsNullsAndEmptyTextsOnly()
    {
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("items"), FakeReply::json(200, Json::array()));
        RequestOptions options;
        options.queryParameters = queryParametersOf(
            Json::parse(R"({"search": "", "page": 0, "status": null, "overdue": false, "ids": [4, 5], "q": "a+b"})"));
        call(QStringLiteral("items"), UrlSuffix::Get, false, options);

        // A list of pairs rather than a map, because ids occurs twice and the order, that of the
        // JSON text, is compared too.
        const QList<QPair<QString, QString>> expected{
            {"page", "0"}, {"overdue", "false"}, {"ids", "4"}, {"ids", "5"}, {"q", "a+b"}};
        QCOMPARE(m_fake->lastRequest().query, expected);

        call(QStringLiteral("items"));
        QVERIFY(m_fake->lastRequest().rawQuery.isEmpty());
    }

    // An answer counts as a page if its type is text/html or if its body, after leading blanks,
    // starts like an HTML document. The rows with isPage false mark the limits of that rule.
    void htmlAnswersAreRejected_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isPage");

        QTest::newRow("html type with charset")
            << QByteArray("text/html; charset=UTF-8") << QByteArray("<p>Down</p>") << true;
        QTest::newRow("blanks then doctype")
            << QByteArray("text/plain") << QByteArray(" \n\t<!DOCTYPE html><p>x</p>") << true;
        QTest::newRow("html tag") << QByteArray("text/plain") << QByteArray("<html><body>x</body></html>") << true;
        // Capital letters are not recognised, neither in the tag here nor in the type in the next
        // row; both answers pass as ordinary ones.
        QTest::newRow("capital tag under json type")
            << QByteArray("application/json") << QByteArray("<HTML><BODY>x</BODY></HTML>") << false;
        QTest::newRow("type in capitals") << QByteArray("TEXT/HTML") << QByteArray("plain words") << false;
        // A tag further inside the body is not enough; only the start of the text is looked at.
        QTest::newRow("json mentioning html")
            << QByteArray("application/json") << QByteArray(R"({"snippet": "<html>"})") << false;
    }
    // A page is a failure even with status 200, and the exception keeps that 200. The crash report
    // names the path and carries the trimmed body: for the row with leading blanks the reason is
    // "<!DOCTYPE html><p>x</p>".
    void htmlAnswersAreRejected()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, isPage);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("libraries"), FakeReply::text(200, body, contentType));

        if (!isPage) {
            // call would throw if the answer were rejected, so reaching the comparison already
            // shows that it was accepted.
            QCOMPARE(call(QStringLiteral("libraries")).statusCode, 200);
            QVERIFY(m_crashes->errors().isEmpty());
            return;
        }
        const DataException error = failureOf(QStringLiteral("libraries"));
        QCOMPARE(error.statusCode(), 200);
        QCOMPARE(error.message(), QStringLiteral("Internal server error"));
        QCOMPARE(m_crashes->errors().size(), 1);
        const RecordedError recorded = m_crashes->errors().constFirst();
        QCOMPARE(recorded.error, QStringLiteral("HTML response from libraries"));
        QCOMPARE(recorded.reason, std::optional(QString::fromUtf8(body).trimmed()));
        QVERIFY(!recorded.fatal);
    }

    void longHtmlPageIsRecordedWithItsFirstFiveHundredCharacters()
    {
        // The doctype has 15 characters, and 15 + 1985 = 2000. The Arabic letter takes two bytes
        // in UTF-8, so the test can tell characters from bytes: the expected reason is the doctype
        // and 485 letters, 500 characters but 985 bytes. A cut after 500 bytes would split a
        // letter.
        const QString page = QStringLiteral("<!DOCTYPE html>") + QString(1985, QChar(u'ب'));
        QCOMPARE(page.size(), 2000);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::html(200, page.toUtf8()));

        failureOf(QStringLiteral("me"));
        QCOMPARE(m_crashes->errors().size(), 1);
        QCOMPARE(m_crashes->errors().constFirst().reason, std::optional(page.left(500)));
    }

    // The message column is the general text of the failure, and the text column is what toString
    // gives. They differ only for validation errors, where toString joins the single messages:
    // "Taken" and "Too long" become "Taken, Too long".
    void failuresMapToTheirMessages_data()
    {
        QTest::addColumn<UrlSuffix>("suffix");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");  // toString()
        QTest::addColumn<QString>("code");  // null: none

        const QByteArray json("application/json");
        QTest::newRow("validation") << UrlSuffix::Post << 422 << json
                                    << QByteArray(
                                           R"({"message": "Invalid", "errors": {"email": ["Taken", "Too long"]}})")
                                    << "Validation errors occurred."
                                    << "Taken, Too long" << QString();
        // A 404 takes the service's own message from a JSON body; the plain text body in the next
        // row yields the fixed wording instead.
        QTest::newRow("404 message") << UrlSuffix::Get << 404 << json << QByteArray(R"({"message": "No such copy"})")
                                     << "No such copy"
                                     << "No such copy" << QString();
        QTest::newRow("404 text") << UrlSuffix::Get << 404 << QByteArray("text/plain") << QByteArray("Not Found")
                                  << "Request not found"
                                  << "Request not found" << QString();
        // An empty body under a JSON type must not turn into a parse error; the status alone
        // decides the message.
        QTest::newRow("400 empty") << UrlSuffix::Put << 400 << json << QByteArray() << "Bad request"
                                   << "Bad request" << QString();
        QTest::newRow("429") << UrlSuffix::Post << 429 << json << QByteArray(R"({"errors": {"a": "b"}})")
                             << "Too many attempts. Please wait a minute and try again."
                             << "Too many attempts. Please wait a minute and try again." << QString();
        // For a 502 the service's message is not passed on, although the body has one.
        QTest::newRow("502 with message")
            << UrlSuffix::Delete << 502 << json << QByteArray(R"({"message": "Upstream"})") << "Internal server error"
            << "Internal server error" << QString();
        // Here the 401 brings a message and a code that do not mean an expired session, so both
        // reach the caller unchanged.
        QTest::newRow("401 own message and code")
            << UrlSuffix::Patch << 401 << json << QByteArray(R"({"message": "Wrong password", "code": "BAD_PASSWORD"})")
            << "Wrong password"
            << "Wrong password"
            << "BAD_PASSWORD";
        QTest::newRow("403 empty map") << UrlSuffix::Get << 403 << json << QByteArray("{}") << "Something went wrong"
                                       << "Something went wrong" << QString();
    }
    // Each failure is recorded once and not as fatal, under a reason made of method and path, such
    // as "API GET owner/copies/7". The last check is skipped for an empty body, because every
    // string contains the empty string.
    void failuresMapToTheirMessages()
    {
        QFETCH(UrlSuffix, suffix);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(QString, code);
        const QString method = urlSuffixName(suffix);
        m_fake->reply(method, QStringLiteral("owner/copies/7"), FakeReply::text(status, body, contentType));

        const DataException error = failureOf(QStringLiteral("owner/copies/7"), suffix);
        QCOMPARE(error.statusCode(), status);
        QCOMPARE(error.message(), message);
        QCOMPARE(error.toString(), text);
        // The null QString of the table stands for a code that is absent, which DataException
        // reports as nullopt.
        QCOMPARE(error.code(), code.isNull() ? std::nullopt : std::optional(code));
        QCOMPARE(m_crashes->reasons(),
                 QStringList{QStringLiteral("API ") + method + QStringLiteral(" owner/copies/7")});
        QVERIFY(!m_crashes->errors().constFirst().fatal);
        // The report names the failure but never carries the answer's body.
        if (!body.isEmpty())
            QVERIFY(!m_crashes->errors().constFirst().error.contains(QString::fromUtf8(body)));
    }

    // When no answer arrives there is no HTTP status, so statusCode is 0 and only the message
    // tells a refused connection from a silent service. Both failures are still recorded for the
    // crash report.
    void transportFailuresMapToTheirMessages()
    {
        m_container->read(serverAddressProvider)->useServerBaseUrl(closedLoopbackBaseUrl());
        DataException refused = failureOf(QStringLiteral("me"));
        QCOMPARE(refused.message(), QStringLiteral("Please check your internet connection"));
        QCOMPARE(refused.statusCode(), 0);

        // Back to the fake service; at the closed address the second request would be refused
        // again and never reach its time limit.
        m_container->read(serverAddressProvider)->useServerBaseUrl(m_fake->baseUrl().toString());
        // The 150 ms limit ends the wait for the reply that never comes and keeps the test short.
        m_container->read(clientProvider)->setTimeouts(5s, 150ms);
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::neverAnswer());
        const DataException silent = failureOf(QStringLiteral("me"));
        QCOMPARE(silent.message(), QStringLiteral("Receive timeout"));
        QCOMPARE(silent.statusCode(), 0);
        QCOMPARE(m_crashes->reasons(), (QStringList{QStringLiteral("API GET me"), QStringLiteral("API GET me")}));
    }

    // Message and dialog are decided separately. The code UNAUTHENTICATED or the exact message
    // "Unauthenticated." yields the session expired text, but the dialog also needs a request that
    // carried the token and a path other than logout or device tokens.
    void unauthenticatedAnswerShowsTheDialog_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<UrlSuffix>("suffix");
        QTest::addColumn<bool>("tokenSent");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("dialogs");

        const QByteArray unauthenticated(R"({"code": "UNAUTHENTICATED", "message": "Token revoked"})");
        QTest::newRow("me, code") << "me" << UrlSuffix::Get << true << unauthenticated << sessionExpired << 1;
        QTest::newRow("me, message") << "me" << UrlSuffix::Get << true
                                     << QByteArray(R"({"message": "Unauthenticated."})") << sessionExpired << 1;
        // Here and in the next row a token was sent and rejected, yet no dialog follows.
        QTest::newRow("logout") << "auth/logout" << UrlSuffix::Post << true << unauthenticated << sessionExpired << 0;
        QTest::newRow("device tokens") << "me/device-tokens" << UrlSuffix::Delete << true << unauthenticated
                                       << sessionExpired << 0;
        QTest::newRow("login, no token in use")
            << "auth/login" << UrlSuffix::Post << false << QByteArray(R"({"message": "Invalid credentials"})")
            << "Invalid credentials" << 0;
        // The answer gives the session expired message, but no token was sent, so there is no
        // session whose end could be announced.
        QTest::newRow("login answered unauthenticated")
            << "auth/login" << UrlSuffix::Post << false << unauthenticated << sessionExpired << 0;
        QTest::newRow("other code and message")
            << "me" << UrlSuffix::Get << true << QByteArray(R"({"code": "LOCKED", "message": "Account locked"})")
            << "Account locked" << 0;
        // The message is compared with its case, so the lower-case form is an ordinary message and
        // is passed on as it is.
        QTest::newRow("message in other case")
            << "me" << UrlSuffix::Get << true << QByteArray(R"({"message": "unauthenticated."})") << "unauthenticated."
            << 0;
    }
    void unauthenticatedAnswerShowsTheDialog()
    {
        QFETCH(QString, path);
        QFETCH(UrlSuffix, suffix);
        QFETCH(bool, tokenSent);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, dialogs);
        // Stored for every row, the login rows included, so there the header is missing because
        // the request did not ask for it, not for lack of a token.
        storeToken(QStringLiteral("tok-1"));
        m_fake->reply(urlSuffixName(suffix), path, FakeReply::text(401, body, "application/json"));

        const DataException error = failureOf(path, suffix, tokenSent);
        QCOMPARE(error.statusCode(), 401);
        QCOMPARE(error.message(), message);
        QCOMPARE(m_fake->lastRequest().hasHeader("Authorization"), tokenSent);
        // First waits for the expected dialog, then settles, so that a second one would be counted
        // as well.
        if (dialogs > 0)
            QVERIFY(waitUntil([this] { return m_dialog->shown > 0; }));
        settle();
        QCOMPARE(m_dialog->shown, dialogs);
    }

    // "Unauthenticated." as plain text is not the JSON message of that name: the caller gets the
    // general text for a 401, and no dialog appears.
    void textBodyOn401ShowsNoDialog()
    {
        storeToken(QStringLiteral("tok-1"));
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::text(401, "Unauthenticated."));
        QCOMPARE(failureOf(QStringLiteral("me"), UrlSuffix::Get, true).message(), sessionExpired);
        settle();
        QCOMPARE(m_dialog->shown, 0);
    }

    // Nobody answers the dialog here, so failureOf can return only if the request does not wait
    // for it. Otherwise the test would hang at that call.
    void failureReachesTheCallerWhileTheDialogIsUp()
    {
        storeToken(QStringLiteral("tok-1"));
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(401, {{"code", "UNAUTHENTICATED"}}));
        failureOf(QStringLiteral("me"), UrlSuffix::Get, true);
        const auto expiry = m_container->read(sessionExpiryProvider);
        QVERIFY(waitUntil([&] { return expiry->isShowing(); }));
        QCOMPARE(m_dialog->shown, 1);
    }

    void concurrentRejectionsShowOneDialog()
    {
        storeToken(QStringLiteral("tok-1"));
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(401, {{"code", "UNAUTHENTICATED"}}));
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("loans"),
                      FakeReply::json(401, {{"code", "UNAUTHENTICATED"}}));
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                      FakeReply::json(401, {{"message", "Unauthenticated."}}));

        // Turns each outcome into a number, so that one rejected request does not end the joint
        // wait with its exception. The task is taken by value and so lives as long as the
        // coroutine that awaits it.
        auto failed = [](QCoro::Task<ApiAnswer> task) -> QCoro::Task<int> {
            try {
                co_await std::move(task);
            } catch (const DataException& error) {
                co_return error.statusCode();
            }
            // Zero marks a request that did not fail; it would break the comparison with 401
            // below.
            co_return 0;
        };
        NetworkRepository& routine = repository();
        const auto statuses
            = runTask(whenAll(failed(routine.getRequest(QStringLiteral("me"), UrlSuffix::Get, true)),
                              failed(routine.getRequest(QStringLiteral("loans"), UrlSuffix::Get, true)),
                              failed(routine.getRequest(QStringLiteral("owner/dashboard"), UrlSuffix::Get, true))));
        QCOMPARE(statuses, std::make_tuple(401, 401, 401));
        QVERIFY(waitUntil([this] { return m_dialog->shown > 0; }));
        // Longer than settle, to give the reports of all three requests time to raise a second
        // dialog.
        QTest::qWait(400);
        QCOMPARE(m_dialog->shown, 1);
    }

    // A 401 counts only against the token it was sent with. The request goes out with "old", the
    // store then changes to "new", and the late rejection must not end the new session.
    void rejectionOfAReplacedTokenShowsNoDialog()
    {
        storeToken(QStringLiteral("old"));
        // The delay keeps the answer back long enough for the token to be replaced first.
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"),
                      FakeReply::json(401, {{"code", "UNAUTHENTICATED"}}).withDelay(200));
        bool done = false;
        auto request = [&]() -> QCoro::Task<void> {
            try {
                co_await repository().getRequest(QStringLiteral("me"), UrlSuffix::Get, true);
            } catch (const DataException&) { }
            done = true;
        };
        // A QCoro task starts running when it is called, so the request is under way before
        // anything awaits it.
        auto running = request();
        // The new token may be stored only after the service has the request; stored earlier, it
        // could be the one sent.
        QVERIFY(m_fake->waitForRequests(1));
        storeToken(QStringLiteral("new"));  // signed in again while the old request ran
        QVERIFY(waitUntil([&] { return done; }));
        settle();
        QCOMPARE(m_dialog->shown, 0);
    }

    // The address is looked up for each request, not fixed when the repository is made: the same
    // repository reaches the first service, then the second, with one request each.
    void baseOverrideCountsFromTheNextRequest()
    {
        FakeService other;
        m_fake->reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(200, {{"from", "first"}}));
        other.reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(200, {{"from", "second"}}));

        QCOMPARE(call(QStringLiteral("me")).json().at("from"), "first");
        m_container->read(serverAddressProvider)->useServerBaseUrl(other.baseUrl().toString());
        QCOMPARE(call(QStringLiteral("me")).json().at("from"), "second");
        QCOMPARE(m_fake->requestCount(), 1);
        QCOMPARE(other.requestCount(), 1);
    }

    // A path that is already a full address is not joined to the server base, so the request goes
    // to the other service under its own /api/ prefix and the usual fake sees nothing.
    void fullAddressIsUsedUnchanged()
    {
        FakeService legacy(QStringLiteral("/api/"));
        legacy.reply(QStringLiteral("GET"), QStringLiteral("system-contents"), FakeReply::json(200, {{"ok", true}}));
        QCOMPARE(call(legacy.url(QStringLiteral("system-contents")).toString()).json().at("ok"), true);
        QCOMPARE(m_fake->requestCount(), 0);
        QCOMPARE(legacy.lastRequest().path, QStringLiteral("/api/system-contents"));
    }
};

QTEST_GUILESS_MAIN(TestNetworkRepository)
#include "tst_network_repository.moc"
