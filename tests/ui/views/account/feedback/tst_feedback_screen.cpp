/*
 * Drives the feedback form through its own widgets inside the application window, with a fake
 * service that records requests and gives prepared answers. Before each test a fresh window is
 * built with a fixed operating system and a default answer of success. A test then opens the page,
 * fills the fields, presses send, and compares what the page shows with what the fake service
 * received. Tables of rows feed the larger tests, so a new case is often just a new row. Any
 * special answer has to be set before the send it is meant for.
 */
#include <QtTest>

#include "models/discovery_route_args.h"
#include "providers/shell_state.h"
#include "support/app_window_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "utils/device_text.h"
#include "views/account/feedback/feedback_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/text_fields.h"

#include <QPlainTextEdit>

// Values in test data columns travel through Qt's meta-type system, which is how an optional error
// text gets from a data row to QFETCH. The macro has to stand at global scope, hence outside the
// namespace below.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The device text expected in exactBodies_data is built from these two values: "windows" and
// "10.0.19045" must arrive as "Windows 10.0.19045". Change one and the other has to follow.
const OperatingSystem testSystem{.name = QStringLiteral("windows"), .version = QStringLiteral("10.0.19045")};

// An empty name becomes an absent one while the id stays set, so aboutLibrary(3, QString()) stands
// for a library whose name isn't known.
FeedbackArgs aboutLibrary(qint64 id, const QString& name = QStringLiteral("Central Library"))
{
    return FeedbackArgs{.libraryId = id, .libraryName = name.isEmpty() ? std::nullopt : std::optional<QString>(name)};
}

// Builds the body of a refused request. A null errors value leaves the key out altogether, which
// is how a row describes a refusal that says nothing about single fields.
Json refusal(const QString& message, const Json& errors)
{
    Json body{{"message", message.toStdString()}};
    if (!errors.is_null())
        body["errors"] = errors;
    return body;
}

}  // namespace

// The feedback form in the application's root stack, over the fake service.
class TestFeedbackScreen : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that cleanup can destroy the whole window and init can build another;
    // nothing typed or sent in one test reaches the next.
    std::unique_ptr<AppWindowFixture> app;

    // Searched for on each call instead of being stored, so no pointer outlives a closed page. The
    // result is null while no feedback page is in the window, which cleanup relies on.
    FeedbackScreen* screen() const { return app->window.findChild<FeedbackScreen*>(); }
    QList<RecordedRequest> sends() const
    {
        return app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("feedback"));
    }

    // The arguments travel inside a QVariant with the route. Waiting for visibility matters
    // because the tests touch the page's fields right after this returns.
    void open(const FeedbackArgs& args = {})
    {
        app->navigator->pushNamed(QStringLiteral("/feedback"), QVariant::fromValue(args));
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
    }

    void signIn() { storeSignedInSession(app->container, QStringLiteral("t-1")); }

    // Replaces whatever the field holds. A multi-line editor gets the text in one insertion over
    // the full selection, so a newline goes in as text; other fields are emptied first and then
    // typed into.
    void write(AppTextField* field, const QString& text)
    {
        if (auto* editor = qobject_cast<QPlainTextEdit*>(field->editor())) {
            editor->setFocus();
            editor->selectAll();
            editor->insertPlainText(text);
            return;
        }
        field->setText(QString());
        typeInto(field, text);
    }

    // True means only that no send is running any more, not that one succeeded: a form that
    // refuses its own input also ends here at once. The wait works because the page is already
    // sending when click returns, as oneRequestPerPress checks.
    bool sendEnds()
    {
        screen()->sendButton()->click();
        return waitUntil([&] { return !screen()->isSending(); });
    }

