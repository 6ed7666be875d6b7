#pragma once

#include "theme/app_icons.h"
#include "toolkit/provider.h"
#include "widgets/selectable_button.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// One tab of a bottom bar: the icon of the selected tab, the icon otherwise, the label.
struct NavBarItem
{
    AppIcon activeIcon;
    AppIcon icon;
    QString label;
};

// The reader area's five tabs: Home, My Books, My Library, Events, Profile.
QList<NavBarItem> defaultNavBarItems();

// A tab of the bottom bar. Selected, its icon sits on a pale pill and its label is
// bold teal with a gold dot under it; the change between the looks animates.
class NavBarTab : public SelectableButton
{
    Q_OBJECT

public:
    NavBarTab(const NavBarItem& item, bool selected, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void selectionChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal selection() const;

    NavBarItem m_item;
    QVariantAnimation* m_change;
};

// The tab bar at the bottom of a window: the reader area's, and the staff area's on
// narrow windows. Every tap of a tab, also of the selected one, emits tapped() with
// its index; the bar keeps no index of its own: the screen sets it. Tab enters the bar
// at its selected tab; the arrow keys move between tabs as they are drawn.
class AppBottomNavBar : public QWidget
{
    Q_OBJECT

public:
    explicit AppBottomNavBar(int currentIndex, QWidget* parent = nullptr);
    AppBottomNavBar(const QList<NavBarItem>& items, int currentIndex, QWidget* parent = nullptr);

    // An index outside the tabs selects none.
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    QList<NavBarTab*> tabs() const { return m_tabs; }

Q_SIGNALS:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tap(int index);
    // The one tab that Tab stops at.
    void setTabStop(int index);

    QList<NavBarTab*> m_tabs;
    int m_current;
};

// The reader's bar on pages pushed over the reader area: the five reader tabs with
// `currentIndex` marked. A tap selects that tab of the reader area and goes back to
// it: the stack pops to its "/home" page, or to its first page when it has none.
class PushedScreenBottomNavBar : public AppBottomNavBar
{
    Q_OBJECT

public:
    explicit PushedScreenBottomNavBar(ProviderContainer& container, int currentIndex = 0, QWidget* parent = nullptr);
};
