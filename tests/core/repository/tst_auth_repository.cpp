/*
 * Checks sign-in and sign-out from the request sent to the fake service to the session left in the
 * store. Sign-in must go out without the old token, store a session only for a successful answer
 * with a token, and report a refusal as an ordinary error. Sign-out must send the stored token
 * while it still has it and clear the session whatever the service replies. A session dialog is
 * connected throughout, so tests can also check that neither action opens it.
 */
#include <QtTest>

#include "env/server_address.h"
#include "network/network_repository.h"
#include "providers/sign_in_state.h"
#include "repository/auth_repository.h"
#include "support/app_requests_recorder.h"
#include "support/fake_session_dialog.h"
#include "support/network_helpers.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

namespace {

// The field order here is the one expected in the request body, which is compared byte for byte.
LoginRequestModel sara()
{
    return {QStringLiteral("sara@example.com"), QStringLiteral("secret-1")};
}

}  // namespace

// The sign-in and sign-out endpoints through the real request routine, against the
// fake service.
class TestAuthRepository : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceFixture> fixture;
    // This pointer and the two after it refer to parts of the fixture. They are set in init() and
    // must not be used once cleanup() has destroyed it.
    FakePlatformServices* services = nullptr;
    FakeService* fake = nullptr;
    ProviderContainer* container = nullptr;
    std::shared_ptr<FakeSessionDialog> dialog;
    std::unique_ptr<AppRequestsRecorder> ui;

    AuthRepository& repository() { return *container->read(authRepository); }

