/*
 * Paints a notification as a list row without child widgets: a round icon badge beside title, body
 * and time. recordHeight() measures and paintRecord() draws, and both walk the same partsOf() list
 * with the same widths and gaps, so a change to one must be made in the other or text is cut off
 * or leaves a hole. accessibleText() reads from that list too. The row's height includes the gap
 * under the card, which cardRect() takes off again.
 */
#include "views/reader/notifications/notification_tile.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "utils/utils.h"
#include "widgets/app_label.h"
#include "widgets/focus_ring.h"
#include "widgets/paint_util.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr qreal gapBelow = 10_h;  // between cards
constexpr qreal padding = 14_r;
constexpr qreal badgeSize = 40_r;
constexpr qreal badgeGap = 12_w;
constexpr qreal lineGap = 4_h;
constexpr qreal dotSize = 8_r;
constexpr qreal dotGap = 6_w;
constexpr qreal radius = 16_r;

// The weight affects how wide the title runs, so the same words may wrap differently once read;
// measuring and painting both get the style from partsOf().
TextStyle titleStyle(bool unread)
{
    return appTextStyle(TypeScale::bodyLarge,
                        {.color = AppColors::ink, .fontWeight = unread ? QFont::Bold : QFont::DemiBold});
}
TextStyle bodyStyle()
{
    return appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted});
}
TextStyle timeStyle()
{
    return appTextStyle(TypeScale::caption, {.color = AppColors::hint});
}

// The blocks of text beside the badge, from the top.
struct TilePart
{
    QString text;
    TextStyle style;
    int maxLines;
};

QList<TilePart> partsOf(const AppNotification& notification)
{
    // The title goes in even when empty and must stay first: both loops treat the first part as
    // the one that shares its line with the dot. The last number is the most lines a part may
    // take.
    QList<TilePart> parts{{notification.title, titleStyle(notification.isUnread()), 2}};
    if (!notification.body.isEmpty())
        parts.append({notification.body, bodyStyle(), 4});
    if (const QString time = notificationTimeText(notification); !time.isEmpty())
        parts.append({time, timeStyle(), 1});
    return parts;
}

// The text column's width in a card this wide; the title leaves room for its dot.
qreal textWidth(qreal cardWidth)
{
    // Taking the sizes at face value, a card 360 wide leaves 360 - 28 - 40 - 12 = 280, and the
    // title gets 280 - 6 - 8 = 266. A very narrow card gives 0, not a negative width.
    return qMax<qreal>(0, cardWidth - 2 * padding - badgeSize - badgeGap);
}

}  // namespace

// Prefixes cover whole families, so a new type such as "loan_returned" gets the book icon without
// a change here; only "loan_overdue" differs within its family. A type that matches nothing gets
// the plain bell.
AppIcon notificationIcon(const QString& type)
{
    const auto starts = [&type](const char* prefix) { return type.startsWith(QLatin1StringView(prefix)); };
    if (starts("event_"))
        return AppIcon::Event;
    if (type == QLatin1StringView("book_added"))
        return AppIcon::MenuBook;
    if (starts("loan_"))
        return type == QLatin1StringView("loan_overdue") ? AppIcon::Schedule : AppIcon::MenuBook;
    if (starts("subscription_") || starts("membership_"))
        return AppIcon::Badge;
    if (type == QLatin1StringView("custom_message"))
        return AppIcon::MailOutline;
    if (starts("marketplace_"))
        return AppIcon::ReceiptLong;
    if (starts("owner_request_") || starts("platform_upgrade_"))
        return AppIcon::WorkspacePremium;
    return AppIcon::NotificationsNone;
}

QString notificationTimeText(const AppNotification& notification)
{
    if (!notification.createdAt)
        return {};
    // formatDate() takes text, so the time is written out in UTC, which names the same instant
    // whatever zone createdAt was held in.
    return Utils::formatDate(notification.createdAt->toUTC().toString(Qt::ISODateWithMs),
                             QStringLiteral("d MMM · h:mm a"));
}

