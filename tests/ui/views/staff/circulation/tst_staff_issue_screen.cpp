/*
 * Drives the staff issue page through its widgets and real key events, and checks the requests it
 * sends to a fake service and what it shows afterwards. Each test sets the fake's answers first,
 * opens the page with a copy, picks a member by search, card or list, and then sets a date and
 * note or issues the book. The window, the fake and the fixed clock are rebuilt before each test,
 * so request counts start afresh. Since the page works asynchronously, most steps wait on a
 * condition before the next one acts.
 */
#include <QtTest>

#include "models/staff/staff_loan.h"
#include "models/staff/staff_route_args.h"
#include "route/route_names.h"
#include "support/hardware_keyboard.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/circulation/issue/staff_borrower_tile.h"
#include "views/staff/circulation/issue/staff_date_picker.h"
#include "views/staff/circulation/issue/staff_issue_screen.h"
#include "views/staff/circulation/staff_copy_actions.h"
#include "views/staff/circulation/staff_copy_screen.h"
#include "views/staff/circulation/staff_scan_screen.h"
#include "views/staff/common/staff_search_field.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_barcode_listener.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/headers.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/text_fields.h"

#include "widgets/paged_list_view.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QScrollBar>

// QtTest stores column values in QVariant, so these types must be registered before addColumn and
// QFETCH can use them. The macro specialises a Qt template and has to stay at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(PillTone)

namespace {

// Builds one member as the service sends it. The number comes from the id, so id 5 gives
// "MC-1005". Refusing to lend also raises the active loans to 3, the same as the limit, so flag
// and counts agree.
Json member(qint64 id, const char* name, bool canBorrow = true)
{
    return Json{{"member", {{"id", id}, {"name", name}, {"email", "reader@example.org"}, {"phone", "+92 300 1234567"}}},
                {"membership_number", "MC-" + std::to_string(1000 + id)},
                {"borrowing_limit", 3},
                {"active_loans_count", canBorrow ? 1 : 3},
                {"can_borrow", canBorrow}};
}

// The differing ids, 5 and 6, are how the tests tell whose answer reached the page.
const Json sara = member(5, "Sara Khan");
const Json ali = member(6, "Ali Raza");

// Callers pass an explicit Json::array, even for one member or none, so that the braces can't be
// taken for an object or a plain copy.
Json list(const Json& members)
{
    return Json{{"data", members}};
}

// The body of the loan the service makes for Sara Khan.
Json loanAnswer()
{
    return Json{{"data",
                 {{"id", 90},
                  {"state", "active"},
                  {"issued_at", "2024-07-12T10:00:00+05:00"},
                  {"due_at", "2024-07-26T10:00:00+05:00"},
                  {"borrower", {{"id", 5}, {"name", "Sara Khan"}}},
                  {"copy", {{"id", 41}, {"title", "Dune"}}}}}};
}

}  // namespace

// The issue page in the wide staff area over the fake service, the clock at half past
// midnight in Karachi.
class TestStaffIssueScreen : public QObject
{
    Q_OBJECT

private:
    // Made anew in init and dropped in cleanup, so no page, request or queued answer passes from
    // one test to the next.
    std::unique_ptr<StaffCirculationFixture> app;
    // Built on the window handle that the fixture owns, so it must be made after the fixture and
    // released before it.
    std::unique_ptr<HardwareKeyboard> keys;

    // Null once another page is on top, which is how the tests see that the issue page has been
    // left.
    StaffIssueScreen* issuePage() const { return app->top<StaffIssueScreen>(); }
    OverlayHost* overlays() const { return OverlayHost::of(&app->window); }

