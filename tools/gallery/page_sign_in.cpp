// The sign-in page, the other account pages and the change of password, each in the
// states a reviewer checks.
#include "gallery.h"

#include "models/auth_args.h"
#include "network/data_exception.h"
#include "repository/auth_repository.h"
#include "repository/register_repository.h"
#include "repository/reset_password_repository.h"
#include "route/desktop_auth_frame.h"
#include "toolkit/provider.h"
#include "views/account/sign_in/email_verification_screen.h"
#include "views/account/sign_in/forgot_password_screen.h"
#include "views/account/sign_in/onboarding_screen.h"
#include "views/account/sign_in/register_screen.h"
#include "views/account/sign_in/reset_password_screen.h"
#include "views/account/sign_in/login_screen.h"
#include "views/account/profile/change_password_screen.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/option_picker.h"
#include "widgets/otp_code_field.h"
#include "widgets/text_fields.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <functional>
#include <memory>

namespace {

// A sign-in that fails the way a wrong password does, or never ends.
class ScriptedSignIn : public AuthRepository
{
public:
    explicit ScriptedSignIn(bool answers) : AuthRepository(nullptr, nullptr, nullptr), m_answers(answers) { }

    // The request is ignored, so any address and password lead to the same end, chosen by
    // m_answers. The exception is kept in the task and reaches the caller when it awaits the
    // result.
    QCoro::Task<LoginResponse> apiLogin(LoginRequestModel) override
    {
        // Nothing in this class completes m_never, so the call stays suspended here and the screen
        // stays busy.
        if (!m_answers)
            co_await m_never;
        throw DataException(401, QStringLiteral("These credentials do not match our records."));
    }

private:
    bool m_answers;
    // A member, not a local of apiLogin, so that it belongs to the repository and every waiting
    // call shares it.
    Completer<void> m_never;
};

// A reset the service refuses: the code has expired.
class RefusedReset : public ResetPasswordRepository
{
public:
    RefusedReset() : ResetPasswordRepository(nullptr) { }

    QCoro::Task<ResetPasswordResponse> apiResetPassword(ResetPasswordRequest) override
    {
        throw DataException(422, QStringLiteral("This code has expired. Ask for a new one."));
        // Never reached, but needed: without a co_return this would be a plain function, and the
        // exception would leave the call itself and not come through the task.
        co_return ResetPasswordResponse{};
    }
};

// Sign-up with Pakistan as the one country it serves; the service is down.
class RefusedSignUp : public RegisterRepository
{
public:
    RefusedSignUp() : RegisterRepository(nullptr, nullptr, nullptr) { }

    QCoro::Task<RegistrationOptions> apiRegistrationOptions() override
    {
        // Parsed from JSON so that the options are read the way a reply would be. Lahore comes
        // first among the cities, and registerPage picks row 0.
        co_return RegistrationOptions::fromJson(Json::parse(R"({"countries": [{"id": 1, "name": "Pakistan",
            "city_options": [{"id": 10, "name": "Lahore"}, {"id": 11, "name": "Karachi"}]}]})"));
    }

    QCoro::Task<RegisterResponse> apiRegister(RegisterRequest) override
    {
        throw DataException(500, QStringLiteral("The service is not available right now. Try again in a few minutes."));
        // Not reached; it makes the function a coroutine, as in RefusedReset.
        co_return RegisterResponse{};
    }
};

// One screen at a window's size, with shared state of its own.
class ScreenSample : public QWidget
{
public:
    using Make = std::function<QWidget*(ProviderContainer&)>;

    // The container is prepared before the screen is made, so that overrides are in place when the
    // screen first reads from it. An empty prepare is skipped, since calling an empty
    // std::function throws.
    ScreenSample(const Make& make, QSize size, std::function<void(ProviderContainer&)> prepare = {})
    {
        if (prepare)
            prepare(m_container);
        m_screen.reset(make(m_container));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the screen a child of this widget, while m_screen still owns it. That
        // works because members are destroyed before the QWidget base: the screen has taken itself
        // off the list of children by the time the base deletes what is left there.
        layout->addWidget(m_screen.get());
        setFixedSize(size);
    }

    QWidget* screen() const { return m_screen.get(); }

private:
    // One for each sample, so an override for one screen does not reach its neighbours on the
    // canvas.
    ProviderContainer m_container;
    std::unique_ptr<QWidget> m_screen;  // goes before the container
};

