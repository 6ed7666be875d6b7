#pragma once

#include "models/app_notification.h"
#include "theme/app_icons.h"
#include "widgets/paged_list_delegate.h"

#include <QString>

// The icon of a notification's type: a calendar for events, an open book for new titles
// and loans (a clock for an overdue loan), a badge for memberships, an envelope for a
// library's message, a receipt for the marketplace, a ribbon for the platform plan, a
// bell for anything else.
AppIcon notificationIcon(const QString& type);

// When a notification was made, as "18 Dec · 2:05 PM" in local time (the same in both
// languages); empty when the service gave no time.
QString notificationTimeText(const AppNotification& notification);

// One notification of the inbox as a card: the type's round badge, the title, the body
// and the time. An unread one is tinted, its badge filled teal and its title bold with
// an amber dot after it.
class NotificationTile : public RecordDelegate<AppNotification>
{
public:
    using RecordDelegate::RecordDelegate;

    int recordHeight(const AppNotification& notification, int width) const override;
    void paintRecord(QPainter* painter, const QStyleOptionViewItem& option,
                     const AppNotification& notification) const override;
    QString accessibleText(const AppNotification& notification) const override;
    QRectF cardRect(const QStyleOptionViewItem& option) const override;
    qreal cardRadius() const override;
};
