/*
 * Fills in and submits the registration form in a window whose requests go to a fake server, then
 * checks the messages, the JSON sent and the routes that follow. A test normally sets the answer
 * to the registration request, calls open() to load the countries and cities, then fillIn() and
 * submit(). Steps that depend on a request or an overlay are awaited with waitUntil(), while local
 * validation is read straight after the click. The window, the navigator and the recorded requests
 * belong to one fixture, rebuilt for each test and data row, so request counts start from zero.
 */
#include <QtTest>

#include "models/auth_args.h"
#include "models/content_page_type.h"
#include "providers/shell_state.h"
#include "support/app_window_fixture.h"
#include "support/row_routed_window.h"
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "views/account/sign_in/email_verification_screen.h"
#include "views/account/sign_in/register_screen.h"
#include "views/account/sign_in/desktop_staff_only_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QLineEdit>
#include <QListView>

namespace {

const QString registerRoute = QStringLiteral("/register");
const QString get = QStringLiteral("GET");
const QString post = QStringLiteral("POST");
const QString optionsPath = QStringLiteral("auth/base-data");
const QString registerPath = QStringLiteral("auth/register");

// Expected texts with Urdu letters or curly quotes are UTF-8 bytes in the source and must be
// decoded as such to compare equal to the widget's text.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

Json city(qint64 id, const char* name)
{
    return Json{{"id", id}, {"name", name}};
}

// Pakistan with two cities; with `others`, a country the phone tables do not know.
Json options(bool others)
{
    // The ids matter to the tests: choosing Pakistan and Lahore has to send country_id 1 and
    // city_id 10, and Karachi has to be 11.
    Json countries = Json::array();
    countries.push_back(Json{
        {"id", 1}, {"name", "Pakistan"}, {"city_options", Json::array({city(10, "Lahore"), city(11, "Karachi")})}});
    // With a second country the screen leaves the choice open; with Pakistan alone it chooses it
    // by itself, which would hide the "no country yet" state.
    if (others)
        countries.push_back(
            Json{{"id", 2}, {"name", "Atlantis"}, {"city_options", Json::array({city(20, "Poseidonia")})}});
    return Json{{"data", {{"countries", countries}}}};
}

}  // namespace

// The registration screen through its own route row (its name shows the staff-only
// notice on the desktop), over the rest of the route table, in an active window.
class TestRegisterScreen : public QObject
{
    Q_OBJECT

private:
    // Owns the window, the fake server and the provider container; navigator points into it and is
    // valid between init() and cleanup().
    std::unique_ptr<RowRoutedWindow> service;
    Navigator* navigator = nullptr;

    // Finds the form on the current page, so it no longer finds it once another page has taken
    // over. The helpers below dereference it, and tests that leave the form must stop using them.
    RegisterScreen* screen() const
    {
        return findByName<RegisterScreen>(navigator->currentPage(), QStringLiteral("registerScreen"));
    }
    AppTextField* field(const char* name) const
    {
        return screen()->findChild<AppTextField*>(QString::fromLatin1(name));
    }
    AppButton* createButton() const { return screen()->findChild<AppButton*>(QStringLiteral("createAccountButton")); }
    FormErrorBanner* banner() const { return screen()->findChild<FormErrorBanner*>(QStringLiteral("formBanner")); }
    // Asks whether the banner would show if the form did, so the answer does not depend on the
    // state of the window around it.
    bool bannerShown() const { return banner()->isVisibleTo(screen()); }
    AppLabel* agreementError() const { return screen()->findChild<AppLabel*>(QStringLiteral("agreementError")); }
    AppCheckbox* tick() const { return screen()->findChild<AppCheckbox*>(QStringLiteral("agreementCheckbox")); }
    // An empty string stands for "no error", which lets the data rows write "" for an accepted
    // field.
    QString error(const char* name) const { return field(name)->errorText().value_or(QString()); }
    // Empty while the label is hidden, even if it still holds a text, so an empty result means
    // that no code is shown to the user.
    QString dialCode() const
    {
        auto* label = screen()->findChild<AppLabel*>(QStringLiteral("dialCode"));
        return label->isVisibleTo(screen()) ? label->text() : QString();
    }
    OverlayHost* overlays() const { return OverlayHost::find(&service->window); }
    // Null when there is no overlay host, when nothing is open, or when the top overlay is of
    // another kind; choose() relies on this to see a sheet open and close.
    OptionPickerSheet* picker() const
    {
        OverlayHost* host = overlays();
        return host ? qobject_cast<OptionPickerSheet*>(host->topOverlay()) : nullptr;
    }
    QString toastText() const
    {
        const OverlayHost* host = OverlayHost::find(&service->window);
        auto* toast = host ? qobject_cast<ToastMessage*>(host->currentToast()) : nullptr;
        return toast ? toast->text() : QString();
    }
    // The parsed bodies of the registration requests, in the order they are returned by the fake
    // server; the request for the options is left out because it has another method and path.
    QList<Json> sentBodies() const
    {
        QList<Json> bodies;
        for (const RecordedRequest& request : service->fake.requestsTo(post, registerPath))
            bodies.append(Json::parse(request.body.toStdString()));
        return bodies;
    }

