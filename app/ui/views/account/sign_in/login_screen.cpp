/*
 * Lays out the sign-in page and runs a sign-in from the typed text to the answer. Each edit stores
 * the text in a provider and refreshes the messages on show; submit checks the form and starts the
 * request without waiting for it. The answer comes back through the watched notifier to
 * onAuthState, which passes it to signedIn or failed. The banner depends on m_bannerMessage and
 * m_showErrors, so code that changes either must call showBanner afterwards.
 */
#include "views/account/sign_in/login_screen.h"

#include "l10n/app_localizations.h"
#include "route/auth_flow.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/busy_overlay.h"
#include "views/account/sign_in/login_hero.h"
#include "widgets/bare_layout.h"
#include "widgets/rise_in.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// How far the form reaches up over the hero's band.
constexpr qreal formOverlap = 38_h;
// Used twice in paintEvent: as the corner radius, and as the distance by which the shape starts
// above the page.
constexpr qreal bandRadius = 28_r;
// Where the form card draws its box: it keeps this much room for its shadow.
constexpr int boxInset = 28;

// The scrolling page: sand, with the hero's band drawn behind the hero and the top
// of the form.
class LoginPage : public QWidget
{
public:
    explicit LoginPage(QWidget* parent) : QWidget(parent) { }

    // The band's height follows this widget's geometry, so until it is set paintEvent leaves the
    // page plain sand.
    void setHero(QWidget* hero) { m_hero = hero; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("LoginPage::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillRect(rect(), AppColors::sand);
            // Also covers a hero that has been destroyed: the QPointer is null by then.
            if (!m_hero)
                return;
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. Before scaling,
            // a hero 300 high at the top of the page has its bottom at 299, and the band becomes
            // 299 + 1 + 38 = 338 high.
            const QRectF band(0, 0, width(), m_hero->geometry().bottom() + 1 + formOverlap);
            QPainterPath shape;
            // Raising the top edge by one radius puts the upper round corners above the page, out
            // of sight. The band meets the top with square corners and only its lower ones look
            // round.
            shape.addRoundedRect(band.adjusted(0, -bandRadius, 0, 0), bandRadius, bandRadius);
            QLinearGradient gradient(band.topLeft(), band.bottomRight());
            gradient.setColorAt(0, AppColors::primary);
            gradient.setColorAt(1, AppColors::primaryDeep);
            painter.fillPath(shape, gradient);

            // A faint tree in the band's lower end corner.
            painter.setClipPath(shape);
            // A fifth of the mark hangs over the band's side and bottom, where the clip path cuts
            // it off. With a mark of 150 and a band 400 wide, left to right, it runs from x = 400
            // - 120 = 280 to 430, so 30 are cut; right to left it runs from -30 to 120.
            const qreal mark = 150_r;
            const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
            const QRectF corner(rightToLeft ? -mark * 0.2 : band.right() - mark * 0.8, band.bottom() - mark * 0.8, mark,
                                mark);
            paintIcon(painter, corner, AppIcon::Park, mark, withOpacity(AppColors::onPrimary, 0.07));
        });
    }

private:
    QPointer<QWidget> m_hero;
};

}  // namespace

