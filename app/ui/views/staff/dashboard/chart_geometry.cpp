/*
 * Turns counts, amounts and sizes into positions for charts, with no state kept between calls. For
 * the bar chart, layoutBars picks the axis top through niceCeiling and returns a layout whose
 * slot, gutter and selection placeLabels then needs; indexAt maps an x back to a group with the
 * same slot arithmetic. For the month columns, monthHeights gives the target shares, and
 * layoutMonths draws at whatever shares it is handed and divides each bar by shareWeights.
 * Negative counts are taken as 0, amounts that are not positive and finite are left out, and a
 * plot without width gives an empty result or none.
 */
#include "views/staff/dashboard/chart_geometry.h"

#include "utils/utils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ChartGeometry {

namespace {

qint64 nonNegative(qint64 value)
{
    return std::max<qint64>(value, 0);
}

bool overlaps(const QRectF& a, const QRectF& b)
{
    // Boxes that only touch leave room for both.
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

}  // namespace

// For 37 the power is 10 and the candidates run 10, 20, 25, 50, so the axis ends at 50. The result
// is at least 4, which lets layoutBars divide by it.
qint64 niceCeiling(qint64 largest)
{
    if (largest <= 4)
        return 4;
    // The logarithm can come out a hair low for an exact power of ten. If 1000 gave exponent 2,
    // the last multiplier would still reach it as 10 × 100.
    const int exponent = int(std::floor(std::log(double(largest)) / std::numbers::ln10));
    qint64 power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    for (const double multiplier : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double candidate = std::ceil(multiplier * double(power));
        // Beyond what a count can hold the largest value is its own ceiling.
        if (candidate >= double(largest) && candidate < 9.2e18)
            return qint64(candidate);
    }
    return largest;
}

std::optional<int> indexAt(qreal x, qreal width, int groupCount, qreal left)
{
    // Written as a negated comparison so that a NaN width is refused too.
    if (groupCount <= 0 || !(width > left) || !std::isfinite(x))
        return std::nullopt;
    const qreal slot = (width - left) / groupCount;
    // With width 326, left 26 and 3 groups a slot is 100 wide: x 250 gives 2, while x 10 gives -1
    // and is clamped to 0. Clamping before the cast keeps a far-off x from overflowing the int.
    const qreal index = std::floor((x - left) / slot);
    return int(std::clamp<qreal>(index, 0, groupCount - 1));
}

BarLayout layoutBars(const QList<BarGroup>& groups, QSizeF size, std::optional<int> selected, qreal growth, qreal left)
{
    BarLayout layout;
    layout.gutter = left;
    const qreal width = size.width();
    layout.plotHeight = std::max<qreal>(size.height() - labelBand, 0);
    const qreal plot = layout.plotHeight;
    qint64 largest = 0;
    for (const BarGroup& group : groups)
        largest = std::max({largest, nonNegative(group.a), nonNegative(group.b)});
    layout.ceiling = niceCeiling(largest);
    const qint64 ceiling = layout.ceiling;
    // The middle line is a whole number, so a ceiling of 25 is marked at 12, and its y is worked
    // out from 12 rather than from half the height.
    for (const qint64 value : {qint64(0), ceiling / 2, ceiling})
        layout.grid.append({value, plot - double(value) * plot / double(ceiling)});

    const int n = int(groups.size());
    // The grid is already filled here, so an empty chart still has its axis. The slot stays 0,
    // which placeLabels reads as nothing to label.
    if (n == 0 || !(width > left))
        return layout;
    const qreal slot = (width - left) / n;
    layout.slot = slot;
    // Two bars and their gap take at most 0.76 of a slot, so they stay inside the selection band
    // of 0.88.
    const qreal barWidth = std::min(0.34 * slot, 14.0);
    const qreal gap = std::min(0.08 * slot, 3.0);
    if (selected && *selected >= 0 && *selected < n) {
        layout.selected = selected;
        layout.selectionBand = QRectF(left + *selected * slot + 0.06 * slot, 0, 0.88 * slot, plot);
    }
    // A growth that is not finite counts as fully grown.
    const qreal t = std::clamp<qreal>(std::isfinite(growth) ? growth : 1, 0, 1);
    for (int i = 0; i < n; ++i) {
        const qreal centre = left + i * slot + slot / 2;
        const auto addBar = [&](qint64 value, bool second) {
            value = nonNegative(value);
            if (value == 0)
                return;
            // Any count above 0 gets at least 3 of height, even at growth 0, so a small value
            // beside a large one stays visible.
            const qreal height = std::max(double(value) / double(ceiling) * plot * t, 3.0);
            const qreal x = second ? centre + gap / 2 : centre - barWidth - gap / 2;
            layout.bars.append({i, second, QRectF(x, plot - height, barWidth, height)});
        };
        addBar(groups[i].a, false);
        addBar(groups[i].b, true);
    }
    return layout;
}

QPainterPath roundedTopBar(const QRectF& rect, qreal radius)
{
    // The radius gives way to small bars: one 14 wide and 3 high is rounded by 3, so the curves
    // never cross each other or pass the foot.
    const qreal r = std::min({radius, rect.width() / 2, rect.height()});
    QPainterPath path;
    path.moveTo(rect.bottomLeft());
    path.lineTo(rect.left(), rect.top() + r);
    path.quadTo(rect.topLeft(), QPointF(rect.left() + r, rect.top()));
    path.lineTo(rect.right() - r, rect.top());
    path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
    path.lineTo(rect.bottomRight());
    path.closeSubpath();
    return path;
}

QRect devicePixelsOf(const QRectF& rect, qreal ratio)
{
    const QPoint first(int(std::floor(rect.left() * ratio)), int(std::floor(rect.top() * ratio)));
    const QPoint end(int(std::ceil(rect.right() * ratio)), int(std::ceil(rect.bottom() * ratio)));
    // This QRect constructor takes the last pixel inside, hence the minus 1. An extent from 1.2 to
    // 3.5 at ratio 2 touches pixels 2 to 6.
    return QRect(first, end - QPoint(1, 1));
}

BarParts splitBar(const QRectF& rect, qreal radius, qreal ratio)
{
    // Must be the same limit as in roundedTopBar, or the body could start on a row the curve still
    // crosses.
    const qreal r = std::min({radius, rect.width() / 2, rect.height()});
    const qreal foot = rect.bottom() * ratio;
    // With top 10.4, foot 50, radius 4 and ratio 1 the curve ends at 14.4, so the body takes rows
    // 15 to 49 and the top part runs from 10.4 to 15. The two meet without overlapping.
    const int bodyTop = int(std::ceil((rect.top() + r) * ratio));
    if (std::abs(foot - std::round(foot)) > 1e-6 || bodyTop >= std::lround(foot))
        return {rect, QRect()};
    const QRect pixels = devicePixelsOf(rect, ratio);
    return {QRectF(rect.topLeft(), QPointF(rect.right(), bodyTop / ratio)),
            QRect(QPoint(pixels.left(), bodyTop), QPoint(pixels.right(), int(std::lround(foot)) - 1))};
}

QList<LabelBox> placeLabels(const QList<QSizeF>& sizes, std::optional<QSizeF> selectedSize, const BarLayout& layout,
                            qreal width)
{
    QList<LabelBox> placed;
    const int n = int(sizes.size());
    if (n == 0 || layout.slot <= 0)
        return placed;
    QList<QRectF> taken;
    const auto tryPlace = [&](int i, QSizeF size, bool selectedStyle) {
        const qreal ideal = layout.gutter + i * layout.slot + layout.slot / 2 - size.width() / 2;
        // A label is centred under its group, then pushed in from the right edge and last from the
        // gutter, so the gutter wins when a label is wider than the room.
        const qreal x = std::max(layout.gutter, std::min(width - size.width(), ideal));
        const qreal y = layout.plotHeight + 6;
        const QRectF box(x - 4, y, size.width() + 8, size.height());
        for (const QRectF& other : taken) {
            if (overlaps(box, other))
                return;
        }
        taken.append(box);
        placed.append({i, selectedStyle, QPointF(x, y)});
    };
    // Placed first so that it claims its room before the others are tried against it.
    if (layout.selected && *layout.selected < n)
        tryPlace(*layout.selected, selectedSize.value_or(sizes[*layout.selected]), true);
    // The division rounds up: 30 groups give a step of 6 and the labels 29, 23, 17, 11 and 5.
    // Counting from the end keeps the latest group labelled unless the selected label is in its
    // way.
    const int step = std::max(1, (n + 4) / 5);
    for (int i = n - 1; i >= 0; --i) {
        if ((n - 1 - i) % step == 0 && i != layout.selected)
            tryPlace(i, sizes[i], false);
    }
    return placed;
}

QList<RingArc> ringArcs(const QList<qint64>& values, qreal growth)
{
    QList<RingArc> arcs;
    qint64 total = 0;
    int shown = 0;
    for (const qint64 value : values) {
        total += nonNegative(value);
        shown += value > 0 ? 1 : 0;
    }
    if (total == 0)
        return arcs;
    const qreal t = std::clamp<qreal>(std::isfinite(growth) ? growth : 1, 0, 1);
    // A lone slice needs no gap, as it has no neighbour.
    const qreal gap = shown >= 2 ? ringGap : 0;
    qreal angle = -std::numbers::pi / 2;
    for (int i = 0; i < values.size(); ++i) {
        const qint64 value = nonNegative(values[i]);
        if (value == 0)
            continue;
        const qreal sweep = double(value) * 2 * std::numbers::pi / double(total) * t;
        // Half the gap is cut from each end while the angle moves on by the full sweep, so the
        // slices keep their true places. Values 3 and 1 sweep 4.71 and 1.57, drawn as 4.65 and
        // 1.51. A slice narrower than the gap gets a sweep of 0.
        arcs.append({i, angle + gap / 2, std::max<qreal>(sweep - gap, 0), shown < 2});
        angle += sweep;
    }
    return arcs;
}

QList<ShareWeight> shareWeights(const QList<double>& amounts, double total)
{
    double shownSum = 0;
    for (const double amount : amounts) {
        if (amount > 0 && std::isfinite(amount))
            shownSum += amount;
    }
    const double base = total > 0 && std::isfinite(total) ? total : shownSum;
    QList<ShareWeight> weights;
    for (int i = 0; i < amounts.size(); ++i) {
        const double amount = amounts[i];
        if (!(amount > 0) || !std::isfinite(amount))
            continue;
        const double ratio = std::min(amount / base, 1.0);
        // The lower limit of 1 means the weights need not add up to 1000: amounts 1 and 5000 of
        // 5001 give 1 and 1000. Whoever uses them has to divide by their real sum.
        weights.append({i, int(std::clamp<double>(std::round(ratio * 1000), 1, 1000))});
    }
    return weights;
}

QList<QPair<qreal, qreal>> shareSpans(const QList<ShareWeight>& weights, qreal width)
{
    int sum = 0;
    for (const ShareWeight& weight : weights)
        sum += weight.weight;
    QList<QPair<qreal, qreal>> spans;
    qreal x = 0;
    for (const ShareWeight& weight : weights) {
        // Dividing by the sum of the weights makes the spans fill the width. Weights from
        // shareWeights are at least 1, so the sum is not 0 here.
        const qreal span = width * weight.weight / sum;
        spans.append({x, span});
        x += span;
    }
    return spans;
}

namespace {

// Counts the same amounts as shareWeights does, so a month with a total above 0 has at least one
// segment.
double monthTotal(const QList<double>& month)
{
    double total = 0;
    for (const double amount : month) {
        if (amount > 0 && std::isfinite(amount))
            total += amount;
    }
    return total;
}

}  // namespace

QList<qreal> monthHeights(const QList<QList<double>>& amounts)
{
    double largest = 0;
    for (const QList<double>& month : amounts)
        largest = std::max(largest, monthTotal(month));
    QList<qreal> heights;
    for (const QList<double>& month : amounts)
        heights << (largest > 0 ? monthTotal(month) / largest : 0);
    return heights;
}

QList<MonthBar> layoutMonths(const QList<QList<double>>& amounts, qreal width, qreal areaHeight, qreal barWidth,
                             const QList<qreal>& heights)
{
    QList<MonthBar> months;
    const int n = int(amounts.size());
    if (n == 0 || !(width > 0))
        return months;
    const qreal slot = width / n;
    for (int i = 0; i < n; ++i) {
        MonthBar month;
        month.column = QRectF(i * slot, 0, slot, areaHeight);
        const double total = monthTotal(amounts[i]);
        // A list shorter than the months yields 0 for the missing ones instead of reading past its
        // end.
        const qreal share = heights.value(i);
        const qreal height = total > 0 && std::isfinite(share) ? areaHeight * std::clamp<qreal>(share, 0, 1) : 0;
        const qreal x = i * slot + (slot - barWidth) / 2;
        // Also true for a month with takings while its share is still 0, so a growing bar starts
        // out as the placeholder.
        if (!(height > 0)) {
            month.placeholder = true;
            month.bar = QRectF(x, areaHeight - 3, barWidth, 3);
        } else {
            month.bar = QRectF(x, areaHeight - height, barWidth, height);
            const QList<ShareWeight> weights = shareWeights(amounts[i], total);
            int sum = 0;
            for (const ShareWeight& weight : weights)
                sum += weight.weight;
            qreal bottom = areaHeight;
            for (const ShareWeight& weight : weights) {
                // Segments stack upwards from the foot in source order: a height of 80 with
                // weights 750 and 250 gives 60 at the bottom and 20 above it.
                const qreal part = height * weight.weight / sum;
                month.segments.append({weight.index, QRectF(x, bottom - part, barWidth, part)});
                bottom -= part;
            }
        }
        months.append(month);
    }
    return months;
}

std::optional<int> monthAt(qreal x, qreal width, int monthCount)
{
    if (monthCount <= 0 || !(width > 0) || !std::isfinite(x))
        return std::nullopt;
    return int(std::clamp<qreal>(std::floor(x / (width / monthCount)), 0, monthCount - 1));
}

// Adding half the divisor before dividing rounds halves up: 1 of 8 is (200 + 8) / 16 = 13.
qint64 percentOf(qint64 value, qint64 copies)
{
    const qint64 count = std::max<qint64>(value, 0);
    const qint64 base = std::max<qint64>(copies, 1);
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // Whole numbers while value × 200 + copies cannot overflow; beyond, a double is as exact as a percent needs.
    if (count <= largest / 400 && base <= largest / 4)
        return (2 * count * 100 + base) / (2 * base);
    return Utils::countOf(double(count) / double(base) * 100);
}

}  // namespace ChartGeometry
