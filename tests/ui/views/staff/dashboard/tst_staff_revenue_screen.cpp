/*
 * Drives the staff revenue screen inside an application window whose network answers come from a
 * fake service, and checks what it asks for, shows and draws. init() builds a fresh window with a
 * signed-in account and a default report. A test that needs another answer sets it before open()
 * pushes the screen, then waits with showsReport() before it touches report(). cleanup() lets a
 * running request end before the window goes. The Json builders derive amounts and texts from an
 * index, so an expected text can be worked out by hand. A few tests leave the window aside and
 * work on MonthlyBars or a payment row directly, moving the animations by hand.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "support/app_window_fixture.h"
#include "support/session_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/staff_session.h"
#include "support/test_helpers.h"
#include "views/staff/dashboard/dashboard_cards.h"
#include "views/staff/dashboard/staff_revenue_screen.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/dashboard/dashboard_parts.h"
#include "views/staff/dashboard/dashboard_texts.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/paged_list_view.h"
#include "widgets/rise_in.h"

#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QVariantAnimation>

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Months run from July 2026, so a count of 6 ends in December, the highest count that still gives
// real months. Memberships grow by 100 a month while the other sources stay fixed: the sixth month
// holds 600 + 5 + 0 + 1 = 606.
Json months(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"month", QStringLiteral("2026-%1").arg(7 + i, 2, 10, QLatin1Char('0')).toStdString()},
                        {"memberships", 100 * (i + 1)},
                        {"sales", 5},
                        {"events", 0},
                        {"fines", 1}});
    return list;
}

// The whole total is booked as memberships, so that source has a share of 100% and the others have
// nothing. The monthly figures come from months() and do not add up to the total.
Json report(double total, int monthCount = 6)
{
    Json answer = revenueAnswer(total, {{"memberships", total}});
    answer["data"]["monthly"] = months(monthCount);
    return answer;
}

// A payment; every fifth has a long title, every third neither subtitle nor date.
Json payment(int i)
{
    static const char* sources[] = {"memberships", "sales", "events", "fines"};
    // The index decides everything: payment(1) is a sale of 101 with subtitle and date, payment(3)
    // a fine of 103 with neither, payment(5) a sale of 105 with the long title. Tests rely on
    // these remainders by 4, 5 and 3 when they name their expected texts.
    Json entry{
        {"source", sources[i % 4]},
        {"title", i % 5 ? "Annual membership" : "Aag ka Darya, the first edition with the author's notes and maps"},
        {"amount", 100 + i},
        {"currency", "PKR"}};
    if (i % 3) {
        entry["subtitle"] = "Sana Iqbal";
        entry["date"] = "2026-12-16T10:20:00+05:00";
    }
    return entry;
}

// Takes the answer by value, so the caller's copy keeps its own list. A count of 0 leaves an empty
// array rather than a missing key.
Json withPayments(Json answer, int count)
{
    Json recent = Json::array();
    for (int i = 0; i < count; ++i)
        recent.push_back(payment(i));
    answer["data"]["recent"] = recent;
    return answer;
}

// The parse result is dereferenced unchecked, so the JSON passed in must be one that fromJson
// accepts, as those from payment() are.
RevenueEntry entryOf(const Json& json)
{
    return *RevenueEntry::fromJson(json);
}

// Urdu and right to left until the scope ends.
auto inUrdu()
{
    // The returned guard must be kept in a named variable; dropped at once, it would set English
    // back before the test has begun. Since it works by scope, English also returns when a failed
    // check leaves the test early.
    AppLocalizations::install(AppLocalizations::load(u"ur"));
    qApp->setLayoutDirection(Qt::RightToLeft);
    return qScopeGuard([] {
        AppLocalizations::install(AppLocalizations::load(u"en"));
        qApp->setLayoutDirection(Qt::LeftToRight);
    });
}

}  // namespace

// The revenue screen in the application's root stack, over the fake service.
class TestStaffRevenueScreen : public QObject
{
    Q_OBJECT

private:
    // Made anew in init() for each test and each data row, so neither providers nor recorded
    // requests carry over from one to the next.
    std::unique_ptr<AppWindowFixture> app;

    // Looks the screen up on each call instead of keeping a pointer, and gives null while no
    // revenue screen is in the window.
    StaffRevenueScreen* screen() const { return app->window.findChild<StaffRevenueScreen*>(); }
    QList<RecordedRequest> revenueRequests() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/revenue"));
    }
    // Writes a request's query as one text, such as "period=90 library_id=8", so that a single
    // comparison also catches a parameter too many.
    QString query(int index) const
    {
        const RecordedRequest request = revenueRequests().at(index);
        QStringList items;
        for (const auto& [key, value] : request.query)
            items << key + QLatin1Char('=') + value;
        return items.join(QLatin1Char(' '));
    }

    void open(int width = 1280)
    {
        // The width is set before the screen is pushed, so the screen is laid out for it from the
        // start.
        app->window.resize(width, 800);
        app->navigator->pushNamed(QStringLiteral("/staff_revenue"));
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
    }

    // Gives the outcome back instead of checking it here, so that the QVERIFY stands in the test
    // itself and ends that test on a failure. The screen must already be open.
    bool showsReport()
    {
        return waitUntil([&] { return screen()->view() == StaffRevenueScreen::View::Report; });
    }

    // Asks the provider, not the view: during a refresh the old report stays on show, so the view
    // alone would not tell that a request is still running.
    void waitIdle()
    {
        QVERIFY(waitUntil([&] { return !app->container.read(staffRevenueProvider).isLoading(); }));
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<AppWindowFixture>();
        // Session and user are in place before any test pushes the screen. The default report
        // carries a total of 100, six months and no payments.
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        app->container.set(currentUserProvider, User::fromJson(StaffSession::account()));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, report(100)));
    }

    void cleanup()
    {
        // A request may still be under way when a test ends, so it is left to finish while the
        // container and the fake service that it uses exist.
        if (screen())
            waitIdle();
        app.reset();
    }

    void wordedValues()
    {
        QCOMPARE(revenuePeriodCaption(QStringLiteral("90")), QStringLiteral("In the last 90 days"));
        QCOMPARE(revenuePeriodCaption(QStringLiteral("365")), QStringLiteral("In the last 12 months"));
        QCOMPARE(revenuePeriodCaption(QStringLiteral("all")), QStringLiteral("Since the library started on ZARVO"));
        // A period that has no wording of its own, here 7, reads as the 30 days caption.
        QCOMPARE(revenuePeriodCaption(QStringLiteral("7")), QStringLiteral("In the last 30 days"));
        QCOMPARE((QStringList{paymentCount(0), paymentCount(1), paymentCount(2)}),
                 (QStringList{"No payments", "1 payment", "2 payments"}));
        // The share is missing, not 0, when the part is nothing or when there is no total to
        // divide by. A part of 0.01 in 100 does round to 0 but still counts as a share.
        QCOMPARE(sharePercent(42, 100), 42);
        QCOMPARE(sharePercent(0.01, 100), 0);  // a share that rounds to 0 still shows
        QCOMPARE(sharePercent(0, 100), std::nullopt);
        QCOMPARE(sharePercent(5, 0), std::nullopt);
        AppLocalizations::install(AppLocalizations::load(u"ur"));
        QCOMPARE((QStringList{paymentCount(0), paymentCount(1), paymentCount(2)}),
                 (QStringList{"کوئی ادائیگی نہیں", "1 ادائیگی", "2 ادائیگیاں"}));
        AppLocalizations::install(AppLocalizations::load(u"en"));
    }

    void eachPeriodAndLibraryIsAskedForAndOnlyTheCurrentShows()
    {
        // The total tells which request it answers: 30 or 90 for the period, plus 8 for the
        // library, so 98 can only be 90 days of library 8. The answer for 90 days of all libraries
        // is held back 400 ms, to arrive after the one that replaced it.
        app->fake.on(QStringLiteral("GET"), QStringLiteral("owner/revenue"), [](const RecordedRequest& request) {
            const bool ninety = request.queryValue(QStringLiteral("period")) == QStringLiteral("90");
            const bool east = request.queryValue(QStringLiteral("library_id")) == QStringLiteral("8");
            const double total = (ninety ? 90 : 30) + (east ? 8 : 0);
            return FakeReply::json(200, report(total)).withDelay(ninety && !east ? 400 : 10);
        });
        open();
        QVERIFY(showsReport());
        QCOMPARE(query(0), QStringLiteral("period=30"));
        // The second tab stands for 90 days; the first request went out with the default of 30.
        screen()->periodTabs()->segments()[1]->click();
        QCOMPARE(app->container.read(staffRevenuePeriodProvider), QStringLiteral("90"));
        // The old period's report gives way at once.
        QCOMPARE(screen()->view(), StaffRevenueScreen::View::Loading);
        QVERIFY(!screen()->report());
        // The library changes while the slow request for all libraries is still open, which leaves
        // two answers on their way.
        app->container.set(selectedStaffLibraryIdProvider, std::optional<qint64>(8));
        QVERIFY(showsReport());
        QTest::qWait(450);  // the all-libraries answer for 90 days comes late
        // Brings the counting total to its end at once, so that the text compared is the final
        // amount and not a number on the way there.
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
        // Both positions are mapped to the screen, because a widget's own x counts from its parent
        // and the two need not share one.
        QCOMPARE(switcher->mapTo(screen(), QPoint(0, 0)).x(),
                 screen()->periodTabs()->mapTo(screen(), QPoint(0, 0)).x());
    }

    void theTotalEndsOnTheMoneyTaken_data()
    {
        // Cents are written with two digits as soon as there are any, so 1234.5 gives 1,234.50,
        // while a whole amount such as 1200 has no decimals.
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cents") << 1234.5 << "PKR 1,234.50";
        QTest::newRow("under one") << 0.4 << "PKR 0.40";
        QTest::newRow("whole") << 1200.0 << "PKR 1,200";
        QTest::newRow("nothing") << 0.0 << "PKR 0";
    }

    void theTotalEndsOnTheMoneyTaken()
    {
        QFETCH(double, total);
        QFETCH(QString, shown);
        // Takes the place of the default answer from init(), and must come before open() because
        // the screen sends its request when it opens.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, report(total)));
        open();
        QVERIFY(showsReport());
        RevenueTotal* totalView = screen()->report()->total();
        // The accessible name holds the final amount from the start, whatever number the count has
        // reached on screen.
        QCOMPARE(totalView->accessibleName(), shown);
        // The shown text gets there by its own animation, which is not cut short in this test; the
        // long limit leaves slow machines time for it.
        QVERIFY(waitUntil([&] { return totalView->shownText() == shown; }, 15000));
        QCOMPARE(totalView->finalText(), shown);
    }

    void sourceTilesStandFourAcrossFrom900_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // One pixel on either side of the switch: 899 still has two columns and 900 is the first
        // width with four.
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
        // A tile reads as name, amount, share and payment count. Fines took nothing and so have no
        // share, which leaves the two bars side by side with an empty field between them.
        QCOMPARE(screen()->report()->tileTexts().first(), QStringLiteral("Memberships|PKR 100|100%|No payments"));
        QCOMPARE(screen()->report()->tileTexts().last(), QStringLiteral("Fines collected|PKR 0||No payments"));
    }

    void aMonthIsChosenAndARefreshKeepsItWhileItExists()
    {
        open();
        QVERIFY(showsReport());
        RevenueReport* shown = screen()->report();
        QCOMPARE(shown->monthlySubtitle(), QStringLiteral("Tap a month for its breakdown"));
        // The bars take the keys only when they have the focus. Five steps to the right lead to
        // index 5, December, and the space key chooses it.
        shown->bars()->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(shown->bars(), Qt::Key_Right);
        QTest::keyClick(shown->bars(), Qt::Key_Space);
        QCOMPARE(shown->selectedMonth(), 5);
        // The amount is the sum of the month's sources, 600 + 5 + 0 + 1.
        QCOMPARE(shown->monthlySubtitle(), QStringLiteral("December 2026 · PKR 606"));
        QCOMPARE(shown->legendTexts(),
                 (QStringList{"Memberships 600", "Book sales 5", "Events 0", "Fines collected 1"}));

        // A refresh with all six months keeps the choice; with fewer it goes.
        QVERIFY(screen()->refresher()->refreshNow());
        waitIdle();
        // The same object is still there: a refresh fills the report in place instead of building
        // another, and that is how the choice can outlive it.
        QCOMPARE(screen()->report(), shown);
        QCOMPARE(shown->selectedMonth(), 5);
        // Three months leave indexes 0 to 2, so the chosen index 5 has nothing left to point at.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, report(100, 3)));
        QVERIFY(screen()->refresher()->refreshNow());
        waitIdle();
        QCOMPARE(shown->selectedMonth(), std::nullopt);
        QCOMPARE(shown->monthlySubtitle(), QStringLiteral("Tap a month for its breakdown"));
        // A second choice of the chosen month clears it.
        QTest::mouseClick(shown->bars(), Qt::LeftButton, {}, QPoint(5, 20));
        // A click five pixels from the left edge falls into the first month's column, hence index
        // 0.
        QCOMPARE(shown->selectedMonth(), 0);
        QTest::mouseClick(shown->bars(), Qt::LeftButton, {}, QPoint(5, 20));
        QCOMPARE(shown->selectedMonth(), std::nullopt);
    }

    // A new report moves each bar from where it stood; a month new to the list grows
    // from nothing.
    void monthlyBarsMoveToTheirNewHeights()
    {
        // Puts each total down as memberships alone, so a month's total is the number given. The
        // months again start in July.
        const auto monthsOf = [](const QList<int>& totals) {
            QList<RevenueMonth> list;
            for (int i = 0; i < totals.size(); ++i)
                list << RevenueMonth::fromJson(
                    {{"month", QStringLiteral("2026-%1").arg(7 + i, 2, 10, QLatin1Char('0')).toStdString()},
                     {"memberships", totals[i]}});
            return list;
        };
        // The bars stand without a window and no event loop runs in this test, so the heights
        // change only where the test sets the animation's time.
        MonthlyBars bars;
        bars.setMonths(monthsOf({100, 50}));
        QCOMPARE(bars.shownHeight(0), 0.0);
        // At 600 ms the move is over. Heights are fractions of the highest month: 100 of 100 is
        // 1.0 and 50 of 100 is 0.5.
        bars.heightMove()->setCurrentTime(600);
        QCOMPARE(bars.shownHeight(0), 1.0);
        QCOMPARE(bars.shownHeight(1), 0.5);

        // The highest total is still 100 but belongs to the second month now, so the targets are
        // 0.4, 1.0 and 0.2. At time 0 the bars must still stand at their old heights, with the
        // third at nothing.
        bars.setMonths(monthsOf({40, 100, 20}));
        bars.heightMove()->setCurrentTime(0);
        QCOMPARE(bars.shownHeight(0), 1.0);
        QCOMPARE(bars.shownHeight(1), 0.5);
        QCOMPARE(bars.shownHeight(2), 0.0);
        bars.heightMove()->setCurrentTime(300);
        // Half of the time is not half of the way, because the move is eased. The expected height
        // is start + (end - start) × eased progress, with 1.0 to 0.4 for the first bar and 0.5 to
        // 1.0 for the second.
        const qreal halfway = easeOutCubic().valueForProgress(0.5);
        QCOMPARE(bars.shownHeight(0), 1.0 + (0.4 - 1.0) * halfway);
        QCOMPARE(bars.shownHeight(1), 0.5 + 0.5 * halfway);
        // Changed again midway, a bar goes on from where it is.
        const qreal reached = bars.shownHeight(0);
        // The first month now equals the highest, so its target turns from 0.4 back to 1.0 while
        // the bar is still on its way down.
        bars.setMonths(monthsOf({100, 100, 20}));
        bars.heightMove()->setCurrentTime(0);
        QCOMPARE(bars.shownHeight(0), reached);
        bars.heightMove()->setCurrentTime(600);
        QCOMPARE(bars.shownHeight(0), 1.0);
        QCOMPARE(bars.heightMove()->state(), QAbstractAnimation::Stopped);
    }

    void theOtherMonthsFadeWhileOneIsChosen()
    {
        MonthlyBars bars;
        QList<RevenueMonth> list;
        for (int i = 0; i < 3; ++i)
            list << RevenueMonth::fromJson(
                {{"month", QStringLiteral("2026-0%1").arg(7 + i).toStdString()}, {"memberships", 10}});
        bars.setMonths(list);
        bars.finish();
        bars.setSelected(1);
        QCOMPARE(bars.shownOpacity(0), 1.0);
        // The fade takes 150 ms and runs evenly from 1.0 to 0.35, so at 75 ms the opacity is 1.0 -
        // 0.65 / 2 = 0.675. The chosen bar keeps its 1.0 throughout.
        bars.fade()->setCurrentTime(75);
        QCOMPARE(bars.shownOpacity(0), 0.675);
        QCOMPARE(bars.shownOpacity(1), 1.0);
        bars.fade()->setCurrentTime(150);
        QCOMPARE(bars.shownOpacity(0), 0.35);
        QCOMPARE(bars.shownOpacity(2), 0.35);
        // Cleared, every bar comes back to full strength.
        bars.setSelected(std::nullopt);
        // The way back starts from the faded strength, so clearing the choice causes no jump.
        QCOMPARE(bars.shownOpacity(0), 0.35);
        bars.fade()->setCurrentTime(150);
        QCOMPARE(bars.shownOpacity(0), 1.0);
        QCOMPARE(bars.shownOpacity(1), 1.0);
    }

    // --- the latest payments

    void anEmptyReportShowsTheNoRevenueCard()
    {
        open();
        QVERIFY(showsReport());
        QCOMPARE(screen()->recentTexts(), QStringList{"No revenue yet"});
        // The card is waited for rather than looked up once, since the list may build it a little
        // after the report comes into view.
        QVERIFY(waitUntil([&] { return screen()->findChild<QWidget*>(QStringLiteral("noPayments")) != nullptr; }));
        // The card is not a record of the list, so the count stays 0 although something is shown.
        QCOMPARE(screen()->payments()->listModel()->recordCount(), 0);
    }

    void paymentsReadTitleDetailAndAmount()
    {
        Json answer = withPayments(report(100), 0);
        // payment(1) has a subtitle and a date, payment(3) has neither, so the second detail line
        // ends after the source without a loose separator. With its currency emptied, that entry
        // shows the bare number 103.
        answer["data"]["recent"] = Json::array({payment(1), payment(3)});
        answer["data"]["recent"][1]["currency"] = "";
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, answer));
        open();
        QVERIFY(showsReport());
        QCOMPARE(screen()->recentTexts(),
                 (QStringList{"Annual membership|Book sales · Sana Iqbal · Dec 16, 2026|PKR 101",
                              "Annual membership|Fines collected|103"}));
        QVERIFY(!screen()->findChild<QWidget*>(QStringLiteral("noPayments")));
    }

    // A row's measure from its entry is the height the row lays itself out at, and at
    // that height no line of it is squeezed.
    void aPaymentIsMeasuredAsItLaysOut_data()
    {
        // The number goes to the payment builder: 1, 2 and 4 have subtitle and date, 3 has
        // neither, and 5 has both under the long title.
        QTest::addColumn<int>("payment");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("urdu");
        QTest::newRow("with subtitle and date") << 1 << QString() << false;
        QTest::newRow("a long title") << 5 << QString() << false;
        QTest::newRow("no subtitle, no date") << 3 << QString() << false;
        QTest::newRow("an Urdu title") << 2 << "سالانہ رکنیت" << false;
        QTest::newRow("an Urdu page") << 1 << QString() << true;
        QTest::newRow("an Urdu page, no date") << 3 << QString() << true;
        QTest::newRow("an Urdu page, an Urdu title") << 4 << "سالانہ رکنیت" << true;
    }

    void aPaymentIsMeasuredAsItLaysOut()
    {
        QFETCH(int, payment);
        QFETCH(QString, title);
        QFETCH(bool, urdu);
        // Keeps the guard until the test function ends, and exists only for the Urdu rows. The
        // type is taken from the call because a guard over a lambda has no name that could be
        // written out.
        std::optional<decltype(inUrdu())> urduPage;
        if (urdu)
            urduPage.emplace(inUrdu());
        // The leading colons reach the builder function, which the fetched number of the same name
        // hides here.
        RevenueEntry entry = entryOf(::payment(payment));
        if (!title.isEmpty())
            entry.title = title;
        RevenuePaymentRow row(entry);
        row.setLayoutDirection(qApp->layoutDirection());
        // The height is worked out from the entry alone, without a row widget; the list depends on
        // this agreeing with what a real row asks for.
        const int height = RevenuePaymentRow::heightFor(entry, qApp->layoutDirection());
        QCOMPARE(height, row.sizeHint().height());
        row.resize(420, height);
        // The row is never shown, so its layout has to be run by hand before the labels have their
        // heights.
        row.layout()->activate();
        for (const AppLabel* label : row.findChildren<AppLabel*>())
            QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->text()));
    }

    // Ten thousand payments follow one another without a gap or an overlap, each row as
    // tall as it measures and alike rows alike; the list is taller than a layout could
    // hold, and its end is reached.
    void tenThousandPaymentsStandApart()
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"),
                        FakeReply::json(200, withPayments(report(100), 10'000)));
        open();
        QVERIFY(showsReport());
        PagedListView* view = screen()->payments();
        QVERIFY(waitUntil([&] { return view->listModel()->recordCount() == 10'000; }));
        settle();
        // Row heights depend on the list's width, so the width is read after the window has
        // settled and used for all the rows below.
        const int width = view->recordRect(0).width();
        QRect previous;
        QHash<int, int> heightOfKind;
        for (qsizetype record = 0; record < 10'000; ++record) {
            const QRect rect = view->recordRect(record);
            QCOMPARE(rect.height(), screen()->paymentRows()->rowHeight(record, width));
            const QRect payment = screen()->paymentRows()->paymentRect(rect, record);
            QVERIFY(rect.contains(payment));
            // Measuring against the entry is done for about a hundred rows only. As 97 shares no
            // factor with 3 or 5, the sample still meets all combinations of title and detail
            // line.
            if (record % 97 == 0)
                QCOMPARE(payment.height(),
                         RevenuePaymentRow::heightFor(entryOf(::payment(int(record))), Qt::LeftToRight));
            // Rows between the first and the last differ only by their payment's kind.
            if (record > 0 && record < 9'999) {
                // Adds 1 for the long title and 2 for a missing subtitle and date: record 1 gives
                // 0, record 5 gives 1, record 3 gives 2 and record 15 gives 3. The first row of a
                // kind sets the height that the later ones must match.
                const int kind = (record % 5 ? 0 : 1) + (record % 3 ? 0 : 2);
                const auto known = heightOfKind.constFind(kind);
                if (known == heightOfKind.constEnd())
                    heightOfKind.insert(kind, rect.height());
                else
                    QCOMPARE(rect.height(), *known);
            }
            // QRect::bottom() is the last pixel line inside the rectangle, so a row that follows
            // directly starts at that value plus 1. The plain comparison with QFAIL names the row
            // and both positions.
            if (record > 0 && rect.top() != previous.bottom() + 1)
                QFAIL(qPrintable(QStringLiteral("row %1 starts at %2, the one above ends at %3")
                                     .arg(record)
                                     .arg(rect.top())
                                     .arg(previous.bottom())));
            previous = rect;
        }
        // Widget layouts cap sizes at QLAYOUTSIZE_MAX, 524287 pixels, so a list beyond that shows
        // that the rows are placed by other means.
        QVERIFY(previous.bottom() - view->recordRect(0).top() > QLAYOUTSIZE_MAX);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        settle();
        QVERIFY(view->viewport()->rect().contains(view->recordRect(9'999)));
        // Record 9,999 is a fine, as 9,999 leaves 3 when divided by 4, and its amount is 100 +
        // 9,999. It also divides by 3, so neither name nor date is read out. recordRow() turns the
        // record's number into the model's row, which need not be the same.
        QCOMPARE(view->listModel()->index(view->listModel()->recordRow(9'999)).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Annual membership, Fines collected, PKR 10,099"));
    }

    // The rows are one card: its sides run on unbroken from the first row to the last,
    // and only the first and the last have its top and bottom edges; each payment is
    // drawn in its place in the card.
    void theRowsReadAsOneCard()
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"),
                        FakeReply::json(200, withPayments(report(100), 3)));
        open(900);
        QVERIFY(showsReport());
        PagedListView* view = screen()->payments();
        QVERIFY(waitUntil([&] { return view->listModel()->recordCount() == 3; }));
        settle();
        // Scrolls to the end so that all three rows are in the picture; the check below confirms
        // it before any pixel is read.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        settle();
        QVERIFY(view->viewport()->rect().contains(view->recordRect(0).united(view->recordRect(2))));
        // The viewport is what gets pictured, because recordRect() counts from its corner and row
        // rectangles can then be used as pixel positions.
        const QImage picture = view->viewport()->grab().toImage();
        const QMargins room = dashboardCardShadowRoom();
        const QRect first = view->recordRect(0);
        const QRect last = view->recordRect(2);
        // Each row's rectangle includes the room for the card's shadow, so the card's side lies
        // that far in from the row's left.
        const int edge = first.left() + room.left();
        const int middle = first.center().x();
        const QColor border = AppColors::outline;
        int top = -1;
        int bottom = -1;
        // Going down the middle column, the first and the last pixel in the border colour are
        // taken as the card's top and bottom edges.
        for (int y = first.top(); y <= last.bottom(); ++y) {
            if (picture.pixelColor(middle, y) == border) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        // The distance of more than 150 pixels makes sure that two separate edges were found, not
        // one edge twice.
        QVERIFY(top >= first.top() && bottom <= last.bottom() && bottom - top > 150);
        // Twenty pixels at both ends are left out to keep clear of the corners. In between, the
        // side must be border all the way, while a border pixel in the middle would be a line
        // between two rows.
        for (int y = top + 20; y <= bottom - 20; ++y) {
            QCOMPARE(picture.pixelColor(edge, y), border);
            QVERIFY2(picture.pixelColor(middle, y) != border, qPrintable(QString::number(y)));
        }

        // A payment is drawn where its row stands, as the row draws itself.
        const QRect payment = screen()->paymentRows()->paymentRect(view->recordRect(1), 1);
        RevenuePaymentRow row(entryOf(::payment(1)));
        // A widget that has not been shown is not yet polished or laid out; both are done here so
        // that its labels have their final fonts and places before it is drawn.
        row.ensurePolished();
        row.resize(payment.size());
        row.layout()->activate();
        QImage drawn(payment.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // Draws the labels without the row's own background. They are then laid over the card's
        // cream, which is what lies beneath them in the list.
        row.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage alone(payment.size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(AppColors::cream);
        // The painter is a temporary that ends with this statement, so the image is complete and
        // free when it is compared.
        QPainter(&alone).drawImage(0, 0, drawn);
        // Images of different formats do not compare equal, hence the conversion of the cut-out
        // piece.
        QCOMPARE(picture.copy(payment).convertToFormat(QImage::Format_ARGB32_Premultiplied), alone);
    }

    // Under Urdu an English name and the date share the detail line: the date reads as
    // one piece, not with its day beside the name.
    void theDateStaysWholeOnAnUrduDetailLine()
    {
        const auto urdu = inUrdu();
        const RevenueEntry entry = entryOf(payment(1));
        const QString date = serviceDate(*entry.date, QStringLiteral("yMMMd"));
        const QString line = revenueDetailLine(entry);
        const qsizetype at = line.indexOf(date);
        // A position above 0 means that the date was found and that other text comes before it,
        // without which the test would prove nothing.
        QVERIFY(at > 0);
        QTextLayout layout(line, QFont(dashboardMuted(TypeScale::caption).font));
        QTextOption option;
        // The text is set from right to left as on the Urdu page; the order in which mixed parts
        // are drawn depends on this.
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine text = layout.createLine();
        layout.endLayout();
        // Gives the left and right edge of one character as drawn. Within right-to-left text the
        // cursor moves left as the index grows, so the two ends are sorted.
        const auto span = [&](qsizetype i) {
            const qreal a = text.cursorToX(int(i));
            const qreal b = text.cursorToX(int(i + 1));
            return std::pair{qMin(a, b), qMax(a, b)};
        };
        // The limits start far outside any line, so the date's first character replaces both;
        // after the loop they enclose the whole date.
        qreal left = 1e9;
        qreal right = -1e9;
        for (qsizetype i = at; i < at + date.size(); ++i) {
            left = qMin(left, span(i).first);
            right = qMax(right, span(i).second);
        }
        for (qsizetype i = 0; i < line.size(); ++i) {
            // Spaces are passed over, and so are characters with almost no width, such as
            // direction marks, as they cannot be seen inside the date. The others must end before
            // it or begin after it, give or take half a pixel.
            if ((i >= at && i < at + date.size()) || line[i].isSpace() || span(i).second - span(i).first < 0.5)
                continue;
            const auto [from, to] = span(i);
            QVERIFY2(to <= left + 0.5 || from >= right - 0.5,
                     qPrintable(QStringLiteral("'%1' stands inside the date").arg(line[i])));
        }
    }

    // Under Urdu the library picker asks for the width its label is drawn at:
    // "تمام لائبریریاں" is drawn whole, not cut to "تمام لائبریریا…", and so is a long
    // library name.
    void theLibraryPickerShowsItsWholeLabel_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("label");
        QTest::newRow("all libraries") << QString() << "تمام لائبریریاں";
        QTest::newRow("a long Urdu name") << "مرکزی کتب خانہ برائے طلباء و طالبات، پرانا شہر"
                                          << "مرکزی کتب خانہ برائے طلباء و طالبات، پرانا شہر";
    }

    void theLibraryPickerShowsItsWholeLabel()
    {
        QFETCH(QString, library);
        QFETCH(QString, label);
        const auto urdu = inUrdu();
        // The renamed library is the account's second, the one with id 8 that is then selected.
        // Without a name the choice stays on all libraries.
        if (!library.isEmpty()) {
            Json account = StaffSession::account();
            account["staff"]["libraries"][1]["name"] = library.toStdString();
            app->container.set(currentUserProvider, User::fromJson(account));
            app->container.set(selectedStaffLibraryIdProvider, std::optional<qint64>(8));
        }
        open();
        QVERIFY(showsReport());
        settle();
        auto* switcher = screen()->findChild<StaffLibrarySwitcher*>(QStringLiteral("revenueLibrarySwitcher"));
        QVERIFY(switcher && switcher->isVisible());
        QCOMPARE(switcher->shownLabel(), label);
        QVERIFY(!switcher->isLabelCut());
        // At the width it asks for, too.
        switcher->resize(switcher->sizeHint());
        QVERIFY(!switcher->isLabelCut());
    }

    void aFailureOffersTryAgain()
    {
        // The refusal is used up by the first request, so the second one gets the default report
        // from init().
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/revenue"),
                            FakeReply::json(400, Json{{"message", "No revenue for you"}}));
        open();
        QVERIFY(waitUntil([&] { return screen()->view() == StaffRevenueScreen::View::Error; }));
        auto* error = qobject_cast<StaffLoadError*>(screen()->errorView());
        QVERIFY(error);
        QCOMPARE(error->view()->message(), QStringLiteral("No revenue for you"));
        error->view()->actionButton()->click();
        QVERIFY(showsReport());
        // Two requests in all: the failed one and the one sent by the button.
        QCOMPARE(revenueRequests().size(), 2);
    }

    void anAnswerWithoutDataIsAFailure()
    {
        // Status 200 alone does not make a report. The body has no message to quote either, so the
        // general wording is shown.
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/revenue"),
                            FakeReply::json(200, Json{{"success", true}}));
        open();
        QVERIFY(waitUntil([&] { return screen()->view() == StaffRevenueScreen::View::Error; }));
        QCOMPARE(qobject_cast<StaffLoadError*>(screen()->errorView())->view()->message(),
                 QStringLiteral("Something went wrong"));
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its generated moc code is included below;
// without it the test's slots would have no meta-object to be found through.
QTEST_MAIN(TestStaffRevenueScreen)
#include "tst_staff_revenue_screen.moc"
