#pragma once

#include "models/app_notification.h"
#include "models/library.h"
#include "toolkit/provider.h"

#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>

class NetworkRepository;

// The reader's home: libraries near a point or in a city, one library named by a
// public link, and the bell's unread count. Holds nothing between calls.
class HomeRepository
{
public:
    explicit HomeRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~HomeRepository() = default;
    HomeRepository(const HomeRepository&) = delete;
    HomeRepository& operator=(const HomeRepository&) = delete;

    // GET "libraries/nearby" around a point, else "libraries"; never with the token.
    // Throws DataException.
    virtual QCoro::Task<HomeResponse> apiHome(HomeRequest request);
    // GET libraries/{id}, token required. Throws DataException.
    virtual QCoro::Task<Library> apiLibrary(qint64 libraryId);
    // GET "me/notifications", one unread a page, token required. Throws DataException.
    virtual QCoro::Task<NotificationsResponse> apiUnreadNotifications();

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<HomeRepository> makeHomeRepository(Ref& ref);

inline const Provider<std::shared_ptr<HomeRepository>> homeRepository{"homeRepository", &makeHomeRepository};
