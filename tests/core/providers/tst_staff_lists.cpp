/*
 * Runs the three paged staff lists (copies, loans, memberships) against a fake service and checks
 * both the requests they send and the states they pass through. A test sets up the replies, starts
 * a list by keeping its provider watched, waits for it to settle, then loads more pages, changes a
 * filter or invalidates it. Copies replies come from a handler that reads the CopiesScript on each
 * request, so a test can change delays and failures while it runs. Record ids encode search and
 * page, which makes it visible which answer ended up in the list.
 */
#include <QtTest>

#include "providers/staff_lists.h"
#include "repository/auth_repository.h"
#include "support/session_fixture.h"
#include "support/staff_session.h"
#include "support/test_helpers.h"

namespace {

using CopiesValue = AsyncValue<StaffPage<StaffCopy>>;

// Page `page` of `lastPage`: two records numbered from `base` + 10 × page.
Json pageAnswer(int base, int page, int lastPage, Json stats = Json::object())
{
    // Ids tell where a record came from: base 0, page 2 gives 21 and 22, while base 100, page 1
    // gives 111 and 112.
    const int first = base + 10 * page;
    // Each page holds two records, so the total follows from the page count: 3 pages give 6.
    return Json{{"data", {{{"id", first + 1}}, {{"id", first + 2}}}},
                {"meta",
                 {{"pagination", {{"current_page", page}, {"last_page", lastPage}, {"total", 2 * lastPage}}},
                  {"stats", std::move(stats)}}}};
}

// Reads the value whatever the state is, so records kept during a refresh or under an error are
// listed too; without a value the list is empty.
template <class Record>
QList<qint64> idsOf(const AsyncValue<StaffPage<Record>>& value)
{
    QList<qint64> ids;
    if (value.value()) {
        for (const Record& record : value.value()->items)
            ids << record.id;
    }
    return ids;
}

// How the copies list answers: records by search text (none: 0, else 100), a delay
// and a failure per page as the test sets them.
struct CopiesScript
{
    int lastPage = 3;
    QMap<int, int> delayMs;  // by page
    QMap<int, int> failuresLeft;  // by page: answered with 500 while above 0
    bool failSearches = false;  // a search text gets 500
};

}  // namespace

Q_DECLARE_METATYPE(StaffListChange)

// The three staff lists against the fake service, for a signed-in owner.
class TestStaffLists : public QObject
{
    Q_OBJECT

private:
    // Owns the container and the fake service, so references taken from either are valid only
    // until cleanup() resets it.
    std::unique_ptr<StaffSession> session;
    CopiesScript copies;

    ProviderContainer& container() { return session->container(); }
    FakeService& fake() { return session->fake(); }
    StaffCopiesNotifier& copiesList() { return container().notifier(staffCopiesProvider); }
    CopiesValue copiesState() { return container().read(staffCopiesProvider); }

    template <class P>
    void keepWatched(const P& provider)
    {
        session->keepWatched(provider);
    }
    QStringList requests() const { return session->requests(); }

    // Counts requests for one page, failed ones included; each comparison adds 1 or 0. After pages
    // 1, 2 and a second try of 2, the result for page 2 is 2.
    int copiesPageRequests(int page) const
    {
        int count = 0;
        for (const RecordedRequest& request :
             session->fake().requestsTo(QStringLiteral("GET"), QStringLiteral("owner/copies")))
            count += request.queryValue(QStringLiteral("page")).toInt() == page;
        return count;
    }

    // Watches the copies list and waits for its first page.
    void openCopies()
    {
        // Watching is what starts the first request. The wait ends on an error as well as on
        // records, so tests check the content themselves.
        keepWatched(staffCopiesProvider);
        QVERIFY(waitUntil([this] { return !copiesState().isLoading(); }));
    }

