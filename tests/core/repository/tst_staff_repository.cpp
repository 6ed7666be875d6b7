#include <QtTest>

#include "network/data_exception.h"
#include "repository/staff_repository.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

namespace {

const QString userDataKey = QStringLiteral("user_data");

Json freshAccount()
{
    return Json{{"id", 42}, {"name", "Sara Khan"}, {"email", "sara@example.com"}, {"staff", {{"role", "owner"}}}};
}

}  // namespace

// The re-reading of the signed-in account, through the real request routine against
// the fake service.
class TestStaffRepository : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceFixture> fixture;

    StaffRepository& repository() { return *fixture->container.read(staffRepository); }
    std::optional<QString> storedUserData() const { return fixture->services.preferences->string(userDataKey); }

private Q_SLOTS:
    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        storeSignedInSession(fixture->container, QStringLiteral("t-1"));
    }

    void cleanup() { fixture.reset(); }

    void freshAccountIsReturnedAndStored()
    {
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
                    FakeReply::json(200, Json{{"success", true}, {"data", freshAccount()}}));

        const std::optional<User> user = runTask(repository().apiRefreshMe());

        QCOMPARE(user, std::optional<User>(User::fromJson(freshAccount())));
        QVERIFY(user->isStaff());
        QCOMPARE(runTask(fixture->container.read(sessionStoreProvider)->getUserData()), user);
        const RecordedRequest request = fixture->fake.lastRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QCOMPARE(request.path, QStringLiteral("/api/v1/auth/me"));
        QVERIFY(request.query.isEmpty());
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-1"));
    }

    void answerWithoutAnAccountStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("account without e-mail") << QByteArray(R"({"success": true, "data": {"id": 42, "name": "Sara"}})");
        QTest::newRow("data is a list") << QByteArray(R"({"success": true, "data": [{"id": 42, "email": "a@b.co"}]})");
        QTest::newRow("no data") << QByteArray(R"({"success": true})");
        QTest::newRow("body is a list") << QByteArray(R"([{"id": 42, "email": "a@b.co"}])");
    }

    void answerWithoutAnAccountStoresNothing()
    {
        QFETCH(QByteArray, body);
        const std::optional<QString> before = storedUserData();
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"), FakeReply::json(200, Json::parse(body.toStdString())));

        QCOMPARE(runTask(repository().apiRefreshMe()), std::nullopt);
        QCOMPARE(storedUserData(), before);
    }

    void answerForAnEndedSessionStoresNothing_data()
    {
        QTest::addColumn<QString>("tokenMeanwhile");  // empty: signed out
        QTest::newRow("signed out") << QString();
        QTest::newRow("another account signed in") << QStringLiteral("t-2");
    }

    void answerForAnEndedSessionStoresNothing()
    {
        QFETCH(QString, tokenMeanwhile);
        const std::optional<QString> before = storedUserData();
        fixture->fake.on(QStringLiteral("GET"), QStringLiteral("auth/me"), [&](const RecordedRequest&) {
            spawn(tokenMeanwhile.isEmpty() ? fixture->container.read(sessionStoreProvider)->removeAccessToken() : fixture->container.read(sessionStoreProvider)->setAccessToken(tokenMeanwhile));
            return FakeReply::json(200, Json{{"success", true}, {"data", freshAccount()}}).withDelay(200);
        });

        QCOMPARE(runTask(repository().apiRefreshMe()), std::nullopt);
        QCOMPARE(storedUserData(), before);
    }

    void failureArrivesAsDataException()
    {
        const std::optional<QString> before = storedUserData();
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"), FakeReply::json(500, Json{{"message", "boom"}}));

        try {
            runTask(repository().apiRefreshMe());
            QFAIL("the failure was not thrown");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), 500);
        }
        QCOMPARE(storedUserData(), before);
    }
};

QTEST_GUILESS_MAIN(TestStaffRepository)
#include "tst_staff_repository.moc"
