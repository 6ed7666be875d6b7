/*
 * Takes an e-mailed code, sends it to be checked and moves on according to why it was asked for.
 * Requests are started without waiting for their result; the answers come back through watched
 * provider states, which the page ignores unless it is the current route. A password reset passes
 * the code on to the reset page, while a plain verification ends in a finished sign-in or on the
 * sign-in page. Code requests are spaced by a deadline that the timer merely displays, and the
 * last action is remembered because an error state does not say which request failed.
 */
#include "views/account/sign_in/email_verification_screen.h"

#include "l10n/app_localizations.h"
#include "providers/account_state.h"
#include "providers/shell_state.h"
#include "route/auth_flow.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/session_store.h"
#include "views/common/busy_overlay.h"
#include "views/common/request_state.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/notes.h"
#include "widgets/otp_code_field.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// The wait runs from the moment a new code is confirmed or refused as too early, not from the
// press on the button.
constexpr qint64 resendWaitMs = 60'000;

// The address the code went to: the one handed over, else the signed-in user's.
QString addressOf(ProviderContainer& container, const AuthArgs& args)
{
    // A handed-over address wins even when a user is signed in. With neither, the result is empty,
    // and resend then does nothing.
    if (args.email)
        return *args.email;
    if (const std::optional<User> user = container.read(currentUserProvider))
        return user->email.value_or(QString());
    return {};
}

QString verifiedSignInText()
{
    return tr2(QStringLiteral("Email verified. Sign in to continue."),
               QStringLiteral("ای میل کی تصدیق ہو گئی۔ جاری رکھنے کے لیے سائن اِن کریں۔"));
}

}  // namespace

// The order of initialisation matters: the base class reads args for the intro before m_args takes
// it over by move, and m_email is then worked out from m_args, which is declared before it.
EmailVerificationScreen::EmailVerificationScreen(ProviderContainer& container, AuthArgs args, QWidget* parent)
    : AccountPage(
        {.title = tr2(QStringLiteral("Email Verification"), QStringLiteral("ای میل کی تصدیق")),
         .icon = AppIcon::MailOutline,
         .heading = tr2(QStringLiteral("Check your inbox"), QStringLiteral("اپنا اِن باکس دیکھیں")),
         .intro = tr2(
             QStringLiteral("Enter the 6-digit code sent to %1 to verify your email.").arg(addressOf(container, args)),
             QStringLiteral("اپنی ای میل کی تصدیق کے لیے %1 پر بھیجا گیا 6 ہندسوں کا کوڈ درج کریں۔")
                 .arg(addressOf(container, args)))},
        parent),
      m_container(container),
      m_args(std::move(args)),
      m_email(addressOf(container, m_args)),
      m_firstFrame([this] { resend(); })
{
    setObjectName(QStringLiteral("emailVerificationScreen"));
    buildRows();
    // Made before the listeners below, so the page is usable again when they hear an end.
    addBusyOverlay(container, this);

    // The timer must exist before startCooldown or showCooldown is called at the end of the
    // constructor, as both use it.
    m_tick = new QTimer(this);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, guarded("EmailVerificationScreen tick", [this] { showCooldown(); }));

    m_verificationState = container.watch(apiEmailVerificationNotifierProvider, this,
                                          [this](const ApiStatesModel<VerificationOutcome>& state) {
                                              if (Navigator::isCurrent(this))
                                                  onVerificationState(state);
                                          });
    // Only a password reset asks for new codes through the forgotten-password notifier; otherwise
    // both the check and the resend answer through the verification state above.
    if (m_args.forPasswordReset) {
        m_forgotState
            = container.watch(apiForgotPasswordNotifierProvider, this,
                              [this](const ApiStatesModel<std::variant<ForgotPasswordResponse, DataException>>& state) {
                                  if (Navigator::isCurrent(this))
                                      onForgotState(state);
                              });
    }
    // Needed for the case where verified signs in with the handed-over password: the result of
    // that login arrives here.
    m_signInState = container.watch(apiAuthNotifierProvider, this, [this](const ApiStatesModel<AuthData>& state) {
        if (Navigator::isCurrent(this))
            onSignInState(state);
    });

    // A code sent by the previous page starts the full wait. Otherwise the deadline is still 0, so
    // showCooldown labels the button "Resend code" and enables it.
    if (m_args.codeJustSent)
        startCooldown();
    else
        showCooldown();
}

