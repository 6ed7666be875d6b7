/*
 * Opens a title's page against canned replies and checks the texts made from the JSON, the failure
 * views, the links to other pages and the wishlist button. A test registers its replies, pushes
 * the route through open() or by hand, and waits for the wishlist button, which exists only once
 * the page has its body. The fake's record of requests then shows what was sent and how often.
 * Tests for a signed-in reader store the session before they open the page.
 */
#include <QtTest>

#include "providers/shell_state.h"
#include "support/app_window_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "views/reader/catalogue/book_detail_screen.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/detail_parts.h"
#include "widgets/message_state_view.h"

namespace {

const QString bookPath = QStringLiteral("/api/v1/books/5");
const QString wishlistPath = QStringLiteral("/api/v1/me/wishlist");

// Mixes the shapes the page has to accept: one author is a plain string and the other an object
// with a name. The second holding's library has no id, city or country and owns no copies, so the
// tests can check what is shown, and what is disabled, when those are absent.
Json bookJson(bool wishlisted)
{
    return {
        {"id", 5},
        {"title", "Basti"},
        {"authors", Json::array({"Intizar Husain", {{"name", "Frances Pritchett"}}})},
        {"is_wishlisted", wishlisted},
        {"publication_year", 2019},
        {"page_count", 320},
        {"publisher", "NYRB"},
        {"isbn", "9781590176"},
        {"language", {{"name", "English"}}},
        {"average_rating", 4},
        {"ratings_count", 12},
        {"availability", {{"total_copies", 3}, {"available_copies", 1}, {"libraries_count", 2}}},
        {"holdings",
         Json::array(
             {Json{{"library", {{"id", 7}, {"name", "Central Library"}, {"city", "Lahore"}, {"country", "Pakistan"}}},
                   {"total_copies", 2},
                   {"available_copies", 1}},
              Json{{"library", {{"name", "Reading Room"}}}, {"total_copies", 0}, {"available_copies", 0}}})}};
}

// lastPage tells the page how far to go on asking: with 3, a search for an entry may need three
// requests.
Json wishlistPage(const Json& entries, qint64 lastPage)
{
    return {{"data", entries}, {"meta", {{"pagination", {{"last_page", lastPage}}}}}};
}

}  // namespace

