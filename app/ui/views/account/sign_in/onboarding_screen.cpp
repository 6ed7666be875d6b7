/*
 * Shows the welcome page: a picture beside or above a scrolling panel with the ways into the app.
 * The constructor builds both parts once, and applyLayout then arranges them for the current
 * width, again on every resize. The buttons start one of two coroutines, open or browse. Both
 * record that onboarding was seen before they navigate, and check after the wait that the page is
 * still there.
 */
#include "views/account/sign_in/onboarding_screen.h"

#include "l10n/app_localizations.h"
#include "models/auth_args.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/session_store.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/kit_accessible.h"

#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

namespace {

// Not scaled, like the margins of the wide layout; the narrow layout uses scaled sizes.
constexpr int panelWidth = 480;

// Stands in for the welcome photograph: the teal band with the tree mark. Decoration
// only, so assistive technology does not see it.
class OnboardingPicture : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingPicture(QWidget* parent) : QWidget(parent)
    {
        // Makes Silent the accessible interface of this widget.
        readThrough<OnboardingPicture, Silent>();
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // applyLayout reads this minimum back to decide how much height the panel may take, so
        // changing it also moves the point at which the content starts to scroll.
        setMinimumHeight(int(220_h));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("OnboardingPicture::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QLinearGradient band(QPointF(0, 0), QPointF(width(), height()));
            band.setColorAt(0, AppColors::primary);
            band.setColorAt(1, AppColors::primaryDeep);
            painter.fillRect(rect(), band);
            // Anchored at the top centre, as the photograph is.
            const qreal mark = qMin<qreal>(width(), height()) * 0.7;
            const QRectF place((width() - mark) / 2, height() * 0.1, mark, mark);
            paintIcon(painter, place, AppIcon::Park, mark, withOpacity(AppColors::onPrimary, 0.16));
        });
    }

private:
    class Silent : public QAccessibleWidget
    {
    public:
        explicit Silent(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) { }
        QAccessible::State state() const override
        {
            // Starts from the base state and adds the invisible flag, so the other flags stay
            // correct.
            QAccessible::State state = QAccessibleWidget::state();
            state.invisible = true;
            return state;
        }
    };
};

}  // namespace

OnboardingScreen::OnboardingScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container)
{
    setObjectName(QStringLiteral("onboardingScreen"));
    // The sand comes from the palette: with auto-fill on, Qt paints the widget in its Window
    // colour before anything else.
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);

    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The picture alone has a stretch factor, so it gets the room that the panel leaves over in
    // either direction.
    m_layout->addWidget(buildPicture(), 1);

    m_panel = new QScrollArea(this);
    m_panel->setObjectName(QStringLiteral("onboardingPanel"));
    m_panel->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the panel's width. The horizontal scroll bar is off, so anything
    // wider than the panel would be cut off.
    m_panel->setWidgetResizable(true);
    m_panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panel->viewport()->setAutoFillBackground(false);
    // The content is created without a parent; the scroll area takes ownership of it here.
    m_panel->setWidget(buildContent());
    m_layout->addWidget(m_panel);
    // Comes last because it uses the layout, the panel, the content and the picture. The size may
    // still be provisional here; resizeEvent repeats the work for the real one.
    applyLayout();
}

QWidget* OnboardingScreen::buildPicture()
{
    m_picture = new OnboardingPicture(this);
    m_picture->setObjectName(QStringLiteral("onboardingPicture"));
    const QString guestText = QStringLiteral("Browse as guest");  // English only
    auto* guest
        = new AppButton(guestText, AppButtonStyle::Outline,
                        {.height = 36_h, .fontSize = TypeScale::label, .expand = false, .radius = 18_r}, m_picture);
    guest->setObjectName(QStringLiteral("browseAsGuestButton"));
    // Affects the inside of the button only. The row around it still follows the page's direction,
    // so in a right-to-left page the button moves to the left corner.
    guest->setLayoutDirection(naturalDirection(guestText));
    auto* row = new QHBoxLayout(m_picture);
    row->setContentsMargins(int(16_w), int(8_h), int(16_w), 0);
    row->addStretch(1);
    row->addWidget(guest, 0, Qt::AlignTop);
    connect(guest, &QAbstractButton::clicked, this,
            guarded("OnboardingScreen guest", [this] { spawn(browse(), QStringLiteral("onboarding browse")); }));
    return m_picture;
}

