/*
 * Drives the staff providers through a container wired to a fake HTTP service, then checks both
 * the requests that went out and the state left behind. init() gives each test its own session and
 * a default dashboard route. Dashboard answers carry a period, which travels from the reply
 * through the notifier into the shown model and tells a test which answer it is looking at. A load
 * test watches the notifier first, changes selection or period where the defaults do not do, and
 * then runs the load. Where something must be seen during a load, capture() starts it and
 * waitUntil() sees it finish.
 */
#include <QtTest>

#include "providers/staff_state.h"
#include "repository/auth_repository.h"
#include "support/staff_session.h"
#include "support/test_helpers.h"

namespace {

// Wraps a payload in the success envelope without a message. The payload is taken by value and
// moved, so callers can pass a temporary without a copy.
Json okAnswer(Json data)
{
    return Json{{"success", true}, {"data", std::move(data)}};
}

// A dashboard that tells which period it was asked for.
Json dashboardAnswer(int period)
{
    // The period is written twice: copies is ten times the period, so 30 days give 300, and
    // insights repeats it unchanged for shownPeriod().
    return Json{{"success", true},
                {"message", "OK"},
                {"data", {{"stats", {{"copies", period * 10}}}, {"insights", {{"period", period}}}}}};
}

}  // namespace

// States is a column type in outcomes_data(), and Qt Test keeps columns through the meta-type
// system. The macro has to stand at global scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(States)

// The staff area's state values, cached reads and dashboard notifier against the fake
// service, for a signed-in owner of libraries 7 and 8.
class TestStaffState : public QObject
{
    Q_OBJECT

private:
    // Filled by init() and emptied by cleanup(). The helpers below dereference it unchecked, so
    // they may be called only between the two.
    std::unique_ptr<StaffSession> session;

    ProviderContainer& container() { return session->container(); }
    FakeService& fake() { return session->fake(); }
    ApiStaffDashboardNotifier& dashboard() { return container().notifier(apiStaffDashboardNotifierProvider); }
    // Returns the model by value: a snapshot that does not follow later changes. Read it again
    // after each step.
    ApiStatesModel<StaffDashboard> dashboardState() { return container().read(apiStaffDashboardNotifierProvider); }

    // A template because the watched providers, including those made from an id such as
    // staffRoomsProvider(7), need not share one type.
    template <class P>
    void keepWatched(const P& provider)
    {
        session->keepWatched(provider);
    }
    QStringList requests() const { return session->requests(); }

