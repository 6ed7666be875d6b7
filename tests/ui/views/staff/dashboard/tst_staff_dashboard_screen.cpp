/*
 * Drives the staff dashboard in the application's window over a scripted service, and checks what
 * the screen, its cards and its charts show. The window tests share one fixture, rebuilt before
 * each test: a test queues an answer, opens the screen, acts on it, then waits for the provider's
 * state to settle before it compares. Answers are told apart by their member count, which names
 * the request that a shown figure came from. Other tests build a single card, count or chart, push
 * its animation to the end, and compare texts, layouts or rendered pixels. Data-driven tests take
 * their rows from the slot of the same name ending in _data.
 */
#include <QtTest>

#include <limits>

#include "l10n/app_localizations.h"
#include "models/staff/staff_route_args.h"
#include "providers/staff_lists.h"
#include "providers/staff_state.h"
#include "network/session_expiry.h"
#include "support/app_window_fixture.h"
#include "support/fake_session_dialog.h"
#include "support/fixed_time_zone.h"
#include "support/option_picker_driver.h"
#include "support/session_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/staff_session.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "theme/app_fonts.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "toolkit/clock.h"
#include "utils/utils.h"
#include "views/staff/dashboard/dashboard_cards.h"
#include "views/staff/dashboard/chart_geometry.h"
#include "views/staff/dashboard/dashboard_charts.h"
#include "views/staff/dashboard/dashboard_hero.h"
#include "views/staff/dashboard/dashboard_parts.h"
#include "views/staff/dashboard/staff_dashboard_screen.h"
#include "views/staff/common/staff_shared_controls.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/message_state_view.h"
#include "widgets/app_label.h"
#include "widgets/page_scaffolds.h"

#include <QAccessible>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVariantAnimation>

// Lets the two enums travel through the test table as column types: addColumn and QFETCH store
// values in QVariant, which needs the type declared. The declarations stand outside the anonymous
// namespace because the macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(DashboardView)
Q_DECLARE_METATYPE(States)

namespace {

// Six counts of one type follow each other, so a swapped pair still compiles; keep to the order
// when adding a call. Active loans include the overdue ones: stats(5, 5, 2, 0, 3, 40) means five
// copies all lent, two of them late, no returns waiting, three membership requests and 40 members.
// The figures that don't vary between tests are fixed here.
Json stats(qint64 copies, qint64 activeLoans, qint64 overdue, qint64 returns, qint64 memberships, qint64 members)
{
    return {{"libraries", 2},
            {"rooms", 1},
            {"shelves", 2},
            {"titles", 1},
            {"copies", copies},
            {"active_loans", activeLoans},
            {"overdue_loans", overdue},
            {"pending_returns", returns},
            {"pending_memberships", memberships},
            {"members", members}};
}

// The trend is the same two days whatever totals are passed, and the totals need not be its sums.
// With insights(30, 7, 4) the unselected card shows 7 issued, while the second day's bar shows 0
// issued and 3 returned, so a test can tell a total from a chosen day. An empty rooms array hides
// the rooms card.
Json insights(int period, qint64 issued, qint64 returned, const Json& rooms = Json::array())
{
    return {{"period", period},
            {"interval", "day"},
            {"issued", issued},
            {"returned", returned},
            {"trend",
             {{{"start", "2026-12-01T00:00:00+05:00"}, {"issued", 2}, {"returned", 1}},
              {{"start", "2026-12-02T00:00:00+05:00"}, {"issued", 0}, {"returned", 3}}}},
            {"rooms", rooms},
            {"popular_titles", Json::array()}};
}

}  // namespace

// The dashboard in the application's root stack, over the fake service.
class TestStaffDashboardScreen : public QObject
{
    Q_OBJECT

private:
    // Owned here, made in init() and dropped in cleanup(), so no window, container or queued
    // answer passes from one test to the next. Widget pointers taken from it must not outlive the
    // test.
    std::unique_ptr<AppWindowFixture> app;