void EmailVerificationScreen::buildRows()
{
    QVBoxLayout* column = this->column();
    QWidget* rows = column->parentWidget();

    m_code = new OtpCodeField(
        {.hint = tr2(QStringLiteral("Verification code"), QStringLiteral("تصدیقی کوڈ")), .autofocus = true}, rows);
    m_code->setObjectName(QStringLiteral("codeField"));
    column->addWidget(m_code);
    column->addSpacing(int(20_h));

    m_verify = new AppButton(tr2(QStringLiteral("Verify email"), QStringLiteral("ای میل کی تصدیق کریں")),
                             AppButtonStyle::Auth, rows);
    m_verify->setObjectName(QStringLiteral("verifyButton"));
    // Stays disabled until codeChanged sees a full code.
    m_verify->setEnabled(false);
    column->addWidget(m_verify);
    column->addSpacing(int(6_h));

    m_resend = new AppButton(QString(), AppButtonStyle::Plain, {.height = 44_h, .look = textButtonLook()}, rows);
    m_resend->setObjectName(QStringLiteral("resendButton"));
    column->addWidget(m_resend);
    column->addSpacing(int(6_h));

    auto* expiry = new AppLabel(tr2(QStringLiteral("Code expires in 10 minutes. Check your spam folder."),
                                    QStringLiteral("کوڈ 10 منٹ میں ختم ہو جائے گا۔ اپنا اسپام فولڈر بھی دیکھیں۔")),
                                appTextStyle(TypeScale::note, {.color = AppColors::muted, .height = 1.4}), rows);
    expiry->setObjectName(QStringLiteral("expiryLine"));
    expiry->setWordWrap(true);
    expiry->setAlignment(Qt::AlignCenter);
    column->addWidget(expiry);
    column->addSpacing(int(18_h));

    auto* note = new InfoNote(tr2(QStringLiteral("After verification, return to your intended action. Library "
                                                 "membership is separate from your ZARVO account."),
                                  QStringLiteral("تصدیق کے بعد اپنے مطلوبہ کام پر واپس جائیں۔ لائبریری کی رکنیت آپ کے "
                                                 "ZARVO اکاؤنٹ سے الگ ہے۔")),
                              {.icon = AppIcon::VerifiedUser}, rows);
    note->setObjectName(QStringLiteral("verificationNote"));
    column->addWidget(note);
    column->addStretch(1);

    // Focus given to the page as a whole goes to the code field.
    setFocusProxy(m_code);

    connect(m_code, &OtpCodeField::changed, this, guarded("EmailVerificationScreen code", [this] { codeChanged(); }));
    // Six digits typed or pasted send the check at once.
    connect(m_code, &OtpCodeField::completed, this, guarded("EmailVerificationScreen completed", [this] { verify(); }));
    // Enter reaches verify even while the button is disabled, which is why verify checks the
    // length again itself.
    connect(m_code->input(), &QLineEdit::returnPressed, this,
            guarded("EmailVerificationScreen enter", [this] { verify(); }));
    connect(m_verify, &QAbstractButton::clicked, this, guarded("EmailVerificationScreen verify", [this] { verify(); }));
    connect(m_resend, &QAbstractButton::clicked, this, guarded("EmailVerificationScreen resend", [this] { resend(); }));
}

// When no code was sent before the page opened, showing it asks for one through m_firstFrame,
// whose callback is resend. With codeJustSent set this is skipped, or the user would get a second
// code straight away.
void EmailVerificationScreen::showEvent(QShowEvent* event)
{
    runGuarded("EmailVerificationScreen::showEvent", [&] {
        AccountPage::showEvent(event);
        if (!m_args.codeJustSent)
            m_firstFrame.shown(this);
    });
}

