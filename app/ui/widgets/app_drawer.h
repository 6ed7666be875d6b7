#pragma once

#include "theme/app_icons.h"
#include "toolkit/async.h"
#include "toolkit/provider.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class AppButton;
class AppLabel;
class ImageLoader;
class PillBadge;
class PlainIconButton;
class ScrollingPage;
struct User;

// An entry of the member drawer: an icon on a small rounded square, the label and a
// chevron. The owner card stands apart on a cream card with a gold rim; sign-out is
// red and has no chevron.
class DrawerTile : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    enum class Look
    {
        Entry,
        OwnerCard,
        Destructive
    };

    DrawerTile(AppIcon icon, const QString& label, Look look, QWidget* parent = nullptr);

    QString label() const { return text(); }
    Look look() const { return m_look; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    Look m_look;
};

// The signed-in reader in the drawer's header: the photo when its address is on the
// network, else the initials on cream, in a gold ring.
class DrawerAvatar : public QWidget
{
    Q_OBJECT

public:
    DrawerAvatar(std::shared_ptr<ImageLoader> loader, const User& user, QWidget* parent = nullptr);

    bool showsPhoto() const { return m_photo != nullptr; }
    QString initials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_photo = nullptr;
    QString m_initials;
};

// The member drawer: a white panel at the start edge of the window over a scrim, with
// a teal header (logo, close button, the guest introduction or the signed-in reader),
// the entries and, when signed in, "Sign out". Its entries follow the signed-in user
// and the system content while it is open. Every entry closes it, then opens its page
// on the window's root stack.
class AppDrawer : public QWidget
{
    Q_OBJECT

public:
    explicit AppDrawer(ProviderContainer& container, QWidget* parent = nullptr);

    // Shows the drawer in the window of context; completes when it closes.
    static QCoro::Task<void> open(QWidget* context, ProviderContainer& container);

    QSize sizeHint() const override;

    // What the drawer shows now, for tests and the gallery.
    QList<DrawerTile*> tiles() const { return m_tiles; }
    PlainIconButton* closeButton() const { return m_close; }
    AppButton* signInButton() const { return m_signIn; }
    DrawerAvatar* avatar() const { return m_avatar; }
    AppLabel* emailLabel() const { return m_email; }
    PillBadge* roleBadge() const { return m_role; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    QWidget* buildIdentity(const std::optional<User>& user);
    QWidget* buildEntries(const std::optional<User>& user);
    QWidget* buildFooter(const std::optional<User>& user);
    DrawerTile* addTile(QWidget* parent, const char* objectName, AppIcon icon, const QString& label,
                        DrawerTile::Look look);
    bool feedbackEnabled() const;
    void close();
    void openRoute(const QString& route, const QVariant& argument = {});
    void signOut();

    ProviderContainer* m_container;
    std::shared_ptr<ImageLoader> m_loader;
    PlainIconButton* m_close;
    QWidget* m_identityHolder;
    ScrollingPage* m_list;
    QWidget* m_footerHolder;
    QList<DrawerTile*> m_tiles;
    AppButton* m_signIn = nullptr;
    DrawerAvatar* m_avatar = nullptr;
    AppLabel* m_email = nullptr;
    PillBadge* m_role = nullptr;
    Subscription m_user;
    Subscription m_content;
};