// The size of one sample. The canvas widths below are worked out from its width, so they follow
// when it changes.
const QSize windowSize(420, 820);

// Lets the entrance animations and the busy overlay's fade finish.
void waitForAnimations()
{
    settle(900);
}

// Fields are found by object name, and the result is used at once: the name has to be that of an
// AppTextField on this screen. A renamed field must be renamed here too.
void typeInto(QWidget* screen, const QString& field, const QString& text)
{
    screen->findChild<AppTextField*>(field)->setText(text);
}

void press(QWidget* screen, const QString& button)
{
    screen->findChild<AppButton*>(button)->click();
}

ScreenSample* loginSample(std::function<void(ProviderContainer&)> prepare = {})
{
    return new ScreenSample([](ProviderContainer& container) { return new LoginScreen(container, AuthArgs{}); },
                            windowSize, std::move(prepare));
}

// Makes the prepare step of a sample: true for a sign-in that is refused, false for one that never
// ends. The conversion to the base pointer is written out because a lambda without a return type
// would give the derived one.
std::function<void(ProviderContainer&)> signInThat(bool answers)
{
    return [answers](ProviderContainer& container) {
        container.overrideWith(authRepository, [answers](Ref&) {
            return std::shared_ptr<AuthRepository>(std::make_shared<ScriptedSignIn>(answers));
        });
    };
}

QWidget* loginPage()
{
    // Four samples, three gaps of 16 between them and 48 for the margins: 1680 + 48 + 48 = 1776. A
    // fifth sample needs another width and another gap.
    auto* canvas = new GalleryCanvas(4 * windowSize.width() + 3 * 16 + 48);
    canvas->section(QStringLiteral("LoginScreen"));
    auto* fresh = loginSample();
    auto* unchecked = loginSample();
    auto* refused = loginSample(signInThat(true));
    auto* busy = loginSample(signInThat(false));
    canvas->addRow(QStringLiteral("fresh; both fields empty on submit; a refused sign-in; signing in"),
                   {fresh, unchecked, refused, busy});
    // The forms are filled in once the canvas has been shown. The fresh sample is not captured, as
    // it is left as it opens.
    canvas->afterShow([unchecked, refused, busy] {
        press(unchecked->screen(), QStringLiteral("signInButton"));
        // Both get the same input; only the repository behind each makes one fail and the other
        // stay busy.
        for (ScreenSample* sample : {refused, busy}) {
            typeInto(sample->screen(), QStringLiteral("emailField"), QStringLiteral("amina@example.org"));
            typeInto(sample->screen(), QStringLiteral("passwordField"), QStringLiteral("secret123"));
            press(sample->screen(), QStringLiteral("signInButton"));
        }
        waitForAnimations();
    });
    return canvas;
}

// The sign-in page as a laptop's window shows it: in the card of the account pages.
std::function<QWidget*()> framedLoginPage(QSize window)
{
    return [window] {
        auto* canvas = new GalleryCanvas(window.width() + 48);
        canvas->section(QStringLiteral("LoginScreen in DesktopAuthFrame"));
        canvas->add(QStringLiteral("a window of %1×%2").arg(window.width()).arg(window.height()),
                    new ScreenSample(
                        [](ProviderContainer& container) {
                            // The frame takes over the login screen through the unique_ptr, so the
                            // sample owns the frame and, through it, the screen.
                            return new DesktopAuthFrame(std::make_unique<LoginScreen>(container, AuthArgs{}));
                        },
                        window));
        // There is nothing to fill in here; only the entrance has to finish.
        canvas->afterShow(waitForAnimations);
        return canvas;
    };
}

ScreenSample* changePasswordSample(int height)
{
    return new ScreenSample([](ProviderContainer& container) { return new ChangePasswordScreen(container); },
                            QSize(windowSize.width(), height));
}

