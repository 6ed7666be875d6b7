/*
 * Drives the listing page and its request-to-buy sheet through a real application window, while a
 * fake service answers the HTTP calls and records them. Before each test or data row a fresh
 * fixture gets a full listing and a successful purchase answer; a test replaces those replies
 * before it opens the page, since opening is what fetches the listing. The usual path is open,
 * openSheet, fill, sendEnds, followed by checks on the widgets, the toast and the recorded
 * requests. The screen and the sheet are looked up in the window at each use, so a closed sheet
 * shows up as a null pointer.
 */
#include <QtTest>

#include "providers/shell_state.h"
#include "support/app_window_fixture.h"
#include "support/recording_link_launcher.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "views/reader/marketplace/listing_detail_screen.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/detail_parts.h"
#include "widgets/message_state_view.h"
#include "widgets/text_fields.h"

#include <QPlainTextEdit>

// Lets Qt Test carry optional texts through addColumn and QFETCH. In the data tables an empty
// optional means that no error is shown, which is different from an error with empty text.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Fills every part of the page that the tests look at. Several expectations are derived from these
// values: 1250.5 with PKR becomes "PKR 1,250.50", and library id 7 becomes the argument of the
// library route. A changed value here has to be followed in those tests.
Json fullListing()
{
    return {{"id", 31},
            {"price", 1250.5},
            {"currency", "PKR"},
            {"condition", "Good"},
            {"description", "A little <i>foxing</i> on the edges."},
            {"book",
             {{"title", "Dune"},
              {"authors", Json::array({Json{{"name", "Frank Herbert"}}})},
              {"isbn_13", "9780441172719"},
              {"publisher", "Ace"},
              {"publication_year", 1990},
              {"language", "English"}}},
            {"physical_copy", {{"call_number", "F HER"}}},
            {"library", {{"id", 7}, {"name", "Central Library"}, {"location", "Mall Road"}}},
            {"city", "Lahore"},
            {"contact", {{"email", "central@example.org"}, {"phone", "+92 (300) 111-2222"}}}};
}

// Collects the values of the detail rows in findChildren order, so comparisons check the order as
// well as the texts. Visibility is asked relative to the page: a row hidden inside it is skipped,
// whether or not the window itself is on screen.
QStringList shownRows(QWidget* page)
{
    QStringList rows;
    for (DetailRow* row : page->findChildren<DetailRow*>()) {
        if (row->isVisibleTo(page))
            rows << row->value();
    }
    return rows;
}

}  // namespace

