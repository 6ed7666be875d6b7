/*
 * Tests the page that checks an emailed code, inside the application window and against a fake
 * service. A test scripts the replies, opens the page with its arguments, enters digits and then
 * waits for the routes, the toast and the requests that follow. Those arguments choose the path:
 * whether opening sends a code, which request sends another, and whether a right code leads to the
 * reset page, the staff home or the sign-in screen. Replies must be set before the page opens,
 * since opening may already send a request. Countdowns run on a shared time value that tests
 * increase instead of sleeping.
 */
#include <QtTest>

#include "models/auth_args.h"
#include "providers/account_state.h"
#include "providers/shell_state.h"
#include "route/desktop_auth_frame.h"
#include "support/app_window_fixture.h"
#include "support/sample_accounts.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/clock.h"
#include "views/account/sign_in/email_verification_screen.h"
#include "views/account/sign_in/login_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/otp_code_field.h"
#include "widgets/text_fields.h"

#include <QLineEdit>

namespace {

const QString post = QStringLiteral("POST");
// The two code requests are given as full paths. The shorter ones below have no leading slash and
// are sent under /api/v1/, so forgotPath is recorded as /api/v1/auth/forgot-password.
const QString verifyPath = QStringLiteral("/api/auth/verify-otp");
const QString resendPath = QStringLiteral("/api/auth/resend-otp");
const QString forgotPath = QStringLiteral("auth/forgot-password");
const QString loginPath = QStringLiteral("auth/login");
const QString address = QStringLiteral("amina@example.org");

// The address is unverified on purpose: when a test later finds a verified user, the page must
// have set that itself and not copied it from the answer.
Json staffJson()
{
    return Json{{"id", 7},
                {"name", "Amina Qureshi"},
                {"email", "amina@example.org"},
                {"email_verified", false},
                {"staff", {{"role", "owner"}}}};
}

// Success with a message but no data, so there is no token to start a session with.
FakeReply ok(const char* message = "OK")
{
    return FakeReply::json(200, Json{{"success", true}, {"message", message}});
}

// By default no code has been sent yet, so the page requests one when it opens. Without a password
// it can't sign in by itself after the check.
AuthArgs argsFor(std::optional<QString> email, bool codeJustSent = false, bool forPasswordReset = false,
                 std::optional<QString> password = std::nullopt)
{
    AuthArgs args;
    args.email = std::move(email);
    args.codeJustSent = codeJustSent;
    args.forPasswordReset = forPasswordReset;
    args.password = std::move(password);
    return args;
}

// Marks a row that expects no sign-in request.
FakeReply noSignIn()
{
    FakeReply none;
    // No HTTP answer has status 0, so the marker can't be mistaken for a refused sign-in such as
    // the row with 500.
    none.status = 0;
    return none;
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

// The code page in the application's root stack, over the fake service, with a clock
// the tests move by hand.
class TestEmailVerificationScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;
    // Milliseconds. The value changes only when a test adds to it, so the real time spent in waits
    // doesn't shorten a countdown.
    qint64 now = 1'800'000'000'000;

    // Null when another page is on top. The helpers below use the result unchecked, so call them
    // only while the code page is showing.
    EmailVerificationScreen* screen() const
    {
        return findByName<EmailVerificationScreen>(app->navigator->currentPage(),
                                                   QStringLiteral("emailVerificationScreen"));
    }
    OtpCodeField* code() const { return screen()->findChild<OtpCodeField*>(QStringLiteral("codeField")); }
    AppButton* verifyButton() const { return screen()->findChild<AppButton*>(QStringLiteral("verifyButton")); }
    AppButton* resendButton() const { return screen()->findChild<AppButton*>(QStringLiteral("resendButton")); }
    // Empty when no toast is up, so a comparison fails with a readable message instead of
    // crashing.
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }

    // The page named by below goes underneath first, so that going back has somewhere to land; an
    // empty name adds nothing.
    void open(const AuthArgs& args, const QString& below = QStringLiteral("/login"))
    {
        if (!below.isEmpty())
            app->navigator->pushNamed(below);
        app->navigator->pushNamed(QStringLiteral("/verify_email"), QVariant::fromValue(args));
        QVERIFY(screen());
        settle();
    }

    // Sends the digits one key at a time to the inner line edit, so the field filters them as it
    // would for a user. The sixth digit starts the check, with no press on the button.
    void typeCode(const QString& digits)
    {
        code()->input()->setFocus();
        QTest::keyClicks(code()->input(), digits);
    }

    bool waitForLabel(const QString& label)
    {
        // The page needs a moment to notice that the clock has moved, so the label is polled for
        // up to three seconds.
        return waitUntil([&] { return resendButton()->label() == label; }, 3000);
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        // Set before the window exists, so that its pages start their waits on the test's time.
        Clock::setSource([this] { return now; });
        app = std::make_unique<AppWindowFixture>();
    }

    void cleanup()
    {
        // The window goes first, while the clock it reads still works; the empty source then drops
        // the lambda that holds this test object.
        app.reset();
        Clock::setSource({});
    }

    // --- the code sent on entry and the wait for the next

    void entryFromSignInSendsOneCodeAndCountsDown()
    {
        // With codeJustSent false, opening the page is enough to send the code. The password in
        // the arguments stays out of this request, whose body holds the address alone.
        app->fake.reply(post, resendPath, ok());
        open(argsFor(address, false, false, QStringLiteral("secret-1")));

        QVERIFY(app->fake.waitForRequests(1));
        QVERIFY(waitForLabel(QStringLiteral("Resend code in 60s")));
        QCOMPARE(app->fake.lastRequest().path, resendPath);
        QCOMPARE(app->fake.lastRequest().body, QByteArray(R"({"email":"amina@example.org"})"));
        QVERIFY2(!app->fake.lastRequest().hasHeader("Authorization"), "no request here carries a token");
        QCOMPARE(toastText(), QStringLiteral("We sent a code to amina@example.org."));
        QVERIFY(!resendButton()->isEnabled());

        now += 1000;
        QVERIFY(waitForLabel(QStringLiteral("Resend code in 59s")));
        // Part seconds round up: 1,000 + 58,500 ms leaves 500 ms of the 60 seconds, shown as 1s.
        // The last 500 ms bring it to zero and free the button.
        now += 58'500;
        QVERIFY(waitForLabel(QStringLiteral("Resend code in 1s")));
        now += 500;
        QVERIFY(waitForLabel(QStringLiteral("Resend code")));
        QVERIFY(resendButton()->isEnabled());
        // The end of the wait only allows another code; it doesn't send one.
        QCOMPARE(app->fake.requestCount(), 1);
    }

    void codeJustSentWaitsAtOnceWithoutARequest()
    {
        // The caller has already had a code sent, so the full wait starts on opening and the label
        // can be compared without polling.
        open(argsFor(address, true, true));
        QCOMPARE(resendButton()->label(), QStringLiteral("Resend code in 60s"));
        QVERIFY(!resendButton()->isEnabled());
        QCOMPARE(app->fake.requestCount(), 0);
    }

    void withoutAnAddressNothingIsSent()
    {
        // With no address, opening sends nothing and starts no wait. The button keeps its plain
        // label, but pressing it has no effect.
        open(AuthArgs{});
        QCOMPARE(resendButton()->label(), QStringLiteral("Resend code"));
        QTest::mouseClick(resendButton(), Qt::LeftButton);
        settle();
        QCOMPARE(app->fake.requestCount(), 0);
    }