    // Brings the form to the state where a user can start: options loaded and spinner gone. A
    // failed check returns from this helper alone, and the calling test then goes on with its next
    // line.
    void open(const Json& answer = options(true), const AuthArgs& args = {})
    {
        // The answer has to be in place before the push, because opening the page is what sends
        // the request for the options.
        service->fake.reply(get, optionsPath, FakeReply::json(200, answer));
        // Puts a page below the form, so that a test can tell replacing the form from pushing over
        // it: the stack becomes /login, /register.
        navigator->pushNamed(QStringLiteral("/login"));
        navigator->pushNamed(registerRoute, QVariant::fromValue(args));
        QVERIFY(screen());
        QVERIFY(service->fake.waitForRequests(1));
        // The request having arrived does not mean its answer has been handled; the hidden spinner
        // does, and pickers opened earlier would have no options to offer.
        QVERIFY(waitUntil([this] {
            return !screen()->findChild<QWidget*>(QStringLiteral("countrySpinner"))->isVisibleTo(screen());
        }));
    }

    // Taps a picker field and chooses the option with that label.
    void choose(const char* fieldName, const QString& label)
    {
        QTest::mouseClick(field(fieldName)->editor(), Qt::LeftButton);
        QVERIFY(waitUntil([this] { return picker() != nullptr; }));
        OptionPickerSheet* sheet = picker();
        // indexOf() gives -1 for a label that is not offered, and the check then prints the labels
        // that are.
        const qsizetype row = sheet->visibleLabels().indexOf(label);
        QVERIFY2(row >= 0, qPrintable(sheet->visibleLabels().join(u',')));
        sheet->list()->setCurrentIndex(sheet->list()->model()->index(int(row), 0));
        QTest::keyClick(sheet->list(), Qt::Key_Return);
        // Waits for the sheet to go, or the next choose() would find this one still on top and
        // take it for its own.
        QVERIFY(waitUntil([this] { return picker() == nullptr; }));
    }

    // Everything the form needs, the agreement included.
    void fillIn(const QString& country = QStringLiteral("Pakistan"), const QString& cityName = QStringLiteral("Lahore"),
                const QString& phone = QStringLiteral("0300 1234567"))
    {
        // The outer spaces are deliberate input: the name and the email must be sent without them,
        // the password with its leading space.
        typeInto(field("nameField"), QStringLiteral(" Amina Khan "));
        typeInto(field("emailField"), QStringLiteral("amina@example.org "));
        // The order counts: the city picker needs a country, a change of country empties the city,
        // and the country decides which characters and numbers the phone field accepts.
        choose("countryField", country);
        choose("cityField", cityName);
        typeInto(field("phoneField"), phone);
        typeInto(field("passwordField"), QStringLiteral(" secret-12"));
        typeInto(field("confirmPasswordField"), QStringLiteral(" secret-12"));
        // A click toggles the box, so fillIn() expects it to be unticked; a second call on the
        // same form would take the agreement back.
        QTest::mouseClick(tick(), Qt::LeftButton);
        QVERIFY(screen()->agreed());
    }