QWidget* changePasswordPage()
{
    auto* canvas = new GalleryCanvas(3 * windowSize.width() + 2 * 16 + 48);
    canvas->section(QStringLiteral("ChangePasswordScreen"));
    auto* fresh = changePasswordSample(560);
    auto* invalid = changePasswordSample(560);
    auto* tall = changePasswordSample(720);
    canvas->addRow(QStringLiteral("fresh; the local checks failing (the page scrolls); a taller window"),
                   {fresh, invalid, tall});
    // The new password has five characters and the confirmation differs from it, so the input is
    // wrong in more than one way.
    canvas->afterShow([invalid] {
        typeInto(invalid->screen(), QStringLiteral("newPasswordField"), QStringLiteral("short"));
        typeInto(invalid->screen(), QStringLiteral("confirmPasswordField"), QStringLiteral("shorter"));
        press(invalid->screen(), QStringLiteral("updatePasswordButton"));
    });
    return canvas;
}

// One set of arguments for all the account screens. The address fills the field in
// ForgotPasswordScreen, and codeJustSent starts the wait before a code can be sent again.
AuthArgs accountArgs(bool forPasswordReset)
{
    AuthArgs args;
    args.email = QStringLiteral("amina@example.org");
    args.codeJustSent = true;
    args.forPasswordReset = forPasswordReset;
    args.token = QStringLiteral("123456");
    return args;
}

// Screen can be any widget built from a container and AuthArgs; the caller names it, as it cannot
// be deduced from the arguments.
template <class Screen>
ScreenSample* accountSample(bool forPasswordReset, std::function<void(ProviderContainer&)> prepare = {})
{
    return new ScreenSample(
        [forPasswordReset](ProviderContainer& container) {
            return new Screen(container, accountArgs(forPasswordReset));
        },
        windowSize, std::move(prepare));
}

QWidget* accountPages()
{
    auto* canvas = new GalleryCanvas(4 * windowSize.width() + 3 * 16 + 48);
    canvas->section(QStringLiteral("EmailVerificationScreen"));
    auto* counting = accountSample<EmailVerificationScreen>(false);
    auto* shortCode = accountSample<EmailVerificationScreen>(true);
    canvas->addRow(QStringLiteral("the resend wait counting down; five digits checked"), {counting, shortCode});
    canvas->section(QStringLiteral("ForgotPasswordScreen and ResetPasswordScreen"));
    auto* forgot = accountSample<ForgotPasswordScreen>(true);
    auto* badAddress = accountSample<ForgotPasswordScreen>(true);
    // Only this sample has its repository replaced, as it is the one whose reset is meant to be
    // sent and refused.
    auto* refused = accountSample<ResetPasswordScreen>(true, [](ProviderContainer& container) {
        container.overrideWith(resetPasswordRepository, [](Ref&) {
            return std::shared_ptr<ResetPasswordRepository>(std::make_shared<RefusedReset>());
        });
    });
    auto* mismatch = accountSample<ResetPasswordScreen>(true);
    canvas->addRow(QStringLiteral("prefilled; an address that is not one; a refused reset; passwords that differ"),
                   {forgot, badAddress, refused, mismatch});
    canvas->afterShow([shortCode, badAddress, refused, mismatch] {
        auto* code = shortCode->screen()->findChild<OtpCodeField*>(QStringLiteral("codeField"));
        // One digit fewer than the six of the token in accountArgs. The signal is emitted directly
        // to submit the short code, as Enter in the field would.
        code->setText(QStringLiteral("12345"));
        Q_EMIT code->input()->returnPressed();
        // This replaces the valid address filled in from accountArgs with one that has nothing
        // after the @.
        typeInto(badAddress->screen(), QStringLiteral("emailField"), QStringLiteral("amina@"));
        press(badAddress->screen(), QStringLiteral("sendButton"));
        // The refused sample gets two equal passwords, so that it gets as far as the service's
        // answer that the code has expired. In the other the passwords end in 1 and 2.
        for (ScreenSample* sample : {refused, mismatch}) {
            typeInto(sample->screen(), QStringLiteral("newPasswordField"), QStringLiteral("new-secret-1"));
            typeInto(sample->screen(), QStringLiteral("confirmPasswordField"),
                     sample == refused ? QStringLiteral("new-secret-1") : QStringLiteral("new-secret-2"));
            press(sample->screen(), QStringLiteral("resetButton"));
        }
        waitForAnimations();
    });
    return canvas;
}

