#pragma once

#include "models/staff/staff_borrower.h"
#include "views/staff/common/staff_circulation_controls.h"

#include <QWidget>

#include <functional>
#include <memory>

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