    void refusedResend_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("label");
        // A 429 starts the same 60-second wait as a code that was sent, while a 500 leaves the
        // button usable for another try at once.
        QTest::newRow("429 starts the wait") << 429 << "Resend code in 60s";
        QTest::newRow("500 leaves it allowed") << 500 << "Resend code";
    }

    void refusedResend()
    {
        QFETCH(int, status);
        QFETCH(QString, label);
        app->fake.reply(post, resendPath, FakeReply::json(status, Json{{"message", "Slow down, please."}}));
        open(argsFor(address));

        QVERIFY(app->fake.waitForRequests(1));
        QVERIFY(waitUntil([this] { return app->toast() != nullptr; }));
        // The request routine's own text for the status.
        QCOMPARE(toastText(), app->container.read(apiEmailVerificationNotifierProvider).message);
        // Without this check the comparison above would also pass if both texts were empty.
        QVERIFY(!toastText().isEmpty());
        QVERIFY(app->toast()->isError());
        QCOMPARE(resendButton()->label(), label);
        QCOMPARE(resendButton()->isEnabled(), status != 429);
    }

    // --- the code entry

    void pastedCodeSendsOneCheck_data()
    {
        QTest::addColumn<QString>("pasted");
        // Both rows paste seven characters. The separator is dropped, not counted, so all six
        // digits fit and the check starts by itself.
        QTest::newRow("blank inside") << "123 456";
        QTest::newRow("dash inside") << "123-456";
    }

    void pastedCodeSendsOneCheck()
    {
        QFETCH(QString, pasted);
        app->fake.reply(post, verifyPath,
                        FakeReply::json(422, Json{{"success", false}, {"message", "The code is invalid."}}));
        open(argsFor(address, true));

        pasteWithKeyboard(code()->input(), pasted);

        QCOMPARE(code()->text(), QStringLiteral("123456"));
        QVERIFY(app->fake.waitForRequests(1));
        QVERIFY(waitUntil([this] { return code()->errorText().has_value(); }));
        // Counted once the error is showing, so a second check sent by the same paste would have
        // had time to appear.
        QCOMPARE(app->fake.requestsTo(post, verifyPath).size(), 1);
        QCOMPARE(app->fake.lastRequest().body, QByteArray(R"({"email":"amina@example.org","otp":"123456"})"));
        QCOMPARE(*code()->errorText(), QStringLiteral("The code is invalid."));
        QVERIFY2(code()->input()->hasFocus(), "the keyboard is back in the field after a failed check");

        // Any edit makes the old error out of date, so it goes at once; with five digits left the
        // button is disabled too.
        QTest::keyClick(code()->input(), Qt::Key_Backspace);
        QCOMPARE(code()->errorText(), std::nullopt);
        QVERIFY(!verifyButton()->isEnabled());
    }

    void fiveDigitsAreRefusedHere()
    {
        open(argsFor(address, true));
        // The letter is dropped and takes no place: six keys leave five digits, one too few.
        typeCode(QStringLiteral("12a345"));
        QCOMPARE(code()->text(), QStringLiteral("12345"));
        QVERIFY(!verifyButton()->isEnabled());

        // Return reaches the check even though the button is disabled, so the length is tested
        // here as well, and the error appears without a request.
        QTest::keyClick(code()->input(), Qt::Key_Return);

        QCOMPARE(code()->errorText(), std::optional<QString>(QStringLiteral("Enter the 6-digit code.")));
        QVERIFY(code()->input()->hasFocus());
        QCOMPARE(app->fake.requestCount(), 0);
    }

    // --- outcomes of a check

    void resetModeOpensTheResetPageWithoutASession()
    {
        // The answer carries a token and a user, as a sign-in would, to show that reset mode
        // leaves both unused.
        app->fake.reply(
            post, verifyPath,
            FakeReply::json(200, Json{{"success", true}, {"data", {{"token", "tok-reset"}, {"user", staffJson()}}}}));
        // Pushed by hand because open() adds just one page below, and the test expects the whole
        // trail of four.
        app->navigator->pushNamed(QStringLiteral("/login"));
        open(argsFor(address, true, true), QStringLiteral("/forgot_password"));

        typeCode(QStringLiteral("654321"));

        QVERIFY(waitUntil([this] { return app->routes().endsWith(QStringLiteral("/reset_password")); }));
        QCOMPARE(app->routes(), (QStringList{"/login", "/forgot_password", "/verify_email", "/reset_password"}));
        const AuthArgs next = app->navigator->currentRoute().arguments.value<AuthArgs>();
        QCOMPARE(next.email, std::optional<QString>(address));
        // The reset page gets the code the user typed, not tok-reset from the answer.
        QCOMPARE(next.token, std::optional<QString>(QStringLiteral("654321")));
        QVERIFY(!next.forPasswordReset && !next.codeJustSent);
        QCOMPARE(storedToken(app->services), std::nullopt);
        QCOMPARE(app->container.read(currentUserProvider), std::nullopt);
    }

    void resetModeResendsThroughTheForgottenPassword()
    {
        // In reset mode another code comes from the forgotten-password request instead of
        // resendPath; the toast and the wait are the same.
        app->fake.reply(post, forgotPath, ok());
        open(argsFor(address, false, true), QStringLiteral("/forgot_password"));
        QVERIFY(app->fake.waitForRequests(1));
        QVERIFY(waitForLabel(QStringLiteral("Resend code in 60s")));
        QCOMPARE(app->fake.lastRequest().path, QStringLiteral("/api/v1/auth/forgot-password"));
        QCOMPARE(toastText(), QStringLiteral("We sent a code to amina@example.org."));
    }

    void verifyModeOutcomes_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<FakeReply>("login");  // status 0: no sign-in expected
        QTest::addColumn<QStringList>("routes");
        QTest::addColumn<QString>("toast");

        const FakeReply withToken
            = FakeReply::json(200, Json{{"success", true}, {"data", {{"token", "tok-5"}, {"user", staffJson()}}}});
        // The address is confirmed but no session comes with it. What follows then depends on
        // whether someone is signed in already or a password was handed over.
        const FakeReply withoutToken = ok("Email verified.");
        const FakeReply loggedIn
            = FakeReply::json(200, Json{{"success", true}, {"data", {{"token", "tok-9"}, {"user", staffJson()}}}});
        QTest::newRow("token") << withToken << "" << false << noSignIn() << QStringList{"/staff_home"}
                               << "Email verified.";
        QTest::newRow("signs in by itself")
            << withoutToken << "secret-1" << false << loggedIn << QStringList{"/staff_home"} << "Email verified.";
        // The check itself succeeded, so a refused sign-in is not shown as an error: the user
        // lands on the sign-in screen and is told to continue there.
        QTest::newRow("sign-in refused") << withoutToken << "secret-1" << false
                                         << FakeReply::json(500, Json{{"message", "Server error"}})
                                         << QStringList{"/login"} << "Email verified. Sign in to continue.";
        QTest::newRow("no password") << withoutToken << "" << false << noSignIn() << QStringList{"/login"}
                                     << "Email verified. Sign in to continue.";
        // An existing session is kept, so neither a token nor a password is needed to reach the
        // staff home.
        QTest::newRow("already signed in")
            << withoutToken << "" << true << noSignIn() << QStringList{"/staff_home"} << "Email verified.";
    }

    void verifyModeOutcomes()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, password);
        QFETCH(bool, signedIn);
        QFETCH(FakeReply, login);
        QFETCH(QStringList, routes);
        QFETCH(QString, toast);
        app->fake.reply(post, verifyPath, answer);
        const bool signsIn = login.status != 0;
        if (signsIn)
            app->fake.reply(post, loginPath, login);
        if (signedIn) {
            storeSignedInSession(app->container, QStringLiteral("t-1"));
            // The signed-in user has the same address, still unverified, so the verified flag
            // checked at the end can only come from this check.
            User user = staffAccount();
            user.email = address;
            user.emailVerified = false;
            app->container.set(currentUserProvider, user);
        }
        // The table writes a missing password as an empty string; the page has to receive no value
        // at all.
        open(argsFor(address, true, false, password.isEmpty() ? std::nullopt : std::optional<QString>(password)));

        typeCode(QStringLiteral("111222"));

        // The expected list is the complete stack, so this also proves that the code page and the
        // one below it are gone.
        QVERIFY(waitUntil([&] { return app->routes() == routes; }));
        QCOMPARE(toastText(), toast);
        if (routes.first() == QStringLiteral("/login")) {
            auto* login = findByName<LoginScreen>(app->navigator->currentPage(), QStringLiteral("loginScreen"));
            QVERIFY(login);
            // The address is carried over to the sign-in screen, so the user doesn't have to type
            // it again.
            QCOMPARE(login->findChild<AppTextField*>(QStringLiteral("emailField"))->text(), address);
            QCOMPARE(app->container.read(currentUserProvider), std::nullopt);
        } else {
            const std::optional<User> user = app->container.read(currentUserProvider);
            QVERIFY(user);
            QCOMPARE(user->email, std::optional<QString>(address));
            // Left out when the page signed in by itself: the user then comes from the sign-in
            // answer, which still says unverified.
            if (!signsIn)
                QCOMPARE(user->emailVerified, std::optional<bool>(true));
        }
        // Holds even in the row that starts with a stored session: neither the check nor the
        // sign-in may carry its token. Requests to other paths are skipped.
        for (const RecordedRequest& request : app->fake.requests()) {
            if (request.path != QStringLiteral("/api/auth/verify-otp")
                && request.path != QStringLiteral("/api/v1/auth/login"))
                continue;
            QVERIFY2(!request.hasHeader("Authorization"), qPrintable(request.path));
        }
    }

    // --- the page itself

    void escapeGoesBackAndTheFrameHoldsIt()
    {
        app->window.resize(1280, 800);
        open(argsFor(address, true));
        auto* frame = qobject_cast<DesktopAuthFrame*>(app->navigator->currentPage());
        QVERIFY(frame && frame->isFramed());
        typeCode(QStringLiteral("123"));
        // The same frame object switches from framed at 1280 to unframed at 700. The three digits
        // must survive, which they wouldn't if the page were built anew.
        app->window.resize(700, 800);
        settle();
        QVERIFY(!frame->isFramed());
        QCOMPARE(code()->text(), QStringLiteral("123"));

        // The key is sent to the input, so Escape has to work while the user is typing and not
        // just when the page itself has the focus.
        QTest::keyClick(code()->input(), Qt::Key_Escape);
        QVERIFY(waitUntil([this] { return app->routes() == QStringList{QStringLiteral("/login")}; }));
    }

    void urdu()
    {
        // Switched before the page opens, so that its texts and its right-to-left layout are built
        // in Urdu.
        useKitTheme(QStringLiteral("ur"));
        open(argsFor(address, true));
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(resendButton()->label(), text("60 سیکنڈ بعد کوڈ دوبارہ بھیجیں"));
        QCOMPARE(verifyButton()->label(), text("ای میل کی تصدیق کریں"));
        auto* intro = screen()->findChild<AppLabel*>(QStringLiteral("accountIntro"));
        QCOMPARE(intro->text(),
                 text("اپنی ای میل کی تصدیق کے لیے amina@example.org پر بھیجا گیا 6 ہندسوں کا کوڈ درج کریں۔"));
        // The field is still empty here; no digits gives the same error as too few.
        QTest::keyClick(code()->input(), Qt::Key_Return);
        QCOMPARE(code()->errorText(), std::optional<QString>(text("6 ہندسوں کا کوڈ درج کریں۔")));
    }
};

QTEST_MAIN(TestEmailVerificationScreen)
#include "tst_email_verification_screen.moc"