QWidget* onboardingPage()
{
    auto* canvas = new GalleryCanvas(899 + 900 + 16 + 48);
    canvas->section(QStringLiteral("OnboardingScreen"));
    QList<QWidget*> samples;
    // The two widths lie on either side of the point where the layout changes, one pixel apart. If
    // that point moves, these widths, the canvas width and the caption have to move with it.
    for (int width : {899, 900}) {
        samples.append(new ScreenSample([](ProviderContainer& container) { return new OnboardingScreen(container); },
                                        QSize(width, 640)));
    }
    canvas->addRow(QStringLiteral("899 pixels wide: stacked; 900: side by side"), samples);
    return canvas;
}

// Taller than the other samples, at 1060 pixels, for the longer form. Each sample gets a
// RefusedSignUp, which also supplies the countries and cities.
ScreenSample* registerSample()
{
    return new ScreenSample([](ProviderContainer& container) { return new RegisterScreen(container, AuthArgs{}); },
                            QSize(windowSize.width(), 1060),
                            [](ProviderContainer& container) {
                                container.overrideWith(registerRepository, [](Ref&) {
                                    return std::shared_ptr<RegisterRepository>(std::make_shared<RefusedSignUp>());
                                });
                            });
}

QWidget* registerPage()
{
    auto* canvas = new GalleryCanvas(3 * windowSize.width() + 2 * 16 + 48);
    canvas->section(QStringLiteral("RegisterScreen"));
    auto* fresh = registerSample();
    auto* unchecked = registerSample();
    auto* refused = registerSample();
    canvas->addRow(QStringLiteral("the one country chosen; submitted empty; refused by the service, the form kept"),
                   {fresh, unchecked, refused});
    canvas->afterShow([unchecked, refused] {
        // Gives both forms time to receive their options, which arrive through a task, before
        // anything is typed or submitted.
        settle(300);
        // The phone number is the one field filled in on this sample before it is submitted.
        typeInto(unchecked->screen(), QStringLiteral("phoneField"), QStringLiteral("042 35761234"));
        press(unchecked->screen(), QStringLiteral("createAccountButton"));
        QWidget* screen = refused->screen();
        typeInto(screen, QStringLiteral("nameField"), QStringLiteral("Amina Khan"));
        typeInto(screen, QStringLiteral("emailField"), QStringLiteral("amina@example.org"));
        // The city through its picker, as a user picks it.
        Q_EMIT screen->findChild<AppTextField*>(QStringLiteral("cityField"))->tapped();
        // The sheet needs a moment to open after the tap; without the wait the search below could
        // miss it, and the form would go on without a city.
        settle(400);
        if (auto* sheet = screen->window()->findChild<OptionPickerSheet*>()) {
            // Row 0 is Lahore. It is made current first because Return takes the current row.
            sheet->list()->setCurrentIndex(sheet->list()->model()->index(0, 0));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(sheet->list(), &enter);
            // Lets the sheet close and the city reach the form before the rest is filled in.
            settle(400);
        }
        typeInto(screen, QStringLiteral("phoneField"), QStringLiteral("0300 1234567"));
        // The passwords match and the agreement is ticked, so that the form gets past its own
        // checks and the refusal comes from apiRegister.
        typeInto(screen, QStringLiteral("passwordField"), QStringLiteral("secret-123"));
        typeInto(screen, QStringLiteral("confirmPasswordField"), QStringLiteral("secret-123"));
        // A click toggles the box, so this relies on it starting unticked.
        screen->findChild<AppCheckbox*>(QStringLiteral("agreementCheckbox"))->click();
        press(screen, QStringLiteral("createAccountButton"));
        waitForAnimations();
    });
    return canvas;
}

const GalleryRegistration login{QStringLiteral("login"), loginPage};
// framedLoginPage runs at once but only returns a function; the screens are made when that is
// called. The second size shows the same card in a lower window.
const GalleryRegistration framedLogin{QStringLiteral("login_framed"), framedLoginPage(QSize(1366, 768))};
const GalleryRegistration framedLoginSmall{QStringLiteral("login_framed_720"), framedLoginPage(QSize(1280, 720))};
const GalleryRegistration accounts{QStringLiteral("account_pages"), accountPages};
const GalleryRegistration onboarding{QStringLiteral("onboarding"), onboardingPage};
const GalleryRegistration registration{QStringLiteral("register"), registerPage};
const GalleryRegistration changePassword{QStringLiteral("change_password"), changePasswordPage};

}  // namespace