int EmailVerificationScreen::secondsLeft() const
{
    // Rounds up, so the count reaches 0 only when the wait is really over: 60,000 ms left gives
    // 60, 1,001 ms gives 2 and 1 ms gives 1. Plain division would show 0 for the whole last second
    // and enable the button early.
    const qint64 left = m_resendAllowedAtMs - Clock::nowMs();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

void EmailVerificationScreen::codeChanged()
{
    // An error belongs to the code that was refused, so the first edit removes it.
    m_code->setErrorText(std::nullopt);
    m_verify->setEnabled(m_code->text().size() == m_code->length());
}

void EmailVerificationScreen::verify()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    const QString code = m_code->text();
    if (code.size() != m_code->length()) {
        m_code->setErrorText(
            tr2(QStringLiteral("Enter the 6-digit code."), QStringLiteral("6 ہندسوں کا کوڈ درج کریں۔")));
        m_code->input()->setFocus();
        return;
    }
    // Set before the request starts, so that onVerificationState shows a failure under the code
    // field and not as a failed resend.
    m_lastAction = Action::Verify;
    auto& notifier = m_container.notifier(apiEmailVerificationNotifierProvider);
    spawn(notifier.apiVerifyEmail(VerifyEmailRequest{m_email, code}, !m_args.forPasswordReset),
          QStringLiteral("e-mail code check"));
}

// Serves both the button and the automatic request on first show. It does not start the wait
// itself; that happens in codeResent, or in resendFailed for a 429, so after other failures the
// user can try again at once.
void EmailVerificationScreen::resend()
{
    if (m_email.isEmpty() || secondsLeft() > 0)
        return;
    m_lastAction = Action::Resend;
    if (m_args.forPasswordReset) {
        spawn(m_container.notifier(apiForgotPasswordNotifierProvider).apiForgotPassword(ForgotPasswordRequest{m_email}),
              QStringLiteral("reset code resend"));
    } else {
        spawn(m_container.notifier(apiEmailVerificationNotifierProvider).apiResendCode(ResendCodeRequest{m_email}),
              QStringLiteral("e-mail code resend"));
    }
}

void EmailVerificationScreen::startCooldown()
{
    // The deadline comes first because showCooldown reads it: with the old one it would find 0
    // seconds left and stop the timer just started.
    m_resendAllowedAtMs = Clock::nowMs() + resendWaitMs;
    m_tick->start();
    showCooldown();
}

// Redraws the button from the deadline, not from a counter, so late or missed ticks cannot stretch
// the wait. At 0 it stops the timer, and startCooldown starts it again.
void EmailVerificationScreen::showCooldown()
{
    const int seconds = secondsLeft();
    if (seconds == 0) {
        m_tick->stop();
        m_resend->setLabel(tr2(QStringLiteral("Resend code"), QStringLiteral("کوڈ دوبارہ بھیجیں")));
    } else {
        m_resend->setLabel(tr2(QStringLiteral("Resend code in %1s").arg(seconds),
                               QStringLiteral("%1 سیکنڈ بعد کوڈ دوبارہ بھیجیں").arg(seconds)));
    }
    m_resend->setEnabled(seconds == 0);
}

// The same state carries answers to two requests. On success the type held in the variant tells
// them apart; on an error only m_lastAction does.
void EmailVerificationScreen::onVerificationState(const ApiStatesModel<VerificationOutcome>& state)
{
    if (state.state == States::Data && state.data) {
        if (const auto* answer = std::get_if<EmailVerificationResponse>(&*state.data)) {
            if (m_args.forPasswordReset)
                resetCodeVerified();
            else
                verified(*answer);
        } else if (std::holds_alternative<ResendCodeResponse>(*state.data)) {
            codeResent();
        }
    } else if (state.state == States::Error) {
        // Stays null when the state has no data or holds something else, so resendFailed must
        // accept a failure without a status code.
        const DataException* failure = state.data ? std::get_if<DataException>(&*state.data) : nullptr;
        if (m_lastAction == Action::Verify) {
            m_code->setErrorText(state.message);
            // The check took the keyboard away; give it back for the next try.
            m_code->input()->setFocus();
        } else {
            resendFailed(state.message, failure);
        }
    }
}

