/*
 * Lays out the staff navigation column once in its constructor; later changes touch just the
 * footer texts and the selected tile. A tile click leaves as tabPressed with the tile's index, and
 * setSelectedIndex moves the highlight. The shortcuts push a route on the navigator that pages()
 * finds at the moment of the press. User and profile reach the footer through two provider
 * subscriptions kept as members. Tiles and shortcuts paint themselves through one shared helper,
 * which keeps their icons and labels in line.
 */
#include "views/staff/shell/staff_sidebar.h"

#include "l10n/app_localizations.h"
#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/desktop_requests.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/staff_names.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/brand_marks.h"
#include "widgets/buttons.h"
#include "widgets/decorated_box.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"
#include "theme/picture_cache.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>

namespace {

const QColor white = AppColors::onPrimary;
constexpr qreal tileHeight = 44_h;
constexpr qreal actionHeight = 44_h;
constexpr qreal rowIconSize = 22_r;
constexpr qreal sidePadding = 14_w;
// Tiles and action buttons start their icons at one line.
constexpr qreal rowInset = 12_w;

// An icon and a label in a row, drawn from the start of rect. The sidebar's width is
// fixed, so a label too long for its row takes the next of `sizes` before it is cut.
void paintIconAndLabel(QPainter& painter, const QWidget* widget, const QRectF& rect, AppIcon icon,
                       const QColor& iconColor, const QString& label, std::initializer_list<qreal> sizes,
                       const std::function<TextStyle(qreal)>& styleAt)
{
    // Positions are worked out from the start side as if the text ran left to right; visualX then
    // turns each one into the real x for the widget's direction.
    const qreal iconLeft = rect.left();
    const QRectF iconBox(visualX(widget, iconLeft, rowIconSize), rect.center().y() - rowIconSize / 2, rowIconSize,
                         rowIconSize);
    paintIcon(painter, iconBox, icon, rowIconSize, iconColor, widget->layoutDirection());
    const qreal textLeft = iconLeft + rowIconSize + 12_w;
    // QRectF::right() is exactly left plus width, without the minus one of QRect, so this is the
    // full room left after the icon and its gap.
    const qreal textWidth = rect.right() - textLeft;
    // The same styleAt both measures and draws, so the size chosen as fitting is judged with the
    // weight that is painted. Wrapping is off: a label has one line, and the sizes are tried in
    // the order the caller lists them.
    TextBlock text(label, styleAt(largestSizeThatFits(label, textWidth, sizes, styleAt)),
                   {.wrap = false, .direction = widget->layoutDirection()});
    text.layout(textWidth);
    // The block sets its line at the start of the width for its direction.
    const qreal x = visualX(widget, textLeft, textWidth);
    text.draw(painter, QPointF(x, rect.top() + blockTopOnLine(text, rect.height() / 2, rect.height())));
}

QWidget* divider(QWidget* parent)
{
    auto* line = new DecoratedBox({withOpacity(white, 0.14)}, QMarginsF(), parent);
    line->setObjectName(QStringLiteral("sidebarDivider"));
    line->setFixedHeight(1);
    return line;
}

}  // namespace

StaffNavTile::StaffNavTile(const NavBarItem& item, bool selected, QWidget* parent)
    : SelectableButton(item.label, selected, parent),
      m_item(item)
{
    // The tile stretches to the column's width but keeps the height from sizeHint, so spare height
    // goes to the column's stretch and not to the tiles.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StaffNavTile::sizeHint() const
{
    return QSize(int(200_w), int(tileHeight));
}

void StaffNavTile::paintEvent(QPaintEvent*)
{
    // Qt does not support exceptions passing out of an event handler, so the whole painting runs
    // inside the guard.
    runGuarded("StaffNavTile::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isSelected();
        const QRectF box = rect();
        // Selection wins over the state tint: a selected tile shows the solid box and no hover or
        // press layer, and an idle one draws no box.
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::navSelected);
            painter.drawPath(roundedBox(box, 12_r));
        } else if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(white, tint));
            painter.drawPath(roundedBox(box, 12_r));
        }
        // Icon and label share this colour. The selected box needs the dark primary colour on it,
        // while an idle tile lies straight on the band and takes a slightly faded white.
        const QColor color = selected ? AppColors::primary : withOpacity(white, 0.85);
        const auto styleAt = [&](qreal size) {
            return appTextStyle(size, {.color = color, .fontWeight = selected ? QFont::Bold : QFont::Medium});
        };
        // The inset is equal on both sides, so the row keeps its place when the direction is
        // mirrored.
        paintIconAndLabel(painter, this, box.adjusted(rowInset, 0, -rowInset, 0),
                          selected ? m_item.activeIcon : m_item.icon, color, text(),
                          {TypeScale::rowTitle, TypeScale::body, TypeScale::label, TypeScale::caption}, styleAt);
    });
}