private Q_SLOTS:
    // Qt Test runs this before each test function, and again before each data row, so every row
    // starts from an empty form and an empty list of requests.
    void init()
    {
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1280, 800);
        // Pins the system to testSystem, so the device key in the sent body can be compared as an
        // exact string.
        app->container.overrideWith(operatingSystemProvider,
                                    [](Ref&) { return std::optional<OperatingSystem>(testSystem); });
        // The default answer is success. Tests that need a refusal or a slow answer set their own
        // for the same method and path.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("feedback"),
                        FakeReply::json(201, {{"success", true}, {"message", "Thanks"}}));
    }

    // Qt Test also runs this after a failed test, so it can't assume that the page is still open
    // or that a send has finished.
    void cleanup()
    {
        // A send still under way would otherwise meet a window that is being destroyed. Tests that
        // close the page leave nothing to wait for, hence the check for null.
        if (screen())
            QVERIFY(waitUntil([&] { return !screen()->isSending(); }));
        settle();
        app.reset();
        // The Urdu test changes the language outside the fixture, so dropping the window doesn't
        // undo it. The other tests compare English texts and need it put back.
        useKitTheme(QStringLiteral("en"));
    }

    // What the form refuses on send, field by field; nothing refused goes out.
    void checksOnSend_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("email");
        QTest::addColumn<std::optional<QString>>("messageError");
        QTest::addColumn<std::optional<QString>>("emailError");
        // An empty optional means that the field shows no error, which differs from an error with
        // empty text.
        const std::optional<QString> fine;
        const std::optional<QString> tooShort(QStringLiteral("Please write at least 10 characters."));
        const std::optional<QString> badEmail(QStringLiteral("Enter a valid email address."));
        // The length counts after trimming: 15 characters are typed, but only 9 remain, one short
        // of the limit of 10.
        QTest::newRow("nine letters among blanks") << "   abcdefghi   "
                                                   << "" << tooShort << fine;
        // Exactly at the limit, so it passes. The empty address passes as well, since a reply is
        // optional.
        QTest::newRow("ten letters") << "abcdefghij"
                                     << "" << fine << fine;
        QTest::newRow("nothing at all") << ""
                                        << "" << tooShort << fine;
        QTest::newRow("an address without a dot after the at") << "The shelves are great"
                                                               << "sara@example" << fine << badEmail;
        QTest::newRow("an address with a blank") << "The shelves are great"
                                                 << "sara @example.com" << fine << badEmail;
        // Both fields are checked in one go; the first error doesn't hide the second.
        QTest::newRow("both wrong") << "short"
                                    << "nope" << tooShort << badEmail;
        // Blanks around an address are trimmed before the check, unlike the blank inside the
        // address two rows above, which makes it invalid.
        QTest::newRow("an address among blanks") << "The shelves are great"
                                                 << "  sara@example.com  " << fine << fine;
    }

    void checksOnSend()
    {
        QFETCH(QString, message);
        QFETCH(QString, email);
        QFETCH(std::optional<QString>, messageError);
        QFETCH(std::optional<QString>, emailError);
        open();
        write(screen()->messageField(), message);
        write(screen()->emailField(), email);
        // Nothing is checked while typing.
        QCOMPARE(screen()->messageField()->errorText(), std::nullopt);
        QVERIFY(sendEnds());
        QCOMPARE(screen()->messageField()->errorText(), messageError);
        QCOMPARE(screen()->emailField()->errorText(), emailError);
        const bool valid = !messageError && !emailError;
        // For a refused row this holds at once, as the page was never sent. The settle that
        // follows is what gives a wrongly sent request time to show up before the count.
        QVERIFY(waitUntil([&] { return screen()->isSent() == valid; }));
        settle();
        QCOMPARE(sends().size(), valid ? 1 : 0);
    }

    // The body the service gets, key by key, for a guest, a signed-in reader, a rating
    // and a library.
    void exactBodies_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<FeedbackArgs>("args");
        QTest::addColumn<QList<int>>("starTaps");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<Json>("body");
        const QString device = QStringLiteral("Windows 10.0.19045");
        // What the guest leaves out is missing from the body altogether: no rating, contact_name
        // or contact_email key, not even with a null or empty value.
        QTest::newRow("a guest about the program, without reply details")
            << false << FeedbackArgs{} << QList<int>{} << "suggestion"
            << ""
            << ""
            << Json{{"category", "suggestion"}, {"message", "The app is lovely"}, {"device", device.toStdString()}};
        QTest::newRow("a guest who wants a reply, trimmed") << false << FeedbackArgs{} << QList<int>{4} << "problem"
                                                            << "  Sara Khan "
                                                            << " sara@example.com "
                                                            << Json{{"category", "problem"},
                                                                    {"rating", 4},
                                                                    {"message", "The app is lovely"},
                                                                    {"contact_name", "Sara Khan"},
                                                                    {"contact_email", "sara@example.com"},
                                                                    {"device", device.toStdString()}};
        // Tapping the chosen star again clears it, so the taps 3, 3 end without a rating key.
        QTest::newRow("the third star twice is no rating")
            << false << FeedbackArgs{} << QList<int>{3, 3} << "praise"
            << ""
            << "" << Json{{"category", "praise"}, {"message", "The app is lovely"}, {"device", device.toStdString()}};
        // The last tap wins: 2 and then 5 gives a rating of 5. The library goes out by its id
        // alone, and a signed-in reader's body has no contact keys.
        QTest::newRow("a signed-in reader about a library") << true << aboutLibrary(12) << QList<int>{2, 5} << "other"
                                                            << ""
                                                            << ""
                                                            << Json{{"library_id", 12},
                                                                    {"category", "other"},
                                                                    {"rating", 5},
                                                                    {"message", "The app is lovely"},
                                                                    {"device", device.toStdString()}};
    }

    void exactBodies()
    {
        QFETCH(bool, signedIn);
        QFETCH(FeedbackArgs, args);
        QFETCH(QList<int>, starTaps);
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(Json, body);
        // Signing in comes before opening, so the page has to hide the reply fields from the
        // start; theReplyFieldsFollowTheSignIn covers a change while it is open.
        if (signedIn)
            signIn();
        open(args);
        QCOMPARE(screen()->replySection()->isVisible(), !signedIn);
        for (int star : starTaps)
            screen()->stars()->star(star)->click();
        screen()->categoryChip(category)->click();
        QCOMPARE(screen()->category(), category);
        QVERIFY(screen()->categoryChip(category)->isSelected());
        // The blanks and the newline must be gone from the body, where each row expects plain "The
        // app is lovely".
        write(screen()->messageField(), QStringLiteral("  The app is lovely \n"));
        if (!signedIn) {
            write(screen()->nameField(), name);
            write(screen()->emailField(), email);
        }
        QVERIFY(sendEnds());
        QVERIFY(waitUntil([&] { return screen()->isSent(); }));
        QCOMPARE(sends().size(), 1);
        // Comparing the whole dumped text also catches a key too many, which looking up single
        // keys would miss. A request without a readable body turns into "null" and fails.
        QCOMPARE(sends().first().json().value_or(Json()).dump(), body.dump());
        // The token goes along only when there is one.
        QCOMPARE(sends().first().hasHeader("Authorization"), signedIn);
    }

    void theStarsReadTheirWords()
    {
        open();
        FeedbackStars* stars = screen()->stars();
        QCOMPARE(stars->word(), QString());
        stars->star(4)->click();
        QCOMPARE(stars->rating(), std::optional<int>(4));
        QCOMPARE(stars->word(), QStringLiteral("Great"));
        // Filled and selected are two different states: a rating of 4 fills stars 1 to 4, but only
        // star 4 counts as selected.
        QVERIFY(stars->star(1)->isFilled() && stars->star(4)->isFilled() && !stars->star(5)->isFilled());
        QVERIFY(stars->star(4)->isSelected() && !stars->star(3)->isSelected());
        QCOMPARE(stars->star(5)->accessibleName(), QStringLiteral("5 · Excellent"));
        stars->star(4)->click();
        QCOMPARE(stars->rating(), std::nullopt);
        QCOMPARE(stars->word(), QString());
    }

    // How a refusal shows: field messages under their fields, otherwise one toast.
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<std::optional<QString>>("messageError");
        QTest::addColumn<std::optional<QString>>("emailError");
        QTest::addColumn<QString>("toast");
        const std::optional<QString> none;
        // The service's own "Forbidden" isn't shown; a 403 without field messages gets a fixed
        // text.
        QTest::newRow("turned off") << 403 << refusal("Forbidden", Json()) << none << none
                                    << "Feedback is turned off right now. Please try again later.";
        // A message for a field on the form wins over the fixed 403 text, and then no toast
        // appears.
        QTest::newRow("turned off, but a word on the message")
            << 403 << refusal("Forbidden", {{"message", {"Too rude."}}}) << std::optional<QString>("Too rude.") << none
            << "";
        // The service's contact_email key belongs to the email field, and only the first message
        // of its list is shown.
        QTest::newRow("the address refused")
            << 422 << refusal("Invalid", {{"contact_email", {"Unknown domain.", "Second."}}}) << none
            << std::optional<QString>("Unknown domain.") << "";
        // The form has no error line for these keys, so their messages are joined with a newline
        // into one toast.
        QTest::newRow("only other fields: their text as a toast")
            << 422 << refusal("Invalid", {{"category", {"Pick one."}}, {"rating", {"Too high."}}}) << none << none
            << "Pick one.\nToo high.";
        // As with the 403, the service's wording gives way to a general text.
        QTest::newRow("a server failure")
            << 500 << refusal("Server is down", Json()) << none << none << "Internal server error";
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(std::optional<QString>, messageError);
        QFETCH(std::optional<QString>, emailError);
        QFETCH(QString, toast);
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("feedback"), FakeReply::json(status, answer));
        open();
        write(screen()->messageField(), QStringLiteral("The shelves are dusty"));
        write(screen()->emailField(), QStringLiteral("sara@example.com"));
        QVERIFY(sendEnds());
        // One recorded request proves that the refusal came from the service and not from the
        // form's own checks.
        QCOMPARE(sends().size(), 1);
        QVERIFY(!screen()->isSent());
        QCOMPARE(screen()->messageField()->errorText(), messageError);
        QCOMPARE(screen()->emailField()->errorText(), emailError);
        if (toast.isEmpty()) {
            QVERIFY(!app->toast());
        } else {
            QVERIFY(app->toast());
            QCOMPARE(app->toast()->text(), toast);
            QVERIFY(app->toast()->isError());
        }
        // Everything typed stays for another try, and the button works again.
        QCOMPARE(screen()->messageField()->text(), QStringLiteral("The shelves are dusty"));
        QVERIFY(screen()->sendButton()->isEnabled());
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("Send feedback"));
    }

    void theServiceWordOnTheAddressStaysUntilTheNextSend()
    {
        // Only the first send meets this refusal. A second request would get the success set in
        // init, so the count at the end is what shows that none went out.
        app->fake.replyOnce(
            QStringLiteral("POST"), QStringLiteral("feedback"),
            FakeReply::json(422,
                            refusal("Invalid", {{"contact_email", {"Unknown domain."}}, {"message", {"Say more."}}})));
        open();
        write(screen()->messageField(), QStringLiteral("The shelves are dusty"));
        write(screen()->emailField(), QStringLiteral("sara@example.com"));
        QVERIFY(sendEnds());
        QCOMPARE(screen()->emailField()->errorText(), std::optional<QString>("Unknown domain."));
        // Editing the message drops the service's word on it; the address keeps its own.
        write(screen()->messageField(), QStringLiteral("The shelves are very dusty"));
        // The new address is itself invalid, which sets up the last step: the form's own check has
        // to replace the service's message.
        write(screen()->emailField(), QStringLiteral("sara@"));
        QCOMPARE(screen()->messageField()->serverError(), std::nullopt);
        QCOMPARE(screen()->emailField()->serverError(), std::optional<QString>("Unknown domain."));
        QCOMPARE(screen()->emailField()->errorText(), std::optional<QString>("Unknown domain."));
        // The next send checks the address here first.
        QVERIFY(sendEnds());
        QCOMPARE(screen()->emailField()->errorText(), std::optional<QString>("Enter a valid email address."));
        QCOMPARE(screen()->messageField()->errorText(), std::nullopt);
        QCOMPARE(sends().size(), 1);
    }

    void oneRequestPerPress()
    {
        FakeReply slow = FakeReply::json(201, {{"success", true}});
        // The delay keeps the send running long enough to look at the button and to try sending
        // again.
        slow.delayMs = 400;
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("feedback"), slow);
        open();
        write(screen()->messageField(), QStringLiteral("The shelves are dusty"));
        screen()->sendButton()->click();
        QVERIFY(screen()->isSending());
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("Sending…"));
        QVERIFY(!screen()->sendButton()->isEnabled());
        QVERIFY(!screen()->sendButton()->leadingIcon());
        // Neither a click on the disabled button nor Enter on it, nor a direct call,
        // sends again.
        QTest::mouseClick(screen()->sendButton(), Qt::LeftButton);
        QTest::keyClick(screen()->sendButton(), Qt::Key_Return);
        // This goes past the button, so being disabled is no help here; send itself has to turn
        // away a second call while one is running.
        spawn(screen()->send());
        QVERIFY(waitUntil([&] { return screen()->isSent(); }));
        settle();
        QCOMPARE(sends().size(), 1);
    }

    void theReplyFieldsFollowTheSignIn()
    {
        open();
        QVERIFY(screen()->replySection()->isVisible());
        write(screen()->nameField(), QStringLiteral("Sara"));
        signIn();
        // There is no wait here: the section must follow the user as soon as the session changes.
        QVERIFY(!screen()->replySection()->isVisible());
        app->container.set(currentUserProvider, std::nullopt);
        QVERIFY(screen()->replySection()->isVisible());
        // The section is hidden and shown again, not emptied, so a name typed before signing in
        // survives signing out.
        QCOMPARE(screen()->nameField()->text(), QStringLiteral("Sara"));
    }

    // The header, intro, privacy line and thanks, for the program and for a library.
    void textsByTarget_data()
    {
        QTest::addColumn<FeedbackArgs>("args");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("privacy");
        QTest::addColumn<QString>("thanks");
        QTest::newRow("the program")
            << FeedbackArgs{} << "Help us improve"
            << "Only the ZARVO team can see your feedback."
            << "Your feedback has reached the ZARVO team. It helps us make ZARVO better for everyone.";
        // The markup in the name must come out letter for letter in the privacy line and the
        // thanks.
        QTest::newRow("a library") << aboutLibrary(3, QStringLiteral("<b>East</b> Branch")) << "Share feedback"
                                   << "Only the team at <b>East</b> Branch and the ZARVO team can see your feedback."
                                   << "Your feedback has been sent to <b>East</b> Branch.";
        // The title depends on the library's id, but the thanks depend on its name: without one,
        // the text is the same as for the program.
        QTest::newRow("a library without a name")
            << aboutLibrary(3, QString()) << "Share feedback"
            << "Only the team at  and the ZARVO team can see your feedback."
            << "Your feedback has reached the ZARVO team. It helps us make ZARVO better for everyone.";
    }

    void textsByTarget()
    {
        QFETCH(FeedbackArgs, args);
        QFETCH(QString, title);
        QFETCH(QString, privacy);
        QFETCH(QString, thanks);
        // Puts a page underneath, so that the Done button has somewhere to return to and the final
        // check can name the one route left.
        app->navigator->pushNamed(QStringLiteral("/staff_profile"));
        open(args);
        QCOMPARE(screen()->findChild<SubPageHeader*>()->title(), title);
        auto* privacyLine = screen()->findChild<AppLabel*>(QStringLiteral("feedbackPrivacy"));
        QCOMPARE(privacyLine->text(), privacy);
        // A library's name is shown as written, never as markup.
        QCOMPARE(privacyLine->textFormat(), Qt::PlainText);
        if (args.libraryId) {
            QCOMPARE(screen()->findChild<AppLabel*>(QStringLiteral("feedbackIntroHeading"))->text(),
                     QStringLiteral("Feedback for ") + args.libraryName.value_or(QString()));
        }
        write(screen()->messageField(), QStringLiteral("The shelves are dusty"));
        QVERIFY(sendEnds());
        QVERIFY(waitUntil([&] { return screen()->thanks()->isVisible(); }));
        QCOMPARE(screen()->thanksText()->text(), thanks);
        screen()->findChild<AppButton*>(QStringLiteral("feedbackDone"))->click();
        QVERIFY(waitUntil([&] { return app->routes() == QStringList{QStringLiteral("/staff_profile")}; }));
    }

    void urduTextsAndDirection()
    {
        // The language is set before the page opens, so its texts and direction are Urdu from the
        // start; cleanup sets it back.
        useKitTheme(QStringLiteral("ur"));
        open(aboutLibrary(3, QStringLiteral("East")));
        QCOMPARE(screen()->findChild<SubPageHeader*>()->title(), QStringLiteral("رائے دیں"));
        QCOMPARE(screen()->findChild<AppLabel*>(QStringLiteral("feedbackIntroHeading"))->text(),
                 QStringLiteral("East کے لیے رائے"));
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("رائے بھیجیں"));
        QCOMPARE(screen()->categoryChip(QStringLiteral("praise"))->text(), QStringLiteral("تعریف"));
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        write(screen()->messageField(), QStringLiteral("short"));
        QVERIFY(sendEnds());
        QCOMPARE(screen()->messageField()->errorText(), std::optional<QString>("براہ کرم کم از کم 10 حروف لکھیں۔"));
    }

    // Escape, Alt+Left and the mouse's back button close the page as the header's back does.
    void backKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Alt+Left") << "alt-left";
        QTest::newRow("mouse back") << "mouse";
    }

    void backKeys()
    {
        QFETCH(QString, how);
        app->navigator->pushNamed(QStringLiteral("/staff_profile"));
        open();
        // The events go to the message editor while it has the focus, the place where a text field
        // could keep such keys for itself. The page must close all the same.
        QWidget* editor = screen()->messageField()->editor();
        editor->setFocus();
        if (how == QLatin1String("escape"))
            QTest::keyClick(editor, Qt::Key_Escape);
        else if (how == QLatin1String("alt-left"))
            QTest::keyClick(editor, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::mouseClick(editor, Qt::BackButton);
        // Comparing the full list of routes shows that exactly one page was closed, not the one
        // below it too.
        QVERIFY(waitUntil([&] { return app->routes() == QStringList{QStringLiteral("/staff_profile")}; }));
    }
};

// Supplies a main function that creates the application object the widgets need and runs the
// private slots. The include after it brings in the meta-object code, required because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestFeedbackScreen)
#include "tst_feedback_screen.moc"
