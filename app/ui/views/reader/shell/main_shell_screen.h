#pragma once

#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class AppBottomNavBar;
class QStackedLayout;

// The bar a staff member sees above the reader tabs: "Member preview" and, at the
// end, "Back to staff area". A click anywhere on it goes back to the staff area.
class MemberViewBar : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    explicit MemberViewBar(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "/home": the reader area's five tabs (Home, My Books, My Library, Events, Profile)
// over the bottom bar. A tab is built the first time it is selected and then kept with
// its state. After its first frame the shell sends a staff member who is not browsing
// as a member back to the staff area, or opens the public link that waits; back
// (Escape, Alt+Left, the mouse's back button) first returns to Home, and for a staff
// member to the staff area, before the route may close.
class MainShellScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tabCount = 5;

    explicit MainShellScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The content of a tab; null while it was never selected.
    QWidget* tab(int index) const;
    // The tabs built so far.
    QSet<int> visitedTabs() const { return m_visited; }
    int currentIndex() const { return m_current; }
    AppBottomNavBar* bottomBar() const { return m_bottomBar; }
    MemberViewBar* memberViewBar() const { return m_memberBar; }

    // The system's back action: returns to Home (or, for a staff member on Home, to
    // the staff area) unless the route may close, and then closes it.
    void goBack();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void openPendingLink();
    void select(int index);
    void followUser();
    QWidget* buildTab(int index);
    void placeTab(int index, QWidget* content);
    bool isStaff() const;

    ProviderContainer& m_container;
    QWidget* m_tabsHost;
    QStackedLayout* m_tabs;
    MemberViewBar* m_memberBar;
    AppBottomNavBar* m_bottomBar;
    QList<QPointer<QWidget>> m_content;
    QSet<int> m_visited;
    int m_current = -1;
    // Whether tabs 1 and 2 were built for a staff member.
    bool m_builtForStaff = false;
    AfterFirstFrame m_start;
    bool m_shown = false;
    Subscription m_index;
    Subscription m_user;
};
