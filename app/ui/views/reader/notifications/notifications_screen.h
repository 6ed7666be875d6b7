#pragma once

#include "models/app_notification.h"
#include "models/user.h"
#include "providers/paged_list_controller.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class AppButton;
class NotificationsRepository;
class PagedListView;
class QStackedWidget;
class SignInGate;

// The reader's inbox: the service's notifications a page at a time. Opening one marks
// it read at once (the service is told in the background) and goes to what it is
// about; one is deleted by swiping it towards its start or with the Delete key, and
// comes back where it was when the service refuses; "Mark all read" marks every one.
// The bells' unread dot is counted again after each change the service confirmed.
// A guest sees a sign-in prompt; each account that signs in gets its own list.
class NotificationsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit NotificationsScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~NotificationsScreen() override;

    PagedListController<AppNotification>* notifications() const { return m_notifications; }
    PagedListView* list() const { return m_list; }
    SignInGate* gate() const { return m_gate; }
    AppButton* markAllReadButton() const { return m_markAll; }

    // What a tap on the notification at this position does.
    void open(qsizetype record);
    // What a swipe of the notification at this position does.
    QCoro::Task<void> remove(qsizetype record);
    QCoro::Task<void> markAllRead();

private:
    void showUser(const std::optional<User>& user);
    void showMarkAll();

    ProviderContainer& m_container;
    std::shared_ptr<NotificationsRepository> m_repository;
    PagedListController<AppNotification>* m_notifications;
    QStackedWidget* m_body;
    SignInGate* m_gate;
    PagedListView* m_list;
    AppButton* m_markAll;
    bool m_markingAll = false;
    // The account whose list is shown; none while nobody is signed in.
    std::optional<std::optional<QString>> m_shownUserId;
    Subscription m_user;
};
