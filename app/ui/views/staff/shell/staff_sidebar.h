#pragma once

#include "models/staff/staff_route_args.h"
#include "models/user.h"
#include "toolkit/navigator.h"
#include "toolkit/provider.h"
#include "views/staff/shell/staff_tabs.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/kit_interaction.h"
#include "widgets/selectable_button.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class AppLabel;
class PlainIconButton;
class ScrollingPage;

// One tab entry of the sidebar: icon and label in a row, light and bold when selected.
class StaffNavTile : public SelectableButton
{
    Q_OBJECT

public:
    StaffNavTile(const NavBarItem& item, bool selected, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NavBarItem m_item;
};

// A circulation shortcut of the sidebar: a full-width button with its icon and label
// at the start; filled gold or outlined in faint white.
class StaffSidebarAction : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    StaffSidebarAction(AppIcon icon, const QString& label, bool filled, QWidget* parent = nullptr);

    bool isFilled() const { return m_filled; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    bool m_filled;
};

// The column of the wide staff layout, on the dark teal band: the logo with the
// refresh button, the five tabs, the circulation shortcuts and, at the bottom, the
// signed-in staff member. It scrolls when the window is too short for it.
class StaffSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 248;

    StaffSidebar(ProviderContainer& container, int selectedIndex, QWidget* parent = nullptr);

    void setSelectedIndex(int index);
    // Where the shortcuts open their pages: the staff area's page stack.
    void setPages(Navigator* pages) { m_pages = pages; }

    QList<StaffNavTile*> tiles() const { return m_tiles; }
    ScrollingPage* scrollingPage() const { return m_page; }

Q_SIGNALS:
    // A tab entry was pressed (also the selected one).
    void tabPressed(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Navigator* pages() const;
    void scan(StaffScanIntent intent);
    void showUser(const std::optional<User>& user);

    ScrollingPage* m_page;
    QList<StaffNavTile*> m_tiles;
    QPointer<Navigator> m_pages;
    AppLabel* m_initials;
    AppLabel* m_name;
    AppLabel* m_role;
    Subscription m_user;
    Subscription m_profile;
};
