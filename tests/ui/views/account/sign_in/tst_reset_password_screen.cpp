/*
 * Runs the password-reset page inside a real application window and judges it by what the user
 * would see and by what reaches the fake service. A test registers the fake's reply where one is
 * needed, calls open() to build the route stack, types through fillIn() and submits. It then reads
 * field errors, the banner, the toast, the route list or the recorded request. The small accessors
 * look the widgets up afresh on each call, so the order matters: nothing on the page can be read
 * before open().
 */
#include <QtTest>

#include "models/auth_args.h"
#include "support/app_window_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "views/account/sign_in/forgot_password_screen.h"
#include "views/account/sign_in/reset_password_screen.h"
#include "views/account/sign_in/login_screen.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/notes.h"
#include "widgets/text_fields.h"

#include <QLineEdit>

namespace {

const QString post = QStringLiteral("POST");
const QString resetPath = QStringLiteral("auth/reset-password");
const QString address = QStringLiteral("amina@example.org");

// The defaults make a complete pair, so a test names just the part it wants to drop:
// resetArgs(std::nullopt) has no address but keeps the code 123456.
AuthArgs resetArgs(std::optional<QString> email = address, std::optional<QString> code = QStringLiteral("123456"))
{
    AuthArgs args;
    args.email = std::move(email);
    args.token = std::move(code);
    return args;
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

// The password-reset page in the application's root stack, over the fake service.
class TestResetPasswordScreen : public QObject
{
    Q_OBJECT

private:
    // Built in init() and released in cleanup(), so the accessors below may be used only between
    // the two.
    std::unique_ptr<AppWindowFixture> app;

    // Searches the page on top of the stack. field(), resetButton() and banner() dereference the
    // result, so call them only while the reset page is the current one.
    ResetPasswordScreen* screen() const
    {
        return findByName<ResetPasswordScreen>(app->navigator->currentPage(), QStringLiteral("resetPasswordScreen"));
    }
    PasswordField* field(const QString& name) const { return screen()->findChild<PasswordField*>(name); }
    PasswordField* fresh() const { return field(QStringLiteral("newPasswordField")); }
    PasswordField* confirmation() const { return field(QStringLiteral("confirmPasswordField")); }
    AppButton* resetButton() const { return screen()->findChild<AppButton*>(QStringLiteral("resetButton")); }
    FormErrorBanner* banner() const { return screen()->findChild<FormErrorBanner*>(QStringLiteral("formBanner")); }
    // isVisibleTo() asks about the banner relative to the page, so the answer does not depend on
    // the window itself being on screen.
    bool bannerShown() const { return banner()->isVisibleTo(screen()); }
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }
    // Order is new password, then confirmation, with an empty string for a field that has no
    // error. A mismatch alone therefore reads {"", "Passwords don’t match."}.
    QStringList errors() const
    {
        return {fresh()->errorText().value_or(QString()), confirmation()->errorText().value_or(QString())};
    }

    // Rebuilds the stack a user would have after asking for a code: login, forgot password, verify
    // email, reset. The pages underneath matter, because the tests check which of them are left
    // once the reset page closes.
    void open(const AuthArgs& args = resetArgs())
    {
        app->navigator->pushNamed(QStringLiteral("/login"));
        app->navigator->pushNamed(QStringLiteral("/forgot_password"));
        app->navigator->pushNamed(
            QStringLiteral("/verify_email"),
            QVariant::fromValue(AuthArgs{.email = address, .codeJustSent = true, .forPasswordReset = true}));
        app->navigator->pushNamed(QStringLiteral("/reset_password"), QVariant::fromValue(args));
        QVERIFY(screen());
    }

    // Inserted as an input method would: key clicks cannot carry an emoji.
    static void enter(PasswordField* field, const QString& text)
    {
        field->lineEdit()->setFocus();
        field->lineEdit()->insert(text);
    }

    // The text goes in at the cursor and nothing is cleared first, so this expects the empty
    // fields of a page just opened.
    void fillIn(const QString& password, const QString& again)
    {
        enter(fresh(), password);
        enter(confirmation(), again);
    }

private Q_SLOTS:
    void init()
    {
        // Set before the window is built; urdu() calls it again with its own language before
        // opening the page.
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
    }

    void cleanup() { app.reset(); }

    // Each row gives both entries and the pair of errors in the order errors() returns them. An
    // empty list, unlike a list of two empty strings, means that the form must be sent.
    void passwordChecks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QStringList>("expected");  // empty: accepted and sent
        QTest::newRow("7 characters") << "1234567"
                                      << "1234567" << QStringList{"Use at least 8 characters.", ""};
        QTest::newRow("8 characters") << "12345678"
                                      << "12345678" << QStringList{};
        // Blanks count as characters: the entry is neither trimmed nor refused, and the body check
        // below expects all eight to be sent.
        QTest::newRow("8 blanks") << "        "
                                  << "        " << QStringList{};
        // Six letters and an emoji look like 7 characters, but the emoji takes two UTF-16 units,
        // so the QString has length 6 + 2 = 8 and passes the minimum.
        QTest::newRow("7 and one emoji") << text("abcdef😀") << text("abcdef😀") << QStringList{};
        QTest::newRow("confirmation differs in case") << "Secret-12"
                                                      << "secret-12" << QStringList{"", text("Passwords don’t match.")};
        // Empty fields get messages of their own rather than the length or mismatch ones.
        QTest::newRow("nothing typed") << ""
                                       << "" << QStringList{"Enter a password.", "Re-enter your password."};
    }

