/*
 * Collects a new password twice and sends it with the address and code from the route arguments.
 * Edits go to fieldEdited(), while the button and the confirmation's submit signal both go to
 * submit(), which starts the request and returns without waiting for it. The outcome comes back as
 * states of the shared notifier: onState() leaves for the sign-in page or hands an error to
 * failed(), which spreads the messages over the two fields and the banner. m_showErrors links the
 * two halves, since submit() sets it and fieldEdited() reads it.
 */
#include "views/account/sign_in/reset_password_screen.h"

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

// m_email and m_code read m_args, as args has been moved from by then. This relies on m_args being
// declared before them in the class, because members are initialised in declaration order. A
// missing address or token becomes an empty string, which submit() tests for.
ResetPasswordScreen::ResetPasswordScreen(ProviderContainer& container, AuthArgs args, QWidget* parent)
    : AccountPage({.title = tr2(QStringLiteral("Reset Password"), QStringLiteral("پاس ورڈ ری سیٹ کریں")),
                   .icon = AppIcon::LockOutline,
                   .heading = tr2(QStringLiteral("Choose a new password"), QStringLiteral("نیا پاس ورڈ منتخب کریں")),
                   .intro = tr2(QStringLiteral("Use a unique password you haven’t used with ZARVO before."),
                                QStringLiteral(
                                    "ایسا منفرد پاس ورڈ استعمال کریں جو آپ نے پہلے ZARVO کے ساتھ استعمال نہ کیا ہو۔"))},
                  parent),
      m_container(container),
      m_args(std::move(args)),
      m_email(m_args.email.value_or(QString())),
      m_code(m_args.token.value_or(QString()))
{
    setObjectName(QStringLiteral("resetPasswordScreen"));
    buildRows();
    // Made before the listener below, so the page is usable again when it hears an end.
    addBusyOverlay(container, this);
    setFocusProxy(m_password);
    m_state = container.watch(apiResetPasswordNotifierProvider, this,
                              [this](const ApiStatesModel<std::variant<ResetPasswordResponse, DataException>>& state) {
                                  // The notifier is shared, so a state may arrive while another
                                  // page lies on top. It is then ignored, and this page neither
                                  // shows a toast nor navigates.
                                  if (Navigator::isCurrent(this))
                                      onState(state);
                              });
}

void ResetPasswordScreen::buildRows()
{
    QVBoxLayout* column = this->column();
    QWidget* rows = column->parentWidget();
    addBanner();

    m_password = new PasswordField(
        newPasswordOptions(tr2(QStringLiteral("New password"), QStringLiteral("نیا پاس ورڈ"))), rows);
    m_password->setObjectName(QStringLiteral("newPasswordField"));
    column->addWidget(m_password);
    addGivingGap(int(14_h), int(14_h), int(6_h));

    // The validator reads m_password when it runs, not when it is built, so its result can change
    // without an edit in this field. fieldEdited() allows for that.
    m_confirm = new PasswordField(
        {.label = tr2(QStringLiteral("Confirm new password"), QStringLiteral("نئے پاس ورڈ کی تصدیق کریں")),
         .hint = tr2(QStringLiteral("Re-enter your password"), QStringLiteral("پاس ورڈ دوبارہ درج کریں")),
         .validator
         = [this](const QString& text) { return AuthFlow::validateConfirmPassword(loc(), text, m_password->text()); },
         .textInputAction = TextInputAction::Done,
         .isNewPassword = true},
        rows);
    m_confirm->setObjectName(QStringLiteral("confirmPasswordField"));
    column->addWidget(m_confirm);
    addGivingGap(int(20_h), int(20_h), int(8_h));
    m_form.add(m_password);
    m_form.add(m_confirm);

    m_reset = new AppButton(tr2(QStringLiteral("Reset Password"), QStringLiteral("پاس ورڈ ری سیٹ کریں")),
                            AppButtonStyle::Auth, rows);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    column->addWidget(m_reset);
    addGivingGap(int(16_h), int(16_h), int(8_h));

    auto* note
        = new InfoNote(tr2(QStringLiteral("Once your password is reset, sign in again to continue to your "
                                          "intended action."),
                           QStringLiteral("پاس ورڈ ری سیٹ ہونے کے بعد، اپنے مطلوبہ کام پر جانے کے لیے دوبارہ سائن اِن "
                                          "کریں۔")),
                       {.icon = AppIcon::VerifiedUser}, rows);
    note->setObjectName(QStringLiteral("resetNote"));
    column->addWidget(note);
    // Takes up the spare height, so the rows stay together at the top of a tall page.
    column->addStretch(1);

    connect(m_password, &AppTextField::textChanged, this,
            guarded("ResetPasswordScreen password", [this] { fieldEdited(m_password); }));
    connect(m_confirm, &AppTextField::textChanged, this,
            guarded("ResetPasswordScreen confirmation", [this] { fieldEdited(m_confirm); }));
    connect(m_confirm, &AppTextField::submitted, this, guarded("ResetPasswordScreen submit", [this] { submit(); }));
    connect(m_reset, &QAbstractButton::clicked, this, guarded("ResetPasswordScreen reset", [this] { submit(); }));
}