QWidget* OnboardingScreen::buildContent()
{
    m_content = new QWidget;
    // The margins are left to applyLayout, since they differ between the two layouts.
    auto* column = new QVBoxLayout(m_content);
    column->setSpacing(0);
    // With the stretch at the end, this centres the content in a tall panel.
    column->addStretch(1);

    auto* word = new AppLabel(
        QStringLiteral("ZARVO"),
        appTextStyle(TypeScale::label, {.color = AppColors::primary, .fontWeight = QFont::Bold, .letterSpacing = 2}),
        m_content);
    word->setObjectName(QStringLiteral("onboardingWord"));
    column->addWidget(word);
    column->addSpacing(int(10_h));
    auto* title = new AppLabel(
        tr2(QStringLiteral("Your library,\nin your pocket."), QStringLiteral("آپ کی لائبریری،\nآپ کی جیب میں۔")),
        displayTextStyle(TypeScale::display), m_content);
    title->setObjectName(QStringLiteral("onboardingTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    column->addSpacing(int(10_h));
    auto* line = new AppLabel(
        tr2(QStringLiteral("Explore collections, manage loans, and rediscover the joy of reading."),
            QStringLiteral("مجموعے دریافت کریں، مستعار کتابوں کا انتظام کریں اور مطالعے کا لطف دوبارہ پائیں۔")),
        appTextStyle(TypeScale::bodyLarge, {.color = AppColors::muted, .height = 1.45}), m_content);
    line->setWordWrap(true);
    column->addWidget(line);
    column->addSpacing(int(24_h));

    auto* create = new AppButton(tr2(QStringLiteral("Create account"), QStringLiteral("اکاؤنٹ بنائیں")),
                                 AppButtonStyle::Auth, m_content);
    create->setObjectName(QStringLiteral("createAccountButton"));
    column->addWidget(create);
    column->addSpacing(int(10_h));
    auto* signIn
        = new AppButton(tr2(QStringLiteral("Sign in"), QStringLiteral("سائن اِن")), AppButtonStyle::AuthSage, m_content);
    signIn->setObjectName(QStringLiteral("signInButton"));
    column->addWidget(signIn);
    column->addSpacing(int(6_h));
    const QString browseText = QStringLiteral("Browse without an account");  // English only
    auto* browseButton = new AppButton(
        browseText, AppButtonStyle::Plain,
        {.height = 40_h, .fontSize = TypeScale::body, .expand = false, .look = textButtonLook()}, m_content);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    // The text stays English in an Urdu page, so the button takes the direction of its text and
    // not that of the page.
    browseButton->setLayoutDirection(naturalDirection(browseText));
    column->addWidget(browseButton, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(create, &QAbstractButton::clicked, this, guarded("OnboardingScreen create", [this] {
                spawn(open(RouteNames::registration), QStringLiteral("onboarding to registration"));
            }));
    connect(signIn, &QAbstractButton::clicked, this, guarded("OnboardingScreen sign in", [this] {
                spawn(open(RouteNames::login), QStringLiteral("onboarding to sign-in"));
            }));
    connect(browseButton, &QAbstractButton::clicked, this,
            guarded("OnboardingScreen browse", [this] { spawn(browse(), QStringLiteral("onboarding browse")); }));
    return m_content;
}

bool OnboardingScreen::isWide() const
{
    return width() >= kWideFrom;
}

void OnboardingScreen::resizeEvent(QResizeEvent* event)
{
    runGuarded("OnboardingScreen::resizeEvent", [&] {
        QWidget::resizeEvent(event);
        applyLayout();
    });
}

// Switches between the side-by-side and the stacked layout. Each branch must undo the size limits
// set by the other, because both work on the same panel and a resize can cross the threshold
// either way.
void OnboardingScreen::applyLayout()
{
    const bool wide = isWide();
    m_layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide) {
        // Sets the minimum and the maximum width together, which is why the other branch resets
        // both.
        m_panel->setFixedWidth(panelWidth);
        m_panel->setMinimumHeight(0);
        m_panel->setMaximumHeight(QWIDGETSIZE_MAX);
        m_content->layout()->setContentsMargins(40, 32, 40, 32);
    } else {
        m_panel->setMinimumWidth(0);
        m_panel->setMaximumWidth(QWIDGETSIZE_MAX);
        // Set before the height is measured below, because totalHeightForWidth includes the
        // margins.
        m_content->layout()->setContentsMargins(int(28_w), int(26_h), int(28_w), int(8_h));
        // The content keeps the height it needs at this width; the picture takes the
        // rest, down to its minimum, and then the content scrolls.
        const int needed = m_content->layout()->totalHeightForWidth(width());
        // In a window 800 high with a picture minimum of 220, content that needs 450 gets all of
        // it and the picture has 350. Content that needs 650 gets 800 - 220 = 580 and scrolls. In
        // a window lower than the picture's minimum the difference is negative, and qMax makes it
        // 0.
        m_panel->setMaximumHeight(qMax(0, qMin(needed, height() - m_picture->minimumHeight())));
        // Equal limits fix the height, so the layout gives all the remaining room to the picture.
        m_panel->setMinimumHeight(m_panel->maximumHeight());
    }
}

// The route is taken by value so that the coroutine holds its own copy across the wait; a
// reference could outlive the caller's string.
QCoro::Task<void> OnboardingScreen::open(QString route)
{
    // The page can be destroyed while the coroutine is suspended, so after the wait it is reached
    // through this pointer. The local shared_ptr keeps the store alive for the same time.
    QPointer<OnboardingScreen> self(this);
    const std::shared_ptr<SessionStore> store = m_container.read(sessionStoreProvider);
    co_await store->setOnboardingSeen();
    // The page may be gone or no longer on the navigator's stack by now. In both cases a late push
    // would open a page nobody is waiting for, so nothing happens.
    if (!self || !Navigator::isRouted(self))
        co_return;
    if (Navigator* navigator = Navigator::of(self)) {
        AuthArgs args;
        // Tells the next page that it was opened from here. The push leaves this page beneath it,
        // so going back returns to the welcome.
        args.fromOnboarding = true;
        navigator->pushNamed(route, QVariant::fromValue(args));
    }
}

// Waits and checks as open does, but ends by replacing the whole stack.
QCoro::Task<void> OnboardingScreen::browse()
{
    QPointer<OnboardingScreen> self(this);
    const std::shared_ptr<SessionStore> store = m_container.read(sessionStoreProvider);
    co_await store->setOnboardingSeen();
    if (!self || !Navigator::isRouted(self))
        co_return;
    // Clears the pages beneath, so going back from home doesn't lead to the welcome page.
    if (Navigator* navigator = Navigator::of(self))
        navigator->pushNamedAndRemoveAll(RouteNames::home);
}

#include "onboarding_screen.moc"