// A listing's page and the request to buy it, in the application's root stack, over
// the fake service.
class TestListingDetailScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;

    ListingDetailScreen* screen() const { return app->window.findChild<ListingDetailScreen*>(); }
    RequestToBuySheet* sheet() const { return app->window.findChild<RequestToBuySheet*>(); }
    // Purchase requests that reached the fake service for one listing. The path contains the id,
    // so a request sent under another id is not counted.
    QList<RecordedRequest> requests(qint64 id = 31) const
    {
        return app->fake.requestsTo(QStringLiteral("POST"),
                                    QStringLiteral("/api/marketplace/%1/purchase-requests").arg(id));
    }

    // Wraps the listing in the "data" envelope. Called again for the same id, it stands in for the
    // reply that init() set up, so it must run before open().
    void serve(const Json& listing, qint64 id = 31)
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("/api/marketplace/%1").arg(id),
                        FakeReply::json(200, {{"data", listing}}));
    }

    // Pushes the route and waits until loading is over. Both content and a failure state end the
    // wait, which lets failures() use the same helper; a test that needs content checks for it
    // itself.
    void open(const QVariant& id = QVariant(31))
    {
        app->navigator->pushNamed(QStringLiteral("/marketplace_listing"), id);
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
        QVERIFY(waitUntil([&] { return screen()->body()->shows() != AsyncDetailBody::Shows::Loading; }));
    }

    void openSheet()
    {
        QVERIFY(screen()->requestButton());
        screen()->requestButton()->click();
        QVERIFY(waitUntil([&] { return sheet() && sheet()->isVisible(); }));
    }

    // Replaces the text of a field. A multi-line editor is set directly; other fields are emptied
    // first and then typed into, so that earlier or prefilled text does not mix with the new text.
    void write(AppTextField* field, const QString& text)
    {
        if (auto* editor = qobject_cast<QPlainTextEdit*>(field->editor())) {
            editor->setPlainText(text);
            return;
        }
        field->setText(QString());
        typeInto(field, text);
    }

    // Writes all four fields, so a message that is left out empties the message field.
    void fill(const QString& name, const QString& email, const QString& phone, const QString& message = {})
    {
        write(sheet()->nameField(), name);
        write(sheet()->emailField(), email);
        write(sheet()->phoneField(), phone);
        write(sheet()->messageField(), message);
    }

    // Presses the button and waits for the attempt to finish, whatever its outcome. True does not
    // mean that a request went out: a sheet that refuses its input is not sending either, and that
    // also ends the wait.
    bool sendEnds()
    {
        // A successful send closes and deletes the sheet during the wait. The guarded pointer
        // turns null then, where a plain pointer would dangle.
        QPointer<RequestToBuySheet> shown = sheet();
        shown->sendButton()->click();
        return waitUntil([&] { return !shown || !shown->isSending(); });
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so recorded requests and replies do not
    // carry over from one row to the next.
    void init()
    {
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1280, 800);
        serve(fullListing());
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("/api/marketplace/31/purchase-requests"),
                        FakeReply::json(201, {{"success", true}, {"message", "The library will call you."}}));
    }

    void cleanup()
    {
        // A test that stops early can leave a send running. The wait lets it finish before the
        // window is torn down.
        if (sheet())
            QVERIFY(waitUntil([&] { return !sheet() || !sheet()->isSending(); }));
        settle();
        app.reset();
        // Restores English after the Urdu test, because the theme is set outside the fixture and
        // would otherwise reach the next test.
        useKitTheme(QStringLiteral("en"));
    }

    void theListingAsTheServiceGaveIt()
    {
        open();
        QCOMPARE(screen()->body()->shows(), AsyncDetailBody::Shows::Content);
        QCOMPARE(screen()->findChild<AppLabel*>(QStringLiteral("listingTitle"))->text(), QStringLiteral("Dune"));
        QCOMPARE(screen()->findChild<AppLabel*>(QStringLiteral("listingAuthors"))->text(),
                 QStringLiteral("by Frank Herbert"));
        QCOMPARE(screen()->findChild<AppLabel*>(QStringLiteral("listingPrice"))->text(),
                 QStringLiteral("PKR 1,250.50"));
        QStringList badges;
        for (PillBadge* badge : screen()->findChildren<PillBadge*>())
            badges << badge->text();
        QCOMPARE(badges, (QStringList{"For sale", "Condition: Good"}));
        // Seller rows come first, then the book's details. The listing's city, Lahore, is absent
        // because the library has a location, and the location takes precedence.
        QCOMPARE(shownRows(screen()),
                 (QStringList{"Central Library", "Mall Road", "+92 (300) 111-2222", "central@example.org",
                              "9780441172719", "Ace", "1990", "English", "F HER"}));
        QStringList sections;
        for (DetailSection* section : screen()->findChildren<DetailSection*>())
            sections << section->title();
        QCOMPARE(sections, (QStringList{"About this copy", "Sold by", "Details"}));
        // The seller's note is shown as written.
        bool literal = false;
        // Looks for a label that holds the tags as text and is set to plain text. The format
        // matters: with Qt's automatic detection the same string would be rendered as italics.
        for (AppLabel* label : screen()->findChildren<AppLabel*>())
            literal = literal
                || (label->text() == QStringLiteral("A little <i>foxing</i> on the edges.")
                    && label->textFormat() == Qt::PlainText);
        QVERIFY(literal);
        QVERIFY(screen()->findChild<QWidget*>(QStringLiteral("marketplaceHowItWorks")));
    }

    // What a sparse listing leaves out.
    void sparseListings_data()
    {
        QTest::addColumn<Json>("listing");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("byLine");
        QTest::addColumn<QString>("price");
        // Without a location the city takes its place, so the rows are "East" and "Multan".
        QTest::newRow("no location: the city is where")
            << Json{{"id", 31}, {"library", {{"name", "East"}}}, {"city", "Multan"}} << QStringList{"East", "Multan"}
            << false << "";
        QTest::newRow("neither location nor city: no where")
            << Json{{"id", 31}, {"library", {{"id", 3}, {"name", "East"}}}} << QStringList{"East"} << false << "";
        // An explicit empty object, so the service answers with {} as the listing and the page
        // still has to reach its content state.
        QTest::newRow("nothing at all") << Json::object() << QStringList{} << false << "";
        // Authors come here as plain strings, while the full listing has objects with a name; both
        // forms must give a by-line. The price 800 has no currency and no fraction, so it reads
        // "800", with neither a prefix nor ".00".
        QTest::newRow("authors and a whole price")
            << Json{{"price", 800}, {"book", {{"authors", Json::array({"A. Writer", "B. Writer"})}}}} << QStringList{}
            << true << "800";
    }

    void sparseListings()
    {
        QFETCH(Json, listing);
        QFETCH(QStringList, rows);
        QFETCH(bool, byLine);
        QFETCH(QString, price);
        serve(listing);
        open();
        QCOMPARE(screen()->body()->shows(), AsyncDetailBody::Shows::Content);
        QCOMPARE(shownRows(screen()), rows);
        // The authors label must not exist at all when there are no authors. The price label, in
        // contrast, is present in each row and is merely empty when there is no price.
        QCOMPARE(screen()->findChild<AppLabel*>(QStringLiteral("listingAuthors")) != nullptr, byLine);
        QCOMPARE(screen()->findChild<AppLabel*>(QStringLiteral("listingPrice"))->text(), price);
        QStringList sections;
        for (DetailSection* section : screen()->findChildren<DetailSection*>())
            sections << section->title();
        // Both sections stay even when they have no rows; "About this copy" is gone, as none of
        // these listings has a condition or a description.
        QCOMPARE(sections, (QStringList{"Sold by", "Details"}));
    }

    // The library row opens the library only when its id is known; the phone and the
    // address go through the link opener.
    void theSellerRowsAct()
    {
        const std::shared_ptr<RecordingLinkLauncher> launcher = app->services.links;
        open();
        // The indexes follow the order seen in the full listing: 0 is the library, 1 its location,
        // 2 the phone and 3 the email address.
        QList<DetailRow*> rows = screen()->findChildren<DetailRow*>();
        QVERIFY(rows.at(0)->isTappable());
        QVERIFY(!rows.at(1)->isTappable());
        QTest::keyClick(rows.at(2), Qt::Key_Return);
        QTest::keyClick(rows.at(3), Qt::Key_Return);
        // The phone number is reduced to its plus sign and digits for the link: "+92 (300)
        // 111-2222" becomes tel:+923001112222.
        QCOMPARE(launcher->opened(),
                 (QList<QUrl>{QUrl(QStringLiteral("tel:+923001112222")),
                              QUrl(QStringLiteral("mailto:central@example.org"))}));
        // Pressed last, since it moves on to another page, while the link rows leave the listing
        // in front.
        QTest::keyClick(rows.at(0), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return app->routes().size() == 2; }));
        QCOMPARE(app->routes().last(), QStringLiteral("/library_detail"));
        QCOMPARE(app->navigator->currentRoute().arguments, QVariant::fromValue(qint64(7)));
    }

    void aListingWithoutALibraryIdCannotOpenIt()
    {
        // With no id, the library's name is still shown as the first row, but the row must not
        // react to a tap.
        serve(Json{{"id", 31}, {"library", {{"name", "East"}}}});
        open();
        QVERIFY(!screen()->findChildren<DetailRow*>().first()->isTappable());
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("retry");
        // A missing listing gets its own words and no button, as asking again would not bring it
        // back. Other failures, here a 500, offer a retry.
        QTest::newRow("gone") << 404 << "This book is no longer for sale." << false;
        QTest::newRow("server failure") << 500 << "Couldn’t load this listing." << true;
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(bool, retry);
        // Only the first GET fails; the next one gets the full listing from init(), which is what
        // makes the retry succeed. The titles expected above also show that the service's "Nope"
        // is not used as the title.
        app->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("/api/marketplace/31"),
                            FakeReply::json(status, {{"message", "Nope"}}));
        open();
        MessageStateView* state = screen()->body()->stateView();
        QVERIFY(state);
        QCOMPARE(state->title(), title);
        QCOMPARE(state->actionButton() != nullptr, retry);
        if (!retry)
            return;
        // "Try again" asks the service again.
        state->actionButton()->click();
        QVERIFY(waitUntil([&] { return screen()->body()->shows() == AsyncDetailBody::Shows::Content; }));
        // One failed request and one from the button: the page must not repeat the request by
        // itself.
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/marketplace/31")).size(), 2);
    }

    // The sheet's checks on send; nothing refused goes out.
    void checksOnSend_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<std::optional<QString>>("nameError");
        QTest::addColumn<std::optional<QString>>("emailError");
        QTest::addColumn<std::optional<QString>>("phoneError");
        const std::optional<QString> fine;
        const std::optional<QString> noName(QStringLiteral("Please enter your full name."));
        const std::optional<QString> noContact(QStringLiteral("Enter an email address or a phone number."));
        const std::optional<QString> badEmail(QStringLiteral("Enter a valid email address."));
        // Blanks count as an empty name. When both ways of contact are missing, the same message
        // appears under the email and under the phone.
        QTest::newRow("name and email blank") << "  "
                                              << ""
                                              << "" << noName << noContact << noContact;
        // A phone would be enough on its own, yet an email that has been typed must still be
        // valid. "sara@example" fails because nothing after the at sign contains a dot.
        QTest::newRow("no dot after the at, even with a phone") << "Sara"
                                                                << "sara@example"
                                                                << "0300" << fine << badEmail << fine;
        QTest::newRow("a phone of blanks is no contact") << "Sara"
                                                         << ""
                                                         << "   " << fine << noContact << noContact;
        // The phone only has to be non-blank; its form is not checked, so "call me" passes.
        QTest::newRow("a phone alone, in any form") << "Sara"
                                                    << ""
                                                    << "call me" << fine << fine << fine;
        QTest::newRow("an email alone") << "Sara"
                                        << "sara@example.com"
                                        << "" << fine << fine << fine;
    }

    void checksOnSend()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(std::optional<QString>, nameError);
        QFETCH(std::optional<QString>, emailError);
        QFETCH(std::optional<QString>, phoneError);
        open();
        openSheet();
        fill(name, email, phone);
        QVERIFY(sendEnds());
        const bool valid = !nameError && !emailError && !phoneError;
        // Errors are compared only for refused input, because a valid send closes the sheet and
        // leaves no fields to read.
        if (!valid) {
            QCOMPARE(sheet()->nameField()->errorText(), nameError);
            QCOMPARE(sheet()->emailField()->errorText(), emailError);
            QCOMPARE(sheet()->phoneField()->errorText(), phoneError);
        }
        // Covers both outcomes in one condition: valid input must make the sheet go away, refused
        // input must leave it open.
        QVERIFY(waitUntil([&] { return (sheet() == nullptr) == valid; }));
        QCOMPARE(requests().size(), valid ? 1 : 0);
    }

    void exactBodies_data()
    {
        QTest::addColumn<QStringList>("typed");  // name, email, phone, message
        QTest::addColumn<QString>("body");
        // Outer blanks are cut and inner ones kept, so " 0300 1234567 " is sent as "0300 1234567".
        // Fields that are blank after trimming are left out of the body, not sent as empty
        // strings.
        QTest::newRow("a name and a phone only") << QStringList{" Sara Khan ", "", " 0300 1234567 ", "  "}
                                                 << R"({"full_name":"Sara Khan","phone":"0300 1234567"})";
        QTest::newRow("everything, trimmed")
            << QStringList{"Sara", " sara@example.com", "", " Is it signed? "}
            << R"({"full_name":"Sara","email":"sara@example.com","message":"Is it signed?"})";
    }

    void exactBodies()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, body);
        open();
        openSheet();
        fill(typed.at(0), typed.at(1), typed.at(2), typed.at(3));
        QVERIFY(sendEnds());
        QVERIFY(waitUntil([&] { return sheet() == nullptr; }));
        QCOMPARE(requests().size(), 1);
        // Compares the raw text, so the order of the keys and the absence of whitespace count too,
        // not just the values.
        QCOMPARE(QString::fromUtf8(requests().first().body), body);
        QVERIFY(!requests().first().hasHeader("Authorization"));
        QVERIFY(app->toast());
        QCOMPARE(app->toast()->text(), QStringLiteral("The library will call you."));
        QVERIFY(!app->toast()->isError());
    }

    void anEmptyAnswerSaysTheRequestWent()
    {
        // Replaces the reply from init() with a success whose message is empty; the sheet must
        // then use its own sentence for the toast.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("/api/marketplace/31/purchase-requests"),
                        FakeReply::json(201, {{"success", true}, {"message", ""}}));
        open();
        openSheet();
        fill(QStringLiteral("Sara"), QString(), QStringLiteral("0300"));
        QVERIFY(sendEnds());
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), QStringLiteral("Your request has been sent to the library."));
    }

    // Refusals: the service's words under the fields it names, otherwise above the button.
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<std::optional<QString>>("emailError");
        QTest::addColumn<std::optional<QString>>("messageError");
        QTest::addColumn<std::optional<QString>>("formError");
        const std::optional<QString> none;
        QTest::newRow("the email refused") << 422 << Json{{"errors", {{"email", {"Unknown domain."}}}}}
                                           << std::optional<QString>("Unknown domain.") << none << none;
        // "listing" has no field on the sheet. As the message field can show its own error,
        // "Sold." is dropped and the form error stays empty.
        QTest::newRow("the message and another field")
            << 422 << Json{{"errors", {{"listing", {"Sold."}}, {"message", {"Too long."}}}}} << none
            << std::optional<QString>("Too long.") << none;
        // With no matching field to carry it, the text for "listing" moves to the form error, so
        // the reader still learns why the request was refused.
        QTest::newRow("only other fields") << 422 << Json{{"errors", {{"listing", {"Sold already."}}}}} << none << none
                                           << std::optional<QString>("Sold already.");
        QTest::newRow("no field errors") << 409 << Json{{"message", "You asked already."}} << none << none
                                         << std::optional<QString>("You asked already.");
        // For a 503 the service's own "Down" is not shown; a general text takes its place, unlike
        // the 409 above, whose message is passed on.
        QTest::newRow("a server failure")
            << 503 << Json{{"message", "Down"}} << none << none << std::optional<QString>("Internal server error");
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(std::optional<QString>, emailError);
        QFETCH(std::optional<QString>, messageError);
        QFETCH(std::optional<QString>, formError);
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("/api/marketplace/31/purchase-requests"),
                        FakeReply::json(status, answer));
        open();
        openSheet();
        fill(QStringLiteral("Sara"), QStringLiteral("sara@example.com"), QString(), QStringLiteral("Hello"));
        QVERIFY(sendEnds());
        QCOMPARE(requests().size(), 1);
        // A refusal keeps the sheet open, so the fields can still be read here and corrected by
        // the reader.
        QVERIFY(sheet());
        QCOMPARE(sheet()->emailField()->errorText(), emailError);
        QCOMPARE(sheet()->messageField()->errorText(), messageError);
        QCOMPARE(sheet()->formError(), formError);
        QVERIFY(!app->toast());
        // What was typed stays; the next send starts clean.
        QCOMPARE(sheet()->nameField()->text(), QStringLiteral("Sara"));
        QVERIFY(sheet()->sendButton()->isEnabled());
        QCOMPARE(sheet()->sendButton()->label(), QStringLiteral("Send request"));
    }

    void aSignedInReaderStartsWithTheAccount()
    {
        // Set before the sheet is opened, so the account is there when the fields are first
        // filled. The missing phone must give an empty field.
        app->container.set(currentUserProvider,
                           User{.id = QStringLiteral("5"),
                                .name = QStringLiteral("Sara Khan"),
                                .email = QStringLiteral("sara@example.com"),
                                .phone = std::nullopt});
        open();
        openSheet();
        QCOMPARE(sheet()->nameField()->text(), QStringLiteral("Sara Khan"));
        QCOMPARE(sheet()->emailField()->text(), QStringLiteral("sara@example.com"));
        QCOMPARE(sheet()->phoneField()->text(), QString());
        QCOMPARE(sheet()->subtitle()->text(), QStringLiteral("Dune · PKR 1,250.50"));
    }

    void oneRequestPerPressAndNothingAfterClosing()
    {
        FakeReply slow = FakeReply::json(201, {{"message", "Sent"}});
        // The delay keeps the request running long enough to press again and to close the sheet
        // before the answer arrives.
        slow.delayMs = 500;
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("/api/marketplace/31/purchase-requests"), slow);
        open();
        openSheet();
        fill(QStringLiteral("Sara"), QString(), QStringLiteral("0300"));
        // Clicks directly, as sendEnds() would wait until the sending is over.
        sheet()->sendButton()->click();
        QVERIFY(sheet()->isSending());
        QCOMPARE(sheet()->sendButton()->label(), QStringLiteral("Sending…"));
        QVERIFY(!sheet()->sendButton()->isEnabled());
        QTest::keyClick(sheet()->sendButton(), Qt::Key_Return);
        // Calls send() past the disabled button, so the sheet itself must refuse a second send
        // while one is running.
        spawn(sheet()->send());
        // The listing's GET and the single POST make two. Waiting for them ensures that the
        // request has reached the service before the sheet closes.
        QVERIFY(app->fake.waitForRequests(2));
        // Closed while the request runs: the answer shows nothing.
        OverlayHost::of(&app->window)->close(OverlayHost::of(&app->window)->topOverlay());
        QVERIFY(waitUntil([&] { return sheet() == nullptr; }));
        // Longer than the 500 ms delay, so the late answer has had time to arrive before the
        // absence of a toast is checked.
        QTest::qWait(700);
        QCOMPARE(requests().size(), 1);
        QVERIFY(!app->toast());
    }

    // A listing that came without an id is asked for by the id it was opened with.
    void aListingWithoutItsIdIsAddressedByTheRoute()
    {
        serve(Json{{"book", {{"title", "Emma"}}}}, 44);
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("/api/marketplace/44/purchase-requests"),
                        FakeReply::json(201, {{"message", "Sent"}}));
        // The id is passed as text here, while other tests pass a number; the route has to accept
        // both.
        open(QVariant(QStringLiteral("44")));
        openSheet();
        // The separator stays even though the price text after it is empty.
        QCOMPARE(sheet()->subtitle()->text(), QStringLiteral("Emma · "));
        fill(QStringLiteral("Sara"), QString(), QStringLiteral("0300"));
        QVERIFY(sendEnds());
        QVERIFY(waitUntil([&] { return requests(44).size() == 1; }));
    }

    void urduLabelsAndEnglishOnlyTexts()
    {
        useKitTheme(QStringLiteral("ur"));
        open();
        QCOMPARE(screen()->requestButton()->label(), QStringLiteral("Request to buy"));
        openSheet();
        QCOMPARE(sheet()->sendButton()->label(), QStringLiteral("Send request"));
        fill(QString(), QString(), QString());
        QVERIFY(sendEnds());
        // Only the name error is translated. The button labels and the contact error are expected
        // in English under the Urdu theme as well.
        QCOMPARE(sheet()->nameField()->errorText(), std::optional<QString>("براہ کرم اپنا پورا نام درج کریں۔"));
        QCOMPARE(sheet()->phoneField()->errorText(),
                 std::optional<QString>("Enter an email address or a phone number."));
    }
};

// Supplies main(), which runs the private slots as tests; a slot ending in _data feeds the test of
// the same name. The moc include below must follow the class, because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(TestListingDetailScreen)
#include "tst_listing_detail_screen.moc"