    // The list includes the lookup the page makes on opening. A test that then searches once
    // therefore expects 2.
    QList<RecordedRequest> lookups() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/borrowers"));
    }
    QList<RecordedRequest> issues() const
    {
        return app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("owner/loans"));
    }

    // Members by what was asked: a card code gives its own answer, a search another,
    // the default list both members.
    void answerLookups(Json byCard = list(Json::array({sara})), int cardDelay = 0,
                       Json bySearch = list(Json::array({ali})))
    {
        // The handler runs long after this call returns, so it captures the answers by value. The
        // code is looked at before the search, and only card answers are delayed, which lets a
        // test have a search overtake a card.
        app->fake.on(QStringLiteral("GET"), QStringLiteral("owner/borrowers"),
                     [byCard, cardDelay, bySearch](const RecordedRequest& request) {
                         if (request.hasQueryItem(QStringLiteral("code")))
                             return FakeReply::json(200, byCard).withDelay(cardDelay);
                         if (request.hasQueryItem(QStringLiteral("search")))
                             return FakeReply::json(200, bySearch);
                         return FakeReply::json(200, list(Json::array({sara, ali})));
                     });
    }

    // Opens the page for the fixture's copy and waits until its first lookup is no longer loading.
    // QVERIFY can't be used here, because it returns without a value, so a failure comes back as
    // null and callers must check it before going on.
    StaffIssueScreen* openIssue()
    {
        app->pages()->pushNamed(RouteNames::staffIssue, QVariant::fromValue(StaffCopy::fromJson(copyJson())));
        settle();
        StaffIssueScreen* page = issuePage();
        if (page && !waitUntil([&] { return !page->results() || !qobject_cast<StaffListLoading*>(page->results()); }))
            return nullptr;
        return page;
    }

    // A lookup ends in one of two ways: a member is chosen, or something other than the loading
    // view is shown. The page is also settled before a new lookup starts, so callers pair this
    // with a request count.
    bool settled(StaffIssueScreen* page) const
    {
        return page->chosenBorrower() || (page->results() && !qobject_cast<StaffListLoading*>(page->results()));
    }

    // Sets the text in one go and presses Return to ask for the search. It doesn't wait for the
    // answer, so the caller has to.
    void searchFor(StaffIssueScreen* page, const QString& text)
    {
        QLineEdit* field = page->searchField()->lineEdit();
        field->setFocus();
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // "Scan membership card", and the scan page handing back code.
    void scanCard(StaffIssueScreen* page, const QString& code)
    {
        // The scan page is opened for real, but no camera is involved: popping it with the code as
        // its result stands for a successful scan. A failed QVERIFY here leaves only this helper;
        // the test is marked failed but its next line still runs.
        page->scanCardButton()->click();
        QVERIFY(waitUntil([&] { return app->top<StaffScanScreen>() != nullptr; }));
        QVERIFY(app->top<StaffScanScreen>()->args().mode == StaffScanMode::Member);
        app->pages()->pop(QVariant(code));
        settle();
    }

    // Needs a page that is showing members or about to. The choice must be made by the time the
    // click returns, as no wait follows it.
    void chooseFirst(StaffIssueScreen* page)
    {
        QVERIFY(waitUntil([&] { return !page->shownBorrowers().isEmpty(); }));
        // A click on the first member's row as the list draws it.
        PagedListView* list = page->borrowerList();
        // Item views take their mouse events on the viewport, and the record's rectangle is used
        // in the viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->recordRect(0).center());
        QVERIFY(page->chosenBorrower());
    }

    // The picker may be the overlay itself or sit somewhere inside it, so both are tried. Null
    // means it isn't open, which lets the tests wait for it to appear and to go.
    StaffDatePicker* datePicker() const
    {
        QWidget* top = overlays()->hasOpenOverlay() ? overlays()->topOverlay() : nullptr;
        return top ? (qobject_cast<StaffDatePicker*>(top) ? qobject_cast<StaffDatePicker*>(top)
                                                          : top->findChild<StaffDatePicker*>())
                   : nullptr;
    }

private Q_SLOTS:
    // QtTest runs this before each test function, and once more for each data row.
    void init()
    {
        // Puts the default language back after a test that switched to Urdu.
        useKitTheme();
        // 00:30 on 12 July 2024 in Karachi, still the 11th in UTC.
        Clock::setSource([] { return QDateTime(QDate(2024, 7, 11), QTime(19, 30), Qt::UTC).toMSecsSinceEpoch(); });
        app = std::make_unique<StaffCirculationFixture>();
        // The tests push pages onto the shell's navigator, so without a wide shell there is
        // nothing to go on with.
        QVERIFY(app->shell() && app->shell()->isWide());
        keys = std::make_unique<HardwareKeyboard>(app->window.windowHandle());
    }

    // Runs after failed tests too. The keyboard goes before the window it sends to, and the fixed
    // clock is taken away last, so pages being destroyed still see the time they were built with.
    void cleanup()
    {
        keys.reset();
        app.reset();
        Clock::setSource({});
    }

    // --- The member row

    void borrowerTiles_data()
    {
        QTest::addColumn<Json>("borrower");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("urdu");
        QTest::addColumn<PillTone>("tone");
        // Leaves out both the limit and the can_borrow flag. The rows using it expect the Outline
        // tone, so a missing flag must not count as a refusal.
        const auto without = [](qint64 loans) {
            return Json{{"member", {{"id", 1}, {"name", "Hina"}}}, {"active_loans_count", loans}};
        };
        // Without a limit the pill shows a plain count, and none, one and several each have their
        // own wording in both languages.
        QTest::newRow("no limit, none") << without(0) << "No books on loan" << QStringLiteral("کوئی کتاب جاری نہیں")
                                        << PillTone::Outline;
        QTest::newRow("no limit, one") << without(1) << "1 book on loan" << QStringLiteral("1 کتاب جاری")
                                       << PillTone::Outline;
        QTest::newRow("no limit, three") << without(3) << "3 books on loan" << QStringLiteral("3 کتابیں جاری")
                                         << PillTone::Outline;
        // With a limit the pill reads "used of limit". Here both numbers are 2, so a swap would go
        // unseen; the next row, 1 of 3, shows that Urdu names the limit first and the loans
        // second.
        QTest::newRow("at the limit") << Json{{"member", {{"id", 1}}},
                                              {"borrowing_limit", 2},
                                              {"active_loans_count", 2},
                                              {"can_borrow", false}}
                                      << "2 of 2 on loan" << QStringLiteral("2 میں سے 2 جاری") << PillTone::Amber;
        // The tone follows the flag alone.
        QTest::newRow("below the limit but refused")
            << Json{{"member", {{"id", 1}}}, {"borrowing_limit", 3}, {"active_loans_count", 1}, {"can_borrow", false}}
            << "1 of 3 on loan" << QStringLiteral("3 میں سے 1 جاری") << PillTone::Amber;
    }

    void borrowerTiles()
    {
        QFETCH(Json, borrower);
        QFETCH(QString, english);
        QFETCH(QString, urdu);
        QFETCH(PillTone, tone);
        const auto loader = std::make_shared<ImageLoader>();
        const StaffBorrower record = StaffBorrower::fromJson(borrower);
        // An empty callback means the row can't be tapped. The Urdu tile below is given one that
        // does nothing, which is enough to bring the chevron out.
        StaffBorrowerTile tile(loader, record, {});
        QCOMPARE(tile.loansPill()->text(), english);
        QVERIFY(tile.loansPill()->tone() == tone);
        QVERIFY2(!tile.numberPill(), "no membership number, no pill");
        // With neither email nor phone the contact label still exists and is simply empty, so it
        // can be looked up without a null check.
        QCOMPARE(tile.findChild<AppLabel*>(QStringLiteral("staffBorrowerContact"))->text(), QString());
        QVERIFY2(!tile.showsChevron(), "nothing to tap, no chevron");
        // Must come after the English checks and before the second tile is built, since the tile
        // takes its wording from the current language.
        useKitTheme(QStringLiteral("ur"));
        StaffBorrowerTile urduTile(loader, record, [] {});
        QCOMPARE(urduTile.loansPill()->text(), urdu);
        QVERIFY(urduTile.showsChevron());
    }

    void aTrailingControlTakesThePlaceOfTheChevron()
    {
        const auto loader = std::make_shared<ImageLoader>();
        // Created without a parent and handed to the tile, which takes it into its own widget
        // tree; it is then destroyed along with the tile.
        auto* change = new AppButton(QStringLiteral("Change"), AppButtonStyle::Plain, AppButtonOptions{});
        StaffBorrowerTile tile(
            loader, StaffBorrower::fromJson(sara), [] {}, change);
        QVERIFY(!tile.showsChevron());
        // The control sits in an inner widget of the tile, so the tile is its grandparent, not its
        // parent.
        QCOMPARE(change->parentWidget()->parentWidget(), &tile);
        QCOMPARE(tile.numberPill()->text(), QStringLiteral("MC-1005"));
        QVERIFY(tile.numberPill()->tone() == PillTone::Sage);
        QCOMPARE(tile.findChild<AppLabel*>(QStringLiteral("staffBorrowerContact"))->text(),
                 QStringLiteral("reader@example.org · +92 300 1234567"));
    }

    // --- Finding the member

    void lookupQueries_data()
    {
        // Each step is "card: " or "search: " followed by the value, and the steps run in order.
        // The other columns describe the page after the last one.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("cardLine");
        QTest::newRow("first") << QStringList{} << "copy_id=41"
                               << ""
                               << "";
        // The trailing space is deliberate: the query carries the trimmed "Sara", while the field
        // keeps "Sara " as typed.
        QTest::newRow("search") << QStringList{QStringLiteral("search: Sara ")} << "copy_id=41&search=Sara"
                                << "Sara "
                                << "";
        QTest::newRow("card") << QStringList{QStringLiteral("card: MC-1005")} << "copy_id=41&code=MC-1005"
                              << ""
                              << "Card: MC-1005";
        // A search replaces the card, so the code leaves the query and the card line is hidden.
        QTest::newRow("search after card")
            << QStringList{QStringLiteral("card: MC-0"), QStringLiteral("search: Ali")} << "copy_id=41&search=Ali"
            << "Ali"
            << "";
        // The reverse case isn't symmetrical: the card takes the search out of the query, but the
        // text stays in the field.
        QTest::newRow("card after search")
            << QStringList{QStringLiteral("search: Ali"), QStringLiteral("card: MC-0")} << "copy_id=41&code=MC-0"
            << "Ali"
            << "Card: MC-0";
        // The second step has an empty value. The search parameter is then dropped altogether, not
        // sent empty.
        QTest::newRow("cleared search") << QStringList{QStringLiteral("search: Ali"), QStringLiteral("search: ")}
                                        << "copy_id=41"
                                        << ""
                                        << "";
    }

    void lookupQueries()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, query);
        QFETCH(QString, fieldText);
        QFETCH(QString, cardLine);
        // Cards match nobody here, so the picker stays.
        answerLookups(list(Json::array()));
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        QVERIFY2(page->hasFocus(), "a card scanned at once is read whole, outside the search field");
        for (const QString& step : steps) {
            // Taken before the step so that the wait below can tell this step's request from the
            // earlier ones.
            const qsizetype before = lookups().size();
            // Takes everything after the first ": ", spaces included, so "search: Sara " gives
            // "Sara " and "search: " gives an empty string.
            const QString value = step.section(QStringLiteral(": "), 1);
            if (step.startsWith(QLatin1String("card")))
                scanCard(page, value);
            else
                searchFor(page, value);
            // Both halves are needed. The page still counts as settled from the previous lookup
            // until the new one begins, and the request is recorded before its answer is shown.
            QVERIFY(waitUntil([&] { return lookups().size() == before + 1 && settled(page); }));
        }
        // The raw query is compared, so the order of the parameters matters as well as their
        // values.
        QCOMPARE(QString::fromUtf8(lookups().constLast().rawQuery), query);
        QCOMPARE(page->searchField()->text(), fieldText);
        // A hidden card line counts as empty here, whatever text it may still hold.
        QCOMPARE(page->cardLine()->isVisibleTo(page) ? page->cardLine()->text() : QString(), cardLine);
    }

    // Thousands of members make tiles only for what is drawn; the last is reached and
    // chosen like the first.
    void manyMembersMakeTilesOnlyForWhatIsDrawn()
    {
        // Large enough for the list to outgrow the tallest size a Qt layout can have, 524287
        // pixels. With 8000 members that takes an average height of about 66 pixels each.
        constexpr int count = 8'000;
        Json members = Json::array();
        // Each fourth member can't borrow. That includes id 8000, the one chosen at the end, so
        // being at the limit doesn't stop a row from being picked.
        for (int id = 1; id <= count; ++id)
            members.push_back(member(id, ("Reader " + std::to_string(id)).c_str(), id % 4 != 0));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/borrowers"), FakeReply::json(200, list(members)));
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        QVERIFY(waitUntil([&] { return page->shownBorrowers().size() == count; }));
        PagedListView* shown = page->borrowerList();
        QScrollBar* bar = shown->verticalScrollBar();
        QVERIFY2(bar->maximum() > QLAYOUTSIZE_MAX, "every member has its measured height");
        // The jump goes straight to the end, past rows that were never drawn. Settling afterwards
        // lets the list lay out the last rows before their position is asked for.
        bar->setValue(bar->maximum());
        settle();
        const QRect last = shown->recordRect(count - 1);
        QVERIFY2(shown->viewport()->rect().contains(last.center()), "the last member is in view");
        QVERIFY2(page->findChildren<StaffBorrowerTile*>().size() <= 8, "tiles only for the members drawn");
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, last.center());
        QVERIFY(page->chosenBorrower());
        QCOMPARE(page->chosenBorrower()->member.id, count);
    }

    // Held Enter: one search, whether or not the platform marks the presses as repeats.
    void holdingEnterSearchesOnce_data()
    {
        QTest::addColumn<bool>("markedRepeat");
        QTest::newRow("repeats marked") << true;
        QTest::newRow("repeats unmarked, as under X11") << false;
    }

    void holdingEnterSearchesOnce()
    {
        QFETCH(bool, markedRepeat);
        answerLookups(list(Json::array()));
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        // The card matches nobody, so the picker stays open. It also makes the page's current
        // lookup a card lookup, which the held Enter must replace with a search: opening is
        // request 1, the card 2 and the search 3.
        scanCard(page, QStringLiteral("MC-1005"));
        QVERIFY(waitUntil([&] { return lookups().size() == 2 && settled(page); }));
        QLineEdit* field = page->searchField()->lineEdit();
        field->setFocus();
        field->setText(QStringLiteral("Ali"));
        // The first press is an ordinary one. The 30 that follow come 30 ms apart, about 0.9 s of
        // holding, with no release in between; only the data row decides whether they are marked
        // as repeats.
        keys->send(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, QStringLiteral("\r"));
        for (int i = 0; i < 30; ++i) {
            keys->wait(30);
            keys->send(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, QStringLiteral("\r"), markedRepeat);
        }
        keys->send(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 36, QStringLiteral("\r"));
        // Waits for at least three, so that an extra search shows up in the exact comparison below
        // and not as a timeout here.
        QVERIFY(waitUntil([&] { return lookups().size() >= 3 && settled(page); }));
        // Outlasts the search field's delay, so a second search still pending would be sent and
        // counted.
        QTest::qWait(StaffSearchField::debounceMs + 100);
        QCOMPARE(lookups().size(), 3);
        QCOMPARE(QString::fromUtf8(lookups().constLast().rawQuery), QStringLiteral("copy_id=41&search=Ali"));
    }

    // The tiles column matters only where nobody is chosen, because the test returns early for the
    // other rows.
    void aCardChoosesItsOnlyMember_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("tiles");
        QTest::newRow("one") << list(Json::array({sara})) << true << 0;
        // A lone match is chosen even when the member can't borrow; the page warns instead of
        // refusing.
        QTest::newRow("one who cannot borrow") << list(Json::array({member(7, "Zara Ali", false)})) << true << 0;
        QTest::newRow("none") << list(Json::array()) << false << 0;
        QTest::newRow("several") << list(Json::array({sara, ali})) << false << 2;
    }

    void aCardChoosesItsOnlyMember()
    {
        QFETCH(Json, answer);
        QFETCH(bool, chosen);
        QFETCH(int, tiles);
        answerLookups(answer);
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        scanCard(page, QStringLiteral("MC-1005"));
        QVERIFY(waitUntil([&] { return lookups().size() == 2 && settled(page); }));
        // Exactly one match is chosen without a click. None or several leave the picker open, with
        // the card line saying what was scanned.
        QCOMPARE(page->chosenBorrower().has_value(), chosen);
        if (chosen) {
            const StaffBorrower expected = StaffBorrower::fromJson(answer["data"][0]);
            QCOMPARE(page->chosenBorrower()->member.id, expected.member.id);
            // The banner is shown exactly when the service says the member can't borrow.
            QCOMPARE(page->limitBanner()->isVisibleTo(page), !expected.canBorrow);
            QVERIFY2(page->issueButton()->isEnabled(), "the service has the last word on the limit");
            // Focus moves to the button a little after the choice, so it is waited for. Enter then
            // issues the book without the mouse.
            QVERIFY(waitUntil([&] { return page->issueButton()->hasFocus(); }));
            return;
        }
        QCOMPARE(page->shownBorrowers().size(), tiles);
        QCOMPARE(page->cardLine()->text(), QStringLiteral("Card: MC-1005"));
        QVERIFY(page->cardLine()->isVisibleTo(page));
        if (tiles == 0) {
            auto* empty = qobject_cast<MessageStateView*>(page->results());
            QVERIFY(empty);
            QCOMPARE(empty->title(), QStringLiteral("No member found"));
        }
    }

    void aSlowCardLookupOvertakenByASearchChoosesNobody()
    {
        // The card's answer would be Sara, held back for 500 ms, while the search gives Ali at
        // once. The two differ so that a late answer is noticed.
        answerLookups(list(Json::array({sara})), 500, list(Json::array({ali})));
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        scanCard(page, QStringLiteral("MC-1005"));
        // The card's request must already be under way before the search starts, or nothing would
        // be overtaken.
        QVERIFY(waitUntil([&] { return lookups().size() == 2; }));
        searchFor(page, QStringLiteral("Ali"));
        QVERIFY(waitUntil([&] { return lookups().size() == 3 && settled(page); }));
        // The card's answer arrives after the search's: it is neither shown nor chosen.
        QTest::qWait(700);
        QVERIFY(!page->chosenBorrower());
        QCOMPARE(page->shownBorrowers().size(), 1);
        QCOMPARE(page->shownBorrowers().first().member.id, 6);
    }

    // Both rows get the same body from the service, "Unauthenticated.", yet expect different
    // texts: the message comes from the status, not from the body. Only the 401 brings up the
    // session dialog.
    void aFailedLookupOffersTryAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("500") << 500 << "Internal server error" << 0;
        QTest::newRow("401") << 401 << "Session expired, please log in again" << 1;
    }

    void aFailedLookupOffersTryAgain()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, dialogs);
        // This reply serves one request, the lookup made on opening. The one after "Try again"
        // then reaches the handler set by answerLookups.
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("owner/borrowers"),
                            FakeReply::json(status, {{"message", "Unauthenticated."}}));
        answerLookups();
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        auto* failed = qobject_cast<StaffLoadError*>(page->results());
        QVERIFY(failed);
        QCOMPARE(failed->view()->message(), message);
        // Where no dialog is expected this passes at once and proves little, so the count is
        // compared again after the page has settled.
        QVERIFY(waitUntil([&] { return app->sessionDialog->shown == dialogs; }));
        failed->view()->actionButton()->click();
        QVERIFY(waitUntil([&] { return page->shownBorrowers().size() == 2; }));
        QCOMPARE(QString::fromUtf8(lookups().constLast().rawQuery), QStringLiteral("copy_id=41"));
        settle();
        QCOMPARE(app->sessionDialog->shown, dialogs);
    }

    // --- The due date and the issue

    void theDatePicker()
    {
        answerLookups();
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        chooseFirst(page);
        QCOMPARE(page->dueLabel()->text(), QStringLiteral("Library's loan period"));
        // The clear button exists only while a date is chosen, so null is the expected state here.
        QVERIFY(!page->clearDueButton());
        page->dueCard()->click();
        QVERIFY(waitUntil([&] { return datePicker() != nullptr; }));
        QCalendarWidget* calendar = datePicker()->calendar();
        // The range runs from today in Karachi, the 12th, to the same day a year later, and the
        // picker starts 14 days on, the 26th. Working from the UTC date would make each of them a
        // day early.
        QCOMPARE(calendar->minimumDate(), QDate(2024, 7, 12));
        QCOMPARE(calendar->maximumDate(), QDate(2025, 7, 12));
        QCOMPARE(calendar->selectedDate(), QDate(2024, 7, 26));
        // Escape cancels and keeps the loan period.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !datePicker(); }));
        QVERIFY(!page->dueDate());
        page->dueCard()->click();
        QVERIFY(waitUntil([&] { return datePicker() != nullptr; }));
        // The keys go to whatever has the focus, so the next line first makes sure that it lies
        // inside the picker.
        QWidget* days = QApplication::focusWidget();
        QVERIFY(datePicker()->isAncestorOf(days));
        // Right moves one day on, from the 26th to the 27th, and Return accepts it and closes the
        // picker.
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !datePicker(); }));
        QCOMPARE(page->dueDate(), QDate(2024, 7, 27));
        QCOMPARE(page->dueLabel()->text(), QStringLiteral("Jul 27, 2024"));
        // It opens again on the chosen day; nothing before today can be picked.
        page->dueCard()->click();
        QVERIFY(waitUntil([&] { return datePicker() != nullptr; }));
        QCOMPARE(datePicker()->calendar()->selectedDate(), QDate(2024, 7, 27));
        // The calendar moves a date below its minimum up to the minimum, so the 1st becomes the
        // 12th.
        datePicker()->calendar()->setSelectedDate(QDate(2024, 7, 1));
        QCOMPARE(datePicker()->calendar()->selectedDate(), QDate(2024, 7, 12));
        // Closing the overlay from outside counts as a cancel: the 12th now selected is dropped
        // and the page keeps the 27th.
        overlays()->close(overlays()->topOverlay());
        QVERIFY(waitUntil([&] { return !datePicker(); }));
        QCOMPARE(page->dueDate(), QDate(2024, 7, 27));
        page->clearDueButton()->click();
        QVERIFY(!page->dueDate());
        QCOMPARE(page->dueLabel()->text(), QStringLiteral("Library's loan period"));
    }

    void issueBodies_data()
    {
        QTest::addColumn<bool>("pickDate");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("body");
        // Without a date or a note their keys are left out of the body, not sent as null or empty.
        // A note of spaces only is treated the same way.
        QTest::newRow("neither") << false << ""
                                 << R"({"copy_id":41,"borrower_id":5})";
        QTest::newRow("blank note") << false << "   "
                                    << R"({"copy_id":41,"borrower_id":5})";
        // The day picked at half past midnight in Karachi, never shifted through UTC.
        QTest::newRow("date and note")
            << true << "  Spine taped  "
            << R"({"copy_id":41,"borrower_id":5,"due_date":"2024-07-26","notes":"Spine taped"})";
    }

    void issueBodies()
    {
        QFETCH(bool, pickDate);
        QFETCH(QString, note);
        QFETCH(QString, body);
        answerLookups();
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/loans"), FakeReply::json(200, loanAnswer()));
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        chooseFirst(page);
        // Return accepts the day the picker opens on, 14 days after the 12th, which gives the 26th
        // in the body.
        if (pickDate) {
            page->dueCard()->click();
            QVERIFY(waitUntil([&] { return datePicker() != nullptr; }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(waitUntil([&] { return !datePicker(); }));
        }
        page->noteField()->setText(note);
        page->issueButton()->click();
        // Checked straight after the click, before events are processed, so the answer can't have
        // come in yet. The disabled buttons keep a second issue or a change of member from
        // starting meanwhile.
        QCOMPARE(page->issueButton()->label(), QStringLiteral("Saving…"));
        QVERIFY(!page->issueButton()->isEnabled());
        QVERIFY(!page->changeButton()->isEnabled());
        // A successful issue closes the page by itself.
        QVERIFY(waitUntil([&] { return !issuePage(); }));
        QCOMPARE(issues().size(), 1);
        // The whole text is compared, so the order of the keys and the absence of extra ones are
        // checked too.
        QCOMPARE(QString::fromStdString(issues()[0].json()->dump()), body);
    }

    void failedIssues_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("dialogs");
        // The borrower's error is put first and the copy's last, so a page that simply took the
        // first one would fail. The expected order is copy, then book, then borrower.
        const Json errors = {{"borrower_id", {"Membership expired."}},
                             {"library_book_id", {"Not in this library."}},
                             {"copy_id", {"Already on loan."}}};
        QTest::newRow("copy first") << 422 << Json{{"message", "Invalid."}, {"errors", errors}} << "Already on loan."
                                    << 0;
        Json later = errors;
        later.erase("copy_id");
        QTest::newRow("book before borrower")
            << 422 << Json{{"message", "Invalid."}, {"errors", later}} << "Not in this library." << 0;
        // With none of those three fields in the errors, the banner shows a general text: neither
        // "Limit reached." nor "Too late." from the answer is used.
        QTest::newRow("other fields give the message")
            << 422 << Json{{"message", "Limit reached."}, {"errors", {{"due_date", {"Too late."}}}}}
            << "Validation errors occurred." << 0;
        QTest::newRow("refused token") << 401 << Json{{"message", "Unauthenticated."}}
                                       << "Session expired, please log in again" << 1;
    }

    void failedIssues()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(QString, message);
        QFETCH(int, dialogs);
        answerLookups();
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/loans"), FakeReply::json(status, answer));
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        chooseFirst(page);
        page->noteField()->setText(QStringLiteral("Spine taped"));
        // The button must have the focus before the click. It is disabled while saving, which
        // costs it the focus, and the check below is that the page gives it back.
        QVERIFY(waitUntil([&] { return page->issueButton()->hasFocus(); }));
        page->issueButton()->click();
        QVERIFY(waitUntil([&] { return !page->isBusy(); }));
        QVERIFY2(page->issueButton()->hasFocus(), "Enter tries again");
        settle();
        QVERIFY(page->errorBanner()->isVisibleTo(page));
        QCOMPARE(page->errorBanner()->title(), QStringLiteral("Couldn't issue this book"));
        QCOMPARE(page->errorBanner()->message(), message);
        QCOMPARE(page->issueButton()->label(), QStringLiteral("Issue book"));
        QVERIFY(page->issueButton()->isEnabled());
        // A failed issue leaves the note and the member as they were, so the staff can try again
        // without entering them anew.
        QCOMPARE(page->noteField()->text(), QStringLiteral("Spine taped"));
        QCOMPARE(page->chosenBorrower()->member.id, 5);
        QVERIFY(waitUntil([&] { return app->sessionDialog->shown == dialogs; }));
        settle();
        QCOMPARE(app->sessionDialog->shown, dialogs);
    }

    void changeKeepsTheDateAndTheNote()
    {
        answerLookups();
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        // Narrows the list to Ali first, so that a later list of one shows the search results were
        // kept and not replaced by the default two.
        searchFor(page, QStringLiteral("Ali"));
        QVERIFY(waitUntil([&] { return page->shownBorrowers().size() == 1; }));
        chooseFirst(page);
        page->dueCard()->click();
        QVERIFY(waitUntil([&] { return datePicker() != nullptr; }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !datePicker(); }));
        page->noteField()->setText(QStringLiteral("Spine taped"));
        // A refusal keeps the page open with its error banner, which the next choice of a member
        // has to clear.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/loans"),
                        FakeReply::json(422, {{"message", "Refused."}}));
        page->issueButton()->click();
        QVERIFY(waitUntil([&] { return page->errorBanner()->isVisibleTo(page); }));
        // Taken before "Change", to show that going back to the picker reuses the members already
        // found.
        const qsizetype looked = lookups().size();
        page->changeButton()->click();
        QVERIFY(!page->chosenBorrower());
        QVERIFY2(page->searchField()->text().isEmpty(), "the field starts empty again");
        // The focus returns to the page and not to the search field, so a card can be scanned at
        // once, as on opening.
        QVERIFY(waitUntil([&] { return page->hasFocus(); }));
        // The search field is empty again, but the list still holds the one member from the search
        // for Ali.
        QCOMPARE(page->shownBorrowers().size(), 1);
        QCOMPARE(lookups().size(), looked);
        chooseFirst(page);
        QVERIFY2(!page->errorBanner()->isVisibleTo(page), "the old failure is gone");
        QCOMPARE(page->dueDate(), QDate(2024, 7, 26));
        QCOMPARE(page->dueLabel()->text(), QStringLiteral("Jul 26, 2024"));
        QCOMPARE(page->noteField()->text(), QStringLiteral("Spine taped"));
    }

    void leavingWhileIssuingStillRefreshes()
    {
        answerLookups();
        // The 300 ms delay leaves time to go back while the issue is still in flight.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/loans"),
                        FakeReply::json(200, loanAnswer()).withDelay(300));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"), FakeReply::json(200, {{"data", {}}}));
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        chooseFirst(page);
        page->issueButton()->click();
        // Going back before the request has been sent would test something else, so it has to be
        // recorded first.
        QVERIFY(waitUntil([&] { return issues().size() == 1; }));
        const auto dashboards
            = [&] { return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/dashboard")).size(); };
        // Counted just before leaving, so earlier dashboard loads don't matter. Exactly one more
        // is expected, although the page that asked for the issue is gone.
        const qsizetype before = dashboards();
        page->findChild<SubPageHeader*>()->backButton()->click();
        QVERIFY(waitUntil([&] { return !issuePage(); }));
        QVERIFY(waitUntil([&] { return dashboards() == before + 1; }));
        settle();
        // The sheet that normally announces an issued book must not open over the page the user
        // has gone to.
        QVERIFY2(!overlays()->hasOpenOverlay(), "silently");
    }

    // Opened, the page keeps the keyboard outside the search: a person's typing goes on
    // into the search, and Down reaches the members it found.
    void typingOnOpeningGoesToTheSearch()
    {
        answerLookups();
        StaffIssueScreen* page = openIssue();
        QVERIFY(page);
        QVERIFY(waitUntil([&] { return page->hasFocus(); }));
        // The gap between keys is 40 ms longer than the time the barcode listener holds a key
        // back, so each letter is taken for typing and passed on, not gathered into a card code.
        keys->type(QStringLiteral("Ali"), StaffBarcodeListener::holdMs + 40);
        QVERIFY(waitUntil([&] { return page->searchField()->lineEdit()->text() == QLatin1String("Ali"); }));
        QVERIFY(page->searchField()->lineEdit()->hasFocus());
        keys->press(Qt::Key_Return);
        QVERIFY(waitUntil([&] { return lookups().size() == 2 && settled(page); }));
        QCOMPARE(lookups().constLast().queryValue(QStringLiteral("search")), QStringLiteral("Ali"));
        QVERIFY(!page->cardLine()->isVisible());
        keys->press(Qt::Key_Down);
        QVERIFY(page->borrowerList()->hasFocus());
        // The list's model may number its rows differently from the records, so the first record
        // is turned into a row before the comparison.
        QCOMPARE(page->borrowerList()->currentIndex().row(), page->borrowerList()->listModel()->recordRow(0));
        keys->press(Qt::Key_Return);
        QVERIFY(page->chosenBorrower());
        QCOMPARE(page->chosenBorrower()->member.id, 6);
    }

    void keyboardOnlyFromTheCopyPage()
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies/41"),
                        FakeReply::json(200, envelope({{"copy", copyJson()}, {"recent_loans", Json::array()}})));
        // Card and search both answer with Sara, so the chosen member wouldn't show which lookup
        // was made. The check for the code parameter below does.
        answerLookups(list(Json::array({sara})), 0, list(Json::array({sara})));
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/loans"), FakeReply::json(200, loanAnswer()));
        app->pages()->pushNamed(
            RouteNames::staffCopy,
            QVariant::fromValue(StaffCopyArgs{.copyId = 41, .copy = StaffCopy::fromJson(copyJson())}));
        QVERIFY(waitUntil([&] {
            auto* copyPage = app->top<StaffCopyScreen>();
            return copyPage && copyPage->primaryButton() && copyPage->primaryButton()->hasFocus();
        }));
        keys->press(Qt::Key_Return);
        QVERIFY(waitUntil([&] { return issuePage() && issuePage()->hasFocus(); }));
        StaffIssueScreen* page = issuePage();
        // The opening lookup has to end before the card is typed, so that the count of 2 further
        // down means opening plus card.
        QVERIFY(waitUntil([&] { return settled(page); }));
        // The card's keystrokes at once, as a scanner sends them: a card, not a search.
        keys->type(QStringLiteral("MC-1005\n"), 10);
        QVERIFY(waitUntil([&] { return page->chosenBorrower().has_value(); }));
        // Characters leaking into the search field could have caused a third lookup.
        QCOMPARE(lookups().size(), 2);
        QCOMPARE(lookups().constLast().queryValue(QStringLiteral("code")), QStringLiteral("MC-1005"));
        QCOMPARE(app->pageRoutes().constLast(), QStringLiteral("/staff_issue"));
        QVERIFY(waitUntil([&] { return page->issueButton()->hasFocus(); }));
        keys->press(Qt::Key_Return);
        // The sheet opens only after the service has answered, and other overlays may be on top
        // before it, so the wait looks for the sheet itself.
        QVERIFY(waitUntil([&] {
            QWidget* top = overlays()->hasOpenOverlay() ? overlays()->topOverlay() : nullptr;
            return top && top->findChild<StaffDoneSheet*>();
        }));
        QCOMPARE(issues().size(), 1);
        auto* done = overlays()->topOverlay()->findChild<StaffDoneSheet*>();
        QCOMPARE(done->findChild<AppLabel*>(QStringLiteral("staffDoneTitle"))->text(),
                 QStringLiteral("Issued to Sara Khan"));
        // The issue page is already gone beneath the sheet, so closing the sheet lands on the copy
        // page.
        QCOMPARE(app->pageRoutes().constLast(), QStringLiteral("/staff_copy"));
        // Focus is set by hand so that Space presses this button, whatever the sheet focused
        // first.
        done->doneButton()->setFocus(Qt::TabFocusReason);
        keys->press(Qt::Key_Space);
        QVERIFY(waitUntil([&] { return !overlays()->hasOpenOverlay(); }));
        // The keyboard is back on the page's action, never at the window's start.
        QVERIFY(waitUntil([&] {
            auto* copyPage = app->top<StaffCopyScreen>();
            return copyPage && copyPage->primaryButton() && copyPage->primaryButton()->hasFocus();
        }));
    }
};

// Supplies main with the application object the widgets need and runs the slots above. The class
// is declared in a source file, so its generated moc code has to be included here, after the
// class.
QTEST_MAIN(TestStaffIssueScreen)
#include "tst_staff_issue_screen.moc"