void ResetPasswordScreen::submit()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Tested before the passwords, which are of no use without both values. With an address but no
    // code, the address still goes along to the next page, so it need not be typed again.
    if (m_email.isEmpty() || m_code.isEmpty()) {
        // Nothing to reset with: start again from the address.
        CustomToast::showSnack(
            this, tr2(QStringLiteral("Enter the 6-digit code."), QStringLiteral("6 ہندسوں کا کوڈ درج کریں۔")), true);
        if (Navigator* navigator = Navigator::of(this)) {
            AuthArgs next = m_args.journey();
            if (!m_email.isEmpty())
                next.email = m_email;
            navigator->pushReplacementNamed(RouteNames::forgotPassword, QVariant::fromValue(next));
        }
        return;
    }
    // Messages from the last answer go before the check, so they do not carry over into this try.
    m_form.clearServerErrors();
    const bool valid = m_form.validate();
    // Set before the early return below, so a first try that fails the check already makes later
    // edits check the fields again.
    m_showErrors = true;
    setBannerMessage(std::nullopt);
    if (!valid)
        return;
    // Passwords go as typed: blanks count.
    ResetPasswordRequest request{
        .email = m_email, .otp = m_code, .password = m_password->text(), .passwordConfirmation = m_confirm->text()};
    // Nothing is awaited here: success and failure both reach the page through the m_state
    // listener.
    spawn(m_container.notifier(apiResetPasswordNotifierProvider).apiResetPassword(std::move(request)),
          QStringLiteral("password reset"));
}

// An edit drops the field's message from the service and the banner.
void ResetPasswordScreen::fieldEdited(PasswordField* field)
{
    // Only the edited field loses its service message; one under the other field stays until that
    // field is edited or the form is submitted again.
    if (bannerMessage() || field->serverError()) {
        setBannerMessage(std::nullopt);
        field->setServerError(std::nullopt);
    }
    // Both fields are checked whichever was edited, because the confirmation is compared with the
    // first password. If both hold "abcd1234" and the first becomes "abcd12345", the message
    // belongs under the confirmation, which was not touched.
    if (m_showErrors) {
        m_password->validate();
        m_confirm->validate();
    }
}

void ResetPasswordScreen::onState(const ApiStatesModel<std::variant<ResetPasswordResponse, DataException>>& state)
{
    // The data is a variant that can also hold an exception, so the Data state alone is not taken
    // as success. The order of the tests matters: state.data must be known to be set before it is
    // dereferenced.
    if (state.state == States::Data && state.data && std::holds_alternative<ResetPasswordResponse>(*state.data)) {
        CustomToast::showSnack(this,
                               tr2(QStringLiteral("Password updated. Sign in with your new password."),
                                   QStringLiteral("پاس ورڈ تبدیل ہو گیا۔ نئے پاس ورڈ سے سائن اِن کریں۔")));
        AuthFlow::toSignIn(this, m_args.continueTo, m_email);
    } else if (state.state == States::Error) {
        failed(state);
    }
}

void ResetPasswordScreen::failed(const ApiStatesModel<std::variant<ResetPasswordResponse, DataException>>& state)
{
    // Stays null when the error carries no exception. Each fieldError() lookup then gives nothing,
    // and the banner falls back to state.message.
    const DataException* failure = state.data ? std::get_if<DataException>(&*state.data) : nullptr;
    const auto fieldError
        = [failure](const char* key) { return failure ? failure->fieldError(QString::fromLatin1(key)) : std::nullopt; };
    // Both fields are set even when there is no message for them, which wipes what an earlier
    // answer left there.
    m_password->setServerError(fieldError("password"));
    m_confirm->setServerError(fieldError("password_confirmation"));
    const bool underFields = m_password->serverError() || m_confirm->serverError();
    // The code and the address have no field on this page, so their messages go to the banner, the
    // code's first.
    std::optional<QString> top = fieldError("otp");
    if (!top)
        top = fieldError("email");
    // The general message is used only when nothing more exact exists. An error on "password"
    // alone leaves the banner empty; errors on "otp" and "password" show one in the banner and one
    // under the field.
    if (!top && !underFields)
        top = state.message;
    setBannerMessage(top);
    if (underFields)
        m_form.validate();
}
