/*
 * Compares hand-written JSON with the login records in three ways: what a request writes, what a
 * response reads and what a response writes back. Reading is driven by a table, so answerReading
 * runs once for each row of answerReading_data, while the writing tests compare bytes and so fix
 * key order and the use of null too. Absence is an empty optional here, which keeps a missing flag
 * apart from false.
 */
#include <QtTest>

#include "models/request/login_request_model.h"
#include "models/response/login_response.h"

class TestLoginRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A default request writes both keys as empty text, neither null nor left out.
    void requestBodyAlwaysHasBothKeys()
    {
        QCOMPARE(
            toJsonBytes(LoginRequestModel{QStringLiteral("sara@example.com"), QStringLiteral("p@ss word")}.toJson()),
            QByteArray(R"({"email":"sara@example.com","password":"p@ss word"})"));
        QCOMPARE(toJsonBytes(LoginRequestModel{}.toJson()), QByteArray(R"({"email":"","password":""})"));
    }

    void answerReading_data()
    {
        // QtTest matches column types exactly, so the rows wrap plain values in std::optional to
        // fit what QFETCH asks for.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<bool>>("success");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<std::optional<QString>>("userEmail");

        const std::optional<QString> none;
        const std::optional<QString> token(QStringLiteral("tok-1"));
        const std::optional<QString> email(QStringLiteral("sara@example.com"));

        QTest::newRow("token and user") << QByteArray(
            R"({"success": true, "data": {"token": "tok-1", "user": {"email": "sara@example.com"}}})")
                                        << std::optional<bool>(true) << token << email;
        QTest::newRow("access_token and member, status as text") << QByteArray(
            R"({"status": "1", "data": {"access_token": "tok-1", "member": {"email": "sara@example.com"}}})")
                                                                 << std::optional<bool>(true) << token << email;
        QTest::newRow("token wins over access_token")
            << QByteArray(R"({"success": true, "data": {"token": "tok-1", "access_token": "tok-2"}})")
            << std::optional<bool>(true) << token << none;
        QTest::newRow("empty token is none")
            << QByteArray(R"({"success": true, "data": {"token": ""}})") << std::optional<bool>(true) << none << none;
        // The user key is present but holds text, so the search ends there: member is not tried,
        // although it has an email.
        QTest::newRow("user that is not a map")
            << QByteArray(R"({"success": false, "data": {"user": "sara", "member": {"email": "x@y.z"}}})")
            << std::optional<bool>(false) << none << none;
        QTest::newRow("no data") << QByteArray(R"({"message": "Invalid credentials"})") << std::optional<bool>() << none
                                 << none;
        QTest::newRow("not a map") << QByteArray(R"("oops")") << std::optional<bool>() << none << none;
    }

    void answerReading()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<bool>, success);
        QFETCH(std::optional<QString>, token);
        QFETCH(std::optional<QString>, userEmail);

        const LoginResponse answer = LoginResponse::fromJson(Json::parse(body.toStdString()));
        QCOMPARE(answer.success, success);
        QCOMPARE(answer.data.token, token);
        // No user and a user without an email both give none here.
        QCOMPARE(answer.data.user ? answer.data.user->email : std::nullopt, userEmail);
    }

    void answerWriting()
    {
        const LoginResponse answer = LoginResponse::fromJson(Json::parse(
            R"({"message": "Welcome", "code": "OK", "success": true, "data": {"member": {"id": 5}, "access_token": "tok-1"}})"));
        const QByteArray written = toJsonBytes(answer.toJson());
        // Only the start is compared, as the user has more keys after id. The number 5 comes back
        // as the text "5".
        QVERIFY2(written.startsWith(
                     R"({"success":true,"code":"OK","message":"Welcome","data":{"token":"tok-1","user":{"id":"5",)"),
                 written.constData());
        QCOMPARE(LoginResponse::fromJson(*parseJson(written)).data, answer.data);

        // For an empty object the absent token is written as null, but the user key is left out.
        QCOMPARE(toJsonBytes(LoginResponse::fromJson(Json::object()).toJson()),
                 QByteArray(R"({"success":null,"code":null,"message":null,"data":{"token":null}})"));
    }
};

QTEST_GUILESS_MAIN(TestLoginRecords)
#include "tst_login_records.moc"
