/*
 * Shows a centred notice with a sign-in button and a website button, and works out a route to the
 * login page. The signed-in user held in the container picks the wording, through a listener that
 * lasts as long as the screen. A press on the sign-in button starts a coroutine that signs out
 * first if a user is present or an earlier sign-out failed, and only then clears the root
 * navigator's stack down to the login route. Because that coroutine can outlive the widget, it
 * checks a guarded pointer before touching members after the wait.
 */
#include "views/account/sign_in/desktop_staff_only_screen.h"

#include "l10n/app_localizations.h"
#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "route/route_names.h"
#include "theme/app_text_style.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/crash_reporter.h"
#include "utils/external_links.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"

#include <QBoxLayout>
#include <QPointer>

namespace {

// Caps the line length of the notice; a page wider than this leaves the column centred with equal
// space on both sides.
constexpr int columnMaxWidth = 440;

}  // namespace

// The message and the sign-in button start with empty text because their wording depends on the
// user; showTextsFor supplies it once the listener at the end is in place.
DesktopStaffOnlyScreen::DesktopStaffOnlyScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_title(new AppLabel(tr2(QStringLiteral("ZARVO for Windows is for library staff"),
                               QStringLiteral("ونڈوز کے لیے ZARVO لائبریری عملے کے لیے ہے")),
                           displayTextStyle(TypeScale::heading))),
      m_message(new AppLabel(QString(), appTextStyle(TypeScale::rowTitle, {.color = AppColors::muted, .height = 1.5}))),
      m_signIn(new AppButton(QString(), AppButtonStyle::Primary, {.icon = AppIcon::Logout})),
      m_website(new AppButton(tr2(QStringLiteral("Open the ZARVO website"), QStringLiteral("ZARVO ویب سائٹ کھولیں")),
                              AppButtonStyle::Plain,
                              {.height = 40_h, .fontSize = TypeScale::body, .look = textButtonLook()}))
{
    setObjectName(QStringLiteral("desktopStaffOnlyScreen"));
    // A plain QWidget paints no background of its own from the palette, so without this the
    // surface colour set next would not show.
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, AppColors::surface);
    setPalette(page);

    auto* tile = new IconTile(AppIcon::MenuBook, 84_r);
    tile->setCircular(true);
    m_title->setObjectName(QStringLiteral("staffOnlyTitle"));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    m_message->setObjectName(QStringLiteral("staffOnlyMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_signIn->setObjectName(QStringLiteral("staffOnlySignInButton"));
    m_website->setObjectName(QStringLiteral("staffOnlyWebsiteButton"));

    m_page = new ScrollingPage(this);
    auto* content = new QWidget(m_page);
    auto* column = new QWidget(content);
    column->setMaximumWidth(columnMaxWidth);
    auto* items = bareColumn(column, 0);
    // The tile, labels and buttons were made without a parent; adding them to this layout hands
    // them to the column, which then deletes them with the screen.
    items->addWidget(tile, 0, Qt::AlignHCenter);
    items->addSpacing(int(22_h));
    items->addWidget(m_title);
    items->addSpacing(int(12_h));
    items->addWidget(m_message);
    items->addSpacing(int(28_h));
    items->addWidget(m_signIn);
    items->addSpacing(int(8_h));
    items->addWidget(m_website);

    // Centred in the page; a page too short for it scrolls.
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(int(28_w), int(40_h), int(28_w), int(36_h));
    outer->addStretch();
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch();
    m_page->setContent(content);
    auto* layout = bareColumn(this);
    layout->addWidget(m_page);

    // The click handler only starts the coroutine and returns, so toSignIn has to look after
    // itself if the screen is destroyed while the sign-out runs.
    connect(m_signIn, &QAbstractButton::clicked, this, guarded("DesktopStaffOnlyScreen sign-in", [this] {
                spawn(toSignIn(), QStringLiteral("DesktopStaffOnlyScreen sign-in"));
            }));
    // No context: a browser that cannot open the page leaves this notice as it is.
    // Quiet on failure: the page has nothing else to offer once the website won't open.
    connect(m_website, &QAbstractButton::clicked, this,
            guarded("DesktopStaffOnlyScreen website",
                    [links = container.read(externalLinksProvider)] { links->web(nullptr, QString()); }));

    m_authState = m_container.watch(apiAuthNotifierProvider, this, [](const auto&) {});
    // Set up last because the callback writes to m_message and m_signIn. A change between signed
    // in and signed out rewrites both while the notice is open, for example after a sign-out from
    // here.
    m_user = m_container.listen(
        currentUserProvider, this,
        [this](const auto*, const std::optional<User>& user) { showTextsFor(user.has_value()); }, true);
}

// The scrolling page is the only item in this widget's layout, so its height at a width is also
// the screen's.
int DesktopStaffOnlyScreen::heightForWidth(int width) const
{
    return m_page->heightForWidth(width);
}

QString DesktopStaffOnlyScreen::title() const
{
    return m_title->text();
}

QString DesktopStaffOnlyScreen::message() const
{
    return m_message->text();
}

// Sets the message and the button label together, so the two never describe different sign-in
// states.
void DesktopStaffOnlyScreen::showTextsFor(bool signedIn)
{
    if (signedIn) {
        m_message->setText(
            tr2(QStringLiteral(
                    "This is a member account. ZARVO for Windows is for library owners and librarians: sign in with a "
                    "staff account, or use the ZARVO app for Android or the website."),
                QStringLiteral(
                    "یہ ممبر اکاؤنٹ ہے۔ ونڈوز کے لیے ZARVO لائبریری مالکان اور لائبریرینز کے لیے ہے: عملے کے اکاؤنٹ سے "
                    "سائن اِن کریں، یا اینڈرائیڈ کی ZARVO ایپ یا ویب سائٹ استعمال کریں۔")));
        m_signIn->setLabel(
            tr2(QStringLiteral("Sign in with a staff account"), QStringLiteral("عملے کے اکاؤنٹ سے سائن اِن کریں")));
    } else {
        m_message->setText(tr2(
            QStringLiteral(
                "Sign in with a library owner or librarian account. Readers can find libraries and books in the "
                "ZARVO app for Android or on the website."),
            QStringLiteral(
                "لائبریری مالک یا لائبریرین اکاؤنٹ سے سائن اِن کریں۔ قارئین لائبریریاں اور کتابیں اینڈرائیڈ کی ZARVO "
                "ایپ یا ویب سائٹ پر تلاش کر سکتے ہیں۔")));
        m_signIn->setLabel(tr2(QStringLiteral("Sign in"), QStringLiteral("سائن اِن")));
    }
}

// The flag and the button change together: the disabled button stops further clicks, and the flag
// makes toSignIn return early however it was started.
void DesktopStaffOnlyScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_signIn->setEnabled(!busy);
}