LoginScreen::LoginScreen(ProviderContainer& container, AuthArgs args, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_args(std::move(args))
{
    setObjectName(QStringLiteral("loginScreen"));
    // The page has to be built first: the lines below use m_email and m_password, which buildForm
    // creates.
    auto* layout = bareColumn(this);
    layout->addWidget(buildPage());
    // Made before the listener below, so the page is usable again when it hears an end.
    addBusyOverlay(container, this);

    m_email->setText(m_args.email.value_or(QString()));
    // Typing can start as soon as the page shows: in the address, or in the password
    // when the address came along.
    setFocusProxy(m_email->text().isEmpty() ? static_cast<QWidget*>(m_email) : m_password);
    // A state that arrives while another page is in front is dropped, not kept for later, so
    // returning to this page doesn't replay it.
    m_authState = container.watch(apiAuthNotifierProvider, this, [this](const ApiStatesModel<AuthData>& state) {
        if (Navigator::isCurrent(this))
            onAuthState(state);
    });
}

QWidget* LoginScreen::buildPage()
{
    // Comes before everything else here, because the hero's constructor and buildForm both
    // register their gaps with it.
    m_scroll = new ScrollingPage(this);
    m_scroll->setObjectName(QStringLiteral("loginScroll"));

    auto* page = new LoginPage(m_scroll);
    auto* column = bareColumn(page, 0);
    m_hero = new LoginHero(*m_scroll, page);
    page->setHero(m_hero);
    column->addWidget(m_hero);

    // The card reaches the page's sides with the room it keeps for its shadow; the
    // banner and the footer line up with the card's box.
    auto* formColumn = new QWidget(page);
    auto* formLayout = bareColumn(formColumn, 0);

    m_bannerRow = new QWidget(formColumn);
    auto* bannerLayout = new QVBoxLayout(m_bannerRow);
    // The 12-unit gap under the banner is part of the row itself, so hiding the row removes the
    // gap too and the card moves up.
    bannerLayout->setContentsMargins(boxInset, 0, boxInset, int(12_h));
    m_banner = new FormErrorBanner(QString(), QString(), m_bannerRow);
    m_banner->setObjectName(QStringLiteral("formBanner"));
    bannerLayout->addWidget(m_banner);
    m_bannerRow->hide();
    formLayout->addWidget(m_bannerRow);

    auto* card = new FormCard(buildForm(formColumn), formColumn);
    card->setObjectName(QStringLiteral("loginCard"));
    formLayout->addWidget(card);
    m_scroll->addGivingGap(formLayout, int(16_h), int(4_h), 0);

    auto* footer
        = new AppLabel(tr2(QStringLiteral("For library owners and librarians. Readers: use the ZARVO app for "
                                          "Android or the website."),
                           QStringLiteral("لائبریری مالکان اور لائبریرینز کے لیے۔ قارئین: اینڈرائیڈ کی ZARVO ایپ "
                                          "یا ویب سائٹ استعمال کریں۔")),
                       appTextStyle(TypeScale::note, {.color = AppColors::muted, .height = 1.4}), formColumn);
    footer->setObjectName(QStringLiteral("loginFooter"));
    footer->setContentsMargins(boxInset, 0, boxInset, 0);
    footer->setWordWrap(true);
    footer->setAlignment(Qt::AlignCenter);
    formLayout->addWidget(footer);
    // The form column takes the spare height of a tall page, and this stretch absorbs it, so the
    // card and footer stay up against the hero instead of spreading out.
    formLayout->addStretch(1);
    m_scroll->addGivingGap(formLayout, int(24_h), int(12_h), 0);
    column->addWidget(formColumn, 1);
    riseIn(formColumn, 120);

    m_scroll->setContent(page);
    return m_scroll;
}

// Relies on m_scroll, which the constructor sets through buildPage.
int LoginScreen::heightForWidth(int width) const
{
    return m_scroll->heightForWidth(width);
}

// Creates the fields and buttons and connects them; buildPage wraps the result in the card. The
// signals are connected at the end, when the widgets their handlers touch exist.
QWidget* LoginScreen::buildForm(QWidget* parent)
{
    auto* form = new QWidget(parent);
    auto* column = bareColumn(form, 0);

    auto* title
        = new AppLabel(tr2(QStringLiteral("Sign In"), QStringLiteral("سائن اِن")),
                       appTextStyle(TypeScale::heading, {.color = AppColors::ink, .fontWeight = QFont::Bold}), form);
    title->setObjectName(QStringLiteral("cardTitle"));
    column->addWidget(title);
    column->addSpacing(int(4_h));
    auto* intro = new AppLabel(tr2(QStringLiteral("Sign in to continue your library journey."),
                                   QStringLiteral("اپنا لائبریری کا سفر جاری رکھنے کے لیے سائن اِن کریں۔")),
                               appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted, .height = 1.4}), form);
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_scroll->addGivingGap(column, int(20_h), int(12_h), int(6_h));

    // The validator calls loc() on each check and not once here, so a message is looked up at the
    // time it is needed.
    m_email = new AppTextField({.label = tr2(QStringLiteral("Email address"), QStringLiteral("ای میل ایڈریس")),
                                .hint = QStringLiteral("librarian@example.org"),
                                .validator = [](const QString& text) { return AuthFlow::validateEmail(loc(), text); },
                                .keyboardType = KeyboardType::EmailAddress,
                                .textInputAction = TextInputAction::Next,
                                .prefixIcon = AppIcon::MailOutline,
                                .autofillHints = {QStringLiteral("email"), QStringLiteral("username")}},
                               form);
    m_email->setObjectName(QStringLiteral("emailField"));
    column->addWidget(m_email);
    m_scroll->addGivingGap(column, int(14_h), int(14_h), int(6_h));

    m_password = new PasswordField(
        {.label = tr2(QStringLiteral("Password"), QStringLiteral("پاس ورڈ")),
         .hint = tr2(QStringLiteral("Enter your password"), QStringLiteral("اپنا پاس ورڈ درج کریں")),
         .validator = [](const QString& text) { return AuthFlow::validateCurrentPassword(loc(), text); },
         .textInputAction = TextInputAction::Done},
        form);
    m_password->setObjectName(QStringLiteral("passwordField"));
    column->addWidget(m_password);
    // submit and failed check the fields through m_form, so a field left out here would not hold
    // back a submit.
    m_form.add(m_email);
    m_form.add(m_password);

    const QString forgotText = tr2(QStringLiteral("Forgot Password?"), QStringLiteral("پاس ورڈ بھول گئے؟"));
    m_forgotPassword = new AppButton(
        forgotText, AppButtonStyle::Plain,
        {.height = 36_h, .fontSize = TypeScale::bodySmall, .expand = false, .look = textButtonLook()}, form);
    m_forgotPassword->setObjectName(QStringLiteral("forgotPasswordButton"));
    column->addSpacing(int(4_h));
    column->addWidget(m_forgotPassword, 0, Qt::AlignTrailing);
    m_scroll->addGivingGap(column, int(10_h), int(10_h), int(4_h));

    const QString signInText = tr2(QStringLiteral("Sign In"), QStringLiteral("سائن اِن"));
    m_signIn = new AppButton(signInText, AppButtonStyle::Auth, {.trailingIcon = AppIcon::ArrowForward}, form);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    column->addWidget(m_signIn);

    // The provider gets the text exactly as typed, spaces included, while the request uses
    // typedEmail. The provider is set first, then the messages are refreshed.
    connect(m_email, &AppTextField::textChanged, this, guarded("LoginScreen email", [this](const QString& text) {
                m_container.set(emailLoginProvider, text);
                fieldEdited(m_email);
            }));
    connect(m_password, &AppTextField::textChanged, this, guarded("LoginScreen password", [this](const QString& text) {
                m_container.set(passwordLoginProvider, text);
                fieldEdited(m_password);
            }));
    // The submitted signal of the password field and the button share one path, so both go through
    // the same checks.
    connect(m_password, &AppTextField::submitted, this, guarded("LoginScreen submit", [this] { submit(); }));
    connect(m_signIn, &QAbstractButton::clicked, this, guarded("LoginScreen sign-in", [this] { submit(); }));
    connect(m_forgotPassword, &QAbstractButton::clicked, this,
            guarded("LoginScreen forgot password", [this] { openForgotPassword(); }));
    return form;
}

