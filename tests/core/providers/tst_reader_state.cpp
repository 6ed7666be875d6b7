/*
 * Runs the reader's notifiers and providers in a ProviderContainer whose requests are answered by
 * a scripted service. For the table-driven part, an Operation ties one request to type-erased
 * functions that call the notifier, watch its provider and read the result as a Snapshot, so one
 * test body can serve notifiers with different data types. The other tests talk to the container
 * directly and use delayed or one-time replies to control which answer arrives last. Replies have
 * to be scripted before the call that needs them, and a Subscription is held while the state is
 * examined.
 */
#include <QtTest>

#include "providers/account_state.h"
#include "providers/membership_activity_state.h"
#include "providers/owner_application_state.h"
#include "providers/place_options_state.h"
#include "providers/shell_state.h"
#include "repository/auth_repository.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"

#include <functional>
#include <variant>

namespace {

// What a test reads of any notifier's state.
struct Snapshot
{
    States state = States::Idle;
    QString message;
    bool hasData = false;
    int keptExceptionStatus = -1;  // -1: no exception kept
};

// Reduces a model of some data type D to plain values that QCOMPARE can handle. The status stays
// -1 unless the data is a variant that currently holds a DataException.
template <class D>
Snapshot snapshotOf(const ApiStatesModel<D>& model)
{
    Snapshot snapshot{model.state, model.message, model.data.has_value(), -1};
    // Decided at compile time: for data that is not such a variant the block is dropped, since
    // get_if would not compile. The dereference inside requires is never evaluated, so an empty
    // optional does no harm here.
    if constexpr (requires { std::get_if<DataException>(&*model.data); }) {
        if (model.data) {
            // get_if gives null when the variant holds its success alternative, and the status
            // then stays -1.
            if (const auto* failure = std::get_if<DataException>(&*model.data))
                snapshot.keptExceptionStatus = failure->statusCode();
        }
    }
    return snapshot;
}

// One notifier operation and how to read its provider's state; the provider stays
// watched while the test runs.
struct Operation
{
    QString method;
    QString path;
    // Starts the request. The caller has to run the returned task to its end before reading the
    // state.
    std::function<QCoro::Task<void>(ProviderContainer&)> call;
    std::function<Snapshot(ProviderContainer&)> read;
    std::function<Subscription(ProviderContainer&)> watch;
};

// Builds an Operation around one provider. The three lambdas keep a reference to the provider, so
// it must outlive the Operation; a temporary passed here would leave them dangling. run is copied
// into its lambda.
template <class P, class Run>
Operation operation(const char* method, const char* path, const P& provider, Run run)
{
    return Operation{
        QString::fromLatin1(method),
        QString::fromLatin1(path),
        [&provider, run](ProviderContainer& c) { return run(c.notifier(provider)); },
        [&provider](ProviderContainer& c) { return snapshotOf(c.read(provider)); },
        [&provider](ProviderContainer& c) { return c.watch(provider, nullptr, [](const auto&) {}); },
    };
}

Operation signUp()
{
    return operation("POST", "auth/register", apiRegisterNotifierProvider,
                     [](ApiRegisterNotifier& n) { return n.apiRegister({}); });
}
Operation verifyCode()
{
    return operation("POST", "/api/auth/verify-otp", apiEmailVerificationNotifierProvider,
                     [](ApiEmailVerificationNotifier& n) { return n.apiVerifyEmail({}, false); });
}
Operation resendCode()
{
    return operation("POST", "/api/auth/resend-otp", apiEmailVerificationNotifierProvider,
                     [](ApiEmailVerificationNotifier& n) { return n.apiResendCode({}); });
}
Operation forgotPassword()
{
    return operation("POST", "auth/forgot-password", apiForgotPasswordNotifierProvider,
                     [](ApiForgotPasswordNotifier& n) { return n.apiForgotPassword({}); });
}
Operation resetPassword()
{
    return operation("POST", "auth/reset-password", apiResetPasswordNotifierProvider,
                     [](ApiResetPasswordNotifier& n) { return n.apiResetPassword({}); });
}
Operation loadProfile()
{
    return operation("GET", "me", apiProfileNotifierProvider, [](ApiProfileNotifier& n) { return n.apiProfile(); });
}
Operation updateProfile()
{
    return operation("PATCH", "me", apiProfileNotifierProvider,
                     [](ApiProfileNotifier& n) { return n.apiUpdateProfile({}); });
}
Operation applyForALibrary()
{
    return operation("POST", "me/owner-request", apiRequestOwnerNotifierProvider,
                     [](ApiRequestOwnerNotifier& n) { return n.apiRequestOwner({.packageId = 1}); });
}
// The tab in the query picks the endpoint: "wishlist" goes to me/wishlist, while a query without a
// tab goes to me/loans, as the slow-answer test below relies on.
Operation myWishlist()
{
    return operation("GET", "me/wishlist", apiMyBooksNotifierProvider,
                     [](ApiMyBooksNotifier& n) { return n.apiMyBooks({.tab = QStringLiteral("wishlist")}); });
}
Operation myLibraries()
{
    return operation("GET", "me/subscriptions", apiMyLibrariesNotifierProvider,
                     [](ApiMyLibrariesNotifier& n) { return n.apiMyLibraries({}); });
}
Operation events()
{
    return operation("GET", "events", apiEventsNotifierProvider, [](ApiEventsNotifier& n) { return n.apiEvents({}); });
}
// The event id 9 is part of the scripted path, so both have to change together.
Operation registerForEvent()
{
    return operation("POST", "events/9/registrations", apiEventRegistrationNotifierProvider,
                     [](ApiEventRegistrationNotifier& n) { return n.apiRegister(9, std::nullopt); });
}

// Refused on more than the address: the forgotten password's own rule does not apply.
FakeReply refused()
{
    return FakeReply::json(422,
                           Json{{"message", "Invalid."}, {"errors", {{"email", {"Taken."}}, {"name", {"Short."}}}}});
}

}  // namespace

