/*
 * Builds and paints the side drawer for the current user: an identity part in the header, a
 * scrolling list of entries and a footer. The constructor sets up the lasting frame and then
 * watches the user and the system content; a change in either runs rebuild(), which replaces the
 * three parts as a whole. Pointers to widgets inside those parts are therefore good only until the
 * next rebuild. Entries that lead to a page go through openRoute(), which closes the drawer before
 * it pushes on the root navigator. The header's background is painted by the drawer itself from
 * the header's geometry, so layout margins and painting share some sizes.
 */
#include "widgets/app_drawer.h"

#include "l10n/app_localizations.h"
#include "models/auth_args.h"
#include "models/content_page_type.h"
#include "providers/shell_state.h"
#include "repository/system_content_repository.h"
#include "route/route_names.h"
#include "route/sign_out_flow.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "utils/staff_names.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/brand_marks.h"
#include "widgets/buttons.h"
#include "widgets/decorated_box.h"
#include "widgets/image_loader.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal drawerWidth = 318_w;
constexpr qreal sidePadding = 16_w;
constexpr qreal entryHeight = 48_h;
// Used in two directions for the owner card: above and below in sizeHint(), left and right in
// paintEvent().
constexpr qreal cardPadding = 12_r;
constexpr qreal iconSquare = 34_r;
constexpr qreal tileIconSize = 20_r;
constexpr qreal avatarSize = 54_r;
constexpr qreal ringWidth = 2_r;
// The header's bottom margin reserves this height and paintEvent() fills it, so both follow a
// change here.
constexpr qreal goldRule = 3_h;

// Replaces what a holder shows.
void replaceContent(QWidget* holder, QWidget* fresh)
{
    // The cast is unchecked: the holder must have a vertical box layout, as the ones from
    // makeHolder() do.
    auto* layout = static_cast<QVBoxLayout*>(holder->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // deleteLater() leaves the old widget in place until the event loop runs, so it is
            // hidden now to keep it from showing beside the new one. The delay also keeps it alive
            // if one of its own signal handlers led here.
            old->hide();
            old->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting that item does not delete its widget.
        delete item;
    }
    layout->addWidget(fresh);
}

QWidget* makeHolder(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    bareColumn(holder);
    return holder;
}

// The section labels: small, muted, upper case.
AppLabel* sectionLabel(const QString& label, QWidget* parent)
{
    // Urdu has no letter case, so upper-casing changes only Latin text.
    auto* title = new AppLabel(
        label.toUpper(),
        appTextStyle(TypeScale::footnote, {.color = AppColors::muted, .fontWeight = QFont::Bold, .letterSpacing = 0.8}),
        parent);
    title->setObjectName(QStringLiteral("drawerSection"));
    return title;
}

}  // namespace

// --- DrawerTile

