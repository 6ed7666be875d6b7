/*
 * Shows the signed-in staff member on a painted card, with titled groups of entries below it and a
 * sign-out button at the end. staffMoreGroups turns two facts, whether the member has libraries
 * and whether the layout is wide, into plain data, and StaffMoreTab::rebuild turns that data into
 * cards of tiles. The profile card refreshes when the user or the staff profile changes, while the
 * tiles are made anew only when one of the two facts changes. A tap goes through open, either to
 * the website or to openPage, which pushes a route on the enclosing Navigator.
 */
#include "views/staff/more/staff_more_tab.h"

#include "l10n/app_localizations.h"
#include "models/content_page_type.h"
#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "route/sign_out_flow.h"
#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/external_links.h"
#include "utils/staff_names.h"
#include "views/staff/common/staff_layout.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/app_drawer.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/decorated_box.h"
#include "widgets/image_loader.h"
#include "widgets/menu_tile.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The gradient fill and the clip of the tree mark use one path with this radius, so the mark
// cannot show outside the rounded corners.
constexpr qreal cardRadius = 18_r;

// Wraps the enum in the QVariant that an entry carries, so the two legal entries can share one
// route and differ in this argument.
QVariant page(ContentPageType type)
{
    return QVariant::fromValue(type);
}

// A default look stands for an entry that stays in the app. The gold icon and the open-in-new mark
// tell the user before the tap that it leads to the browser.
MenuTileLook lookOf(const StaffMoreEntry& entry)
{
    if (!entry.isWebsite())
        return {};
    return {.iconBackground = withOpacity(AppColors::gold, 0.14),
            .iconColor = AppColors::gold,
            .trailingIcon = AppIcon::OpenInNew};
}

}  // namespace

// The order of the appends is the order on the screen. Without libraries the result is the account
// and legal groups, 4 entries together. With libraries it is four groups: 2 + 3 + 5 + 2 = 12
// entries when wide and 14 when narrow. Object names must stay unique, because StaffMoreTab::tile
// finds a tile by its name.
QList<StaffMoreGroup> staffMoreGroups(bool hasLibraries, bool wide)
{
    using N = RouteNames;
    QList<StaffMoreGroup> groups;
    groups.append({QStringLiteral("accountGroup"),
                   tr2("Account", "اکاؤنٹ"),
                   {{QStringLiteral("editProfileEntry"), AppIcon::Person, tr2("Edit profile", "پروفائل میں ترمیم"),
                     N::staffProfile},
                    // English only on this tab.
                    {QStringLiteral("changePasswordEntry"), AppIcon::Lock, QStringLiteral("Change password"),
                     N::changePassword}}});
    // Both the library work and the website pages depend on this, so a member with an empty
    // library list, or with no profile, gets neither group.
    if (hasLibraries) {
        StaffMoreGroup work{QStringLiteral("libraryWorkGroup"), tr2("Library work", "لائبریری کے کام"), {}};
        work.entries = {
            {QStringLiteral("membersEntry"), AppIcon::People, tr2("Members", "ممبر"), N::staffMembers},
            {QStringLiteral("revenueEntry"), AppIcon::Payments, tr2("Revenue", "آمدنی"), N::staffRevenue},
            {QStringLiteral("sendNotificationEntry"), AppIcon::Send, tr2("Send notification", "اطلاع بھیجیں"),
             N::staffSendNotification},
        };
        // In the wide layout the sidebar offers these two.
        if (!wide) {
            work.entries.append(StaffMoreEntry{QStringLiteral("scanEntry"), AppIcon::QrCodeScanner,
                                               tr2("Scan", "اسکین"), N::staffScan});
            work.entries.append(StaffMoreEntry{QStringLiteral("addBooksEntry"), AppIcon::Add,
                                               tr2("Add books", "کتابیں شامل کریں"), N::staffAddCopy});
        }
        groups.append(work);

        // Leaves route and argument empty. A path that is not empty is what makes isWebsite()
        // true, and with it lookOf and open treat the entry as a web page.
        auto website = [](const char* name, AppIcon icon, const QString& label, const char* path) {
            return StaffMoreEntry{.objectName = QString::fromLatin1(name),
                                  .icon = icon,
                                  .label = label,
                                  .websitePath = QString::fromLatin1(path)};
        };
        groups.append({QStringLiteral("websiteGroup"),
                       tr2("On the ZARVO website", "ZARVO ویب سائٹ پر"),
                       {website("importBooksEntry", AppIcon::LibraryBooks, tr2("Import books", "کتابیں درآمد کریں"),
                                "books/import"),
                        website("labelsEntry", AppIcon::QrCode2, tr2("Barcode & QR labels", "بارکوڈ اور QR لیبل"),
                                "inventory/barcode-qr-labels"),
                        website("stocktakeEntry", AppIcon::Inventory2, tr2("Stocktake", "اسٹاک کی جانچ"), "stocktakes"),
                        website("activityLogsEntry", AppIcon::ReceiptLong, tr2("Activity logs", "سرگرمی کا ریکارڈ"),
                                "activity-logs"),
                        website("settingsEntry", AppIcon::Settings, tr2("Settings", "ترتیبات"), "settings")}});
    }
    groups.append({QStringLiteral("legalGroup"),
                   tr2("About & legal", "تعارف اور قانونی"),
                   {{QStringLiteral("termsEntry"), AppIcon::InfoOutline, tr2("Terms of Use", "استعمال کی شرائط"),
                     N::contentPage, page(ContentPageType::Terms)},
                    {QStringLiteral("privacyEntry"), AppIcon::VerifiedUser, tr2("Privacy Notice", "رازداری نوٹس"),
                     N::contentPage, page(ContentPageType::Privacy)}}});
    return groups;
}

