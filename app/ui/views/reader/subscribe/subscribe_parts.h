#pragma once

// The pieces of the joining page: a plan to choose and a way of payment to choose.
#include "models/membership.h"
#include "widgets/selectable_button.h"

#include <QString>
#include <QWidget>

class QHBoxLayout;

// The round mark of a one-of-many choice: a ring, with a dot while it is on. It only
// shows; the row around it takes the clicks.
class RadioMark : public QWidget
{
    Q_OBJECT

public:
    explicit RadioMark(bool on, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
};

// A row of a one-of-many choice: the mark at its start, then whatever the row lays
// out after it. The screen sets the selection; the mark follows it.
class RadioOption : public SelectableButton
{
    Q_OBJECT

public:
    RadioMark* mark() const { return m_mark; }

protected:
    RadioOption(const QString& label, bool selected, const QMargins& padding, QWidget* parent);
    // The row the mark starts.
    QHBoxLayout* row() const { return m_row; }
    void selectionChanged() override;

private:
    RadioMark* m_mark;
    QHBoxLayout* m_row;
};

// One plan as a card: the mark, the plan's name with its length and borrowing limit
// under it, and its price at the end. The chosen plan's card is outlined in teal on a
// light teal fill.
class PlanOption : public RadioOption
{
    Q_OBJECT

public:
    PlanOption(const MembershipPlan& plan, bool selected, QWidget* parent = nullptr);

    const MembershipPlan& plan() const { return m_plan; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MembershipPlan m_plan;
};

// One way of payment as a row: the mark and the method's name.
class PaymentMethodOption : public RadioOption
{
    Q_OBJECT

public:
    PaymentMethodOption(const PaymentMethod& method, bool selected, QWidget* parent = nullptr);

    const PaymentMethod& method() const { return m_method; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaymentMethod m_method;
};