// A title's page in the application's root stack, over the fake service.
class TestBookDetailScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;

    // The three accessors return null until their part exists, so waitUntil() can poll wishlist()
    // from the moment the route is pushed.
    BookDetailScreen* screen() const { return app->window.findChild<BookDetailScreen*>(); }
    BookDetailBody* body() const { return screen() ? screen()->detailBody() : nullptr; }
    AppButton* wishlist() const { return body() ? body()->wishlistButton() : nullptr; }
    qsizetype bookLoads() const { return app->fake.requestsTo(QStringLiteral("GET"), bookPath).size(); }
    QList<RecordedRequest> wishlistCalls() const
    {
        QList<RecordedRequest> calls;
        for (const RecordedRequest& request : app->fake.requests()) {
            // Matching by prefix takes in both the list itself and single entries such as
            // /me/wishlist/90, in the order they were recorded.
            if (request.path.startsWith(wishlistPath))
                calls << request;
        }
        return calls;
    }

    // The replies for the wishlist must be registered before the button is clicked, not
    // necessarily before this call. The id is pushed as a qint64 here and as the string "5" in
    // other tests, and the page has to take both.
    void open(bool wishlisted = false)
    {
        app->fake.reply(QStringLiteral("GET"), bookPath, FakeReply::json(200, {{"data", bookJson(wishlisted)}}));
        app->navigator->pushNamed(QStringLiteral("/book_detail"), QVariant::fromValue(qint64(5)));
        QVERIFY(waitUntil([&] { return wishlist() != nullptr; }));
        settle();
    }

    QString labelText(const char* name) const
    {
        auto* label = body()->findChild<AppLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1280, 800);
    }

    void cleanup()
    {
        // Lets pending work finish while the window is still there. The theme is put back here,
        // not at the end of the Urdu test, because cleanup() also runs when a test has failed.
        settle();
        app.reset();
        useKitTheme(QStringLiteral("en"));
    }

    void theTitleAsItsPageShowsIt()
    {
        open();
        QCOMPARE(screen()->bookId(), QStringLiteral("5"));
        QCOMPARE(labelText("bookTitle"), QStringLiteral("Basti"));
        QCOMPARE(labelText("bookAuthors"), QStringLiteral("by Intizar Husain, Frances Pritchett"));
        // The average 4 in the JSON is a whole number but is shown with one decimal.
        QCOMPARE(labelText("bookRating"), QStringLiteral("★ 4.0 · 12 ratings"));
        QCOMPARE(body()->findChild<PillBadge*>(QStringLiteral("bookLibraries"))->text(),
                 QStringLiteral("In 2 libraries"));
        auto* availability = body()->findChild<PillBadge*>(QStringLiteral("bookAvailability"));
        QCOMPARE(availability->text(), QStringLiteral("1 of 3 copies available"));
        QVERIFY(availability->tone() == PillTone::Sage);
        QStringList rows;
        for (DetailRow* row : body()->findChildren<DetailRow*>()) {
            // Rows without a value are left out of the comparison. The five that remain must come
            // in the page's order, publisher first and page count last, which is not the order of
            // the JSON.
            if (!row->value().isEmpty())
                rows << row->value();
        }
        QCOMPARE(rows, (QStringList{"NYRB", "2019", "9781590176", "English", "320"}));
        QStringList holdings;
        for (BookHoldingRow* row : body()->findChildren<BookHoldingRow*>())
            holdings << row->summary();
        // With city and country the place follows the name; without them it is dropped, leaving no
        // stray separators. A library with 0 of 0 copies reads "On loan · 0 copies" instead of "0
        // of 0".
        QCOMPARE(holdings,
                 (QStringList{"Central Library, Lahore · Pakistan, 1 of 2 copies available",
                              "Reading Room, On loan · 0 copies"}));
        QCOMPARE(wishlist()->label(), QStringLiteral("Add to wishlist"));
        QVERIFY(wishlist()->buttonStyle() == AppButtonStyle::Sage);
    }

    // The line needs both an average and a count above zero; a null or a 0 count removes the label
    // altogether. The other rows check the singular "1 rating" and rounding to one decimal, 3.66
    // to 3.7.
    void theRatingLine_data()
    {
        QTest::addColumn<Json>("average");
        QTest::addColumn<Json>("count");
        QTest::addColumn<QString>("line");
        QTest::newRow("one rating") << Json(4) << Json(1) << "★ 4.0 · 1 rating";
        QTest::newRow("a decimal average") << Json(3.66) << Json(7) << "★ 3.7 · 7 ratings";
        QTest::newRow("no ratings") << Json(4) << Json(0) << "<none>";
        QTest::newRow("no count") << Json(4) << Json(nullptr) << "<none>";
        QTest::newRow("no average") << Json(nullptr) << Json(5) << "<none>";
    }

    void theRatingLine()
    {
        QFETCH(Json, average);
        QFETCH(Json, count);
        QFETCH(QString, line);
        Json book = bookJson(false);
        book["average_rating"] = average;
        book["ratings_count"] = count;
        // Replaces the whole object, so the available copies and the library count are gone too,
        // not just set to zero.
        book["availability"] = {{"total_copies", 0}};
        app->fake.reply(QStringLiteral("GET"), bookPath, FakeReply::json(200, {{"data", book}}));
        app->navigator->pushNamed(QStringLiteral("/book_detail"), QStringLiteral("5"));
        QVERIFY(waitUntil([&] { return wishlist() != nullptr; }));
        QCOMPARE(labelText("bookRating"), line);
        // No copies in all: no availability badge.
        QVERIFY(!body()->findChild<PillBadge*>(QStringLiteral("bookAvailability")));
    }

    void aHoldingOpensItsLibrary()
    {
        open();
        const QList<BookHoldingRow*> rows = body()->findChildren<BookHoldingRow*>();
        // The second library has no id, so there is nothing to open. click() on a disabled button
        // does nothing, and the route must still be the book page.
        QVERIFY(!rows.at(1)->isEnabled());
        rows.at(1)->click();
        settle();
        QCOMPARE(app->routes().last(), QStringLiteral("/book_detail"));
        QTest::mouseClick(rows.at(0), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return app->routes().last() == QLatin1String("/library_detail"); }));
        // The argument is the library's id, 7, and not the book's id, 5; it is passed as a qint64.
        QCOMPARE(app->navigator->currentRoute().arguments, QVariant::fromValue(qint64(7)));
    }

    // Both failures share one title. The retry column tells them apart: 500 must give the Error
    // view, and 404 must give some other one.
    void aFailedLoadSaysSo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("retry");
        QTest::newRow("not found") << 404 << false;
        QTest::newRow("a service failure") << 500 << true;
    }

    void aFailedLoadSaysSo()
    {
        QFETCH(int, status);
        QFETCH(bool, retry);
        app->fake.reply(QStringLiteral("GET"), bookPath, FakeReply::json(status, {{"message", "Broken"}}));
        app->navigator->pushNamed(QStringLiteral("/book_detail"), QStringLiteral("5"));
        // screen()->body() is the container that holds the state view, unlike the body() helper
        // above, which returns the loaded detail body.
        QVERIFY(waitUntil([&] { return screen() && screen()->body()->stateView(); }));
        QCOMPARE(screen()->body()->stateView()->title(), QStringLiteral("Couldn’t load this book."));
        QCOMPARE(screen()->body()->shows() == AsyncDetailBody::Shows::Error, retry);
    }

    void aGuestGoesToSignInWithoutARequest()
    {
        // No session is stored, so the reader is a guest, which the next check confirms before the
        // click.
        open();
        QVERIFY(!app->container.read(currentUserProvider));
        wishlist()->click();
        QVERIFY(waitUntil([&] { return app->routes().last() == QLatin1String("/login"); }));
        settle();
        QVERIFY(wishlistCalls().isEmpty());
        // Back from signing in, the page loads the title again for that reader.
        const qsizetype loadsBefore = bookLoads();
        // Nobody signs in before the pop, so the extra load comes from returning to the page. The
        // earlier click must not be repeated then: there is still no wishlist request.
        app->navigator->pop();
        QVERIFY(waitUntil([&] { return bookLoads() == loadsBefore + 1; }));
        QVERIFY(wishlistCalls().isEmpty());
    }

    // The switch flips only on the service's answer; its toast is the service's
    // message, else the page's own.
    void theWishlistSwitch_data()
    {
        QTest::addColumn<bool>("wishlisted");
        QTest::addColumn<QString>("message");  // the answer's; empty for none
        QTest::addColumn<QStringList>("calls");  // method and path (query)
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("label");
        QTest::newRow("added, no message")
            << false << "" << QStringList{"POST /api/v1/me/wishlist "} << "Added to your wishlist."
            << "Remove from wishlist";
        QTest::newRow("added, the service's message")
            << false << "Saved for later." << QStringList{"POST /api/v1/me/wishlist "} << "Saved for later."
            << "Remove from wishlist";
        QTest::newRow("removed through three wishlist pages")
            << true << ""
            << QStringList{"GET /api/v1/me/wishlist per_page=100&page=1", "GET /api/v1/me/wishlist per_page=100&page=2",
                           "GET /api/v1/me/wishlist per_page=100&page=3", "DELETE /api/v1/me/wishlist/90 "}
            << "Removed from your wishlist."
            << "Add to wishlist";
    }

    void theWishlistSwitch()
    {
        QFETCH(bool, wishlisted);
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        QFETCH(QString, toast);
        QFETCH(QString, label);
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        // An answer without a message makes the page use its own toast text; an answer with one
        // must have that text shown unchanged.
        const Json answer = message.isEmpty() ? Json{{"success", true}} : Json{{"message", message.toStdString()}};
        app->fake.reply(QStringLiteral("POST"), wishlistPath, FakeReply::json(201, answer));
        app->fake.reply(QStringLiteral("DELETE"), wishlistPath + QStringLiteral("/90"), FakeReply::json(200, answer));
        // Pages 1 to 3 each hold an unrelated entry: page 1 has entry 81 for book 41, page 2 has
        // 82 for 42, page 3 has 83 for 43. Only page 3 adds entry 90 for book "5", so the search
        // has to read to the end. That id is a string while the book's own is a number, so the
        // comparison must accept either form.
        app->fake.on(QStringLiteral("GET"), wishlistPath, [](const RecordedRequest& request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            const Json other{{"wishlist_item_id", 80 + page}, {"generic_book_id", 40 + page}};
            Json entries = Json::array({other});
            if (page == 3)
                entries.push_back({{"wishlist_item_id", 90}, {"generic_book_id", "5"}});
            return FakeReply::json(200, wishlistPage(entries, 3));
        });
        open(wishlisted);
        wishlist()->click();
        // The toast marks the end of the whole exchange, so the request list is complete when it
        // is read below.
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), toast);
        QVERIFY(!app->toast()->isError());
        QStringList sent;
        for (const RecordedRequest& request : wishlistCalls())
            sent << request.method + QLatin1Char(' ') + request.path + QLatin1Char(' ') + request.queryText();
        QCOMPARE(sent, calls);
        // Compared byte for byte: the id has to go out as a number, with no other key beside it.
        if (!wishlisted)
            QCOMPARE(wishlistCalls().first().body, QByteArray(R"({"generic_book_id":5})"));
        QCOMPARE(wishlist()->label(), label);
        // The expected style is that of the new state: a title that was on the list now offers
        // adding again, in Sage, and one just added offers removal, in Outline.
        QVERIFY(wishlist()->buttonStyle() == (wishlisted ? AppButtonStyle::Sage : AppButtonStyle::Outline));
        QVERIFY(wishlist()->isEnabled());
        // The button changes in place; the title is not loaded a second time.
        QCOMPARE(bookLoads(), 1);
    }

    void aTitleNotOnAnyWishlistPageIsTreatedAsRemoved()
    {
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        // An empty list with last_page 1 ends the search after one request and leaves no entry id
        // to delete. The page still reports success, since the title is off the list as the reader
        // wanted.
        app->fake.reply(QStringLiteral("GET"), wishlistPath, FakeReply::json(200, wishlistPage(Json::array(), 1)));
        open(true);
        wishlist()->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), QStringLiteral("Removed from your wishlist."));
        QCOMPARE(app->fake.requestsTo(QStringLiteral("DELETE"), wishlistPath + QStringLiteral("/90")).size(), 0);
        QCOMPARE(wishlist()->label(), QStringLiteral("Add to wishlist"));
    }

    void aRefusalKeepsTheSwitch()
    {
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        // The message says the title is already on the list, but the page must not act on its
        // wording: after a refusal the button keeps its old label and can be used again.
        app->fake.reply(QStringLiteral("POST"), wishlistPath,
                        FakeReply::json(422, {{"message", "This title is already on your wishlist."}}));
        open();
        wishlist()->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), QStringLiteral("This title is already on your wishlist."));
        QVERIFY(app->toast()->isError());
        QCOMPARE(wishlist()->label(), QStringLiteral("Add to wishlist"));
        QVERIFY(wishlist()->isEnabled());
    }

    // The button does nothing while its request runs: a double click sends one.
    void aDoubleClickSendsOneRequest()
    {
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        FakeReply slow = FakeReply::json(201, {{"success", true}});
        // The delay holds the request open while the extra clicks arrive; with an instant answer
        // the button could be enabled again in between.
        slow.delayMs = 400;
        app->fake.reply(QStringLiteral("POST"), wishlistPath, slow);
        open();
        QTest::mouseDClick(wishlist(), Qt::LeftButton);
        wishlist()->click();
        // Checked without waiting, so the button has to be disabled by the click itself and not by
        // a later event.
        QVERIFY(!wishlist()->isEnabled());
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        // A second request could still be on its way when the first toast shows, so events settle
        // before the count is taken.
        settle();
        QCOMPARE(wishlistCalls().size(), 1);
        QCOMPARE(wishlist()->label(), QStringLiteral("Remove from wishlist"));
        QVERIFY(wishlist()->isEnabled());
    }

    // Under Urdu the page mirrors; its availability texts are Urdu, the rest English.
    void urduMirrorsAndKeepsEnglishTexts()
    {
        // Must come before open(), so that the page is built in Urdu; cleanup() sets English
        // again.
        useKitTheme(QStringLiteral("ur"));
        open();
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(body()->findChild<PillBadge*>(QStringLiteral("bookAvailability"))->text(),
                 QStringLiteral("3 میں سے 1 نسخے دستیاب"));
        QCOMPARE(body()->findChild<PillBadge*>(QStringLiteral("bookLibraries"))->text(),
                 QStringLiteral("In 2 libraries"));
        QCOMPARE(wishlist()->label(), QStringLiteral("Add to wishlist"));
        // The library without copies is used again: its name stays as the service sent it, and
        // just the availability part is translated.
        QCOMPARE(body()->findChildren<BookHoldingRow*>().at(1)->summary(),
                 QStringLiteral("Reading Room, مستعار · 0 نسخے"));
        // A holding's text clears the library icon at the start and the chevron at the end.
        const auto* name
            = body()->findChildren<BookHoldingRow*>().at(0)->findChild<QWidget*>(QStringLiteral("holdingName"));
        // The sums differ, 44 at the start and 38 at the end, so a layout that mixed up the two
        // sides would fail here.
        QCOMPARE(insetFromStart(name), 10 + 22 + 12);
        QCOMPARE(insetFromEnd(name), 10 + 20 + 8);
    }
};

QTEST_MAIN(TestBookDetailScreen)
#include "tst_book_detail_screen.moc"
