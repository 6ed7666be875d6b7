#pragma once

#include "providers/staff_lists.h"
#include "views/staff/common/staff_list_feed.h"
#include "views/staff/common/staff_list_tab.h"

#include <QPointer>

#include "views/staff/circulation/staff_list_actions.h"
#include "views/staff/common/staff_search_field.h"
#include "widgets/app_label.h"

using StaffCopiesFeed = StaffListFeed<AsyncNotifierProvider<StaffCopiesNotifier>>;

// The Books tab: the copies of the staff member's libraries, searched and filtered by
// status, a page at a time. On narrow windows the scan hero leads it and the round
// "Add book" button stands at its lower end corner.
class StaffBooksTab : public StaffListTab
{
    Q_OBJECT

public:
    explicit StaffBooksTab(ProviderContainer& container, QWidget* parent = nullptr);

    StaffCopiesFeed* feed() const { return static_cast<StaffCopiesFeed*>(m_feed.data()); }
    StaffScanHero* scanHero() const { return m_hero; }
    QWidget* statusChips() const { return chips(); }
    AppLabel* countLine() const { return m_count; }
    StaffAddBookButton* addBookButton() const { return m_addBook; }

protected:
    void addRows(QVBoxLayout* rows) override;
    StaffTileFeed* makeFeed() override;
    StaffTileDelegate::Source tileSource() override;
    QWidget* emptyView(QWidget* parent) override;
    void activate(qsizetype row, StaffTileHit hit) override;
    void layoutChanged(bool wide) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showChips();
    void showCount();
    void placeAddBook();

    QPointer<StaffScanHero> m_hero;
    QPointer<QWidget> m_heroRow;
    QPointer<AppLabel> m_count;
    QPointer<StaffAddBookButton> m_addBook;
    Subscription m_status;
};
