#pragma once

#include "models/staff/staff_sent_notification.h"
#include "models/staff_profile.h"
#include "providers/paged_list_controller.h"
#include "toolkit/provider.h"
#include "widgets/screen_task.h"
#include "widgets/text_fields.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AppButton;
class AppLabel;
class PagedListView;
class StaffLibraryBox;

// "Sent to 1 member" / "Sent to N members" in the active language.
QString sentToText(qint64 recipients);
// The line under a sent notification: library, recipients and when it went.
QString sentNotificationDetail(const StaffSentNotification& notification);

// Sends a short message to the members of one of the staff member's libraries, over
// the list of what was sent before.
class StaffSendNotificationScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StaffSendNotificationScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QCoro::Task<void> send();

    const std::optional<StaffLibrary>& library() const { return m_library; }
    std::optional<QString> libraryError() const { return m_libraryError; }
    bool isSending() const { return m_sending; }
    // The library it goes to: its name or "Choose a library" as a hint; a choice only
    // with two or more libraries; red while it has an error.
    StaffLibraryBox* chooser() const { return m_chooser; }
    AppTextField* titleField() const { return m_title; }
    AppTextField* messageField() const { return m_message; }
    AppButton* sendButton() const { return m_send; }
    PagedListView* history() const { return m_list; }
    PagedListController<StaffSentNotification>* historyPages() const { return m_history; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> pickLibrary();
    void showLibrary();
    void setLibraryError(const std::optional<QString>& error);
    void setSending(bool sending);

    ProviderContainer& m_container;
    QList<StaffLibrary> m_libraries;
    std::optional<StaffLibrary> m_library;
    std::optional<QString> m_libraryError;
    bool m_sending = false;
    bool m_opened = false;
    PagedListController<StaffSentNotification>* m_history;
    StaffLibraryBox* m_chooser;
    AppLabel* m_libraryErrorLabel;
    AppTextField* m_title;
    AppTextField* m_message;
    AppButton* m_send;
    AppForm m_form;
    ScreenTask m_request;
    PagedListView* m_list;
};