    void passwordChecks()
    {
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QStringList, expected);
        // A failure is good enough as the answer, since accepted rows look at the request and not
        // at what the page does with the reply.
        app->fake.reply(post, resetPath, FakeReply::json(500, Json{{"message", "Server error"}}));
        open();
        fillIn(password, again);

        QTest::mouseClick(resetButton(), Qt::LeftButton);

        // The errors are compared straight after the click, so the page has to check the fields
        // before it returns to the event loop. settle() then gives a wrongly started request time
        // to be counted.
        if (!expected.isEmpty()) {
            QCOMPARE(errors(), expected);
            settle();
            QCOMPARE(app->fake.requestCount(), 0);
            return;
        }
        QVERIFY(app->fake.waitForRequests(1));
        const Json body = Json::parse(app->fake.lastRequest().body.toStdString());
        // The whole object is compared, so an extra key fails as surely as a missing one. The code
        // held in args.token has to arrive under the name "otp".
        QCOMPARE(body,
                 (Json{{"email", "amina@example.org"},
                       {"otp", "123456"},
                       {"password", password.toStdString()},
                       {"password_confirmation", again.toStdString()}}));
        QVERIFY(!app->fake.lastRequest().hasHeader("Authorization"));
    }

    void serviceErrorsGoUnderTheirFieldsAndTheBanner()
    {
        // The page has no field for "otp", so that error belongs in the banner, while the
        // "password" error goes under the new password. The general "message" is not what the
        // banner shows.
        app->fake.reply(post, resetPath,
                        FakeReply::json(422,
                                        Json{{"message", "The given data was invalid."},
                                             {"errors",
                                              {{"otp", {"The code has expired."}},
                                               {"password", {"This password is too common."}}}}}));
        open();
        fillIn(QStringLiteral("password1"), QStringLiteral("password1"));
        // Return in the last field has to submit just as the button does.
        QTest::keyClick(confirmation()->lineEdit(), Qt::Key_Return);

        QVERIFY(app->fake.waitForRequests(1));
        QVERIFY(waitUntil([this] { return bannerShown(); }));
        QCOMPARE(banner()->title(), QStringLiteral("Check your details"));
        QCOMPARE(banner()->message(), QStringLiteral("The code has expired."));
        QCOMPARE(errors(), (QStringList{"This password is too common.", ""}));

        // One edit must drop the banner and the service's error together. The new password no
        // longer equals "password1", so the mismatch appears under the confirmation without a
        // second submit.
        typeInto(fresh(), QStringLiteral("x"));
        QVERIFY(!bannerShown());
        QCOMPARE(errors(), (QStringList{"", text("Passwords don’t match.")}));
    }

    void otherFailuresShowTheirMessageInTheBanner()
    {
        // The status is 200, yet "success": false in the body has to be treated as a failure.
        app->fake.reply(post, resetPath, FakeReply::json(200, Json{{"success", false}, {"message", "Reset refused."}}));
        open();
        fillIn(QStringLiteral("password1"), QStringLiteral("password1"));
        QTest::mouseClick(resetButton(), Qt::LeftButton);
        QVERIFY(waitUntil([this] { return bannerShown(); }));
        QCOMPARE(banner()->message(), QStringLiteral("Reset refused."));
        QCOMPARE(errors(), (QStringList{"", ""}));
    }

    void successLeavesAPrefilledSignInPageAlone()
    {
        app->fake.reply(post, resetPath, FakeReply::json(200, Json{{"success", true}, {"message", "Done."}}));
        open();
        fillIn(QStringLiteral("password1"), QStringLiteral("password1"));
        QTest::mouseClick(resetButton(), Qt::LeftButton);

        // The whole stack must collapse to the sign-in page, so that going back cannot reach the
        // used reset form. The address was typed nowhere in this test; it has to come from the
        // page's arguments. The toast is the page's own text, not the service's "Done.".
        QVERIFY(waitUntil([this] { return app->routes() == QStringList{QStringLiteral("/login")}; }));
        auto* login = findByName<LoginScreen>(app->navigator->currentPage(), QStringLiteral("loginScreen"));
        QVERIFY(login);
        QCOMPARE(login->findChild<AppTextField*>(QStringLiteral("emailField"))->text(), address);
        QCOMPARE(toastText(), QStringLiteral("Password updated. Sign in with your new password."));
    }

    void missingAddressOrCode_data()
    {
        QTest::addColumn<AuthArgs>("args");
        QTest::addColumn<QString>("prefilled");
        QTest::newRow("no address") << resetArgs(std::nullopt) << "";
        QTest::newRow("no code") << resetArgs(address, std::nullopt) << "amina@example.org";
    }

    // The passwords are valid, so the missing argument is the one thing that can stop the form.
    void missingAddressOrCode()
    {
        QFETCH(AuthArgs, args);
        QFETCH(QString, prefilled);
        open(args);
        fillIn(QStringLiteral("password1"), QStringLiteral("password1"));
        QTest::mouseClick(resetButton(), Qt::LeftButton);

        QVERIFY(waitUntil([this] { return app->routes().last() == QStringLiteral("/forgot_password"); }));
        // Only the top route changes: /reset_password gives way to /forgot_password, and the three
        // pages below stay. A known address is carried over into the new page's field.
        QCOMPARE(app->routes(), (QStringList{"/login", "/forgot_password", "/verify_email", "/forgot_password"}));
        auto* forgot
            = findByName<ForgotPasswordScreen>(app->navigator->currentPage(), QStringLiteral("forgotPasswordScreen"));
        QVERIFY(forgot);
        QCOMPARE(forgot->findChild<AppTextField*>(QStringLiteral("emailField"))->text(), prefilled);
        QCOMPARE(toastText(), QStringLiteral("Enter the 6-digit code."));
        QVERIFY(app->toast()->isError());
        QCOMPARE(app->fake.requestCount(), 0);
    }

    void urdu()
    {
        useKitTheme(QStringLiteral("ur"));
        open();
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(resetButton()->label(), text("پاس ورڈ ری سیٹ کریں"));
        // Seven characters and a mismatch at once: both errors must show together, so the first
        // must not hide the second.
        fillIn(QStringLiteral("1234567"), QStringLiteral("7654321"));
        QTest::mouseClick(resetButton(), Qt::LeftButton);
        QCOMPARE(errors(), (QStringList{text("کم از کم 8 حروف استعمال کریں۔"), text("پاس ورڈ ایک جیسے نہیں ہیں۔")}));
    }
};

// The class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestResetPasswordScreen)
#include "tst_reset_password_screen.moc"
