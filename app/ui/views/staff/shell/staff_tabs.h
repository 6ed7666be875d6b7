#pragma once

#include "widgets/app_bottom_nav_bar.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <memory>

class ProviderContainer;
class QStackedLayout;

// The five staff tabs in index order: Dashboard, Books, Loans, Library, More.
QList<NavBarItem> staffTabItems();
inline constexpr int staffTabCount = 5;

// The content of a tab, made the first time the tab is shown.
std::unique_ptr<QWidget> makeStaffTabContent(int index, ProviderContainer& container);

// The tab area, the first page of the staff area's page stack. It shows the selected
// tab; a tab is made only when it is first selected and then kept, hidden while
// another is shown, so that it keeps its scroll position and loaded pages. A tab
// never selected stays an empty box and asks nothing of the service.
class StaffTabs : public QWidget
{
    Q_OBJECT

public:
    explicit StaffTabs(ProviderContainer& container, QWidget* parent = nullptr);

    void select(int index);
    int selected() const { return m_selected; }
    // The tab's content; null while it has not been shown.
    QWidget* content(int index) const;
    bool wasVisited(int index) const { return m_visited.contains(index); }

private:
    ProviderContainer& m_container;
    QStackedLayout* m_stack;
    QList<QWidget*> m_slots;
    QSet<int> m_visited;
    int m_selected = -1;
};