// --- StaffProfileCard

StaffProfileCard::StaffProfileCard(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_avatarHolder(new QWidget(this)),
      m_name(new AppLabel(
          QString(), appTextStyle(TypeScale::sectionTitle, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}),
          this)),
      m_roleSlot(bareColumn()),
      m_email(new AppLabel(QString(),
                           appTextStyle(TypeScale::label, {.color = withOpacity(AppColors::onPrimary, 0.82)}), this)),
      m_edit(new PlainIconButton(AppIcon::Edit, tr2("Edit profile", "پروفائل میں ترمیم"),
                                 {.iconSize = 22_r, .color = AppColors::onPrimary, .boxSize = 42_r}, this))
{
    setObjectName(QStringLiteral("staffProfileCard"));
    m_name->setObjectName(QStringLiteral("profileCardName"));
    m_email->setObjectName(QStringLiteral("profileCardEmail"));
    m_edit->setObjectName(QStringLiteral("profileCardEditButton"));
    connect(m_edit, &QAbstractButton::clicked, this,
            guarded("StaffProfileCard edit", [this] { Q_EMIT editRequested(); }));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(18_w), int(18_h), int(10_w), int(18_h));
    row->setSpacing(int(14_w));
    // Gives the holder the layout that showUser fetches through layout(), so this has to come
    // before the first showUser. The holder keeps the avatar's place at the start of the row while
    // the avatar itself is replaced.
    bareColumn(m_avatarHolder);
    row->addWidget(m_avatarHolder, 0, Qt::AlignVCenter);

    auto* who = bareColumn(nullptr, int(4_h));
    who->addWidget(m_name);
    // Reserves the place between the name and the address, so a new badge lands there and not at
    // the end of the column.
    who->addLayout(m_roleSlot);
    who->addWidget(m_email);
    row->addLayout(who, 1);
    row->addWidget(m_edit, 0, Qt::AlignTop);

    // The name, the address and the avatar come from the user, the role from the staff profile.
    // Either can change without the other, so each has its own watch, and both lead to the same
    // refresh.
    m_user = container.watch(currentUserProvider, this, [this](const auto&) { showUser(); });
    m_profile = container.watch(staffProfileProvider, this, [this](const auto&) { showUser(); });
    showUser();
}

// Reads both providers afresh instead of taking the value a watch passes, so it does not matter
// which of them changed. With no user the name and the address become empty and the avatar is made
// for a default User.
void StaffProfileCard::showUser()
{
    const std::optional<User> user = m_container.read(currentUserProvider);
    // Names and addresses as they are: one line each, cut with an ellipsis.
    m_name->setText(user ? user->name.value_or(QString()) : QString());
    m_email->setText(user ? user->email.value_or(QString()) : QString());

    // Hiding the old avatar at once frees its room in the layout. deleteLater keeps the object
    // valid for code still running on it, until control is back in the event loop. m_avatar is set
    // to the new widget right after, so it does not keep pointing at the old one.
    if (m_avatar) {
        m_avatar->hide();
        m_avatar->deleteLater();
    }
    m_avatar = new DrawerAvatar(m_loader, user.value_or(User{}), m_avatarHolder);
    m_avatar->setObjectName(QStringLiteral("profileCardAvatar"));
    // A child made under a parent that is already visible starts hidden; adding it to the layout
    // also gets it shown.
    m_avatarHolder->layout()->addWidget(m_avatar);

    if (m_role) {
        m_role->hide();
        m_role->deleteLater();
    }
    // The small pill's letters are too small for Nastaliq: Urdu takes the full pill.
    const QString role = staffRoleLabel(m_container.read(staffProfileProvider));
    // The size is chosen anew from the label's script on each refresh: a label in Latin letters
    // gives compact = true, one in Urdu gives false.
    m_role = new PillBadge(role, PillTone::Amber, {.compact = !AppFonts::hasUrduText(role)}, this);
    m_role->setObjectName(QStringLiteral("profileCardRole"));
    m_roleSlot->addWidget(m_role, 0, Qt::AlignLeading);
}

