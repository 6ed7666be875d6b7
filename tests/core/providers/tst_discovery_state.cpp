/*
 * Runs the discovery providers in a container against a fake HTTP service, and checks both the
 * resulting state and the requests that were sent. A case scripts replies, watches a provider so
 * that it stays in use, awaits its notifier call or future, and then reads the state. Replies, and
 * the signed-in session where one is wanted, have to be in place before the provider is first
 * watched, because watching can start the loading. Besides plain outcomes the cases cover late
 * answers, partial failures, changes of user and what is kept after an error.
 */
#include <QtTest>

#include "models/user.h"
#include "network/http_client.h"
#include "providers/discovery_state.h"
#include "providers/shell_state.h"
#include "repository/catalog_repository.h"
#include "repository/system_content_repository.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Wraps a body in status 200, so the outcome of such a reply hangs on the body alone.
FakeReply answer(const Json& body)
{
    return FakeReply::json(200, body);
}

QStringList pathsOf(const QList<RecordedRequest>& requests)
{
    QStringList paths;
    for (const RecordedRequest& request : requests)
        paths.append(request.method + QLatin1Char(' ') + request.path);
    // Requests sent together may arrive in any order, so the list is sorted to be comparable with
    // a fixed one, such as "GET /api/v1/books" before "GET /api/v1/events".
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Recorded requests carry the full path, while replies are scripted with the part after /api/v1/.
const QString library7 = QStringLiteral("/api/v1/libraries/7");

}  // namespace

// The discovery state against the fake service: the two list notifiers, the bell's
// count, a library's page and a book's page.
class TestDiscoveryState : public QObject
{
    Q_OBJECT

private:
    // Made anew for each case and each data row, so scripts, recorded requests and provider state
    // do not carry over. Subscriptions are locals of the cases and so end before cleanup()
    // destroys the container.
    std::unique_ptr<ServiceFixture> fixture;

    FakeService& fake() { return fixture->fake; }
    ProviderContainer& container() { return fixture->container; }

    // A library whose follow-up calls all answer.
    void scriptLibraryPage()
    {
        // In these bodies a pair of braces around key-value pairs makes an object, and one more
        // pair around that makes a list holding one object.
        fake().reply("GET", "libraries/7", answer(Json{{"data", {{"id", 7}, {"name", "Central"}}}}));
        // The total of 31 differs from the single book listed, so a page that counted its books
        // instead of reading the paging data would be noticed.
        fake().reply("GET", "books",
                     answer(Json{{"data", {{{"id", 1}}}}, {"meta", {{"pagination", {{"total", 31}}}}}}));
        fake().reply("GET", "events", answer(Json{{"data", {{{"id", 3}}}}}));
        fake().reply("GET", "libraries/7/plans", answer(Json{{"data", {{{"id", "p1"}}}}}));
        // The subscription names library 7, the same as the page, which is what lets the page find
        // its membership.
        fake().reply("GET", "me/subscriptions", answer(Json{{"data", {{{"id", "s1"}, {"library", {{"id", 7}}}}}}}));
    }

    LibraryDetailData loadLibraryPage(Subscription& watching)
    {
        // Stored in the caller's variable and not in a local, so the provider stays watched after
        // this helper returns; signingOutRecomputesWithoutTheMembership depends on that.
        watching = container().watch(libraryDetailProvider(7), nullptr, [](const auto&) {});
        return runTask(container().future(libraryDetailProvider(7)));
    }

private Q_SLOTS:
    void init() { fixture = std::make_unique<ServiceFixture>(); }
    void cleanup() { fixture.reset(); }

    void listOutcomes_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<States>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("libraries");  // -1: no data