    // Loading a further page does not show in isLoading() but as loadingMore inside the value, so
    // both have to be off before the list is at rest.
    bool copiesSettled()
    {
        const CopiesValue state = copiesState();
        return !state.isLoading() && !(state.value() && state.value()->loadingMore);
    }

private Q_SLOTS:
    void init()
    {
        session = std::make_unique<StaffSession>();
        // Replaced before the handler is registered, so delays and failures from an earlier test
        // do not leak into this one.
        copies = CopiesScript();
        fake().on(QStringLiteral("GET"), QStringLiteral("owner/copies"), [this](const RecordedRequest& request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            const bool search = request.hasQueryItem(QStringLiteral("search"));
            // value() returns 0 for a page without an entry, so pages fail only when a test asks
            // for it.
            if ((search && copies.failSearches) || copies.failuresLeft.value(page) > 0) {
                // A failed search lowers the count too. From 0 it goes to -1, which the check
                // above still reads as no failure left.
                --copies.failuresLeft[page];
                return FakeReply::json(500, Json{{"message", "Boom"}}).withDelay(copies.delayMs.value(page));
            }
            return FakeReply::json(200, pageAnswer(search ? 100 : 0, page, copies.lastPage))
                .withDelay(copies.delayMs.value(page));
        });
    }

    void cleanup() { session.reset(); }

