/*
 * Builds the bar across the top of a page: menu button, wordmark, notification bell and avatar in
 * one row. The bar stores neither the initials nor the unread flag; its setters pass them to the
 * avatar and the bell, which keep them and repaint. Clicks travel the other way: each button's
 * click comes out as one of the bar's signals, and what happens then is up to whoever is
 * connected.
 */
#include "widgets/app_top_bar.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/brand_marks.h"
#include "widgets/paint_util.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal barIconSize = 24_r;
constexpr qreal buttonBox = 40_r;
constexpr qreal avatarRadius = 18_r;
constexpr qreal dotSize = 9_r;

// The menu and the bell share these, so their boxes match. The bell's dot is placed from the same
// barIconSize, so a change of icon size moves the dot along.
PlainIconButtonOptions barButtonOptions()
{
    return {.iconSize = barIconSize, .color = AppColors::ink, .boxSize = buttonBox};
}

}  // namespace

NotificationBellButton::NotificationBellButton(QWidget* parent)
    : PlainIconButton(AppIcon::NotificationsNone, tr2(QStringLiteral("Notifications"), QStringLiteral("اطلاعات")),
                      barButtonOptions(), parent)
{ }

void NotificationBellButton::setHasUnread(bool hasUnread)
{
    m_hasUnread = hasUnread;
    update();
}

void NotificationBellButton::paintEvent(QPaintEvent* event)
{
    // The base paints first, so the dot lies on top of the bell.
    PlainIconButton::paintEvent(event);
    if (!m_hasUnread)
        return;
    runGuarded("NotificationBellButton::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // On the bell's top right, over the edge of the glyph.
        const QRectF glyph(QPointF(width() / 2.0 - barIconSize / 2, height() / 2.0 - barIconSize / 2),
                           QSizeF(barIconSize, barIconSize));
        // Taking _r as 1 and a button 40 by 40, the glyph runs from 8 to 32 both ways, so the dot
        // runs from 22 to 31 across and from 10 to 19 down.
        const QRectF dot(glyph.right() - dotSize - 1_r, glyph.top() + 2_r, dotSize, dotSize);
        painter.setPen(QPen(AppColors::onPrimary, 1.5));
        painter.setBrush(AppColors::warning);
        painter.drawEllipse(dot);
    });
}

TopBarAvatar::TopBarAvatar(QWidget* parent) : KitInteraction(parent)
{
    setObjectName(QStringLiteral("topBarAvatar"));
    setLabelText(tr2(QStringLiteral("Profile"), QStringLiteral("پروفائل")));
    // The tooltip is read from text(), so the label is set before it.
    setToolTip(text());
    setFixedSize(sizeHint());
}

void TopBarAvatar::setInitials(const QString& initials)
{
    m_initials = initials;
    update();
}

QSize TopBarAvatar::sizeHint() const
{
    // Rounded up so that a fractional diameter is not cut at the widget's edge.
    const int edge = qCeil(2 * avatarRadius);
    return {edge, edge};
}

void TopBarAvatar::paintEvent(QPaintEvent*)
{
    runGuarded("TopBarAvatar::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::sage);
        painter.drawEllipse(box);
        // The state layer goes over the sage disc but under the initials or icon, so it tints the
        // disc without dimming them.
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setBrush(withOpacity(AppColors::primary, tint));
            painter.drawEllipse(box);
        }
        if (m_initials.isEmpty()) {
            paintIcon(painter, box, AppIcon::Person, 20_r, AppColors::primary);
            return;
        }
        // Initials are a picture of the name: always drawn left to right.
        painter.setFont(appTextStyle(TypeScale::label, {.fontWeight = QFont::Bold}).font);
        painter.setPen(AppColors::primary);
        painter.drawText(box, Qt::AlignCenter, m_initials);
    });
}

AppTopBar::AppTopBar(const QString& initials, bool hasUnread, QWidget* parent)
    : QWidget(parent),
      m_menu(new PlainIconButton(AppIcon::Menu, tr2(QStringLiteral("Open menu"), QStringLiteral("مینو کھولیں")),
                                 barButtonOptions(), this)),
      m_wordmark(new ZarvoWordmark(TypeScale::heading, this)),
      m_notifications(new NotificationBellButton(this)),
      m_avatar(new TopBarAvatar(this))
{
    setObjectName(QStringLiteral("appTopBar"));
    m_menu->setObjectName(QStringLiteral("topBarMenuButton"));
    m_notifications->setObjectName(QStringLiteral("topBarNotificationsButton"));

    // The ends are spacings, which follow the page's direction (margins do not).
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, int(8_h), 0, int(8_h));
    row->setSpacing(int(4_w));
    row->addSpacing(int(8_w));
    row->addWidget(m_menu, 0, Qt::AlignVCenter);
    // Added spacings come on top of the row's own 4_w: menu and wordmark stand 8_w apart, bell and
    // avatar 10_w, before int() cuts the fractions.
    row->addSpacing(int(4_w));
    row->addWidget(m_wordmark, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which pushes the bell and the avatar to the far end.
    row->addStretch(1);
    row->addWidget(m_notifications, 0, Qt::AlignVCenter);
    row->addSpacing(int(6_w));
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    row->addSpacing(int(16_w));

    connect(m_menu, &QAbstractButton::clicked, this, guarded("AppTopBar menu", [this] { Q_EMIT menuPressed(); }));
    connect(m_notifications, &QAbstractButton::clicked, this,
            guarded("AppTopBar notifications", [this] { Q_EMIT notificationsPressed(); }));
    connect(m_avatar, &QAbstractButton::clicked, this,
            guarded("AppTopBar profile", [this] { Q_EMIT profilePressed(); }));

    // The avatar and the bell were made in the initialiser list, so the setters can reach them
    // here.
    setInitials(initials);
    setHasUnread(hasUnread);
}

void AppTopBar::setInitials(const QString& initials)
{
    m_avatar->setInitials(initials);
}

void AppTopBar::setHasUnread(bool hasUnread)
{
    m_notifications->setHasUnread(hasUnread);
}
