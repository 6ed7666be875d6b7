/*
 * Drives the page that asks for a password-reset code in a real window: addresses are typed,
 * buttons pressed, and the results read from the routes, the toast, the field errors and the
 * requests a fake service recorded. init and cleanup give each test and each data row its own
 * application, so routes and request counts start fresh. A test sets its answer first, then opens
 * the page, sends, and waits for what follows. The helpers look the page up anew on each call and
 * so need it on top of the stack.
 */
#include <QtTest>

#include "models/auth_args.h"
#include "support/app_window_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/clock.h"
#include "views/account/sign_in/email_verification_screen.h"
#include "views/account/sign_in/forgot_password_screen.h"
#include "views/account/sign_in/login_screen.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/notes.h"
#include "widgets/text_fields.h"

#include <QLineEdit>

namespace {

const QString post = QStringLiteral("POST");
const QString forgotPath = QStringLiteral("auth/forgot-password");

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

// The forgotten-password page in the application's root stack, over the fake service.
class TestForgotPasswordScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;

    // Searches the page on top of the stack, so it finds nothing once another page covers this
    // one; the helpers below go through it and must not be called then.
    ForgotPasswordScreen* screen() const
    {
        return findByName<ForgotPasswordScreen>(app->navigator->currentPage(), QStringLiteral("forgotPasswordScreen"));
    }
    AppTextField* email() const { return screen()->findChild<AppTextField*>(QStringLiteral("emailField")); }
    AppButton* button(const QString& name) const { return screen()->findChild<AppButton*>(name); }
    FormErrorBanner* banner() const { return screen()->findChild<FormErrorBanner*>(QStringLiteral("formBanner")); }
    bool bannerShown() const { return banner()->isVisibleTo(screen()); }
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }

    // Opens the page with an address in its arguments. With overSignIn the stack becomes /login,
    // /forgot_password; without it this page is the only one, which decides what its way back has
    // to do.
    void open(const QString& address, bool overSignIn = true)
    {
        if (overSignIn)
            app->navigator->pushNamed(QStringLiteral("/login"));
        AuthArgs args;
        args.email = address;
        app->navigator->pushNamed(QStringLiteral("/forgot_password"), QVariant::fromValue(args));
        QVERIFY(screen());
    }

    // Counts before pressing, so the wait asks for one request more than were there: 0 before
    // means waiting for 1. It ends when the request has arrived, not when the page has handled the
    // answer; callers wait for that themselves.
    void send()
    {
        const qsizetype before = app->fake.requestCount();
        QTest::mouseClick(button(QStringLiteral("sendButton")), Qt::LeftButton);
        QVERIFY(app->fake.waitForRequests(before + 1));
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
    }

    // The clock source is shared by the whole program and a failed check leaves a test at once, so
    // a source set there is taken out here too; it may refer to a local of that test.
    void cleanup()
    {
        app.reset();
        Clock::setSource({});
    }

    void prefilledFromSignInTrimmed()
    {
        app->navigator->pushNamed(QStringLiteral("/login"));
        auto* login = findByName<LoginScreen>(app->navigator->currentPage(), QStringLiteral("loginScreen"));
        typeInto(login->findChild<AppTextField*>(QStringLiteral("emailField")), QStringLiteral("  amina@example.org "));
        QTest::mouseClick(login->findChild<AppButton*>(QStringLiteral("forgotPasswordButton")), Qt::LeftButton);
        QVERIFY(screen());
        QCOMPARE(email()->text(), QStringLiteral("amina@example.org"));
    }

    // A known address and one the service does not know get the same answer.
    void sentLeadsToTheCodePage_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::newRow("known") << FakeReply::json(200, Json{{"success", true}, {"message", "Code sent."}});
        QTest::newRow("unknown: 422 on email alone")
            << FakeReply::json(422,
                               Json{{"message", "The selected email is invalid."},
                                    {"errors", {{"email", {"The selected email is invalid."}}}}});
    }

    void sentLeadsToTheCodePage()
    {
        QFETCH(FakeReply, answer);
        app->fake.reply(post, forgotPath, answer);
        open(QString());
        typeInto(email(), QStringLiteral(" amina@example.org "));
        QTest::keyClick(email()->lineEdit(), Qt::Key_Return);

        QVERIFY(waitUntil([this] { return app->routes().endsWith(QStringLiteral("/verify_email")); }));
        QCOMPARE(app->fake.lastRequest().body, QByteArray(R"({"email":"amina@example.org"})"));
        QCOMPARE(toastText(), QStringLiteral("We sent a code to amina@example.org."));
        const AuthArgs next = app->navigator->currentRoute().arguments.value<AuthArgs>();
        QCOMPARE(next.email, std::optional<QString>(QStringLiteral("amina@example.org")));
        QVERIFY(next.codeJustSent && next.forPasswordReset);
        // Leaves time for a further request to show up. The count of 1 means that Return sent the
        // form once and that the code page did not ask for another code on opening.
        settle();
        QCOMPARE(app->fake.requestCount(), 1);
    }

    void otherFailuresShowTheBannerUntilTyping_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::newRow("500") << FakeReply::json(500, Json{{"message", "Server error"}});
        // The second field's error is what separates this from the unknown address above: with
        // captcha refused as well, the page stays and shows the banner.
        QTest::newRow("422 on another field too") << FakeReply::json(
            422, Json{{"message", "Invalid."}, {"errors", {{"email", {"Unknown."}}, {"captcha", {"Missing."}}}}});
    }

    void otherFailuresShowTheBannerUntilTyping()
    {
        QFETCH(FakeReply, answer);
        app->fake.reply(post, forgotPath, answer);
        open(QStringLiteral("amina@example.org"));
        send();
        QVERIFY(waitUntil([this] { return bannerShown(); }));
        QCOMPARE(app->routes().last(), QStringLiteral("/forgot_password"));
        QCOMPARE(banner()->title(), QStringLiteral("Check your details"));

        typeInto(email(), QStringLiteral("@"));
        QVERIFY(!bannerShown());
        // The first submit switched on the live check.
        QCOMPARE(email()->errorText(), std::optional<QString>(QStringLiteral("Enter a valid email address.")));
    }

    void invalidAddressSendsNothing()
    {
        open(QStringLiteral("not-an-address"));
        // Pressed directly, because the local check stops the request and send() would wait for
        // one that never comes.
        QTest::mouseClick(button(QStringLiteral("sendButton")), Qt::LeftButton);
        QCOMPARE(email()->errorText(), std::optional<QString>(QStringLiteral("Enter a valid email address.")));
        settle();
        QCOMPARE(app->fake.requestCount(), 0);
    }

    void backToSignIn_data()
    {
        QTest::addColumn<bool>("overSignIn");
        QTest::newRow("over the sign-in page") << true;
        QTest::newRow("the only page") << false;
    }

    void backToSignIn()
    {
        QFETCH(bool, overSignIn);
        open(QStringLiteral(" amina@example.org"), overSignIn);
        QTest::mouseClick(button(QStringLiteral("backToSignInButton")), Qt::LeftButton);

        QVERIFY(waitUntil([this] { return app->routes() == QStringList{QStringLiteral("/login")}; }));
        auto* login = findByName<LoginScreen>(app->navigator->currentPage(), QStringLiteral("loginScreen"));
        QVERIFY(login);
        // Over the sign-in page the way back uncovers that page, opened without an address, so its
        // field is empty. With nothing below, a sign-in page is opened instead and gets the
        // address without its leading blank.
        const QString expected = overSignIn ? QString() : QStringLiteral("amina@example.org");
        QCOMPARE(login->findChild<AppTextField*>(QStringLiteral("emailField"))->text(), expected);
    }

    // The code page's resends go through the same request; this page stays put.
    void resendsOfTheCodePageAreNotHeardHere()
    {
        // Milliseconds, held by the test and read through the reference in the lambda, so the code
        // page's countdown follows this number and not real time.
        qint64 now = 1'800'000'000'000;
        Clock::setSource([&now] { return now; });
        app->fake.reply(post, forgotPath, FakeReply::json(200, Json{{"success", true}}));
        open(QStringLiteral("amina@example.org"));
        send();
        QVERIFY(waitUntil([this] { return app->routes().endsWith(QStringLiteral("/verify_email")); }));
        auto* codePage = findByName<EmailVerificationScreen>(app->navigator->currentPage(),
                                                             QStringLiteral("emailVerificationScreen"));
        QVERIFY(codePage);
        auto* resend = codePage->findChild<AppButton*>(QStringLiteral("resendButton"));
        // One minute on, the wait before a resend is over; the button comes on at a later look at
        // the clock, hence the waiting.
        now += 60'000;
        QVERIFY(waitUntil([resend] { return resend->isEnabled(); }, 3000));

        QTest::mouseClick(resend, Qt::LeftButton);

        QVERIFY(app->fake.waitForRequests(2));
        // The button going off again shows that the resend was taken up. If this page still
        // listened, it would push a second /verify_email and the route list would have four
        // entries.
        QVERIFY(waitUntil([resend] { return !resend->isEnabled(); }));
        settle();
        Clock::setSource({});
        QCOMPARE(app->routes(), (QStringList{"/login", "/forgot_password", "/verify_email"}));
    }

    void urdu()
    {
        useKitTheme(QStringLiteral("ur"));
        open(QStringLiteral("amina@example.org"));
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(button(QStringLiteral("sendButton"))->label(), text("ری سیٹ کی ہدایات بھیجیں"));
        QCOMPARE(button(QStringLiteral("backToSignInButton"))->label(), text("سائن اِن پر واپس جائیں"));
        typeInto(email(), QStringLiteral("@"));
        QTest::mouseClick(button(QStringLiteral("sendButton")), Qt::LeftButton);
        QCOMPARE(email()->errorText(), std::optional<QString>(text("درست ای میل ایڈریس درج کریں۔")));
    }
};

// The class is declared in a .cpp, so its moc output is included below; without it the meta-object
// that Q_OBJECT declares would not link.
QTEST_MAIN(TestForgotPasswordScreen)
#include "tst_forgot_password_screen.moc"