void EmailVerificationScreen::onForgotState(
    const ApiStatesModel<std::variant<ForgotPasswordResponse, DataException>>& state)
{
    if (state.state == States::Data && state.data && std::holds_alternative<ForgotPasswordResponse>(*state.data)) {
        codeResent();
    } else if (state.state == States::Error) {
        resendFailed(state.message, state.data ? std::get_if<DataException>(&*state.data) : nullptr);
    }
}

// Empties the field because what was typed belongs to the earlier code, then starts a new wait.
void EmailVerificationScreen::codeResent()
{
    m_code->setText(QString());
    m_code->setErrorText(std::nullopt);
    CustomToast::showSnack(this, codeSentMessage(m_email));
    startCooldown();
}

void EmailVerificationScreen::resendFailed(const QString& message, const DataException* failure)
{
    CustomToast::showSnack(this, requestFailureText(message), true);
    // 429 is HTTP's "Too Many Requests": the service is limiting requests, so the button waits as
    // if a code had gone out.
    if (failure && failure->statusCode() == 429)
        startCooldown();
}

// The typed code itself becomes the token the reset page receives, so the field must still hold it
// when the answer arrives.
void EmailVerificationScreen::resetCodeVerified()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    AuthArgs next = m_args.journey();
    next.email = m_email;
    next.token = m_code->text();
    navigator->pushNamed(RouteNames::resetPassword, QVariant::fromValue(next));
}

// Tries the ways to end signed in, in order: a token in the answer, a user already signed in, then
// the password handed over from an earlier page. Without any of them the user has to sign in by
// hand.
void EmailVerificationScreen::verified(const EmailVerificationResponse& answer)
{
    CustomToast::showSnack(this, tr2(QStringLiteral("Email verified."), QStringLiteral("ای میل کی تصدیق ہو گئی۔")));
    if (answer.data.token) {
        // The check stored the session already.
        User user = answer.data.user.value_or(User{.email = m_email});
        // Set here because the user in the answer, or the one built from the address alone, may
        // not carry the flag yet.
        user.emailVerified = true;
        AuthFlow::finish(this, m_container, user, m_args.continueTo);
        return;
    }
    if (std::optional<User> signedIn = m_container.read(currentUserProvider)) {
        signedIn->emailVerified = true;
        spawn(storeVerifiedUser(*signedIn), QStringLiteral("verified user"));
        return;
    }
    if (m_args.password && !m_args.password->isEmpty()) {
        // Only starts the login; onSignInState finishes the journey, or falls back to the sign-in
        // page if it fails.
        spawn(m_container.notifier(apiAuthNotifierProvider).apiLogin(LoginRequestModel{m_email, *m_args.password}),
              QStringLiteral("sign-in after verification"));
        return;
    }
    signInInstead();
}

// Takes the user by value because the caller's copy is gone by the time the wait ends. The updated
// user is stored before the flow finishes.
QCoro::Task<void> EmailVerificationScreen::storeVerifiedUser(User user)
{
    QPointer<EmailVerificationScreen> self(this);
    const std::shared_ptr<SessionStore> store = m_container.read(sessionStoreProvider);
    co_await store->setUserData(user);
    // During the write the page may have been destroyed or taken off its route; finishing then
    // would navigate on behalf of a page the user has left.
    if (!self || !Navigator::isRouted(self))
        co_return;
    AuthFlow::finish(self, self->m_container, user, self->m_args.continueTo);
}

void EmailVerificationScreen::onSignInState(const ApiStatesModel<AuthData>& state)
{
    if (state.state == States::Data && state.data) {
        if (const auto* answer = std::get_if<LoginResponse>(&*state.data))
            AuthFlow::finish(this, m_container, answer->data.user.value_or(User{.email = m_email}), m_args.continueTo);
    } else if (state.state == States::Error) {
        // The address is verified even though this login failed, so the user is sent on to sign in
        // and is not asked for the code again.
        signInInstead();
    }
}

// The address is verified but nobody could be signed in: the sign-in page takes over.
void EmailVerificationScreen::signInInstead()
{
    CustomToast::showSnack(this, verifiedSignInText());
    AuthFlow::toSignIn(this, m_args.continueTo, m_email);
}
