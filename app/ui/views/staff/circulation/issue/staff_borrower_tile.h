#pragma once

#include "models/staff/staff_borrower.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/common/staff_list_feed.h"
#include "widgets/badges.h"
#include "widgets/drawn_widgets.h"
#include "widgets/paged_list_delegate.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

class ImageLoader;

// The loans pill of a member: "2 of 3 on loan" with a limit, else "No books on
// loan", "1 book on loan" or "N books on loan", in the active language.
QString staffBorrowerLoansText(const StaffBorrower& borrower);

// One member the issue screen can lend to: avatar, name, contact line, the
// membership number and loans pills (amber when the member may not borrow), and at
// the end the trailing control when one is given, else a chevron when it can be
// tapped.
class StaffBorrowerTile : public StaffCard
{
    Q_OBJECT

public:
    // Takes trailing over.
    StaffBorrowerTile(std::shared_ptr<ImageLoader> loader, const StaffBorrower& borrower, std::function<void()> onTap,
                      QWidget* trailing = nullptr, QWidget* parent = nullptr);

    const StaffBorrower& borrower() const { return m_borrower; }
    PillBadge* loansPill() const { return m_loans; }
    PillBadge* numberPill() const { return m_number; }  // null without a membership number
    bool showsChevron() const { return m_chevron; }

private:
    StaffBorrower m_borrower;
    PillBadge* m_loans = nullptr;
    PillBadge* m_number = nullptr;
    bool m_chevron = false;
};

using StaffBorrowerRows = StaffWholeList<StaffBorrower>;

// Draws the members of the issue page's list, each from a tile laid out off screen (a
// few kept), the current one ringed while the list has the focus. Rows are measured
// without a tile of their own: members whose name and contact lines are as tall and
// whose pills fit on one line alike take the height one tile of theirs measured.
class StaffBorrowerDelegate : public PagedListDelegate
{
    Q_OBJECT

public:
    static constexpr int gap = 8;

    StaffBorrowerDelegate(std::shared_ptr<ImageLoader> loader, const StaffBorrowerRows* rows,
                          QObject* parent = nullptr);
    ~StaffBorrowerDelegate() override;

    // The height of a member's tile at a width.
    int tileHeight(const StaffBorrower& borrower, int width) const;

    int rowHeight(qsizetype record, int width) const override;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const override;
    QString rowAccessibleText(qsizetype record) const override;
    QRectF cardRect(const QStyleOptionViewItem& option) const override;

private:
    // The width a tile leaves its pills at a tile width.
    int pillRoom(int width) const;

    std::shared_ptr<ImageLoader> m_loader;
    QPointer<const StaffBorrowerRows> m_rows;
    mutable DrawnWidgets<StaffBorrower, StaffBorrowerTile> m_drawn;
    // By width, name and contact line heights, and whether the pills fit one line.
    mutable std::map<std::tuple<int, int, int, bool>, int> m_heights;
    mutable std::map<int, int> m_pillRooms;
};
