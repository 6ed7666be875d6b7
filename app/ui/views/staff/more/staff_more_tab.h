#pragma once

#include "theme/app_icons.h"
#include "toolkit/provider.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class AppButton;
class AppLabel;
class DrawerAvatar;
class ImageLoader;
class MenuTile;
class PillBadge;
class PlainIconButton;
class QVBoxLayout;
class StaffLayoutWatch;

// An entry of the More tab: a page opened by route on the nearest page stack, or a
// page of the public website (websitePath not empty) opened in the browser.
struct StaffMoreEntry
{
    QString objectName;
    AppIcon icon;
    QString label;
    QString route = {};
    QVariant argument = {};
    QString websitePath = {};

    bool isWebsite() const { return !websitePath.isEmpty(); }
};

struct StaffMoreGroup
{
    QString objectName;
    QString title;
    QList<StaffMoreEntry> entries;
};

// The groups of the More tab for a staff member with or without libraries, in the
// wide layout (the sidebar then offers scanning and adding books) or the narrow one.
QList<StaffMoreGroup> staffMoreGroups(bool hasLibraries, bool wide);

// The signed-in staff member on the brand's teal: the avatar, the name, the role and
// the e-mail address, and an edit button. Follows the user and the staff profile.
class StaffProfileCard : public QWidget
{
    Q_OBJECT

public:
    explicit StaffProfileCard(ProviderContainer& container, QWidget* parent = nullptr);

    PlainIconButton* editButton() const { return m_edit; }
    QString shownName() const;
    QString shownEmail() const;
    QString shownRole() const;
    DrawerAvatar* avatar() const { return m_avatar; }

Q_SIGNALS:
    void editRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showUser();

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    QWidget* m_avatarHolder;
    DrawerAvatar* m_avatar = nullptr;
    AppLabel* m_name;
    PillBadge* m_role = nullptr;
    QVBoxLayout* m_roleSlot;
    AppLabel* m_email;
    PlainIconButton* m_edit;
    Subscription m_user;
    Subscription m_profile;
};

// Tab 4 of the staff area: the staff member's card, the account entries, the library
// work without a tab of its own, pages of the public website, the legal pages and
// "Sign out". Its entries follow the staff member's libraries and the layout.
class StaffMoreTab : public QWidget
{
    Q_OBJECT

public:
    explicit StaffMoreTab(ProviderContainer& container, QWidget* parent = nullptr);

    StaffProfileCard* card() const { return m_card; }
    AppButton* signOutButton() const { return m_signOut; }
    // The entries shown now, in order.
    QList<MenuTile*> tiles() const;
    MenuTile* tile(const QString& objectName) const;

private:
    void rebuild();
    void open(const StaffMoreEntry& entry);
    void openPage(const QString& route, const QVariant& argument = {});

    ProviderContainer& m_container;
    StaffProfileCard* m_card;
    QWidget* m_groupsHolder;
    QPointer<QWidget> m_groups;
    AppButton* m_signOut;
    StaffLayoutWatch* m_layout;
    // What the entries were last built for: has libraries, wide.
    std::optional<std::pair<bool, bool>> m_builtFor;
    Subscription m_profile;
};
