#pragma once

#include "models/response/api_response.h"
#include "toolkit/json.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// One notification addressed to the signed-in user, from the inbox or from a push
// message. Its type decides the inbox icon, where a tap leads and whether opening it
// refreshes the account.
struct AppNotification
{
    QString id{};
    QString type{};
    QString title{};
    QString body{};
    Json data = Json::object();  // what the notification is about (an event, a title...)
    std::optional<QDateTime> readAt{};  // none: unread
    std::optional<QDateTime> createdAt{};

    // An inbox entry.
    static AppNotification fromJson(const Json& value);
    // A push message: its data map and the title and body of its visible part.
    static AppNotification fromPush(const Json& data, const std::optional<QString>& title,
                                    const std::optional<QString>& body);

    // The same notification read at another time (the inbox marks it read at once).
    AppNotification copyWith(const std::optional<QDateTime>& newReadAt) const;

    bool isUnread() const { return !readAt.has_value(); }

    std::optional<qint64> eventId() const { return dataInteger("event_id"); }
    std::optional<qint64> genericBookId() const { return dataInteger("generic_book_id"); }

    // Type tests; all case-sensitive.
    bool isEvent() const;
    bool isBook() const;
    bool isLoan() const;
    bool isMembership() const;
    bool isMarketplace() const;
    bool isCustom() const;
    // An owner request or a platform upgrade: opening it refreshes the account.
    bool isPlatformPlan() const;

    // The data value under key as an integer: an integer as it is, or a text of one;
    // none for anything else (a decimal such as 12.5 included).
    std::optional<qint64> dataInteger(const char* key) const;

    bool operator==(const AppNotification&) const = default;
};

// The count of unread notifications that the bells show.
struct UnreadCountData
{
    qint64 unreadCount = 0;

    // The paging total (the request asks for one unread notification a page), else
    // "unread_count", else the number of entries listed, else 0.
    static UnreadCountData fromJson(const Json& data, const Json& meta);

    bool operator==(const UnreadCountData&) const = default;
};

// The answer of the unread-count request.
struct NotificationsResponse : ApiResponse<UnreadCountData>
{
    static NotificationsResponse fromJson(const Json& body) { return {ApiResponse::fromJson(body)}; }
    // "data" as {"unread_count": count}.
    Json toJson() const { return toJsonWith({{"unread_count", data.unreadCount}}); }
};