    // The period of the dashboard shown; 0 without one.
    qint64 shownPeriod()
    {
        // The reference binds to a member of a returned temporary, which keeps the whole model
        // alive until the end of the function.
        const auto& data = dashboardState().data;
        // Data and insights may each be missing. The 0 cannot be mistaken for a real answer, since
        // the tests use 7, 30 and 90.
        return data && data->insights ? data->insights->period : 0;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the selection or requests of the one before.
    void init()
    {
        session = std::make_unique<StaffSession>();
        // Echoes the requested period, so a wrong query shows up in the model too; a missing
        // period would read as 0. Tests that need another answer register the same route again.
        fake().on(QStringLiteral("GET"), QStringLiteral("owner/dashboard"), [](const RecordedRequest& request) {
            return FakeReply::json(200, dashboardAnswer(request.queryValue(QStringLiteral("period")).toInt()));
        });
    }

    void cleanup() { session.reset(); }

    // Selected library is a lookup of the selected id in the profile: no id gives nothing, 8 gives
    // East, and 99, which is not listed, gives nothing rather than an error.
    void profileAndSelectionFollowTheAccount()
    {
        QCOMPARE(container().read(staffProfileProvider)->libraries.size(), 2);
        QCOMPARE(container().read(selectedStaffLibraryProvider), std::nullopt);
        container().set(selectedStaffLibraryIdProvider, 8);
        QCOMPARE(container().read(selectedStaffLibraryProvider)->name, std::optional<QString>(QStringLiteral("East")));
        container().set(selectedStaffLibraryIdProvider, 99);
        QCOMPARE(container().read(selectedStaffLibraryProvider), std::nullopt);

        // Goes back to a listed id first. The empty library below then comes from the account
        // without a staff profile, not from the unknown id 99.
        container().set(selectedStaffLibraryIdProvider, 7);
        container().set(currentUserProvider, User::fromJson(StaffSession::account(false)));
        QCOMPARE(container().read(staffProfileProvider), std::nullopt);
        QCOMPARE(container().read(selectedStaffLibraryProvider), std::nullopt);
    }

    // load() without an argument refreshes the profile. The list comparison also fixes the order:
    // the account comes before the dashboard, and 300 copies are 30 days times ten.
    void loadReReadsTheAccountFirst()
    {
        keepWatched(apiStaffDashboardNotifierProvider);
        runTask(dashboard().load());

        QCOMPARE(requests(), (QStringList{"GET auth/me", "GET owner/dashboard period=30"}));
        QCOMPARE(dashboardState().state, States::Data);
        QCOMPARE(dashboardState().message, QStringLiteral("OK"));
        QCOMPARE(dashboardState().data->copies, 300);
    }

    // Column names and types must match the QFETCH calls of the test below, or the fetch fails at
    // run time.
    void loadForTheSelectionAndPeriod_data()
    {
        QTest::addColumn<std::optional<qint64>>("selected");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("request");
        QTest::addColumn<std::optional<qint64>>("selectedAfter");
        QTest::newRow("all libraries") << std::optional<qint64>() << 30 << "GET owner/dashboard period=30"
                                       << std::optional<qint64>();
        QTest::newRow("library 7 over 90 days")
            << std::optional<qint64>(7) << 90 << "GET owner/dashboard period=90 library_id=7"
            << std::optional<qint64>(7);
        // The account lists 7 and 8, so 99 is stale: the request goes out without library_id and
        // the selection reads empty afterwards.
        QTest::newRow("a library the profile no longer lists is cleared first")
            << std::optional<qint64>(99) << 7 << "GET owner/dashboard period=7" << std::optional<qint64>();
    }
    void loadForTheSelectionAndPeriod()
    {
        QFETCH(std::optional<qint64>, selected);
        QFETCH(int, period);
        QFETCH(QString, request);
        QFETCH(std::optional<qint64>, selectedAfter);
        keepWatched(apiStaffDashboardNotifierProvider);
        // Selection and period are in place before the load, which builds its query from them.
        container().set(selectedStaffLibraryIdProvider, selected);
        container().set(staffDashboardPeriodProvider, period);

        runTask(dashboard().load(false));

        // Without refreshProfile the account is not asked for.
        QCOMPARE(requests(), QStringList{request});
        QCOMPARE(container().read(selectedStaffLibraryIdProvider), selectedAfter);
        QCOMPARE(shownPeriod(), period);
    }

    // A reload must not blank the screen: the old dashboard stays in the model under the Loading
    // state until the new answer replaces it.
    void loadingKeepsTheDashboardShown()
    {
        keepWatched(apiStaffDashboardNotifierProvider);
        runTask(dashboard().load(false));
        // The selected period is still 30. The 90 in this answer is only a mark that tells the
        // second dashboard from the first, and the 100 ms delay leaves time to look at the state
        // in between.
        fake().on(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                  [](const RecordedRequest&) { return FakeReply::json(200, dashboardAnswer(90)).withDelay(100); });

        Outcome done;
        auto running = capture(dashboard().load(false), done);
        // Checked straight after the start, with no wait. The first load's message, OK, is already
        // gone while its data is still there.
        QCOMPARE(dashboardState().state, States::Loading);
        QCOMPARE(dashboardState().message, QString());
        QCOMPARE(shownPeriod(), 30);
        QVERIFY(waitUntil([&] { return done.done; }));
        QCOMPARE(shownPeriod(), 90);
    }

    // Each row pairs a reply with the state and message it must end in. A 200 is not enough for
    // Data: the body must be an object with success and data.
    void outcomes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<States>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("success false") << FakeReply::json(200, Json{{"success", false}, {"message", "Library closed"}})
                                       << States::Error << QStringLiteral("Library closed");
        QTest::newRow("success without data")
            << FakeReply::json(200, Json{{"success", true}}) << States::Error << QString();
        // The element inside the list would be a good dashboard on its own, so the list around it
        // is what makes this an error.
        QTest::newRow("body that is a list")
            << FakeReply::json(200, Json::array({dashboardAnswer(30)})) << States::Error << QString();
        QTest::newRow("401") << FakeReply::json(401, Json{{"message", "Token expired"}}) << States::SessionExpired
                             << QStringLiteral("Token expired");
        // The service's own text, Boom, is not shown for a 500; a fixed message takes its place.
        // The 401 above and the 422 below do pass their text on.
        QTest::newRow("500") << FakeReply::json(500, Json{{"message", "Boom"}}) << States::Error
                             << QStringLiteral("Internal server error");
        QTest::newRow("field errors as text")
            << FakeReply::json(422, Json{{"errors", {{"period", {"Pick 7, 30 or 90."}}}}}) << States::Error
            << QStringLiteral("Pick 7, 30 or 90.");
    }
    void outcomes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(States, state);
        QFETCH(QString, message);
        keepWatched(apiStaffDashboardNotifierProvider);
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"), reply);

