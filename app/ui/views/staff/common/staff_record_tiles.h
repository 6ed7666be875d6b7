#pragma once

// The copy and loan tiles of the circulation lists as widgets, with the lines they
// show.
#include "models/staff/staff_copy.h"
#include "models/staff/staff_loan.h"
#include "theme/app_icons.h"
#include "views/staff/common/staff_card.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class ImageLoader;

// The detail line of a copy row: where it stands, or who has it until when.
struct StaffCopyDetailLine
{
    AppIcon icon = AppIcon::Place;
    QString text;
    bool alarming = false;  // overdue: red and heavier
};
std::optional<StaffCopyDetailLine> staffCopyDetailLine(const StaffCopy& copy);

// One copy in a list: jacket, title, authors, status pill and barcode, and the line
// of where it is or who has it.
class StaffCopyTile : public StaffCard
{
    Q_OBJECT

public:
    StaffCopyTile(std::shared_ptr<ImageLoader> loader, const StaffCopy& copy, std::function<void()> onTap,
                  QWidget* parent = nullptr);
};

// The state line of a loan row and its colour.
struct StaffLoanStateLine
{
    QString text;
    QColor color;
    AppIcon icon = AppIcon::CalendarToday;
};
StaffLoanStateLine staffLoanStateLine(const StaffLoan& loan);

// One loan in the loans list: jacket, title, borrower and the state line, and
// "Confirm return" when the list offers it and the loan is not back yet.
class StaffLoanTile : public StaffCard
{
    Q_OBJECT

public:
    StaffLoanTile(std::shared_ptr<ImageLoader> loader, const StaffLoan& loan, std::function<void()> onTap,
                  std::function<void()> onConfirmReturn = {}, QWidget* parent = nullptr);

    AppButton* confirmReturnButton() const { return m_confirm; }  // null when not offered

private:
    AppButton* m_confirm = nullptr;
};
