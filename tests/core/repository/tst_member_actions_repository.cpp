/*
 * Runs the password change through the repository against a fake service and checks both ends: the
 * bytes that go out, and the text or DataException that comes back. Each test starts with a new
 * ServiceFixture holding a stored session with the token t-1. A test scripts the fake's reply for
 * PUT me/password first, then calls changePassword(), which runs the task to its end, and then
 * reads the recorded request.
 */
#include <QtTest>

#include "network/data_exception.h"
#include "repository/member_actions_repository.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"

// The member's own account actions, through the real request routine against the fake
// service.
class TestMemberActionsRepository : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceFixture> fixture;

    QString changePassword()
    {
        // The blanks around the old password are bait: if they were trimmed on the way, the body
        // compared in the first test would no longer match.
        const auto repository = fixture->container.read(memberActionsRepository);
        return runTask(repository->apiChangePassword(QStringLiteral(" old pass "), QStringLiteral("new pass 1"),
                                                     QStringLiteral("new pass 2")));
    }

private Q_SLOTS:
    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        storeSignedInSession(fixture->container, QStringLiteral("t-1"));
    }

    void cleanup() { fixture.reset(); }

    void passwordChangeSendsTheThreeTextsAsTyped()
    {
        fixture->fake.reply(QStringLiteral("PUT"), QStringLiteral("me/password"),
                            FakeReply::json(200, Json{{"success", true}, {"message", "Password changed."}}));

        QCOMPARE(changePassword(), QStringLiteral("Password changed."));

        const RecordedRequest request = fixture->fake.lastRequest();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        QCOMPARE(request.path, QStringLiteral("/api/v1/me/password"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-1"));
        // Order and blanks as typed: the service compares the texts byte for byte.
        QCOMPARE(request.body,
                 QByteArray(R"({"current_password":" old pass ","password":"new pass 1",)"
                            R"("password_confirmation":"new pass 2"})"));
    }

    void answerWithoutAMessageGivesEmptyText_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("no message") << FakeReply::json(200, Json{{"success", true}});
        QTest::newRow("null message") << FakeReply::json(200, Json{{"success", true}, {"message", nullptr}});
        // A list has no message key to look up; the answer must still read as empty text and not
        // as a failure.
        QTest::newRow("body is a list") << FakeReply::json(200, Json::array({"done"}));
        QTest::newRow("no body") << FakeReply::text(204, QByteArray());
    }

    void answerWithoutAMessageGivesEmptyText()
    {
        QFETCH(FakeReply, reply);
        fixture->fake.reply(QStringLiteral("PUT"), QStringLiteral("me/password"), reply);
        QCOMPARE(changePassword(), QString());
    }

    void fieldErrorsPassThrough()
    {
        fixture->fake.reply(QStringLiteral("PUT"), QStringLiteral("me/password"),
                            FakeReply::json(422,
                                            Json{{"message", "Invalid."},
                                                 {"errors", {{"current_password", {"The password is incorrect."}}}}}));
        try {
            changePassword();
            // Reached only when no exception came: QFAIL records the failure and leaves the test.
            QFAIL("a refused change must fail");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), 422);
            QCOMPARE(failure.fieldError(QStringLiteral("current_password")),
                     std::optional<QString>(QStringLiteral("The password is incorrect.")));
        }
    }

    void withoutATokenNothingIsSent()
    {
        // make_unique builds the new fixture before the assignment deletes the old one. Without
        // the reset, the old one would unregister after the new one had registered, and could take
        // the new services with it.
        fixture.reset();  // the old one unregisters its services as it goes
        fixture = std::make_unique<ServiceFixture>();
        try {
            changePassword();
            QFAIL("a change without a session must fail");
        } catch (const DataException& failure) {
            // No reply was scripted, so this 401 is raised before a request leaves.
            QCOMPARE(failure.statusCode(), 401);
        }
        QCOMPARE(fixture->fake.requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMemberActionsRepository)
#include "tst_member_actions_repository.moc"
