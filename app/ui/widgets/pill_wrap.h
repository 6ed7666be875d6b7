#pragma once

#include <QList>
#include <QWidget>

// Pills (or any small widgets) side by side, wrapping onto a new line when the row is
// too narrow; lines run from the start side.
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

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply) const;

    QList<QWidget*> m_pills;
};
