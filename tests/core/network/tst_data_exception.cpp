/*
 * Turns ClientFailure values into DataException and checks the user-facing message, the longer
 * text, the status, the code and the field errors that result. Most tests go through badResponse,
 * which pairs a status with a body column decoded by bodyFrom, and then through
 * DataException::fromClientError. The errorStatuses table fixes which source of text wins for
 * which status; later tests cover field lookups, size limits and detection of an unverified email.
 * The last ones use CrashRecorder to check which exceptions are reported and which just pass
 * through.
 */
#include "network/client_failure.h"
#include "network/data_exception.h"
#include "support/crash_recorder.h"

#include <QtTest>

// Lets the kind be a table column, which QtTest stores as a QVariant.
Q_DECLARE_METATYPE(ClientFailure::Kind)

namespace {

const QString none;  // a null text stands for "no value" in the tables

// A body column: "" is no answer body, "text:..." a body that was not JSON,
// anything else JSON.
ClientFailure::Body bodyFrom(const QByteArray& column)
{
    // An empty column stands for no body at all, which is different from the JSON body "{}".
    if (column.isEmpty())
        return std::monostate();
    // Skips the five characters of the "text:" prefix, so "text:Not Found" yields the body "Not
    // Found" as a QString, not as JSON.
    if (column.startsWith("text:"))
        return QString::fromUtf8(column.mid(5));
    return Json::parse(column.toStdString());
}

// Builds the failure for an answer that arrived with an error status. A negative status leaves
// statusCode unset, which is how the tables express an answer without one; an unset status later
// reads as 0.
ClientFailure badResponse(int status, const QByteArray& body)
{
    ClientFailure failure;
    failure.kind = ClientFailure::Kind::BadResponse;
    if (status >= 0)
        failure.statusCode = status;
    failure.body = bodyFrom(body);
    return failure;
}

}  // namespace