QString LoginScreen::typedEmail() const
{
    return m_email->text().trimmed();
}

void LoginScreen::submit()
{
    // focusWidget() is null when nothing in the page has had the focus.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Messages from an earlier answer go before the check, so that the outcome rests on what the
    // fields hold now.
    m_form.clearServerErrors();
    const bool valid = m_form.validate();
    m_bannerMessage.reset();
    m_showErrors = !valid;
    // Comes before the early return so that both outcomes update the banner: a failed check shows
    // "Check your details", and a passed one clears the last failure while the request runs.
    showBanner();
    if (!valid)
        return;
    auto& notifier = m_container.notifier(apiAuthNotifierProvider);
    // Not awaited: the outcome reaches onAuthState through the subscription, so nothing placed
    // after this line can count on an answer.
    spawn(notifier.apiLogin(LoginRequestModel{typedEmail(), m_password->text()}), QStringLiteral("sign-in"));
}

void LoginScreen::openForgotPassword()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The typed address goes along without being checked, so it may be empty or incomplete. This
    // page stays beneath the new one.
    AuthArgs next = m_args.journey();
    next.email = typedEmail();
    navigator->pushNamed(RouteNames::forgotPassword, QVariant::fromValue(next));
}

// An edit drops the field's message from the service and the banner's message.
void LoginScreen::fieldEdited(AppTextField* field)
{
    // Clears the edited field only; a service message on the other field stays until that one is
    // edited or the form is submitted. m_showErrors isn't touched, so after an answer with field
    // errors "Check your details" remains until the next submit.
    if (m_bannerMessage || field->serverError()) {
        m_bannerMessage.reset();
        field->setServerError(std::nullopt);
        showBanner();
    }
    // Before the first failed check this is false, so someone still typing an address isn't told
    // that it is incomplete.
    if (m_showErrors)
        revalidateFields();
}