    // Searched anew at each call, since the screen exists only after its route is pushed. The
    // result is null until then, which is why open() tests the pointer before it asks for anything
    // else.
    StaffDashboardScreen* dashboard() const { return app->window.findChild<StaffDashboardScreen*>(); }
    StaffShellScreen* shell() const { return app->window.findChild<StaffShellScreen*>(); }
    // The overdue item's icon, the one that pulses.
    PulseIcon* overduePulse() const
    {
        // Several icons of this type can stand on the dashboard; the active one is picked whether
        // or not its halo moves at the moment. Callers check for null, the result when no icon is
        // active.
        for (PulseIcon* icon : dashboard()->findChildren<PulseIcon*>())
            if (icon->isActive())
                return icon;
        return nullptr;
    }
    // In the order they were sent, which the tests rely on: first() is the opening load and
    // constLast() the latest retry or switch.
    QList<RecordedRequest> dashboardRequests() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/dashboard"));
    }

    void answer(const Json& body, int delayMs = 0)
    {
        // Serves a single request, so it has to be queued before the action that asks. Later
        // requests fall back to the standing answer set in init(). A delay keeps the request open
        // long enough for a test to look at the screen while it loads.
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                            FakeReply::json(200, body).withDelay(delayMs));
    }

    // Opens the staff area and waits until the first load has ended.
    void open(int width = 1280, int height = 800)
    {
        // The size is set before the route is pushed, so the screen is first laid out at the width
        // under test. The request count is compared with exactly one, so this is meant for a fresh
        // fixture, called once and before anything else asks for the dashboard. A test with its
        // own answer queues it first.
        app->window.resize(width, height);
        app->navigator->pushNamed(QStringLiteral("/staff_home"));
        QVERIFY(waitUntil([&] { return dashboard() && dashboard()->isVisible(); }));
        QVERIFY(waitUntil([&] { return dashboardRequests().size() == 1; }));
        QVERIFY(waitForStaffDashboard(app->container));
    }

    // The period picker a user can reach now; null when none shows.
    SegmentedChoice* reachablePeriodPicker() const
    {
        // More than one picker carries this object name: the activity card has its own, and
        // another takes its place while a new period loads or has failed. Visibility tells which
        // one a user could click, since a widget inside a hidden parent is not visible either.
        for (SegmentedChoice* picker : dashboard()->findChildren<SegmentedChoice*>(QStringLiteral("periodPicker"))) {
            if (picker->isVisible())
                return picker;
        }
        return nullptr;
    }

    // Clicks a segment as a user would: scrolled into view first.
    void clickSegment(SegmentedChoice* picker, int index)
    {
        // Segments are counted from zero in the order 7D, 30D, 90D. The scroll has to settle
        // before the click, so that the segment has reached its final place. Because it may scroll
        // the page, a test about the scroll position clicks the segment directly instead.
        QAbstractButton* segment = picker->segments()[index];
        dashboard()->page()->scrollArea()->ensureWidgetVisible(segment);
        settle();
        QTest::mouseClick(segment, Qt::LeftButton);
    }

    // A switch of library, or of period.
    static void failedSwitchRows()
    {
        // Two tests call this from their own _data slots; the columns and rows go into the table
        // of whichever test is running. Both must fetch the column under this exact name.
        QTest::addColumn<bool>("library");
        QTest::newRow("library") << true;
        QTest::newRow("period") << false;
    }

    // Opens on all libraries for 30 days (33 members), then switches to East or to 90
    // days while the service fails, and waits for the failure.
    void failASwitch(bool library)
    {
        // A failing QVERIFY or QCOMPARE in here returns from this helper alone, so each caller
        // asks currentTestFailed() before going on. The 33 members mark the figures that loaded
        // before the switch, and later tell whether they are shown again.
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 33), insights(30, 1, 1)));
        open();
        QCOMPARE(dashboard()->view(), DashboardView::Body);
        // The 100 ms delay leaves time to see the spinner that follows the choice at once. Without
        // it the failure could arrive before the view is compared.
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                            FakeReply::json(500, Json{{"message", "Server error"}}).withDelay(100));
        if (library)
            QVERIFY(chooseInPicker(&app->window, dashboard()->hero()->switcher(), QStringLiteral("East")));
        else
            clickSegment(reachablePeriodPicker(), 2);  // 90D
        QCOMPARE(dashboard()->view(), DashboardView::Spinner);
        // The provider reaches its error state first; settling afterwards lets the screen follow
        // before its view is compared.
        QVERIFY(
            waitUntil([&] { return app->container.read(apiStaffDashboardNotifierProvider).state == States::Error; }));
        settle();
        QCOMPARE(dashboard()->view(), DashboardView::Error);
    }

    // Waits until the answer with this member count is kept and the load has ended. The count
    // alone is not enough, because a kept dashboard stays while a reload runs or after it failed.
    // It returns false on a timeout and does not fail the test itself, so calls belong inside
    // QVERIFY.
    bool settledOn(qint64 members)
    {
        return waitUntil(
            [&] {
                // An empty optional stops the expression before the member count is read, so the
                // wait may start before any answer has come.
                const auto& kept = dashboard()->keptDashboard();
                return kept && kept->members == members
                    && app->container.read(apiStaffDashboardNotifierProvider).state == States::Data;
            },
            15000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The application's style: its scroll bars lie over the page's edge.
        useKitTheme(QStringLiteral("en"));
        // In this notation the sign counts hours west of Greenwich, so minus five means five hours
        // ahead of UTC. Expected texts depend on it: the trend's second day starts at midnight
        // +05:00, which is 19:00 UTC on 1 December, and reads "Wed 2 Dec" in this zone alone. The
        // fixed clock below gives 05:30 + 5 h = 10:30, hence "Good morning".
        useFixedTimeZone("PKT-5");
        // Tuesday 15 December 2026, 10:30 in Karachi.
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 15), QTime(5, 30), Qt::UTC).toMSecsSinceEpoch(); });
    }

    // Signs the account in and sets standing answers, but opens no screen: a test can still queue
    // its own first answer, change the language or replace a provider before the dashboard exists.
    // The session and the user are stored here because the staff area is opened as an already
    // signed-in person.
    void init()
    {
        app = std::make_unique<AppWindowFixture>();
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        app->container.set(currentUserProvider, User::fromJson(StaffSession::account()));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
                        FakeReply::json(200, Json{{"success", true}, {"data", StaffSession::account()}}));
        answerStaffDashboard(app->fake);
    }

    void cleanup()
    {
        // A load may still be running when a test ends, also when it ended early on a failed
        // check. Waiting for it keeps an answer from arriving in a container that is being
        // destroyed.
        QVERIFY(waitForStaffDashboard(app->container));
        app.reset();
    }

    // The rule behind the rows: with nothing kept, idle and loading give the spinner and any ended
    // load the error view, even one that ended with data. With something kept the cards stay
    // through loading and errors. A missing library counts only once the load has succeeded, so
    // reloading without libraries still shows the cards.
    void theViewFollowsTheKeptDashboardAndTheState_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::addColumn<States>("state");
        QTest::addColumn<bool>("libraries");
        QTest::addColumn<DashboardView>("view");
        QTest::newRow("first frame: idle") << false << States::Idle << true << DashboardView::Spinner;
        QTest::newRow("first load") << false << States::Loading << false << DashboardView::Spinner;
        QTest::newRow("first load failed") << false << States::Error << true << DashboardView::Error;
        QTest::newRow("refused") << false << States::SessionExpired << true << DashboardView::Error;
        QTest::newRow("no answer kept") << false << States::Data << true << DashboardView::Error;
        QTest::newRow("reloading") << true << States::Loading << true << DashboardView::Body;
        QTest::newRow("reloading without libraries") << true << States::Loading << false << DashboardView::Body;
        QTest::newRow("shown") << true << States::Data << true << DashboardView::Body;
        QTest::newRow("a reload failed") << true << States::Error << true << DashboardView::Body;
        QTest::newRow("no library") << true << States::Data << false << DashboardView::NoLibrary;
    }

    void theViewFollowsTheKeptDashboardAndTheState()
    {
        QFETCH(bool, kept);
        QFETCH(States, state);
        QFETCH(bool, libraries);
        QFETCH(DashboardView, view);
        // The choice is a plain function of three values, so the whole table is checked without
        // opening the screen. A new state needs rows here both with and without a kept dashboard.
        QCOMPARE(chooseDashboardView(kept, state, libraries), view);
    }

    // The running count and its end show no figure that is not a count.
    void countsUpToExtremeCounts_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<QString>("text");
        // The ends of the 64-bit range are where a running figure is likeliest to go wrong: a step
        // or a rounding through floating point can pass the largest value and wrap below zero.
        // Negative input is not a count and is shown as 0.
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        QTest::newRow("the largest count") << largest << largest << "9,223,372,036,854,775,807";
        QTest::newRow("one below it") << largest - 1 << largest - 1 << "9,223,372,036,854,775,806";
        QTest::newRow("below zero") << qint64(-1) << qint64(0) << "0";
        QTest::newRow("the smallest") << std::numeric_limits<qint64>::min() << qint64(0) << "0";
    }

    void countsUpToExtremeCounts()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, shown);
        QFETCH(QString, text);
        CountUp count(value, appTextStyle(20));
        count.show();
        // Looks at whatever figure stands after 100 ms, which depends on the machine, so the check
        // asks just that it is not negative. finish() then takes the count to its end, where the
        // exact value and its grouped text can be compared.
        QTest::qWait(100);
        QVERIFY(count.shownValue() >= 0);
        count.finish();
        QCOMPARE(count.shownValue(), shown);
        QCOMPARE(count.accessibleName(), text);
    }

    // Every figure a count passes on its way fits the room it asks for, counting up or
    // down; at its end it asks for its value's room again.
    void aRunningCountHasRoomForEveryFigure_data()
    {
        // Counting down matters as much as up: from 1,000 to 29 the first figures are wider than
        // the last one. Even between 0 and 29 a figure passed on the way can be wider than the end
        // value when the font's digits differ in width.
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::newRow("up to 29") << qint64(0) << qint64(29);
        QTest::newRow("up to 1,000") << qint64(0) << qint64(1000);
        QTest::newRow("down from 1,000 to 29") << qint64(1000) << qint64(29);
    }

    void aRunningCountHasRoomForEveryFigure()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        const TextStyle style = appTextStyle(26, {.fontWeight = QFont::Bold});
        CountUp count(from, style);
        count.show();
        // Settles on the starting value first, so that setValue() begins a run from there. The
        // room is then read before the run is finished; read after finish() it would be the end
        // value's room, which the last comparison checks separately.
        count.finish();
        count.setValue(to);
        const QFontMetricsF metrics(style.font);
        const int room = count.sizeHint().width();
        // Tries each whole figure between the two ends, both included, whichever way the count
        // runs. From 1,000 down to 29 the text "1,000" must fit too, although the count ends on
        // two digits.
        for (qint64 figure = qMin(from, to); figure <= qMax(from, to); ++figure) {
            const QString shown = Utils::formatCount(figure);
            QVERIFY2(metrics.horizontalAdvance(shown) <= room,
                     qPrintable(QStringLiteral("%1 is cut in a room of %2 px").arg(shown).arg(room)));
        }
        count.finish();
        QCOMPARE(count.sizeHint(), CountUp(to, style).sizeHint());
    }

    void theAttentionTotalStandsApartFromItsHeading()
    {
        answer(dashboardAnswer(stats(5, 5, 2, 0, 3, 40), insights(30, 7, 4)), 200);
        app->window.resize(1280, 800);
        app->navigator->pushNamed(QStringLiteral("/staff_home"));
        QVERIFY(waitUntil([&] { return dashboard() && dashboard()->view() == DashboardView::Body; }));
        DashboardAttention* attention = dashboard()->body()->attention();
        auto* pill = attention->findChild<QWidget*>(QStringLiteral("attentionTotal"));
        QLabel* heading = nullptr;
        // The heading has no object name here and is found by its English text, so this test needs
        // the English strings installed.
        for (QLabel* label : attention->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Needs attention"))
                heading = label;
        QVERIFY(pill && heading);
        QVERIFY(waitUntil([&] { return pill->isVisible(); }));
        // QRect::right() is the last pixel inside, so one more is taken off to get the free pixels
        // between the two. A heading 100 wide at 0 ends on 99, and a pill at 108 leaves 108 - 99 -
        // 1 = 8. The sum holds while both are placed in the same parent, because geometry() is
        // relative to it.
        const int gap = pill->geometry().left() - heading->geometry().right() - 1;
        QVERIFY2(gap >= 8, qPrintable(QStringLiteral("the total stands %1 px from the heading").arg(gap)));
    }

    void theFirstFrameShowsTheSpinnerThenTheCards()
    {
        // The route is pushed by hand and not through open(), which returns after the load and
        // would miss the first frame. The 200 ms delay keeps the spinner up long enough to be
        // seen.
        answer(dashboardAnswer(stats(5, 5, 2, 0, 3, 40), insights(30, 7, 4)), 200);
        app->window.resize(1280, 800);
        app->navigator->pushNamed(QStringLiteral("/staff_home"));
        QVERIFY(waitUntil([&] { return dashboard() && dashboard()->isVisible(); }));
        QCOMPARE(dashboard()->view(), DashboardView::Spinner);
        QVERIFY(waitUntil([&] { return dashboard()->view() == DashboardView::Body; }));
        // The account is read again first, then the dashboard for all libraries.
        QStringList paths;
        // Drops the first eight characters of each recorded path, which stand before the endpoint
        // names compared below. The order in the list is the order of sending.
        for (const RecordedRequest& request : app->fake.requests())
            paths << request.path.mid(8);
        QVERIFY(paths.indexOf(QStringLiteral("auth/me")) < paths.indexOf(QStringLiteral("owner/dashboard")));
        QCOMPARE(dashboardRequests().first().queryValue(QStringLiteral("period")), QStringLiteral("30"));
        QVERIFY(!dashboardRequests().first().hasQueryItem(QStringLiteral("library_id")));

        DashboardHero* hero = dashboard()->hero();
        QCOMPARE(hero->greeting(), QStringLiteral("Good morning, Sara"));
        QCOMPARE(hero->title(), QStringLiteral("All libraries"));
        QVERIFY(!hero->switcher()->isHidden());
        QCOMPARE(hero->kpis()[0]->accessibleName(), QStringLiteral("On loan: 5"));
        QCOMPARE(hero->kpis()[1]->accessibleName(), QStringLiteral("Books: 5"));
        QCOMPARE(hero->kpis()[2]->accessibleName(), QStringLiteral("Members: 40"));
        DashboardBody* body = dashboard()->body();
        // Zero counts are left out: two overdue, no returns and three membership requests give two
        // items and a total of 2 + 0 + 3 = 5.
        QCOMPARE(body->attention()->shownItems(), (QStringList{"Overdue", "Membership requests"}));
        QCOMPARE(body->attention()->total(), 5);
        // Overdue loans are taken out of the lent ones so that the slices add up to the copies: 5
        // - 5 = 0 available, 5 - 2 = 3 on loan, 2 overdue, which is 0%, 60% and 40% of five.
        QCOMPARE(body->collection()->legendTexts(), (QStringList{"Available 0 0%", "On loan 3 60%", "Overdue 2 40%"}));
        QCOMPARE(body->activity()->caption(), QStringLiteral("Last 30 days · tap a bar for details"));
        QVERIFY(body->rooms()->isHidden());
        QCOMPARE(body->targetOpacity(), 1.0);
    }

    void aSwitchAnsweredOutOfOrderEndsOnTheLast()
    {
        open();
        // Empties the record of requests, so that the count of account reads further down covers
        // what happens from here on and not the opening load.
        app->fake.clear();
        // The 90-day answer comes last, though asked first; then the library switch
        // answers before an older reload.
        app->fake.on(QStringLiteral("GET"), QStringLiteral("owner/dashboard"), [](const RecordedRequest& request) {
            const QString period = request.queryValue(QStringLiteral("period"));
            const QString library = request.queryValue(QStringLiteral("library_id"));
            // Each answer's member count spells out the request it belongs to: 7 days for all
            // libraries gives 70, the same period for library 8 gives 78, and 90 days gives 900.
            // An absent library reads as 0 here and is sent back as null.
            const qint64 members = period.toLongLong() * 10 + library.toLongLong();
            Json libraryId = library.isEmpty() ? Json() : Json(library.toLongLong());
            return FakeReply::json(
                       200, dashboardAnswer(stats(9, 1, 0, 0, 0, members), insights(period.toInt(), 1, 1), libraryId))
                .withDelay(period == QStringLiteral("90") ? 400 : 20);
        });
        app->fake.on(QStringLiteral("GET"), QStringLiteral("owner/revenue"), [](const RecordedRequest& request) {
            const bool east = request.queryValue(QStringLiteral("library_id")) == QStringLiteral("8");
            return FakeReply::json(200, revenueAnswer(east ? 1234.5 : 0.4)).withDelay(east ? 20 : 400);
        });
        ActivityCard* activity = dashboard()->body()->activity();
        activity->periodPicker()->segments()[2]->click();  // 90D
        QCOMPARE(activity->periodPicker()->selected(), 2);
        // No 30-day figures under "90D" while it loads.
        QCOMPARE(dashboard()->view(), DashboardView::Spinner);
        // Chosen while the 90-day request is still open. The 7-day answer comes after 20 ms and
        // the older one after 400 ms, so the two arrive in the reverse of the order asked.
        activity->periodPicker()->segments()[0]->click();  // 7D
        QVERIFY(settledOn(70));
        // Longer than the 400 ms delay, so the late answer has surely had its chance to overwrite
        // the 70 before the next line looks.
        QTest::qWait(500);  // the 90-day answer arrives and is dropped
        QCOMPARE(dashboard()->keptDashboard()->members, 70);
        QCOMPARE(activity->caption(), QStringLiteral("Last 7 days · tap a bar for details"));
        // A period change asks without reading the account again.
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("auth/me")).size(), 0);

        // All libraries' revenue is slow; East is chosen before it arrives.
        app->container.invalidate(staffRevenue30Provider);
        // The library is set before the load starts, because the request takes it from this
        // provider. With 7 days still chosen the answer must count 7 * 10 + 8 = 78 members. The
        // revenue provider was invalidated just before, so a slow request for all libraries can be
        // under way as East is chosen.
        app->container.set(selectedStaffLibraryIdProvider, std::optional<qint64>(8));
        spawn(app->container.notifier(apiStaffDashboardNotifierProvider).load(false));
        QVERIFY(settledOn(78));
        QCOMPARE(dashboard()->hero()->title(), QStringLiteral("East"));
        QVERIFY(waitUntil([&] { return dashboard()->body()->teaser()->isVisible(); }));
        // Outlasts the 400 ms of the all-libraries revenue. Had that answer been accepted, the
        // teaser would show 0.4 in place of East's 1,234.50.
        QTest::qWait(450);
        QCOMPARE(dashboard()->body()->teaser()->amountText(), QStringLiteral("PKR 1,234.50"));
        QVERIFY(dashboard()->body()->teaser()->height() > 40);
        QCOMPARE(dashboard()->body()->targetOpacity(), 1.0);
    }

    void choosingTheShownPeriodAsksNothing()
    {
        open();
        // The total number of requests is compared, to any endpoint, so a needless read of the
        // account or the revenue would fail the test as well as one of the dashboard. The state
        // must stay at data too: passing through loading would dim the cards for nothing.
        const qsizetype before = app->fake.requestCount();
        dashboard()->body()->activity()->periodPicker()->segments()[1]->click();  // 30D, already shown
        settle();
        QCOMPARE(app->fake.requestCount(), before);
        QCOMPARE(app->container.read(apiStaffDashboardNotifierProvider).state, States::Data);
    }

    void aFailedReloadKeepsTheCardsSilently()
    {
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 33), insights(30, 1, 1)));
        open();
        QCOMPARE(dashboard()->view(), DashboardView::Body);
        // Unlike a failed switch, a failed refresh concerns the very choice whose figures are on
        // show, so they remain true to their heading. The provider does end in its error state;
        // the body stays at full opacity, with neither a toast nor an error view made.
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                            FakeReply::json(500, Json{{"message", "Server error"}}));
        QVERIFY(dashboard()->refresher()->refreshNow());
        QVERIFY(
            waitUntil([&] { return app->container.read(apiStaffDashboardNotifierProvider).state == States::Error; }));
        QCOMPARE(dashboard()->view(), DashboardView::Body);
        QCOMPARE(dashboard()->keptDashboard()->members, 33);
        QCOMPARE(dashboard()->body()->targetOpacity(), 1.0);
        QVERIFY(!app->toast());
        QVERIFY(!dashboard()->errorView());
    }

    // A failed switch of library or period never leaves the figures of the choice
    // before under the new one's name: the screen says the new choice could not be
    // loaded, and "Try again" asks for it.
    void aFailedSwitchSaysSoAndOffersTryAgain_data() { failedSwitchRows(); }

    void aFailedSwitchSaysSoAndOffersTryAgain()
    {
        QFETCH(bool, library);
        failASwitch(library);
        // The checks inside failASwitch() return only from that helper. Without this test the code
        // would go on with an error view that may not exist.
        if (QTest::currentTestFailed())
            return;
        DashboardHero* hero = dashboard()->hero();
        QCOMPARE(hero->title(), library ? QStringLiteral("East") : QStringLiteral("All libraries"));
        // The hero already names the new choice, so the member tile of the earlier answer has to
        // be hidden and not merely dimmed.
        QVERIFY2(!hero->kpis()[2]->isVisible(), "no figures of another choice in the hero");
        QVERIFY(!dashboard()->body()->isVisible());
        MessageStateView* error = dashboard()->errorView();
        QVERIFY(error);
        QCOMPARE(error->title(), QStringLiteral("Couldn't load the dashboard."));
        QVERIFY(!error->message().isEmpty());

        // Queued before the click, as the retry sends its request at once. The 44 members differ
        // from the 33 of the first answer, so settledOn() cannot be satisfied by the figures
        // already kept.
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 44), insights(90, 1, 1), library ? Json(8) : Json()));
        error->actionButton()->click();
        QVERIFY(settledOn(44));
        QCOMPARE(dashboard()->view(), DashboardView::Body);
        // The retry must ask for the choice that failed and not for the one that last loaded: East
        // keeps the 30 days, while the period switch asks for 90 days and names no library.
        const RecordedRequest retried = dashboardRequests().constLast();
        QCOMPARE(retried.queryValue(QStringLiteral("period")), library ? QStringLiteral("30") : QStringLiteral("90"));
        QCOMPARE(retried.queryValue(QStringLiteral("library_id")), library ? QStringLiteral("8") : QString());
        QCOMPARE(hero->kpis()[2]->accessibleName(), QStringLiteral("Members: 44"));
    }

    // After a failed switch the control that made it is still in reach, so the
    // librarian can go back to what loaded: its figures show at once and reload.
    void aFailedSwitchLeavesTheWayBack_data() { failedSwitchRows(); }

    void aFailedSwitchLeavesTheWayBack()
    {
        QFETCH(bool, library);
        failASwitch(library);
        if (QTest::currentTestFailed())
            return;
        SegmentedChoice* picker = reachablePeriodPicker();
        if (library) {
            // The two switches leave different ways back: after a library the hero's switcher,
            // after a period the picker, which still marks 90D. The error view covers the cards in
            // both cases, so the activity card's own picker is out of reach.
            QVERIFY2(!picker, "no period picker over another library's error");
            QVERIFY(dashboard()->hero()->switcher()->isVisible());
        } else {
            QVERIFY2(picker, "the period picker stays in reach after the failed period");
            QCOMPARE(picker->selected(), 2);
            QVERIFY(dashboard()->errorView());
            QVERIFY(dashboard()->errorView()->isVisible());
        }

        // The delay holds the new answer back for 100 ms, so that the old 33 can be seen coming
        // back first. The 35 that follows proves that the return also asked again.
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 35), insights(30, 1, 1)), 100);
        if (library)
            QVERIFY(chooseInPicker(&app->window, dashboard()->hero()->switcher(), QStringLiteral("All libraries")));
        else
            clickSegment(picker, 1);  // 30D
        // The kept 30-day figures are for what the screen names again: they show, dimmed.
        QCOMPARE(dashboard()->view(), DashboardView::Body);
        QCOMPARE(dashboard()->hero()->title(), QStringLiteral("All libraries"));
        QCOMPARE(dashboard()->hero()->kpis()[2]->accessibleName(), QStringLiteral("Members: 33"));
        // The selected segment has gone back with the choice; 90D must no longer be marked
        // although it was the last one to be tried.
        QVERIFY(!reachablePeriodPicker()->segments()[2]->isSelected());
        QVERIFY(settledOn(35));
        const RecordedRequest again = dashboardRequests().constLast();
        QCOMPARE(again.queryValue(QStringLiteral("period")), QStringLiteral("30"));
        QVERIFY(!again.hasQueryItem(QStringLiteral("library_id")));
        QCOMPARE(dashboard()->view(), DashboardView::Body);
        QCOMPARE(dashboard()->hero()->kpis()[2]->accessibleName(), QStringLiteral("Members: 35"));
        QCOMPARE(dashboard()->body()->activity()->caption(), QStringLiteral("Last 30 days · tap a bar for details"));
        QCOMPARE(reachablePeriodPicker(), dashboard()->body()->activity()->periodPicker());
        QCOMPARE(reachablePeriodPicker()->selected(), 1);
    }

    // While a slow period loads, another can be chosen: the latest choice wins.
    void aLoadingPeriodCanBeLeft()
    {
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 33), insights(30, 1, 1)));
        open();
        // Each one-time answer is queued just before the click that is to use it; queued together,
        // the two could go to the wrong requests. The member counts equal the periods, so 7 and 90
        // say which answer won.
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 90), insights(90, 1, 1)), 600);
        clickSegment(reachablePeriodPicker(), 2);  // 90D
        QCOMPARE(dashboard()->view(), DashboardView::Spinner);
        // Fetched again after the click: the card that held the first picker is hidden while the
        // spinner shows, and the picker now in reach is another widget.
        SegmentedChoice* picker = reachablePeriodPicker();
        QVERIFY2(picker, "the period picker stays in reach while the period loads");
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 7), insights(7, 1, 1)));
        clickSegment(picker, 0);  // 7D
        QVERIFY(settledOn(7));
        QTest::qWait(700);  // the 90-day answer arrives and is dropped
        QCOMPARE(dashboard()->keptDashboard()->members, 7);
        QCOMPARE(dashboard()->view(), DashboardView::Body);
        QCOMPARE(dashboard()->body()->activity()->caption(), QStringLiteral("Last 7 days · tap a bar for details"));
    }

    void aFailedFirstLoadOffersTryAgain()
    {
        // The service's own message appears under the screen's general title. With nothing kept
        // from an earlier load there are no cards to fall back on, so the error view takes the
        // screen.
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                            FakeReply::json(400, Json{{"message", "Server error"}}));
        open();
        MessageStateView* error = dashboard()->errorView();
        QVERIFY(error);
        QCOMPARE(error->title(), QStringLiteral("Couldn't load the dashboard."));
        QCOMPARE(error->message(), QStringLiteral("Server error"));
        // Forgets the opening requests, so the single account read counted below can only be the
        // retry's. The one-time failure is used up by now, and the retry gets a normal answer.
        app->fake.clear();
        error->actionButton()->click();
        QVERIFY(waitUntil([&] { return dashboard()->view() == DashboardView::Body; }));
        // Try again reads the account too.
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("auth/me")).size(), 1);
    }

    void aRefusedTokenOpensOneDialog()
    {
        auto dialog = std::make_shared<FakeSessionDialog>();
        // Set before the screen opens, so that whatever looks up the presenter finds the fake one,
        // which counts how often it was shown and leaves the answer to the test.
        app->container.set(sessionDialogPresenterProvider, dialog);
        open();
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                        FakeReply::json(401, Json{{"message", "Unauthenticated."}}));
        auto& notifier = app->container.notifier(apiStaffDashboardNotifierProvider);
        spawn(notifier.load(false));
        QVERIFY(waitUntil([&] { return dialog->shown == 1; }));
        // Reaching one is not proof enough, since a second dialog could follow. The settling gives
        // it the chance to open before the count is compared again. The cards stay behind the
        // dialog because an earlier answer is kept.
        settle();
        QCOMPARE(dialog->shown, 1);
        QCOMPARE(dashboard()->view(), DashboardView::Body);
        // Answers the open question before the test ends, so that nothing is left waiting for it
        // when the fixture is taken down.
        dialog->answer(false);
        settle();
    }

    // The hero heads the cards' column, and the page's scroll bar, which lies over the
    // page's edge (the left one in Urdu), stays in the margin beside them.
    void theHeroSharesTheColumnAndTheBarStaysBeside_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("window");
        // Each window size is run in both languages, four rows in all. Urdu is laid out from right
        // to left, which moves the scroll bar to the other side and would expose a margin kept on
        // one side only.
        for (const QSize window : {QSize(1366, 768), QSize(1280, 720)}) {
            const QByteArray size = QByteArray::number(window.width());
            QTest::newRow("English " + size) << QStringLiteral("en") << window;
            QTest::newRow("Urdu " + size) << QStringLiteral("ur") << window;
        }
    }

    void theHeroSharesTheColumnAndTheBarStaysBeside()
    {
        QFETCH(QString, language);
        QFETCH(QSize, window);
        // Installed before the screen is opened, so that it is built in the language under test.
        // The strings are shared by the whole process; the guard puts English back on any way out,
        // also when a comparison fails and returns early, because later tests compare English
        // texts.
        AppLocalizations::install(AppLocalizations::load(language));
        const auto english = qScopeGuard([] { AppLocalizations::install(AppLocalizations::load(u"en")); });
        answer(dashboardAnswer(stats(5480, 412, 37, 5, 9, 1284), insights(30, 7, 4)));
        open(window.width(), window.height());
        settle();
        const auto onScreen
            = [](const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint()), widget->size()); };
        const QRect page = onScreen(dashboard()->page());
        const QRect hero = onScreen(dashboard()->hero());
        // The body is larger than the cards it holds by the room their shadows need. That margin
        // is taken off, so that the hero is compared with the cards' visible edges and not with
        // the end of their shadows.
        const QRect cards = onScreen(dashboard()->body()).marginsRemoved(dashboardCardShadowRoom());
        const QScrollBar* bar = dashboard()->page()->scrollArea()->verticalScrollBar();
        QVERIFY(bar->isVisible());
        const QRect barBox = onScreen(bar);
        QVERIFY(language == u"ur" ? barBox.left() == page.left() : barBox.right() == page.right());
        QVERIFY2(!barBox.intersects(hero), "the scroll bar lies over the hero");
        QVERIFY2(!barBox.intersects(cards), "the scroll bar lies over the cards");

        QCOMPARE(hero.left(), cards.left());
        QCOMPARE(hero.width(), cards.width());
        // The margin of every staff page above it, and the page's own at its sides.
        QCOMPARE(hero.top() - page.top(), 18);
        QCOMPARE(hero.left() - page.left(), 16);
        // Both right edges are last inner pixels, so their plain difference is the margin; no
        // extra pixel has to be taken off as in a gap between two neighbours.
        QCOMPARE(page.right() - hero.right(), 16);
    }

    // A switch of period, while it loads and once it has, and a refresh leave the page
    // where it was scrolled to, the picker under the pointer that chose.
    void aPeriodSwitchAndARefreshKeepThePlace()
    {
        answer(dashboardAnswer(stats(9, 4, 1, 2, 3, 33), insights(30, 7, 4)));
        open(1366, 768);
        settle();
        QScrollBar* bar = dashboard()->page()->scrollArea()->verticalScrollBar();
        ActivityCard* activity = dashboard()->body()->activity();
        const auto pickerTop = [&](const QWidget* picker) { return picker->mapTo(&app->window, QPoint()).y(); };
        // Scrolls the picker to about 150 px below the window's top. The page starts unscrolled,
        // so a picker at 700 needs a scroll of 700 - 150 = 550. The value really reached is read
        // back afterwards, since a scroll bar limits what it is given to its range.
        bar->setValue(pickerTop(activity->periodPicker()) - 150);
        settle();
        const int scrolled = bar->value();
        const int top = pickerTop(activity->periodPicker());
        // Guards the test itself: on a page that hardly scrolled, keeping the place would prove
        // nothing, because the top is also where a reset would end.
        QVERIFY(scrolled > 300);

        answer(dashboardAnswer(stats(9, 4, 1, 2, 3, 90), insights(90, 5, 2)), 300);
        // Clicked directly, without clickSegment(), whose scrolling into view could move the page
        // and hide what is being tested.
        QTest::mouseClick(activity->periodPicker()->segments()[2], Qt::LeftButton);  // 90D
        QCOMPARE(dashboard()->view(), DashboardView::Spinner);
        settle();
        SegmentedChoice* waiting = reachablePeriodPicker();
        // While the period loads another picker stands in for the card's own. It must lie at the
        // same height in the window, so that the pointer which has just clicked is still over it.
        QVERIFY(waiting && waiting != activity->periodPicker());
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(pickerTop(waiting), top);
        QVERIFY(settledOn(90));
        settle();
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(pickerTop(activity->periodPicker()), top);

        answer(dashboardAnswer(stats(9, 4, 1, 2, 3, 91), insights(90, 5, 2)), 100);
        QVERIFY(dashboard()->refresher()->refreshNow());
        QVERIFY(settledOn(91));
        settle();
        QCOMPARE(bar->value(), scrolled);
    }

    // Nastaliq reaches far above and below a line of English: an Urdu caption gets the
    // height its letters need, and keeps it as it changes to a bar's date.
    void theUrduCaptionHasRoomForItsLetters()
    {
        AppLocalizations::install(AppLocalizations::load(u"ur"));
        const auto english = qScopeGuard([] { AppLocalizations::install(AppLocalizations::load(u"en")); });
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 33), insights(30, 7, 4)));
        open();
        settle();
        ActivityCard* activity = dashboard()->body()->activity();
        CrossFadeCaption* caption = activity->captionView();
        const int height = caption->height();
        // The height needed is measured for the caption's present text on a single line, in the
        // same style, and not written down as a number. It is measured again after the text has
        // changed, as another text can reach further.
        QVERIFY(height
                >= AppLabel::naturalSize(caption->text(), dashboardMuted(TypeScale::note), {.wrap = false}).height());
        activity->toggle(1);
        // Moves the cross-fade straight to its end at 180 ms, so that the height is compared with
        // the new text settled and no time has to pass.
        caption->fade()->setCurrentTime(180);
        settle();
        QVERIFY(caption->height()
                >= AppLabel::naturalSize(caption->text(), dashboardMuted(TypeScale::note), {.wrap = false}).height());
        QCOMPARE(caption->height(), height);
    }

    // Urdu labels are as tall as their letters: a row of tiles must still line up.
    void theHeadlineTilesShareOneHeight_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Urdu") << QStringLiteral("ur");
    }

    void theHeadlineTilesShareOneHeight()
    {
        QFETCH(QString, language);
        AppLocalizations::install(AppLocalizations::load(language));
        const auto english = qScopeGuard([] { AppLocalizations::install(AppLocalizations::load(u"en")); });
        answer(dashboardAnswer(stats(5480, 412, 37, 5, 9, 1284), insights(30, 1, 1)));
        open();
        const QList<HeroKpi*> kpis = dashboard()->hero()->kpis();
        QCOMPARE(kpis.size(), 3);
        for (HeroKpi* kpi : kpis) {
            // Tops are compared within the parents: the tiles in the hero, and each figure in its
            // own tile. Equal tile heights alone would still let a tall Urdu label push one figure
            // lower than its neighbours.
            QCOMPARE(kpi->geometry().top(), kpis[0]->geometry().top());
            QCOMPARE(kpi->height(), kpis[0]->height());
            QCOMPARE(kpi->count()->geometry().top(), kpis[0]->count()->geometry().top());
        }
    }

    // Urdu titles and subtitles are as tall as their own letters reach: the attention
    // cards, one under another, still share one height and set their texts alike.
    void theAttentionCardsShareOneHeight_data() { theHeadlineTilesShareOneHeight_data(); }

    void theAttentionCardsShareOneHeight()
    {
        QFETCH(QString, language);
        AppLocalizations::install(AppLocalizations::load(language));
        const auto english = qScopeGuard([] { AppLocalizations::install(AppLocalizations::load(u"en")); });
        answer(dashboardAnswer(stats(5480, 412, 37, 5, 9, 1284), insights(30, 1, 1)));
        open(1366, 768);
        settle();
        DashboardAttention* attention = dashboard()->body()->attention();
        // All three counts are above zero here, 37 overdue, 5 returns and 9 requests, so that no
        // item is left out and items 0 to 2 exist for the loop below.
        QCOMPARE(attention->shownItems().size(), 3);
        // Gives the labels' boxes in the card's own coordinates, whatever they are nested in, so
        // boxes of different cards can be compared directly. The order is that of the child
        // widgets; the check that the first lies above the second relies on the title coming
        // first.
        const auto textBoxes = [](QWidget* card) {
            QList<QRect> boxes;
            for (QLabel* label : card->findChildren<QLabel*>())
                boxes << QRect(label->mapTo(card, QPoint()), label->size());
            return boxes;
        };
        const QList<QRect> first = textBoxes(attention->item(0));
        QCOMPARE(first.size(), 2);
        // The title above the subtitle, neither over the other.
        QVERIFY(first[0].bottom() < first[1].top());
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(attention->item(i)->height(), attention->item(0)->height());
            const QList<QRect> boxes = textBoxes(attention->item(i));
            QCOMPARE(boxes.size(), 2);
            for (int k = 0; k < 2; ++k) {
                QCOMPARE(boxes[k].top(), first[k].top());
                QCOMPARE(boxes[k].height(), first[k].height());
            }
        }
    }

    // The dashboard's icons are the glyphs their names say: the icon font also reaches
    // each glyph by its name as a ligature, which must give the code point's glyph.
    void theIconsAreTheGlyphsTheirNamesSay_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("name");
        const auto row
            = [](AppIcon icon, const char* name) { QTest::newRow(name) << uint(icon) << QString::fromLatin1(name); };
        row(AppIcon::Schedule, "schedule");
        row(AppIcon::AssignmentReturn, "assignment_return");
        row(AppIcon::HowToReg, "how_to_reg");
        row(AppIcon::CheckCircle, "check_circle");
        row(AppIcon::QrCodeScanner, "qr_code_scanner");
        row(AppIcon::Add, "add");
        row(AppIcon::Groups, "groups");
        row(AppIcon::ViewAgenda, "view_agenda");
        row(AppIcon::Payments, "payments");
    }

    void theIconsAreTheGlyphsTheirNamesSay()
    {
        QFETCH(uint, code);
        QFETCH(QString, name);
        const QFont font = AppFonts::iconFont(24);
        QTextLayout byName(name, font);
        byName.beginLayout();
        byName.createLine();
        byName.endLayout();
        const QList<QGlyphRun> runs = byName.glyphRuns();
        // One run with one glyph means that the whole name was joined into a ligature. Without it
        // the layout would give a glyph for each letter, and "add" would come out as three.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].glyphIndexes().size(), 1);
        // The enum's value is the code point itself. It goes through a 32-bit character so that a
        // value beyond 16 bits would be looked up correctly too.
        const char32_t point = code;
        const QList<quint32> byCode = QRawFont::fromFont(font).glyphIndexesForString(QString::fromUcs4(&point, 1));
        QCOMPARE(runs[0].glyphIndexes()[0], byCode.value(0));
    }

    void tilesLeadWhereTheySay()
    {
        // The second room has no library_id, and its page could not be addressed without one. Its
        // row is expected to take no focus and to lead nowhere, while the first passes on both
        // ids.
        const Json rooms = Json::array({{{"id", 5}, {"library_id", 7}, {"name", "Hall"}, {"copies", 3}},
                                        {{"id", 6}, {"name", "Loose"}, {"copies", 0}}});
        answer(dashboardAnswer(stats(9, 4, 1, 2, 3, 33), insights(30, 1, 1, rooms)));
        open();
        DashboardBody* body = dashboard()->body();
        // Reads the provider at each call, since every click may change it. In this test 1 is
        // reached from the books tile, 2 from the loans and 3 from the rooms button.
        const auto tab = [&] { return app->container.read(staffNavigationIndexProvider); };

        dashboard()->hero()->kpis()[0]->click();
        QCOMPARE(tab(), 2);
        dashboard()->hero()->kpis()[1]->click();
        QCOMPARE(tab(), 1);

        // Back to the dashboard's tab between steps. Otherwise a tab left over from the step
        // before could satisfy the next comparison although the click did nothing.
        app->container.set(staffNavigationIndexProvider, 0);
        // Pressed with the Return key where its neighbours are clicked, so the item's keyboard use
        // is covered too. Items 0, 1 and 2 are the overdue loans, the returns and the membership
        // requests, all with a count above zero in this answer.
        QTest::keyClick(body->attention()->item(1), Qt::Key_Return);
        QCOMPARE(app->container.read(staffLoansStatusProvider), QStringLiteral("return_requested"));
        QCOMPARE(tab(), 2);
        app->container.set(staffNavigationIndexProvider, 0);
        static_cast<QAbstractButton*>(body->attention()->item(0))->click();
        QCOMPARE(app->container.read(staffLoansStatusProvider), QStringLiteral("overdue"));
        app->container.set(staffNavigationIndexProvider, 0);

        // Member, scan and room pages are pushed on the shell's own navigator and not on the root
        // one. Each is popped again before the next step, so that a route name left from the last
        // step cannot pass for the new one.
        Navigator* pages = shell()->pages();
        static_cast<QAbstractButton*>(body->attention()->item(2))->click();
        QCOMPARE(app->container.read(staffMembershipTabProvider), QStringLiteral("pending"));
        QCOMPARE(pages->currentRoute().name, QStringLiteral("/staff_members"));
        pages->pop();
        settle();
        dashboard()->hero()->kpis()[2]->click();
        // The same page is reached from two places with different tabs: the attention item opens
        // the pending requests, the hero's tile the active members. The tab is kept in a provider,
        // so each way in has to set it.
        QCOMPARE(app->container.read(staffMembershipTabProvider), QStringLiteral("active"));
        pages->pop();
        settle();

        const QStringList quick{"quickScan", "quickAddBooks"};
        const QStringList routes{"/staff_scan", "/staff_add_copy"};
        for (int i = 0; i < quick.size(); ++i) {
            body->findChild<QAbstractButton*>(quick[i])->click();
            QCOMPARE(pages->currentRoute().name, routes[i]);
            pages->pop();
            settle();
        }
        body->findChild<QAbstractButton*>(QStringLiteral("quickRooms"))->click();
        QCOMPARE(tab(), 3);
        app->container.set(staffNavigationIndexProvider, 0);

        const QList<QAbstractButton*> roomRows = body->rooms()->rows();
        QCOMPARE(roomRows.size(), 2);
        QCOMPARE(roomRows[1]->focusPolicy(), Qt::NoFocus);
        roomRows[1]->click();
        // Just the dashboard's own route is left on the shell's navigator, so the click on the
        // room without a library pushed nothing.
        QCOMPARE(pages->routes().size(), 1);
        roomRows[0]->click();
        QCOMPARE(pages->currentRoute().name, QStringLiteral("/staff_room"));
        const auto args = pages->currentRoute().arguments.value<StaffRoomArgs>();
        QCOMPARE(args.libraryId, 7);
        QCOMPARE(args.roomId, 5);
        pages->pop();
        settle();
    }

    // A new caption comes in over the old one in 180 ms, driven here by its clock.
    void theCaptionCrossFadesToTheChosenDate()
    {
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 33), insights(30, 7, 4)));
        open();
        ActivityCard* activity = dashboard()->body()->activity();
        CrossFadeCaption* caption = activity->captionView();
        QCOMPARE(caption->fadingText(), QString());
        activity->toggle(1);
        QCOMPARE(caption->text(), QStringLiteral("Wed 2 Dec"));
        QCOMPARE(caption->fadingText(), QStringLiteral("Last 30 days · tap a bar for details"));
        // Sets the animation's clock by hand, which makes the middle exact: 90 of 180 ms is a
        // progress of 0.5. Waiting in real time would land on a different frame at each run.
        caption->fade()->setCurrentTime(90);
        QCOMPARE(caption->fadeProgress(), 0.5);
        caption->fade()->setCurrentTime(180);
        QCOMPARE(caption->fadingText(), QString());
        QCOMPARE(caption->fadeProgress(), 1.0);
        // The same date again changes nothing; clearing fades back.
        activity->toggle(0);
        // Toggling the group that is already selected clears it, so the pair of calls picks the
        // first day and takes it back. The old text is then faded out fully by the next line.
        activity->toggle(0);
        caption->fade()->setCurrentTime(180);
        // Nothing is selected any more, so clearing again must not start a fade: the text is the
        // same, and no outgoing text may appear.
        activity->toggle(std::nullopt);
        QCOMPARE(caption->fadingText(), QString());
        // The second toggle comes before the first fade has ended. The caption then fades from the
        // text it had last been given, the date, and not from the one that was still on its way
        // out.
        activity->toggle(1);
        activity->toggle(1);
        QCOMPARE(caption->text(), QStringLiteral("Last 30 days · tap a bar for details"));
        QCOMPARE(caption->fadingText(), QStringLiteral("Wed 2 Dec"));
    }

    // The legend's figures and the chips' counts are plain digits, thousands too.
    void theCollectionCardWritesPlainDigits()
    {
        CollectionCard card(app->container);
        card.setDashboard(StaffDashboard::fromJson(dashboardAnswer({{"titles", 1250},
                                                                    {"rooms", 3400},
                                                                    {"shelves", 56000},
                                                                    {"copies", 20000},
                                                                    {"active_loans", 7500},
                                                                    {"overdue_loans", 2500}})["data"]));
        // Available is 20000 - 7500 = 12500 and on loan 7500 - 2500 = 5000. Each share is rounded
        // by itself with halves going up: 62.5% becomes 63 and 12.5% becomes 13, so the three add
        // up to 101 and must not be expected to make 100.
        QCOMPARE(card.legendTexts(), (QStringList{"Available 12500 63%", "On loan 5000 25%", "Overdue 2500 13%"}));
        QCOMPARE(card.chipTexts(), (QStringList{"1250 titles", "3400 Rooms", "56000 Racks"}));
    }

    void theCollectionChipsWrapWhenTheyDoNotFit()
    {
        CollectionCard card(app->container);
        card.setDashboard(StaffDashboard::fromJson(
            dashboardAnswer({{"titles", 123456789}, {"rooms", 123456}, {"shelves", 7654321}, {"copies", 9}})["data"]));
        // Lays the card out at a width and counts the chips' rows by their different top edges. A
        // chip that reaches outside the card gives -1, which fails both comparisons below. The
        // height follows the width where the card can tell it, and falls back to the size hint
        // where it cannot.
        const auto rowsAt = [&](int width) {
            card.resize(width, card.heightForWidth(width) > 0 ? card.heightForWidth(width) : card.sizeHint().height());
            card.show();
            QCoreApplication::processEvents();
            QSet<int> tops;
            for (const QAbstractButton* chip : card.chips()) {
                const QRect box(chip->mapTo(&card, QPoint()), chip->size());
                // Every chip whole, inside the card.
                if (!QRect(QPoint(), card.size()).contains(box))
                    return -1;
                tops << box.top();
            }
            return int(tops.size());
        };
        QCOMPARE(rowsAt(900), 1);
        QVERIFY(rowsAt(250) > 1);
    }

    // The axis's values are written whole in plain digits: a longer figure moves the
    // plot over to make room for it, and one that would take more than half the chart
    // is a dash.
    void theAxisMakesRoomForItsValues_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<bool>("written");
        // The longest figure an axis can be asked to write. At a width of 400 it still has to be
        // written whole; at 120 half the chart is 60 px, too little for it, so the dash is
        // expected.
        const qint64 most = std::numeric_limits<qint64>::max();
        QTest::newRow("a short figure keeps the plot") << 400 << qint64(40) << true;
        QTest::newRow("thousands") << 400 << qint64(1250) << true;
        QTest::newRow("the largest count and its half") << 400 << most << true;
        QTest::newRow("too long for a narrow chart: a dash") << 120 << most << false;
    }

    void theAxisMakesRoomForItsValues()
    {
        QFETCH(int, width);
        QFETCH(qint64, largest);
        QFETCH(bool, written);
        GroupedBarChart chart(AppColors::primary, AppColors::gold);
        chart.resize(width, chart.sizeHint().height());
        // The second value of the first group is half the largest, so a long figure is wanted in
        // the middle of the axis as well as at its top.
        chart.setGroups({{QStringLiteral("1 Dec"), largest, largest / 2}, {QStringLiteral("2 Dec"), 1, 0}});
        chart.finish();
        const ChartGeometry::BarLayout layout = chart.currentLayout();
        const QFontMetricsF axis(appTextStyle(TypeScale::chartAxis).font);
        // Measured from the ceiling and not from the data, because the ceiling is what the top
        // grid line writes. The 6 added in the checks below is the space demanded between a figure
        // and the plot.
        const qreal figure = axis.horizontalAdvance(Utils::formatPlainCount(layout.ceiling));
        QCOMPARE(layout.grid.constLast().value, layout.ceiling);
        if (!written) {
            QVERIFY(layout.gutter >= axis.horizontalAdvance(Utils::noNumber) + 6);
            QVERIFY(layout.gutter < figure + 6);
        } else if (figure + 6 <= ChartGeometry::gutter) {
            // A short figure must leave the plot exactly where it starts by default, so that
            // charts with ordinary counts line up with each other.
            QCOMPARE(layout.gutter, ChartGeometry::gutter);
        } else {
            QVERIFY2(layout.gutter >= figure + 6, qPrintable(QStringLiteral("%1 < %2").arg(layout.gutter).arg(figure)));
        }
        // The bars and the group under the pointer follow the plot where it starts.
        QVERIFY(layout.bars.constFirst().rect.left() > layout.gutter);
        // Paints the chart once without looking at the picture, so that the drawing code also runs
        // with the longest figures and the narrow width.
        chart.grab();
    }

    // The titles chip is a count, read as its text; the rooms and racks chips open the
    // Library tab and are buttons named by what they show.
    void theTitlesCountIsReadAsTextTheOtherChipsAsButtons()
    {
        CollectionCard card(app->container);
        card.setDashboard(
            StaffDashboard::fromJson(dashboardAnswer({{"titles", 3120}, {"rooms", 7}, {"shelves", 30}})["data"]));
        QList<QAccessible::Role> roles;
        QStringList names;
        QList<bool> pressable;
        for (QAbstractButton* chip : card.chips()) {
            // Asks through the accessibility interface, as a screen reader would, and not through
            // the widget's own properties. The chips come in the order titles, rooms, racks; the
            // first must not offer a press action although it shares the others' widget base
            // class.
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(chip);
            roles << read->role();
            names << read->text(QAccessible::Name);
            pressable << read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(roles, (QList<QAccessible::Role>{QAccessible::StaticText, QAccessible::Button, QAccessible::Button}));
        QCOMPARE(names, (QStringList{"3120 titles", "7 Rooms", "30 Racks"}));
        QCOMPARE(pressable, (QList<bool>{false, true, true}));
    }

    // The settled chart is a kept picture: it must still follow the selection and
    // the data.
    void theKeptChartFollowsItsSelectionAndData()
    {
        GroupedBarChart chart(AppColors::primary, AppColors::gold);
        chart.resize(400, chart.sizeHint().height());
        chart.setGroups({{QStringLiteral("1 Dec"), 3, 1}, {QStringLiteral("2 Dec"), 2, 4}});
        // Without this the bars would still be growing, and two pictures could differ by their
        // growth alone. It is called again after the new data for the same reason.
        chart.finish();
        const QImage plain = chart.grab().toImage();
        chart.setSelected(1);
        const QImage chosen = chart.grab().toImage();
        QVERIFY(chosen != plain);
        chart.setSelected(std::nullopt);
        // Clearing the selection has to bring back the very same pixels. That shows both that the
        // band is gone and that the differences found above come from the selection and not from
        // chance.
        QCOMPARE(chart.grab().toImage(), plain);
        chart.setGroups({{QStringLiteral("1 Dec"), 3, 1}, {QStringLiteral("2 Dec"), 2, 9}});
        chart.finish();
        QVERIFY(chart.grab().toImage() != plain);
    }

    // The settled ring's track and arcs are kept pictures: they must still follow the
    // slices' values and colours.
    void theKeptRingFollowsItsSlices()
    {
        DonutChart ring(nullptr);
        // Named like the general helper but local to this test: it sets the slices, ends the
        // animation and returns the picture, so that only the slices can make two results differ.
        const auto settle = [&](const QList<DonutSlice>& slices) {
            ring.setSlices(slices);
            ring.finish();
            return ring.grab().toImage();
        };
        const QList<DonutSlice> first{{40, AppColors::primary}, {25, AppColors::error}};
        const QImage shown = settle(first);
        // One thing changes at a time against the first picture: a value, then a colour, then the
        // number of slices. Going back to the first slices must give the first picture again.
        QVERIFY(settle({{40, AppColors::primary}, {35, AppColors::error}}) != shown);
        QVERIFY(settle({{40, AppColors::primary}, {25, AppColors::gold}}) != shown);
        QVERIFY(settle({{40, AppColors::primary}}) != shown);
        QCOMPARE(settle(first), shown);
    }

    void aGrowingChartKeepsOnlyWhatStandsStill_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("new data") << "data";
        QTest::newRow("another selection") << "selection";
        QTest::newRow("another size") << "size";
    }

    // While the bars grow, the grid, its values, the selection band and the labels are
    // kept pictures: a change while it grows draws them anew. Outside the bars a growing
    // frame is the settled chart.
    void aGrowingChartKeepsOnlyWhatStandsStill()
    {
        QFETCH(QString, change);
        GroupedBarChart chart(AppColors::primary, AppColors::gold);
        chart.resize(400, chart.sizeHint().height());
        chart.setGroups(
            {{QStringLiteral("1 Dec"), 3, 1}, {QStringLiteral("2 Dec"), 2, 4}, {QStringLiteral("3 Dec"), 1, 2}});
        chart.setSelected(0);
        // The test is worthless once the bars are fully grown, so the growth is checked here and
        // again after the change. Nothing in between may call finish() or let a long time pass.
        QVERIFY(chart.growth() < 1);
        chart.grab();  // keeps the pictures of this look

        if (change == QLatin1String("data"))
            chart.setGroups(
                {{QStringLiteral("7 Jan"), 30, 12}, {QStringLiteral("8 Jan"), 2, 40}, {QStringLiteral("9 Jan"), 0, 5}});
        else if (change == QLatin1String("selection"))
            chart.setSelected(2);
        else
            chart.resize(520, chart.height());
        QVERIFY(chart.growth() < 1);
        // The growing frame is taken right after the change, while the pictures kept from the
        // first grab would still be at hand. If any of them were reused, it would differ from the
        // settled chart outside the bars.
        const QImage growing = chart.grab().toImage();
        const ChartGeometry::BarLayout grown = chart.currentLayout();
        chart.finish();
        const QImage settled = chart.grab().toImage();
        QCOMPARE(growing.size(), settled.size());
        QVERIFY(growing != settled);  // the bars still grow

        // The bars' columns, from the top down to a little below the plot, hold bars
        // (growing or grown); everything else is the same pixel for pixel.
        QRegion bars;
        // Both layouts are needed: the growing frame's bars and the settled ones. Each column is
        // widened to cover the soft edges. A bar from 20.6 to 28.4 gives a start of 20 - 1 = 19
        // and a width of 7 + 3 = 10, so the columns 19 to 28 are left out.
        for (const ChartGeometry::BarLayout& layout : {grown, chart.currentLayout()}) {
            for (const ChartGeometry::Bar& bar : layout.bars)
                bars += QRect(int(bar.rect.left()) - 1, 0, int(bar.rect.width()) + 3, int(layout.plotHeight) + 10);
        }
        int differing = 0;
        for (int y = 0; y < settled.height(); ++y) {
            // Adds one for each pixel outside the bars' columns that differs. Counting them all
            // instead of stopping at the first makes a failure show how much of the frame is
            // wrong.
            for (int x = 0; x < settled.width(); ++x)
                differing += !bars.contains(QPoint(x, y)) && growing.pixel(x, y) != settled.pixel(x, y);
        }
        QCOMPARE(differing, 0);
    }

    void growingBarsHaveThePixelsOfTheirShapes_data()
    {
        // The ratio is the number of device pixels to a unit. The last column says whether the
        // bars' bodies are expected to come from the kept image; where it is false each bar is
        // filled as its own shape, and the pixels must be right in both cases.
        QTest::addColumn<int>("points");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("selected");  // -1: none
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("fromImage");
        QTest::newRow("a year of days") << 365 << 968.0 << -1 << 1.0 << true;
        QTest::newRow("a year, one day chosen") << 365 << 968.0 << 200 << 1.0 << true;
        QTest::newRow("weeks, wide bars, one chosen") << 13 << 968.0 << 4 << 1.0 << true;
        QTest::newRow("a year of weeks, narrow") << 52 << 331.0 << -1 << 1.0 << true;
        QTest::newRow("a year of days, twice as dense") << 365 << 968.0 << 12 << 2.0 << true;
        QTest::newRow("weeks at one and a half") << 52 << 640.0 << 3 << 1.5 << true;
        // Too narrow for a series' bars to keep apart: each bar is its own shape.
        QTest::newRow("days that touch") << 365 << 400.0 << -1 << 1.0 << false;
        // The plot does not end on a whole device pixel.
        QTest::newRow("weeks at one and a quarter") << 13 << 641.0 << -1 << 1.25 << false;
    }

    // Bars are drawn in parts, their bodies copied from a kept image of each series:
    // every pixel must be what filling each bar's shape gives, blended in the same order
    // over a backdrop (a growing frame) and over nothing (the settled chart's picture).
    void growingBarsHaveThePixelsOfTheirShapes()
    {
        QFETCH(int, points);
        QFETCH(qreal, width);
        QFETCH(int, selected);
        QFETCH(qreal, ratio);
        QFETCH(bool, fromImage);
        QList<BarGroup> groups;
        // Mixes the awkward cases into one set: a zero in each group whose index leaves 4 when
        // divided by 11, varied small values, and a single 60 in the middle. The other values stay
        // at 17 or below, so the tall one sets the scale and many bars are short.
        for (int i = 0; i < points; ++i)
            groups.append(
                {QString::number(i), i % 11 == 4 ? 0 : 5 + (i * 7) % 13, i == points / 2 ? 60 : 3 + (i * 5) % 11});
        const qreal plotHeight = 150;
        const std::optional<int> chosen = selected < 0 ? std::nullopt : std::optional<int>(selected);
        // The row's name serves as the key of the kept image. Each row thus has its own, and none
        // can take its bodies from an image made at another width or ratio.
        const QString look = QString::fromLatin1(QTest::currentDataTag());
        // Paints one frame both ways under equal conditions: the same layout, image size, backdrop
        // and offset. Any difference between two results with the same colours therefore comes
        // from how the bars were drawn.
        const auto paint = [&](qreal growth, const QColor& a, const QColor& b, bool inParts, bool onBackdrop = true) {
            const ChartGeometry::BarLayout layout = ChartGeometry::layoutBars(
                groups, QSizeF(width, plotHeight + ChartGeometry::labelBand), chosen, growth);
            QImage image(QSize(int(std::ceil((width + 10) * ratio)), int(std::ceil((plotHeight + 12) * ratio))),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // A gradient and not a flat colour, so that a bar's soft edge blended wrongly, or
            // twice, shows up against a background that differs from place to place.
            QLinearGradient backdrop(0, 0, width, plotHeight);
            backdrop.setColorAt(0, AppColors::cream);
            backdrop.setColorAt(1, AppColors::sage);
            if (onBackdrop)
                painter.fillRect(QRectF(0, 0, width + 10, plotHeight + 12), backdrop);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(6, 8);
            if (inParts)
                paintGrowingBars(painter, layout, a, b, width, look);
            else
                paintBars(painter, layout, a, b);
            return image;
        };
        // Runs from no growth to full growth, with uneven values in between, so that bar tops fall
        // on fractions of a pixel. The images are compared exactly, with no tolerance.
        for (const qreal growth : {0.0, 0.04, 0.31, 0.66, 0.93, 1.0}) {
            const QImage shapes = paint(growth, AppColors::primary, AppColors::gold, false);
            QVERIFY2(paint(growth, AppColors::primary, AppColors::gold, true) == shapes,
                     qPrintable(QString::number(growth)));
        }
        // On a transparent image the alpha values are compared as well, which an opaque backdrop
        // would hide. This is the case of a settled chart that is kept as a picture and laid over
        // its card later.
        const QImage settled = paint(1.0, AppColors::primary, AppColors::gold, false, false);
        QVERIFY(paint(1.0, AppColors::primary, AppColors::gold, true, false) == settled);
        // The kept image answers for the look it was made under: another colour under
        // the same look shows whether the frames took their bodies from it.
        const QImage otherColours = paint(0.5, AppColors::ink, AppColors::success, false);
        // Has to come after the loop, which made the kept image in the first colours. Where the
        // bodies are copied they come out in those old colours and the pictures differ; where each
        // bar is filled as a shape the new colours are used and they are equal.
        QCOMPARE(paint(0.5, AppColors::ink, AppColors::success, true) != otherColours, fromImage);
    }

    // The overdue item's halo moves only while the dashboard is seen, and a frame
    // repaints only the square it fills, in the icon alone.
    void thePulseRunsOnlyWhileSeenAndRepaintsItsHalo()
    {
        answer(dashboardAnswer(stats(9, 3, 2, 0, 0, 33), insights(30, 7, 4)));
        open();
        PulseIcon* pulse = overduePulse();
        QVERIFY(pulse);
        QVERIFY(waitUntil([&] { return pulse->isPulsing(); }));
        // Another tab hides the dashboard. The step is then read, 100 ms pass, and it must not
        // have moved: an animation that merely reported itself as stopped would be found out here.
        app->container.set(staffNavigationIndexProvider, 1);
        QVERIFY(waitUntil([&] { return !pulse->isPulsing(); }));
        const int step = pulse->step();
        QTest::qWait(100);
        QCOMPARE(pulse->step(), step);
        app->container.set(staffNavigationIndexProvider, 0);
        QVERIFY(waitUntil([&] { return pulse->isPulsing(); }));

        // What is painted, in the icon's coordinates.
        struct PaintWatch : QObject
        {
            QWidget* icon = nullptr;
            QRegion painted;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // A paint event's region is in the coordinates of the widget that gets it. Taking
                // off the icon's position there turns it into the icon's own: with the icon at
                // (50, 20) in a card, a painted point (55, 25) becomes (5, 5). Returning false
                // lets the widget paint as usual.
                if (event->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent*>(event)->region().translated(
                        -icon->mapTo(static_cast<QWidget*>(watched), QPoint()));
                return false;
            }
        } watch, under;
        // One watch hears the icon and the other its ancestors, and both count in the icon's
        // coordinates. Their regions can therefore be compared with the same rectangle.
        watch.icon = under.icon = pulse;
        // Once the cards have risen in (an effect repaints all it covers).
        QVERIFY(waitUntil([&] {
            for (QWidget* w = pulse; w; w = w->parentWidget())
                if (w->graphicsEffect())
                    return false;
            return true;
        }));
        pulse->installEventFilter(&watch);
        QList<QWidget*> ancestors;
        for (QWidget* w = pulse->parentWidget(); w; w = w->parentWidget())
            ancestors << w;
        // All the ancestors up to the window are watched, since a repaint of any of them under the
        // icon would be the cost this test is there to rule out.
        for (QWidget* w : ancestors)
            w->installEventFilter(&under);
        // The first steps: a halo little bigger than the 34-wide tile. Each step paints
        // at once, and with it whatever else waited to be painted; no event is handled
        // from here on, so no real tick moves the halo in between.
        QCoreApplication::processEvents();
        // Walks on until the step has wrapped round to 0. The loop moves at least once, so a halo
        // already at 0 goes through a full round and whatever was waiting to be painted is painted
        // on the way.
        do
            pulse->advance();
        while (pulse->step() != 0);
        // Emptied after the round, so that the single step below is all that the two regions hold.
        // An empty region for the icon would mean that the step painted nothing, which is checked
        // before the sizes.
        watch.painted = QRegion();
        under.painted = QRegion();
        pulse->advance();
        QVERIFY(!watch.painted.isEmpty());
        const int paintedWidth = watch.painted.boundingRect().width();
        QVERIFY2(paintedWidth < 40, qPrintable(QStringLiteral("%1 pixels wide").arg(paintedWidth)));
        QVERIFY(pulse->rect().contains(watch.painted.boundingRect()));
        QVERIFY2((under.painted & pulse->rect()).isEmpty(), "the card and the page under the icon were painted again");
        pulse->removeEventFilter(&watch);
        for (QWidget* w : ancestors)
            w->removeEventFilter(&under);
    }

    // The icon paints the card's face under itself: round the halo it looks as the
    // face beside it does, resting, hovered and pressed.
    void thePulseLiesOnTheCardsFaceAsItLooksNow()
    {
        answer(dashboardAnswer(stats(9, 3, 2, 0, 0, 33), insights(30, 7, 4)));
        open();
        PulseIcon* pulse = overduePulse();
        QVERIFY(pulse);
        SpineCard* card = nullptr;
        // Climbs from the icon to the nearest card around it, and stops there so that an outer
        // card could not be taken by mistake.
        for (QWidget* w = pulse->parentWidget(); w && !card; w = w->parentWidget())
            card = qobject_cast<SpineCard*>(w);
        QVERIFY(card);
        QVERIFY(waitUntil([&] { return card->isVisible() && !card->graphicsEffect(); }));
        // The icon's corner lies outside its halo at every step; the face beside the icon
        // is the card's own painting.
        const QPoint corner = pulse->mapTo(card, QPoint(1, 1));
        // Six pixels to the left of the corner, which itself lies one pixel inside the icon, so
        // the point is five pixels outside it and on the card.
        const QPoint beside = corner - QPoint(6, 0);
        QList<QRgb> faces;
        // The looks are set by attribute and setDown() because no real pointer is over the card.
        // The grab that follows paints the card and the icon together in that state.
        for (const auto& [hovered, pressed] : {std::pair{false, false}, {true, false}, {true, true}}) {
            card->setAttribute(Qt::WA_UnderMouse, hovered);
            card->setDown(pressed);
            const QImage image = card->grab().toImage();
            // The picture is in device pixels while the points are in widget units; at a ratio of
            // 2 the point (10, 12) is read at (20, 24).
            const qreal ratio = image.devicePixelRatio();
            const QRgb face = image.pixel((QPointF(beside) * ratio).toPoint());
            QCOMPARE(QColor(image.pixel((QPointF(corner) * ratio).toPoint())), QColor(face));
            faces << face;
        }
        card->setDown(false);
        card->setAttribute(Qt::WA_UnderMouse, false);
        // The three looks differ, so each was the face as it looked then.
        QVERIFY(faces[0] != faces[1] && faces[1] != faces[2]);
    }

    void aBarSelectionShowsItsPointAndClearsOnANewAnswer()
    {
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 33), insights(30, 7, 4)));
        open();
        ActivityCard* activity = dashboard()->body()->activity();
        GroupedBarChart* chart = activity->chart();
        chart->finish();
        // Five pixels from the right edge at half the height: that belongs to the last group's
        // column whether or not a bar reaches there, so a click counts for the group and not for
        // the bar alone.
        const QPoint second(chart->width() - 5, chart->height() / 2);
        QTest::mouseClick(chart, Qt::LeftButton, {}, second);
        QCOMPARE(activity->selection(), 1);
        // The chosen day's own figures, 0 and 3, replace the totals 7 and 4. A second click on the
        // same group clears the selection, and the totals come back.
        QCOMPARE(activity->issuedShown(), 0);
        QCOMPARE(activity->returnedShown(), 3);
        QCOMPARE(activity->caption(), QStringLiteral("Wed 2 Dec"));
        QTest::mouseClick(chart, Qt::LeftButton, {}, second);
        QCOMPARE(activity->selection(), std::nullopt);
        QCOMPARE(activity->issuedShown(), 7);
        // From the keyboard: Left picks the last group, again moves one back.
        chart->setFocus();
        // With nothing selected the first Left takes the last group, index 1, and the second moves
        // to index 0. Key events are sent to the chart itself.
        QTest::keyClick(chart, Qt::Key_Left);
        QTest::keyClick(chart, Qt::Key_Left);
        QCOMPARE(activity->selection(), 0);
        QVERIFY(chart->accessibleDescription().contains(QStringLiteral("selected")));
        // A new answer clears it.
        answer(dashboardAnswer(stats(9, 1, 0, 0, 0, 34), insights(30, 8, 4)));
        // The answer queued above has 34 members in place of 33, so the wait ends on the new load
        // and not on the figures already there. The days are the same as before; the selection
        // must go all the same, because it belonged to the earlier answer.
        QVERIFY(dashboard()->refresher()->refreshNow());
        QVERIFY(settledOn(34));
        QCOMPARE(activity->selection(), std::nullopt);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots in the order
// they are declared. The moc include has to follow because a class with Q_OBJECT declared in a
// source file needs its generated code compiled into the same unit.
QTEST_MAIN(TestStaffDashboardScreen)
#include "tst_staff_dashboard_screen.moc"