// Each _data function fills the table for the test of the same name. Expected texts are written
// out in full, so a changed wording in DataException shows up here.
class TestDataException : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Covers failures described by their kind alone. A bad certificate gets the same general text
    // as an unclassified failure.
    void transportFailures_data()
    {
        QTest::addColumn<ClientFailure::Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("connection timeout")
            << ClientFailure::Kind::ConnectionTimeout << QStringLiteral("Connection timeout");
        QTest::newRow("send timeout") << ClientFailure::Kind::SendTimeout << QStringLiteral("Send timeout");
        QTest::newRow("receive timeout") << ClientFailure::Kind::ReceiveTimeout << QStringLiteral("Receive timeout");
        QTest::newRow("bad certificate") << ClientFailure::Kind::BadCertificate
                                         << QStringLiteral("Something went wrong");
        QTest::newRow("cancelled") << ClientFailure::Kind::Cancelled << QStringLiteral("Request was cancelled");
        QTest::newRow("connection error")
            << ClientFailure::Kind::ConnectionError << QStringLiteral("Please check your internet connection");
        QTest::newRow("answer too large")
            << ClientFailure::Kind::AnswerTooLarge << QStringLiteral("Response too large");
        QTest::newRow("unreadable answer")
            << ClientFailure::Kind::UnreadableAnswer << QStringLiteral("Unreadable response");
        QTest::newRow("other") << ClientFailure::Kind::Other << QStringLiteral("Something went wrong");
    }
    void transportFailures()
    {
        QFETCH(ClientFailure::Kind, kind);
        QFETCH(QString, message);
        ClientFailure failure;
        failure.kind = kind;
        // A technical text that must not reach the user: each row expects the message chosen by
        // kind, so this one showing up in the result would fail the comparison.
        failure.message = QStringLiteral("Connection refused by 127.0.0.1");

        const DataException error = DataException::fromClientError(failure);
        QCOMPARE(error.message(), message);
        // With no answer there is no status, and 0 stands for that.
        QCOMPARE(error.statusCode(), 0);
        QVERIFY(!error.code().has_value());
        QVERIFY(!error.fieldErrors().has_value());
    }

    // A transport failure can come after part of an answer has arrived. The kind still decides the
    // message, while status and code are taken over from the answer.
    void transportFailureKeepsAnswersCode()
    {
        ClientFailure failure;
        failure.kind = ClientFailure::Kind::ReceiveTimeout;
        failure.statusCode = 200;
        failure.body = Json::parse(R"({"code": "PARTIAL"})");
        const DataException error = DataException::fromClientError(failure);
        QCOMPARE(error.message(), QStringLiteral("Receive timeout"));
        QCOMPARE(error.statusCode(), 200);
        QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("PARTIAL")));
    }

    // The rows fix an order of precedence. A 401 uses its own message or the session text, and 429
    // and the 5xx rows use a fixed text whatever the body says. The other statuses try a non-empty
    // map under "errors", then one under "error", then "message", and last a default text for the
    // status. The code is read independently of all this.
    void errorStatuses_data()
    {
        QTest::addColumn<int>("status");  // -1: the answer had no status
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Differs from the message just when there are field errors: it then holds the field
        // messages themselves instead of the general validation text.
        QTest::addColumn<QString>("text");  // toString
        QTest::addColumn<QString>("code");

        const QString expired = QStringLiteral("Session expired, please log in again");
        const QString wrong = QStringLiteral("Something went wrong");
        const QString server = QStringLiteral("Internal server error");
        const QString tooMany = QStringLiteral("Too many attempts. Please wait a minute and try again.");
        const QString validation = QStringLiteral("Validation errors occurred.");

        QTest::newRow("401 own message and code")
            << 401 << QByteArray(R"({"message": "Invalid credentials", "code": "INVALID_CREDENTIALS"})")
            << QStringLiteral("Invalid credentials") << QStringLiteral("Invalid credentials")
            << QStringLiteral("INVALID_CREDENTIALS");
        QTest::newRow("401 own message without code")
            << 401 << QByteArray(R"({"message": "Account suspended"})") << QStringLiteral("Account suspended")
            << QStringLiteral("Account suspended") << none;
        // This code outranks the message: "Token revoked" would otherwise be shown, as "Invalid
        // credentials" is in the first row.
        QTest::newRow("401 UNAUTHENTICATED whatever the message")
            << 401 << QByteArray(R"({"code": "UNAUTHENTICATED", "message": "Token revoked"})") << expired << expired
            << QStringLiteral("UNAUTHENTICATED");
        // The service's stock wording is treated like the UNAUTHENTICATED code and replaced by the
        // session text, even though no code is present.
        QTest::newRow("401 Unauthenticated.")
            << 401 << QByteArray(R"({"message": "Unauthenticated."})") << expired << expired << none;
        QTest::newRow("401 empty message") << 401 << QByteArray(R"({"message": ""})") << expired << expired << none;
        // For a 401 the message must be a text; a number is ignored here, whereas the 409 row
        // further down turns one into text.
        QTest::newRow("401 message not a text")
            << 401 << QByteArray(R"({"message": 12})") << expired << expired << none;
        // An unrelated code does not supply a message, so the session text is used, but the code
        // is still kept.
        QTest::newRow("401 no message") << 401 << QByteArray(R"({"code": "X"})") << expired << expired
                                        << QStringLiteral("X");
        // A numeric code is converted, so callers can compare codes as text.
        QTest::newRow("401 numeric code")
            << 401 << QByteArray(R"({"code": 4011, "message": "Bad token"})") << QStringLiteral("Bad token")
            << QStringLiteral("Bad token") << QStringLiteral("4011");
        // Field errors are not read for a 401, so the result has neither the validation message
        // nor a field list.
        QTest::newRow("401 with field errors")
            << 401 << QByteArray(R"({"errors": {"email": ["x"]}})") << expired << expired << none;
        QTest::newRow("401 text body") << 401 << QByteArray("text:Unauthorized") << expired << expired << none;
        QTest::newRow("401 list body") << 401 << QByteArray(R"(["Invalid credentials"])") << expired << expired << none;
        QTest::newRow("401 no body") << 401 << QByteArray() << expired << expired << none;

        // The fixed text wins over the field errors, which are dropped as well.
        QTest::newRow("429 with field errors")
            << 429 << QByteArray(R"({"errors": {"email": ["Too fast"]}})") << tooMany << tooMany << none;
        QTest::newRow("500") << 500 << QByteArray() << server << server << none;
        // The service's own message is withheld for a server error, yet its code remains
        // available.
        QTest::newRow("502 with message") << 502 << QByteArray(R"({"message": "Upstream down", "code": "GATEWAY"})")
                                          << server << server << QStringLiteral("GATEWAY");
        QTest::newRow("503 text") << 503 << QByteArray("text:<html>busy</html>") << server << server << none;

        // Field errors also outrank the message in the same body: "The given data was invalid."
        // appears in neither text.
        QTest::newRow("422 errors map") << 422 << QByteArray(R"({"message": "The given data was invalid.",
                                                       "errors": {"email": ["The email has already been taken."]}})")
                                        << validation << QStringLiteral("The email has already been taken.") << none;
        // Messages of one field are joined with a comma and a space, and fields with a line break.
        // The order is that of the answer, so "zeta" comes before "alpha".
        QTest::newRow("422 two fields in order")
            << 422 << QByteArray(R"({"errors": {"zeta": ["first", "second"], "alpha": ["third"]}})") << validation
            << QStringLiteral("first, second\nthird") << none;
        // A list under "errors" is not a map of fields, so the search goes on to "error". The map
        // found there still comes before "message".
        QTest::newRow("errors list, error map beside it")
            << 422 << QByteArray(R"({"errors": ["ignored"], "error": {"isbn": "Invalid ISBN"}, "message": "m"})")
            << validation << QStringLiteral("Invalid ISBN") << none;
        QTest::newRow("single text becomes one message") << 422 << QByteArray(R"({"errors": {"name": "Required"}})")
                                                         << validation << QStringLiteral("Required") << none;
        // Values that are no text take their JSON form, so 2.0 keeps its decimal. The single 5 is
        // treated as a list of one.
        QTest::newRow("non-text messages in text form")
            << 422 << QByteArray(R"({"errors": {"copies": [1, true, 2.0], "rack": 5}})") << validation
            << QStringLiteral("1, true, 2.0\n5") << none;
        // An empty map counts as no field errors at all; otherwise the user would see a validation
        // message with nothing behind it.
        QTest::newRow("empty errors map falls to message")
            << 422 << QByteArray(R"({"errors": {}, "message": "Nothing to update"})")
            << QStringLiteral("Nothing to update") << QStringLiteral("Nothing to update") << none;
        // A plain text under "error" is neither a field map nor used as a message.
        QTest::newRow("error text falls to message")
            << 422 << QByteArray(R"({"error": "bad", "message": "Check the form"})") << QStringLiteral("Check the form")
            << QStringLiteral("Check the form") << none;
        QTest::newRow("404 map message") << 404 << QByteArray(R"({"message": "Book not found"})")
                                         << QStringLiteral("Book not found") << QStringLiteral("Book not found")
                                         << none;
        // A body that was not JSON is not shown; the default text for the status takes its place.
        QTest::newRow("404 text body") << 404 << QByteArray("text:Not Found") << QStringLiteral("Request not found")
                                       << QStringLiteral("Request not found") << none;
        QTest::newRow("404 empty map") << 404 << QByteArray("{}") << QStringLiteral("Request not found")
                                       << QStringLiteral("Request not found") << none;
        QTest::newRow("400 map message before status")
            << 400 << QByteArray(R"({"message": "Invalid ISBN"})") << QStringLiteral("Invalid ISBN")
            << QStringLiteral("Invalid ISBN") << none;
        // JSON null counts as absent for both keys, so the code has no value and does not become
        // the text "null".
        QTest::newRow("400 null message") << 400 << QByteArray(R"({"message": null, "code": null})")
                                          << QStringLiteral("Bad request") << QStringLiteral("Bad request") << none;
        QTest::newRow("409 numeric message")
            << 409 << QByteArray(R"({"message": 42})") << QStringLiteral("42") << QStringLiteral("42") << none;
        // This status has no default text of its own here and gets the general one.
        QTest::newRow("403 empty map") << 403 << QByteArray("{}") << wrong << wrong << none;
        QTest::newRow("403 code only") << 403 << QByteArray(R"({"code": "FORBIDDEN"})") << wrong << wrong
                                       << QStringLiteral("FORBIDDEN");
        // The status of -1 makes badResponse leave the field unset. A message in the body is still
        // used, as the next row shows.
        QTest::newRow("no status") << -1 << QByteArray() << wrong << wrong << none;
        QTest::newRow("no status, map message")
            << -1 << QByteArray(R"({"message": "Odd"})") << QStringLiteral("Odd") << QStringLiteral("Odd") << none;
    }
    void errorStatuses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(QString, code);

        const DataException error = DataException::fromClientError(badResponse(status, body));
        QCOMPARE(error.message(), message);
        QCOMPARE(error.toString(), text);
        // Maps the table's -1 to the 0 that DataException reports for a missing status; other rows
        // pass through unchanged.
        QCOMPARE(error.statusCode(), qMax(status, 0));
        QCOMPARE(error.code().value_or(none), code);
        // A null and an empty QString compare equal, so the line above cannot tell a missing code
        // from an empty one. This check can, because the tables use a null text for a missing
        // code.
        QCOMPARE(error.code().has_value(), !code.isNull());
        // The text from what() must match toString encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(error.what()), text);
        // Field errors come only with the validation message.
        QCOMPARE(error.fieldErrors().has_value(), message == QStringLiteral("Validation errors occurred."));
    }

    // Looks at the stored list itself and then at the lookups built on it. The keys are out of
    // alphabetical order on purpose, so sorting them would fail the comparison.
    void fieldErrorsKeepServiceOrder()
    {
        const DataException error = DataException::fromClientError(
            badResponse(422, R"({"errors": {"zeta": ["z1", "z2"], "alpha": "a1", "mid": []}})"));
        // The lone text "a1" becomes a list of one, and "mid" keeps its place with no messages.
        const FieldErrors expected = {
            {QStringLiteral("zeta"), {QStringLiteral("z1"), QStringLiteral("z2")}},
            {QStringLiteral("alpha"), {QStringLiteral("a1")}},
            {QStringLiteral("mid"), {}},
        };
        QCOMPARE(error.fieldErrors(), std::optional<FieldErrors>(expected));
        // Of several messages for a field, the lookup returns the first.
        QCOMPARE(error.fieldError(QStringLiteral("zeta")), std::optional<QString>(QStringLiteral("z1")));
        QCOMPARE(error.fieldError(QStringLiteral("alpha")), std::optional<QString>(QStringLiteral("a1")));
        // A field that is present but has no messages gives the same answer as a field that is
        // missing.
        QCOMPARE(error.fieldError(QStringLiteral("mid")), std::nullopt);
        QCOMPARE(error.fieldError(QStringLiteral("missing")), std::nullopt);
        // Of several names, the first that has a message, whatever the service's order.
        QCOMPARE(error.firstFieldError({QStringLiteral("missing"), QStringLiteral("alpha"), QStringLiteral("zeta")}),
                 std::optional<QString>(QStringLiteral("a1")));
        // One name has no messages and the other is not there, so the search ends with no value
        // and not with an empty text.
        QCOMPARE(error.firstFieldError({QStringLiteral("mid"), QStringLiteral("missing")}), std::nullopt);
        // An exception built directly has no field errors, and the lookup must cope with that.
        QCOMPARE(DataException(400, QStringLiteral("x")).fieldError(QStringLiteral("zeta")), std::nullopt);
    }

    // What a form that shows some fields still says elsewhere: the first message of the
    // first other field, in the service's order.
    void firstFieldErrorBesidesTheShownOnes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("rest");
        // The fields stand in the order type, name, owner, and the expected results of the first
        // four rows follow from it.
        const QByteArray three = R"({"errors": {"type": ["t1", "t2"], "name": ["n1"], "owner": "o1"}})";
        QTest::newRow("the first other, its first message") << three << QStringList{"name"} << "t1";
        // Both "type" and "name" are passed over, which leaves the first message of "owner".
        QTest::newRow("past the shown ones") << three << QStringList{"type", "name"} << "o1";
        QTest::newRow("all shown") << three << QStringList{"name", "type", "owner"} << none;
        QTest::newRow("none shown") << three << QStringList{} << "t1";
        // Nothing is shown, yet "type" comes first and has no message, so the search moves on to
        // "owner" and does not stop empty-handed.
        QTest::newRow("a field without messages is passed")
            << QByteArray(R"({"errors": {"type": [], "owner": ["o1", "o2"]}})") << QStringList{} << "o1";
        QTest::newRow("an empty list says nothing")
            << QByteArray(R"({"errors": {"type": []}})") << QStringList{} << none;
        QTest::newRow("no field errors") << QByteArray(R"({"message": "Nope"})") << QStringList{} << none;
    }

    void firstFieldErrorBesidesTheShownOnes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        QFETCH(QString, rest);
        const DataException error = DataException::fromClientError(badResponse(422, body));
        // A null text in the table stands for no value, so it is translated before the comparison.
        QCOMPARE(error.firstFieldErrorBesides(shown), rest.isNull() ? std::nullopt : std::optional<QString>(rest));
    }

    // A message of megabytes (a broken proxy) is cut before anything lays it out.
    void hugeMessagesAreCut()
    {
        // Three mebibytes of one letter, far above the limit and without line breaks or spaces.
        const std::string huge(3 * 1024 * 1024, 'x');
        const Json refused{{"message", huge}};
        const DataException refusal
            = DataException::fromClientError(badResponse(400, QByteArray::fromStdString(refused.dump())));
        // The first 1000 characters are kept and one ellipsis character is added, which makes
        // 1001.
        QCOMPARE(refusal.message().size(), 1001);
        QVERIFY(refusal.message().endsWith(QChar(0x2026)));

        const Json invalid{{"errors", {{"email", Json::array({huge, "short"})}}}};
        // The same limit holds for each field message on its own: the long one is cut and the
        // short one beside it is unchanged.
        const DataException error
            = DataException::fromClientError(badResponse(422, QByteArray::fromStdString(invalid.dump())));
        QCOMPARE(error.fieldError(QStringLiteral("email"))->size(), 1001);
        QCOMPARE(error.fieldErrors()->first().messages.last(), QStringLiteral("short"));
        // Exactly 1000 characters fit, so nothing is cut and no ellipsis is added.
        QCOMPARE(DataException(500, QString(1000, QLatin1Char('y'))).message().size(), 1000);
    }

    // A refusal naming more fields, or more messages for one, than any form has is read
    // no further: the first hundred fields in the service's order, ten messages each.
    void aRefusalWithCountlessFieldErrorsKeepsTheFirstOnes()
    {
        Json errors = Json::object();
        for (int i = 1; i <= 5000; ++i)
            errors["field_" + std::to_string(i)] = Json::array({"The field is invalid."});
        // Replaces the value of the first field with an empty list, to be filled with 50 messages.
        // The key keeps its place at the front, which the check for the first field below relies
        // on.
        errors["field_1"] = Json::array();
        for (int i = 1; i <= 50; ++i)
            errors["field_1"].push_back("message " + std::to_string(i));
        const Json invalid{{"message", "Invalid"}, {"errors", errors}};
        const DataException error
            = DataException::fromClientError(badResponse(422, QByteArray::fromStdString(invalid.dump())));
        // Of 5000 fields the first 100 are kept, and of the 50 messages of field_1 the first 10,
        // so the last ones are field_100 and "message 10".
        QCOMPARE(error.fieldErrors()->size(), 100);
        QCOMPARE(error.fieldErrors()->first().field, QStringLiteral("field_1"));
        QCOMPARE(error.fieldErrors()->first().messages.size(), 10);
        QCOMPARE(error.fieldErrors()->first().messages.last(), QStringLiteral("message 10"));
        QCOMPARE(error.fieldErrors()->last().field, QStringLiteral("field_100"));
        QCOMPARE(error.fieldError(QStringLiteral("field_101")), std::nullopt);
        // The 100 fields are joined by 99 line breaks. The ten messages of field_1 are joined by
        // commas and add none.
        QCOMPARE(error.toString().count(QLatin1Char('\n')), 99);
    }

    // Either the code or a wording in the message is enough, and upper or lower case does not
    // matter.
    void isEmailNotVerified_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("expected");
        // The message here says nothing about verification, so the code alone must give the
        // result.
        QTest::newRow("code") << QByteArray(R"({"code": "EMAIL_NOT_VERIFIED", "message": "Forbidden"})") << true;
        QTest::newRow("code any case") << QByteArray(R"({"code": "needs_Verification"})") << true;
        QTest::newRow("verify your email") << QByteArray(R"({"message": "Please Verify your email first."})") << true;
        QTest::newRow("not verified") << QByteArray(R"({"message": "Your account is NOT verified"})") << true;
        QTest::newRow("unverified") << QByteArray(R"({"message": "Unverified account"})") << true;
        // The exception's message is the general validation text in this case, so the field
        // messages have to be searched too.
        QTest::newRow("in a field message")
            << QByteArray(R"({"errors": {"email": ["This email is unverified"]}})") << true;
        QTest::newRow("wrong credentials")
            << QByteArray(R"({"message": "These credentials do not match our records."})") << false;
        QTest::newRow("other code") << QByteArray(R"({"code": "INVALID_CREDENTIALS", "message": "Wrong password"})")
                                    << false;
    }
    void isEmailNotVerified()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, expected);
        // The status 403 lets the message of the body through. With a 500 the fixed server text
        // would replace it and the wording could not be found.
        QCOMPARE(DataException::fromClientError(badResponse(403, body)).isEmailNotVerified(), expected);
    }

    // The constructor takes status and message as given: nothing is derived from the 401, and code
    // and field errors stay unset.
    void constructedKeepsStatusAndMessage()
    {
        const DataException error(401, QStringLiteral("Session expired, please log in again"));
        QCOMPARE(error.statusCode(), 401);
        QCOMPARE(error.toString(), QStringLiteral("Session expired, please log in again"));
        QVERIFY(!error.code().has_value());
        QVERIFY(!error.fieldErrors().has_value());

        // Text outside ASCII shows whether what() really holds UTF-8; a Latin-1 conversion would
        // lose these letters.
        const DataException urdu(404, QStringLiteral("کتاب نہیں ملی"));
        QCOMPARE(QByteArray(urdu.what()), QStringLiteral("کتاب نہیں ملی").toUtf8());
    }

    void unexpectedIsRecordedAndGeneric()
    {
        // Created before the call, so that the report made inside unexpected() can be read
        // afterwards.
        CrashRecorder recorder;
        const DataException error
            = DataException::unexpected(QStringLiteral("type 'Null' is not a subtype"), QStringLiteral("#0 main"));
        QCOMPARE(error.statusCode(), 0);
        // The technical description goes to the recorder, while the user gets the general message.
        QCOMPARE(error.message(), QStringLiteral("Something went wrong"));
        // QCOMPARE leaves the function on failure, so first() below is not called on an empty
        // list.
        QCOMPARE(recorder.errors().size(), 1);
        const RecordedError& recorded = recorder.errors().first();
        QCOMPARE(recorded.error, QStringLiteral("type 'Null' is not a subtype"));
        QCOMPARE(recorded.stack, QStringLiteral("#0 main"));
        QCOMPARE(recorded.reason, std::optional<QString>(QStringLiteral("Unexpected repository error")));
        // The caller gets an exception it can handle, so the report is not marked as fatal.
        QVERIFY(!recorded.fatal);
    }

    // fromCurrentException is called inside a catch block, where there is an exception in flight
    // to look at. A DataException comes back with its details, and any other standard exception is
    // handled like an unexpected one.
    void fromCurrentExceptionPassesDataExceptionUnchanged()
    {
        CrashRecorder recorder;
        try {
            throw DataException::fromClientError(badResponse(422, R"({"errors": {"name": ["Required"]}})"));
        } catch (...) {
            const DataException error = DataException::fromCurrentException();
            QCOMPARE(error.statusCode(), 422);
            QCOMPARE(error.fieldError(QStringLiteral("name")), std::optional<QString>(QStringLiteral("Required")));
        }
        // A DataException is an expected outcome and must not be reported.
        QVERIFY(recorder.errors().isEmpty());

        // The same recorder is used again, so the count of 1 below also confirms that the first
        // block added nothing.
        try {
            throw std::runtime_error("json key missing");
        } catch (...) {
            const DataException error = DataException::fromCurrentException();
            QCOMPARE(error.statusCode(), 0);
            QCOMPARE(error.message(), QStringLiteral("Something went wrong"));
        }
        QCOMPARE(recorder.errors().size(), 1);
        // The text of what() survives in the report although the message shown to the user is the
        // general one.
        QCOMPARE(recorder.errors().first().error, QStringLiteral("json key missing"));
    }

    // The description names the status and the failure's message but not the body, because a body
    // may carry a token that has no place in a log.
    void failureDescriptionLeavesBodyOut()
    {
        ClientFailure failure = badResponse(401, R"({"token": "secret-token-value"})");
        failure.message = QStringLiteral("Host requires authentication");
        const QString description = failure.describe();
        QVERIFY(description.contains(QStringLiteral("401")));
        QVERIFY(description.contains(QStringLiteral("Host requires authentication")));
        QVERIFY(!description.contains(QStringLiteral("secret-token-value")));
    }
};

// Runs on a core application without a GUI; the moc output included below belongs to the Q_OBJECT
// class declared above.
QTEST_GUILESS_MAIN(TestDataException)
#include "tst_data_exception.moc"