        runTask(dashboard().load(false));

        QCOMPARE(dashboardState().state, state);
        QCOMPARE(dashboardState().message, message);
        // This is the first load of a new session, so empty data means that a failure adds none.
        // It does not tell what a failure does to a dashboard already shown.
        QCOMPARE(dashboardState().data, std::nullopt);
    }

    // The refreshed account no longer has a staff profile, so the load restarts the interface at
    // /home and ends there. The task finishes although the state stays Loading, and no dashboard
    // request follows.
    void anAreaSwitchLeavesLoadingAndAsksNothing()
    {
        keepWatched(apiStaffDashboardNotifierProvider);
        fake().reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
                     FakeReply::json(200, okAnswer(StaffSession::account(false))));

        runTask(dashboard().load());

        QCOMPARE(session->ui->restarts, QStringList{QStringLiteral("/home")});
        QCOMPARE(dashboardState().state, States::Loading);
        QCOMPARE(requests(), QStringList{QStringLiteral("GET auth/me")});
    }

    // 7 days, then 90 before the 7-day answer is in: the dashboard ends on 90 days,
    // whatever the late answer is.
    void theLatestLoadWins_data()
    {
        // The status of the overtaken 7-day answer. The failures matter as much as the data,
        // because an error or an expired session must not replace the newer dashboard either.
        QTest::addColumn<int>("lateStatus");
        QTest::newRow("late data") << 200;
        QTest::newRow("late failure") << 500;
        QTest::newRow("late 401") << 401;
    }
    void theLatestLoadWins()
    {
        QFETCH(int, lateStatus);
        keepWatched(apiStaffDashboardNotifierProvider);
        bool lateAnswered = false;
        fake().on(QStringLiteral("GET"), QStringLiteral("owner/dashboard"), [&](const RecordedRequest& request) {
            const int period = request.queryValue(QStringLiteral("period")).toInt();
            if (period != 7)
                return FakeReply::json(200, dashboardAnswer(period));
            // Set when the request reaches the fake, which is 200 ms before its answer goes out.
            lateAnswered = true;
            const Json body = lateStatus == 200 ? dashboardAnswer(7) : Json{{"message", "Token expired"}};
            return FakeReply::json(lateStatus, body).withDelay(200);
        });
        QList<States> states;
        // Records each state the watcher is told of, in order. The subscription is held in sub for
        // the rest of the test.
        auto sub = container().watch(apiStaffDashboardNotifierProvider, nullptr,
                                     [&](const ApiStatesModel<StaffDashboard>& model) { states << model.state; });

        container().set(staffDashboardPeriodProvider, 7);
        Outcome sevenDays;
        auto seven = capture(dashboard().load(false), sevenDays);
        // Holds the second load back until the first request is at the service, so the two really
        // overlap.
        QVERIFY(waitUntil([&] { return lateAnswered; }));
        container().set(staffDashboardPeriodProvider, 90);
        runTask(dashboard().load(false));
        QCOMPARE(shownPeriod(), 90);

        // The first load has to finish before the final checks; until then a wrong late write
        // could still be on its way.
        QVERIFY(waitUntil([&] { return sevenDays.done; }));
        QCOMPARE(dashboardState().state, States::Data);
        QCOMPARE(shownPeriod(), 90);
        // One Loading for each load and one Data from the 90-day answer. A fourth entry would mean
        // the late answer had changed the state.
        QCOMPARE(states, (QList<States>{States::Loading, States::Loading, States::Data}));
    }

    // The period of the revenue screen changes its own read only.
    void revenueReadsFollowTheirPeriodAndLibrary()
    {
        fake().on(QStringLiteral("GET"), QStringLiteral("owner/revenue"), [](const RecordedRequest&) {
            return FakeReply::json(200, okAnswer(Json{{"currency", "PKR"}}));
        });
        keepWatched(staffRevenueProvider);
        keepWatched(staffRevenue30Provider);
        QVERIFY(waitUntil([this] {
            return container().read(staffRevenueProvider).hasValue()
                && container().read(staffRevenue30Provider).hasValue();
        }));
        // Both providers start at 30 days and each sends its own request, so the same line appears
        // twice.
        QCOMPARE(requests(), (QStringList{"GET owner/revenue period=30", "GET owner/revenue period=30"}));

        fake().clear();
        container().set(staffRevenuePeriodProvider, QStringLiteral("90"));
        QVERIFY(waitUntil([this] { return !container().read(staffRevenueProvider).isLoading(); }));
        // Gives a wrongly triggered 30-day read time to reach the fake; without the pause it could
        // be missed.
        QTest::qWait(50);
        QCOMPARE(requests(), QStringList{"GET owner/revenue period=90"});

        fake().clear();
        container().set(selectedStaffLibraryIdProvider, 7);
        // Both reads depend on the selected library, so one change sends two requests. Their order
        // is not fixed, which is why the list is sorted before it is compared.
        QVERIFY(waitUntil([this] { return fake().requestCount() == 2; }));
        QStringList both = requests();
        both.sort();
        QCOMPARE(both,
                 (QStringList{"GET owner/revenue period=30 library_id=7", "GET owner/revenue period=90 library_id=7"}));
    }

    void refreshingLibrariesReadsThePlacesThenTheDashboardWithTheAccount()
    {
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/libraries"),
                     FakeReply::json(200, okAnswer(Json::array())));
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/libraries/7"),
                     FakeReply::json(200, okAnswer(Json{{"id", 7}})));
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/libraries/7/rooms"),
                     FakeReply::json(200, okAnswer(Json::array())));
        fake().reply(QStringLiteral("GET"), QStringLiteral("owner/rooms/3/shelves"),
                     FakeReply::json(200, okAnswer(Json::array())));
        keepWatched(staffLibrariesProvider);
        keepWatched(staffLibraryDetailProvider(7));
        keepWatched(staffRoomsProvider(7));
        keepWatched(staffShelvesProvider(3));
        keepWatched(apiStaffDashboardNotifierProvider);
        // Five providers are watched but four requests are expected: watching the dashboard
        // notifier does not start a load.
        QVERIFY(waitUntil([this] { return fake().requestCount() == 4; }));
        QVERIFY(waitUntil([this] { return container().read(staffShelvesProvider(3)).hasValue(); }));
        // Forgets the recorded requests while the replies stay registered, as the dashboard
        // reaching Data below shows.
        fake().clear();

        runTask(refreshStaffLibraries(container()));

        QCOMPARE(dashboardState().state, States::Data);
        const QStringList seen = requests();
        // The set comparison below ignores order and would hide a request sent twice, so the count
        // is checked first.
        QCOMPARE(seen.size(), 6);
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()),
                 (QSet<QString>{"GET owner/libraries", "GET owner/libraries/7", "GET owner/libraries/7/rooms",
                                "GET owner/rooms/3/shelves", "GET auth/me", "GET owner/dashboard period=30"}));
        // The dashboard is asked for once the account has been read again.
        QCOMPARE(seen.last(), QStringLiteral("GET owner/dashboard period=30"));
    }

    // Moves each value off its default before signing out, so that a reset can be seen: index 2 to
    // 0, library 7 to none, period 90 to 30. The revenue period must still be 365.
    void signingOutResetsTheSessionsValuesAndKeepsTheRevenuePeriod()
    {
        keepWatched(apiStaffDashboardNotifierProvider);
        runTask(dashboard().load(false));
        container().set(staffNavigationIndexProvider, 2);
        container().set(selectedStaffLibraryIdProvider, 7);
        container().set(staffDashboardPeriodProvider, 90);
        container().set(staffRevenuePeriodProvider, QStringLiteral("365"));

        // The test resets no provider itself; the changes below all follow from this one call.
        runTask(container().read(authRepository)->removeAllData(false));

        QCOMPARE(container().read(staffNavigationIndexProvider), 0);
        QCOMPARE(container().read(selectedStaffLibraryIdProvider), std::nullopt);
        QCOMPARE(container().read(staffDashboardPeriodProvider), 30);
        QCOMPARE(dashboardState().state, States::Idle);
        QCOMPARE(dashboardState().data, std::nullopt);
        QCOMPARE(container().read(staffRevenuePeriodProvider), QStringLiteral("365"));
        QCOMPARE(container().read(staffProfileProvider), std::nullopt);
    }
};

// Runs with a core application and no GUI. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStaffState)
#include "tst_staff_state.moc"
