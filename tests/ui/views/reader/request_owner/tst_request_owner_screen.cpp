/*
 * Drives the owner application screen in a window, with a fake service that answers its HTTP
 * requests and records them. Before a test, init() builds a new window, image picker and temporary
 * folder; open() then scripts the two loads, pushes the route and waits for the expected page.
 * From there helpers fill the form with clicks and keys and submit it, and the checks read
 * widgets, toast, dialog and recorded requests. A reply must be scripted before the step that
 * causes its request, so tests of a reload change the answer between opening and submitting.
 */
#include <QtTest>

#include "platform/platform_services.h"
#include "support/app_window_fixture.h"
#include "support/hardware_keyboard.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/test_image_picker.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "views/reader/request_owner/owner_application_form.h"
#include "views/reader/request_owner/owner_status_card.h"
#include "views/reader/request_owner/request_owner_screen.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

namespace {

const QString get = QStringLiteral("GET");
const QString post = QStringLiteral("POST");
// Answers with what the form offers: countries with their cities, the plans, and the account to
// pay into.
const QString optionsPath = QStringLiteral("auth/base-data");
// Read with GET for the latest application and written with POST for a new one, so requests to it
// have to be counted by method as well as by path.
const QString ownerPath = QStringLiteral("me/owner-request");

// A complete account. The tests of blocked paid plans take a copy and erase keys from it.
Json bankDetails()
{
    return {{"bank_name", "Meezan Bank"},
            {"account_title", "ZARVO Pvt Ltd"},
            {"account_number", "0101-22"},
            {"iban", "PK36MEZN0001"}};
}

// Two countries where libraries may open, one without an id, and a city without one.
Json options(const Json& bank = bankDetails())
{
    Json countries = Json::array();
    // The city without an id stands between two usable ones, so a list that stopped at the bad
    // entry instead of skipping it would lose Multan.
    countries.push_back(
        {{"id", 1},
         {"name", "Pakistan"},
         {"city_options",
          {{{"id", 10}, {"name", "Lahore"}}, {{"name", "Nowhere"}}, {{"id", 11}, {"name", "Multan"}}}}});
    // Its city does have an id, so the missing id of the country alone keeps it out of the picker.
    countries.push_back({{"name", "Atlantis"}, {"city_options", {{{"id", 90}, {"name", "Sunk City"}}}}});
    // Stays at index 2, because theOnlyCountryIsChosenAtOnce() erases it by that position.
    countries.push_back({{"id", 2}, {"name", "Oman"}, {"city_options", {{{"id", 20}, {"name", "Muscat"}}}}});
    Json packages = Json::array();
    // Price 0 and a lifetime duration make the picker label "Starter · Free · Lifetime", which
    // fillIn() chooses by default.
    packages.push_back({{"id", 5}, {"name", "Starter"}, {"price", 0}, {"duration_type", "lifetime"}});
    // Labelled "Pro · PKR 15,000 · 1 year" in the picker. The limit of three libraries shows up in
    // the plan summary under the field, not in that label.
    packages.push_back({{"id", 6},
                        {"name", "Pro"},
                        {"price", 15000},
                        {"currency", "PKR"},
                        {"duration_value", 1},
                        {"duration_type", "years"},
                        {"max_libraries", 3}});
    Json data{{"countries", countries}, {"platform_packages", packages}};
    // Without bank details the key is left out of the answer altogether, not sent as null.
    if (!bank.is_null())
        data["platform_bank_details"] = bank;
    return {{"success", true}, {"data", data}};
}

// The service's answer with one application in it, used for loading and for a successful send. A
// null status leaves the key out, which gives a record that has an id but no status.
Json latest(const Json& status,
            const Json& library = {{"name", "Iqbal Reading Room"}, {"city", "Lahore"}, {"country", "Pakistan"}})
{
    Json request{{"id", 31}, {"submitted_at", "2026-03-04T10:00:00Z"}};
    if (!status.is_null())
        request["status"] = status;
    return {{"success", true},
            {"data", {{"owner_request", request}, {"platform_package", {{"name", "Pro"}}}, {"library", library}}}};
}

// Matches the whole text of a label, not a part of it. The search covers all levels below the root
// and includes hidden labels, so a match does not prove that the text can be seen.
bool showsText(const QWidget* root, const QString& text)
{
    for (const AppLabel* label : root->findChildren<AppLabel*>()) {
        if (label->text() == text)
            return true;
    }
    return false;
}

// What the service says to someone who has not applied. The screen takes it as an empty form and
// not as a failure, which makes it the default answer in open().
FakeReply notFound()
{
    return FakeReply::json(404, {{"message", "No owner request."}});
}

}  // namespace