DrawerTile::DrawerTile(AppIcon icon, const QString& label, Look look, QWidget* parent)
    : KitInteraction(parent),
      m_icon(icon),
      m_look(look)
{
    setLabelText(label);
    // A tile fills the width of its column but keeps the height of its hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DrawerTile::sizeHint() const
{
    // Unscaled, the owner card is 48 + 2 * 12 = 72 high and the other looks are 48.
    const qreal height = m_look == Look::OwnerCard ? entryHeight + 2 * cardPadding : entryHeight;
    return QSize(int(drawerWidth - 2 * sidePadding), int(height));
}

QSize DrawerTile::minimumSizeHint() const
{
    return QSize(int(iconSquare + 40_w), sizeHint().height());
}

void DrawerTile::paintEvent(QPaintEvent*)
{
    runGuarded("DrawerTile::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF box = rect();
        if (m_look == Look::OwnerCard) {
            // The pen and insideStroke() are given the same 1.2, and have to change together.
            painter.setPen(QPen(AppColors::gold, 1.2));
            painter.setBrush(AppColors::cream);
            painter.drawPath(roundedBox(insideStroke(box, 1.2), 14_r));
        }
        // Drawn over the card's fill but under the icon and label. It uses the full box, so it has
        // to come before the box is narrowed to the content below.
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(m_look == Look::Destructive ? AppColors::error : AppColors::primary, tint));
            painter.drawPath(roundedBox(box, 12_r));
        }
        // From here on `box` is the content area. The smaller inset of 4 is the same as the one
        // the section labels get in buildEntries(), so icons and headings line up.
        if (m_look == Look::OwnerCard)
            box = box.adjusted(cardPadding, 0, -cardPadding, 0);
        else
            box = box.adjusted(4_w, 0, -4_w, 0);

        const bool destructive = m_look == Look::Destructive;
        const QColor squareFill = destructive
            ? AppColors::errorFill
            : (m_look == Look::OwnerCard ? withOpacity(AppColors::gold, 0.16) : AppColors::sage);
        const QColor iconColor = destructive ? AppColors::error : AppColors::primary;
        // Positions are summed from the start edge, as if the text ran left to right, and
        // visualX() then places them for the tile's layout direction. The label and the chevron
        // are placed the same way.
        const QRectF square(visualX(this, box.left(), iconSquare), box.center().y() - iconSquare / 2, iconSquare,
                            iconSquare);
        painter.setPen(Qt::NoPen);
        painter.setBrush(squareFill);
        painter.drawPath(roundedBox(square, 10_r));
        paintIcon(painter, square, m_icon, tileIconSize, iconColor, layoutDirection());

        const qreal chevron = destructive ? 0 : 20_r;
        const qreal textLeft = box.left() + iconSquare + 14_w;
        // A tile without a chevron gives that room to its label. Unscaled, in a tile 286 wide, the
        // box ends at 282 and the text starts at 4 + 34 + 14 = 52, which leaves 282 - 52 - 28 =
        // 202 for an entry and 230 for the destructive look.
        const qreal textWidth = box.right() - textLeft - (chevron > 0 ? chevron + 8_w : 0);
        const TextStyle style = appTextStyle(TypeScale::rowTitle,
                                             {.color = destructive ? AppColors::error : AppColors::ink,
                                              .fontWeight = m_look == Look::Entry ? QFont::Medium : QFont::DemiBold});
        TextBlock label(text(), style, {.wrap = false, .direction = layoutDirection()});
        label.layout(textWidth);
        label.draw(painter, QPointF(visualX(this, textLeft, textWidth), box.center().y() - label.size().height() / 2));

        if (chevron > 0) {
            const QRectF arrow(visualX(this, box.right() - chevron, chevron), box.center().y() - chevron / 2, chevron,
                               chevron);
            paintIcon(painter, arrow, AppIcon::ChevronRight, chevron, AppColors::hint, layoutDirection());
        }
    });
}

// --- DrawerAvatar

DrawerAvatar::DrawerAvatar(std::shared_ptr<ImageLoader> loader, const User& user, QWidget* parent)
    : QWidget(parent),
      m_initials(user.initials())
{
    setFixedSize(int(avatarSize), int(avatarSize));
    const QString photo = user.photoUrl.value_or(QString());
    // The prefix matches https as well. A missing photo, or one given in another form, leaves
    // m_photo unset, and paintEvent() draws the initials.
    if (photo.startsWith(QLatin1String("http"))) {
        // The photo sits one unit inside the gold ring: unscaled, 54 - 2 * (2 + 1) = 48 across.
        // Half of that as the radius makes it a circle.
        const qreal inner = avatarSize - 2 * (ringWidth + 1_r);
        m_photo = new AppImage(
            std::move(loader), photo,
            {.width = inner, .height = inner, .radius = inner / 2, .placeholderIcon = AppIcon::Person}, this);
        m_photo->setGeometry(QRectF(ringWidth + 1_r, ringWidth + 1_r, inner, inner).toRect());
    }
}

void DrawerAvatar::paintEvent(QPaintEvent*)
{
    runGuarded("DrawerAvatar::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::gold);
        painter.drawEllipse(box);
        const QRectF inner = box.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth);
        // The cream disc covers the gold one except for its edge, and what is left of it is the
        // ring.
        painter.setBrush(AppColors::cream);
        painter.drawEllipse(inner);
        // The photo is a child widget and paints itself on top. No initials are drawn behind it,
        // whether or not it has loaded.
        if (m_photo)
            return;
        // Initials are a picture of the name: drawn as they are in both directions.
        painter.setFont(appTextStyle(TypeScale::dialogTitle, {.fontWeight = QFont::Bold}).font);
        painter.setPen(AppColors::primary);
        painter.drawText(inner, Qt::AlignCenter, m_initials);
    });
}

