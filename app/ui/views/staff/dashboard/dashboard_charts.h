#pragma once

// The dashboard's two drawn charts. They hold no data of their own: the owner gives
// the values and decides what a selection means. Both keep their drawn geometry under
// right-to-left text.
#include "views/staff/dashboard/chart_geometry.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class QPainter;
class QVariantAnimation;

// The bars of a layout, a's in colour a and b's in colour b, those beside a selection
// dimmed, each filled as its shape; the painter stands at the plot's top left.
void paintBars(QPainter& painter, const ChartGeometry::BarLayout& layout, const QColor& a, const QColor& b);
// The same pixels at a fraction of the cost, for the frames of bars that grow and the
// picture of the settled chart: the parts of the bars that look alike from row to row
// come from a kept image named by `look` (what the bars' places and colours depend on
// besides the plot's size).
void paintGrowingBars(QPainter& painter, const ChartGeometry::BarLayout& layout, const QColor& a, const QColor& b,
                      qreal width, const QString& look);

// Two bars per group over a value axis, group labels under them, the selected group
// on a band. A press, a drag across the groups, Left/Right and Space report groups
// through selectRequested; the chart never changes its selection itself.
class GroupedBarChart : public QWidget
{
    Q_OBJECT

public:
    GroupedBarChart(const QColor& colorA, const QColor& colorB, QWidget* parent = nullptr);

    // New data restarts the growth; the same data keeps it.
    void setGroups(const QList<BarGroup>& groups);
    void setSelected(std::optional<int> selected);
    const QList<BarGroup>& groups() const { return m_groups; }
    std::optional<int> selected() const { return m_selected; }
    qreal growth() const { return m_growth; }
    void finish();

    // What is drawn at the current size.
    ChartGeometry::BarLayout currentLayout() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectRequested(std::optional<int> index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateAccessibleText();
    // A value of the axis in plain digits, or "—" when its figure would take more than
    // half the chart; the plot starts where the widest such text leaves room.
    QString axisText(qint64 value) const;
    qreal axisRoom(qint64 ceiling) const;
    // The chart in three layers, bottom to top.
    void paintParts(QPainter& painter, const ChartGeometry::BarLayout& layout, const QString& look) const;
    void drawUnderBars(QPainter& painter, const ChartGeometry::BarLayout& layout) const;
    void drawLabels(QPainter& painter, const ChartGeometry::BarLayout& layout) const;

    QColor m_colorA;
    QColor m_colorB;
    QList<BarGroup> m_groups;
    std::optional<int> m_selected;
    std::optional<int> m_dragIndex;
    size_t m_dataKey = 0;
    size_t m_labelsKey = 0;
    qreal m_growth = 1;
    QVariantAnimation* m_grow;
};

struct DonutSlice
{
    qint64 value = 0;
    QColor color{};
};

// A ring of coloured slices around the caller's content, which sits in its middle.
class DonutChart : public QWidget
{
    Q_OBJECT

public:
    DonutChart(QWidget* center, QWidget* parent = nullptr);

    // A change of a value fills the ring again.
    void setSlices(const QList<DonutSlice>& slices);
    const QList<DonutSlice>& slices() const { return m_slices; }
    void finish();

    static qreal diameter();
    static qreal thickness();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DonutSlice> m_slices;
    qreal m_growth = 1;
    QVariantAnimation* m_grow;
};