QString StaffProfileCard::shownName() const
{
    return m_name->text();
}

QString StaffProfileCard::shownEmail() const
{
    return m_email->text();
}

QString StaffProfileCard::shownRole() const
{
    return m_role ? m_role->text() : QString();
}

// Paints only the background. The avatar, the labels and the edit button are child widgets, which
// Qt draws on top afterwards.
void StaffProfileCard::paintEvent(QPaintEvent*)
{
    runGuarded("StaffProfileCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        QLinearGradient teal(box.topLeft(), box.bottomRight());
        teal.setColorAt(0, AppColors::secondary);
        teal.setColorAt(1, AppColors::primaryDeep);
        const QPainterPath shape = roundedBox(box, cardRadius);
        painter.fillPath(shape, teal);
        // The faint tree mark at the bottom end corner, cut by the card's edge.
        painter.setClipPath(shape);
        // The mark is 80% of the card's height, but at most 96_r. On a card 300 wide and 100 high,
        // taking 96_r as 96, tree is 80, left is 300 - 65.6 = 234.4 and the top is 100 - 64 = 36.
        // The square then reaches to 314.4 and 116, so the clip cuts 18% off its side and 20% off
        // its foot. From right to left, left is -14.4, which cuts the same 18% at the other edge.
        const qreal tree = qMin<qreal>(box.height() * 0.8, 96_r);
        const qreal left = layoutDirection() == Qt::RightToLeft ? -tree * 0.18 : box.width() - tree * 0.82;
        paintIcon(painter, QRectF(left, box.height() - tree * 0.8, tree, tree), AppIcon::Park, tree,
                  withOpacity(AppColors::onPrimary, 0.10));
    });
}

// --- StaffMoreTab