        // Both lists must treat the same five replies alike, so the rows are built twice, with
        // tags such as "home: 401" and "directory: 401".
        for (const bool directory : {false, true}) {
            const QByteArray list = directory ? "directory: " : "home: ";
            QTest::newRow(list + "success") << directory << answer(Json{{"success", true}, {"data", {{{"name", "A"}}}}})
                                            << States::Data << QString() << 1;
            QTest::newRow(list + "refused")
                << directory << answer(Json{{"success", false}, {"message", "No libraries in range"}}) << States::Error
                << QStringLiteral("No libraries in range") << -1;
            // Libraries are present but the success flag is missing: the state is Error, the
            // message is empty and the libraries are not handed on.
            QTest::newRow(list + "no flag, libraries all the same")
                << directory << answer(Json{{"data", {{{"name", "A"}}}}}) << States::Error << QString() << -1;
            QTest::newRow(list + "401") << directory << FakeReply::json(401, Json{{"message", "Token expired."}})
                                        << States::SessionExpired << QStringLiteral("Token expired.") << -1;
            // The body is empty, so the expected text cannot come from the server and has to be
            // supplied on the client's side.
            QTest::newRow(list + "500") << directory << FakeReply::json(500, Json::object()) << States::Error
                                        << QStringLiteral("Internal server error") << -1;
        }
    }

    void listOutcomes()
    {
        QFETCH(bool, directory);
        QFETCH(FakeReply, reply);
        QFETCH(States, state);
        QFETCH(QString, message);
        QFETCH(int, libraries);
        fake().reply("GET", "libraries", reply);
        // Both branches copy their list here because the two providers have different types; the
        // count can then be compared once, after them.
        std::optional<LibraryListData> data;
        if (directory) {
            // Lives to the end of the branch, so the provider is still watched when its state is
            // read below.
            const Subscription watching
                = container().watch(apiLibraryDirectoryNotifierProvider, nullptr, [](const auto&) {});
            runTask(container().notifier(apiLibraryDirectoryNotifierProvider).apiLibraryDirectory({}));
            const auto model = container().read(apiLibraryDirectoryNotifierProvider);
            QCOMPARE(model.state, state);
            QCOMPARE(model.message, message);
            if (model.data)
                data = model.data->data;
        } else {
            const Subscription watching = container().watch(apiHomeNotifierProvider, nullptr, [](const auto&) {});
            runTask(container().notifier(apiHomeNotifierProvider).apiHome({}));
            const auto model = container().read(apiHomeNotifierProvider);
            QCOMPARE(model.state, state);
            QCOMPARE(model.message, message);
            if (model.data)
                data = model.data->data;
        }
        // Absent data becomes -1, which keeps it apart from a list that is present but empty,
        // whose size is 0.
        QCOMPARE(data ? int(data->libraries.size()) : -1, libraries);
    }

    // The reader moved to another city while the first answer was on its way.
    void olderHomeAnswerChangesNothing()
    {
        fake().on("GET", "libraries", [](const RecordedRequest& request) {
            const bool old = request.queryValue(QStringLiteral("city_id")) == QLatin1String("1");
            FakeReply reply = answer(Json{{"success", true}, {"message", old ? "Old city" : "New city"}});
            // The delay of 800 ms makes the first request's answer arrive after the second one's,
            // the order that could overwrite newer data.
            return old ? reply.withDelay(800) : reply;
        });
        const Subscription watching = container().watch(apiHomeNotifierProvider, nullptr, [](const auto&) {});
        auto& notifier = container().notifier(apiHomeNotifierProvider);

        // Receives the end of the slow call. It is declared before the task that reports to it, so
        // it is destroyed later than that task.
        Outcome older;
        auto slow = capture(notifier.apiHome({.cityId = 1}), older);
        // Without this wait the second call could reach the service first, and the case would no
        // longer test an overtaken request.
        QVERIFY(fake().waitForRequests(1));
        runTask(notifier.apiHome({.cityId = 2}));
        QCOMPARE(container().read(apiHomeNotifierProvider).message, QStringLiteral("New city"));
        // The late answer must have been handled before the last checks; otherwise they would pass
        // simply because it had not come yet.
        QVERIFY(waitUntil([&] { return older.done; }));

        // Repeats the check after the old answer has come in: the state must still be the new
        // city's, neither overwritten nor set back.
        QCOMPARE(container().read(apiHomeNotifierProvider).state, States::Data);
        QCOMPARE(container().read(apiHomeNotifierProvider).message, QStringLiteral("New city"));
    }

    // The reader searched again while the first search's answer was on its way.
    void olderDirectoryAnswerChangesNothing()
    {
        fake().on("GET", "libraries", [](const RecordedRequest& request) {
            // The two searches are told apart by their text in the raw query, so the old one is
            // slowed down whichever parameter carries it.
            const bool old = request.rawQuery.contains("Old");
            FakeReply reply = answer(Json{
                {"success", true}, {"message", old ? "Old search" : "New search"}, {"data", {{{"id", old ? 1 : 2}}}}});
            return old ? reply.withDelay(800) : reply;
        });
        const Subscription watching
            = container().watch(apiLibraryDirectoryNotifierProvider, nullptr, [](const auto&) {});
        auto& notifier = container().notifier(apiLibraryDirectoryNotifierProvider);

        Outcome older;
        auto slow = capture(notifier.apiLibraryDirectory({.searchText = QStringLiteral("Old")}), older);
        QVERIFY(fake().waitForRequests(1));
        runTask(notifier.apiLibraryDirectory({.searchText = QStringLiteral("New")}));
        // As with the home list, the checks mean something only once the delayed answer has been
        // dealt with.
        QVERIFY(waitUntil([&] { return older.done; }));

        const auto state = container().read(apiLibraryDirectoryNotifierProvider);
        QCOMPARE(state.state, States::Data);
        QCOMPARE(state.message, QStringLiteral("New search"));
    }

    void directorySortAndSelectionStartEmpty()
    {
        // The sort order starts with a real value, "name"; it is the selected library that starts
        // as none.
        QCOMPARE(container().read(directorySortProvider), QStringLiteral("name"));
        QCOMPARE(container().read(homeSelectedLibraryIdProvider), std::nullopt);
    }

    void unreadCount_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("requests");

        // The list is empty while the paging total says 5, so a count taken from the entries would
        // give 0 and fail the second row.
        const FakeReply five = answer(Json{{"data", Json::array()}, {"meta", {{"pagination", {{"total", 5}}}}}});
        QTest::newRow("guest: 0, nothing asked") << false << five << 0 << 0;
        QTest::newRow("paging total") << true << five << 5 << 1;
        QTest::newRow("failure: 0") << true << FakeReply::json(500, Json::object()) << 0 << 1;
    }

    void unreadCount()
    {
        QFETCH(bool, signedIn);
        QFETCH(FakeReply, reply);
        QFETCH(int, count);
        QFETCH(int, requests);
        // Done before the provider is watched, so that its first computation already sees the
        // user. The guest row leaves this out and expects 0 with no request, though a reply with 5
        // is ready.
        if (signedIn)
            storeSignedInSession(container(), QStringLiteral("t-1"));
        fake().reply("GET", "me/notifications", reply);
        const Subscription watching = container().watch(unreadNotificationsCountProvider, nullptr, [](const auto&) {});
        // The failing row must complete with 0 as well: an exception from the future would end the
        // case here.
        QCOMPARE(runTask(container().future(unreadNotificationsCountProvider)), count);
        QCOMPARE(fake().requestCount(), requests);
    }

    void libraryPageForAMember()
    {
        storeSignedInSession(container(), QStringLiteral("t-1"));
        scriptLibraryPage();
        Subscription watching;
        const LibraryDetailData page = loadLibraryPage(watching);
        QCOMPARE(page.library.name, QStringLiteral("Central"));
        QCOMPARE(page.books.size(), 1);
        QCOMPARE(page.total, 31);
        QCOMPARE(page.events.size(), 1);
        // Plans are optional: -1 would mean none at all, and 0 an empty list.
        QCOMPARE(page.plans ? page.plans->size() : -1, 1);
        QCOMPARE(page.membership ? page.membership->subscriptionId : std::nullopt, QStringLiteral("s1"));
        // The library first, then the four together.
        QCOMPARE(fake().requests().first().path, library7);
        QCOMPARE(fake().requestCount(), 5);
    }

    void guestSendsFourRequests()
    {
        // The subscriptions reply is scripted here too, so its absence from the recorded paths
        // shows that a guest's page does not ask for it.
        scriptLibraryPage();
        Subscription watching;
        const LibraryDetailData page = loadLibraryPage(watching);
        QCOMPARE(pathsOf(fake().requests()),
                 (QStringList{"GET /api/v1/books", "GET /api/v1/events", "GET /api/v1/libraries/7",
                              "GET /api/v1/libraries/7/plans"}));
        QCOMPARE(page.membership, std::nullopt);
    }

    void partsFallBackOnTheirOwn_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("books");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("events");
        // A refusal with 401 gives no plans (-1), while a failure with 500 gives an empty list
        // (0), so the page can tell the two apart.
        QTest::addColumn<int>("plans");  // -1: none
        QTest::addColumn<bool>("membership");

        QTest::newRow("events time out") << "events" << FakeReply::neverAnswer() << 1 << qint64(31) << 0 << 1 << true;
        // The total falls with the list: a failed books call gives 0 and 0, not the scripted 31.
        QTest::newRow("books fail") << "books" << FakeReply::json(500, Json::object()) << 0 << qint64(0) << 1 << 1
                                    << true;
        QTest::newRow("plans refused with 401")
            << "libraries/7/plans" << FakeReply::json(401, Json{{"message", "Members only."}}) << 1 << qint64(31) << 1
            << -1 << true;
        QTest::newRow("plans fail with 500")
            << "libraries/7/plans" << FakeReply::json(500, Json::object()) << 1 << qint64(31) << 1 << 0 << true;
        QTest::newRow("membership fails")
            << "me/subscriptions" << FakeReply::json(500, Json::object()) << 1 << qint64(31) << 1 << 1 << false;
    }

    void partsFallBackOnTheirOwn()
    {
        QFETCH(QString, failing);
        QFETCH(FakeReply, reply);
        QFETCH(int, books);
        QFETCH(qint64, total);
        QFETCH(int, events);
        QFETCH(int, plans);
        QFETCH(bool, membership);
        storeSignedInSession(container(), QStringLiteral("t-1"));
        // Shortens the wait to 200 ms so that the row whose reply does not come ends in a timeout
        // soon. It has to be set before the page sends its requests.
        container().read(clientProvider)->setTimeouts(5s, 200ms);
        scriptLibraryPage();
        // Must follow scriptLibraryPage(), because it replaces the good reply scripted there for
        // the same path.
        fake().reply("GET", failing, reply);
        Subscription watching;
        const LibraryDetailData page = loadLibraryPage(watching);
        // The library's own data has to arrive whichever of the other parts failed.
        QCOMPARE(page.library.name, QStringLiteral("Central"));
        QCOMPARE(page.books.size(), books);
        QCOMPARE(page.total, total);
        QCOMPARE(page.events.size(), events);
        QCOMPARE(page.plans ? int(page.plans->size()) : -1, plans);
        QCOMPARE(page.membership.has_value(), membership);
    }

    void failedLibrarySendsNothingElse()
    {
        storeSignedInSession(container(), QStringLiteral("t-1"));
        scriptLibraryPage();
        fake().reply("GET", "libraries/7", FakeReply::json(404, Json{{"message", "Library not found."}}));
        const Subscription watching = container().watch(libraryDetailProvider(7), nullptr, [](const auto&) {});
        try {
            runTask(container().future(libraryDetailProvider(7)));
            // Reached if the future gave a page after all; it records the failure and returns.
            QFAIL("expected the page to fail");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), 404);
        }
        // Gives requests that were sent by mistake time to arrive; counting at once could miss
        // them.
        settle();
        QCOMPARE(fake().requestCount(), 1);
    }

    void signingOutRecomputesWithoutTheMembership()
    {
        storeSignedInSession(container(), QStringLiteral("t-1"));
        scriptLibraryPage();
        Subscription watching;
        // Makes sure there is a membership to lose, so the wait below cannot be satisfied by a
        // page that lacked one from the start.
        QVERIFY(loadLibraryPage(watching).membership);
        // Forgets the five requests of the first load, so the counts at the end cover the
        // recomputation alone.
        fake().clear();

        // Nothing else is called: the page has to notice the change of user itself and load again
        // while it is being watched.
        container().set(currentUserProvider, std::nullopt);

        QVERIFY(waitUntil([&] {
            const auto value = container().read(libraryDetailProvider(7));
            // During the recomputation the earlier value may still be there, so the condition asks
            // for a finished load as well as for a missing membership.
            return !value.isLoading() && value.hasValue() && !value.value()->membership;
        }));
        QCOMPARE(fake().requestsTo("GET", "me/subscriptions").size(), 0);
        // The guest's four: library, books, events and plans.
        QCOMPARE(fake().requestCount(), 4);
    }

    void bookPageFollowsTheUser()
    {
        fake().reply("GET", "books/12", answer(Json{{"data", {{"id", 12}, {"is_wishlisted", true}}}}));
        const Subscription watching
            = container().watch(bookDetailProvider(QStringLiteral("12")), nullptr, [](const auto&) {});
        // The first load sends request one. The user set below is a different one from the guest,
        // so the page has to be fetched once more and the count reaches 2.
        QVERIFY(runTask(container().future(bookDetailProvider(QStringLiteral("12")))).wishlisted);

        container().set(currentUserProvider, User{.id = QStringLiteral("77")});

        QVERIFY(waitUntil([&] { return fake().requestCount() == 2; }));
    }

    // Kept for the run: a failure stays until invalidated, a refresh keeps the old value
    // meanwhile, and nobody watching does not drop it.
    void systemContentIsKeptForTheRun()
    {
        // Serves the first request with a failure; the requests after it get the reply scripted
        // next.
        fake().replyOnce("GET", "/api/system/content", FakeReply::json(500, Json::object()));
        // The delay of 200 ms keeps the refresh under way long enough for the loading state to be
        // read further down.
        fake().reply("GET", "/api/system/content",
                     answer(Json{{"data", {{"terms_conditions", {{"title", "Terms"}}}}}}).withDelay(200));
        {
            // Ends with its block, so that nobody watches the provider when its error is looked up
            // afterwards.
            const Subscription watching = container().watch(systemContentProvider, nullptr, [](const auto&) {});
            QVERIFY_THROWS_EXCEPTION(DataException, runTask(container().future(systemContentProvider)));
        }
        // Lets a provider that would be dropped without watchers go away first; the error and the
        // count of 1 then prove that it stayed and did not ask again.
        settle();
        QVERIFY(container().read(systemContentProvider).hasError());
        QCOMPARE(fake().requestCount(), 1);

        // Discards the held error, so the next watch sends the second request, which succeeds.
        container().invalidate(systemContentProvider);
        const Subscription watching = container().watch(systemContentProvider, nullptr, [](const auto&) {});
        QCOMPARE(runTask(container().future(systemContentProvider)).data.page(ContentPageType::Terms)->title,
                 QStringLiteral("Terms"));

        container().invalidate(systemContentProvider);
        const auto refreshing = container().read(systemContentProvider);
        // Both must hold at once: a new load is running, and the terms loaded earlier can still be
        // shown.
        QVERIFY(refreshing.isLoading());
        QVERIFY(refreshing.hasValue());
        runTask(container().future(systemContentProvider));
        // The failure, the first success and the refresh make three. The refresh is awaited before
        // this, so it is not left running when the fixture goes.
        QCOMPARE(fake().requestCount(), 3);
    }

    // A failed option list is held (the screen shows its note), then asked again once
    // invalidated; a loaded one is not asked again.
    void optionListFailureHeldUntilInvalidated()
    {
        // As above, one failure and then success, so a second request made too early would show as
        // a loaded list instead of an error.
        fake().replyOnce("GET", "base-data/languages", FakeReply::json(500, Json::object()));
        fake().reply("GET", "base-data/languages", answer(Json{{"data", {{{"id", 2}, {"name", "Urdu"}}}}}));
        {
            const Subscription watching = container().watch(bookLanguagesProvider, nullptr, [](const auto&) {});
            QVERIFY_THROWS_EXCEPTION(DataException, runTask(container().future(bookLanguagesProvider)));
        }
        // Time without a watcher: the failure has to outlast it, and the new watcher below must
        // find the error instead of starting another request.
        settle();
        {
            const Subscription watching = container().watch(bookLanguagesProvider, nullptr, [](const auto&) {});
            QVERIFY(container().read(bookLanguagesProvider).hasError());
        }
        // Watching again has not sent anything; the one request is still the failed one.
        QCOMPARE(fake().requestCount(), 1);

        container().invalidate(bookLanguagesProvider);
        const Subscription watching = container().watch(bookLanguagesProvider, nullptr, [](const auto&) {});
        QCOMPARE(runTask(container().future(bookLanguagesProvider)).size(), 1);
        QCOMPARE(container().read(bookLanguagesProvider).value()->first().name, QStringLiteral("Urdu"));
        // The second request came from the invalidation, and reading the loaded list afterwards
        // added none.
        QCOMPARE(fake().requestCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDiscoveryState)
#include "tst_discovery_state.moc"