    void submit() { QTest::mouseClick(createButton(), Qt::LeftButton); }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        service = std::make_unique<RowRoutedWindow>(registerRoute);
        navigator = service->navigator;
        service->window.resize(520, 1100);
    }

    void cleanup() { service.reset(); }

    void theRouteNameShowsTheStaffOnlyNotice()
    {
        // Uses the plain page factory instead of the window's own row for the form. The page may
        // be the notice itself or contain it, and findChild() does not look at the page itself.
        Navigator table(service->generator.pageFactory());
        table.pushNamed(registerRoute);
        QVERIFY(table.currentPage()->findChild<DesktopStaffOnlyScreen*>()
                || qobject_cast<DesktopStaffOnlyScreen*>(table.currentPage()));
    }

    void aSingleCountryIsChosenAtOnce()
    {
        // The email handed over in the arguments must appear in its field, and the one country
        // must be chosen without a tap, dial code and example number included.
        open(options(false), AuthArgs{.email = QStringLiteral("amina@example.org")});
        QVERIFY(waitUntil([this] { return screen()->chosenCountry().has_value(); }));
        QCOMPARE(field("countryField")->text(), QStringLiteral("Pakistan"));
        QCOMPARE(dialCode(), QStringLiteral("+92"));
        QVERIFY(!field("phoneField")->lineEdit()->placeholderText().isEmpty());
        QCOMPARE(field("emailField")->text(), QStringLiteral("amina@example.org"));
        choose("cityField", QStringLiteral("Karachi"));
        QCOMPARE(screen()->chosenCity()->id, 11);
    }

    void anotherCountryEmptiesTheCity()
    {
        open();
        QVERIFY(!screen()->chosenCountry());
        QCOMPARE(dialCode(), QString());
        QCOMPARE(field("phoneField")->lineEdit()->placeholderText(), QStringLiteral("Choose your country first"));
        choose("countryField", QStringLiteral("Pakistan"));
        choose("cityField", QStringLiteral("Lahore"));

        // Choosing the same country again is no change and must keep the city; only the switch to
        // Atlantis below may empty it.
        choose("countryField", QStringLiteral("Pakistan"));
        QCOMPARE(field("cityField")->text(), QStringLiteral("Lahore"));

        choose("countryField", QStringLiteral("Atlantis"));
        QVERIFY(!screen()->chosenCity());
        QCOMPARE(field("cityField")->text(), QString());
        // No numbering rules for it: the phone icon, no example number.
        QCOMPARE(dialCode(), QString());
        QCOMPARE(field("phoneField")->lineEdit()->placeholderText(), QString());
    }

    void cityBeforeCountry()
    {
        open();
        QTest::mouseClick(field("cityField")->editor(), Qt::LeftButton);
        QVERIFY(waitUntil([this] { return !toastText().isEmpty(); }));
        QCOMPARE(toastText(), QStringLiteral("Choose your country first."));
        // The toast takes the place of the picker: without a country there are no cities to list.
        QVERIFY(!picker());
    }

    void failedOptionsLoadIsRetriedFromTheCountryField()
    {
        // Does not use open(), which would install a good answer first. The failure is given once,
        // so the retry gets whatever reply is registered by then.
        service->fake.replyOnce(get, optionsPath, FakeReply::json(500, Json{{"message", "Server error"}}));
        navigator->pushNamed(registerRoute);
        QVERIFY(service->fake.waitForRequests(1));
        QVERIFY(waitUntil([this] {
            return !screen()->findChild<QWidget*>(QStringLiteral("countrySpinner"))->isVisibleTo(screen());
        }));
        // Must come before the click, because the click is what starts the second request.
        service->fake.reply(get, optionsPath, FakeReply::json(200, options(true)));

        QTest::mouseClick(field("countryField")->editor(), Qt::LeftButton);

        QVERIFY(waitUntil([this] { return !toastText().isEmpty(); }));
        QCOMPARE(toastText(), text("Couldn’t load countries and cities. Trying again…"));
        QVERIFY(!picker());
        // Counts requests from the start of the test: the failed one and the retry.
        QVERIFY(service->fake.waitForRequests(2));
        QVERIFY(waitUntil([this] {
            return !screen()->findChild<QWidget*>(QStringLiteral("countrySpinner"))->isVisibleTo(screen());
        }));
        // Atlantis can be picked only if the second answer reached the form.
        choose("countryField", QStringLiteral("Atlantis"));
    }

    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // the field's text after typing
        QTest::addColumn<QString>("message");  // empty: accepted
        // Empty when the form must refuse the number, in which case no request may be sent at all.
        QTest::addColumn<QString>("sent");
        const QString pakistani = QStringLiteral("Enter a valid Pakistan mobile number.");
        const QString anyNumber = QStringLiteral("Please enter a valid phone number.");
        // Spaces and the dash are dropped and the leading 0 gives way to the dial code: 0300
        // 123-4567 becomes 3001234567, then +923001234567.
        QTest::newRow("Pakistani mobile") << "Pakistan"
                                          << "0300 123-4567"
                                          << "0300 123-4567"
                                          << ""
                                          << "+923001234567";
        QTest::newRow("Pakistani landline") << "Pakistan"
                                            << "042 35761234"
                                            << "042 35761234" << pakistani << "";
        // With a dial code shown the field refuses a typed plus. What is left, 300 1234567, lacks
        // the leading 0 and must still give the same number as the row with it.
        QTest::newRow("plus blocked with rules") << "Pakistan"
                                                 << "+300 1234567"
                                                 << "300 1234567"
                                                 << ""
                                                 << "+923001234567";
        QTest::newRow("no rules, international") << "Atlantis"
                                                 << "+44 20-7946 0958"
                                                 << "+44 20-7946 0958"
                                                 << ""
                                                 << "+442079460958";
        // Without rules for the country the number must be written internationally: a plus, a
        // first digit other than 0, and more than six digits, as this row and the next two show.
        QTest::newRow("no rules, plus and zero") << "Atlantis"
                                                 << "+0123456789"
                                                 << "+0123456789" << anyNumber << "";
        QTest::newRow("no rules, without plus") << "Atlantis"
                                                << "442079460958"
                                                << "442079460958" << anyNumber << "";
        QTest::newRow("no rules, six digits") << "Atlantis"
                                              << "+123456"
                                              << "+123456" << anyNumber << "";
        // Just the letters go; the spaces on both sides of them stay, which leaves two in a row in
        // the field but none in the number sent.
        QTest::newRow("letters dropped") << "Atlantis"
                                         << "+44 abc 2079460958"
                                         << "+44  2079460958"
                                         << ""
                                         << "+442079460958";
        // 23 characters are typed and the field keeps 20, spaces and plus included. That cuts the
        // last three digits and leaves 14 to send.
        QTest::newRow("the 21st character") << "Atlantis"
                                            << "+1 234 567 890 123 4567"
                                            << "+1 234 567 890 123 4"
                                            << ""
                                            << "+12345678901234";
    }

    void phoneNumbers()
    {
        QFETCH(QString, country);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        // An error answer keeps the form on the page after an accepted number, so its fields can
        // still be read below.
        service->fake.reply(post, registerPath, FakeReply::json(500, Json{{"message", "Server error"}}));
        open();
        const QString cityName
            = country == QLatin1String("Pakistan") ? QStringLiteral("Lahore") : QStringLiteral("Poseidonia");
        fillIn(country, cityName, typed);
        QCOMPARE(field("phoneField")->text(), shown);

        submit();

        QCOMPARE(error("phoneField"), message);
        if (sent.isEmpty()) {
            // Gives a request sent by mistake the time to arrive; checked at once, the empty list
            // would prove nothing.
            settle();
            QVERIFY(sentBodies().isEmpty());
        } else {
            QVERIFY(waitUntil([this] { return sentBodies().size() == 1; }));
            QCOMPARE(sentBodies().first().at("phone").get<std::string>(), sent.toStdString());
        }
    }

    void theAgreementMustBeTicked()
    {
        open();
        fillIn();
        // fillIn() has ticked the box, so this click unticks it and leaves the agreement as the
        // one thing missing.
        QTest::mouseClick(tick(), Qt::LeftButton);
        QVERIFY(!screen()->agreed());
        submit();
        QVERIFY(agreementError()->isVisibleTo(screen()));
        QCOMPARE(agreementError()->text(), QStringLiteral("Please accept the Terms of Use and Privacy Notice."));
        QVERIFY(tick()->hasError());
        settle();
        QVERIFY(sentBodies().isEmpty());

        // A click on the sentence outside its links ticks the box too.
        QWidget* sentence = screen()->findChild<QWidget*>(QStringLiteral("agreementSentence"));
        // Clicks 4 pixels in from the edge where the sentence starts, which is the right edge in a
        // right-to-left layout, at half its height.
        const bool rightToLeft = sentence->layoutDirection() == Qt::RightToLeft;
        QTest::mouseClick(sentence, Qt::LeftButton, {},
                          QPoint(rightToLeft ? sentence->width() - 4 : 4, sentence->height() / 2));
        QVERIFY(waitUntil([this] { return screen()->agreed(); }));
        QVERIFY(!agreementError()->isVisibleTo(screen()));
        QVERIFY(!tick()->hasError());
    }

    void theLinksOpenTheTermsAndThePrivacyNotice_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<ContentPageType>("page");
        QTest::newRow("terms") << "terms" << ContentPageType::Terms;
        QTest::newRow("privacy") << "privacy" << ContentPageType::Privacy;
    }

    void theLinksOpenTheTermsAndThePrivacyNotice()
    {
        QFETCH(QString, link);
        QFETCH(ContentPageType, page);
        open();
        auto* sentence = screen()->findChild<QLabel*>(QStringLiteral("agreementSentence"));
        // Emits the label's signal directly, so the test does not depend on where the link falls
        // in the wrapped sentence.
        Q_EMIT sentence->linkActivated(link);
        QVERIFY(waitUntil([this] { return routeNames(*navigator).endsWith(QStringLiteral("/content_page")); }));
        QCOMPARE(navigator->currentRoute().arguments.value<ContentPageType>(), page);
    }

    void aFailedSubmitKeepsTheForm_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QStringList>("fieldErrors");  // email, city, confirmation
        QTest::addColumn<QString>("bannerMessage");  // empty: no banner
        // The message for "city" must show at the city field, and the empty list under "city_id"
        // must not hide it. As the errors all have a field, the banner stays away.
        QTest::newRow("field errors") << FakeReply::json(422,
                                                         Json{{"message", "The given data was invalid."},
                                                              {"errors",
                                                               {{"email", {"The email has already been taken."}},
                                                                {"city_id", Json::array()},
                                                                {"city", {"Choose a city we serve."}},
                                                                {"password_confirmation", {"Does not match."}}}}})
                                      << QStringList{"The email has already been taken.", "Choose a city we serve.",
                                                     "Does not match."}
                                      << "";
        // Status 200 alone is no success: "success": false must be treated as a failure, with the
        // server's message in the banner.
        QTest::newRow("success false") << FakeReply::json(200,
                                                          Json{{"success", false}, {"message", "Sign-up is closed."}})
                                       << QStringList{"", "", ""} << "Sign-up is closed.";
        // For a 500 the banner shows its own wording and not the message from the body.
        QTest::newRow("500") << FakeReply::json(500, Json{{"message", "Server error"}}) << QStringList{"", "", ""}
                             << "Internal server error";
        // The star means that a banner must appear but its wording is not compared.
        QTest::newRow("no connection") << FakeReply::closeWithoutAnswer() << QStringList{"", "", ""} << "*";
    }

    void aFailedSubmitKeepsTheForm()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QStringList, fieldErrors);
        QFETCH(QString, bannerMessage);
        service->fake.reply(post, registerPath, answer);
        open();
        fillIn();

        submit();

        // Either sign ends the wait, since the rows with a banner have no field errors and the
        // other way round. The longer limit leaves room for the dropped connection.
        QVERIFY(waitUntil([this] { return bannerShown() || !error("emailField").isEmpty(); }, 8000));
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE((QStringList{error("emailField"), error("cityField"), error("confirmPasswordField")}), fieldErrors);
        QCOMPARE(bannerShown(), !bannerMessage.isEmpty());
        if (bannerShown()) {
            QCOMPARE(banner()->title(), text("Couldn’t create your account"));
            if (bannerMessage != QLatin1String("*"))
                QCOMPARE(banner()->message(), bannerMessage);
        }
        // The fields keep what was typed, spaces included; trimming is applied to the request, not
        // to the form.
        QCOMPARE(field("nameField")->text(), QStringLiteral(" Amina Khan "));
        QCOMPARE(field("countryField")->text(), QStringLiteral("Pakistan"));
        QCOMPARE(field("cityField")->text(), QStringLiteral("Lahore"));
        QCOMPARE(field("phoneField")->text(), QStringLiteral("0300 1234567"));
        QCOMPARE(field("confirmPasswordField")->text(), QStringLiteral(" secret-12"));
        QVERIFY(screen()->agreed());
        // Taken before the second click, so the wait below looks for growth and needs no fixed
        // number of earlier requests.
        const int sentBefore = int(service->fake.requestsTo(post, registerPath).size());

        // Submitting again without an edit must send a request, so messages left by the server may
        // not block the form the way local errors do.
        submit();

        QVERIFY(waitUntil([&] { return service->fake.requestsTo(post, registerPath).size() > sentBefore; }, 8000));
        const QList<Json> bodies = sentBodies();
        QCOMPARE(bodies.last(), bodies.first());
        // Name and email are trimmed, both passwords keep their leading space, the places go as
        // ids and the phone in international form. The agreement is not part of the body.
        const Json expected = Json::parse(R"({"name": "Amina Khan", "email": "amina@example.org",
            "password": " secret-12", "password_confirmation": " secret-12", "country_id": 1, "city_id": 10,
            "phone": "+923001234567", "role": "public"})");
        // Compared as text, so that a mismatch prints both bodies.
        QCOMPARE(QString::fromStdString(bodies.first().dump()), QString::fromStdString(expected.dump()));
        settle();
    }

    void editingAFieldRemovesItsServerMessage()
    {
        service->fake.reply(
            post, registerPath,
            FakeReply::json(
                422, Json{{"message", "Invalid."}, {"errors", {{"password_confirmation", {"Does not match."}}}}}));
        open();
        fillIn();
        submit();
        QVERIFY(waitUntil([this] { return error("confirmPasswordField") == QLatin1String("Does not match."); }));
        QVERIFY(!bannerShown());
        // The edit drops the server's message, and the local check takes its place because the
        // confirmation now differs from " secret-12".
        typeInto(field("confirmPasswordField"), QStringLiteral("x"));
        QCOMPARE(error("confirmPasswordField"), text("Passwords don’t match."));
    }

    void anAnswerAskingForTheCodeHandsOverToTheCodePage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        QTest::newRow("with a message") << "Check your inbox."
                                        << "Check your inbox.";
        // With an empty message the toast is built from the email in the form, without the space
        // typed after it.
        QTest::newRow("without") << ""
                                 << "We sent a code to amina@example.org.";
    }

    void anAnswerAskingForTheCodeHandsOverToTheCodePage()
    {
        QFETCH(QString, message);
        QFETCH(QString, toast);
        service->fake.reply(post, registerPath,
                            FakeReply::json(201,
                                            Json{{"success", true},
                                                 {"message", message.toStdString()},
                                                 {"data", {{"requires_verification", true}}}}));
        open();
        fillIn();
        submit();

        QVERIFY(waitUntil([this] { return routeNames(*navigator).endsWith(QStringLiteral("/verify_email")); }));
        // The code page takes the place of the form, so going back leads to /login and not to a
        // form already sent.
        QCOMPARE(routeNames(*navigator), (QStringList{"/login", "/verify_email"}));
        auto* codePage
            = findByName<EmailVerificationScreen>(navigator->currentPage(), QStringLiteral("emailVerificationScreen"));
        QVERIFY(codePage);
        // The code page receives the trimmed email and the password exactly as typed; codeJustSent
        // tells it that a code is already on its way.
        const AuthArgs args = navigator->currentRoute().arguments.value<AuthArgs>();
        QCOMPARE(args.email, std::optional<QString>(QStringLiteral("amina@example.org")));
        QCOMPARE(args.password, std::optional<QString>(QStringLiteral(" secret-12")));
        QVERIFY(args.codeJustSent);
        QCOMPARE(toastText(), toast);
        // An account that still waits for its code must not count as signed in.
        QVERIFY(!service->container.read(currentUserProvider));
        // Leaves time for a stray request from the code page before the recorded ones are
        // searched.
        settle();
        // The code was just sent: the code page asks for none.
        for (const RecordedRequest& request : service->fake.requests())
            QVERIFY2(!request.path.contains(QLatin1String("resend")), qPrintable(request.path));
    }

    void aVerifiedAnswerWithATokenFinishesTheSignIn()
    {
        // The token and a user with a verification date are what let the form sign in directly, in
        // contrast to the answer with requires_verification.
        service->fake.reply(post, registerPath,
                            FakeReply::json(201,
                                            Json{{"success", true},
                                                 {"message", "Welcome!"},
                                                 {"data",
                                                  {{"token", "reader-token"},
                                                   {"user",
                                                    {{"id", 5},
                                                     {"name", "Amina Khan"},
                                                     {"email", "amina@example.org"},
                                                     {"email_verified_at", "2026-01-01T00:00:00Z"}}}}}}));
        open();
        fillIn();
        submit();

        QVERIFY(waitUntil([this] { return service->container.read(currentUserProvider).has_value(); }));
        QCOMPARE(service->container.read(currentUserProvider)->name,
                 std::optional<QString>(QStringLiteral("Amina Khan")));
        // The toast has its own wording here; the server's "Welcome!" is not shown.
        QCOMPARE(toastText(), QStringLiteral("Account created."));
        QVERIFY(waitUntil([this] { return !routeNames(*navigator).contains(registerRoute); }));
    }

    void placesWithoutIdsGoByName()
    {
        // The other form of the options: no ids, and the cities as plain names under "cities"
        // instead of objects under "city_options".
        const Json answer{
            {"data",
             {{"countries", Json::array({Json{{"name", "Atlantis"}, {"cities", Json::array({"Poseidonia"})}}})}}}};
        service->fake.reply(post, registerPath, FakeReply::json(500, Json{{"message", "Server error"}}));
        open(answer);
        // The single country is chosen by the form itself; fillIn() then picks it again, which
        // changes nothing.
        QVERIFY(waitUntil([this] { return screen()->chosenCountry().has_value(); }));
        fillIn(QStringLiteral("Atlantis"), QStringLiteral("Poseidonia"), QStringLiteral("+44 20 7946 0958"));
        submit();
        QVERIFY(waitUntil([this] { return sentBodies().size() == 1; }));
        const Json body = sentBodies().first();
        // Without ids the keys are left out altogether, not sent as null, and the names go under
        // "country" and "city".
        QVERIFY(!body.contains("country_id"));
        QVERIFY(!body.contains("city_id"));
        QCOMPARE(body.at("country").get<std::string>(), std::string("Atlantis"));
        QCOMPARE(body.at("city").get<std::string>(), std::string("Poseidonia"));
        settle();
    }

    void urdu()
    {
        // Set before open(), so that the form is built with Urdu texts and a right-to-left layout.
        useKitTheme(QStringLiteral("ur"));
        open();
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(createButton()->label(), text("اکاؤنٹ بنائیں"));
        QCOMPARE(screen()->findChild<AppLabel*>(QStringLiteral("registerHeading"))->text(), text("اپنا اکاؤنٹ بنائیں"));
        choose("countryField", QStringLiteral("Pakistan"));
        // A landline number, so the phone field fails by the Pakistan rules, while name, city and
        // agreement are left undone; one click must report them together.
        typeInto(field("phoneField"), QStringLiteral("042 35761234"));
        submit();
        QCOMPARE(error("nameField"), text("براہ کرم اپنا پورا نام درج کریں۔"));
        QCOMPARE(error("cityField"), text("اپنا شہر منتخب کریں۔"));
        // The country's name comes from the options and stays as the server wrote it inside the
        // Urdu sentence.
        QCOMPARE(error("phoneField"), text("Pakistan کا درست موبائل نمبر درج کریں۔"));
        QCOMPARE(agreementError()->text(), text("براہ کرم استعمال کی شرائط اور رازداری نوٹس قبول کریں۔"));
    }
};

// Supplies main() with an application object for the widgets. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRegisterScreen)
#include "tst_register_screen.moc"
