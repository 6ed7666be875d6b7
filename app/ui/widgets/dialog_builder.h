#pragma once

#include "network/session_expiry.h"

#include <QPointer>

#include "theme/app_icons.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <stdexcept>

class QWidget;

// The shared dialogs. Each is drawn in the window's overlay layer over the page that
// holds `context` and is awaited; none runs an event loop of its own. With no
// context nothing is shown and the task completes at once as if it were dismissed.
class DialogBuilder
{
public:
    // A yes/no question. True for the confirm button; the cancel button, Escape and
    // a click outside give false.
    static QCoro::Task<bool> confirm(QWidget* context, QString title, QString message, QString confirmLabel,
                                     QString cancelLabel, AppIcon icon);

    // The sign-out question. Completes when it closes; onConfirm runs after it closes
    // through the confirm button only (not on cancel, Escape or a click outside).
    static QCoro::Task<void> showLogoutDialog(QWidget* context, QString title, QString message, QString confirmLabel,
                                              QString cancelLabel, std::function<void()> onConfirm);
    // The same with the texts every sign-out button uses.
    static QCoro::Task<void> showSignOutDialog(QWidget* context, std::function<void()> onConfirm);

    // A notice with one "OK" button. Completes when it closes; onPressed runs after it
    // closes through "OK". Unless dismissible, "OK" is the only way out: Escape and a
    // click outside do nothing. When dismissible, they close it without onPressed.
    static QCoro::Task<void> showUpdateOrSessionDialog(QWidget* context, QString title, QString message,
                                                       std::function<void()> onPressed, bool isDismissible = false);

    // The session-expired notice (not dismissible). True once "OK" is pressed; false
    // when it went without (its window closed, or there was none).
    static QCoro::Task<bool> showSessionExpiredDialog(QWidget* context);

    // The notice after an owner application is sent: the service's message (a
    // standard one when it is blank); dismissible; onPressed runs after "OK".
    static QCoro::Task<void> showRequestSubmittedDialog(QWidget* context, QString serviceMessage,
                                                        std::function<void()> onPressed);
};

// Session expiry's dialog, shown on a window: true once "OK" is pressed, false when
// the notice went without it (its window closed, or there was none).
class WindowSessionDialog : public SessionDialogPresenter
{
public:
    explicit WindowSessionDialog(QWidget* window);
    QCoro::Task<bool> showSessionExpired(QString title, QString message) override;

private:
    QPointer<QWidget> m_window;
};
