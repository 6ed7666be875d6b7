#pragma once

#include "providers/staff_lists.h"
#include "views/staff/common/staff_list_feed.h"
#include "views/staff/common/staff_list_tab.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>

#include "widgets/buttons.h"

using StaffLoansFeed = StaffListFeed<AsyncNotifierProvider<StaffLoansNotifier>>;

// Whether the Loans list offers "Confirm return" on a loan: overdue or asked back,
// not back yet, and with a copy to take back (a loan without one has nothing the
// return could be recorded against from here).
bool staffLoanOffersReturn(const StaffLoan& loan);

// The Loans tab: loans by state, searched, a page at a time; overdue loans and return
// requests are taken back on the spot. On narrow windows two scan tiles lead it.
class StaffLoansTab : public StaffListTab
{
    Q_OBJECT

public:
    explicit StaffLoansTab(ProviderContainer& container, QWidget* parent = nullptr);

    StaffLoansFeed* feed() const { return static_cast<StaffLoansFeed*>(m_feed.data()); }
    QWidget* scanTiles() const { return m_scanRow; }
    QWidget* stateChips() const { return chips(); }
    QStringList chipLabels() const { return m_chipLabels; }
    // The keyboard's "Confirm return" over the current loan; hidden when it offers none.
    AppButton* confirmReturnButton() const { return m_confirm; }

    // Takes a loan back: the return sheet against the loan, then the done sheet.
    QCoro::Task<void> confirmReturn(StaffLoan loan);

protected:
    void addRows(QVBoxLayout* rows) override;
    StaffTileFeed* makeFeed() override;
    StaffTileDelegate::Source tileSource() override;
    QWidget* emptyView(QWidget* parent) override;
    void activate(qsizetype row, StaffTileHit hit) override;
    void layoutChanged(bool wide) override;
    void currentMoved() override;

private:
    const StaffLoan* loanAt(qsizetype row, int tile) const;
    void showChips();

    QPointer<QWidget> m_scanRow;
    QStringList m_chipLabels;
    std::optional<int> m_chipSelected;
    QPointer<AppButton> m_confirm;
    Subscription m_status;
};