// The application to run a library, in the application's root stack over the fake service.
class TestRequestOwnerScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;
    // PlatformServices is given this same object, so a test can set the next picture and read the
    // recorded requests after the form has used it.
    std::shared_ptr<TestImagePicker> picker;
    // Holds the pictures a test offers to the picker. The folder and its content go when the
    // pointer is reset.
    std::unique_ptr<QTemporaryDir> files;

    // Looks the screen up anew on each call and gives null until the route has been built. form()
    // and field() use the result unchecked, so they are for use after open().
    RequestOwnerScreen* screen() const { return app->window.findChild<RequestOwnerScreen*>(); }
    OwnerApplicationForm* form() const { return screen()->form(); }
    AppTextField* field(const char* name) const { return form()->field(QString::fromLatin1(name)); }
    // A field without an error reads as an empty string, so comparing with QString() checks that
    // there is none.
    QString error(const char* name) const { return field(name)->errorText().value_or(QString()); }
    QList<RecordedRequest> sends() const { return app->fake.requestsTo(post, ownerPath); }
    // Counts the loads of the latest application since the test began: one after open(), two after
    // a reload.
    qsizetype loads() const { return app->fake.requestsTo(get, ownerPath).size(); }
    // The cast gives null when no overlay is open and also when the top one is something else,
    // such as the success notice.
    OptionPickerSheet* openSheet() const
    {
        return qobject_cast<OptionPickerSheet*>(OverlayHost::of(&app->window)->topOverlay());
    }
    // Empty while there is no toast, so it can be polled inside waitUntil().
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }

    // Opens the screen with these answers and returns once it shows the expected page. A failed
    // check in here ends this helper and marks the test as failed, but does not return from the
    // test that called it.
    void open(const Json& formOptions = options(), const FakeReply& latestAnswer = notFound(),
              RequestOwnerScreen::Shows expected = RequestOwnerScreen::Shows::Form)
    {
        // Both answers are in place before the route is pushed, because building the screen starts
        // the loading.
        app->fake.reply(get, optionsPath, FakeReply::json(200, formOptions));
        app->fake.reply(get, ownerPath, latestAnswer);
        app->navigator->pushNamed(QStringLiteral("/request_owner"));
        // screen() is tested first, since the lookup finds nothing until the route is built.
        QVERIFY(waitUntil([&] { return screen() && screen()->shows() == expected; }));
        settle();
    }

    // Opens a picker field and chooses the row with this label.
    void choose(const char* fieldName, const QString& label)
    {
        // A picker field opens its sheet when its editor is clicked. The sheet may need some turns
        // of the event loop to appear, hence the wait.
        QTest::mouseClick(field(fieldName)->editor(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return openSheet() != nullptr; }));
        OptionPickerSheet* sheet = openSheet();
        // The label has to match in full, separators included. When it does not, the index is -1
        // and the failure prints the labels that were offered.
        const qsizetype row = sheet->visibleLabels().indexOf(label);
        QVERIFY2(row >= 0, qPrintable(sheet->visibleLabels().join(u',')));
        // The position among the visible labels is used as the row in the list's model, so the two
        // must keep the same order.
        sheet->list()->setCurrentIndex(sheet->list()->model()->index(int(row), 0));
        QTest::keyClick(sheet->list(), Qt::Key_Return);
        // Waits until the sheet has gone; otherwise the next call of choose() could find this one
        // still open and look for its label there.
        QVERIFY(waitUntil([&] { return openSheet() == nullptr; }));
        settle();
    }

    // Gives the labels a picker offers and closes it with Escape, so nothing is chosen. QVERIFY
    // can't be used in a function that returns a value; a missing sheet gives a placeholder list
    // instead, which makes the caller's comparison fail.
    QStringList pickerLabels(const char* fieldName)
    {
        QTest::mouseClick(field(fieldName)->editor(), Qt::LeftButton);
        if (!waitUntil([&] { return openSheet() != nullptr; }))
            return {QStringLiteral("(no picker)")};
        const QStringList labels = openSheet()->visibleLabels();
        QTest::keyClick(openSheet()->list(), Qt::Key_Escape);
        waitUntil([&] { return openSheet() == nullptr; });
        settle();
        return labels;
    }

    void pickScreenshot(const QString& path)
    {
        // Set before the click, because the picker answers with this path when the form asks.
        picker->nextPick = path;
        // The count from before the click tells this request from earlier ones, so the helper
        // works for a second pick in the same test too.
        const qsizetype before = picker->requests.size();
        form()->screenshotButton()->click();
        QVERIFY(waitUntil([&] { return picker->requests.size() > before; }));
        settle();
    }

    // The default size is below the 2000 pixel limit on width, so a test of scaling has to pass a
    // larger one.
    QString png(const QString& name, QSize size = QSize(400, 300)) { return writeTestPng(files->path(), name, size); }

    // Everything a free application needs.
    void fillIn(const char* plan = "Starter · Free · Lifetime")
    {
        // The plan label holds middle dots, so the bytes are read as UTF-8. For a paid plan the
        // caller still has to add the transaction reference and the screenshot.
        choose("plan", QString::fromUtf8(plan));
        // The blanks around the name are deliberate: the field keeps them as typed, while the part
        // that is sent must be trimmed.
        typeInto(field("libraryName"), QStringLiteral("  Iqbal Reading Room "));
        form()->typeChip(QStringLiteral("private"))->click();
        choose("country", QStringLiteral("Pakistan"));
        // Has to follow the country, because the city field opens no sheet until a country is
        // chosen.
        choose("city", QStringLiteral("Lahore"));
        // A phone without an email, and below an IBAN without an account number, are just enough
        // for the two either-or rules.
        typeInto(field("phone"), QStringLiteral("0300 1234567"));
        typeInto(field("bank"), QStringLiteral("HBL"));
        typeInto(field("accountTitle"), QStringLiteral("Iqbal Trust"));
        // Typed in lower case and expected as "PK36HBL" in the request.
        typeInto(field("iban"), QStringLiteral("pk36hbl"));
    }

    // For submissions that the form itself should stop. It does not wait for an answer, so a test
    // that expects one uses submitAndWait().
    void submit()
    {
        form()->submitButton()->click();
        settle();
    }

    // Submits and waits until the answer has been handled.
    void submitAndWait(qsizetype sendsAfter)
    {
        // The argument is the total number of sends since the test began, not the number of new
        // ones: a second submission in the same test passes 2.
        form()->submitButton()->click();
        // Waiting for the recorded request comes first. Before sending starts the state is not
        // Loading either, so the second wait alone could succeed too early.
        QVERIFY(waitUntil([&] { return sends().size() == sendsAfter; }));
        QVERIFY(
            waitUntil([&] { return app->container.read(apiRequestOwnerNotifierProvider).state != States::Loading; }));
        settle();
    }

    // Searches just the top overlay and gives null when nothing is open, so it can be polled until
    // a dialog appears.
    QAbstractButton* dialogButton(const QString& name) const
    {
        QWidget* top = OverlayHost::of(&app->window)->topOverlay();
        return top ? top->findChild<QAbstractButton*>(name) : nullptr;
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so no row sees the window, requests or
    // pictures of another.
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1100, 900);
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        picker = std::make_shared<TestImagePicker>();
        // Registered before any form exists, so the first click on the screenshot button already
        // reaches the test's picker.
        PlatformServices::registerImagePicker(picker);
        files = std::make_unique<QTemporaryDir>();
        // The standing answer to a send is success. A test of a refusal replaces it with reply(),
        // or puts one answer in front of it with replyOnce().
        app->fake.reply(post, ownerPath, FakeReply::json(201, latest("pending")));
    }

    void cleanup()
    {
        // Lets waiting events finish while the window and the fake service still exist. The window
        // is then destroyed before the picker and the files that its form may use.
        settle();
        app.reset();
        picker.reset();
        files.reset();
        // Puts English back after the Urdu test. It stands here and not in that test because
        // cleanup() also runs when a check has failed.
        useKitTheme(QStringLiteral("en"));
    }

    // --- The page by what was loaded

    void pageByLatestApplication_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("status");  // "-" for none
        // The enum travels through the table as an int and is cast back when the page is opened.
        QTest::addColumn<int>("shows");
        QTest::addColumn<QString>("pill");
        using S = RequestOwnerScreen::Shows;
        // Both 404 and 405 count as having no application, while 500 in the last row leads to the
        // failure page.
        QTest::newRow("never applied (404)") << 404 << "" << int(S::Form) << "";
        QTest::newRow("never applied (405)") << 405 << "" << int(S::Form) << "";
        // A record without an id is treated as no application, even though this one carries the
        // status "pending".
        QTest::newRow("record without an id") << 200 << "noid" << int(S::Form) << "";
        QTest::newRow("approved") << 200 << "approved" << int(S::Status) << "Approved";
        QTest::newRow("pending") << 200 << "pending" << int(S::Status) << "Under review";
        // This row and the next two fix the fallback: an unknown, missing or differently cased
        // status reads as under review, and so is not taken for an approval.
        QTest::newRow("another status") << 200 << "on_hold" << int(S::Status) << "Under review";
        QTest::newRow("no status") << 200 << "-" << int(S::Status) << "Under review";
        QTest::newRow("upper-case APPROVED is not approved") << 200 << "APPROVED" << int(S::Status) << "Under review";
        // A rejected person can apply again, so the form is shown and the card sits inside it
        // instead of on the status page.
        QTest::newRow("rejected: card above the form") << 200 << "rejected" << int(S::Form) << "Not approved";
        QTest::newRow("the service fails") << 500 << "" << int(S::Failed) << "";
    }

    void pageByLatestApplication()
    {
        QFETCH(int, httpStatus);
        QFETCH(QString, status);
        QFETCH(int, shows);
        QFETCH(QString, pill);
        // The approved row makes the screen re-read the account, so that request needs an answer
        // as well.
        app->fake.reply(get, QStringLiteral("auth/me"),
                        FakeReply::json(200, {{"success", true}, {"data", {{"id", 42}}}}));
        // Serves the rows with an error code as it is. The rows with 200 replace it below, and
        // "noid" is tested before the code because it is one of them.
        FakeReply answer = FakeReply::json(httpStatus, {{"message", "Server trouble"}});
        if (status == QLatin1String("noid"))
            answer = FakeReply::json(200, {{"success", true}, {"data", {{"owner_request", {{"status", "pending"}}}}}});
        else if (httpStatus == 200)
            answer = FakeReply::json(200, latest(status == QLatin1String("-") ? Json() : Json(status.toStdString())));
        open(options(), answer, RequestOwnerScreen::Shows(shows));
        // The card belongs to the status page or to the form, depending on what is shown. Where
        // there is no card the pill counts as empty, which is what the rows without a pill expect.
        OwnerStatusCard* card
            = screen()->shows() == RequestOwnerScreen::Shows::Status ? screen()->statusCard() : form()->statusCard();
        QCOMPARE(card ? card->pill()->text() : QString(), pill);
        if (screen()->shows() == RequestOwnerScreen::Shows::Failed) {
            // Its own text is not shown; "Try again" loads once more.
            QCOMPARE(screen()->failure()->title(), QStringLiteral("Couldn’t load the owner request form."));
            QVERIFY(screen()->failure()->message().isEmpty());
            // The answer changes before the button is pressed, so the second load finds no
            // application and brings up the form.
            app->fake.reply(get, ownerPath, notFound());
            screen()->failure()->actionButton()->click();
            QVERIFY(waitUntil([&] { return screen()->shows() == RequestOwnerScreen::Shows::Form; }));
        }
    }

    void statusCardLines_data()
    {
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("everything") << "Lahore"
                                    << "Pakistan" << true
                                    << QStringList{"Pro", "Iqbal Reading Room · Lahore, Pakistan",
                                                   "Submitted 4 Mar 2026"};
        QTest::newRow("no city") << ""
                                 << "Pakistan" << true
                                 << QStringList{"Pro", "Iqbal Reading Room · Pakistan", "Submitted 4 Mar 2026"};
        // Without a place the separator goes as well, leaving the bare library name, and without a
        // date the third line is dropped.
        QTest::newRow("no place, no date") << ""
                                           << "" << false << QStringList{"Pro", "Iqbal Reading Room"};
    }

    void statusCardLines()
    {
        QFETCH(QString, city);
        QFETCH(QString, country);
        QFETCH(bool, submitted);
        QFETCH(QStringList, lines);
        // Built by hand and passed straight to ownerStatusTexts(), so these rows check the wording
        // without opening the screen.
        OwnerRequestData application{
            .id = QStringLiteral("31"),
            .status = QStringLiteral("pending"),
            .submittedAt = submitted ? std::optional<QString>(QStringLiteral("2026-03-04T10:00:00Z")) : std::nullopt,
            .planName = QStringLiteral("Pro"),
            .libraryName = QStringLiteral("Iqbal Reading Room"),
            .libraryCity = city.isEmpty() ? std::nullopt : std::optional<QString>(city),
            .libraryCountry = country.isEmpty() ? std::nullopt : std::optional<QString>(country)};
        QCOMPARE(ownerStatusTexts(application).lines, lines);
        // A missing plan name must remove its line and not leave an empty one: the first row goes
        // from three lines to two, the last from two to one.
        application.planName = QString();
        QVERIFY(!ownerStatusTexts(application).lines.contains(QString()));
        QCOMPARE(ownerStatusTexts(application).lines.size(), lines.size() - 1);
    }

    // Every arriving value with an approved application re-reads the account, forced
    // past the two-minute pause between refreshes.
    void anApprovalReReadsTheAccount()
    {
        app->fake.reply(get, QStringLiteral("auth/me"),
                        FakeReply::json(200, {{"success", true}, {"data", {{"id", 42}}}}));
        open(options(), FakeReply::json(200, latest("approved")), RequestOwnerScreen::Shows::Status);
        QVERIFY(waitUntil([&] { return app->fake.requestsTo(get, QStringLiteral("auth/me")).size() == 1; }));
        // Makes the form's data load again and arrive a second time, moments after the first. A
        // re-read that kept to the pause would leave the count at 1.
        app->container.invalidate(requestOwnerFormProvider);
        QVERIFY(waitUntil([&] { return app->fake.requestsTo(get, QStringLiteral("auth/me")).size() == 2; }));
    }

    // --- The form's checks

    void anEmptyFormSaysWhatIsMissingAndSendsNothing()
    {
        // The default options hold two usable countries, so none is chosen in advance and the
        // country can be reported as missing.
        open();
        submit();
        QCOMPARE(error("plan"), QStringLiteral("Select a plan."));
        QCOMPARE(error("libraryName"), QStringLiteral("Please enter your library’s name."));
        // The library type is a pair of chips and not a text field, so its message has a label of
        // its own.
        QCOMPARE(form()->typeError()->text(), QStringLiteral("Select the library type."));
        QVERIFY(form()->typeError()->isVisibleTo(form()));
        QCOMPARE(error("country"), QStringLiteral("Select your country."));
        QCOMPARE(error("city"), QStringLiteral("Select your city."));
        // The address is optional. An empty one gives no message here, and its part is left out of
        // the request.
        QCOMPARE(error("address"), QString());
        // A missing contact is reported under both fields, whereas a missing account is reported
        // under the account number alone and the IBAN stays clear.
        QCOMPARE(error("phone"), QStringLiteral("Add a phone number or an email."));
        QCOMPARE(error("email"), QStringLiteral("Add a phone number or an email."));
        QCOMPARE(error("bank"), QStringLiteral("Enter the bank name."));
        QCOMPARE(error("accountTitle"), QStringLiteral("Enter the account title."));
        QCOMPARE(error("accountNumber"), QStringLiteral("Add an account number or an IBAN."));
        QCOMPARE(error("iban"), QString());
        // With no plan chosen there is nothing to pay yet, so the payment part stays hidden and
        // adds no messages.
        QVERIFY(!form()->paymentSection()->isVisibleTo(form()));
        QCOMPARE(sends().size(), 0);
    }

    // The either-or rules read both fields as they stand when the form is checked.
    void eitherOrChecks_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("phoneError");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("accountError");
        const QString contact = QStringLiteral("Add a phone number or an email.");
        const QString badEmail = QStringLiteral("Enter a valid email address.");
        const QString accountMissing = QStringLiteral("Add an account number or an IBAN.");
        QTest::newRow("phone only") << "0300 1234567"
                                    << ""
                                    << "12"
                                    << ""
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("email only") << ""
                                    << "room@example.org"
                                    << "12"
                                    << ""
                                    << ""
                                    << ""
                                    << "";
        // The part after the @ has no dot, which the form does not accept as an address.
        QTest::newRow("malformed email, no phone") << ""
                                                   << "room@example"
                                                   << "12"
                                                   << ""
                                                   << "" << badEmail << "";
        // A phone number makes the email optional but does not excuse a wrong one; the blank
        // inside this address is reported.
        QTest::newRow("malformed email beside a phone") << "0300"
                                                        << "room @example.org"
                                                        << "12"
                                                        << ""
                                                        << "" << badEmail << "";
        // Fields with nothing but blanks count as empty, so this gives the same messages as
        // leaving both out.
        QTest::newRow("blanks are nothing") << "   "
                                            << "  "
                                            << "12"
                                            << "" << contact << contact << "";
        QTest::newRow("IBAN only") << "0300"
                                   << ""
                                   << ""
                                   << "PK36"
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("neither account nor IBAN") << "0300"
                                                  << ""
                                                  << " "
                                                  << ""
                                                  << ""
                                                  << "" << accountMissing;
    }

    void eitherOrChecks()
    {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, account);
        QFETCH(QString, iban);
        QFETCH(QString, phoneError);
        QFETCH(QString, emailError);
        QFETCH(QString, accountError);
        open();
        field("phone")->setText(phone);
        field("email")->setText(email);
        field("accountNumber")->setText(account);
        field("iban")->setText(iban);
        // The plan and other required fields are still empty, so this sends nothing in any row.
        // Just the three messages under test are compared.
        submit();
        QCOMPARE(error("phone"), phoneError);
        QCOMPARE(error("email"), emailError);
        QCOMPARE(error("accountNumber"), accountError);
    }

    // A complete free application: its parts in order, trimmed, without payment.
    void aFreeApplicationSendsItsFieldsInOrder()
    {
        open();
        fillIn();
        typeInto(field("email"), QStringLiteral(" room@example.org "));
        submitAndWait(1);
        // The whole list is compared, so it also proves what is left out: no address, no account
        // number and no payment parts. The ids 1 and 10 are those of Pakistan and Lahore in
        // options().
        QCOMPARE(sends().first().formParts(),
                 (QStringList{"package_id=5", "library_name=Iqbal Reading Room", "library_type=private",
                              "library_country_id=1", "library_city_id=10", "library_phone=0300 1234567",
                              "library_email=room@example.org", "bank_name=HBL", "bank_account_title=Iqbal Trust",
                              "bank_iban=PK36HBL"}));
    }

    // The paid plan's proof: picked from a large PNG, sent as a JPEG no wider than 2000.
    void aPaidApplicationSendsItsScreenshotAsAJpeg()
    {
        open();
        fillIn("Pro · PKR 15,000 · 1 year");
        QCOMPARE(form()->planSummary()->text(), QStringLiteral("PKR 15,000 · 1 year · Up to 3 libraries"));
        QVERIFY(form()->paymentSection()->isVisibleTo(form()));
        typeInto(field("reference"), QStringLiteral(" TX-981 "));
        // Twice the allowed width: 4000 by 3000 must come out as 2000 by 1500, which keeps the
        // proportions.
        pickScreenshot(png(QStringLiteral("receipt.png"), QSize(4000, 3000)));
        // The form passes these limits on to the picker. The test also measures the sent image
        // below, since asking for a limit does not prove that it was applied.
        QCOMPARE(picker->requests.last().quality, 85);
        QCOMPARE(picker->requests.last().maxWidth, 2000);
        QVERIFY(form()->screenshotThumbnail()->isVisibleTo(form()));
        QCOMPARE(form()->screenshotButton()->label(), QStringLiteral("Change image"));
        submitAndWait(1);
        const RecordedRequest sent = sends().first();
        // The reference follows the plan directly while the file goes last. An "@" marks a file
        // part in this list, and the picked receipt.png is sent under the name receipt.jpg.
        QCOMPARE(sent.formParts(),
                 (QStringList{"package_id=6", "transaction_reference=TX-981", "library_name=Iqbal Reading Room",
                              "library_type=private", "library_country_id=1", "library_city_id=10",
                              "library_phone=0300 1234567", "bank_name=HBL", "bank_account_title=Iqbal Trust",
                              "bank_iban=PK36HBL", "transaction_screenshot@receipt.jpg"}));
        // Points into the request, so that was copied into a variable first; the list returned by
        // sends() is gone after its own statement.
        const MultipartPart* file = sent.part(QStringLiteral("transaction_screenshot"));
        QCOMPARE(file->contentType, QByteArray("image/jpeg"));
        QImage image;
        QVERIFY(image.loadFromData(file->data, "JPEG"));
        QCOMPARE(image.width(), 2000);
        QCOMPARE(image.height(), 1500);
        // Removes the folder that holds the prepared picture. This counts on the form keeping its
        // path after a successful send.
        QDir(QFileInfo(*form()->screenshotPath()).path()).removeRecursively();
    }

    void aFreePlanAfterAPaidOneSendsNoPayment()
    {
        open();
        fillIn("Pro · PKR 15,000 · 1 year");
        typeInto(field("reference"), QStringLiteral("TX-981"));
        pickScreenshot(png(QStringLiteral("receipt.png")));
        // Switches plans with the reference and the picture already filled in. The form keeps
        // both, so leaving them out has to happen when the request is put together.
        choose("plan", QStringLiteral("Starter · Free · Lifetime"));
        QVERIFY(!form()->paymentSection()->isVisibleTo(form()));
        submitAndWait(1);
        const QStringList parts = sends().first().formParts();
        // One search over the joined parts covers both the transaction reference and the
        // screenshot.
        QVERIFY(!parts.join(u'|').contains(QStringLiteral("transaction")));
        QCOMPARE(parts.first(), QStringLiteral("package_id=5"));
        // The path is still set although the payment part is hidden, so the prepared picture can
        // be found and removed.
        QDir(QFileInfo(*form()->screenshotPath()).path()).removeRecursively();
    }

    void aPaidPlanWithoutScreenshotAsksForOne()
    {
        open();
        fillIn("Pro · PKR 15,000 · 1 year");
        // Neither the reference nor the picture has been given, and both are reported by the same
        // check.
        submit();
        QCOMPARE(form()->screenshotError()->text(), QStringLiteral("Add a screenshot of the payment."));
        QVERIFY(form()->screenshotError()->isVisibleTo(form()));
        QCOMPARE(error("reference"), QStringLiteral("Enter the transaction reference."));
        QCOMPARE(sends().size(), 0);
        // Picking one takes the message away at once.
        pickScreenshot(png(QStringLiteral("receipt.png")));
        QVERIFY(!form()->screenshotError()->isVisibleTo(form()));
        QDir(QFileInfo(*form()->screenshotPath()).path()).removeRecursively();
    }

    // A picture that can't be read, when picked or by the time it is sent: the message
    // in the proof's place, the choice gone, nothing sent and nothing left busy.
    void unreadableScreenshots_data()
    {
        QTest::addColumn<bool>("deletedLater");
        QTest::newRow("a file that is no picture") << false;
        QTest::newRow("the prepared picture deleted before sending") << true;
    }

    void unreadableScreenshots()
    {
        QFETCH(bool, deletedLater);
        open();
        fillIn("Pro · PKR 15,000 · 1 year");
        typeInto(field("reference"), QStringLiteral("TX-981"));
        // The two cases fail at different moments. A picture deleted later is noticed by the check
        // on submitting, while a file that is no picture is noticed as soon as it is picked,
        // without a submit.
        if (deletedLater) {
            pickScreenshot(png(QStringLiteral("receipt.png")));
            QVERIFY(form()->screenshotPath());
            QDir(QFileInfo(*form()->screenshotPath()).path()).removeRecursively();
            submit();
        } else {
            // The name ends in .png, so the content and not the name has to give it away.
            const QString text = QDir(files->path()).filePath(QStringLiteral("notes.png"));
            QFile file(text);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture at all");
            // Closing writes out the buffered bytes, so the form finds the complete file when it
            // is picked.
            file.close();
            pickScreenshot(text);
        }
        QCOMPARE(form()->screenshotError()->text(), QStringLiteral("This image can’t be read. Choose it again."));
        QVERIFY(form()->screenshotError()->isVisibleTo(form()));
        QCOMPARE(form()->screenshotPath(), std::nullopt);
        QVERIFY(!form()->screenshotThumbnail()->isVisibleTo(form()));
        QCOMPARE(form()->screenshotButton()->label(), QStringLiteral("Choose image"));
        // The check stops the submission before the notifier starts, so its state is still Idle
        // and the form can be used again.
        QCOMPARE(app->container.read(apiRequestOwnerNotifierProvider).state, States::Idle);
        // The choice has been dropped, so a second try counts as having no screenshot and is
        // stopped too.
        submit();
        QCOMPARE(sends().size(), 0);
    }

    // A file that goes after the last check fails in the client, and busy ends.
    void aFileGoneAfterTheCheckFailsAsSomethingWentWrong()
    {
        open();
        fillIn("Pro · PKR 15,000 · 1 year");
        typeInto(field("reference"), QStringLiteral("TX-981"));
        pickScreenshot(png(QStringLiteral("receipt.png")));
        // Copied now and captured by value, because the listener runs later, while the submission
        // is under way.
        const QString path = *form()->screenshotPath();
        // Gone the moment sending starts: after the screen's own check.
        auto subscription = app->container.listen(apiRequestOwnerNotifierProvider, &app->window,
                                                  [path](const auto*, const auto& state) {
                                                      if (state.state == States::Loading)
                                                          QDir(QFileInfo(path).path()).removeRecursively();
                                                  });
        form()->submitButton()->click();
        // submitAndWait() would not do here: it waits for a recorded request, and this one fails
        // before it reaches the service. The Error state is the sign that sending has ended.
        QVERIFY(waitUntil([&] { return app->container.read(apiRequestOwnerNotifierProvider).state == States::Error; }));
        settle();
        QCOMPARE(sends().size(), 0);
        QCOMPARE(toastText(), QStringLiteral("Something went wrong"));
    }

    void incompleteBankDetailsBlockPaidPlans_data()
    {
        // Names the key to take out. "all" and "numbers" are words for this test and not keys: the
        // first drops the whole block, the second both the account number and the IBAN.
        QTest::addColumn<QString>("without");
        QTest::newRow("no bank details at all") << "all";
        QTest::newRow("no bank name") << "bank_name";
        QTest::newRow("no account title") << "account_title";
        QTest::newRow("neither number nor IBAN") << "numbers";
    }

    void incompleteBankDetailsBlockPaidPlans()
    {
        QFETCH(QString, without);
        Json bank = bankDetails();
        if (without == QLatin1String("all"))
            bank = Json();
        else if (without == QLatin1String("numbers"))
            bank.erase("account_number"), bank.erase("iban");
        else
            bank.erase(without.toStdString());
        open(options(bank));
        choose("plan", QStringLiteral("Pro · PKR 15,000 · 1 year"));
        // A note takes the place of the account and the reference field, and submitting is
        // disabled, so nobody is asked to pay into an account that is only partly known.
        QVERIFY(form()->paymentNote()->isVisibleTo(form()));
        QVERIFY(!form()->accountCard()->isVisibleTo(form()));
        QVERIFY(!field("reference")->isVisibleTo(form()));
        QVERIFY(!form()->submitButton()->isEnabled());
        // The block belongs to the paid plan and not to the form: a free plan needs no account, so
        // the button works again.
        choose("plan", QStringLiteral("Starter · Free · Lifetime"));
        QVERIFY(form()->submitButton()->isEnabled());
    }

    // --- Places

    void placesWithoutAnIdAreNotOffered()
    {
        open();
        QCOMPARE(pickerLabels("country"), (QStringList{"Pakistan", "Oman"}));
        // The cities offered depend on the country, so one is chosen before the second picker is
        // read.
        choose("country", QStringLiteral("Pakistan"));
        QCOMPARE(pickerLabels("city"), (QStringList{"Lahore", "Multan"}));
    }

    void theOnlyCountryIsChosenAtOnce()
    {
        Json only = options();
        // The index counts all three entries, including the one without an id. With this one gone
        // a single country can still be offered, and the form takes it without asking.
        only["data"]["countries"].erase(2);  // Oman; Atlantis has no id
        open(only);
        QCOMPARE(form()->country()->id, 1);
        QCOMPARE(field("country")->text(), QStringLiteral("Pakistan"));
        // Two cities can still be offered for that country, so the choice of city is left to the
        // person.
        QCOMPARE(form()->city(), std::nullopt);
    }

    void choosingAnotherCountryClearsTheCity()
    {
        open();
        // Without a country there are no cities to list, so the click gives a toast instead of a
        // sheet.
        QTest::mouseClick(field("city")->editor(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return toastText() == QStringLiteral("Choose your country first."); }));
        QVERIFY(!openSheet());
        choose("country", QStringLiteral("Pakistan"));
        choose("city", QStringLiteral("Multan"));
        // Choosing the same country again is no change and must keep the city. Only the switch to
        // Oman below clears it.
        choose("country", QStringLiteral("Pakistan"));
        QCOMPARE(field("city")->text(), QStringLiteral("Multan"));
        choose("country", QStringLiteral("Oman"));
        // The stored choice and the text in the field are separate, and both have to be emptied.
        QCOMPARE(form()->city(), std::nullopt);
        QCOMPARE(field("city")->text(), QString());
    }

    // --- Refusals

    // Field errors show under their fields and, joined, in the toast; an edited field
    // is judged by its own rule again.
    void serverErrorsShowUnderTheirFieldsUntilEdited()
    {
        // The keys are the service's own names, which the form maps to its fields:
        // "library_country" shows under the country although the part sent is called
        // library_country_id. Two messages for one key are joined with a blank under the field,
        // but with a comma in the toast, where each key has its own line.
        Json errors{{"library_name", {"That name is taken.", "Choose another."}},
                    {"library_country", {"We don't serve this country yet."}},
                    {"library_phone", {"This number is in use."}}};
        // Answers the first send only; the second submission gets the standing success from
        // init().
        app->fake.replyOnce(post, ownerPath,
                            FakeReply::json(422, {{"message", "The given data was invalid."}, {"errors", errors}}));
        open();
        fillIn();
        submitAndWait(1);
        QCOMPARE(error("libraryName"), QStringLiteral("That name is taken. Choose another."));
        QCOMPARE(error("country"), QStringLiteral("We don't serve this country yet."));
        QCOMPARE(error("phone"), QStringLiteral("This number is in use."));
        QCOMPARE(toastText(),
                 QStringLiteral(
                     "That name is taken., Choose another.\nWe don't serve this country yet.\nThis number is in use."));
        // The first field in error takes the keyboard.
        QVERIFY(field("libraryName")->isAncestorOf(QApplication::focusWidget()));
        // Every entry stays.
        QCOMPARE(field("libraryName")->text(), QStringLiteral("  Iqbal Reading Room "));
        // One more character is enough to drop the service's message, and the field is then judged
        // by the form's own rule.
        typeInto(field("libraryName"), QStringLiteral("!"));
        typeInto(field("email"), QStringLiteral("room@example.org"));  // clears the phone's message too
        // The same country again also counts as an edit and removes its message, even though the
        // value does not change.
        choose("country", QStringLiteral("Pakistan"));
        choose("city", QStringLiteral("Lahore"));
        // The second request goes out, which shows that old messages from the service do not block
        // a new try.
        submitAndWait(2);
        QCOMPARE(error("libraryName"), QString());
        QCOMPARE(error("phone"), QString());
        QCOMPARE(error("country"), QString());
    }

    void aConflictShowsTheMessageAndReloads()
    {
        app->fake.reply(post, ownerPath,
                        FakeReply::json(409, {{"message", "You already have a request under review."}}));
        open();
        fillIn();
        // Changed after the first load has been answered with 404, so just the reload caused by
        // the conflict finds the pending application.
        app->fake.reply(get, ownerPath, FakeReply::json(200, latest("pending")));
        submitAndWait(1);
        QVERIFY(waitUntil([&] { return toastText() == QStringLiteral("You already have a request under review."); }));
        QVERIFY(waitUntil([&] { return screen()->shows() == RequestOwnerScreen::Shows::Status; }));
        // One load from opening and one from the conflict; a higher number would mean that the
        // screen reloads twice.
        QCOMPARE(loads(), 2);
    }

    // "OK" reloads and shows the new application; Escape only closes the notice.
    void theSuccessNotice_data()
    {
        QTest::addColumn<bool>("pressOk");
        QTest::newRow("OK") << true;
        QTest::newRow("Escape") << false;
    }

    void theSuccessNotice()
    {
        QFETCH(bool, pressOk);
        // The message is empty on purpose, so the notice has to fall back on its own text, which
        // is checked below.
        app->fake.reply(
            post, ownerPath,
            FakeReply::json(201, {{"success", true}, {"message", ""}, {"data", latest("pending")["data"]}}));
        open();
        fillIn();
        // Ready for the reload that "OK" causes. With Escape it must not be asked for, which the
        // count of loads shows.
        app->fake.reply(get, ownerPath, FakeReply::json(200, latest("pending")));
        submitAndWait(1);
        QVERIFY(waitUntil([&] { return dialogButton(QStringLiteral("okButton")) != nullptr; }));
        QWidget* notice = OverlayHost::of(&app->window)->topOverlay();
        QVERIFY(showsText(notice, QStringLiteral("We’ll review your request and get back to you.")));
        if (pressOk)
            dialogButton(QStringLiteral("okButton"))->click();
        else
            QTest::keyClick(dialogButton(QStringLiteral("okButton")), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !OverlayHost::of(&app->window)->hasOpenOverlay(); }));
        settle();
        if (pressOk) {
            QVERIFY(waitUntil([&] { return screen()->shows() == RequestOwnerScreen::Shows::Status; }));
            QCOMPARE(screen()->statusCard()->pill()->text(), QStringLiteral("Under review"));
        } else {
            // The load from opening is still the only one, and the form stays with its entries in
            // place.
            QCOMPARE(loads(), 1);
            QCOMPARE(screen()->shows(), RequestOwnerScreen::Shows::Form);
            QCOMPARE(field("bank")->text(), QStringLiteral("HBL"));
        }
    }

    // --- On the desktop

    void theKeyboardWorksTheForm()
    {
        open();
        // Tab goes down the fields in their order.
        field("libraryName")->editor()->setFocus();
        // The Tab keys go to whichever widget has the focus, so the walk starts only after the
        // first field really holds it.
        QVERIFY(waitUntil([&] { return QApplication::focusWidget() == field("libraryName")->editor(); }));
        QList<QWidget*> visited;
        // Twelve steps, one for each entry in the list below. The walk starts on the library name,
        // which is therefore not in that list.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        // No plan is chosen, so the payment fields are hidden and Tab passes from the IBAN
        // straight to the submit button.
        const QList<QWidget*> expected{form()->typeChip(QStringLiteral("public")),
                                       form()->typeChip(QStringLiteral("private")),
                                       field("country")->editor(),
                                       field("city")->editor(),
                                       field("address")->editor(),
                                       field("phone")->editor(),
                                       field("email")->editor(),
                                       field("bank")->editor(),
                                       field("accountTitle")->editor(),
                                       field("accountNumber")->editor(),
                                       field("iban")->editor(),
                                       form()->submitButton()};
        QCOMPARE(visited, expected);
        // Enter and Space open a picker field.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            field("plan")->editor()->setFocus();
            QTest::keyClick(field("plan")->editor(), key);
            QVERIFY(waitUntil([&] { return openSheet() != nullptr; }));
            // Closes the sheet without choosing, so the second key starts from the same state as
            // the first.
            QTest::keyClick(openSheet()->list(), Qt::Key_Escape);
            QVERIFY(waitUntil([&] { return openSheet() == nullptr; }));
        }
        // The IBAN is upper case as typed; a phone takes no letters.
        typeInto(field("iban"), QStringLiteral("pk36 mezn"));
        QCOMPARE(field("iban")->text(), QStringLiteral("PK36 MEZN"));
        // The letters are dropped one by one while digits, blanks and signs stay, so "abc-123"
        // leaves "-123".
        typeInto(field("phone"), QStringLiteral("+92 (300) abc-123"));
        QCOMPARE(field("phone")->text(), QStringLiteral("+92 (300) -123"));
    }

    void theAccountToPayIntoCanBeCopied()
    {
        open();
        choose("plan", QStringLiteral("Pro · PKR 15,000 · 1 year"));
        // The account to pay into appears once a paid plan is chosen. Its rows come from
        // bankDetails(), in this order.
        QCOMPARE(form()->accountCard()->rows(),
                 (QStringList{"Bank: Meezan Bank", "Account title: ZARVO Pvt Ltd", "Account number: 0101-22",
                              "IBAN: PK36MEZN0001"}));
        form()->accountCard()->copyButton(QStringLiteral("IBAN"))->click();
        // The copy holds the bare value, without the "IBAN: " that its row shows.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("PK36MEZN0001"));
    }

    void urduReadsRightToLeft()
    {
        // Set before the screen is opened, so it is built in Urdu from the start; init() had
        // chosen the default.
        useKitTheme(QStringLiteral("ur"));
        open();
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        submit();
        QCOMPARE(error("plan"), QStringLiteral("پلان منتخب کریں۔"));
        QCOMPARE(form()->submitButton()->label(), QStringLiteral("درخواست جمع کرائیں"));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The class is
// declared in a source file, so the code moc generates for it has to be included here.
QTEST_MAIN(TestRequestOwnerScreen)
#include "tst_request_owner_screen.moc"
