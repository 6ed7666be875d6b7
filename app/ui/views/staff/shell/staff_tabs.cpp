/*
 * Defines the staff tabs and shows one at a time, building a tab's content on its first selection.
 * StaffTabs fills a stacked layout with empty boxes, and select() swaps a box for the real widget
 * at the same index. The tab index ties the item list, the content factory and the slots together.
 */
#include "views/staff/shell/staff_tabs.h"

#include "l10n/app_localizations.h"
#include "views/staff/circulation/staff_books_tab.h"
#include "views/staff/circulation/staff_loans_tab.h"
#include "views/staff/dashboard/staff_dashboard_screen.h"
#include "views/staff/library/staff_library_tab.h"
#include "views/staff/more/staff_more_tab.h"

#include <QStackedLayout>

// The position in this list is the tab index. Adding or moving a tab also means changing
// makeStaffTabContent and staffTabCount.
QList<NavBarItem> staffTabItems()
{
    return {
        {AppIcon::Dashboard, AppIcon::SpaceDashboard, tr2(QStringLiteral("Dashboard"), QStringLiteral("ڈیش بورڈ"))},
        {AppIcon::AutoStories, AppIcon::ImportContacts, tr2(QStringLiteral("Books"), QStringLiteral("کتابیں"))},
        {AppIcon::Bookmarks, AppIcon::BookmarkBorder, tr2(QStringLiteral("Loans"), QStringLiteral("اجرا"))},
        {AppIcon::AccountBalance, AppIcon::AccountBalance, tr2(QStringLiteral("Library"), QStringLiteral("لائبریری"))},
        {solidIcon(AppIcon::GridView), AppIcon::GridView, tr2(QStringLiteral("More"), QStringLiteral("مزید"))},
    };
}

std::unique_ptr<QWidget> makeStaffTabContent(int index, ProviderContainer& container)
{
    if (index == 0)
        return std::make_unique<StaffDashboardScreen>(container);
    if (index == 1)
        return std::make_unique<StaffBooksTab>(container);
    if (index == 2)
        return std::make_unique<StaffLoansTab>(container);
    if (index == 3)
        return std::make_unique<StaffLibraryTab>(container);
    // Any index not matched above, not just 4, gives the More tab.
    return std::make_unique<StaffMoreTab>(container);
}

StaffTabs::StaffTabs(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("staffTabs"));
    // The boxes keep stack positions equal to tab indexes from the start, whatever order the tabs
    // are visited in.
    for (int i = 0; i < staffTabCount; ++i) {
        auto* empty = new QWidget(this);
        empty->setObjectName(QStringLiteral("staffTabSlot%1").arg(i));
        m_stack->addWidget(empty);
        m_slots.append(empty);
    }
}

void StaffTabs::select(int index)
{
    // The current tab is left alone when selected again.
    if (index < 0 || index >= staffTabCount || index == m_selected)
        return;
    if (!m_visited.contains(index)) {
        m_visited.insert(index);
        QWidget* content = makeStaffTabContent(index, m_container).release();
        // The box leaves the layout before it is deleted, and the content goes in at the same
        // index so the other tabs keep theirs. The layout's parent then owns the released widget.
        m_stack->removeWidget(m_slots[index]);
        delete m_slots[index];
        m_stack->insertWidget(index, content);
        m_slots[index] = content;
    }
    m_selected = index;
    // This must follow the swap, because removing and inserting widgets can change which one the
    // stack shows.
    m_stack->setCurrentWidget(m_slots[index]);
}

QWidget* StaffTabs::content(int index) const
{
    return m_visited.contains(index) ? m_slots.value(index) : nullptr;
}