// Shows every field's message without moving the focus away from the one being typed in.
void LoginScreen::revalidateFields()
{
    m_email->validate();
    m_password->validate();
}

// Puts the two banner states on screen. They are never set together: submit and fieldEdited reset
// the message, and failed sets one or the other.
void LoginScreen::showBanner()
{
    if (m_bannerMessage) {
        m_banner->setError(tr2(QStringLiteral("Couldn’t sign you in"), QStringLiteral("سائن اِن نہیں ہو سکا")),
                           *m_bannerMessage);
    } else if (m_showErrors) {
        m_banner->setError(tr2(QStringLiteral("Check your details"), QStringLiteral("اپنی تفصیلات چیک کریں")),
                           tr2(QStringLiteral("Enter a valid email address and your password to continue."),
                               QStringLiteral("جاری رکھنے کے لیے درست ای میل ایڈریس اور اپنا پاس ورڈ درج کریں۔")));
    }
    // With neither set, the banner keeps its old text but its row is hidden. setError must run
    // again before the row is next shown, as both branches above do.
    m_bannerRow->setVisible(m_bannerMessage || m_showErrors);
}

// States other than Data and Error pass without effect. The same goes for Data that holds
// something other than a LoginResponse, which the shared notifier's variant type allows.
void LoginScreen::onAuthState(const ApiStatesModel<AuthData>& state)
{
    if (state.state == States::Data && state.data) {
        if (const auto* answer = std::get_if<LoginResponse>(&*state.data))
            signedIn(*answer);
    } else if (state.state == States::Error) {
        failed(state);
    }
}

void LoginScreen::signedIn(const LoginResponse& answer)
{
    // An answer may come without a user; then one is made that holds just the typed address, so
    // that AuthFlow::finish has a user to work with.
    const User user = answer.data.user.value_or(User{.email = typedEmail()});
    if (user.isStaff())
        CustomToast::showSnack(this, tr2(QStringLiteral("Signed in."), QStringLiteral("سائن اِن ہو گئے۔")));
    AuthFlow::finish(this, m_container, user, m_args.continueTo);
}

void LoginScreen::failed(const ApiStatesModel<AuthData>& state)
{
    // Null when the state carries no data or something other than an exception. Such a failure has
    // no field errors and ends up in the banner with state.message.
    const DataException* failure = state.data ? std::get_if<DataException>(&*state.data) : nullptr;
    // Handled before any message is set: the page stays as it was, and the typed address and
    // password go along to the code page.
    if (failure && failure->isEmailNotVerified()) {
        if (Navigator* navigator = Navigator::of(this)) {
            AuthArgs next = m_args.journey();
            next.email = typedEmail();
            next.password = m_password->text();
            navigator->pushNamed(RouteNames::verifyEmail, QVariant::fromValue(next));
        }
        return;
    }
    const std::optional<QString> emailError = failure ? failure->fieldError(QStringLiteral("email")) : std::nullopt;
    const std::optional<QString> passwordError
        = failure ? failure->fieldError(QStringLiteral("password")) : std::nullopt;
    // Both are assigned even when empty, which wipes a message left by an earlier answer.
    m_email->setServerError(emailError);
    m_password->setServerError(passwordError);
    m_showErrors = emailError || passwordError;
    // Field errors take precedence over the general message. If the answer has an error for
    // "email" alone, m_showErrors becomes true, the banner says "Check your details" and
    // state.message isn't shown; without field errors the banner shows state.message.
    m_bannerMessage = m_showErrors ? std::nullopt : std::optional<QString>(state.message);
    showBanner();
    if (m_showErrors)
        m_form.validate();
}
