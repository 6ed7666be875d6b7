/*
 * Drives the loan sheet with real clicks and key presses in a whole window, while canned replies
 * stand in for the network. Before each test init() freezes the clock and builds a new window. A
 * test then sets shownLoan and listTab, registers its replies and calls openSheet(), in that
 * order, because the list is requested as soon as the window opens. Results are read from the
 * sheet's accessors, from the snack bar and from the requests the fake recorded, with counts taken
 * before and after an action to tell whether the list was loaded again.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "providers/membership_activity_state.h"
#include "route/route_names.h"
#include "support/fixed_time_zone.h"
#include "support/reader_tab_window.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/clock.h"
#include "toolkit/overlay_host.h"
#include "views/reader/my_books/loan_card.h"
#include "views/reader/my_books/loan_detail_sheet.h"
#include "views/reader/my_books/my_books_screen.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/plain_snack_bar.h"

// QTest::addColumn and QFETCH carry their values through Qt's meta-type system, which this opens
// to Json. It has to stand at global scope, before the first use as a column type.
Q_DECLARE_METATYPE(Json)

namespace {

const QString get = QStringLiteral("GET");
const QString loansPath = QStringLiteral("me/loans");
const QString renewPath = QStringLiteral("me/loans/5/renew");
const QString returnPath = QStringLiteral("me/loans/5/return");

// A loan of "Raja Gidh" with id 5, changed by extra (a null value drops a key).
Json loan(const Json& extra = Json::object())
{
    // The base loan is active and due on 28 December, ten days after the frozen day, so a test
    // that changes nothing gets a loan that is neither late nor close to its due day.
    Json item = {{"id", 5},
                 {"status", "active"},
                 {"book", {{"id", 31}, {"title", "Raja Gidh"}, {"author", "Bano Qudsia"}}},
                 {"library", {{"name", "Central Library"}}},
                 {"barcode", "CL-000123"},
                 {"borrowed_at", "2026-12-01"},
                 {"due_at", "2026-12-28"},
                 {"renewal_count", 1}};
    // Merging works on top-level keys only: a nested object is replaced as a whole. Passing a book
    // with just a title therefore also removes its id and author.
    for (const auto& [key, value] : extra.items()) {
        if (value.is_null())
            item.erase(key);
        else
            item[key] = value;
    }
    return item;
}

// Wraps a list in the envelope that the me/loans replies use here.
Json ok(const Json& data)
{
    return {{"success", true}, {"data", data}};
}

}  // namespace

// The loan sheet opened from a card of my books in the root stack over the fake
// service (17:00 in Karachi, 18 December 2026): its pill, rows and note by the loan's
// state, renewing and withdrawing a return, refusals, and what the list does after.
class TestLoanDetailSheet : public QObject
{
    Q_OBJECT

private:
    // Owns the window, the provider container and the fake service of one test. init() creates it
    // and cleanup() destroys it, so no request count or provider value passes from one test to the
    // next.
    std::unique_ptr<ReaderTabWindow> app;
    // The reply handler reads this when a request arrives, not when it is registered, so a test
    // may change it after init() as long as it does so before openSheet().
    Json shownLoan;
    QString listTab = QStringLiteral("borrowed");

    // The lookups search the window afresh on each call and give null when nothing is found. That
    // is how a test sees that the sheet has gone, and why no pointer to it is kept across a close.
    MyBooksScreen* screen() const { return app->window.findChild<MyBooksScreen*>(); }
    LoanDetailSheet* sheet() const { return app->window.findChild<LoanDetailSheet*>(); }
    qsizetype listRequests() const { return app->fake.requestsTo(get, loansPath).size(); }
    // Null when there is no overlay host, no current toast, or a current toast of another type, so
    // a non-null result also proves which kind of message is showing.
    PlainSnackBar* snackBar() const
    {
        const OverlayHost* host = OverlayHost::find(&app->window);
        return host ? qobject_cast<PlainSnackBar*>(host->currentToast()) : nullptr;
    }

    // My books with shownLoan as its one card, and the card's sheet open.
    void openSheet()
    {
        // The tab and the session must be in the container before the window opens, so that the
        // first load already asks for the right list as a signed-in reader.
        app->container.set(myBooksTabProvider, listTab);
        storeSignedInSession(app->container, QStringLiteral("reader-token"));
        app->open();
        // The card appears only after the fake has answered, so it has to be waited for before it
        // can be clicked.
        QVERIFY(waitUntil([&] { return screen() && screen()->cards().size() == 1; }));
        settle();
        QTest::mouseClick(screen()->cards().first()->openButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return sheet() && sheet()->isVisible(); }));
        settle();
    }

    bool isLoading() const { return app->container.read(apiMyBooksNotifierProvider).state == States::Loading; }

private Q_SLOTS:
    // In this POSIX notation the sign is reversed: PKT-5 means five hours ahead of UTC, which
    // turns the 12:00 UTC set in init() into 17:00 local time.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    void init()
    {
        useKitTheme();
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch(); });
        shownLoan = loan();
        listTab = QStringLiteral("borrowed");
        app = std::make_unique<ReaderTabWindow>(
            [](ProviderContainer& container) { return new MyBooksScreen(container); });
        // Borrowed asks for active and overdue loans separately. Only active and returned get the
        // loan here; if overdue got it too, Borrowed would hold it twice and openSheet() would
        // wait in vain for a single card.
        app->fake.on(get, loansPath, [this](const RecordedRequest& request) {
            const QString status = request.queryValue(QStringLiteral("status"));
            const bool lists = status == QLatin1String("active") || status == QLatin1String("returned");
            return FakeReply::json(200, ok(lists ? Json::array({shownLoan}) : Json::array()));
        });
    }

    // The window goes first, while the frozen clock is still in place. Clock source and theme are
    // not part of the window, so they are reset by hand, which also undoes the Urdu one test
    // switches to.
    void cleanup()
    {
        settle();
        app.reset();
        Clock::setSource({});
        useKitTheme();
    }

    void theSheetShowsTheLoansState_data()
    {
        QTest::addColumn<Json>("extra");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("pill");
        // The tone travels as an int in the column and in the comparison, so PillTone itself needs
        // no meta-type.
        QTest::addColumn<int>("tone");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("action");
        const QString returnNote
            = QStringLiteral("To return this book, hand it in at the library desk. Staff will mark it returned.");
        // Rows shared by the loans that have a barcode. The due row is left out because a returned
        // loan does not show it.
        const QStringList facts{"Library: Central Library", "Copy barcode: CL-000123", "Borrowed: 1 Dec 2026"};
        QTest::newRow("on loan") << Json::object() << "borrowed"
                                 << "On loan" << int(PillTone::Dark)
                                 << facts + QStringList{"Due: 28 Dec 2026", "Renewals: 1"} << returnNote
                                 << "Renew loan";
        // Due one day after the frozen day. The sheet's pill makes no difference for this: text
        // and tone equal those of a loan due in ten days.
        QTest::newRow("due soon reads on loan")
            << Json{{"due_at", "2026-12-19"}} << "borrowed"
            << "On loan" << int(PillTone::Dark) << facts + QStringList{"Due: 19 Dec 2026", "Renewals: 1"} << returnNote
            << "Renew loan";
        // The status sent is still active; the due date of 15 December, three days past, is what
        // makes the pill read overdue. Zero renewals still get a row, unlike a missing count.
        QTest::newRow("overdue") << Json{{"due_at", "2026-12-15"}, {"renewal_count", 0}} << "borrowed"
                                 << "Overdue" << int(PillTone::Amber)
                                 << facts + QStringList{"Due: 15 Dec 2026", "Renewals: 0"} << returnNote
                                 << "Renew loan";
        QTest::newRow("return requested")
            << Json{{"status", "return_requested"}, {"return_requested_at", "2026-12-17T09:00:00Z"}} << "borrowed"
            << "Return requested" << int(PillTone::Sage)
            << facts + QStringList{"Due: 28 Dec 2026", "Return requested: 17 Dec 2026", "Renewals: 1"}
            << "Hand the book in at the library. Staff will confirm the return."
            << "Cancel return request";
        // The three nulls remove their keys. A missing due date keeps its row with a replacement
        // text, while a missing barcode or renewal count loses the row altogether.
        QTest::newRow("no due date") << Json{{"due_at", nullptr}, {"renewal_count", nullptr}, {"barcode", nullptr}}
                                     << "borrowed"
                                     << "On loan" << int(PillTone::Dark)
                                     << QStringList{"Library: Central Library", "Borrowed: 1 Dec 2026",
                                                    "Due: No due date set"}
                                     << returnNote << "Renew loan";
        // The item still carries due_at, yet the return date takes the place of the due row.
        // Nothing is left to do with such a loan, so note and action are expected empty.
        QTest::newRow("returned") << Json{{"status", "returned"}, {"returned_at", "2026-12-10"}} << "history"
                                  << "Returned" << int(PillTone::Outline)
                                  << facts + QStringList{"Returned: 10 Dec 2026", "Renewals: 1"} << ""
                                  << "";
    }

    void theSheetShowsTheLoansState()
    {
        QFETCH(Json, extra);
        QFETCH(QString, tab);
        QFETCH(QString, pill);
        QFETCH(int, tone);
        QFETCH(QStringList, rows);
        QFETCH(QString, note);
        QFETCH(QString, action);
        shownLoan = loan(extra);
        listTab = tab;
        openSheet();
        QCOMPARE(sheet()->statusPill()->text(), pill);
        QCOMPARE(int(sheet()->statusPill()->tone()), tone);
        QCOMPARE(sheet()->rows(), rows);
        QCOMPARE(sheet()->note(), note);
        // A sheet without an action has a null button, which is compared as an empty string so
        // that one column covers both cases.
        QCOMPARE(sheet()->actionButton() ? sheet()->actionButton()->label() : QString(), action);
        QVERIFY(sheet()->viewBookButton());
        QVERIFY(sheet()->errorText().isEmpty());
    }

    void aBookWithoutIdHasNoWayToItsPage()
    {
        // The replacement book has no id, so there is no title page to open.
        shownLoan = loan({{"book", {{"title", "Untitled"}}}});
        openSheet();
        QVERIFY(!sheet()->viewBookButton());
    }

    // Success closes the sheet with true (the list loads again) and says so in a plain
    // message at the bottom, not the shared toast.
    void anActionSucceeds_data()
    {
        QTest::addColumn<Json>("extra");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("message");
        // The reply carries no message, so the sheet's own text is expected.
        QTest::newRow("renew, no message")
            << Json::object() << "POST" << renewPath << Json{{"success", true}} << "Loan renewed.";
        // A message from the service wins over the sheet's own text. This reply has no success key
        // and still counts as success.
        QTest::newRow("renew, the service's message")
            << Json::object() << "POST" << renewPath << Json{{"message", "Renewed until 11 Jan."}}
            << "Renewed until 11 Jan.";
        // An empty message is treated like a missing one and falls back to the sheet's own text.
        QTest::newRow("cancel the return request")
            << Json{{"status", "return_requested"}} << "DELETE" << returnPath << Json{{"message", ""}}
            << "Return request cancelled. The book is still on loan to you.";
    }

    void anActionSucceeds()
    {
        QFETCH(Json, extra);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Json, answer);
        QFETCH(QString, message);
        shownLoan = loan(extra);
        app->fake.reply(method, path, FakeReply::json(200, answer));
        openSheet();
        // Taken after the sheet is open, so the first load of the list is not counted as a reload.
        const qsizetype listsBefore = listRequests();
        QTest::mouseClick(sheet()->actionButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return snackBar() != nullptr; }));
        const QList<RecordedRequest> sent = app->fake.requestsTo(method, path);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().body.isEmpty());
        QCOMPARE(snackBar()->text(), message);
        QVERIFY(!app->toast());
        // The snack bar can show before the sheet has finished closing, so the window settles
        // before the sheet is looked for.
        settle();
        QVERIFY(!sheet());
        // One reload of Borrowed is two requests, active and overdue. Waiting for the load to end
        // as well keeps cleanup() from running in the middle of it.
        QVERIFY(waitUntil([&] { return listRequests() == listsBefore + 2 && !isLoading(); }));
    }

    void aRefusalStaysInTheSheet_data()
    {
        QTest::addColumn<Json>("refusal");
        QTest::addColumn<QString>("shown");
        QTest::newRow("message") << Json{{"message", "This loan has reached its renewal limit."}}
                                 << "This loan has reached its renewal limit.";
        // Field errors replace the general message. Texts of one field are joined with a comma and
        // fields with a line break, so two texts for loan and one for member give two lines.
        QTest::newRow("field errors, one field a line")
            << Json{{"message", "The given data was invalid."},
                    {"errors",
                     {{"loan", {"Renewal limit reached", "Book is reserved"}}, {"member", {"Membership expired"}}}}}
            << "Renewal limit reached, Book is reserved\nMembership expired";
    }

    void aRefusalStaysInTheSheet()
    {
        QFETCH(Json, refusal);
        QFETCH(QString, shown);
        // The first POST gets the refusal and the next one the standing reply below. Its delay of
        // 300 ms leaves time to look at the sheet while the second attempt is still running.
        app->fake.replyOnce(QStringLiteral("POST"), renewPath, FakeReply::json(422, refusal));
        app->fake.reply(QStringLiteral("POST"), renewPath, FakeReply::json(200, Json::object()).withDelay(300));
        openSheet();
        const qsizetype listsBefore = listRequests();
        QTest::mouseClick(sheet()->actionButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !sheet()->errorText().isEmpty(); }));
        QCOMPARE(sheet()->errorText(), shown);
        // After a refusal the button has to be usable again, or the reader could not retry without
        // reopening the sheet.
        QVERIFY(sheet()->actionButton()->isEnabled());
        QVERIFY(!sheet()->isBusy());
        QVERIFY(!snackBar());

        // Trying again clears the text while the new attempt runs.
        QTest::mouseClick(sheet()->actionButton(), Qt::LeftButton);
        // Checked straight after the click, without waiting, while the delayed answer is still
        // out. Only the action is locked during that time; the way to the book stays open.
        QVERIFY(sheet()->errorText().isEmpty());
        QVERIFY(!sheet()->actionButton()->isEnabled());
        QVERIFY(sheet()->viewBookButton()->isEnabled());
        QVERIFY(waitUntil([&] { return snackBar() != nullptr; }));
        QCOMPARE(snackBar()->text(), QStringLiteral("Loan renewed."));
        // The count dates from before the first click, so exactly two more requests also prove
        // that the refusal did not reload the list.
        QVERIFY(waitUntil([&] { return listRequests() == listsBefore + 2; }));
    }

    void aDoubleClickRenewsOnce()
    {
        // The delay keeps the first request running when the second click lands; with an instant
        // answer the sheet might already be closing.
        app->fake.reply(QStringLiteral("POST"), renewPath, FakeReply::json(200, Json::object()).withDelay(200));
        openSheet();
        // The two clicks of a double click.
        QTest::mouseClick(sheet()->actionButton(), Qt::LeftButton);
        QTest::mouseClick(sheet()->actionButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return snackBar() != nullptr; }));
        settle();
        QCOMPARE(app->fake.requestsTo(QStringLiteral("POST"), renewPath).size(), 1);
    }

    // A sheet closed while its request runs drops the answer: no message, no reload.
    void anAnswerAfterClosingIsDropped()
    {
        app->fake.reply(QStringLiteral("POST"), renewPath, FakeReply::json(200, Json::object()).withDelay(300));
        openSheet();
        const qsizetype listsBefore = listRequests();
        QTest::mouseClick(sheet()->actionButton(), Qt::LeftButton);
        QTest::keyClick(sheet(), Qt::Key_Escape);
        settle();
        QVERIFY(!sheet());
        // Longer than the reply's delay of 300 ms, so the answer has had time to arrive before the
        // checks that nothing came of it.
        QTest::qWait(500);
        QCOMPARE(app->fake.requestsTo(QStringLiteral("POST"), renewPath).size(), 1);
        QVERIFY(!snackBar());
        QCOMPARE(listRequests(), listsBefore);
    }

    void viewBookClosesTheSheetAndOpensTheTitle()
    {
        openSheet();
        const qsizetype listsBefore = listRequests();
        QTest::mouseClick(sheet()->viewBookButton(), Qt::LeftButton);
        settle();
        QVERIFY(!sheet());
        QCOMPARE(app->routes().last(), RouteNames::bookDetail);
        // The route gets the book's id, 31, as text, and not the loan's id, 5.
        QCOMPARE(app->navigator->currentRoute().arguments.toString(), QStringLiteral("31"));
        // Leaving for the book changes nothing about the loan, so closing the sheet this way does
        // not load the list again.
        QCOMPARE(listRequests(), listsBefore);
    }

    void urduMirrorsTheSheetAndTranslatesOnlyTheNote()
    {
        // Has to come after init(), which sets the default language, and before openSheet() builds
        // the widgets.
        useKitTheme(QStringLiteral("ur"));
        openSheet();
        QCOMPARE(sheet()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(
            sheet()->note(),
            QStringLiteral("یہ کتاب واپس کرنے کے لیے لائبریری کے کاؤنٹر پر جمع کرائیں۔ عملہ اسے واپس شدہ درج کرے گا۔"));
        // These texts stay English. Looking for the text inside the label, rather than comparing
        // the whole, allows for extra characters around it.
        QVERIFY(sheet()->actionButton()->label().contains(QStringLiteral("Renew loan")));
        QVERIFY(sheet()->statusPill()->text().contains(QStringLiteral("On loan")));
    }
};

// Provides main() with a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestLoanDetailSheet)
#include "tst_loan_detail_sheet.moc"
