/*
 * Asks for an account address and requests a password-reset code for it. Submitting checks the
 * form and starts the request without waiting; the answer arrives through a watched provider
 * state, which counts only while this page is the current route. Success opens the code page with
 * the address and flags that tell it a code is already on its way, and failure shows the message
 * in the banner. Editing the address clears that banner, and after the first submit it also checks
 * the field again on each change.
 */
#include "views/account/sign_in/forgot_password_screen.h"

#include "l10n/app_localizations.h"
#include "providers/account_state.h"
#include "route/auth_flow.h"
#include "route/route_names.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/busy_overlay.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/notes.h"

#include <QBoxLayout>

ForgotPasswordScreen::ForgotPasswordScreen(ProviderContainer& container, AuthArgs args, QWidget* parent)
    : AccountPage(
        {.title = tr2(QStringLiteral("Forgot Password"), QStringLiteral("پاس ورڈ بھول گئے")),
         .icon = AppIcon::MailOutline,
         .heading = tr2(QStringLiteral("Let’s get you back in"), QStringLiteral("آئیے آپ کو دوبارہ اندر لاتے ہیں")),
         .intro = tr2(QStringLiteral("Enter your account email. We’ll send instructions to reset your password."),
                      QStringLiteral("اپنے اکاؤنٹ کی ای میل درج کریں۔ ہم پاس ورڈ ری سیٹ کرنے کی ہدایات بھیجیں گے۔"))},
        parent),
      m_container(container),
      m_args(std::move(args))
{
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    buildRows();
    // Made before the listener below, so the page is usable again when it hears an end.
    addBusyOverlay(container, this);
    // Must follow buildRows, which creates the field. An address handed over from the page before
    // saves typing it again.
    m_email->setText(m_args.email.value_or(QString()).trimmed());
    setFocusProxy(m_email);
    m_state = container.watch(apiForgotPasswordNotifierProvider, this,
                              [this](const ApiStatesModel<std::variant<ForgotPasswordResponse, DataException>>& state) {
                                  if (Navigator::isCurrent(this))
                                      onState(state);
                              });
}

void ForgotPasswordScreen::buildRows()
{
    QVBoxLayout* column = this->column();
    QWidget* rows = column->parentWidget();

    // Added first so that a failure message appears above the field it concerns.
    addBanner();

    m_email = new AppTextField({.label = tr2(QStringLiteral("Email address"), QStringLiteral("ای میل ایڈریس")),
                                .hint = QStringLiteral("librarian@example.org"),
                                .validator = [](const QString& text) { return AuthFlow::validateEmail(loc(), text); },
                                .keyboardType = KeyboardType::EmailAddress,
                                .textInputAction = TextInputAction::Send,
                                .prefixIcon = AppIcon::MailOutline,
                                .autofillHints = {QStringLiteral("email")}},
                               rows);
    m_email->setObjectName(QStringLiteral("emailField"));
    column->addWidget(m_email);
    // submit checks the fields through the form, so an input left out of it would be sent
    // unchecked.
    m_form.add(m_email);
    column->addSpacing(int(20_h));

    m_send = new AppButton(tr2(QStringLiteral("Send reset instructions"), QStringLiteral("ری سیٹ کی ہدایات بھیجیں")),
                           AppButtonStyle::Auth, rows);
    m_send->setObjectName(QStringLiteral("sendButton"));
    column->addWidget(m_send);
    column->addSpacing(int(6_h));
    m_back = new AppButton(tr2(QStringLiteral("Back to Sign In"), QStringLiteral("سائن اِن پر واپس جائیں")),
                           AppButtonStyle::Plain, {.height = 44_h, .look = textButtonLook()}, rows);
    m_back->setObjectName(QStringLiteral("backToSignInButton"));
    column->addWidget(m_back);
    column->addSpacing(int(16_h));

    auto* note = new InfoNote(tr2(QStringLiteral("For your privacy, the same confirmation is shown whether or not an "
                                                 "account exists."),
                                  QStringLiteral("آپ کی رازداری کے لیے، اکاؤنٹ موجود ہو یا نہ ہو، ایک ہی تصدیق دکھائی "
                                                 "جاتی ہے۔")),
                              {.icon = AppIcon::VerifiedUser}, rows);
    note->setObjectName(QStringLiteral("privacyNote"));
    column->addWidget(note);
    // Takes up the spare height, keeping the rows together at the top of a tall page.
    column->addStretch(1);

    connect(m_email, &AppTextField::textChanged, this,
            guarded("ForgotPasswordScreen email", [this] { emailEdited(); }));
    // Enter in the field and the button share submit, so both go through the same check.
    connect(m_email, &AppTextField::submitted, this, guarded("ForgotPasswordScreen submit", [this] { submit(); }));
    connect(m_send, &QAbstractButton::clicked, this, guarded("ForgotPasswordScreen send", [this] { submit(); }));
    connect(m_back, &QAbstractButton::clicked, this, guarded("ForgotPasswordScreen back", [this] { backToSignIn(); }));
}

// The trimmed address is what gets sent, named in the toast and handed to the next page, so stray
// spaces around it do no harm there.
QString ForgotPasswordScreen::typedEmail() const
{
    return m_email->text().trimmed();
}

// Drops the banner of an earlier attempt even when the address is invalid, so an old service error
// does not stand beside a new field error.
void ForgotPasswordScreen::submit()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    const bool valid = m_form.validate();
    // From now on emailEdited validates on each change. Before the first submit a half-typed
    // address shows no error.
    m_showErrors = true;
    setBannerMessage(std::nullopt);
    if (!valid)
        return;
    spawn(
        m_container.notifier(apiForgotPasswordNotifierProvider).apiForgotPassword(ForgotPasswordRequest{typedEmail()}),
        QStringLiteral("forgotten password"));
}

void ForgotPasswordScreen::emailEdited()
{
    // The message was about the address as it was sent, so it goes with the first edit.
    if (bannerMessage())
        setBannerMessage(std::nullopt);
    if (m_showErrors)
        m_email->validate();
}

// Success needs both the data state and a ForgotPasswordResponse inside it, since the variant can
// also hold an exception. Other states, such as a request still running, change nothing here.
void ForgotPasswordScreen::onState(const ApiStatesModel<std::variant<ForgotPasswordResponse, DataException>>& state)
{
    if (state.state == States::Data && state.data && std::holds_alternative<ForgotPasswordResponse>(*state.data)) {
        sent();
    } else if (state.state == States::Error) {
        setBannerMessage(state.message);
    }
}

void ForgotPasswordScreen::sent()
{
    const QString address = typedEmail();
    CustomToast::showSnack(this, codeSentMessage(address));
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // Starts from the journey part of the arguments and adds what the code page needs to know.
    AuthArgs next = m_args.journey();
    next.email = address;
    // Makes the code page start its one-minute wait at once and not request another code when it
    // is shown.
    next.codeJustSent = true;
    // Makes the code page resend through the forgotten-password request and lead on to the reset
    // page, not to a sign-in.
    next.forPasswordReset = true;
    navigator->pushNamed(RouteNames::verifyEmail, QVariant::fromValue(next));
}

// Goes back to the page below when there is one. If this page is the first on its stack there is
// nothing to pop, so the sign-in page is opened with the typed address and the intended
// destination.
void ForgotPasswordScreen::backToSignIn()
{
    Navigator* navigator = Navigator::of(this);
    if (navigator && navigator->canPop())
        navigator->maybePop();
    else
        AuthFlow::toSignIn(this, m_args.continueTo, typedEmail());
}