// --- AppDrawer

AppDrawer::AppDrawer(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(&container),
      m_loader(container.read(imageLoaderProvider)),
      m_close(new PlainIconButton(AppIcon::Close, tr2("Close", "بند کریں"),
                                  {.iconSize = 22_r, .color = AppColors::onPrimary, .boxSize = 40_r}, this)),
      m_identityHolder(nullptr),
      m_list(new ScrollingPage(this)),
      m_footerHolder(makeHolder(this))
{
    setObjectName(QStringLiteral("appDrawer"));
    m_close->setObjectName(QStringLiteral("drawerCloseButton"));
    connect(m_close, &QAbstractButton::clicked, this, guarded("AppDrawer close", [this] { close(); }));
    // Focus given to the drawer goes to the close button, the one control here that outlives a
    // rebuild.
    setFocusProxy(m_close);

    auto* column = bareColumn(this, 0);

    // The header's band is drawn by the drawer itself, behind this part.
    auto* header = new QWidget(this);
    // paintEvent() finds the header by this name among the drawer's direct children. With another
    // name or a deeper parent, the coloured band would not be drawn.
    header->setObjectName(QStringLiteral("drawerHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(int(sidePadding + 4_w), int(18_h), int(sidePadding - 4_w), int(20_h + goldRule));
    headerColumn->setSpacing(int(16_h));
    auto* top = bareRow();
    top->addWidget(new WhiteLogo(30, header), 0, Qt::AlignVCenter);
    top->addStretch(1);
    top->addWidget(m_close, 0, Qt::AlignVCenter);
    headerColumn->addLayout(top);
    // Made only now because it belongs inside the header; until this line the member is null, so
    // rebuild() must not run earlier.
    m_identityHolder = makeHolder(header);
    // The header's right margin is 16 - 4 = 12, which puts the close button nearer the edge. The 8
    // added here bring the identity part to 20, equal to the left margin.
    m_identityHolder->layout()->setContentsMargins(0, 0, int(8_w), 0);
    headerColumn->addWidget(m_identityHolder);
    column->addWidget(header);

    // The list takes the height that the header and footer leave, so these two stay in view while
    // the entries scroll.
    column->addWidget(m_list, 1);
    auto* rule = new DecoratedBox({AppColors::divider}, QMarginsF(), this);
    rule->setObjectName(QStringLiteral("drawerFooterDivider"));
    rule->setFixedHeight(1);
    column->addWidget(rule);
    column->addWidget(m_footerHolder);

    // The watches come after the holders and the list, since rebuild() fills all three. The call
    // after them puts in the first content.
    m_user = container.watch(currentUserProvider, this, [this](const auto&) { rebuild(); });
    m_content = container.watch(systemContentProvider, this, [this](const auto&) { rebuild(); });
    rebuild();
}

// Does nothing without a context widget or without an overlay host for it. Otherwise the host
// takes ownership of a new drawer, and the caller's task continues when show() finishes. The
// drawer keeps the container's address, so the container must outlive it.
QCoro::Task<void> AppDrawer::open(QWidget* context, ProviderContainer& container)
{
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host)
        co_return;
    const OverlayOptions options{.placement = OverlayOptions::Placement::Start};
    co_await host->show(std::make_unique<AppDrawer>(container), options);
}

QSize AppDrawer::sizeHint() const
{
    return QSize(int(drawerWidth), QWidget::sizeHint().height());
}

bool AppDrawer::feedbackEnabled() const
{
    // Only a loaded answer counts: not while it loads again, not after a failure.
    const auto content = m_container->read(systemContentProvider);
    // The value is looked at last, once hasValue() has shown that there is one. A false here only
    // leaves out the feedback entry; the watch on the content rebuilds the drawer when the answer
    // changes.
    return !content.isLoading() && !content.hasError() && content.hasValue()
        && content.value()->data.feedback.programFeedback;
}

void AppDrawer::rebuild()
{
    // Must be found out before the parts are replaced. It is false when no widget has the focus,
    // and the close button is left out because it survives the rebuild and keeps its focus.
    const bool focusInside = isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != m_close;
    // These point into the parts about to be deleted. The builders below set again only what
    // applies: a guest gets m_signIn, a signed-in user m_avatar and m_role, and m_email needs an
    // address too.
    m_tiles.clear();
    m_signIn = nullptr;
    m_avatar = nullptr;
    m_email = nullptr;
    m_role = nullptr;
    // Read once and handed to the three builders, so that header, entries and footer agree on who
    // is signed in.
    const std::optional<User> user = m_container->read(currentUserProvider);
    replaceContent(m_identityHolder, buildIdentity(user));
    m_list->setContent(buildEntries(user));
    replaceContent(m_footerHolder, buildFooter(user));
    // The widget that had the focus is going away, so the focus is put on a control that stays
    // instead of wherever Qt would send it.
    if (focusInside)
        m_close->setFocus(Qt::OtherFocusReason);
}

// The result has no parent yet; it gets one when replaceContent() adds it to the holder's layout.
// The same goes for the footer.
QWidget* AppDrawer::buildIdentity(const std::optional<User>& user)
{
    auto* identity = new QWidget;
    if (!user) {
        auto* column = bareColumn(identity, int(6_h));
        // The guest introduction has no Urdu form: it reads as English in both languages.
        const QString introText = QStringLiteral("Sign in to borrow books, join libraries and track your loans.");
        // Set on the whole block, so in the Urdu layout the heading and the button follow the
        // English text to the left as well.
        identity->setLayoutDirection(naturalDirection(introText));
        auto* welcome = new AppLabel(
            QStringLiteral("Welcome to ZARVO"),
            appTextStyle(TypeScale::pageTitle, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}), identity);
        welcome->setObjectName(QStringLiteral("drawerWelcome"));
        welcome->setWordWrap(true);
        column->addWidget(welcome);
        auto* intro = new AppLabel(
            introText,
            appTextStyle(TypeScale::bodySmall, {.color = withOpacity(AppColors::onPrimary, 0.85), .height = 1.4}),
            identity);
        intro->setObjectName(QStringLiteral("drawerIntro"));
        intro->setWordWrap(true);
        column->addWidget(intro);
        column->addSpacing(int(8_h));
        m_signIn = new AppButton(QStringLiteral("Sign in"), AppButtonStyle::Primary,
                                 {.trailingIcon = AppIcon::ArrowForward,
                                  .height = 42_h,
                                  .fontSize = TypeScale::body,
                                  .expand = false,
                                  .look = AppButtonLook{AppColors::onPrimary, AppColors::primary, {}, 0}},
                                 identity);
        m_signIn->setObjectName(QStringLiteral("drawerSignInButton"));
        // Passes no argument, unlike the owner request in buildEntries(), which names the page to
        // go on to after signing in.
        connect(m_signIn, &QAbstractButton::clicked, this,
                guarded("AppDrawer sign in", [this] { openRoute(RouteNames::login); }));
        column->addWidget(m_signIn, 0, Qt::AlignLeading);
        return identity;
    }

    auto* row = bareRow(identity, int(14_w));
    m_avatar = new DrawerAvatar(m_loader, *user, identity);
    m_avatar->setObjectName(QStringLiteral("drawerAvatar"));
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);

    // A layout without a widget of its own: the labels get `identity` as their parent directly,
    // and the layout is taken over by the row in addLayout() below.
    auto* who = bareColumn(nullptr, int(3_h));
    // Names and addresses are shown as they are: one line each, cut with an ellipsis.
    auto* name = new AppLabel(
        user->name.value_or(QString()),
        appTextStyle(TypeScale::cardTitle, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}), identity);
    name->setObjectName(QStringLiteral("drawerUserName"));
    who->addWidget(name);
    const QString email = user->email.value_or(QString());
    // A missing and an empty address are treated alike: no line is added, so the column has no
    // gap, and m_email stays null. A missing name still gets its label, with empty text.
    if (!email.isEmpty()) {
        m_email = new AppLabel(email, appTextStyle(TypeScale::note, {.color = withOpacity(AppColors::onPrimary, 0.8)}),
                               identity);
        m_email->setObjectName(QStringLiteral("drawerUserEmail"));
        who->addWidget(m_email);
    }
    const QString role = user->isStaff() ? staffRoleLabel(user->staff) : tr2("Member", "رکن");
    m_role = new PillBadge(role, PillTone::Amber, {.compact = true}, identity);
    m_role->setObjectName(QStringLiteral("drawerRole"));
    who->addSpacing(int(3_h));
    who->addWidget(m_role, 0, Qt::AlignLeading);
    row->addLayout(who, 1);
    return identity;
}

