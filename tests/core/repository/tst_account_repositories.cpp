/*
 * Calls the sign-up, verification, forgotten-password and profile repositories against canned
 * replies and checks what they return or throw, what they send and what they leave in the session
 * store. init() starts each test signed in with the token t-1; tests about storing a new session
 * call signedOut() first, which swaps the whole fixture. Replies are registered before the call,
 * and runTask() then carries it to a result or a DataException. The profile tests put a known user
 * in the store, let an answer arrive and compare the store afterwards; where nothing may be
 * written they compare the raw preference string.
 */
#include <QtTest>

#include "network/data_exception.h"
#include "providers/shell_state.h"
#include "repository/email_verification_repository.h"
#include "repository/forgot_password_repository.h"
#include "repository/profile_repository.h"
#include "repository/register_repository.h"
#include "support/crash_recorder.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

namespace {

// The preference entry that holds the stored user. Tests read it directly to see that the stored
// text did not change at all, which a comparison of parsed users could miss.
const QString userDataKey = QStringLiteral("user_data");

// One country is enough to tell a parsed body from an empty one. There is no success flag, and the
// options are accepted without it.
Json optionsBody()
{
    return Json{{"data", {{"countries", Json::array({{{"id", 1}, {"name", "Pakistan"}}})}}}};
}

// A stored user whose name, e-mail, city and photo differ from those in the answers, so kept and
// replaced fields can be told apart. The phone is left unset. The id 42 is the one the answers
// use.
User storedStaffUser()
{
    return User{.id = QStringLiteral("42"),
                .name = QStringLiteral("Old Name"),
                .email = QStringLiteral("old@example.com"),
                .role = QStringLiteral("member"),
                .emailVerified = true,
                .cityId = 5,
                .city = QStringLiteral("Multan"),
                .staff = StaffProfile{.role = QStringLiteral("librarian")},
                .photoUrl = QStringLiteral("https://cdn.example.com/old.png")};
}

// Puts the account under data.user. Other tests put the account's fields straight into data, and
// the repository reads both shapes.
Json profileAnswer(const Json& account)
{
    return Json{{"success", true}, {"data", {{"user", account}}}};
}

}  // namespace

// Lets the data tables below carry whole JSON bodies as columns. It has to stand at global scope.
Q_DECLARE_METATYPE(Json)

// The account repositories' own rules, through the real request routine against the
// fake service: the options' one retry, the forgotten password's 422, the sessions
// that sign-up and verification store, and the stored user after a profile call.
class TestAccountRepositories : public QObject
{
    Q_OBJECT

private:
    // Replaced as a whole by init() and signedOut(), so references taken from an earlier fixture
    // must not be kept.
    std::unique_ptr<ServiceFixture> fixture;

    // Looks the store up anew on each call, so it belongs to the present fixture even after
    // signedOut() has swapped it.
    SessionStore& session() { return *fixture->container.read(sessionStoreProvider); }
    std::optional<User> storedUser() { return runTask(session().getUserData()); }
    std::optional<QString> storedToken() { return runTask(session().getAccessToken()); }

