#pragma once

#include "models/app_notification.h"

#include <QString>
#include <QVariant>

// Where a tap on a notification (a push message or an inbox row) leads: a route of
// the route table and its argument.
struct PushRoute
{
    QString route{};
    QVariant arguments{};  // invalid: none

    // An event's page, a title's page, the staff's membership requests, or else the
    // notification list.
    static PushRoute resolve(const AppNotification& notification, bool isStaff);

    // "PushRoute(/event_detail, 15)"
    QString toString() const;

    bool operator==(const PushRoute&) const = default;
};

size_t qHash(const PushRoute& target, size_t seed = 0);