StaffSidebarAction::StaffSidebarAction(AppIcon icon, const QString& label, bool filled, QWidget* parent)
    : KitInteraction(parent),
      m_icon(icon),
      m_filled(filled)
{
    setLabelText(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StaffSidebarAction::sizeHint() const
{
    return QSize(int(200_w), int(actionHeight));
}

void StaffSidebarAction::paintEvent(QPaintEvent*)
{
    runGuarded("StaffSidebarAction::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        // The outline is a stroke, costly to fill again on every paint: the shape is kept.
        paintCached(painter, box, QStringLiteral("sidebarAction/%1").arg(int(m_filled)),
                    [&](QPainter& picture, const QRectF& area) {
                        // The flag read here is also part of the cache key, as 0 or 1. Anything
                        // else that changes this shape has to go into the key too, or a kept
                        // picture of the other look would be drawn.
                        if (m_filled) {
                            picture.setPen(Qt::NoPen);
                            picture.setBrush(AppColors::gold);
                            picture.drawPath(roundedBox(area, 12_r));
                        } else {
                            picture.setPen(QPen(withOpacity(white, 0.28), 1));
                            picture.setBrush(Qt::NoBrush);
                            // The rectangle is drawn in by the pen width because a stroke is
                            // centred on its path; on the bare area half of the line would fall
                            // outside and be cut.
                            picture.drawPath(roundedBox(insideStroke(area, 1), 12_r));
                        }
                    });
        // The tint follows the pointer and press state, so it is painted over the cached shape and
        // stays out of the cache.
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setPen(Qt::NoPen);
            // The layer is half as strong again as on the tiles: an opacity of 0.08 is painted as
            // 0.12.
            painter.setBrush(withOpacity(white, tint * 1.5));
            painter.drawPath(roundedBox(box, 12_r));
        }
        const auto styleAt
            = [](qreal size) { return appTextStyle(size, {.color = white, .fontWeight = QFont::DemiBold}); };
        paintIconAndLabel(painter, this, box.adjusted(rowInset, 0, -rowInset, 0), m_icon, white, text(),
                          {TypeScale::body, TypeScale::label, TypeScale::caption}, styleAt);
    });
}