// The parent must already have its layout, since the tile is appended to it. m_tiles keeps the
// order of creation; rebuild() makes the entries before the footer, so the sign-out tile comes
// last.
DrawerTile* AppDrawer::addTile(QWidget* parent, const char* objectName, AppIcon icon, const QString& label,
                               DrawerTile::Look look)
{
    auto* tile = new DrawerTile(icon, label, look, parent);
    tile->setObjectName(QString::fromLatin1(objectName));
    parent->layout()->addWidget(tile);
    m_tiles.append(tile);
    return tile;
}

QWidget* AppDrawer::buildEntries(const std::optional<User>& user)
{
    auto* entries = new QWidget;
    auto* column = new QVBoxLayout(entries);
    column->setContentsMargins(int(sidePadding - 4_w), int(18_h), int(sidePadding - 4_w), int(18_h));
    column->setSpacing(int(2_h));

    // The helper captures by reference because it is used only within this call. The click handler
    // inside it outlives the call and so copies the route and the argument.
    auto entry = [&](const char* objectName, AppIcon icon, const QString& label, const QString& route,
                     const QVariant& argument = {}) {
        DrawerTile* tile = addTile(entries, objectName, icon, label, DrawerTile::Look::Entry);
        connect(tile, &QAbstractButton::clicked, this,
                guarded("AppDrawer entry", [this, route, argument] { openRoute(route, argument); }));
    };
    auto section = [&](const QString& title) {
        auto* label = sectionLabel(title, entries);
        label->setContentsMargins(int(4_w), 0, int(4_w), int(6_h));
        column->addWidget(label);
    };
    // Four entries share the content page route, and this argument tells them apart.
    auto page = [](ContentPageType type) { return QVariant::fromValue(type); };

    section(tr2("Explore", "دریافت کریں"));
    entry("nearbyLibrariesEntry", AppIcon::LocationOn, tr2("Nearby Libraries", "قریبی لائبریریاں"),
          RouteNames::areaSelection);
    entry("libraryDirectoryEntry", AppIcon::LocalLibrary, tr2("Library Directory", "لائبریری ڈائریکٹری"),
          RouteNames::libraryDirectory);
    // These two labels have no Urdu form.
    entry("booksEntry", AppIcon::MenuBook, QStringLiteral("Books"), RouteNames::books);
    entry("marketplaceEntry", AppIcon::Storefront, QStringLiteral("Marketplace"), RouteNames::marketplace);

    column->addSpacing(int(18_h));
    section(tr2("Help & information", "مدد اور معلومات"));
    // Missing at first if the content has not loaded yet; the rebuild that follows its arrival
    // adds the entry in this place.
    if (feedbackEnabled())
        entry("feedbackEntry", AppIcon::Feedback, tr2("Help us improve", "بہتری میں ہماری مدد کریں"),
              RouteNames::feedback);
    entry("helpEntry", AppIcon::HelpOutline, tr2("Help & Support", "مدد اور معاونت"), RouteNames::contentPage,
          page(ContentPageType::Help));
    entry("aboutEntry", AppIcon::InfoOutline, tr2("About ZARVO", "ZARVO کے بارے میں"), RouteNames::contentPage,
          page(ContentPageType::About));
    entry("termsEntry", AppIcon::Gavel, tr2("Terms of Use", "استعمال کی شرائط"), RouteNames::contentPage,
          page(ContentPageType::Terms));
    entry("privacyEntry", AppIcon::PrivacyTip, tr2("Privacy Notice", "رازداری نوٹس"), RouteNames::contentPage,
          page(ContentPageType::Privacy));

    // Shown to guests and to members, but not to staff.
    if (!user || !user->isStaff()) {
        column->addSpacing(int(18_h));
        DrawerTile* owner = addTile(entries, "requestOwnerEntry", AppIcon::Business,
                                    tr2("Request as Owner", "مالک کے طور پر درخواست"), DrawerTile::Look::OwnerCard);
        // A guest signs in first, then goes on to the request.
        const bool signedIn = user.has_value();
        // The flag is fixed when the tile is built. It stays right because a change of user
        // rebuilds the entries, and this tile with them.
        connect(owner, &QAbstractButton::clicked, this, guarded("AppDrawer owner request", [this, signedIn] {
                    if (signedIn)
                        openRoute(RouteNames::requestOwner);
                    else
                        openRoute(RouteNames::login,
                                  QVariant::fromValue(AuthArgs{.continueTo = RouteNames::requestOwner}));
                }));
    }
    // Takes up spare height at the end, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    return entries;
}

