#pragma once

#include "models/app_notification.h"
#include "models/response/page_result.h"
#include "models/staff/staff_sent_notification.h"
#include "network/network_repository.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"

#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// Notifications: the reader's inbox (pages, marking read, deleting), this device's
// push token, and for staff the notifications sent to a library's members. Every
// call needs the token. Holds nothing between calls.
class NotificationsRepository
{
public:
    static constexpr qint64 pageSize = 20;

    explicit NotificationsRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~NotificationsRepository() = default;
    NotificationsRepository(const NotificationsRepository&) = delete;
    NotificationsRepository& operator=(const NotificationsRepository&) = delete;

    // GET "me/notifications", page from 1. Throws DataException.
    virtual QCoro::Task<PageResult<AppNotification>> apiNotifications(qint64 page);
    // PATCH me/notifications/{id}/read. Gives the answer body when it is an object.
    // Throws DataException.
    virtual QCoro::Task<std::optional<Json>> apiMarkRead(QString notificationId);
    // POST "me/notifications/read-all". Throws DataException.
    virtual QCoro::Task<std::optional<Json>> apiMarkAllRead();
    // DELETE me/notifications/{id}. Throws DataException.
    virtual QCoro::Task<std::optional<Json>> apiDelete(QString notificationId);

    // POST and DELETE "me/device-tokens". Throw DataException.
    virtual QCoro::Task<void> apiRegisterDevice(QString pushToken);
    virtual QCoro::Task<void> apiUnregisterDevice(QString pushToken);

    // POST "owner/notifications": the notification as sent, from "data". An answer
    // without a "data" object fails as unexpected. Throws DataException.
    virtual QCoro::Task<StaffSentNotification> apiStaffSend(QString body, qint64 libraryId, QString title);
    // GET "owner/notifications", page from 1. Throws DataException.
    virtual QCoro::Task<PageResult<StaffSentNotification>> apiStaffHistory(qint64 page);

private:
    // One authorised request; the answer body when it is a JSON object.
    QCoro::Task<std::optional<Json>> request(QString path, UrlSuffix method, std::optional<Json> body = std::nullopt,
                                             std::optional<QueryParameters> query = std::nullopt);
    template <class Item>
    QCoro::Task<PageResult<Item>> page(QString path, qint64 page);

    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<NotificationsRepository> makeNotificationsRepository(Ref& ref);

inline const Provider<std::shared_ptr<NotificationsRepository>> notificationsRepository{"notificationsRepository",
                                                                                        &makeNotificationsRepository};