// With nobody signed in and no sign-out pending, this goes straight to the login route. Otherwise
// the route changes only after apiLogout has finished without throwing.
QCoro::Task<void> DesktopStaffOnlyScreen::toSignIn()
{
    // The root stack, not a nested one: leaving for the sign-in screen clears the window.
    const QPointer<Navigator> root = Navigator::root();
    if (m_busy)
        co_return;
    // A failed sign-out may already have reset the user while the stored session
    // stayed: the next press signs out again rather than leave that session behind.
    if (m_container.read(currentUserProvider) || m_signOutUnfinished) {
        // Taken before the wait, since afterwards it is the only way to tell whether this screen
        // still exists.
        const QPointer<DesktopStaffOnlyScreen> self(this);
        setBusy(true);
        try {
            co_await m_container.notifier(apiAuthNotifierProvider).apiLogout();
        } catch (...) {
            // The user stays here and may try again; the failure is for the crash reports.
            CrashReporter::recordError(describeException(std::current_exception()),
                                       QStringLiteral("DesktopStaffOnlyScreen.toSignIn"), QStringLiteral("Sign out"));
            // A destroyed screen has no flag or button to restore. The failure ends the coroutine
            // here, so the login page is not opened over a session that may still be stored.
            if (self) {
                m_signOutUnfinished = true;
                setBusy(false);
            }
            co_return;
        }
        if (self) {
            m_signOutUnfinished = false;
            setBusy(false);
        }
    }
    // Runs even if this screen went away during the sign-out, because root is a local of the
    // coroutine and not a member. It is null if the navigator itself was destroyed.
    if (root)
        root->pushNamedAndRemoveAll(RouteNames::login);
}