int NotificationTile::recordHeight(const AppNotification& notification, int width) const
{
    const qreal inner = textWidth(width);
    qreal text = 0;
    bool first = true;
    for (const TilePart& part : partsOf(notification)) {
        TextBlock block(part.text, part.style, {.wrap = true, .maxLines = part.maxLines});
        // Room for the dot is kept for a read title as well, so its column does not widen when the
        // notification is read.
        block.layout(first ? inner - dotGap - dotSize : inner);
        text += (first ? 0 : lineGap) + block.size().height();
        first = false;
    }
    // The badge sets the least height: text 30 high gives 28 + 40 + 10 = 78. Rounding up keeps a
    // fraction from being cut: text 75.2 high gives 113.2, so 114.
    return int(std::ceil(2 * padding + qMax(badgeSize, text) + gapBelow));
}

QRectF NotificationTile::cardRect(const QStyleOptionViewItem& option) const
{
    return QRectF(option.rect).adjusted(0, 0, 0, -gapBelow);
}

qreal NotificationTile::cardRadius() const
{
    return radius;
}

void NotificationTile::paintRecord(QPainter* painter, const QStyleOptionViewItem& option,
                                   const AppNotification& notification) const
{
    const bool unread = notification.isUnread();
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    const QRectF card = cardRect(option);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(unread ? withOpacity(AppColors::primary, 0.18) : AppColors::outline, 1));
    painter->setBrush(unread ? AppColors::unreadFill : AppColors::surface);
    // The outline is drawn inside the card's edge; centred on the edge, half of it would fall
    // outside the card.
    painter->drawPath(roundedBox(insideStroke(card, 1), radius));
    // Drawn after the card, whose fill would otherwise cover it.
    if (option.state & QStyle::State_HasFocus)
        FocusRing::paint(*painter, {card, radius});

    // Positions are laid out from the start and mirrored under right-to-left.
    const auto placed
        = [&](qreal start, qreal width) { return rightToLeft ? card.right() - start - width : card.left() + start; };
    // In a card from 0 to 360 the badge starts at 14, or at 360 - 14 - 40 = 306 under
    // right-to-left.
    const QRectF badge(placed(padding, badgeSize), card.top() + padding, badgeSize, badgeSize);
    painter->setPen(Qt::NoPen);
    painter->setBrush(unread ? AppColors::primary : AppColors::sage);
    painter->drawEllipse(badge);
    const qreal icon = 20_r;
    paintIcon(*painter, QRectF(badge.center().x() - icon / 2, badge.center().y() - icon / 2, icon, icon),
              notificationIcon(notification.type), icon, unread ? AppColors::onPrimary : AppColors::primary);

    const qreal textStart = padding + badgeSize + badgeGap;
    const qreal inner = textWidth(card.width());
    const Qt::Alignment start = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    qreal y = card.top() + padding;
    bool first = true;
    for (const TilePart& part : partsOf(notification)) {
        // Each block starts where the page starts; a text reads in its own direction
        // (an English title keeps its full stop at its end on an Urdu page).
        const qreal width = first ? inner - dotGap - dotSize : inner;
        // The alignment is already mirrored for the page, so AlignAbsolute stops Qt from swapping
        // it again for a right-to-left text.
        TextBlock block(part.text, part.style,
                        {.wrap = true,
                         .maxLines = part.maxLines,
                         .alignment = start | Qt::AlignAbsolute,
                         .direction = naturalDirection(part.text)});
        block.layout(width);
        y += first ? 0 : lineGap;
        const qreal left = placed(textStart, width);
        // Text outside the area being repainted is not drawn, but it is still laid out, since its
        // height places the blocks below.
        if (PagedListDelegate::exposes(painter, QRectF(left, y, width, block.size().height())))
            block.draw(*painter, QPointF(left, y));
        if (first && unread) {
            // The dot follows the title's text, not its column. With the text starting at 66, a
            // title 100 wide puts it at 172; one filling all 266 puts it at 338, where its 8 end
            // exactly at the padding of a card 360 wide.
            const qreal after = textStart + qMin(block.size().width(), width) + dotGap;
            const qreal centre = y + block.firstLineCentre();
            painter->setPen(Qt::NoPen);
            painter->setBrush(AppColors::gold);
            painter->drawEllipse(QRectF(placed(after, dotSize), centre - dotSize / 2, dotSize, dotSize));
        }
        y += block.size().height();
        first = false;
    }
}

QString NotificationTile::accessibleText(const AppNotification& notification) const
{
    QStringList texts;
    // Takes the full text of each part, including words the line limits cut from the painted row.
    for (const TilePart& part : partsOf(notification))
        texts << part.text;
    return texts.join(QStringLiteral(". "));
}
