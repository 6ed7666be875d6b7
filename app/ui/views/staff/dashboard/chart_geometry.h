#pragma once

// The geometry of the dashboard's drawings, as pure functions: the painters only draw
// what these give, so every case (no data, a tiny plot, odd values) is tested here.
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <optional>

// One group of the bar chart: two counts under one label.
struct BarGroup
{
    QString label{};
    qint64 a = 0;
    qint64 b = 0;

    bool operator==(const BarGroup&) const = default;
};

namespace ChartGeometry {

// The left gutter of value labels and the band of group labels under the plot.
inline constexpr qreal gutter = 26;
inline constexpr qreal labelBand = 22;

// The top of the value axis: 4 at least, else the first of 1, 2, 2.5, 5 and 10 times
// a power of ten that reaches the largest value.
qint64 niceCeiling(qint64 largest);

// The group under x in a chart of the given width whose plot starts `left` in; none
// without groups or without a plot (a chart no wider than its gutter). Left of the
// plot is the first group, past its end the last.
std::optional<int> indexAt(qreal x, qreal width, int groupCount, qreal left = gutter);

struct GridLine
{
    qint64 value = 0;
    qreal y = 0;
};

struct Bar
{
    int group = 0;
    bool second = false;  // the group's b bar
    QRectF rect{};
};

struct BarLayout
{
    qreal gutter = ChartGeometry::gutter;  // where the plot starts: room for the axis's values
    qint64 ceiling = 4;
    qreal plotHeight = 0;
    QList<GridLine> grid{};
    qreal slot = 0;  // width of one group; 0 without a plot
    std::optional<int> selected{};  // the selection, when it names a group
    std::optional<QRectF> selectionBand{};
    QList<Bar> bars{};  // bars of 0 are left out
};

// Grid, selection band and bars at a size, with the bars grown to `growth` (0 to 1),
// the plot starting `left` in. Negative counts count as 0.
BarLayout layoutBars(const QList<BarGroup>& groups, QSizeF size, std::optional<int> selected, qreal growth,
                     qreal left = gutter);

// A bar with its top corners rounded and a square foot.
QPainterPath roundedTopBar(const QRectF& rect, qreal radius);

// The device pixels a rectangle touches at a device pixel ratio.
QRect devicePixelsOf(const QRectF& rect, qreal ratio);

// A bar (rounded by `radius` as roundedTopBar rounds it) in two parts that together
// cover its pixels: `top`, the rows its rounded top crosses, and `body`, in device
// pixels, the whole rows below them down to its foot, where the bar covers each of its
// columns alike on every row. The body is empty when the top reaches the foot or the
// foot is not on a whole device row.
struct BarParts
{
    QRectF top{};
    QRect body{};
};
BarParts splitBar(const QRectF& rect, qreal radius, qreal ratio);

struct LabelBox
{
    int group = 0;
    bool selectedStyle = false;
    QPointF topLeft{};
};

// Where group labels go, thinned to about five: the selected one first (in its own
// size), then every k-th from the last; a label whose box (4 wider at each side)
// overlaps one already placed is skipped. `sizes` holds each label's size in the axis
// style, `selectedSize` the selected label's in its bold style.
QList<LabelBox> placeLabels(const QList<QSizeF>& sizes, std::optional<QSizeF> selectedSize, const BarLayout& layout,
                            qreal width);

// One arc of the ring: where it starts and how far it sweeps, clockwise from 3
// o'clock in radians, and its ends.
struct RingArc
{
    int slice = 0;
    qreal start = 0;
    qreal sweep = 0;
    bool roundCap = false;

    bool operator==(const RingArc&) const = default;
};

inline constexpr qreal ringGap = 0.06;

// The ring's arcs from 12 o'clock, grown to `growth`: gaps between two or more
// slices, none (and round ends) for a lone slice, nothing when all are 0.
QList<RingArc> ringArcs(const QList<qint64>& values, qreal growth);

// A segment of a share bar: the source's index and its weight (1 to 1000).
struct ShareWeight
{
    int index = 0;
    int weight = 0;

    bool operator==(const ShareWeight&) const = default;
};

// Weights of the amounts above 0 against the total, so even a tiny share shows. A
// total of 0 or below while something was earned weighs by the sum shown instead.
QList<ShareWeight> shareWeights(const QList<double>& amounts, double total);

// The segments' spans across a width, left to right, in the weights' order.
QList<QPair<qreal, qreal>> shareSpans(const QList<ShareWeight>& weights, qreal width);

// One month's column of the revenue chart: its stacked bar (from the bottom, a
// segment per source that earned) or, for a month without takings, a flat
// placeholder.
struct MonthBar
{
    QRectF column{};
    QRectF bar{};
    bool placeholder = false;
    QList<QPair<int, QRectF>> segments{};  // source index, its part of the bar
};

// Each month's bar height as a share of the area: its total against the largest
// month's (0 for all when the largest is 0).
QList<qreal> monthHeights(const QList<QList<double>>& amounts);

// Columns sharing the width equally, bars `barWidth` wide standing on the bottom of
// an area `areaHeight` high, each `heights`[i] of the area high (a bar on its way to
// its height shows where it is; a missing share counts as 0).
QList<MonthBar> layoutMonths(const QList<QList<double>>& amounts, qreal width, qreal areaHeight, qreal barWidth,
                             const QList<qreal>& heights);

// The column under x; none without months or width.
std::optional<int> monthAt(qreal x, qreal width, int monthCount);

// value × 100 / copies (value taken as at least 0, copies as at least 1), halves rounded up,
// without overflow for any count.
qint64 percentOf(qint64 value, qint64 copies);

}  // namespace ChartGeometry
