#pragma once

#include <QList>
#include <QWidget>

class FlowLayout;

// Pills (or any small widgets) side by side, wrapping onto a new line when the row is
// too narrow; lines run from the start side. Its size hint is the pills in one row.
class PillWrap : public QWidget
{
    Q_OBJECT

public:
    static constexpr int gap = 6;

    explicit PillWrap(QWidget* parent = nullptr);

    // Takes pill over.
    void add(QWidget* pill);
    QList<QWidget*> pills() const { return m_pills; }
    bool isEmpty() const { return m_pills.isEmpty(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    FlowLayout* m_flow;
    QList<QWidget*> m_pills;
};
