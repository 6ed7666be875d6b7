/*
 * Drives ApiNotifier through a small subclass whose call is supplied by the test, and checks which
 * state, message and data the notifier ends in. The supplied function either returns a response or
 * throws; it runs inside a coroutine that the notifier's run awaits under a given ApiPolicy. The
 * cases cover the success flag, an expired session with and without the session rule, validation
 * errors, and exceptions of a foreign type.
 */
#include <QtTest>

#include "models/response/api_response.h"
#include "network/client_failure.h"
#include "providers/api_states.h"
#include "support/test_helpers.h"

#include <variant>

namespace {
struct Nothing
{
    // Ignores the payload, so the cases depend on the success flag and the message alone.
    static Nothing fromJson(const Json&) { return {}; }
};
using SampleResponse = ApiResponse<Nothing>;
using SampleData = std::variant<SampleResponse, DataException>;

// A notifier whose call the test scripts: an answer body or a failure to throw.
class SampleNotifier : public ApiNotifier<SampleData>
{
public:
    explicit SampleNotifier(ApiPolicy policy) : m_policy(policy) { }
    // Wraps the function in a task first, so its exception surfaces while run awaits the task and
    // not here, before run has started.
    QCoro::Task<void> apiSample(std::function<SampleResponse()> call) { return run(answer(std::move(call)), m_policy); }

private:
    // Takes the function by value, so it lives in the coroutine's own frame and stays valid
    // however late the body runs.
    static QCoro::Task<SampleResponse> answer(std::function<SampleResponse()> call) { co_return call(); }
    ApiPolicy m_policy;
};

DataException validationFailure()
{
    ClientFailure failure;
    failure.kind = ClientFailure::Kind::BadResponse;
    failure.statusCode = 422;
    // One field has a single message and the other has two, which makes both separators visible in
    // the joined text: a line break between fields and a comma between the messages of one field.
    failure.body = Json::parse(
        R"({"message": "x", "errors": {"email": ["Email taken"], "name": ["Too short", "Letters only"]}})");
    return DataException::fromClientError(failure);
}
}  // namespace

class TestApiStates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outcomes_data()
    {
        QTest::addColumn<bool>("sessionRule");
        QTest::addColumn<QByteArray>("body");
        // 0 means no failure: the body is parsed. Any other value is thrown as the status of a
        // DataException.
        QTest::addColumn<int>("failureStatus");
        QTest::addColumn<int>("expectedState");
        QTest::addColumn<QString>("expectedMessage");

        QTest::newRow("success true") << false << QByteArray(R"({"success": true, "message": "Welcome"})") << 0
                                      << int(States::Data) << QStringLiteral("Welcome");
        // A missing success flag counts as a failure even though the call itself returned
        // normally; the server's message is still passed on.
        QTest::newRow("success absent") << false << QByteArray(R"({"message": "Nope"})") << 0 << int(States::Error)
                                        << QStringLiteral("Nope");
        QTest::newRow("success absent, no message")
            << false << QByteArray("{}") << 0 << int(States::Error) << QString();
        // The same 401 under both policies: the rule alone decides between SessionExpired and a
        // plain Error, while the message stays the same.
        QTest::newRow("401 with session rule") << true << QByteArray() << 401 << int(States::SessionExpired)
                                               << QStringLiteral("Session expired, please log in again");
        QTest::newRow("401 without session rule") << false << QByteArray() << 401 << int(States::Error)
                                                  << QStringLiteral("Session expired, please log in again");
    }

    void outcomes()
    {
        QFETCH(bool, sessionRule);
        QFETCH(QByteArray, body);
        QFETCH(int, failureStatus);
        QFETCH(int, expectedState);
        QFETCH(QString, expectedMessage);

        SampleNotifier notifier(ApiPolicy{sessionRule, false});
        QList<States> seen;
        // Installed before the call starts, so the first state recorded is Loading and not the
        // final outcome.
        notifier.setChangeHandler([&](const auto& model) { seen << model.state; });
        runTask(notifier.apiSample([&]() -> SampleResponse {
            if (failureStatus)
                throw DataException(failureStatus, QStringLiteral("Session expired, please log in again"));
            // Dereferenced without a check because the rows that get here carry valid JSON; the
            // 401 rows have an empty body and throw before this line.
            return SampleResponse::fromJson(*parseJson(body));
        }));
        QCOMPARE(seen.first(), States::Loading);
        QCOMPARE(int(notifier.state().state), expectedState);
        QCOMPARE(notifier.state().message, expectedMessage);
    }

    void validationFailureShowsTheFieldMessagesAndKeepsTheException()
    {
        SampleNotifier notifier(ApiPolicy{false, true});
        runTask(notifier.apiSample([]() -> SampleResponse { throw validationFailure(); }));
        QCOMPARE(notifier.state().state, States::Error);
        QCOMPARE(notifier.state().message, QStringLiteral("Email taken\nToo short, Letters only"));
        // The data is a variant of response and exception. The exception has to survive in it, so
        // that a form can still ask for the error of a single field.
        const auto* kept = std::get_if<DataException>(&*notifier.state().data);
        QVERIFY(kept);
        // fieldError gives the first of the field's two messages, whereas the state's message
        // above shows both.
        QCOMPARE(kept->fieldError(QStringLiteral("name")), std::optional<QString>(QStringLiteral("Too short")));
    }

    void anyOtherFailureIsAnErrorNotAnEscape()
    {
        SampleNotifier notifier(ApiPolicy{true, false});
        // A std::runtime_error is no DataException. If the notifier let it through, runTask would
        // not end normally and no Error state would be set; its what() text becomes the message.
        runTask(notifier.apiSample([]() -> SampleResponse { throw std::runtime_error("disk on fire"); }));
        QCOMPARE(notifier.state().state, States::Error);
        QCOMPARE(notifier.state().message, QStringLiteral("disk on fire"));
    }
};

QTEST_GUILESS_MAIN(TestApiStates)
#include "tst_api_states.moc"
