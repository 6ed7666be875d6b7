/*
 * Drives the notifier behind apiAuthNotifierProvider through sign-in and sign-out, and checks
 * whenAppStarted, all inside a fresh ProviderContainer per test. The container's authRepository is
 * overridden with a scripted one, so a test sets the answer or failure first, runs the notifier's
 * task to its end, then reads three things: what the repository recorded, the states collected in
 * order by a subscription, and the final model. The subscription has to exist before the notifier
 * is called, or the Loading step would be missed.
 */
#include <QtTest>

#include "network/client_failure.h"
#include "providers/sign_in_state.h"
#include "repository/auth_repository.h"
#include "support/test_helpers.h"

#include <QCoro/QCoroTimer>

using namespace std::chrono_literals;

namespace {

// Answers sign-in with a scripted body or failure, on a later turn like the service.
class ScriptedAuthRepository : public AuthRepository
{
public:
    ScriptedAuthRepository() : AuthRepository(nullptr, nullptr, nullptr) { }

    // The request is recorded before the suspension and answer() runs after it, so an exception
    // thrown by answer() reaches the awaiting notifier as a failed task on a later event loop
    // turn. A test that signs in must set answer first, because calling an empty std::function
    // throws std::bad_function_call.
    QCoro::Task<LoginResponse> apiLogin(LoginRequestModel request) override
    {
        requests.append(request);
        co_await QCoro::sleepFor(0ms);
        co_return answer();
    }

    QCoro::Task<void> removeAllData(bool revokeToken) override
    {
        revokes.append(revokeToken);
        co_await QCoro::sleepFor(0ms);
        // A null pointer stands for a successful sign-out; rethrow_exception must not be given
        // null, hence the check.
        if (signOutFailure)
            std::rethrow_exception(signOutFailure);
    }

    std::function<LoginResponse()> answer;
    std::exception_ptr signOutFailure;
    QList<LoginRequestModel> requests;
    QList<bool> revokes;
};

}  // namespace

class TestSignInState : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<ScriptedAuthRepository> repository;
    Subscription watching;
    // States in the order the subscription delivered them. The tests expect Loading as the first
    // entry, so the idle state that exists before a call is not part of it.
    QList<States> seen;

    ApiAuthNotifier& notifier() { return container->notifier(apiAuthNotifierProvider); }
    // Returns the model by value, so each call is a snapshot that later changes do not touch.
    const ApiStatesModel<AuthData> state() { return container->read(apiAuthNotifierProvider); }

