/*
 * Runs the my books page in a whole window against a fake service whose lists, failures and delay
 * the tests can change at any moment. The two request handlers read lists, failing and
 * answerDelayMs when a request arrives, so a test fills them, opens the page, and may alter them
 * again before the next click. Loading is followed through the state of the books provider, which
 * the helpers wait on before a test reads cards, figures or toast. Request counts show when the
 * page asks again and when it keeps quiet; one load of Borrowed counts as two.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "providers/membership_activity_state.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "support/fixed_time_zone.h"
#include "support/reader_tab_window.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "theme/app_colors.h"
#include "toolkit/clock.h"
#include "views/reader/my_books/loan_card.h"
#include "views/reader/my_books/loan_detail_sheet.h"
#include "views/reader/my_books/my_books_parts.h"
#include "views/reader/my_books/my_books_screen.h"
#include "widgets/app_label.h"
#include "widgets/app_top_bar.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/sign_in_gate.h"

#include <QElapsedTimer>
#include <QHash>

namespace {

const QString get = QStringLiteral("GET");
const QString loansPath = QStringLiteral("me/loans");
const QString wishlistPath = QStringLiteral("me/wishlist");

// The book's id is 100 plus the loan's, so the two cannot be confused in a check. dueAt is Json so
// that a test can pass nullptr, which keeps the key with a null value.
Json loan(int id, const char* title, const Json& dueAt, const Json& extra = Json::object())
{
    Json item = {{"id", id},
                 {"status", "active"},
                 {"book", {{"id", 100 + id}, {"title", title}, {"author", "Bano Qudsia"}}},
                 {"library", {{"name", "Central Library"}}},
                 {"borrowed_at", "2026-12-01"},
                 {"due_at", dueAt}};
    // Keys in extra overwrite the base, for example the status. A null here is stored as null and
    // does not remove the key.
    for (const auto& [key, value] : extra.items())
        item[key] = value;
    return item;
}

// The book's id is 200 plus the entry's: entry 2 is book 202. With a null availability the key is
// left out, which stands for a title whose copies are not known.
Json wishlistEntry(int id, const char* title, const Json& availability)
{
    Json book = {{"id", 200 + id}, {"title", title}, {"author", "Abdullah Hussain"}};
    if (!availability.is_null())
        book["availability"] = availability;
    return {{"wishlist_item_id", id}, {"added_at", "2026-11-20"}, {"book", book}};
}

Json ok(const Json& data)
{
    return {{"success", true}, {"data", data}};
}

// Titles in the order the page holds its cards, so comparing the result checks the sorting too. It
// reads the book of each card's loan directly, so it is meant for tabs that list loans with a
// book.
QStringList cardTitles(const MyBooksScreen* screen)
{
    QStringList titles;
    for (const LoanCard* card : screen->cards())
        titles << card->loan().book->title.value_or(QString());
    return titles;
}

}  // namespace

// My books in the root stack over the fake service, at 17:00 in Karachi on 18 December
// 2026: what each tab asks for and shows, the cards by due day, the summary, the tab
// switch and its failure, and the account it loads for.
class TestMyBooksScreen : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test. The handlers registered on its fake service capture this object and
    // read the members below.
    std::unique_ptr<ReaderTabWindow> app;
    // What the fake service lists, by "status" of me/loans and for the wishlist.
    QHash<QString, Json> lists;
    // Lists that fail, with their status code.
    QHash<QString, int> failing;
    // Applied to each reply when it is made, so a change in the middle of a test slows down later
    // requests only.
    int answerDelayMs = 0;
    // When each me/loans request arrived, by its status.
    QHash<QString, qint64> arrivedAt;
    // Started in init(); its elapsed milliseconds are the time scale of arrivedAt.
    QElapsedTimer clock;

    MyBooksScreen* screen() const { return app->window.findChild<MyBooksScreen*>(); }
    // For me/loans this counts all statuses together, which is why one load of Borrowed raises it
    // by two.
    qsizetype requests(const QString& path) const { return app->fake.requestsTo(get, path).size(); }

    // A failure goes before the data, so a list can be filled and fail at the same time. A list
    // that was not filled answers with an empty array, so a test names only the lists it cares
    // about.
    FakeReply answer(const QString& list)
    {
        if (failing.contains(list))
            return FakeReply::json(failing.value(list), Json{{"message", "Server error"}}).withDelay(answerDelayMs);
        return FakeReply::json(200, ok(lists.value(list, Json::array()))).withDelay(answerDelayMs);
    }

    void signIn() { storeSignedInSession(app->container, QStringLiteral("reader-token")); }

    // For tests that need the first load finished. Anything that load depends on, such as the
    // lists or the selected tab, must be set before this call.
    void openSignedIn()
    {
        signIn();
        app->open();
        QVERIFY(waitUntil([&] { return !isLoading(); }));
        settle();
    }

    bool isLoading() const { return app->container.read(apiMyBooksNotifierProvider).state == States::Loading; }

    // Clicks a control and waits for the list it asks for.
    void clickAndWait(QAbstractButton* button)
    {
        // A tab switch sets the loading state within the click itself, as cardsLeaveWithTheirTab
        // checks, so the wait below cannot end before the load has begun.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !isLoading(); }));
        settle();
    }

    // Empty when no toast is showing, so a missing toast fails as a plain text mismatch and not as
    // a null access.
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }

private Q_SLOTS:
    // POSIX zone text counts westward, so PKT-5 lies five hours ahead of UTC. The due phrases
    // depend on the local calendar day and would shift with the zone of the machine.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    void init()
    {
        useKitTheme();
        // Due phrases are relative to today, so today is pinned: 12:00 UTC is 17:00 local time on
        // the 18th, well away from midnight in both zones.
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch(); });
        lists.clear();
        failing.clear();
        answerDelayMs = 0;
        arrivedAt.clear();
        clock.start();
        app = std::make_unique<ReaderTabWindow>(
            [](ProviderContainer& container) { return new MyBooksScreen(container); });
        // The arrival is noted before the reply is made, so the times show when requests were sent
        // and not how long their answers took.
        app->fake.on(get, loansPath, [this](const RecordedRequest& request) {
            const QString status = request.queryValue(QStringLiteral("status"));
            arrivedAt.insert(status, clock.elapsed());
            return answer(status);
        });
        // The wishlist has its own path and no status, so it is filed under a fixed key in lists
        // and failing.
        app->fake.on(get, wishlistPath, [this](const RecordedRequest&) { return answer(QStringLiteral("wishlist")); });
    }

    void cleanup()
    {
        settle();
        // The window is destroyed before the clock source and the theme are reset, so it does not
        // live on under settings it was not opened with.
        app.reset();
        Clock::setSource({});
        useKitTheme();
    }

    // Opens the window without a stored session, the one difference from openSignedIn(). The two
    // counts are added, so a single request to either path would fail the test.
    void aGuestSeesTheGateAndNothingIsAsked()
    {
        app->open();
        settle();
        QVERIFY(screen()->showsGate());
        QCOMPARE(screen()->signInGate()->title(), QStringLiteral("Sign in to see your books"));
        QCOMPARE(screen()->signInGate()->message(),
                 QStringLiteral("Your loans, due dates and wishlist appear here once you sign in."));
        QVERIFY(screen()->topBar()->isVisible());
        QCOMPARE(requests(loansPath) + requests(wishlistPath), 0);
    }

    // Both halves of Borrowed go out together; the overdue loans come first, then the
    // rest by due day, undated last.
    void borrowedAsksForOverdueAndActiveAtOnce()
    {
        lists[QStringLiteral("overdue")] = Json::array({loan(1, "Late one", "2026-12-15", {{"status", "overdue"}})});
        // Given out of order on purpose: undated, the 25th, the 19th. The expected order of titles
        // can then only come from sorting on the page.
        lists[QStringLiteral("active")] = Json::array(
            {loan(2, "No date", nullptr), loan(3, "Next week", "2026-12-25"), loan(4, "Tomorrow", "2026-12-19")});
        // If the second request waited for the first answer, the arrivals would lie at least 400
        // ms apart. The check below allows less than 200, which leaves room for a slow machine.
        answerDelayMs = 400;
        openSignedIn();
        const QList<RecordedRequest> sent = app->fake.requestsTo(get, loansPath);
        QCOMPARE(sent.size(), 2);
        // Which of the two requests goes out first is left open, so the queries are sorted before
        // they are compared.
        QStringList queries{sent.at(0).queryText(), sent.at(1).queryText()};
        queries.sort();
        QCOMPARE(queries, (QStringList{"per_page=100&status=active", "per_page=100&status=overdue"}));
        // The second arrived well before the first could have been answered.
        QVERIFY(qAbs(arrivedAt.value(QStringLiteral("overdue")) - arrivedAt.value(QStringLiteral("active")))
                < answerDelayMs / 2);
        QCOMPARE(cardTitles(screen()), (QStringList{"Late one", "Tomorrow", "Next week", "No date"}));
        // Four loans in all, one due soon and one overdue. The loan due on the 25th is seven days
        // off and the undated one has no due day, so neither counts as soon.
        QCOMPARE(screen()->summary()->figures(), (QStringList{"4", "1", "1"}));
        QVERIFY(screen()->returnNote());
        QCOMPARE(screen()->returnNote()->text(), QStringLiteral("Return books at the lending library."));
    }

    void borrowedFailsWhenEitherHalfFails_data()
    {
        QTest::addColumn<QString>("failingList");
        QTest::newRow("overdue") << "overdue";
        QTest::newRow("active") << "active";
    }

    void borrowedFailsWhenEitherHalfFails()
    {
        QFETCH(QString, failingList);
        // Both halves have a loan to give, so the empty page expected below shows that the half
        // that did arrive is dropped as well.
        lists[QStringLiteral("overdue")] = Json::array({loan(1, "Late one", "2026-12-15")});
        lists[QStringLiteral("active")] = Json::array({loan(2, "Tomorrow", "2026-12-19")});
        failing[failingList] = 500;
        openSignedIn();
        // Both requests still go out: a failure of one half does not hold back the other.
        QCOMPARE(requests(loansPath), 2);
        // A server failure reads as the client's fixed text for it.
        QCOMPARE(toastText(), QStringLiteral("Internal server error"));
        QVERIFY(app->toast()->isError());
        QVERIFY(screen()->cards().isEmpty());
        // The empty state would tell the reader that there are no loans, which is not known after
        // a failure, so the page shows neither cards nor that text.
        QVERIFY(!screen()->emptyState());
        QCOMPARE(screen()->summary()->figures(), (QStringList{"0", "0", "0"}));
    }

    // The banner, the border, the due line and the button of a loan by its due day.
    void cardsFollowTheDueDay_data()
    {
        // Each row gives one loan and what its card must show. Where the service sends no flag of
        // its own, the look follows from the days between 18 December and the due day.
        QTest::addColumn<Json>("item");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("look");  // "soon", "late" or "plain"
        QTest::addColumn<QString>("button");
        const QString details = QStringLiteral("View Loan Details");
        QTest::newRow("due today") << loan(1, "A", "2026-12-18") << "Due today — 18 Dec 2026"
                                   << "soon" << details;
        QTest::newRow("due tomorrow") << loan(1, "A", "2026-12-19") << "Due tomorrow — 19 Dec 2026"
                                      << "soon" << details;
        QTest::newRow("due in 2 days") << loan(1, "A", "2026-12-20") << "Due in 2 days — 20 Dec 2026"
                                       << "soon" << details;
        QTest::newRow("due in 3 days") << loan(1, "A", "2026-12-21") << "Due in 3 days — 21 Dec 2026"
                                       << "soon" << details;
        // The first day beyond the limit: three days ahead still has a banner, four days ahead has
        // none.
        QTest::newRow("due in 4 days: no banner") << loan(1, "A", "2026-12-22") << ""
                                                  << "plain" << details;
        // 20:00 UTC on the 18th is already the 19th in Karachi.
        QTest::newRow("due by the local calendar")
            << loan(1, "A", "2026-12-18T20:00:00Z") << "Due tomorrow — 19 Dec 2026"
            << "soon" << details;
        // One day late takes the singular form; the next row has the plural.
        QTest::newRow("1 day late") << loan(1, "A", "2026-12-17") << "Overdue by 1 day — 17 Dec 2026"
                                    << "late" << details;
        QTest::newRow("3 days late") << loan(1, "A", "2026-12-15") << "Overdue by 3 days — 15 Dec 2026"
                                     << "late" << details;
        // The service's flag wins over the date. The due day is today, so no days late can be
        // counted and the banner leaves the number out.
        QTest::newRow("overdue by the service on its due day")
            << loan(1, "A", "2026-12-18", {{"is_overdue", true}}) << "Overdue — 18 Dec 2026"
            << "late" << details;
        // By date this loan is due tomorrow and would get the amber look, but an explicit false
        // from the service switches it off.
        QTest::newRow("the service says not due soon") << loan(1, "A", "2026-12-19", {{"is_due_soon", false}}) << ""
                                                       << "plain" << details;
        // A requested return has a banner without the colours of a warning, so border, button and
        // due line stay plain.
        QTest::newRow("return requested")
            << loan(1, "A", "2026-12-28", {{"status", "return_requested"}})
            << "Return requested — Hand the book in at the library. Staff will confirm the return."
            << "plain" << details;
    }

    void cardsFollowTheDueDay()
    {
        QFETCH(Json, item);
        QFETCH(QString, banner);
        QFETCH(QString, look);
        QFETCH(QString, button);
        // The item is served as an active loan even when its date has passed, so a late look comes
        // from the loan itself and not from the list it arrived in.
        lists[QStringLiteral("active")] = Json::array({item});
        openSignedIn();
        QCOMPARE(screen()->cards().size(), 1);
        const LoanCard* card = screen()->cards().first();
        QCOMPARE(card->bannerText(), banner);
        QCOMPARE(card->openButton()->label(), button);
        const bool soon = look == QLatin1String("soon");
        const bool late = look == QLatin1String("late");
        // Only a loan due soon gets the amber button. A late one keeps the sage button and is
        // marked by its border and due line.
        QCOMPARE(toString(card->openButton()->buttonStyle()),
                 toString(soon ? AppButtonStyle::Amber : AppButtonStyle::Sage));
        // Soon and late share the thicker border of 1.4 and differ in its colour.
        QCOMPARE(card->borderWidth(), soon || late ? 1.4 : 1.0);
        const QColor border = soon ? QColor(0xF1, 0xC7, 0x6B)
            : late                 ? withOpacity(AppColors::error, 0.5)
                                   : AppColors::outline;
        QCOMPARE(card->borderColor(), border);
        QVERIFY(card->dueLine());
        QCOMPARE(card->dueColor(), soon ? AppColors::warning : late ? AppColors::error : AppColors::ink);
        QVERIFY(card->dueLine()->text().startsWith(QStringLiteral("Due: ")));
    }

    void aLoanCardListsItsFacts()
    {
        // Due in seven days, so the card is in its plain look. The expected lines run from author
        // and library to the borrowed and due dates.
        lists[QStringLiteral("active")] = Json::array({loan(1, "Raja Gidh", "2026-12-25")});
        openSignedIn();
        QCOMPARE(screen()->cards().first()->detailLines(),
                 (QStringList{"Bano Qudsia", "Central Library", "Borrowed: 1 Dec 2026", "Due: 25 Dec 2026"}));
    }

    // Urdu mirrors the page and speaks the due phrase in Urdu; the date and the
    // English-only texts stay as they are.
    void urduMirrorsAndKeepsEnglishOnlyTexts()
    {
        useKitTheme(QStringLiteral("ur"));
        // The second loan has only the time of the request and still the status active. That alone
        // is enough for the banner about a requested return.
        lists[QStringLiteral("active")] = Json::array(
            {loan(1, "A", "2026-12-20"), loan(2, "B", "2026-12-25", {{"return_requested_at", "2026-12-17"}})});
        openSignedIn();
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        const QList<LoanCard*> cards = screen()->cards();
        QCOMPARE(cards.size(), 2);
        // The date stands between U+2068 and U+2069, the Unicode marks that isolate a run of text,
        // so that its left-to-right order holds inside the right-to-left sentence.
        QCOMPARE(cards.at(0)->bannerText(),
                 QStringLiteral("2 دن میں واپسی — ") + QChar(0x2068) + QStringLiteral("20 Dec 2026") + QChar(0x2069));
        QCOMPARE(cards.at(0)->openButton()->label(), QStringLiteral("قرض کی تفصیل دیکھیں"));
        QCOMPARE(cards.at(1)->bannerText(),
                 QStringLiteral("Return requested — Hand the book in at the library. Staff will confirm the return."));
        QCOMPARE(screen()->tabs()->segment(QStringLiteral("wishlist"))->text(), QStringLiteral("خواہش کی فہرست"));
    }

    void wishlistCardsTellAvailabilityAndOpenTheTitle()
    {
        // Three cases: no copy free, the only copy free, and copies unknown. The last one is
        // expected to show no line about copies at all.
        lists[QStringLiteral("wishlist")]
            = Json::array({wishlistEntry(1, "None free", {{"total_copies", 2}, {"available_copies", 0}}),
                           wishlistEntry(2, "One of one", {{"total_copies", 1}, {"available_copies", 1}}),
                           wishlistEntry(3, "Unknown", nullptr)});
        // Selecting the tab before the window opens makes the wishlist the first thing loaded, so
        // exactly one request is expected for it.
        app->container.set(myBooksTabProvider, QStringLiteral("wishlist"));
        openSignedIn();
        QCOMPARE(requests(wishlistPath), 1);
        QCOMPARE(app->fake.requestsTo(get, wishlistPath).first().queryText(), QStringLiteral("per_page=100"));
        const QList<LoanCard*> cards = screen()->cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards.at(0)->detailLines(),
                 (QStringList{"Abdullah Hussain", "Added: 20 Nov 2026", "On loan · 2 copies"}));
        // The noun follows the total: one copy here, two copies on the first card.
        QCOMPARE(cards.at(1)->detailLines().last(), QStringLiteral("1 of 1 copy available"));
        QCOMPARE(cards.at(2)->detailLines(), (QStringList{"Abdullah Hussain", "Added: 20 Nov 2026"}));
        QCOMPARE(cards.at(0)->openButton()->label(), QStringLiteral("View Title"));
        QVERIFY(cards.at(0)->bannerText().isEmpty());
        // The note about returning books belongs to borrowed loans and would make no sense under a
        // wishlist.
        QVERIFY(!screen()->returnNote());

        // The title's page; coming back reloads the wishlist.
        QTest::mouseClick(cards.at(1)->openButton(), Qt::LeftButton);
        settle();
        QCOMPARE(app->routes().last(), RouteNames::bookDetail);
        // Entry 2 holds book 202, so this also shows that the page gets the book's id and not the
        // entry's.
        QCOMPARE(app->navigator->currentRoute().arguments.toString(), QStringLiteral("202"));
        app->navigator->pop();
        // The second request can come only from the return to the page, since nothing else was
        // clicked after the title was opened.
        QVERIFY(waitUntil([&] { return requests(wishlistPath) == 2; }));
    }

    void historyShowsReturnedLoansAndOpensTheirSheet()
    {
        // Returned two days before it was due. The card shows the return date where a borrowed
        // loan shows its due date.
        lists[QStringLiteral("returned")] = Json::array(
            {loan(7, "Returned one", "2026-11-30", {{"status", "returned"}, {"returned_at", "2026-11-28"}})});
        app->container.set(myBooksTabProvider, QStringLiteral("history"));
        openSignedIn();
        QCOMPARE(app->fake.requestsTo(get, loansPath).first().queryText(),
                 QStringLiteral("per_page=100&status=returned"));
        const LoanCard* card = screen()->cards().first();
        QCOMPARE(card->detailLines(),
                 (QStringList{"Bano Qudsia", "Central Library", "Borrowed: 1 Dec 2026", "Returned: 28 Nov 2026"}));
        QCOMPARE(card->openButton()->label(), QStringLiteral("View Title"));
        // The button reads View Title, yet on this tab it opens the loan's sheet. The sheet lies
        // over the page, so the last route is still that of the tab.
        QTest::mouseClick(card->openButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return app->window.findChild<LoanDetailSheet*>() != nullptr; }));
        QCOMPARE(app->routes().last(), ReaderTabWindow::tabRoute);
    }

    void emptyStatesByTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("title");
        // Whether the empty state has a button leading to the list of books. History has none, so
        // its row ends the test early.
        QTest::addColumn<bool>("browses");
        QTest::newRow("borrowed") << "borrowed"
                                  << "No books on loan" << true;
        QTest::newRow("wishlist") << "wishlist"
                                  << "Your wishlist is empty" << true;
        QTest::newRow("history") << "history"
                                 << "No past loans yet" << false;
    }

    void emptyStatesByTab()
    {
        QFETCH(QString, tab);
        QFETCH(QString, title);
        QFETCH(bool, browses);
        app->container.set(myBooksTabProvider, tab);
        openSignedIn();
        QVERIFY(screen()->emptyState());
        QCOMPARE(screen()->emptyState()->title(), title);
        // The message is the same for the three tabs; only the title and the button differ.
        QCOMPARE(screen()->emptyState()->message(),
                 QStringLiteral("Borrow a physical copy at your library desk and it will appear here."));
        QVERIFY(!screen()->returnNote());
        // Checked in both directions, so a button appearing on History fails as much as one
        // missing on the other two tabs.
        QCOMPARE(screen()->emptyState()->actionButton() != nullptr, browses);
        if (!browses)
            return;
        QCOMPARE(screen()->emptyState()->actionButton()->label(), QStringLiteral("Browse books"));
        QTest::mouseClick(screen()->emptyState()->actionButton(), Qt::LeftButton);
        settle();
        QCOMPARE(app->routes().last(), RouteNames::books);
    }

    // The figures come from Borrowed and stay while another tab shows.
    void theSummaryKeepsBorrowedFigures()
    {
        // Gives the figures 3, 1 and 1: three borrowed loans, the one of 19 December due soon, the
        // one of 10 December overdue. The returned loan belongs to History and is not counted.
        lists[QStringLiteral("overdue")] = Json::array({loan(1, "Late", "2026-12-10", {{"status", "overdue"}})});
        lists[QStringLiteral("active")] = Json::array({loan(2, "Soon", "2026-12-19"), loan(3, "Later", "2027-01-20")});
        lists[QStringLiteral("returned")] = Json::array({loan(4, "Back", "2026-11-01", {{"status", "returned"}})});
        openSignedIn();
        QCOMPARE(screen()->summary()->figures(), (QStringList{"3", "1", "1"}));
        QCOMPARE(screen()->summary()->figureColors(),
                 (QList<QColor>{AppColors::ink, AppColors::warning, AppColors::error}));
        // History comes last in the loop because the check after it expects the returned loan's
        // card to be showing.
        for (const QString& tab : {QStringLiteral("wishlist"), QStringLiteral("history")}) {
            clickAndWait(screen()->tabs()->segment(tab));
            QCOMPARE(screen()->tabs()->selected(), tab);
            QCOMPARE(screen()->summary()->figures(), (QStringList{"3", "1", "1"}));
        }
        QCOMPARE(cardTitles(screen()), QStringList{"Back"});

        // None due soon or late: the figures are in ink.
        lists[QStringLiteral("overdue")] = Json::array();
        // Changed while History is showing. The figures follow only once Borrowed has been loaded
        // again by the click below.
        lists[QStringLiteral("active")] = Json::array({loan(3, "Later", "2027-01-20")});
        clickAndWait(screen()->tabs()->segment(QStringLiteral("borrowed")));
        QCOMPARE(screen()->summary()->figures(), (QStringList{"1", "0", "0"}));
        QCOMPARE(screen()->summary()->figureColors(), (QList<QColor>{AppColors::ink, AppColors::ink, AppColors::ink}));
    }

    void theSelectedTabAgainSendsNothing()
    {
        openSignedIn();
        // Taken after the first load, so any difference later comes from the click on the tab that
        // is already selected.
        const qsizetype before = requests(loansPath);
        QTest::mouseClick(screen()->tabs()->segment(QStringLiteral("borrowed")), Qt::LeftButton);
        settle();
        QCOMPARE(requests(loansPath), before);
        QVERIFY(screen()->tabs()->segment(QStringLiteral("borrowed"))->isSelected());
    }

    // A failed switch leaves the new tab without cards or an empty state: never the
    // previous tab's loans under Wishlist.
    void aFailedTabSwitchShowsNoOtherTabsCards()
    {
        lists[QStringLiteral("active")] = Json::array({loan(2, "On loan", "2026-12-25")});
        openSignedIn();
        QCOMPARE(cardTitles(screen()), QStringList{"On loan"});
        // Set only after Borrowed has loaded, so the page holds a card that could wrongly stay
        // behind when the switch fails.
        failing[QStringLiteral("wishlist")] = 500;
        clickAndWait(screen()->tabs()->segment(QStringLiteral("wishlist")));
        // The choice of tab stands even though its list failed; the page does not jump back to
        // Borrowed.
        QCOMPARE(app->container.read(myBooksTabProvider), QStringLiteral("wishlist"));
        QCOMPARE(toastText(), QStringLiteral("Internal server error"));
        QVERIFY(screen()->cards().isEmpty());
        QVERIFY(!screen()->emptyState());
        QVERIFY(!screen()->returnNote());
        // The figures describe Borrowed, whose last load succeeded, so a failing wishlist leaves
        // them alone. The loan is seven days from its due day and counts only in the total.
        QCOMPARE(screen()->summary()->figures(), (QStringList{"1", "0", "0"}));

        // Back on Borrowed its own list loads and shows again.
        clickAndWait(screen()->tabs()->segment(QStringLiteral("borrowed")));
        QCOMPARE(cardTitles(screen()), QStringList{"On loan"});
    }

    // While the next tab loads, the last tab's cards are gone already.
    void cardsLeaveWithTheirTab()
    {
        lists[QStringLiteral("active")] = Json::array({loan(2, "On loan", "2026-12-25")});
        openSignedIn();
        // Set after the first load, so that opening is quick and only the switch is slow enough to
        // be looked at halfway.
        answerDelayMs = 300;
        QTest::mouseClick(screen()->tabs()->segment(QStringLiteral("wishlist")), Qt::LeftButton);
        // Read straight after the click, without a wait: loading has to begin, and the old cards
        // have to go, within the click itself.
        QVERIFY(isLoading());
        QVERIFY(screen()->cards().isEmpty());
        // While the answer is still out the page cannot know that the wishlist is empty, so the
        // empty state appears only once loading has ended.
        QVERIFY(!screen()->emptyState());
        QVERIFY(waitUntil([&] { return !isLoading(); }));
        settle();
        QVERIFY(screen()->emptyState());
        QCOMPARE(screen()->emptyState()->title(), QStringLiteral("Your wishlist is empty"));
    }

    void aDoubleClickOnRefreshAsksOnce()
    {
        openSignedIn();
        QCOMPARE(requests(loansPath), 2);
        // Keeps the first refresh running while the second click lands.
        answerDelayMs = 200;
        // The two clicks of a double click.
        QTest::mouseClick(screen()->refreshButton(), Qt::LeftButton);
        QTest::mouseClick(screen()->refreshButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !isLoading(); }));
        settle();
        // Two requests from opening and two from one refresh. If both clicks had counted, there
        // would be six.
        QCOMPARE(requests(loansPath), 4);
        QCOMPARE(screen()->refreshButton()->toolTip(), QStringLiteral("Refresh"));
    }

    // Another account loads its own list, wherever the page is; the held list of the
    // last account is not shown to it.
    void anotherAccountLoadsItsOwnList()
    {
        lists[QStringLiteral("active")] = Json::array({loan(2, "Sara's book", "2026-12-25")});
        openSignedIn();
        QCOMPARE(cardTitles(screen()), QStringList{"Sara's book"});

        // The same account again asks nothing.
        app->container.set(currentUserProvider, User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara")});
        // The user object is new but stands for the same account. Settling gives an unwanted
        // reload time to show up in the count.
        settle();
        QCOMPARE(requests(loansPath), 2);

        // Signing out shows the gate and asks nothing.
        app->container.set(currentUserProvider, std::nullopt);
        settle();
        QVERIFY(screen()->showsGate());
        QCOMPARE(requests(loansPath), 2);

        // Another reader signs in while a page covers my books; their list fails.
        app->navigator->pushNamed(RouteNames::books);
        settle();
        // With a successful answer the old cards would be replaced anyway. A failing one shows
        // whether the last account's loans are really dropped.
        failing[QStringLiteral("active")] = 500;
        app->container.set(currentUserProvider, User{.id = QStringLiteral("43")});
        // The count goes from 2 to 4 while another page covers this one, so the load follows the
        // account and does not wait for the page to be visible.
        QVERIFY(waitUntil([&] { return requests(loansPath) == 4 && !isLoading(); }));
        settle();
        QVERIFY(!screen()->showsGate());
        QVERIFY(screen()->cards().isEmpty());
        // The figures outlast a failed tab switch but not a change of account, since they would
        // tell the new reader about somebody else's loans.
        QCOMPARE(screen()->summary()->figures(), (QStringList{"0", "0", "0"}));

        failing.clear();
        lists[QStringLiteral("active")] = Json::array({loan(5, "Ali's book", "2026-12-30")});
        app->navigator->pop();
        settle();
        // The failed load left nothing to show, so the new reader's list is asked for by hand
        // after the covering page is gone.
        clickAndWait(screen()->refreshButton());
        QCOMPARE(cardTitles(screen()), QStringList{"Ali's book"});
    }
};

// Each of these test files has its own main() and so becomes a program of its own. The moc output
// is included because the class is defined in a source file.
QTEST_MAIN(TestMyBooksScreen)
#include "tst_my_books_screen.moc"
