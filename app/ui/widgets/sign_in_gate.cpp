/*
 * Builds a page that asks the user to sign in, with an icon, a title, a message and three buttons.
 * The first two buttons push the login and registration pages on the navigator found from the
 * gate; the third runs the caller's callback or falls back to the shell's first index. signIn()
 * takes any widget as its context, so opening the login page does not depend on a gate's own
 * members.
 */
#include "widgets/sign_in_gate.h"

#include "models/auth_args.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"

#include <QBoxLayout>

namespace {

// A task that finishes with an invalid QVariant, so that a caller of signIn() can await the result
// the same way whether or not a page was opened.
QCoro::Task<QVariant> nothingOpened()
{
    co_return QVariant();
}

}  // namespace

SignInGate::SignInGate(ProviderContainer& container, AppIcon icon, const QString& title, const QString& message,
                       std::function<void()> onBrowse, QWidget* parent)
    : ScrollingPage(parent),
      m_container(&container),
      m_onBrowse(std::move(onBrowse))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(int(24_w), int(32_h), int(24_w), int(32_h));
    column->setSpacing(0);
    // This stretch and the one after the last button share the spare height, which centres the
    // content vertically.
    column->addStretch();

    m_tile = new IconTile(icon, 92_r, content);
    column->addWidget(m_tile, 0, Qt::AlignHCenter);
    column->addSpacing(int(20_h));

    m_title = new AppLabel(
        title, appTextStyle(TypeScale::heading, {.color = AppColors::ink, .fontWeight = QFont::Bold}), content);
    m_title->setObjectName(QStringLiteral("title"));
    // Wrapping lets a long title grow downwards instead of forcing the page wider.
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    column->addSpacing(int(8_h));

    m_message
        = new AppLabel(message, appTextStyle(TypeScale::body, {.color = AppColors::muted, .height = 1.45}), content);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);
    column->addSpacing(int(28_h));

    // The three labels have no Urdu form.
    m_signIn = new AppButton(QStringLiteral("Sign in"), AppButtonStyle::Primary, content);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    // No continueTo is passed, so the login page gets empty arguments, and the returned task is
    // dropped: the gate does not wait for the outcome.
    connect(m_signIn, &QAbstractButton::clicked, this, guarded("SignInGate sign in", [this] { signIn(this); }));
    column->addWidget(m_signIn);
    column->addSpacing(int(12_h));

    m_createAccount = new AppButton(QStringLiteral("Create account"), AppButtonStyle::Sage, content);
    m_createAccount->setObjectName(QStringLiteral("createAccountButton"));
    connect(m_createAccount, &QAbstractButton::clicked, this, guarded("SignInGate create account", [this] {
                // Looked up at the click, when the gate is in its page stack; outside any stack
                // the button does nothing.
                if (Navigator* navigator = Navigator::of(this))
                    navigator->pushNamed(RouteNames::registration);
            }));
    column->addWidget(m_createAccount);
    column->addSpacing(int(12_h));

    m_continueBrowsing = new AppButton(QStringLiteral("Continue browsing"), AppButtonStyle::Outline, content);
    m_continueBrowsing->setObjectName(QStringLiteral("continueBrowsingButton"));
    connect(m_continueBrowsing, &QAbstractButton::clicked, this, guarded("SignInGate browse", [this] { browse(); }));
    column->addWidget(m_continueBrowsing);
    column->addStretch();

    setContent(content);
}

// Not a coroutine itself: it pushes the page at once and hands on the navigator's task. The
// context is used just for the lookup, so this function does not need it to live until the task
// ends.
QCoro::Task<QVariant> SignInGate::signIn(QWidget* context, const std::optional<QString>& continueTo)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return nothingOpened();
    // The optional goes through as it is, so the login page can tell no destination from a given
    // one.
    const AuthArgs args{.continueTo = continueTo};
    return navigator->pushNamed(RouteNames::login, QVariant::fromValue(args));
}

QString SignInGate::title() const
{
    return m_title->text();
}

QString SignInGate::message() const
{
    return m_message->text();
}

// The callback replaces the default rather than adding to it: with one set, the navigation index
// is not touched here.
void SignInGate::browse()
{
    if (m_onBrowse)
        m_onBrowse();
    else
        m_container->set(navigationIndexProvider, 0);
}
