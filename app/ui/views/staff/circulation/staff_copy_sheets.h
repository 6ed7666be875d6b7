#pragma once

// The three sheets that change one copy: its return, its details and its place. Each
// closes with the copy the service answered; dismissed, it gives nothing. A change
// the service accepted always refreshes the circulation lists, also when the sheet
// was dismissed while the request ran.
#include "models/staff/staff_copy.h"
#include "toolkit/provider.h"
#include "views/staff/circulation/staff_copy_actions.h"

#include <QWidget>
#include <functional>
#include <QCoro/QCoroTask>

#include <optional>

class AppButton;
class AppCheckbox;
class AppChoiceChip;
class AppLabel;
class AppTextField;
class InfoNote;
class StaffCard;

// A row of choice chips over values ("available", "in_use", "lost" or a condition),
// labelled in the active language, the selected one marked; a click chooses its value
// and marks it alone. The chips are appended to chips, which must outlive the row.
QWidget* staffChoiceRow(const QStringList& values, const QString& selected, QList<AppChoiceChip*>& chips,
                        const std::function<void(const QString&)>& onChoose);

// A fine as typed: blanks around it, one "." or "," as the decimal point and at most
// two digits after it. Empty, "." and zero mean no fine (0); none when it is not a
// number in that form ("1,000", "1.2.3", "12.345").
std::optional<double> staffFineFrom(const QString& text);

// The return of a copy, against its loan when a loan id is given, else against the
// copy: the condition it came back in, a fine with whether it was paid, and a note.
class StaffReturnSheet : public QWidget
{
    Q_OBJECT

public:
    StaffReturnSheet(ProviderContainer& container, const StaffCopy& copy, std::optional<qint64> loanId = std::nullopt,
                     QWidget* parent = nullptr);

    QString condition() const { return m_condition; }
    QList<AppChoiceChip*> conditionChips() const { return m_chips; }
    AppTextField* fineField() const { return m_fine; }
    AppTextField* noteField() const { return m_note; }
    QWidget* finePaidRow() const { return m_paidRow; }
    AppCheckbox* finePaid() const { return m_paid; }
    InfoNote* lostNote() const { return m_lostNote; }
    AppLabel* errorLabel() const { return m_error; }
    AppButton* confirmButton() const { return m_confirm; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(const QString& condition);
    void fineEdited();
    QCoro::Task<void> submit();
    void setBusy(bool busy);

    ProviderContainer& m_container;
    StaffCopy m_copy;
    std::optional<qint64> m_loanId;
    QString m_condition = QStringLiteral("Good");
    QList<AppChoiceChip*> m_chips;
    InfoNote* m_lostNote;
    AppTextField* m_fine;
    QWidget* m_paidRow;
    AppCheckbox* m_paid;
    AppTextField* m_note;
    AppLabel* m_error;
    AppButton* m_confirm;
    bool m_busy = false;
};

// The details of a copy: status (not while on loan), condition, accession and call
// numbers.
class StaffEditCopySheet : public QWidget
{
    Q_OBJECT

public:
    StaffEditCopySheet(ProviderContainer& container, const StaffCopy& copy, QWidget* parent = nullptr);

    std::optional<QString> status() const { return m_status; }
    QString condition() const { return m_condition; }
    QList<AppChoiceChip*> statusChips() const { return m_statusChips; }
    QList<AppChoiceChip*> conditionChips() const { return m_conditionChips; }
    AppTextField* accessionField() const { return m_accession; }
    AppTextField* callNumberField() const { return m_callNumber; }
    AppLabel* errorLabel() const { return m_error; }
    AppButton* saveButton() const { return m_save; }

private:
    QCoro::Task<void> save();
    void setBusy(bool busy);

    ProviderContainer& m_container;
    StaffCopy m_copy;
    std::optional<QString> m_status;
    QString m_condition;
    QList<AppChoiceChip*> m_statusChips;
    QList<AppChoiceChip*> m_conditionChips;
    AppTextField* m_accession;
    AppTextField* m_callNumber;
    AppLabel* m_error;
    AppButton* m_save;
};

// The move of a copy to another rack, with an optional reason.
class StaffMoveCopySheet : public QWidget
{
    Q_OBJECT

public:
    StaffMoveCopySheet(ProviderContainer& container, const StaffCopy& copy, QWidget* parent = nullptr);

    std::optional<StaffRackChoice> chosen() const { return m_chosen; }
    StaffCard* rackCard() const { return m_rackCard; }
    // The chosen rack's label; hidden until one is chosen.
    AppLabel* rackLabel() const { return m_rackLabel; }
    AppTextField* reasonField() const { return m_reason; }
    AppLabel* errorLabel() const { return m_error; }
    AppButton* moveButton() const { return m_move; }

private:
    QCoro::Task<void> pick();
    QCoro::Task<void> save();
    void setBusy(bool busy);

    ProviderContainer& m_container;
    StaffCopy m_copy;
    std::optional<StaffRackChoice> m_chosen;
    StaffCard* m_rackCard;
    AppLabel* m_rackHint;
    AppLabel* m_rackLabel;
    AppTextField* m_reason;
    AppLabel* m_error;
    AppButton* m_move;
    bool m_busy = false;
};