QWidget* AppDrawer::buildFooter(const std::optional<User>& user)
{
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(int(sidePadding - 4_w), int(8_h), int(sidePadding - 4_w), int(14_h));
    column->setSpacing(int(6_h));
    // A guest's footer holds only the brand line.
    if (user) {
        DrawerTile* signOutTile = addTile(footer, "signOutEntry", AppIcon::Logout, tr2("Sign out", "سائن آؤٹ"),
                                          DrawerTile::Look::Destructive);
        connect(signOutTile, &QAbstractButton::clicked, this, guarded("AppDrawer sign out", [this] { signOut(); }));
    }
    auto* brand = new AppLabel(
        QStringLiteral("ZARVO"),
        appTextStyle(TypeScale::badge, {.color = AppColors::hint, .fontWeight = QFont::Medium, .letterSpacing = 1.2}),
        footer);
    brand->setObjectName(QStringLiteral("drawerBrand"));
    brand->setAlignment(Qt::AlignCenter);
    column->addWidget(brand);
    return footer;
}

// Does nothing when the drawer is not inside an overlay host.
void AppDrawer::close()
{
    if (OverlayHost* host = OverlayHost::find(this))
        host->close(this);
}

// The drawer closes first, so the new page does not open beneath it. The navigator is the root
// one, which is not looked up through the drawer. Tapping the terms entry, for example, closes the
// drawer and pushes the content page route with ContentPageType::Terms. Without a root navigator
// the drawer still closes.
void AppDrawer::openRoute(const QString& route, const QVariant& argument)
{
    close();
    if (Navigator* root = Navigator::root())
        root->pushNamed(route, argument);
}