// Lets a data table column carry an Operation. It stands outside the unnamed namespace because the
// macro specialises a Qt template and has to be used at global scope.
Q_DECLARE_METATYPE(Operation)

// The request states of the reader's features against the fake service: success,
// refusals and failures per notifier, the profile's last action, the owner form,
// the latest-call rule of the lists, and what sign-out resets.
class TestReaderState : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test function and each data row, so scripted replies, request counts and
    // provider states do not carry over. It is null between cleanup() and the next init().
    std::unique_ptr<ServiceFixture> fixture;

    ProviderContainer& container() { return fixture->container; }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data table. The tests
    // therefore begin with a stored session.
    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        storeSignedInSession(container(), QStringLiteral("t-1"));
    }

    // Runs after the test function has returned, so its local Subscriptions are destroyed before
    // the container they came from.
    void cleanup() { fixture.reset(); }

    // Crosses 12 notifiers with four replies (success, no flag, 401, 422), which gives 48 rows,
    // and adds six rows for rules that belong to single notifiers. A new notifier needs one line
    // in the table below and gets its four rows from the loop.
    void outcomes_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<States>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<int>("keptExceptionStatus");

        const FakeReply succeeded
            = FakeReply::json(200, Json{{"success", true}, {"message", "Done."}, {"data", Json::object()}});
        // The same message and data as the success reply; only the flag is absent, so a different
        // outcome can come from nothing else.
        const FakeReply noFlag = FakeReply::json(200, Json{{"message", "Done."}, {"data", Json::object()}});
        // HTTP 200 with the refusal only in a status word, so the HTTP status alone would let it
        // pass as a success.
        const FakeReply saidNo = FakeReply::json(200, Json{{"status", "no"}, {"message", "Wrong code."}});
        const FakeReply expired = FakeReply::json(401, Json{{"message", "Token expired."}});
        // The field messages joined by a line break, email before name. The reply's general
        // "Invalid." must give way to them.
        const QString refusedText = QStringLiteral("Taken.\nShort.");
        const QString expiredText = QStringLiteral("Token expired.");

        // The rules in which the notifiers differ, one flag per rule. The loop below derives the
        // expected state, data and status from these flags, so a wrong flag shows up as failing
        // rows for that notifier.
        const struct
        {
            const char* name;
            Operation operation;
            bool noFlagSucceeds;  // an answer without a flag is a success
            bool sessionRule;  // 401 is SESSIONEXPIRED
            bool keepsException;  // a refusal keeps its DataException
        } notifiers[] = {
            {"sign-up", signUp(), false, false, true},
            {"code check", verifyCode(), true, false, true},
            {"code resend", resendCode(), true, false, true},
            {"forgotten password", forgotPassword(), true, false, true},
            {"password reset", resetPassword(), true, false, true},
            {"profile load", loadProfile(), false, true, false},
            {"profile update", updateProfile(), false, true, false},
            {"owner application", applyForALibrary(), false, true, true},
            {"my books", myWishlist(), false, true, false},
            {"my libraries", myLibraries(), false, true, false},
            {"events", events(), false, true, false},
            {"event registration", registerForEvent(), true, true, true},
        };
        for (const auto& n : notifiers) {
            // A QByteArray, so that + joins the row name; two plain C strings cannot be added.
            const QByteArray name(n.name);
            QTest::newRow(name + ": success")
                << n.operation << succeeded << States::Data << QStringLiteral("Done.") << true << -1;
            // For sign-up this expects Error without data, for the code check Data with data. The
            // message "Done." is shown either way.
            QTest::newRow(name + ": no flag")
                << n.operation << noFlag << (n.noFlagSucceeds ? States::Data : States::Error) << QStringLiteral("Done.")
                << n.noFlagSucceeds << -1;
            // The session rule wins over keeping the exception. Sign-up expects Error with 401
            // kept; the owner application has both flags set, so it expects SessionExpired with no
            // data and -1.
            QTest::newRow(name + ": 401")
                << n.operation << expired << (n.sessionRule ? States::SessionExpired : States::Error) << expiredText
                << (!n.sessionRule && n.keepsException) << (!n.sessionRule && n.keepsException ? 401 : -1);
            // A kept exception is itself the model's data, so hasData follows keepsException: the
            // owner application expects data and 422, the profile load no data and -1. The state
            // is Error for both.
            QTest::newRow(name + ": 422") << n.operation << refused() << States::Error << refusedText
                                          << n.keepsException << (n.keepsException ? 422 : -1);
        }
        // The code check accepts an answer without a flag, so the word "no" has to be noticed
        // explicitly. Nothing is kept, as the request itself did not fail: no data and -1.
        QTest::newRow("code check: a word that says no")
            << verifyCode() << saidNo << States::Error << QStringLiteral("Wrong code.") << false << -1;
        QTest::newRow("resend: a word that says no")
            << resendCode() << saidNo << States::Error << QStringLiteral("Wrong code.") << false << -1;
        QTest::newRow("password reset: a word that says no")
            << resetPassword() << saidNo << States::Error << QStringLiteral("Wrong code.") << false << -1;
        // The one 422 in the table that ends in Data. Only email is named here, whereas refused()
        // also names name and so stays an Error for the same notifier. The service's "Unknown
        // address." must not reach the message.
        QTest::newRow("forgotten password: 422 on the address alone")
            << forgotPassword() << FakeReply::json(422, Json{{"errors", {{"email", {"Unknown address."}}}}})
            << States::Data << QString() << true << -1;
        // A refusal must not read as done: the page keeps the chosen proof.
        QTest::newRow("event registration: success false")
            << registerForEvent() << FakeReply::json(200, Json{{"success", false}, {"message", "Event is full."}})
            << States::Error << QStringLiteral("Event is full.") << false << -1;
        // The refusal is the text "false" in status, not a boolean in success. This notifier takes
        // an answer without a flag as a success, so missing the word would report a full event as
        // registered.
        QTest::newRow("event registration: status word")
            << registerForEvent() << FakeReply::json(200, Json{{"status", "false"}, {"message", "Event is full."}})
            << States::Error << QStringLiteral("Event is full.") << false << -1;
    }

    void outcomes()
    {
        QFETCH(Operation, operation);
        QFETCH(FakeReply, reply);
        QFETCH(States, state);
        QFETCH(QString, message);
        QFETCH(bool, hasData);
        QFETCH(int, keptExceptionStatus);
        fixture->fake.reply(operation.method, operation.path, reply);
        // Held in a named variable so that it lives until the state has been read at the end.
        const Subscription watching = operation.watch(container());

        // Returns once the task is finished, so the snapshot below sees the final state and not
        // Loading.
        runTask(operation.call(container()));

        const Snapshot snapshot = operation.read(container());
        QCOMPARE(snapshot.state, state);
        QCOMPARE(snapshot.message, message);
        QCOMPARE(snapshot.hasData, hasData);
        QCOMPARE(snapshot.keptExceptionStatus, keptExceptionStatus);
    }

    // Checks the success side of the data variant, which the table above only sees as "has data".
    // The reply has status 201 and no flag, and still has to end in Data.
    void eventRegistrationDataIsTheRegistration()
    {
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("events/9/registrations"),
                            FakeReply::json(201, Json{{"message", "Registered."}, {"data", {{"status", "Pending"}}}}));
        const Subscription watching
            = container().watch(apiEventRegistrationNotifierProvider, nullptr, [](const auto&) {});

        runTask(container().notifier(apiEventRegistrationNotifierProvider).apiRegister(9, std::nullopt));

        const auto state = container().read(apiEventRegistrationNotifierProvider);
        QCOMPARE(state.state, States::Data);
        // std::get throws if the variant holds the exception instead, which fails the test. The
        // service's "Pending" is expected in lower case.
        QCOMPARE(std::get<EventRegistration>(*state.data).status, std::optional<QString>(QStringLiteral("pending")));
    }

    void profileRecordsItsLastAction()
    {
        // The load is refused and the update succeeds, so the recorded action is checked for both
        // kinds of outcome.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("me"),
                            FakeReply::json(401, Json{{"message", "Unauthenticated."}}));
        fixture->fake.reply(QStringLiteral("PATCH"), QStringLiteral("me"),
                            FakeReply::json(200, Json{{"success", true}}));
        const Subscription watching = container().watch(apiProfileNotifierProvider, nullptr, [](const auto&) {});
        QList<ProfileAction> atLoading;
        // Reads the action at the very moment the state turns to Loading. The notifier has to
        // record the action first; otherwise a listener would see the previous one and the list
        // compared below would differ.
        const Subscription loading = container().watch(apiProfileNotifierProvider, nullptr, [&](const auto& model) {
            if (model.state == States::Loading)
                atLoading.append(container().read(profileLastActionProvider));
        });

        runTask(container().notifier(apiProfileNotifierProvider).apiUpdateProfile({}));
        QCOMPARE(container().read(profileLastActionProvider), ProfileAction::Update);
        // Ends in SessionExpired, yet Load must still replace Update as the last action.
        runTask(container().notifier(apiProfileNotifierProvider).apiProfile());

        QCOMPARE(container().read(profileLastActionProvider), ProfileAction::Load);
        QCOMPARE(container().read(apiProfileNotifierProvider).state, States::SessionExpired);
        QCOMPARE(atLoading, (QList<ProfileAction>{ProfileAction::Update, ProfileAction::Load}));
        QCOMPARE(profileActionName(ProfileAction::Update), QStringLiteral("ProfileAction.update"));
    }

    // ---- the owner application form

    void ownerForm_data()
    {
        QTest::addColumn<FakeReply>("latest");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<std::optional<QString>>("latestId");
        using Id = std::optional<QString>;
        // 404 and 405 both count as an answer, namely that there is no application. Other
        // failures, like the 500 below, have to fail the whole form.
        QTest::newRow("404: no application yet") << FakeReply::json(404, Json{{"message", "None."}}) << false << Id();
        QTest::newRow("405: no application yet") << FakeReply::json(405, Json::object()) << false << Id();
        QTest::newRow("500 fails the form") << FakeReply::json(500, Json::object()) << true << Id();
        // The id decides, not the success flag. The number 12 in the reply arrives as the text
        // "12".
        QTest::newRow("refused answer with an id still counts")
            << FakeReply::json(200, Json{{"success", false}, {"data", {{"owner_request", {{"id", 12}}}}}}) << false
            << Id("12");
        // A status without an id is not enough, so no id is expected even though the record says
        // "pending".
        QTest::newRow("no id: no application")
            << FakeReply::json(200, Json{{"success", true}, {"data", {{"owner_request", {{"status", "pending"}}}}}})
            << false << Id();
    }

    // The form joins two requests, the options and the latest application. The options succeed in
    // every row here, so the outcome depends on the second reply alone.
    void ownerForm()
    {
        QFETCH(FakeReply, latest);
        QFETCH(bool, fails);
        QFETCH(std::optional<QString>, latestId);
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"),
                            FakeReply::json(200, Json{{"countries", {{{"id", 1}, {"name", "Pakistan"}}}}}));
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("me/owner-request"), latest);
        const Subscription watching = container().watch(requestOwnerFormProvider, nullptr, [](const auto&) {});

        // runTask passes on the exception of the provider's future, so each row takes exactly one
        // of the two branches, and each branch checks that it was the expected one.
        try {
            const RequestOwnerFormData form = runTask(container().future(requestOwnerFormProvider));
            QVERIFY(!fails);
            QCOMPARE(form.options.countries.size(), 1);
            // Treats a form without an application and an application without an id alike, as both
            // compare equal to an empty id.
            QCOMPARE(form.latest ? form.latest->id : std::nullopt, latestId);
        } catch (const DataException& failure) {
            QVERIFY(fails);
            QCOMPARE(failure.statusCode(), 500);
        }
    }

    void ownerFormFailsWhenTheOptionsDo()
    {
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"),
                            FakeReply::json(500, Json::object()));
        const Subscription watching = container().watch(requestOwnerFormProvider, nullptr, [](const auto&) {});
        QVERIFY_THROWS_EXCEPTION(DataException, runTask(container().future(requestOwnerFormProvider)));
        // The options are fetched first, and their failure ends the form before the application is
        // asked for. Fetching both at the same time would break this check.
        QVERIFY(fixture->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("me/owner-request")).isEmpty());
    }

    // ---- the lists keep the latest call's outcome

    void slowBorrowedAnswerDoesNotFillTheWishlistTab()
    {
        // The delay makes the older call finish last: the wishlist is asked for and answered while
        // this reply is held back.
        fixture->fake.reply(
            QStringLiteral("GET"), QStringLiteral("me/loans"),
            FakeReply::json(200, Json{{"success", true}, {"message", "Borrowed"}, {"data", {{{"loan_id", "L1"}}}}})
                .withDelay(1500));
        fixture->fake.reply(
            QStringLiteral("GET"), QStringLiteral("me/wishlist"),
            FakeReply::json(
                200, Json{{"success", true}, {"message", "Wishlist"}, {"data", {{{"wishlist_item_id", "W1"}}}}}));
        const Subscription watching = container().watch(apiMyBooksNotifierProvider, nullptr, [](const auto&) {});
        auto& notifier = container().notifier(apiMyBooksNotifierProvider);

        Outcome borrowed;
        auto slow = capture(notifier.apiMyBooks({}), borrowed);
        // Makes sure the borrowed tab's requests are really out before the tab changes. Without
        // this the two calls might not overlap, and the test would prove nothing.
        QVERIFY(fixture->fake.waitForRequests(2));
        runTask(notifier.apiMyBooks({.tab = QStringLiteral("wishlist")}));
        // Waits for the older call to end as well. Checking earlier would pass simply because the
        // late answer had not arrived yet.
        QVERIFY(waitUntil([&] { return borrowed.done; }));

        const auto state = container().read(apiMyBooksNotifierProvider);
        QCOMPARE(state.state, States::Data);
        QCOMPARE(state.message, QStringLiteral("Wishlist"));
        // W1 comes from the wishlist reply; L1 here would mean that the late loans answer had
        // replaced the list.
        QCOMPARE(state.data->data.items.first().id, std::optional<QString>(QStringLiteral("W1")));
        QVERIFY(state.data->data.items.first().isWishlist);
    }

    // Asked again (the account's libraries changed) while the first answer was on its way.
    void olderMyLibrariesAnswerChangesNothing()
    {
        // Serves the first call only; the lasting reply below takes over for the second. The late
        // answer has one membership and the newer one has none, so the empty list at the end shows
        // which one was kept.
        fixture->fake.replyOnce(
            QStringLiteral("GET"), QStringLiteral("me/subscriptions"),
            FakeReply::json(200, Json{{"success", true}, {"message", "Before"}, {"data", {{{"id", "s1"}}}}})
                .withDelay(800));
        fixture->fake.reply(
            QStringLiteral("GET"), QStringLiteral("me/subscriptions"),
            FakeReply::json(200, Json{{"success", true}, {"message", "After"}, {"data", Json::array()}}));
        const Subscription watching = container().watch(apiMyLibrariesNotifierProvider, nullptr, [](const auto&) {});
        auto& notifier = container().notifier(apiMyLibrariesNotifierProvider);

        Outcome first;
        auto slow = capture(notifier.apiMyLibraries({}), first);
        QVERIFY(fixture->fake.waitForRequests(1));
        runTask(notifier.apiMyLibraries({}));
        QVERIFY(waitUntil([&] { return first.done; }));

        const auto state = container().read(apiMyLibrariesNotifierProvider);
        QCOMPARE(state.state, States::Data);
        QCOMPARE(state.message, QStringLiteral("After"));
        QVERIFY(state.data->data.memberships.isEmpty());
    }

    void olderEventsFailureChangesNothing()
    {
        // One-time replies are used up in the order they were added: the delayed 500 goes to the
        // "free" call, the 200 to the "paid" one. Both calls share a path, so swapping these two
        // statements would swap the outcomes.
        fixture->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("events"),
                                FakeReply::json(500, Json::object()).withDelay(1500));
        fixture->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("events"),
                                FakeReply::json(200, Json{{"success", true}, {"data", Json::array()}}));
        const Subscription watching = container().watch(apiEventsNotifierProvider, nullptr, [](const auto&) {});
        auto& notifier = container().notifier(apiEventsNotifierProvider);

        Outcome first;
        auto slow = capture(notifier.apiEvents({.filter = QStringLiteral("free")}), first);
        QVERIFY(fixture->fake.waitForRequests(1));
        runTask(notifier.apiEvents({.filter = QStringLiteral("paid")}));
        QVERIFY(waitUntil([&] { return first.done; }));

        // The older call ended in a failure after the newer success. Had it been applied, the
        // state would be Error.
        QCOMPARE(container().read(apiEventsNotifierProvider).state, States::Data);
    }

    // ---- sign-out

    void signOutResetsTheSessionAndKeepsTheEventsFilters()
    {
        // Built by a lambda called on the spot, so that the vector can be const and the
        // subscriptions last until the end of the test.
        const std::vector<Subscription> watching = [this] {
            std::vector<Subscription> subscriptions;
            subscriptions.push_back(container().watch(apiMyBooksNotifierProvider, nullptr, [](const auto&) {}));
            subscriptions.push_back(container().watch(apiMyLibrariesNotifierProvider, nullptr, [](const auto&) {}));
            subscriptions.push_back(container().watch(apiProfileNotifierProvider, nullptr, [](const auto&) {}));
            subscriptions.push_back(container().watch(apiRequestOwnerNotifierProvider, nullptr, [](const auto&) {}));
            return subscriptions;
        }();
        // Values that differ from the ones expected after sign-out ("history" against "borrowed",
        // Update against Load), so that a missing reset cannot go unnoticed.
        container().set(myBooksTabProvider, QStringLiteral("history"));
        container().set(profileLastActionProvider, ProfileAction::Update);
        container().set(eventsFilterProvider, QStringLiteral("paid"));
        container().set(eventsCityProvider, NamedChoice(std::make_pair(qint64(5), QStringLiteral("Multan"))));
        container().set(eventsLibraryProvider, NamedChoice(std::make_pair(qint64(3), QStringLiteral("Central"))));
        // Sets Error directly, without a request, so that the Idle expected below can only come
        // from the reset.
        container().notifier(apiMyBooksNotifierProvider).setState({States::Error, QStringLiteral("x"), std::nullopt});
        container()
            .notifier(apiMyLibrariesNotifierProvider)
            .setState({States::Error, QStringLiteral("x"), std::nullopt});
        container().notifier(apiProfileNotifierProvider).setState({States::Error, QStringLiteral("x"), std::nullopt});
        container()
            .notifier(apiRequestOwnerNotifierProvider)
            .setState({States::Error, QStringLiteral("x"), std::nullopt});

        // The sign-out goes through the repository and not the notifiers, so the resets have to
        // reach them from there.
        runTask(container().read(authRepository)->removeAllData(false));

        QCOMPARE(container().read(myBooksTabProvider), QStringLiteral("borrowed"));
        QCOMPARE(container().read(profileLastActionProvider), ProfileAction::Load);
        QCOMPARE(container().read(apiMyBooksNotifierProvider).state, States::Idle);
        QCOMPARE(container().read(apiMyLibrariesNotifierProvider).state, States::Idle);
        QCOMPARE(container().read(apiProfileNotifierProvider).state, States::Idle);
        QCOMPARE(container().read(apiRequestOwnerNotifierProvider).state, States::Idle);
        // From here on the values must be the ones set above: the filter, city and library of the
        // events are not tied to the session.
        QCOMPARE(container().read(eventsFilterProvider), QStringLiteral("paid"));
        QCOMPARE(container().read(eventsCityProvider),
                 NamedChoice(std::make_pair(qint64(5), QStringLiteral("Multan"))));
        QCOMPARE(container().read(eventsLibraryProvider),
                 NamedChoice(std::make_pair(qint64(3), QStringLiteral("Central"))));
    }

    // The reader's own registration state follows the account.
    void eventAndRegistrationsFetchAgainWhenTheUserChanges()
    {
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("events/9"),
                            FakeReply::json(200, Json{{"data", {{"id", 9}}}}));
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("me/event-registrations"),
                            FakeReply::json(200, Json{{"data", Json::array()}}));
        const Subscription event = container().watch(eventDetailProvider(9), nullptr, [](const auto&) {});
        const Subscription registrations = container().watch(myRegistrationsProvider, nullptr, [](const auto&) {});
        // One request for each of the two watched providers. This is the base for the count of 4
        // below.
        QVERIFY(waitUntil([&] { return fixture->fake.requestCount() == 2; }));
        // Lets the registrations settle first, so that the change of user meets a loaded value and
        // not a fetch still under way.
        QVERIFY(waitUntil([&] { return !container().read(myRegistrationsProvider).isLoading(); }));

        // Nothing is invalidated by hand: setting the user has to be enough to make both providers
        // fetch again.
        container().set(currentUserProvider, User{.id = QStringLiteral("77")});

        QVERIFY(waitUntil([&] { return fixture->fake.requestCount() == 4; }));
        // A total of 4 could also be 3 + 1, so each path is checked for exactly two requests.
        QCOMPARE(fixture->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("events/9")).size(), 2);
        QCOMPARE(fixture->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("me/event-registrations")).size(), 2);
    }

    // ---- place pickers

    void cityOptionsAndLibraryCities()
    {
        // Each city tests a rule: multan comes before Karachi in the reply but after it in the
        // result, Lahore is closed to libraries, and Muscat is a bare name under "cities" without
        // an id.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"),
                            FakeReply::json(200, Json::parse(R"({"data": {"countries": [
                                {"id": 1, "name": "Pakistan", "city_options": [{"id": 5, "name": "multan"},
                                    {"id": 3, "name": "Lahore", "library_allowed": false}, {"id": 4, "name": "Karachi"}]},
                                {"id": 2, "name": "Oman", "cities": ["Muscat"]}]}})")));
        const Subscription watching = container().watch(libraryCityOptionsProvider, nullptr, [](const auto&) {});

        // The value is dereferenced below, so the test must not go on before there is one.
        QVERIFY(waitUntil([&] { return container().read(libraryCityOptionsProvider).hasValue(); }));
        const AsyncValue<QList<City>> libraryCities = container().read(libraryCityOptionsProvider);
        QStringList names;
        for (const City& city : *libraryCities.value())
            names.append(*city.name);
        QCOMPARE(names, (QStringList{QStringLiteral("Karachi"), QStringLiteral("multan")}));
        // The general options keep Lahore, which the library cities drop. Multan, Lahore and
        // Karachi make 3; Muscat is not among them.
        QCOMPARE(runTask(container().future(cityOptionsProvider)).size(), 3);

        // A picker that met a failure invalidates the cities; the library cities follow.
        fixture->fake.reply(
            QStringLiteral("GET"), QStringLiteral("auth/base-data"),
            FakeReply::json(
                200,
                Json{{"countries", {{{"id", 1}, {"name", "P"}, {"city_options", {{{"id", 9}, {"name", "Sur"}}}}}}}}));
        container().invalidate(cityOptionsProvider);
        // While the cities are fetched again the provider may still show the old list, so the
        // condition asks for a finished load and the new size, 1 instead of 2.
        QVERIFY(waitUntil([&] {
            const auto value = container().read(libraryCityOptionsProvider);
            return !value.isLoading() && value.value() && value.value()->size() == 1;
        }));
    }

    void librariesOfACityAreKeptPerCity()
    {
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("libraries"),
                            FakeReply::json(200, Json{{"data", {{{"id", 3}, {"name", "Central"}}}}}));

        // Asks twice for city 5 with no Subscription held in between. The second call must be
        // served from the kept result, which the request count of 1 proves.
        const QList<Library> libraries = runTask(container().future(libraryOptionsProvider(std::optional<qint64>(5))));
        runTask(container().future(libraryOptionsProvider(std::optional<qint64>(5))));

        QCOMPARE(libraries.size(), 1);
        QCOMPARE(libraries.first().name, std::optional<QString>(QStringLiteral("Central")));
        QCOMPARE(fixture->fake.requestCount(), 1);
    }
};

// Runs the tests under a QCoreApplication without a GUI, which gives the delayed replies and waits
// an event loop. The .moc include below is needed because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestReaderState)
#include "tst_reader_state.moc"
