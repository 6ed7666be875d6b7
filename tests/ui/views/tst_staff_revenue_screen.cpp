/*
 * Opens the staff revenue screen through the application's own navigator while a fake service
 * answers the owner/revenue requests, then checks what the screen shows and which queries it sent.
 * Before each test, init builds a new window, a signed-in session and a default answer; open then
 * pushes the route and showsReport waits for the report. A test that needs another answer sets it
 * before open, or before the refresh that should pick it up. Three tests never open the screen:
 * one checks worded values, two step the bar chart's animations by hand.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "support/app_window_fixture.h"
#include "support/session_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/staff_session.h"
#include "support/test_helpers.h"
#include "views/staff_dashboard/dashboard_cards.h"
#include "views/staff_dashboard/staff_revenue_screen.h"
#include "views/staff_library/staff_place_controls.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/rise_in.h"

#include <QVariantAnimation>

// Lets QVariant hold this optional type. The macro specializes a Qt template, so it has to stay at
// global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Builds months from July 2026 on, with memberships of 100, 200, 300 and so forth, so each bar has
// its own height and each breakdown its own sum. The month number does not wrap into the next
// year: count 6 ends on 2026-12, and a larger count would give 2026-13.
Json months(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"month", QStringLiteral("2026-%1").arg(7 + i, 2, 10, QLatin1Char('0')).toStdString()},
                        {"memberships", 100 * (i + 1)}, {"sales", 5}, {"events", 0}, {"fines", 1}});
    return list;
}

// Puts the whole total under memberships, so that source has a 100% share and the others have
// none. The monthly list is replaced afterwards and does not depend on total: its sums need not
// match it.
Json report(double total, int monthCount = 6)
{
    Json answer = revenueAnswer(total, {{"memberships", total}});
    answer["data"]["monthly"] = months(monthCount);
    return answer;
}

}  // namespace

// The revenue screen in the application's root stack, over the fake service.
class TestStaffRevenueScreen : public QObject
{
    Q_OBJECT

private:
    // Made anew in init and null after cleanup. The helpers below dereference it unchecked, so
    // they work only between those two calls.
    std::unique_ptr<AppWindowFixture> app;

    // Searches the window by type on each call and returns null until the route has been pushed.
    StaffRevenueScreen* screen() const { return app->window.findChild<StaffRevenueScreen*>(); }
    QList<RecordedRequest> revenueRequests() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/revenue"));
    }
    // Joins the parameters in the order the request holds them, so an expected string has to list
    // them in that order too. The index must be in range, which means the request must already
    // have been sent.
    QString query(int index) const
    {
        const RecordedRequest request = revenueRequests().at(index);
        QStringList items;
        for (const auto& [key, value] : request.query)
            items << key + QLatin1Char('=') + value;
        return items.join(QLatin1Char(' '));
    }

    // A failed QVERIFY in this helper marks the test as failed but returns only from the helper,
    // not from its caller.
    void open(int width = 1280)
    {
        app->window.resize(width, 800);
        app->navigator->pushNamed(QStringLiteral("/staff_revenue"));
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
    }

    // Needs an earlier open, since it reads the screen without a null check.
    bool showsReport() { return waitUntil([&] { return screen()->view() == StaffRevenueScreen::View::Report; }); }

    // Watches the provider rather than the view: a refresh keeps the same report object on screen,
    // so the view alone would not tell when the new answer has come in.
    void waitIdle()
    {
        QVERIFY(waitUntil([&] { return !app->container.read(staffRevenueProvider).isLoading(); }));
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<AppWindowFixture>();
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        app->container.set(currentUserProvider, User::fromJson(StaffSession::account()));
        // This answer stands for any number of requests. A replyOnce set by a test goes first and
        // then gives way to it, which is how trying again succeeds after a failure.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, report(100)));
    }

    void cleanup()
    {
        // Lets a load that is still running end before the fixture goes. Tests that never opened
        // the screen have no screen to wait for.
        if (screen())
            waitIdle();
        app.reset();
    }

    void wordedValues()
    {
        QCOMPARE(revenuePeriodCaption(QStringLiteral("90")), QStringLiteral("In the last 90 days"));
        QCOMPARE(revenuePeriodCaption(QStringLiteral("365")), QStringLiteral("In the last 12 months"));
        QCOMPARE(revenuePeriodCaption(QStringLiteral("all")), QStringLiteral("Since the library started on ZARVO"));
        // A period without a caption of its own falls back to the 30-day wording.
        QCOMPARE(revenuePeriodCaption(QStringLiteral("7")), QStringLiteral("In the last 30 days"));
        QCOMPARE((QStringList{paymentCount(0), paymentCount(1), paymentCount(2)}),
                 (QStringList{"No payments", "1 payment", "2 payments"}));
        QCOMPARE(sharePercent(42, 100), 42);
        QCOMPARE(sharePercent(0.01, 100), 0);  // a share that rounds to 0 still shows
        // A zero amount or a zero total gives no percentage at all, which differs from the 0 of a
        // tiny share: 0.01 of 100 rounds to 0 and is still a value.
        QCOMPARE(sharePercent(0, 100), std::nullopt);
        QCOMPARE(sharePercent(5, 0), std::nullopt);
        AppLocalizations::install(AppLocalizations::load(u"ur"));
        QCOMPARE((QStringList{paymentCount(0), paymentCount(1), paymentCount(2)}),
                 (QStringList{"کوئی ادائیگی نہیں", "1 ادائیگی", "2 ادائیگیاں"}));
        // The installed language is not part of the fixture that cleanup resets, so English is put
        // back for the tests that follow.
        AppLocalizations::install(AppLocalizations::load(u"en"));
    }

    void eachPeriodAndLibraryIsAskedForAndOnlyTheCurrentShows()
    {
        app->fake.on(QStringLiteral("GET"), QStringLiteral("owner/revenue"), [](const RecordedRequest& request) {
            const bool ninety = request.queryValue(QStringLiteral("period")) == QStringLiteral("90");
            const bool east = request.queryValue(QStringLiteral("library_id")) == QStringLiteral("8");
            // Each combination has its own total, so the amount shown tells which answer won: 30,
            // 38, 90 or 98. Only the 90-day answer for all libraries is slow, so it arrives after
            // the later request for library 8.
            const double total = (ninety ? 90 : 30) + (east ? 8 : 0);
            return FakeReply::json(200, report(total)).withDelay(ninety && !east ? 400 : 10);
        });
        open();
        QVERIFY(showsReport());
        QCOMPARE(query(0), QStringLiteral("period=30"));
        screen()->periodTabs()->segments()[1]->click();
        QCOMPARE(app->container.read(staffRevenuePeriodProvider), QStringLiteral("90"));
        // The old period's report gives way at once.
        QCOMPARE(screen()->view(), StaffRevenueScreen::View::Loading);
        QVERIFY(!screen()->report());
        // Changes the library while the slow 90-day request is still open, which leaves two
        // answers on their way.
        app->container.set(selectedStaffLibraryIdProvider, std::optional<qint64>(8));
        QVERIFY(showsReport());
        QTest::qWait(450);  // the all-libraries answer for 90 days comes late
        // Ends the running count at once, so the text compared next is the final amount. Had the
        // late answer been accepted, it would read PKR 90.
        screen()->report()->total()->finish();
        QCOMPARE(screen()->report()->total()->shownText(), QStringLiteral("PKR 98"));
        QCOMPARE(query(revenueRequests().size() - 1), QStringLiteral("period=90 library_id=8"));
    }

    void theLibrarySwitchLinesUpWithThePeriodTabs()
    {
        open();
        QVERIFY(showsReport());
        auto* switcher = screen()->findChild<QWidget*>(QStringLiteral("revenueLibrarySwitcher"));
        QVERIFY(switcher && switcher->isVisible());
        // Both positions are mapped to the screen, because x() alone is relative to each widget's
        // own parent.
        QCOMPARE(switcher->mapTo(screen(), QPoint(0, 0)).x(), screen()->periodTabs()->mapTo(screen(), QPoint(0, 0)).x());
    }

    void theTotalEndsOnTheMoneyTaken_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("shown");
        // Cents appear as two digits when there are any, so 0.4 becomes 0.40, while whole amounts
        // show none.
        QTest::newRow("cents") << 1234.5 << "PKR 1,234.50";
        QTest::newRow("under one") << 0.4 << "PKR 0.40";
        QTest::newRow("whole") << 1200.0 << "PKR 1,200";
        QTest::newRow("nothing") << 0.0 << "PKR 0";
    }

    void theTotalEndsOnTheMoneyTaken()
    {
        QFETCH(double, total);
        QFETCH(QString, shown);
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, report(total)));
        open();
        QVERIFY(showsReport());
        RevenueTotal* totalView = screen()->report()->total();
        // The accessible name holds the final amount from the start, while the visible text still
        // counts towards it. That is why this line does not wait and the next one does.
        QCOMPARE(totalView->accessibleName(), shown);
        QVERIFY(waitUntil([&] { return totalView->shownText() == shown; }, 15000));
        QCOMPARE(totalView->finalText(), shown);
    }

    void sourceTilesStandFourAcrossFrom900_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // One pixel either side of the switch: 899 still gives two columns, 900 gives four.
        QTest::newRow("899") << 899 << 2;
        QTest::newRow("900") << 900 << 4;
    }

    void sourceTilesStandFourAcrossFrom900()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        open(width);
        QVERIFY(showsReport());
        settle();
        QCOMPARE(screen()->report()->tileColumns(), columns);
        // The parts are name, amount, share and payments. Memberships hold 100 of 100, hence 100%;
        // fines hold 0, so their share is missing and two bars stand side by side.
        QCOMPARE(screen()->report()->tileTexts().first(), QStringLiteral("Memberships|PKR 100|100%|No payments"));
        QCOMPARE(screen()->report()->tileTexts().last(), QStringLiteral("Fines collected|PKR 0||No payments"));
    }

    void aMonthIsChosenAndARefreshKeepsItWhileItExists()
    {
        open();
        QVERIFY(showsReport());
        RevenueReport* shown = screen()->report();
        QCOMPARE(shown->monthlySubtitle(), QStringLiteral("Tap a month for its breakdown"));
        shown->bars()->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(shown->bars(), Qt::Key_Right);
        QTest::keyClick(shown->bars(), Qt::Key_Space);
        QCOMPARE(shown->selectedMonth(), 5);
        // The sixth month's sources add up to the sum shown: 600 + 5 + 0 + 1 = 606.
        QCOMPARE(shown->monthlySubtitle(), QStringLiteral("December 2026 · PKR 606"));
        QCOMPARE(shown->legendTexts(),
                 (QStringList{"Memberships 600", "Book sales 5", "Events 0", "Fines collected 1"}));

        // A refresh with all six months keeps the choice; with fewer it goes.
        QVERIFY(screen()->refresher()->refreshNow());
        waitIdle();
        // The refresh updates the report in place. The pointer taken at the start stays valid, and
        // the choice of month lives on with it.
        QCOMPARE(screen()->report(), shown);
        QCOMPARE(shown->selectedMonth(), 5);
        // Three months leave indexes 0 to 2, so the chosen index 5 no longer exists.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, report(100, 3)));
        QVERIFY(screen()->refresher()->refreshNow());
        waitIdle();
        QCOMPARE(shown->selectedMonth(), std::nullopt);
        QCOMPARE(shown->monthlySubtitle(), QStringLiteral("Tap a month for its breakdown"));
        // A second choice of the chosen month clears it.
        QTest::mouseClick(shown->bars(), Qt::LeftButton, {}, QPoint(5, 20));
        // Index 0 is a real choice and must not be mistaken for no choice, which is nullopt.
        QCOMPARE(shown->selectedMonth(), 0);
        QTest::mouseClick(shown->bars(), Qt::LeftButton, {}, QPoint(5, 20));
        QCOMPARE(shown->selectedMonth(), std::nullopt);
    }

    // A new report moves each bar from where it stood; a month new to the list grows
    // from nothing.
    void monthlyBarsMoveToTheirNewHeights()
    {
        const auto monthsOf = [](const QList<int>& totals) {
            QList<RevenueMonth> list;
            for (int i = 0; i < totals.size(); ++i)
                list << RevenueMonth::fromJson({{"month", QStringLiteral("2026-%1").arg(7 + i, 2, 10, QLatin1Char('0')).toStdString()},
                                                {"memberships", totals[i]}});
            return list;
        };
        MonthlyBars bars;
        bars.setMonths(monthsOf({100, 50}));
        QCOMPARE(bars.shownHeight(0), 0.0);
        // Time is set by hand, so the result does not hang on the clock. At 600 ms the move is
        // over and each height is a share of the tallest month: 100/100 and 50/100.
        bars.heightMove()->setCurrentTime(600);
        QCOMPARE(bars.shownHeight(0), 1.0);
        QCOMPARE(bars.shownHeight(1), 0.5);

        // The tallest month is now the second, so the bars head for 0.4, 1.0 and 0.2.
        bars.setMonths(monthsOf({40, 100, 20}));
        bars.heightMove()->setCurrentTime(0);
        QCOMPARE(bars.shownHeight(0), 1.0);
        QCOMPARE(bars.shownHeight(1), 0.5);
        QCOMPARE(bars.shownHeight(2), 0.0);
        bars.heightMove()->setCurrentTime(300);
        // 300 of 600 ms is half the time but not half the way: the curve decides how much of the
        // distance is covered. The first bar has 0.6 to fall, the second 0.5 to rise.
        const qreal halfway = easeOutCubic().valueForProgress(0.5);
        QCOMPARE(bars.shownHeight(0), 1.0 + (0.4 - 1.0) * halfway);
        QCOMPARE(bars.shownHeight(1), 0.5 + 0.5 * halfway);
        // Changed again midway, a bar goes on from where it is.
        const qreal reached = bars.shownHeight(0);
        bars.setMonths(monthsOf({100, 100, 20}));
        bars.heightMove()->setCurrentTime(0);
        QCOMPARE(bars.shownHeight(0), reached);
        bars.heightMove()->setCurrentTime(600);
        QCOMPARE(bars.shownHeight(0), 1.0);
        // Reaching the full duration stops a Qt animation by itself.
        QCOMPARE(bars.heightMove()->state(), QAbstractAnimation::Stopped);
    }

    void theOtherMonthsFadeWhileOneIsChosen()
    {
        MonthlyBars bars;
        QList<RevenueMonth> list;
        for (int i = 0; i < 3; ++i)
            list << RevenueMonth::fromJson({{"month", QStringLiteral("2026-0%1").arg(7 + i).toStdString()}, {"memberships", 10}});
        bars.setMonths(list);
        // Ends the growing of the bars first, so that only the fade is left to step.
        bars.finish();
        bars.setSelected(1);
        QCOMPARE(bars.shownOpacity(0), 1.0);
        bars.fade()->setCurrentTime(75);
        // Half of the 150 ms fade: 1.0 - 0.65 / 2 = 0.675, so the fade runs evenly.
        QCOMPARE(bars.shownOpacity(0), 0.675);
        QCOMPARE(bars.shownOpacity(1), 1.0);
        bars.fade()->setCurrentTime(150);
        QCOMPARE(bars.shownOpacity(0), 0.35);
        QCOMPARE(bars.shownOpacity(2), 0.35);
        // Cleared, every bar comes back to full strength.
        bars.setSelected(std::nullopt);
        // The way back starts from the faded value, without a jump.
        QCOMPARE(bars.shownOpacity(0), 0.35);
        bars.fade()->setCurrentTime(150);
        QCOMPARE(bars.shownOpacity(0), 1.0);
        QCOMPARE(bars.shownOpacity(1), 1.0);
    }

    void aFailureOffersTryAgain()
    {
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/revenue"),
                            FakeReply::json(400, Json{{"message", "No revenue for you"}}));
        open();
        QVERIFY(waitUntil([&] { return screen()->view() == StaffRevenueScreen::View::Error; }));
        auto* error = qobject_cast<StaffLoadError*>(screen()->errorView());
        QVERIFY(error);
        QCOMPARE(error->view()->message(), QStringLiteral("No revenue for you"));
        error->view()->actionButton()->click();
        QVERIFY(showsReport());
        // One failed request and one from the button: the screen does not repeat a 400 by itself.
        QCOMPARE(revenueRequests().size(), 2);
    }

    // Status 200 is not enough. Without a data part the load fails, and as the answer brings no
    // message either, a general one is shown.
    void anAnswerWithoutDataIsAFailure()
    {
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, Json{{"success", true}}));
        open();
        QVERIFY(waitUntil([&] { return screen()->view() == StaffRevenueScreen::View::Error; }));
        QCOMPARE(qobject_cast<StaffLoadError*>(screen()->errorView())->view()->message(), QStringLiteral("Something went wrong"));
    }
};

// The Q_OBJECT class is defined in a source file, so moc's output has to be included after it.
QTEST_MAIN(TestStaffRevenueScreen)
#include "tst_staff_revenue_screen.moc"