void AppDrawer::signOut()
{
    // Copied to a local before close(), so that nothing after it reads a member of a drawer that
    // is on its way out. The sign-out is spawned, not awaited, because it has to go on without the
    // drawer.
    ProviderContainer* container = m_container;
    close();
    // Runs after the drawer has gone. The reader already looks signed out, so the
    // sign-in page opens even when the clean-up failed.
    spawn(confirmSignOut(*container, SignOutFailure::OpenSignIn), QStringLiteral("AppDrawer sign out"));
}

void AppDrawer::paintEvent(QPaintEvent*)
{
    runGuarded("AppDrawer::paintEvent", [&] {
        QPainter painter(this);
        painter.fillRect(rect(), AppColors::surface);
        const QWidget* header = findChild<QWidget*>(QStringLiteral("drawerHeader"), Qt::FindDirectChildrenOnly);
        if (!header)
            return;
        // QRect::bottom() is the last row inside the rectangle, one less than y + height, hence
        // the + 1: a header 150 high at the top has bottom() 149 and needs a band of 150.
        const QRectF band(0, 0, width(), header->geometry().bottom() + 1);
        QLinearGradient teal(band.topLeft(), band.bottomRight());
        teal.setColorAt(0, AppColors::secondary);
        teal.setColorAt(1, AppColors::primaryDeep);
        painter.fillRect(band, teal);
        // Painted over the last rows of the gradient, in the strip that the header's bottom margin
        // keeps free of content.
        painter.fillRect(QRectF(0, band.bottom() - goldRule, width(), goldRule), AppColors::gold);
    });
}