    // A fresh fixture with nobody signed in.
    void signedOut()
    {
        // Destroys the old fixture before the new one is built. The assignment alone would build
        // the second while the first was still alive.
        fixture.reset();
        fixture = std::make_unique<ServiceFixture>();
    }

private Q_SLOTS:
    // The token t-1 is there before each test and each row. A test that expects an empty store has
    // to call signedOut() or remove what it needs gone.
    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        storeSignedInSession(fixture->container, QStringLiteral("t-1"));
    }

    void cleanup() { fixture.reset(); }

    // ---- registration options: one legacy retry after a 404, and only then

    void optionsFallBackToTheLegacyAddressAfter404()
    {
        // The first address answers 404 and the second has the options, so one country in the
        // result can only have come from the retry.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"),
                            FakeReply::json(404, Json{{"message", "Not found"}}));
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("/api/auth/base-data2"),
                            FakeReply::json(200, optionsBody()));

        const RegistrationOptions options
            = runTask(fixture->container.read(registerRepository)->apiRegistrationOptions());

        QCOMPARE(options.countries.size(), 1);
        QCOMPARE(fixture->fake.requestCount(), 2);
        QCOMPARE(fixture->fake.requests().at(1).path, QStringLiteral("/api/auth/base-data2"));
        // The store holds t-1 at this point, yet the retry must go out without it.
        QVERIFY(!fixture->fake.requests().at(1).hasHeader("Authorization"));
    }

    // Anything but a 404 ends the call at once. A connection closed without an answer has no HTTP
    // status and is reported as 0.
    void optionsFailAtOnceOnOtherFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << FakeReply::json(500, Json{{"message", "boom"}}) << 500;
        QTest::newRow("forbidden") << FakeReply::json(403, Json{{"message", "No."}}) << 403;
        QTest::newRow("no answer") << FakeReply::closeWithoutAnswer() << 0;
    }

    void optionsFailAtOnceOnOtherFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, status);
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"), reply);
        // The second address would answer well. If the repository tried it after one of these
        // failures, the call would succeed and the test would reach QFAIL.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("/api/auth/base-data2"),
                            FakeReply::json(200, optionsBody()));

        try {
            runTask(fixture->container.read(registerRepository)->apiRegistrationOptions());
            QFAIL("the options must fail");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), status);
        }
        // The exception alone does not prove that no retry was sent, so the recorded requests are
        // checked as well.
        QVERIFY(fixture->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/auth/base-data2")).isEmpty());
    }

    // When both addresses fail, the caller gets the second failure: 503 here, not the 404 that led
    // to the retry. Two requests in all show that there is no third try.
    void failedLegacyRetryFailsWithItsOwnFailure()
    {
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"),
                            FakeReply::json(404, Json::object()));
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("/api/auth/base-data2"),
                            FakeReply::json(503, Json{{"message", "down"}}));
        try {
            runTask(fixture->container.read(registerRepository)->apiRegistrationOptions());
            QFAIL("the retry's failure must come through");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), 503);
        }
        QCOMPARE(fixture->fake.requestCount(), 2);
    }

    // ---- forgotten password: a 422 on the address alone counts as sent

    void forgottenPassword422_data()
    {
        // A 422 counts as sent only if email is the one field with errors and its list is not
        // empty. A second field, a missing errors object or an empty list keeps it a failure.
        QTest::addColumn<Json>("errorBody");
        QTest::addColumn<bool>("countsAsSent");
        QTest::newRow("only email") << Json{{"errors", {{"email", {"We can't find a user with that address."}}}}}
                                    << true;
        QTest::newRow("email and name") << Json{{"errors", {{"email", {"Unknown."}}, {"name", {"Required."}}}}}
                                        << false;
        QTest::newRow("no field errors") << Json{{"message", "The given data was invalid."}} << false;
        // The key is there but holds no message, so the presence of email alone does not decide.
        QTest::newRow("empty email list") << Json{{"errors", {{"email", Json::array()}}}} << false;
        QTest::newRow("another field only") << Json{{"errors", {{"phone", {"Bad."}}}}} << false;
    }

    // Both ways out are valid, and each checks the flag first: returning is right only for rows
    // that count as sent, throwing only for the others.
    void forgottenPassword422()
    {
        QFETCH(Json, errorBody);
        QFETCH(bool, countsAsSent);
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("auth/forgot-password"),
                            FakeReply::json(422, errorBody));

        try {
            const ForgotPasswordResponse answer = runTask(fixture->container.read(forgotPasswordRepository)
                                                              ->apiForgotPassword({.email = QStringLiteral("x@y.co")}));
            QVERIFY(countsAsSent);
            // The service said 422, so this success is made by the repository. It carries no
            // message, and the service's text about the unknown address does not reach the caller.
            QVERIFY(answer.success);
            QCOMPARE(answer.message, std::nullopt);
        } catch (const DataException& failure) {
            QVERIFY(!countsAsSent);
            QCOMPARE(failure.statusCode(), 422);
        }
    }

    // ---- sessions from sign-up and verification

    void signUpWithATokenStoresTheSession_data()
    {
        // The token is accepted under token or access_token. The user is optional: without one the
        // session still starts, but no user is stored.
        QTest::addColumn<Json>("data");
        QTest::addColumn<bool>("withUser");
        QTest::newRow("token and user") << Json{{"token", "new-1"}, {"user", {{"id", 7}, {"email", "new@example.com"}}}}
                                        << true;
        QTest::newRow("token without user") << Json{{"access_token", "new-1"}} << false;
    }

    void signUpWithATokenStoresTheSession()
    {
        QFETCH(Json, data);
        QFETCH(bool, withUser);
        // Removes the t-1 session from init(), so whatever the store holds afterwards was written
        // by the sign-up.
        signedOut();
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("auth/register"),
                            FakeReply::json(200, Json{{"success", true}, {"data", data}}));

        const RegisterResponse answer = runTask(fixture->container.read(registerRepository)->apiRegister({}));

        QVERIFY(answer.startsSession());
        QCOMPARE(storedToken(), std::optional<QString>(QStringLiteral("new-1")));
        // Token and signed-in flag must be stored together; the stored user depends on the row.
        QCOMPARE(runTask(session().getIsLoggedIn()), true);
        QCOMPARE(storedUser().has_value(), withUser);
        // The screens set the current user, not the repository.
        QCOMPARE(fixture->container.read(currentUserProvider), std::nullopt);
    }

    void signUpWithoutSuccessOrTokenStoresNothing_data()
    {
        // Both conditions are needed: success must be the boolean true, and a token must be
        // present. A text such as "yes please" does not count as true.
        QTest::addColumn<Json>("body");
        QTest::newRow("success without token") << Json{{"success", true}, {"data", {{"email", "new@example.com"}}}};
        QTest::newRow("token without success") << Json{{"success", "yes please"}, {"data", {{"token", "new-1"}}}};
        QTest::newRow("success false") << Json{{"success", false}, {"data", {{"token", "new-1"}}}};
    }

    void signUpWithoutSuccessOrTokenStoresNothing()
    {
        QFETCH(Json, body);
        // With t-1 still stored, the checks for no token and not signed in would fail even if the
        // sign-up wrote nothing.
        signedOut();
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("auth/register"), FakeReply::json(200, body));

        runTask(fixture->container.read(registerRepository)->apiRegister({}));

        QCOMPARE(storedToken(), std::nullopt);
        QCOMPARE(runTask(session().getIsLoggedIn()), false);
    }

    // Storing needs three things at once: the caller asks for it, the answer is a success, and it
    // has a token. Each false row takes away one of them.
    void verificationStoresTheSessionOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("saveSession");
        QTest::addColumn<Json>("body");
        QTest::addColumn<bool>("stored");
        // Here the word success under status counts as a success, without a boolean success field.
        // The first two rows share this body, so only the saveSession flag separates them.
        const Json withToken{{"status", "success"}, {"token", "v-1"}, {"data", {{"user", {{"email", "a@b.co"}}}}}};
        QTest::newRow("sign-up code") << true << withToken << true;
        QTest::newRow("reset code") << false << withToken << false;
        // The refused answer still carries a token, which shows that a token alone does not start
        // a session.
        QTest::newRow("sign-up code, refused") << true << Json{{"status", "FAILED"}, {"token", "v-1"}} << false;
        QTest::newRow("sign-up code, no token") << true << Json{{"success", true}, {"message", "Verified."}} << false;
    }

    void verificationStoresTheSessionOnlyWhenAsked()
    {
        QFETCH(bool, saveSession);
        QFETCH(Json, body);
        QFETCH(bool, stored);
        signedOut();
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("/api/auth/verify-otp"), FakeReply::json(200, body));

        const EmailVerificationResponse answer
            = runTask(fixture->container.read(emailVerificationRepository)
                          ->apiVerifyEmail({.email = QStringLiteral("a@b.co")}, saveSession));

        // The token is handed to the caller whether or not it is stored. The reset code row
        // depends on this: the answer has v-1 while the store stays empty.
        QCOMPARE(answer.data.token.has_value(), body.contains("token"));
        // Token and user are written together or not at all in these rows.
        QCOMPARE(storedToken().has_value(), stored);
        QCOMPARE(storedUser().has_value(), stored);
    }

    // ---- the stored user after a profile call

    void profileAnswerRewritesTheStoredUser()
    {
        // The stored user has to be there before the call, because the rewrite takes role,
        // verified flag and staff profile from it.
        runTask(session().setUserData(storedStaffUser()));
        // The answer uses other names than the model: full_name becomes name, mobile becomes
        // phone, avatar_url becomes photoUrl, and the city's name is read from a nested object.
        // The numeric id 42 is stored as text.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("me"),
                            FakeReply::json(200,
                                            profileAnswer({{"id", 42},
                                                           {"full_name", "Sara Khan"},
                                                           {"email", "sara@example.com"},
                                                           {"mobile", "0300"},
                                                           {"avatar_url", "/avatars/42.png"},
                                                           {"city_id", 9},
                                                           {"city", {{"name", "Lahore"}}}})));

        runTask(fixture->container.read(profileRepository)->apiProfile());

        // A mix of two sources: role, emailVerified and staff come from the stored user, the rest
        // from the answer. The photo path is kept as it came, without a host put in front.
        const User expected{.id = QStringLiteral("42"),
                            .name = QStringLiteral("Sara Khan"),
                            .email = QStringLiteral("sara@example.com"),
                            .phone = QStringLiteral("0300"),
                            .role = QStringLiteral("member"),
                            .emailVerified = true,
                            .cityId = 9,
                            .city = QStringLiteral("Lahore"),
                            .staff = StaffProfile{.role = QStringLiteral("librarian")},
                            .photoUrl = QStringLiteral("/avatars/42.png")};
        QCOMPARE(storedUser(), std::optional<User>(expected));
    }

    // The account sits directly in data here and has only an e-mail. City id 5 and Multan are
    // carried over from the stored user, while name and photo are not.
    void profileAnswerWithoutACityKeepsTheStoredOne()
    {
        runTask(session().setUserData(storedStaffUser()));
        fixture->fake.reply(QStringLiteral("PATCH"), QStringLiteral("me"),
                            FakeReply::json(200, Json{{"success", true}, {"data", {{"email", "sara@example.com"}}}}));

        runTask(fixture->container.read(profileRepository)->apiUpdateProfile({}));

        const std::optional<User> user = storedUser();
        QCOMPARE(user->cityId, std::optional<qint64>(5));
        QCOMPARE(user->city, std::optional<QString>(QStringLiteral("Multan")));
        // What the answer lacks of the account itself is gone: it is the service's record now.
        QCOMPARE(user->name, std::nullopt);
        QCOMPARE(user->photoUrl, std::nullopt);
    }

    // Removes only the stored user; the token t-1 stays, so the session is still the one that
    // asks. The answer is stored as a new user, and the parts it does not bring stay empty instead
    // of getting a default.
    void withoutAStoredUserTheAccountPartsStayEmpty()
    {
        runTask(session().removeUserData());
        fixture->fake.reply(QStringLiteral("DELETE"), QStringLiteral("me/avatar"),
                            FakeReply::json(200, profileAnswer({{"id", 42}, {"email", "sara@example.com"}})));

        runTask(fixture->container.read(profileRepository)->apiRemovePhoto());

        const std::optional<User> user = storedUser();
        // Guards the dereferences below: without a stored user the test ends here with a failure.
        QVERIFY(user);
        QCOMPARE(user->role, std::nullopt);
        QCOMPARE(user->emailVerified, std::nullopt);
        QCOMPARE(user->staff, std::nullopt);
        QCOMPARE(user->email, std::optional<QString>(QStringLiteral("sara@example.com")));
    }

    // Two conditions guard the store: the answer must be a success and must have an e-mail. The
    // first row lacks the e-mail, the other two lack an accepted success; the word ok under status
    // is not one.
    void answerThatIsNoAccountLeavesTheStoredUser_data()
    {
        QTest::addColumn<Json>("body");
        QTest::newRow("no e-mail") << Json{{"success", true}, {"data", {{"name", "Sara"}}}};
        QTest::newRow("not a success") << Json{{"success", false}, {"data", {{"email", "x@y.co"}}}};
        QTest::newRow("success as a word") << Json{{"status", "ok"}, {"data", {{"email", "x@y.co"}}}};
    }

    void answerThatIsNoAccountLeavesTheStoredUser()
    {
        QFETCH(Json, body);
        runTask(session().setUserData(storedStaffUser()));
        // Taken as raw text after the user is stored, so even a rewrite with equal content in
        // another form would show.
        const std::optional<QString> before = fixture->services.preferences->string(userDataKey);
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(200, body));

        const ProfileResponse answer = runTask(fixture->container.read(profileRepository)->apiProfile());

        QCOMPARE(answer.data.email.has_value(), body["data"].contains("email"));
        QCOMPARE(fixture->services.preferences->string(userDataKey), before);
    }

    // The answer arrives after the session that asked has ended or been replaced.
    void lateAnswerForAnEndedSessionWritesNothing_data()
    {
        QTest::addColumn<QString>("tokenMeanwhile");  // empty: signed out
        QTest::newRow("signed out") << QString();
        QTest::newRow("another account signed in") << QStringLiteral("t-2");
    }

    void lateAnswerForAnEndedSessionWritesNothing()
    {
        QFETCH(QString, tokenMeanwhile);
        runTask(session().setUserData(storedStaffUser()));
        // The 300 ms delay is the time in which the test changes the session. It must be longer
        // than the store calls below take.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("me"),
                            FakeReply::json(200, profileAnswer({{"email", "sara@example.com"}})).withDelay(300));

        Outcome outcome;
        auto running = capture(fixture->container.read(profileRepository)->apiProfile(), outcome);
        // Waits until the request is at the service, so it was sent for the old session. Changing
        // the store earlier could let the call start under the new one.
        QVERIFY(fixture->fake.waitForRequests(1));
        if (tokenMeanwhile.isEmpty()) {
            runTask(session().removeAccessToken());
            runTask(session().removeUserData());
        } else {
            // Token and user are both replaced, as a second sign-in would do. The stored user now
            // has id 77, and the late answer for the first account must not touch it.
            runTask(session().setAccessToken(tokenMeanwhile));
            runTask(
                session().setUserData(User{.id = QStringLiteral("77"), .email = QStringLiteral("other@example.com")}));
        }
        // Read after the session has changed, so the comparison is with the state the new session
        // left and not with the first user.
        const std::optional<QString> before = fixture->services.preferences->string(userDataKey);
        // The call must be over before the last check, or a late write could go unseen. Whether it
        // ended with a result or a failure is left open here.
        QVERIFY(waitUntil([&] { return outcome.done; }));

        QCOMPARE(fixture->services.preferences->string(userDataKey), before);
    }

    // The file is read before anything is sent, so a missing path fails locally: status 0, the
    // general message for the user, and no request at the fake.
    void unreadablePhotoSendsNothing()
    {
        // Created before the call so that it is in place when the failure is reported; its reasons
        // are compared at the end.
        CrashRecorder recorder;
        try {
            runTask(fixture->container.read(profileRepository)->apiUploadPhoto(QStringLiteral("/no/such/photo.png")));
            QFAIL("an unreadable photo must fail");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), 0);
            QCOMPARE(failure.message(), QStringLiteral("Something went wrong"));
        }
        QCOMPARE(fixture->fake.requestCount(), 0);
        // One entry means that the failure was reported once, under the reason for unexpected
        // errors, besides being thrown to the caller.
        QCOMPARE(recorder.reasons(), QStringList{QStringLiteral("Unexpected repository error")});
    }
};

// These tests need an event loop for the network calls but no GUI, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestAccountRepositories)
#include "tst_account_repositories.moc"
