#pragma once

#include "widgets/buttons.h"

#include <QString>
#include <QWidget>

class ZarvoWordmark;

// The bell of the top bar: a small amber dot at its top right while something is
// unread.
class NotificationBellButton : public PlainIconButton
{
    Q_OBJECT

public:
    explicit NotificationBellButton(QWidget* parent = nullptr);

    void setHasUnread(bool hasUnread);
    bool hasUnread() const { return m_hasUnread; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hasUnread = false;
};

// The avatar of the top bar: a pale sage circle with the reader's initials, or a
// person icon without them. Read as the button "Profile".
class TopBarAvatar : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    explicit TopBarAvatar(QWidget* parent = nullptr);

    // Empty shows the person icon.
    void setInitials(const QString& initials);
    QString initials() const { return m_initials; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    FocusOutline focusOutline() const override { return {QRectF(rect()), qreal(width())}; }

private:
    QString m_initials;
};

// The bar at the top of the reader's tab pages: the menu button and the wordmark at
// the start, the bell and the avatar at the end.
class AppTopBar : public QWidget
{
    Q_OBJECT

public:
    explicit AppTopBar(const QString& initials = QString(), bool hasUnread = false, QWidget* parent = nullptr);

    void setInitials(const QString& initials);
    void setHasUnread(bool hasUnread);

    PlainIconButton* menuButton() const { return m_menu; }
    NotificationBellButton* notificationsButton() const { return m_notifications; }
    TopBarAvatar* avatar() const { return m_avatar; }

Q_SIGNALS:
    void menuPressed();
    void notificationsPressed();
    void profilePressed();

private:
    PlainIconButton* m_menu;
    ZarvoWordmark* m_wordmark;
    NotificationBellButton* m_notifications;
    TopBarAvatar* m_avatar;
};