private Q_SLOTS:
    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        services = &fixture->services;
        fake = &fixture->fake;
        container = &fixture->container;
        // An interface and a dialog, so that a wrongly started dialog would show.
        dialog = std::make_shared<FakeSessionDialog>();
        // A dialog opened by mistake is left unanswered; tests look at its shown count.
        dialog->autoAnswer = false;
        container->set(sessionDialogPresenterProvider, dialog);
        ui = std::make_unique<AppRequestsRecorder>(*container);
        // Reading the provider creates the session expiry handling. Without this step a dialog
        // count of zero could simply mean that nothing was there to open it.
        container->read(sessionExpiryProvider);
    }

    void cleanup()
    {
        // The recorder was built on the container inside the fixture, so it has to go before the
        // fixture does.
        ui.reset();
        fixture.reset();
        dialog.reset();
    }

    void signInSendsTheFormWithoutAuthorization()
    {
        // With a token already stored, the missing header checked below shows that sign-in leaves
        // it out deliberately.
        storeSignedInSession(*container, QStringLiteral("old-token"));
        fake->reply(QStringLiteral("POST"), QStringLiteral("auth/login"),
                    FakeReply::json(200, Json{{"success", false}}));
        runTask(repository().apiLogin(sara()));

        const RecordedRequest request = fake->lastRequest();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, QStringLiteral("/api/v1/auth/login"));
        QCOMPARE(request.body, QByteArray(R"({"email":"sara@example.com","password":"secret-1"})"));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void signInStoresTheSession_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expectedToken");
        QTest::addColumn<QString>("expectedUserId");

        QTest::newRow("token and user") << QByteArray(
            R"({"success": true, "data": {"token": "t-1", "user": {"id": 5, "email": "sara@example.com"}}})")
                                        << QStringLiteral("t-1") << QStringLiteral("5");
        // The token and the user are each accepted under a second name, so this row must store a
        // session just as the first does.
        QTest::newRow("access_token and member")
            << QByteArray(R"({"success": true, "data": {"access_token": "t-2", "member": {"id": 6}}})")
            << QStringLiteral("t-2") << QStringLiteral("6");
        // A token alone is enough to be signed in; the stored user is then simply absent.
        QTest::newRow("token without user")
            << QByteArray(R"({"success": true, "data": {"token": "t-3"}})") << QStringLiteral("t-3") << QString();
        // The user in the answer is not stored without a token, so no half-finished session
        // remains.
        QTest::newRow("success without token")
            << QByteArray(R"({"success": true, "data": {"user": {"id": 7}}})") << QString() << QString();
        // The success flag outweighs the token: t-4 must not be stored although it is present.
        QTest::newRow("refused with a token")
            << QByteArray(R"({"success": false, "data": {"token": "t-4"}})") << QString() << QString();
    }

    void signInStoresTheSession()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expectedToken);
        QFETCH(QString, expectedUserId);
        fake->reply(QStringLiteral("POST"), QStringLiteral("auth/login"),
                    FakeReply::json(200, Json::parse(answer.toStdString())));

        const LoginResponse response = runTask(repository().apiLogin(sara()));

        // The answer comes back as sent, whatever was stored.
        QCOMPARE(toJsonBytes(response.toJson()),
                 toJsonBytes(LoginResponse::fromJson(Json::parse(answer.toStdString())).toJson()));
        QCOMPARE(storedToken(*services).value_or(QString()), expectedToken);
        QCOMPARE(runTask(container->read(sessionStoreProvider)->getIsLoggedIn()), !expectedToken.isEmpty());
        const std::optional<User> stored = runTask(container->read(sessionStoreProvider)->getUserData());
        // No stored user and a user without an id both become an empty string, which is what rows
        // without a user expect.
        QCOMPARE(stored ? stored->id.value_or(QString()) : QString(), expectedUserId);
    }

    void refusedSignInIsAnErrorAndNeverTheDialog()
    {
        // Signed in beforehand, because a 401 for an existing session could otherwise be taken for
        // its expiry.
        storeSignedInSession(*container, QStringLiteral("old-token"));
        fake->reply(QStringLiteral("POST"), QStringLiteral("auth/login"),
                    FakeReply::json(401, Json{{"message", "Invalid credentials"}}));
        auto watching = container->watch(apiAuthNotifierProvider, nullptr, [](const auto&) {});

        runTask(container->notifier(apiAuthNotifierProvider).apiLogin(sara()));
        // Runs the event loop briefly, so a dialog opened with a delay would be counted before the
        // check.
        QTest::qWait(20);

        const auto state = container->read(apiAuthNotifierProvider);
        QCOMPARE(state.state, States::Error);
        QCOMPARE(state.message, QStringLiteral("Invalid credentials"));
        QCOMPARE(std::get<DataException>(*state.data).statusCode(), 401);
        QCOMPARE(dialog->shown, 0);
        // A refused sign-in leaves the earlier session as it was, instead of signing the reader
        // out.
        QCOMPARE(storedToken(*services), std::optional<QString>(QStringLiteral("old-token")));
    }

    void signOutRevokesTheStoredToken()
    {
        storeSignedInSession(*container, QStringLiteral("t-1"));
        fake->reply(QStringLiteral("POST"), QStringLiteral("auth/logout"),
                    FakeReply::json(200, Json{{"success", true}}));

        runTask(repository().removeAllData(true));

        QCOMPARE(fake->requestCount(), 1);
        QCOMPARE(fake->lastRequest().path, QStringLiteral("/api/v1/auth/logout"));
        // The token has to be read before the local session is cleared, or the service could not
        // tell which one to revoke.
        QCOMPARE(fake->lastRequest().header("Authorization"), QByteArray("Bearer t-1"));
        QVERIFY(sessionIsCleared(*services, *container));
    }

    void signOutIgnoresWhatTheServiceSays_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Status and body are placeholders here: the offline branch scripts no answer, so the
        // empty body is never parsed as JSON.
        QTest::newRow("offline") << true << 0 << QByteArray();
        QTest::newRow("token already refused") << false << 401 << QByteArray(R"({"code": "UNAUTHENTICATED"})");
        QTest::newRow("server error") << false << 500 << QByteArray(R"({"message": "boom"})");
    }

    void signOutIgnoresWhatTheServiceSays()
    {
        QFETCH(bool, offline);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        storeSignedInSession(*container, QStringLiteral("t-1"));
        if (offline)
            container->read(serverAddressProvider)->useServerBaseUrl(closedLoopbackBaseUrl());
        else
            fake->reply(QStringLiteral("POST"), QStringLiteral("auth/logout"),
                        FakeReply::json(status, Json::parse(body.toStdString())));

        // Must finish without throwing in every row; an exception here would keep the checks below
        // from running.
        runTask(repository().removeAllData(true));
        QTest::qWait(20);

        QVERIFY(sessionIsCleared(*services, *container));
        QCOMPARE(dialog->shown, 0);
    }

    void signOutWithoutATokenSendsNothing()
    {
        // init() stores no session, so there is no token to revoke and no request to send. The
        // local data is cleared all the same.
        runTask(repository().removeAllData(true));
        QCOMPARE(fake->requestCount(), 0);
        QVERIFY(sessionIsCleared(*services, *container));
    }
};

QTEST_GUILESS_MAIN(TestAuthRepository)
#include "tst_auth_repository.moc"