StaffMoreTab::StaffMoreTab(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_card(new StaffProfileCard(container)),
      m_groupsHolder(new QWidget)
{
    setObjectName(QStringLiteral("staffMoreTab"));
    // Qt fills a plain child widget with its palette's Window colour only when this flag is on, so
    // the sand needs both the flag and the palette.
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);

    auto* page = new ScrollingPage(this);
    page->setObjectName(QStringLiteral("staffMorePage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 18, 20, 28);
    column->setSpacing(0);
    column->addWidget(new StaffTabHeader(tr2("More", "مزید"), std::nullopt, content));
    column->addSpacing(int(16_h));
    // The card and the groups holder are made in the initializer list, before content exists, so
    // they get their parent here.
    m_card->setParent(content);
    column->addWidget(m_card);
    connect(m_card, &StaffProfileCard::editRequested, this,
            guarded("StaffMoreTab edit profile", [this] { openPage(RouteNames::staffProfile); }));
    // The holder keeps the place of the groups between the card and the sign-out button. rebuild
    // swaps the widget inside it and relies on the layout made here.
    bareColumn(m_groupsHolder);
    m_groupsHolder->setParent(content);
    column->addWidget(m_groupsHolder);
    column->addSpacing(int(26_h));

    m_signOut = new AppButton(tr2("Sign out", "سائن آؤٹ"), AppButtonStyle::Outline,
                              {.icon = AppIcon::Logout,
                               .height = 50_h,
                               .look = AppButtonLook{AppColors::surface, AppColors::error, AppColors::error, 1.2}},
                              content);
    m_signOut->setObjectName(QStringLiteral("moreSignOutButton"));
    connect(m_signOut, &QAbstractButton::clicked, this, guarded("StaffMoreTab sign out", [this] {
                spawn(confirmSignOut(m_container, SignOutFailure::StayHere), QStringLiteral("StaffMoreTab sign out"));
            }));
    column->addWidget(m_signOut);
    // Takes the height left over in a tall window, so the entries stay together at the top.
    column->addStretch(1);
    page->setContent(content);

    auto* layout = bareColumn(this);
    layout->addWidget(page);

    m_profile = container.watch(staffProfileProvider, this, [this](const auto&) { rebuild(); });
    m_layout = new StaffLayoutWatch(this, [this](bool) { rebuild(); });
    // The first build comes after m_layout is set, because rebuild asks it for the layout.
    rebuild();
}

// Going from 2 libraries to 3 leaves the pair at (true, wide), so the tiles stay as they are.
// Losing the last library changes it to (false, wide) and makes new ones. m_builtFor starts empty,
// and an empty optional equals no pair, so the first call builds in either case.
void StaffMoreTab::rebuild()
{
    const std::optional<StaffProfile> profile = m_container.read(staffProfileProvider);
    const bool hasLibraries = profile && !profile->libraries.isEmpty();
    // While the watch has no answer yet, the layout is worked out directly from this widget.
    const bool wide = m_layout->isWide().value_or(isStaffWideLayout(this));
    if (m_builtFor == std::make_pair(hasLibraries, wide))
        return;
    m_builtFor = std::make_pair(hasLibraries, wide);
    // Deletion waits for the event loop, so a tile whose click is still being handled is not
    // destroyed under its own handler. Hiding keeps the old groups from taking room beside the new
    // ones until then.
    if (m_groups) {
        m_groups->hide();
        m_groups->deleteLater();
    }

    auto* groups = new QWidget(m_groupsHolder);
    groups->setObjectName(QStringLiteral("moreGroups"));
    auto* column = bareColumn(groups, 0);
    for (const StaffMoreGroup& group : staffMoreGroups(hasLibraries, wide)) {
        // The gap stands before each title, so the first one also parts the groups from the
        // profile card, and none is left after the last group.
        column->addSpacing(int(22_h));
        // Spaced capitals in English; Urdu letters join, so they are not spaced.
        const qreal spacing = AppFonts::hasUrduText(group.title) ? 0.0 : 1.0;
        // toUpper changes nothing in Urdu, a script without capitals.
        auto* title = new AppLabel(
            group.title.toUpper(),
            appTextStyle(AppFonts::readableSize(TypeScale::footnote, group.title),
                         {.color = AppColors::muted, .fontWeight = QFont::Bold, .letterSpacing = spacing}),
            groups);
        title->setObjectName(group.objectName + QStringLiteral("Title"));
        title->setContentsMargins(int(4_w), 0, int(4_w), int(8_h));
        column->addWidget(title);
        auto* card = new DecoratedBox({AppColors::surface, AppColors::outline, 1, 16_r}, QMarginsF(0, 4, 0, 4), groups);
        card->setObjectName(group.objectName);
        auto* tiles = new QVBoxLayout(card);
        tiles->setSpacing(0);
        for (int i = 0; i < group.entries.size(); ++i) {
            const StaffMoreEntry& entry = group.entries[i];
            // Dividers stand only between tiles: 5 entries get 4 of them.
            if (i > 0)
                tiles->addWidget(new MenuTileDivider(card));
            auto* tile = new MenuTile(entry.icon, entry.label, lookOf(entry), card);
            tile->setObjectName(entry.objectName);
            // The handler captures its own copy of the entry. The reference points into the list
            // that staffMoreGroups returned, which is gone once the loop ends, long before a tap.
            connect(tile, &QAbstractButton::clicked, this,
                    guarded("StaffMoreTab entry", [this, entry] { open(entry); }));
            tiles->addWidget(tile);
        }
        column->addWidget(card);
    }
    m_groupsHolder->layout()->addWidget(groups);
    m_groups = groups;
}

// Searches only below m_groups, so tiles of a replaced build that still wait for deletion are not
// returned.
QList<MenuTile*> StaffMoreTab::tiles() const
{
    return m_groups ? m_groups->findChildren<MenuTile*>() : QList<MenuTile*>();
}

// Null for an entry not shown now, such as "scanEntry" in the wide layout or "membersEntry"
// without libraries.
MenuTile* StaffMoreTab::tile(const QString& objectName) const
{
    return m_groups ? m_groups->findChild<MenuTile*>(objectName) : nullptr;
}

void StaffMoreTab::open(const StaffMoreEntry& entry)
{
    if (entry.isWebsite()) {
        // A link that cannot be opened says so itself.
        m_container.read(externalLinksProvider)->web(this, entry.websitePath);
        // A website entry has an empty route, so it must not go on to openPage.
        return;
    }
    openPage(entry.route, entry.argument);
}

// The stack is looked up at the moment of the call, from where the tab then stands. Without an
// enclosing Navigator nothing happens.
void StaffMoreTab::openPage(const QString& route, const QVariant& argument)
{
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(route, argument);
}
