#pragma once

#include "widgets/dialog_card.h"

#include <QDate>
#include <QCoro/QCoroTask>

#include <optional>

class QCalendarWidget;

// A month calendar in a dialog card, limited to the days from first to last. The
// arrows move the day, Enter or a click picks it, Escape (or a click beside the card)
// cancels. It closes its overlay with the picked QDate.
class StaffDatePicker : public DialogCard
{
    Q_OBJECT

public:
    StaffDatePicker(const QString& title, QDate first, QDate initial, QDate last, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }

private:
    void pick(QDate date);

    QCalendarWidget* m_calendar;
};

// Shows the picker over the window of context; the picked date, or none when it was
// cancelled or the window went.
QCoro::Task<std::optional<QDate>> pickStaffDate(QWidget* context, QString title, QDate first, QDate initial,
                                                QDate last);