private Q_SLOTS:
    void init()
    {
        container = std::make_unique<ProviderContainer>();
        repository = std::make_shared<ScriptedAuthRepository>();
        // The lambda holds its own shared_ptr copy, so the container and the test share one
        // repository, and the test can script it and read its records while the notifier uses it.
        container->overrideWith(
            authRepository, [repository = repository](Ref&) -> std::shared_ptr<AuthRepository> { return repository; });
        seen.clear();
        watching
            = container->watch(apiAuthNotifierProvider, nullptr, [this](const auto& model) { seen << model.state; });
    }

    // The subscription's callback writes to seen through this, so it is cancelled before the
    // container goes. The calls must also bear repetition, since
    // waitingForStartUpEndsWithTheContainer() has already done the first two by itself.
    void cleanup()
    {
        watching.cancel();
        container.reset();
        repository.reset();
    }

    void signIn_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Selects how the repository answers: 0 parses body, a positive number throws a
        // DataException with that status, and a negative one throws a std::runtime_error.
        QTest::addColumn<int>("failureStatus");
        QTest::addColumn<int>("expectedState");
        QTest::addColumn<QString>("expectedMessage");
        // Names what the model's data holds afterwards: "none", "exception" for a DataException,
        // or "answer" for anything else.
        QTest::addColumn<QString>("expectedData");

        QTest::newRow("success with token")
            << QByteArray(R"({"success": true, "message": "Welcome", "data": {"token": "t-1"}})") << 0
            << int(States::Data) << QStringLiteral("Welcome") << QStringLiteral("answer");
        // The text "1" has to count as success, and the missing message has to come out as an
        // empty string.
        QTest::newRow("success as text, token under access_token")
            << QByteArray(R"({"success": "1", "data": {"access_token": "t-1"}})") << 0 << int(States::Data) << QString()
            << QStringLiteral("answer");
        // Success alone is not enough: without a token the attempt ends in Error, still showing
        // the service's message.
        QTest::newRow("success without token")
            << QByteArray(R"({"success": true, "message": "Check your inbox"})") << 0 << int(States::Error)
            << QStringLiteral("Check your inbox") << QStringLiteral("none");
        QTest::newRow("refused with a token")
            << QByteArray(R"({"success": false, "message": "Nope", "data": {"token": "t-1"}})") << 0
            << int(States::Error) << QStringLiteral("Nope") << QStringLiteral("none");
        // A DataException stays in the model's data, so its status code can be read later; the
        // runtime_error in the next row leaves only its text as the message.
        QTest::newRow("401 is a plain error") << QByteArray() << 401 << int(States::Error)
                                              << QStringLiteral("Invalid credentials") << QStringLiteral("exception");
        QTest::newRow("unexpected failure")
            << QByteArray() << -1 << int(States::Error) << QStringLiteral("disk on fire") << QStringLiteral("none");
    }

    void signIn()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, failureStatus);
        QFETCH(int, expectedState);
        QFETCH(QString, expectedMessage);
        QFETCH(QString, expectedData);

        // Captures the row's locals by reference, so it may be called only while this function is
        // running.
        repository->answer = [&]() -> LoginResponse {
            if (failureStatus > 0)
                throw DataException(failureStatus, QStringLiteral("Invalid credentials"));
            if (failureStatus < 0)
                throw std::runtime_error("disk on fire");
            return LoginResponse::fromJson(Json::parse(body.toStdString()));
        };
        container->set(passwordLoginProvider, QStringLiteral("secret-1"));

        runTask(notifier().apiLogin({QStringLiteral("sara@example.com"), QStringLiteral("secret-1")}));

        QCOMPARE(repository->requests.size(), 1);
        QCOMPARE(repository->requests.first().password, QStringLiteral("secret-1"));
        // Exactly two changes are allowed; a repeated Loading or a passing Idle would fail here.
        QCOMPARE(seen, (QList<States>{States::Loading, States(expectedState)}));
        QCOMPARE(state().message, expectedMessage);
        // state() returns a temporary, and binding a reference to its data member keeps the whole
        // temporary alive until the end of the function.
        const auto& data = state().data;
        const QString dataKind = !data                     ? QStringLiteral("none")
            : std::holds_alternative<DataException>(*data) ? QStringLiteral("exception")
                                                           : QStringLiteral("answer");
        QCOMPARE(dataKind, expectedData);
        // std::get is reached only after the comparison above has shown that data holds a
        // DataException, as QCOMPARE leaves the function when it fails.
        if (failureStatus > 0)
            QCOMPARE(std::get<DataException>(*data).statusCode(), failureStatus);
        // The typed password is gone once the attempt is over, however it ended.
        QCOMPARE(container->read(passwordLoginProvider), QString());
    }

    void signOutRevokesAndReturnsToIdle()
    {
        runTask(notifier().apiLogout());
        QCOMPARE(repository->revokes, QList<bool>{true});
        QCOMPARE(seen, (QList<States>{States::Loading, States::Idle}));
    }

    // A failure must do two things at once: put the state back to Idle, so it does not stay at
    // Loading, and still pass the exception on to whoever awaited the sign-out.
    void failedSignOutReturnsToIdleAndReachesTheCaller()
    {
        repository->signOutFailure = std::make_exception_ptr(std::runtime_error("keychain locked"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(notifier().apiLogout()));
        QCOMPARE(state().state, States::Idle);
        QCOMPARE(seen.last(), States::Idle);
    }

    void whenAppStartedBeforeStartUpRunsOnceAtTheEnd()
    {
        int runs = 0;
        whenAppStarted(*container, [&] { ++runs; });
        // Gives queued work a chance to run, so a callback that was merely postponed would show up
        // in the count.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);

        container->set(appStartedProvider, true);
        // No event loop turn lies between set() and this check, so the callback has to run within
        // set() itself.
        QCOMPARE(runs, 1);
        // Lowering and raising the flag again must not bring a second run: the wait is used up by
        // the first one.
        container->set(appStartedProvider, false);
        container->set(appStartedProvider, true);
        QCOMPARE(runs, 1);
    }

    void whenAppStartedAfterStartUpRunsAtOnce()
    {
        container->set(appStartedProvider, true);
        int runs = 0;
        whenAppStarted(*container, [&] { ++runs; });
        QCOMPARE(runs, 1);
    }

    // Destroys the container while the wait is still pending. The callback must not run as part of
    // that teardown, so the count stays 0.
    void waitingForStartUpEndsWithTheContainer()
    {
        int runs = 0;
        whenAppStarted(*container, [&] { ++runs; });
        watching.cancel();
        container.reset();
        QCOMPARE(runs, 0);
    }
};

QTEST_GUILESS_MAIN(TestSignInState)
#include "tst_sign_in_state.moc"
