#include "route/push_route.h"

#include "route/route_names.h"

#include <QHashFunctions>

PushRoute PushRoute::resolve(const AppNotification& notification, bool isStaff)
{
    if (notification.isEvent()) {
        if (const std::optional<qint64> eventId = notification.eventId())
            return {RouteNames::eventDetail, QVariant::fromValue(*eventId)};
    }
    if (notification.isBook()) {
        // The route table turns the id into the text the book page takes.
        if (const std::optional<qint64> bookId = notification.genericBookId())
            return {RouteNames::bookDetail, QVariant::fromValue(*bookId)};
    }
    if (isStaff && notification.type == QLatin1StringView("subscription_requested"))
        return {RouteNames::staffMembers, {}};
    return {RouteNames::notifications, {}};
}

QString PushRoute::toString() const
{
    const QString argument = arguments.isValid() ? arguments.toString() : QStringLiteral("null");
    return QStringLiteral("PushRoute(%1, %2)").arg(route, argument);
}

size_t qHash(const PushRoute& target, size_t seed)
{
    // Equal arguments (15 as int or as qint64 included) have equal text forms.
    return qHashMulti(seed, target.route, target.arguments.toString());
}
