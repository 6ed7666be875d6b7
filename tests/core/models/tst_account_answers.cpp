/*
 * Feeds JSON bodies to the account readers and compares what they make of them, then checks the
 * bytes that the request writers produce. The answer tables pin down the readers' tolerance:
 * several keys for one value, words or numbers for a flag, and parts of the wrong kind that count
 * as missing instead of failing. The last test joins both directions by writing an answer and
 * reading it again, so a key changed in a writer has to stay one its reader accepts.
 */
#include <QtTest>

#include "models/request/account_requests.h"
#include "models/response/account_responses.h"

namespace {

Json parsed(const char* text)
{
    return Json::parse(text);
}

}  // namespace

// Makes the two types known to Qt's meta-type system, through which QtTest stores and fetches
// table columns.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(ProfileData)

// The bodies the account calls send and the answers they read.
class TestAccountAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One rule for the code check, its resend, the forgotten and the reset password.
    void statusWords_data()
    {
        // The body is kept as bytes, so each row goes through the parser just as received text
        // would.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        // Upper, lower and mixed case are all here because the refusing words are compared without
        // regard to case.
        for (const char* word : {"error", "FAILED", "Fail", "false", "0", "no", "NO"})
            QTest::newRow(word) << toJsonBytes(Json{{"status", word}}) << false;
        // "sent" is no yes-or-no word and still counts as success: a status fails only when it is
        // one of the refusing words.
        for (const char* word : {"success", "ok", "true", "1", "yes", "sent"})
            QTest::newRow(word) << toJsonBytes(Json{{"status", word}}) << true;
        // An answer without either key counts as success, so a server that sends just a message is
        // not taken for a refusal.
        QTest::newRow("no flag") << QByteArray(R"({"message": "Code sent."})") << true;
        QTest::newRow("false") << QByteArray(R"({"success": false})") << false;
        QTest::newRow("number 0") << QByteArray(R"({"success": 0})") << false;
        // Numbers follow the C rule: zero is false and any other number, not just 1, is true.
        QTest::newRow("number 2") << QByteArray(R"({"success": 2})") << true;
        // "success" is looked at first, and once it holds a usable value "status" is not
        // consulted.
        QTest::newRow("success wins over status") << QByteArray(R"({"success": true, "status": "error"})") << true;
        // A null counts as a missing key, so the reading moves on to "status" and finds the
        // failure there.
        QTest::newRow("null success, status read") << QByteArray(R"({"success": null, "status": "failed"})") << false;
        // A map cannot be read as a flag, so it is treated like no flag at all.
        QTest::newRow("a map") << QByteArray(R"({"status": {"code": 1}})") << true;
        QTest::newRow("body not a map") << QByteArray(R"(["error"])") << true;
    }

    void statusWords()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        const Json json = Json::parse(body.toStdString());
        // The four answers must agree on each row; a rule changed in one reader alone fails here.
        QCOMPARE(EmailVerificationResponse::fromJson(json).success, success);
        QCOMPARE(ResendCodeResponse::fromJson(json).success, success);
        QCOMPARE(ForgotPasswordResponse::fromJson(json).success, success);
        QCOMPARE(ResetPasswordResponse::fromJson(json).success, success);
    }

    // The table varies where the token and the user are found and what makes needsVerification
    // true: no token, a flag that asks for it, or a user whose address is marked unverified.
    void registerAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<std::optional<QString>>("userEmail");
        QTest::addColumn<bool>("needsVerification");
        // The user has no verification key at all. That is not the same as an unverified address,
        // so a token is enough here.
        QTest::newRow("user under member")
            << QByteArray(R"({"data": {"access_token": "t", "member": {"email": "a@b.co"}}})")
            << std::optional<QString>("t") << std::optional<QString>("a@b.co") << false;
        // With no map for the user inside, the data's own "email" and "name" make the user.
        QTest::newRow("the data is the user")
            << QByteArray(R"({"data": {"token": "t", "email": "a@b.co", "name": "Sara"}})")
            << std::optional<QString>("t") << std::optional<QString>("a@b.co") << false;
        // A token alone must not produce an empty user: the data holds nothing that describes one.
        QTest::newRow("token alone") << QByteArray(R"({"data": {"token": "t"}})") << std::optional<QString>("t")
                                     << std::optional<QString>() << false;
        QTest::newRow("no token") << QByteArray(R"({"data": {"user": {"email": "a@b.co"}}})")
                                  << std::optional<QString>() << std::optional<QString>("a@b.co") << true;
        // The flag outweighs the token, and it is read as loosely as a status, with "yes" meaning
        // true.
        QTest::newRow("asked for as a word")
            << QByteArray(R"({"data": {"token": "t", "requires_verification": "yes"}})") << std::optional<QString>("t")
            << std::optional<QString>() << true;
        QTest::newRow("another key asks") << QByteArray(R"({"data": {"token": "t", "email_verification_required": 1}})")
                                          << std::optional<QString>("t") << std::optional<QString>() << true;
        // Here the key is present and null, which says the address is not verified; the token does
        // not change that.
        QTest::newRow("address not verified")
            << QByteArray(R"({"data": {"token": "t", "user": {"email": "a@b.co", "email_verified_at": null}}})")
            << std::optional<QString>("t") << std::optional<QString>("a@b.co") << true;
        // A list is not searched for a token. Without one the answer asks for verification, even
        // though "success" is true.
        QTest::newRow("data not a map") << QByteArray(R"({"success": true, "data": ["t"]})") << std::optional<QString>()
                                        << std::optional<QString>() << true;
    }

    void registerAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, token);
        QFETCH(std::optional<QString>, userEmail);
        QFETCH(bool, needsVerification);
        const RegisterData data = RegisterResponse::fromJson(Json::parse(body.toStdString())).data;
        QCOMPARE(data.token, token);
        // Tells a missing user and a user without an address apart from a real address only; both
        // compare as no value.
        QCOMPARE(data.user ? data.user->email : std::nullopt, userEmail);
        QCOMPARE(data.needsVerification(), needsVerification);
    }

    // Token and user are looked for separately, each in the data first and then at the top level,
    // so one session may be put together from both places.
    void verificationSessionFromDataOrTopLevel()
    {
        const VerificationData both
            = EmailVerificationResponse::fromJson(parsed(R"({"token": "top", "data": {"user": {"email": "a@b.co"}}})"))
                  .data;
        QCOMPARE(both.token, std::optional<QString>(QStringLiteral("top")));
        QCOMPARE(both.user->email, std::optional<QString>(QStringLiteral("a@b.co")));

        // Both levels hold a token and the inner one wins, while the user, absent from the data,
        // still comes from the top-level "member".
        const VerificationData inner
            = EmailVerificationResponse::fromJson(
                  parsed(R"({"token": "top", "data": {"access_token": "inner"}, "member": {"email": "m@b.co"}})"))
                  .data;
        QCOMPARE(inner.token, std::optional<QString>(QStringLiteral("inner")));
        QCOMPARE(inner.user->email, std::optional<QString>(QStringLiteral("m@b.co")));

        // Data that is a plain text adds nothing, and with nothing at the top level the result
        // equals an empty session.
        QCOMPARE(EmailVerificationResponse::fromJson(parsed(R"({"data": "x"})")).data, VerificationData{});
    }

    void profileData_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ProfileData>("expected");
        QTest::newRow("inner user, aliases")
            << QByteArray(R"({"data": {"email": "outer@b.co", "user": {"user_id": 7, "full_name": "Sara",
                            "email": "a@b.co", "phone_number": "0300", "photo_url": "p.png", "image_url": "i.png",
                            "city_id": "9", "city": {"name": "Multan"}}}})")
            << ProfileData{.id = QStringLiteral("7"),
                           .name = QStringLiteral("Sara"),
                           .email = QStringLiteral("a@b.co"),
                           .phone = QStringLiteral("0300"),
                           .profileImageUrl = QStringLiteral("p.png"),
                           .cityId = 9,
                           .city = QStringLiteral("Multan")};
        // The reader's order of keys decides, not the order in the body: "avatar_url" comes second
        // here and is still taken.
        QTest::newRow("photo keys in their order")
            << QByteArray(R"({"data": {"photo_url": "p.png", "avatar_url": "a.png"}})")
            << ProfileData{.profileImageUrl = QStringLiteral("a.png")};
        QTest::newRow("data is a list") << QByteArray(R"({"data": [{"email": "a@b.co"}]})") << ProfileData{};
    }

    void profileData()
    {
        QFETCH(QByteArray, body);
        QFETCH(ProfileData, expected);
        QCOMPARE(ProfileResponse::fromJson(Json::parse(body.toStdString())).data, expected);
    }

    // Bodies are compared as bytes, so the order of keys, a key left out and a key written as null
    // all make a difference.
    void requestBodiesKeepTheirKeyOrder_data()
    {
        QTest::addColumn<Json>("body");
        QTest::addColumn<QByteArray>("expected");
        const RegisterRequest base{.name = QStringLiteral("S"),
                                   .email = QStringLiteral("e"),
                                   .password = QStringLiteral("p"),
                                   .passwordConfirmation = QStringLiteral("p")};
        // Ids and names are both set: each id replaces its name, so "country_id" is written and
        // "country" is not.
        RegisterRequest ids = base;
        ids.countryId = 1;
        ids.countryName = QStringLiteral("Pakistan");
        ids.cityId = 5;
        ids.cityName = QStringLiteral("Multan");
        // Without ids the names are sent under "country" and "city", and the phone follows them,
        // before the role.
        RegisterRequest names = base;
        names.countryName = QStringLiteral("Pakistan");
        names.cityName = QStringLiteral("Multan");
        names.phone = QStringLiteral("+92300");
        QTest::newRow("sign-up by ids") << ids.toJson()
                                        << QByteArray(
                                               R"({"name":"S","email":"e","password":"p","password_confirmation":"p",)"
                                               R"("country_id":1,"city_id":5,"role":"public"})");
        QTest::newRow("sign-up by names")
            << names.toJson()
            << QByteArray(R"({"name":"S","email":"e","password":"p","password_confirmation":"p",)"
                          R"("country":"Pakistan","city":"Multan","phone":"+92300","role":"public"})");
        QTest::newRow("sign-up without a place")
            << base.toJson()
            << QByteArray(R"({"name":"S","email":"e","password":"p","password_confirmation":"p","role":"public"})");
        // An update writes a missing name as null, whereas a sign-up leaves a missing phone out
        // altogether.
        QTest::newRow("profile update") << UpdateProfileRequest{.phone = QStringLiteral("0300")}.toJson()
                                        << QByteArray(R"({"name":null,"phone":"0300"})");
    }

    void requestBodiesKeepTheirKeyOrder()
    {
        QFETCH(Json, body);
        QFETCH(QByteArray, expected);
        QCOMPARE(toJsonBytes(body), expected);
    }

    void writersKeepWhatReadersRead()
    {
        const Json body = parsed(R"({"success": true, "code": "OK", "message": "Welcome",
            "data": {"token": "t", "user": {"id": 1, "email": "a@b.co"}, "requires_verification": false}})");
        const RegisterResponse answer = RegisterResponse::fromJson(body);
        // Compares the data only; the message is checked on its own below.
        QCOMPARE(RegisterResponse::fromJson(answer.toJson()).data, answer.data);
        QCOMPARE(answer.toJson()["message"], Json("Welcome"));

        const ProfileResponse profile = ProfileResponse::fromJson(parsed(R"({"data": {"id": 1, "email": "a@b.co"}})"));
        QCOMPARE(ProfileResponse::fromJson(profile.toJson()).data, profile.data);
        // The written form is normalised: a refusal read from "status" comes out as a "success"
        // flag, and the missing message as null.
        QCOMPARE(StatusResponse::fromJson(parsed(R"({"status": "no"})")).toJson(),
                 parsed(R"({"success": false, "message": null})"));
    }
};

QTEST_GUILESS_MAIN(TestAccountAnswers)
#include "tst_account_answers.moc"