StaffSidebar::StaffSidebar(ProviderContainer& container, int selectedIndex, QWidget* parent)
    : QWidget(parent),
      m_page(new ScrollingPage(this))
{
    setObjectName(QStringLiteral("staffSidebar"));
    setFixedWidth(fixedWidth);
    auto* outer = bareColumn(this);
    outer->addWidget(m_page);

    // The content starts without a parent and is handed to the page by setContent once it is
    // filled.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(int(sidePadding), int(20_h), int(sidePadding), int(16_h));
    column->setSpacing(int(4_h));

    // Past the padding on the side the page starts from (a margin would stay on the left).
    auto* header = bareRow();
    header->addSpacing(int(6_w));
    header->addWidget(new WhiteLogo(34, content), 0, Qt::AlignVCenter);
    header->addStretch(1);
    auto* refresh
        = new PlainIconButton(AppIcon::Refresh, tr2(QStringLiteral("Refresh (F5)"), QStringLiteral("ریفریش (F5)")),
                              {.iconSize = 22_r, .color = white, .boxSize = 40_r}, content);
    refresh->setObjectName(QStringLiteral("sidebarRefreshButton"));
    connect(refresh, &QAbstractButton::clicked, this,
            guarded("StaffSidebar refresh", [] { DesktopRefresh::request(); }));
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(int(22_h));

    const QList<NavBarItem> items = staffTabItems();
    // A tile's place in m_tiles equals its tab index, and setSelectedIndex depends on that order.
    for (int i = 0; i < items.size(); ++i) {
        auto* tile = new StaffNavTile(items[i], i == selectedIndex, content);
        tile->setObjectName(QStringLiteral("sidebarTab%1").arg(i));
        // The index is captured by value, since the loop variable is gone when a click arrives.
        // The handler just reports the press and leaves the highlight as it is.
        connect(tile, &QAbstractButton::clicked, this,
                guarded("StaffSidebar tab", [this, i] { Q_EMIT tabPressed(i); }));
        column->addWidget(tile);
        m_tiles.append(tile);
    }

    column->addSpacing(int(14_h));
    column->addWidget(divider(content));
    column->addSpacing(int(14_h));

    // The last parameter is auto because the callers pass lambdas of different types. The spacing
    // added after each button comes on top of the column's own spacing.
    auto addAction = [&](const char* name, AppIcon icon, const QString& label, bool filled, auto onPress) {
        auto* action = new StaffSidebarAction(icon, label, filled, content);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAbstractButton::clicked, this, guarded("StaffSidebar shortcut", onPress));
        column->addWidget(action);
        column->addSpacing(int(6_h));
    };
    addAction("scanToIssueButton", AppIcon::QrCodeScanner,
              tr2(QStringLiteral("Scan to issue"), QStringLiteral("جاری کرنے کے لیے اسکین کریں")), true,
              [this] { scan(StaffScanIntent::Issue); });
    addAction("scanToReturnButton", AppIcon::QrCodeScanner,
              tr2(QStringLiteral("Scan to return"), QStringLiteral("واپسی کے لیے اسکین کریں")), false,
              [this] { scan(StaffScanIntent::ReturnCopy); });
    addAction("addBooksButton", AppIcon::Add, tr2(QStringLiteral("Add books"), QStringLiteral("کتابیں شامل کریں")),
              false, [this] {
                  // The navigator is looked up on the press and not while building, so setPages
                  // may be called after construction. Without a navigator the press does nothing.
                  if (Navigator* stack = pages())
                      stack->pushNamed(RouteNames::staffAddCopy);
              });

    // Takes up the spare height, which holds the signed-in user at the bottom of a tall window.
    column->addStretch(1);
    column->addWidget(divider(content));
    column->addSpacing(int(12_h));

    auto* footer = new QHBoxLayout;
    footer->setSpacing(int(10_w));
    auto* circle = new DecoratedBox({withOpacity(white, 0.16), withOpacity(white, 0.3), 1, 20_r}, QMarginsF(), content);
    circle->setObjectName(QStringLiteral("sidebarAvatar"));
    circle->setFixedSize(int(40_r), int(40_r));
    auto* circleLayout = bareColumn(circle);
    // The footer labels start empty and must exist before the subscriptions below, whose callbacks
    // write into them.
    m_initials
        = new AppLabel(QString(), appTextStyle(TypeScale::body, {.color = white, .fontWeight = QFont::Bold}), circle);
    m_initials->setObjectName(QStringLiteral("sidebarInitials"));
    m_initials->setAlignment(Qt::AlignCenter);
    circleLayout->addWidget(m_initials);
    footer->addWidget(circle, 0, Qt::AlignVCenter);
    auto* who = new QVBoxLayout;
    who->setSpacing(int(2_h));
    m_name = new AppLabel(QString(), appTextStyle(TypeScale::body, {.color = white, .fontWeight = QFont::DemiBold}),
                          content);
    m_name->setObjectName(QStringLiteral("sidebarUserName"));
    m_name->setWordWrap(true);
    m_name->setMaxLines(2);
    who->addWidget(m_name);
    m_role = new AppLabel(QString(), appTextStyle(TypeScale::caption, {.color = withOpacity(white, 0.7)}), content);
    m_role->setObjectName(QStringLiteral("sidebarRole"));
    who->addWidget(m_role);
    footer->addLayout(who, 1);
    column->addLayout(footer);

    m_page->setContent(content);
    // Keyboard travel into the column scrolls the focused control into view.
    connect(qApp, &QApplication::focusChanged, this, guarded("StaffSidebar focus", [this](QWidget*, QWidget* now) {
                // The signal covers the whole application, so focus moves outside this column are
                // ignored; the new widget is null when the focus leaves the application.
                if (now && m_page->content() && m_page->content()->isAncestorOf(now))
                    m_page->scrollArea()->ensureWidgetVisible(now, 0, int(8_h));
            }));

    // The subscriptions are stored in members, so they last as long as the sidebar whose labels
    // they update.
    m_user = container.watch(currentUserProvider, this, [this](const std::optional<User>& user) { showUser(user); });
    m_profile = container.watch(staffProfileProvider, this, [this](const std::optional<StaffProfile>& profile) {
        m_role->setText(staffRoleLabel(profile));
    });
    // The present values are read once here to fill the footer; the callbacks above bring later
    // changes.
    showUser(container.read(currentUserProvider));
    m_role->setText(staffRoleLabel(container.read(staffProfileProvider)));
}

void StaffSidebar::showUser(const std::optional<User>& user)
{
    // With no user both texts are cleared, so nothing of a previous user stays; a user without a
    // name gets an empty name line.
    m_initials->setText(user ? user->initials() : QString());
    m_name->setText(user ? user->name.value_or(QString()) : QString());
}

void StaffSidebar::setSelectedIndex(int index)
{
    // Every tile is set, so the old highlight goes without being remembered. An index that matches
    // no tile, such as -1, leaves none selected.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setSelected(i == index);
}

Navigator* StaffSidebar::pages() const
{
    // The QPointer turns null when the stack is destroyed, so both a stack never set and one
    // already gone fall back to the navigator found from this widget.
    return m_pages ? m_pages.data() : Navigator::of(this);
}

void StaffSidebar::scan(StaffScanIntent intent)
{
    // Issue and return open the same route in the same copy mode; the intent in the arguments is
    // all that tells them apart.
    if (Navigator* stack = pages())
        stack->pushNamed(RouteNames::staffScan,
                         QVariant::fromValue(StaffScanArgs{.mode = StaffScanMode::Copy, .intent = intent}));
}

void StaffSidebar::paintEvent(QPaintEvent*)
{
    runGuarded("StaffSidebar::paintEvent", [&] {
        QPainter painter(this);
        // The band depends on nothing but its size and fixed colours, so a constant key is enough
        // for the cache.
        paintCached(painter, rect(), QStringLiteral("staffSidebar"), [](QPainter& picture, const QRectF& area) {
            QLinearGradient band(0, 0, 0, area.height());
            band.setColorAt(0, AppColors::primary);
            band.setColorAt(1, AppColors::primaryDeep);
            picture.fillRect(area, band);
        });
    });
}