    void eachListAsksForItsFirstPage_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("request");
        // The expected texts also pin the default filters: copies send no status, loans send
        // active and memberships send pending.
        QTest::newRow("copies") << 0 << "GET owner/copies per_page=25 page=1";
        QTest::newRow("loans") << 1 << "GET owner/loans status=active per_page=25 page=1";
        QTest::newRow("memberships") << 2 << "GET owner/memberships tab=pending per_page=25 page=1";
    }
    void eachListAsksForItsFirstPage()
    {
        QFETCH(int, list);
        QFETCH(QString, request);
        // Loans and memberships both get a reply in every row, although only the list chosen by
        // the row is watched.
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/loans"), FakeReply::json(200, pageAnswer(0, 1, 1)));
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/memberships"),
                     FakeReply::json(200, pageAnswer(0, 1, 1)));
        if (list == 0)
            keepWatched(staffCopiesProvider);
        else if (list == 1)
            keepWatched(staffLoansProvider);
        else
            keepWatched(staffMembershipsProvider);

        QVERIFY(waitUntil([this] { return fake().requestCount() == 1; }));
        // Comparing the whole list of requests, and not just looking for one, also shows that
        // watching one list does not start another.
        QCOMPARE(requests(), QStringList{request});
    }

    void loadMoreAppendsTheNextPage()
    {
        openCopies();
        QCOMPARE(idsOf(copiesState()), (QList<qint64>{11, 12}));

        runTask(copiesList().loadMore());

        // The new records come after the old ones, and page moves on to 2, the number from which
        // the following request is derived.
        QCOMPARE(idsOf(copiesState()), (QList<qint64>{11, 12, 21, 22}));
        QCOMPARE(copiesState().value()->page, 2);
        QCOMPARE(requests().last(), QStringLiteral("GET owner/copies per_page=25 page=2"));
    }

    void loadMoreOnTheLastPageAsksNothing()
    {
        // Has to be set before the list opens, because the first answer carries last_page and the
        // list judges by it whether more can follow.
        copies.lastPage = 1;
        openCopies();
        runTask(copiesList().loadMore());
        QCOMPARE(fake().requestCount(), 1);
    }

    void twoLoadMoreCallsSendOneRequest()
    {
        openCopies();
        // Holds page 2 back for 100 ms, so the second call is made while the first is still
        // waiting for its answer.
        copies.delayMs[2] = 100;
        Outcome first;
        Outcome second;
        auto a = capture(copiesList().loadMore(), first);
        auto b = capture(copiesList().loadMore(), second);
        // Checked without an event loop turn in between: loadingMore has to be set before
        // loadMore() first suspends, since that is what a second call can see.
        QVERIFY(copiesState().value()->loadingMore);
        // The call that sends nothing has to finish as well, not hang.
        QVERIFY(waitUntil([&] { return first.done && second.done; }));
        QCOMPARE(copiesPageRequests(2), 1);
        QCOMPARE(idsOf(copiesState()), (QList<qint64>{11, 12, 21, 22}));
    }

    void aLatePageForAnOldSearchIsDropped()
    {
        openCopies();
        // Page 2 of the old list takes 200 ms while page 1 of the search has no delay, so the
        // answers arrive in the reverse order of their requests.
        copies.delayMs[2] = 200;
        Outcome more;
        auto running = capture(copiesList().loadMore(), more);
        // Waits until the request has really gone out; changing the search earlier would not
        // produce a late answer.
        QVERIFY(waitUntil([this] { return copiesPageRequests(2) == 1; }));

        container().set(staffCopiesSearchProvider, QStringLiteral("emma"));
        QVERIFY(waitUntil([this] { return !copiesState().isLoading(); }));
        QCOMPARE(idsOf(copiesState()), (QList<qint64>{111, 112}));

        QVERIFY(waitUntil([&] { return more.done; }));
        // Checked again once the old call has ended: had 21 and 22 been appended, or page been
        // moved to 2, it would show only now.
        QCOMPARE(idsOf(copiesState()), (QList<qint64>{111, 112}));
        QCOMPARE(copiesState().value()->loadingMore, false);
        QCOMPARE(copiesState().value()->page, 1);
    }

    void aFailedPageKeepsTheRecordsAndIsTriedAgain()
    {
        openCopies();
        // One failure only: the first request for page 2 gets a 500 and the next one succeeds.
        copies.failuresLeft[2] = 1;

        runTask(copiesList().loadMore());
        CopiesValue state = copiesState();
        // A failed further page is reported through loadMoreFailed in the value, not as an error
        // of the whole list, so the records already loaded stay usable.
        QVERIFY(!state.hasError());
        QCOMPARE(idsOf(state), (QList<qint64>{11, 12}));
        QCOMPARE(state.value()->loadingMore, false);
        QCOMPARE(state.value()->loadMoreFailed, true);

        // The delay keeps the retry in flight long enough to see that it clears the failure flag
        // and sets loadingMore at once.
        copies.delayMs[2] = 50;
        Outcome retry;
        auto running = capture(copiesList().loadMore(), retry);
        QCOMPARE(copiesState().value()->loadMoreFailed, false);
        QCOMPARE(copiesState().value()->loadingMore, true);
        QVERIFY(waitUntil([&] { return retry.done; }));
        QCOMPARE(idsOf(copiesState()), (QList<qint64>{11, 12, 21, 22}));
        // One failed and one successful request for the same page: the failure must not move the
        // page number on, or page 2 would be skipped.
        QCOMPARE(copiesPageRequests(2), 2);
    }

    void countsAreCarriedOverAPageWithoutThem()
    {
        fake().on(QStringLiteral("GET"), QStringLiteral("owner/loans"), [](const RecordedRequest& request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            // Page 1 sends both counts, page 2 sends none and page 3 sends only active.
            const Json stats = page == 1 ? Json{{"active", 4}, {"overdue", 1}}
                : page == 2              ? Json::object()
                                         : Json{{"active", 3}};
            return FakeReply::json(200, pageAnswer(0, page, 3, stats));
        });
        keepWatched(staffLoansProvider);
        QVERIFY(waitUntil([this] { return !container().read(staffLoansProvider).isLoading(); }));
        StaffLoansNotifier& loans = container().notifier(staffLoansProvider);
        const auto stats = [this] { return container().read(staffLoansProvider).value()->stats; };

        runTask(loans.loadMore());
        // Page 2 came without counts, so those of page 1 remain: active 4, overdue 1.
        QCOMPARE(stats(), (QMap<QString, qint64>{{"active", 4}, {"overdue", 1}}));
        runTask(loans.loadMore());
        // Counts that do arrive replace the old set as a whole. Page 3 brings active 3, and
        // overdue is gone, not carried over at 1.
        QCOMPARE(stats(), (QMap<QString, qint64>{{"active", 3}}));
    }

    // Records kept under the error of a rebuild belong to the old search: nothing is
    // appended to them.
    void nothingIsAppendedToRecordsOfAnEarlierBuild()
    {
        openCopies();
        // Set after the first page has loaded, so the rebuild for the search fails while records
        // 11 and 12 are there to be kept.
        copies.failSearches = true;
        container().set(staffCopiesSearchProvider, QStringLiteral("emma"));
        QVERIFY(waitUntil([this] { return !copiesState().isLoading(); }));
        QVERIFY(copiesState().hasError());
        QCOMPARE(idsOf(copiesState()), (QList<qint64>{11, 12}));
        // Starts the request count over, so the 0 expected below covers loadMore() alone.
        fake().clear();

        runTask(copiesList().loadMore());

        QCOMPARE(fake().requestCount(), 0);
        QVERIFY(copiesState().hasError());
        QCOMPARE(idsOf(copiesState()), (QList<qint64>{11, 12}));
    }

    void theStateTellsRefreshReloadAndAppendApart()
    {
        // Affects only requests with a search text, so the steps before the search is set run
        // normally.
        copies.failSearches = true;
        QList<StaffListChange> changes;
        // sub has to stay in scope for the whole test, as it holds the listener that fills
        // changes.
        auto sub = container().listen(
            staffCopiesProvider, nullptr,
            [&](const CopiesValue* previous, const CopiesValue& next) { changes << staffListChange(previous, next); });
        QVERIFY(waitUntil([this] { return copiesSettled(); }));
        runTask(copiesList().loadMore());
        // Rebuilds with the same filters, which has to read as Refreshing; the search set further
        // down changes the filter and has to read as Reloading.
        container().invalidate(staffCopiesProvider);
        QCOMPARE(idsOf(copiesState()), (QList<qint64>{11, 12, 21, 22}));  // still in view
        QVERIFY(waitUntil([this] { return copiesSettled(); }));
        container().set(staffCopiesSearchProvider, QStringLiteral("emma"));
        QVERIFY(waitUntil([this] { return copiesSettled(); }));

        // Step by step: the first page gives Replaced; loadMore() gives Appended twice, when it
        // starts and when its page arrives; the invalidation gives Refreshing, then Replaced; the
        // failing search gives Reloading, then Failed.
        QCOMPARE(
            changes,
            (QList<StaffListChange>{StaffListChange::Replaced, StaffListChange::Appended, StaffListChange::Appended,
                                    StaffListChange::Refreshing, StaffListChange::Replaced, StaffListChange::Reloading,
                                    StaffListChange::Failed}));
        // Loading needs a missing previous state, which the listener above did not report, so it
        // is checked by a direct call.
        QCOMPARE(staffListChange<StaffCopy>(nullptr, CopiesValue::loading()), StaffListChange::Loading);
    }

    void aLibraryChoiceReloadsEveryList()
    {
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/loans"), FakeReply::json(200, pageAnswer(0, 1, 1)));
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/memberships"),
                     FakeReply::json(200, pageAnswer(0, 1, 1)));
        keepWatched(staffCopiesProvider);
        keepWatched(staffLoansProvider);
        keepWatched(staffMembershipsProvider);
        QVERIFY(waitUntil([this] { return fake().requestCount() == 3; }));
        // Drops the three opening requests, so the next wait for three counts only those caused by
        // the library choice.
        fake().clear();

        container().set(selectedStaffLibraryIdProvider, 7);

        QVERIFY(waitUntil([this] { return fake().requestCount() == 3; }));
        QStringList seen = requests();
        // The lists load independently, so the order of their requests is not part of what is
        // checked.
        seen.sort();
        QCOMPARE(seen,
                 (QStringList{"GET owner/copies per_page=25 page=1 library_id=7",
                              "GET owner/loans status=active per_page=25 page=1 library_id=7",
                              "GET owner/memberships tab=pending per_page=25 page=1 library_id=7"}));
    }

    void filtersOutliveASignOut()
    {
        // Each of these differs from its default, and no list is watched yet, so setting them
        // sends nothing that has to be waited for.
        container().set(staffCopiesSearchProvider, QStringLiteral("emma"));
        container().set(staffCopiesStatusProvider, QStringLiteral("lost"));
        container().set(staffLoansSearchProvider, QStringLiteral("ali"));
        container().set(staffLoansStatusProvider, QStringLiteral("overdue"));
        container().set(staffMembershipSearchProvider, QStringLiteral("khan"));
        container().set(staffMembershipTabProvider, QStringLiteral("history"));
        container().set(selectedStaffLibraryIdProvider, 7);

        runTask(container().read(authRepository)->removeAllData(false));
        // Signs in again with another token and sets the user anew, so the loans list can load for
        // a signed-in owner after the sign-out.
        storeSignedInSession(container(), QStringLiteral("t-2"));
        container().set(currentUserProvider, User::fromJson(StaffSession::account()));
        fake().clear();
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/loans"), FakeReply::json(200, pageAnswer(0, 1, 1)));
        keepWatched(staffLoansProvider);

        QVERIFY(waitUntil([this] { return fake().requestCount() == 1; }));
        // The loans filters come back in the request, but library_id=7 does not: the library
        // choice ends with the session while the filters stay.
        QCOMPARE(requests(), QStringList{"GET owner/loans status=overdue per_page=25 page=1 search=ali"});
        QCOMPARE(container().read(staffCopiesSearchProvider), QStringLiteral("emma"));
        QCOMPARE(container().read(staffCopiesStatusProvider), std::optional<QString>(QStringLiteral("lost")));
        QCOMPARE(container().read(staffMembershipSearchProvider), QStringLiteral("khan"));
        QCOMPARE(container().read(staffMembershipTabProvider), QStringLiteral("history"));
    }

    void refreshingCirculationReloadsTheListsCopyPagesAndDashboard()
    {
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/loans"), FakeReply::json(200, pageAnswer(0, 1, 1)));
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/memberships"),
                     FakeReply::json(200, pageAnswer(0, 1, 1)));
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/copies/41"),
                     FakeReply::json(200, Json{{"data", {{"copy", {{"id", 41}}}}}}));
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                     FakeReply::json(200, Json{{"success", true}, {"data", Json::object()}}));
        keepWatched(staffCopiesProvider);
        keepWatched(staffLoansProvider);
        keepWatched(staffMembershipsProvider);
        keepWatched(staffCopyDetailProvider(41));
        keepWatched(apiStaffDashboardNotifierProvider);
        // Five providers are watched but four requests are awaited; the dashboard request belongs
        // to the list checked after the refresh.
        QVERIFY(waitUntil([this] { return fake().requestCount() == 4; }));
        // Lets the copies list and the copy page receive their values first, so the refresh starts
        // from loaded data.
        QVERIFY(
            waitUntil([this] { return copiesSettled() && container().read(staffCopyDetailProvider(41)).hasValue(); }));
        fake().clear();

        refreshStaffCirculation(container());

        // Read straight after the call, with no event loop turn: the three lists have to be marked
        // as refreshing by the time refreshStaffCirculation() returns.
        QVERIFY(copiesState().isRefreshing());
        QVERIFY(container().read(staffLoansProvider).isRefreshing());
        QVERIFY(container().read(staffMembershipsProvider).isRefreshing());
        // Both conditions are needed: the dashboard may already be at Data while another of the
        // five requests has still to be sent.
        QVERIFY(waitUntil([this] {
            return container().read(apiStaffDashboardNotifierProvider).state == States::Data
                && fake().requestCount() == 5;
        }));
        QStringList seen = requests();
        seen.sort();
        // In the sorted order the list request comes before owner/copies/41, because a space sorts
        // before a slash.
        QCOMPARE(seen,
                 (QStringList{"GET owner/copies per_page=25 page=1", "GET owner/copies/41",
                              "GET owner/dashboard period=30", "GET owner/loans status=active per_page=25 page=1",
                              "GET owner/memberships tab=pending per_page=25 page=1"}));
    }
};

QTEST_GUILESS_MAIN(TestStaffLists)
#include "tst_staff_lists.moc"
