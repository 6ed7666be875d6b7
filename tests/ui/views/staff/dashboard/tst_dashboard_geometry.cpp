/*
 * Checks the arithmetic of the dashboard's charts and its worded values as plain functions, with
 * no widget and no painting. Tables pair inputs with exact results; the bar tests first build a
 * BarLayout with layoutBars and then hand it to placeLabels, which needs the slots and the
 * selection found there. The bar sizes follow one pattern: 26 pixels of gutter at the left and 22
 * below the plot, so a width of 326 leaves 300 for the groups and a height of 172 leaves 150 for
 * the bars. The language is shared by the whole process, and cleanup puts English back.
 */
#include <QtTest>

#include <limits>

#include "l10n/app_localizations.h"
#include "views/staff/dashboard/chart_geometry.h"
#include "views/staff/dashboard/dashboard_texts.h"

#include <numbers>

using namespace ChartGeometry;

// These types travel through the test tables as variants. QFETCH must name the same type as
// addColumn does, the optional included, or the fetch fails.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(QList<StaffLibrary>)
Q_DECLARE_METATYPE(std::optional<StaffLibrary>)
Q_DECLARE_METATYPE(QList<RingArc>)
Q_DECLARE_METATYPE(QList<ShareWeight>)

namespace {

// The label takes the list's size before the append, so the groups are named g0, g1 and so on. The
// pair becomes the values of the group's first and second bar.
QList<BarGroup> groupsOf(const QList<QPair<qint64, qint64>>& values)
{
    QList<BarGroup> groups;
    for (const auto& [a, b] : values)
        groups.append({QStringLiteral("g%1").arg(groups.size()), a, b});
    return groups;
}

// Keeps the order in which the labels were placed, which the label table checks as well: the
// selected group first, then from the last group down.
QList<int> placedGroups(const QList<LabelBox>& boxes)
{
    QList<int> groups;
    for (const LabelBox& box : boxes)
        groups << box.group;
    return groups;
}

// The tolerance is absolute because QCOMPARE compares doubles relatively, and would reject a tiny
// rounding error where the expected value is 0.
bool near(qreal a, qreal b)
{
    return std::abs(a - b) < 1e-9;
}

}  // namespace

// The pure geometry and worded values behind the dashboard's drawings.
class TestDashboardGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every table row too, so a row that switched to Urdu does not leave its language
    // to the next one.
    void cleanup() { AppLocalizations::install(AppLocalizations::load(u"en")); }

    void niceCeilingRoundsUpToAFriendlyTop_data()
    {
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<qint64>("ceiling");
        // The axis never tops out below 4, so an empty or negative chart still has a scale to
        // divide by.
        QTest::newRow("0") << qint64(0) << qint64(4);
        QTest::newRow("negative") << qint64(-7) << qint64(4);
        QTest::newRow("4") << qint64(4) << qint64(4);
        QTest::newRow("5") << qint64(5) << qint64(5);
        // Above 4 the tops in this table are 1, 2, 2.5, 5 or 10 times a power of ten: 6 passes 5
        // and goes to 10, 21 passes 20 and goes to 25, 26 goes on to 50.
        QTest::newRow("6") << qint64(6) << qint64(10);
        QTest::newRow("10") << qint64(10) << qint64(10);
        QTest::newRow("11") << qint64(11) << qint64(20);
        QTest::newRow("21") << qint64(21) << qint64(25);
        QTest::newRow("25") << qint64(25) << qint64(25);
        QTest::newRow("26") << qint64(26) << qint64(50);
        QTest::newRow("51") << qint64(51) << qint64(100);
        QTest::newRow("100") << qint64(100) << qint64(100);
        QTest::newRow("101") << qint64(101) << qint64(200);
        QTest::newRow("1000") << qint64(1000) << qint64(1000);
        // The next step would be 10^19, which a qint64 cannot hold (its largest is about 9.22 *
        // 10^18), so the value itself is the ceiling.
        QTest::newRow("very large") << qint64(9'000'000'000'000'000'000) << qint64(9'000'000'000'000'000'000);
    }

    void niceCeilingRoundsUpToAFriendlyTop()
    {
        QFETCH(qint64, largest);
        QFETCH(qint64, ceiling);
        QCOMPARE(niceCeiling(largest), ceiling);
    }

    void indexAtFindsTheGroupUnderThePointer_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("groups");
        QTest::addColumn<std::optional<int>>("index");
        QTest::newRow("no groups") << 100.0 << 226.0 << 0 << std::optional<int>();
        // Between the edge and the gutter the pointer is still given the nearest group, the first;
        // past the end it is given the last.
        QTest::newRow("left of the plot") << 3.0 << 226.0 << 4 << std::optional<int>(0);
        QTest::newRow("first slot") << 30.0 << 226.0 << 4 << std::optional<int>(0);
        // The width of 226 less the gutter of 26 gives 4 slots of 50. (76 - 26) / 50 is exactly 1,
        // so a slot's left edge belongs to that slot.
        QTest::newRow("second slot starts") << 76.0 << 226.0 << 4 << std::optional<int>(1);
        QTest::newRow("last slot") << 225.0 << 226.0 << 4 << std::optional<int>(3);
        QTest::newRow("past the end") << 900.0 << 226.0 << 4 << std::optional<int>(3);
        // With no room left beside the gutter the slots have no width, and there is no group to
        // name instead of a division by 0.
        QTest::newRow("width at the gutter") << 20.0 << 26.0 << 4 << std::optional<int>();
        QTest::newRow("narrower than the gutter") << 20.0 << 10.0 << 4 << std::optional<int>();
    }

    void indexAtFindsTheGroupUnderThePointer()
    {
        QFETCH(qreal, x);
        QFETCH(qreal, width);
        QFETCH(int, groups);
        QFETCH(std::optional<int>, index);
        QCOMPARE(indexAt(x, width, groups), index);
    }

    void gridLinesSitAtZeroHalfAndTop_data()
    {
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<QList<qint64>>("values");
        QTest::newRow("no groups") << qint64(-1) << QList<qint64>{0, 2, 4};
        // The middle value is halved in whole numbers, 5 / 2 = 2, and its line is drawn at the
        // value it names: 150 - 2 * 150 / 5 = 90, not at 75, the middle of the plot.
        QTest::newRow("5") << qint64(5) << QList<qint64>{0, 2, 5};
        QTest::newRow("25") << qint64(25) << QList<qint64>{0, 12, 25};
        QTest::newRow("26") << qint64(26) << QList<qint64>{0, 25, 50};
    }

    void gridLinesSitAtZeroHalfAndTop()
    {
        QFETCH(qint64, largest);
        QFETCH(QList<qint64>, values);
        // A largest value of -1 marks the row that lays out no groups at all. The second bar's 1
        // is too small to change the ceiling of the others.
        const QList<BarGroup> groups = largest < 0 ? QList<BarGroup>() : groupsOf({{largest, 1}});
        const BarLayout layout = layoutBars(groups, QSizeF(326, 172), std::nullopt, 1);
        QCOMPARE(layout.plotHeight, 150.0);
        QCOMPARE(layout.grid.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(layout.grid[i].value, values[i]);
            QVERIFY(near(layout.grid[i].y, 150 - double(values[i]) * 150 / double(values[2])));
        }
    }

    void barsStandOnThePlotFloor()
    {
        // Two groups in 326: slots of 150, bars 14 wide, 3 apart.
        const BarLayout layout = layoutBars(groupsOf({{10, 5}, {0, 1}}), QSizeF(326, 172), 1, 1);
        // (326 - 26) / 2 = 150 for each group.
        QCOMPARE(layout.slot, 150.0);
        QCOMPARE(layout.bars.size(), 3);  // the 0 is not drawn
        const Bar first = layout.bars[0];
        // The pair is centred in its slot: the middle lies at 26 + 75 = 101, and each bar stands
        // 1.5 from it, half the gap of 3. The value 10 is also the ceiling, so this bar fills the
        // plot, and the 5 beside it gets 75.
        QCOMPARE(first.rect, QRectF(26 + 75 - 14 - 1.5, 0, 14, 150));
        QCOMPARE(layout.bars[1].rect, QRectF(26 + 75 + 1.5, 75, 14, 75));
        QVERIFY(layout.bars[2].second);
        QCOMPARE(layout.bars[2].rect.height(), 15.0);
        // Group 1 starts at 26 + 150 = 176, and the band stands 9 in from both sides of its slot,
        // which leaves 150 - 18 = 132.
        QCOMPARE(*layout.selectionBand, QRectF(26 + 150 + 9, 0, 132, 150));
        // Narrow slots shrink bar and gap.
        const BarLayout narrow = layoutBars(groupsOf({{1, 1}, {1, 1}, {1, 1}, {1, 1}}), QSizeF(126, 172), {}, 1);
        // Four groups in 126 have slots of 25, and a bar takes 0.34 of that, 8.5, instead of the
        // 14 it has in a wide slot.
        QVERIFY(near(narrow.bars[0].rect.width(), 0.34 * 25));
        // QRectF::right() is left plus width, without the minus 1 of QRect, so the difference is
        // the gap itself.
        QVERIFY(near(narrow.bars[1].rect.left() - narrow.bars[0].rect.right(), 2));
    }

    void oddInputDrawsSafely()
    {
        // A tiny value against a large ceiling still shows 3 pixels, also mid-growth.
        const BarLayout tiny = layoutBars(groupsOf({{1, 1000}}), QSizeF(326, 172), std::nullopt, 0.1);
        // 1 of 1000 is 0.15 pixels of 150, and 0.015 at a growth of 0.1, so the minimum is applied
        // after the growth.
        QCOMPARE(tiny.bars[0].rect.height(), 3.0);
        // Negative counts draw as 0 and do not lift the axis.
        const BarLayout negative = layoutBars(groupsOf({{-50, 2}}), QSizeF(326, 172), std::nullopt, 1);
        QCOMPARE(negative.ceiling, 4);
        // -50 becomes 0 and, like any 0, gets no bar; the one bar left belongs to the 2, which
        // also sets the ceiling of 4.
        QCOMPARE(negative.bars.size(), 1);
        // A selection outside the groups is no selection.
        for (const int selected : {-1, 2, 99}) {
            // Two groups have the indexes 0 and 1, so 2 is the first one past the end.
            const BarLayout layout = layoutBars(groupsOf({{1, 1}, {2, 2}}), QSizeF(326, 172), selected, 1);
            QVERIFY(!layout.selected && !layout.selectionBand);
        }
        // No wider than the gutter: the grid only.
        const BarLayout cramped = layoutBars(groupsOf({{3, 3}}), QSizeF(26, 172), 0, 1);
        QCOMPARE(cramped.grid.size(), 3);
        QVERIFY(cramped.bars.isEmpty() && !cramped.selectionBand);
        // Labels follow the layout: one size is passed in, but a layout without slots has nowhere
        // to put it.
        QVERIFY(placeLabels({QSizeF(20, 12)}, std::nullopt, cramped, 26).isEmpty());
        // Everything is finite.
        const BarLayout flat = layoutBars(groupsOf({{0, 0}}), QSizeF(326, 10), std::nullopt, qQNaN());
        // The height of 10 is less than the 22 kept below the plot, and the growth is not a
        // number. Neither may reach the line positions, since no painter can place them.
        for (const GridLine& line : flat.grid)
            QVERIFY(std::isfinite(line.y));
    }

    void roundedTopBarHasASquareFoot()
    {
        const QPainterPath path = roundedTopBar(QRectF(10, 20, 14, 60), 4);
        QCOMPARE(path.boundingRect(), QRectF(10, 20, 14, 60));
        QVERIFY(path.contains(QPointF(10.2, 79.8)));  // bottom corners square
        // The corner's arc has its centre at (14, 24) and a radius of 4. The point lies 3.8 from
        // it both ways, about 5.4 in all, and so outside the curve.
        QVERIFY(!path.contains(QPointF(10.2, 20.2)));  // top corners round
        // A bar lower than its radius stays inside its box.
        QCOMPARE(roundedTopBar(QRectF(0, 0, 14, 3), 4).boundingRect(), QRectF(0, 0, 14, 3));
    }

    void labelsAreThinnedAndNeverCollide_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("labelWidth");
        QTest::addColumn<std::optional<int>>("selected");
        QTest::addColumn<QList<int>>("placed");
        // Slots are 50 wide here. With 12 groups every third one is tried, counted back from the
        // last, so the newest end of the axis keeps its label.
        QTest::newRow("12 groups, every third from the last")
            << 12 << 626.0 << 30.0 << std::optional<int>() << QList<int>{11, 8, 5, 2};
        // The selected label is placed before the others and may stand off the pattern. Group 11
        // is 50 away from it, while half of 50, half of 48 and the spacing of 8 need 57, so it is
        // skipped; group 8 is 100 away.
        QTest::newRow("selected first, its neighbour skipped")
            << 12 << 626.0 << 48.0 << std::optional<int>(10) << QList<int>{10, 8, 5, 2};
        QTest::newRow("5 groups all labelled")
            << 5 << 526.0 << 30.0 << std::optional<int>() << QList<int>{4, 3, 2, 1, 0};
        // Slots of 50: boxes of 42 + 8 touch and both show.
        QTest::newRow("touching boxes") << 5 << 276.0 << 42.0 << std::optional<int>() << QList<int>{4, 3, 2, 1, 0};
        // 43 + 8 = 51 no longer fits a slot of 50, so each placed label pushes out its neighbour
        // and every second one is left.
        QTest::newRow("overlapping boxes") << 5 << 276.0 << 43.0 << std::optional<int>() << QList<int>{4, 2, 0};
    }

    void labelsAreThinnedAndNeverCollide()
    {
        QFETCH(int, groups);
        QFETCH(qreal, width);
        QFETCH(qreal, labelWidth);
        QFETCH(std::optional<int>, selected);
        QFETCH(QList<int>, placed);
        QList<BarGroup> data;
        for (int i = 0; i < groups; ++i)
            data.append({QString(), 1, 1});
        const BarLayout layout = layoutBars(data, QSizeF(width, 172), selected, 1);
        const QList<QSizeF> sizes(groups, QSizeF(labelWidth, 12));
        // The selected label's size is passed apart from the others and is 2 wider here, since its
        // style may need more room.
        const QList<LabelBox> boxes = placeLabels(sizes, QSizeF(labelWidth + 2, 12), layout, width);
        QCOMPARE(placedGroups(boxes), placed);
        for (const LabelBox& box : boxes) {
            // An empty optional equals no number, so without a selection no box may carry the
            // selected style.
            QCOMPARE(box.selectedStyle, selected == box.group);
            QVERIFY(box.topLeft.x() >= gutter && box.topLeft.x() + labelWidth <= width + 2);
            QCOMPARE(box.topLeft.y(), 156.0);
        }
    }

    void ringArcs_data()
    {
        using std::numbers::pi;
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<qreal>("growth");
        QTest::addColumn<QList<RingArc>>("arcs");
        // A lone slice needs no gap: it sweeps the full 2 * pi from -pi / 2 and has a round cap.
        // Slices of 0 give no arc.
        QTest::newRow("one slice closes the ring")
            << QList<qint64>{7, 0, 0} << 1.0 << QList<RingArc>{{0, -pi / 2, 2 * pi, true}};
        // Each slice gives up 0.03 at both ends, so a half sweeps pi - 0.06 and neighbours stand
        // 0.06 apart.
        QTest::newRow("two halves with gaps")
            << QList<qint64>{1, 1} << 1.0
            << QList<RingArc>{{0, -pi / 2 + 0.03, pi - 0.06, false}, {1, pi / 2 + 0.03, pi - 0.06, false}};
        QTest::newRow("all zero") << QList<qint64>{0, 0, 0} << 1.0 << QList<RingArc>{};
        // Growth shortens the sweeps and also pulls the later slices back: each half has pi / 2,
        // so the second one starts at -pi / 2 + pi / 2 + 0.03 = 0.03.
        QTest::newRow("half grown") << QList<qint64>{
            1, 1} << 0.5 << QList<RingArc>{{0, -pi / 2 + 0.03, pi / 2 - 0.06, false}, {1, 0.03, pi / 2 - 0.06, false}};
        QTest::newRow("negative counts as 0")
            << QList<qint64>{-3, 2} << 1.0 << QList<RingArc>{{1, -pi / 2, 2 * pi, true}};
        // Half a ring at a growth of 0.001 is about 0.003, less than the 0.06 taken for the gaps.
        // The sweep stops at 0 instead of turning negative, while the start still carries its gap.
        QTest::newRow("barely grown never sweeps backwards")
            << QList<qint64>{1, 1} << 0.001
            << QList<RingArc>{{0, -pi / 2 + 0.03, 0, false}, {1, -pi / 2 + pi * 0.001 + 0.03, 0, false}};
    }

    void ringArcs()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(qreal, growth);
        QFETCH(QList<RingArc>, arcs);
        // The namespace is written out because this slot has the same name and would hide the
        // function.
        const QList<RingArc> actual = ChartGeometry::ringArcs(values, growth);
        // The sizes are compared first, so the loop below cannot read past the end of a shorter
        // result.
        QCOMPARE(actual.size(), arcs.size());
        for (int i = 0; i < arcs.size(); ++i) {
            QCOMPARE(actual[i].slice, arcs[i].slice);
            QVERIFY2(near(actual[i].start, arcs[i].start), qPrintable(QString::number(actual[i].start)));
            QVERIFY2(near(actual[i].sweep, arcs[i].sweep), qPrintable(QString::number(actual[i].sweep)));
            QCOMPARE(actual[i].roundCap, arcs[i].roundCap);
        }
    }

    void shareWeights_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<ShareWeight>>("weights");
        // Weights are thousandths of the total. 1 of 10000 is 0.1 and would round to 0, so it is
        // raised to 1, while 9999 rounds to 1000; the weights may therefore add up to more than
        // 1000.
        QTest::newRow("0.01% still shows")
            << QList<double>{9999, 1, 0, 0} << 10000.0 << QList<ShareWeight>{{0, 1000}, {1, 1}};
        QTest::newRow("memberships only") << QList<double>{250, 0, 0, 0} << 250.0 << QList<ShareWeight>{{0, 1000}};
        QTest::newRow("split") << QList<double>{30, 10, 60, 0} << 100.0
                               << QList<ShareWeight>{{0, 300}, {1, 100}, {2, 600}};
        // Without a positive total the amounts are measured against their own sum: 30 of 40 is 750
        // and 10 of 40 is 250.
        QTest::newRow("total 0 weighs by the sources")
            << QList<double>{30, 10, 0, 0} << 0.0 << QList<ShareWeight>{{0, 750}, {1, 250}};
        QTest::newRow("negative total") << QList<double>{5, 0, 0, 0} << -3.0 << QList<ShareWeight>{{0, 1000}};
        // A source that is negative, 0 or not a number is dropped, but the others keep their
        // index, so slice 1 is still the second source.
        QTest::newRow("negatives left out")
            << QList<double>{-5, 10, 0, qQNaN()} << 10.0 << QList<ShareWeight>{{1, 1000}};
        QTest::newRow("nothing earned") << QList<double>{0, 0, 0, 0} << 100.0 << QList<ShareWeight>{};
    }

    void shareWeights()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(double, total);
        QFETCH(QList<ShareWeight>, weights);
        QCOMPARE(ChartGeometry::shareWeights(amounts, total), weights);
    }

    void shareSpansFillTheWidthInOrder()
    {
        // The widths come from the sum of the weights given, here 400 and not 1000: 300 / 400 of
        // 200 is 150. Each pair is a start and a width, and the missing source 1 leaves no hole.
        const auto spans = shareSpans({{0, 300}, {2, 100}}, 200);
        QCOMPARE(spans.size(), 2);
        QCOMPARE(spans[0], qMakePair(0.0, 150.0));
        QCOMPARE(spans[1], qMakePair(150.0, 50.0));
    }

    void monthsStackTheirSourcesAgainstTheLargest()
    {
        // The largest month fills the area; half of it, half the area.
        const QList<QList<double>> amounts{{100, 50, 0, 50}, {50, 50, 0, 0}, {0, 0, 0, 0}, {-5, 0, 0, 0}};
        // The months add up to 200, 100, 0 and -5; each is divided by the largest, and a negative
        // month counts as 0.
        QCOMPARE(monthHeights(amounts), (QList<qreal>{1, 0.5, 0, 0}));
        const QList<MonthBar> months = layoutMonths(amounts, 400, 130, 22, monthHeights(amounts));
        QCOMPARE(months.size(), 4);
        // Four months in 400 have columns of 100, and a bar of 22 in the middle leaves 39 on each
        // side.
        QCOMPARE(months[0].bar, QRectF(39, 0, 22, 130));
        QCOMPARE(months[1].bar, QRectF(139, 65, 22, 65));
        QCOMPARE(months[0].column, QRectF(0, 0, 100, 130));
        // Memberships at the bottom, then sales, then fines; none for events.
        QCOMPARE(months[0].segments.size(), 3);
        QCOMPARE(months[0].segments[0].first, 0);
        // The segments share the bar by amount, from the floor up: 100 of 200 takes the lower 65
        // of 130, and the two of 50 take 32.5 each above it.
        QCOMPARE(months[0].segments[0].second, QRectF(39, 65, 22, 65));
        // The first member is the index of the source, not of the segment: source 2 is 0 and has
        // none, so the third segment belongs to source 3.
        QCOMPARE(months[0].segments[2].first, 3);
        QCOMPARE(months[0].segments[2].second.top(), 0.0);
        // Nothing taken, or less than nothing: the flat placeholder.
        for (const int i : {2, 3}) {
            QVERIFY(months[i].placeholder);
            QCOMPARE(months[i].bar.height(), 3.0);
            QVERIFY(months[i].segments.isEmpty());
        }
        // All months at 0: placeholders only, nothing divided by 0.
        QCOMPARE(monthHeights({{0, 0, 0, 0}, {0, 0, 0, 0}}), (QList<qreal>{0, 0}));
        for (const MonthBar& month : layoutMonths({{0, 0, 0, 0}, {0, 0, 0, 0}}, 200, 130, 22, {0, 0}))
            QVERIFY(month.placeholder && std::isfinite(month.bar.top()));
        QVERIFY(layoutMonths({}, 200, 130, 22, {}).isEmpty());
        // A bar on its way shows the share it has reached.
        QCOMPARE(layoutMonths(amounts, 400, 130, 22, {0.25, 0.5})[0].bar, QRectF(39, 97.5, 22, 32.5));
        // Like indexAt, this takes a point beyond either end as the nearest month and has no
        // answer when there are no months; there is no gutter to subtract here.
        QCOMPARE(monthAt(399, 400, 4), 3);
        QCOMPARE(monthAt(-3, 400, 4), 0);
        QCOMPARE(monthAt(10, 400, 0), std::nullopt);
    }

    void collectionPercentages_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("copies");
        QTest::addColumn<qint64>("percent");
        QTest::newRow("available 0 of 5") << qint64(0) << qint64(5) << qint64(0);
        QTest::newRow("on loan 3 of 5") << qint64(3) << qint64(5) << qint64(60);
        QTest::newRow("overdue 2 of 5") << qint64(2) << qint64(5) << qint64(40);
        // The divisor is never less than 1, so 2 of 0 reads as 200% and no division by 0 can
        // happen.
        QTest::newRow("0 copies counts as 1") << qint64(2) << qint64(0) << qint64(200);
        // 1 of 8 is 12.5% and 3 of 8 is 37.5%; both halves go up, to 13 and 38.
        QTest::newRow("1 of 8 rounds the half up") << qint64(1) << qint64(8) << qint64(13);
        QTest::newRow("3 of 8") << qint64(3) << qint64(8) << qint64(38);
        QTest::newRow("1 of 3") << qint64(1) << qint64(3) << qint64(33);
        QTest::newRow("a count below zero is none") << qint64(-1) << qint64(8) << qint64(0);
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        // Multiplying this count by 100 does not fit a qint64, so these rows fail for any
        // reckoning that does so first.
        QTest::newRow("all of the largest count") << largest << largest << qint64(100);
        QTest::newRow("half of the largest count") << largest / 2 << largest << qint64(50);
        // Here the true percentage itself is 100 times too large for a qint64, and the result
        // stops at the largest value.
        QTest::newRow("the largest count of one") << largest << qint64(1) << largest;
        QTest::newRow("the largest count of none below zero") << largest << qint64(-5) << largest;
    }

    void collectionPercentages()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, copies);
        QFETCH(qint64, percent);
        QCOMPARE(percentOf(value, copies), percent);
    }

    void greeting_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("urdu");
        QTest::newRow("11:59") << QTime(11, 59) << "Sara"
                               << "Good morning, Sara"
                               << "صبح بخیر، Sara";
        // The greeting changes at 12:00 and 17:00 sharp; the minute before each still belongs to
        // the earlier part of the day.
        QTest::newRow("12:00") << QTime(12, 0) << "Sara"
                               << "Good afternoon, Sara"
                               << "سہ پہر بخیر، Sara";
        QTest::newRow("16:59") << QTime(16, 59) << ""
                               << "Good afternoon"
                               << "سہ پہر بخیر";
        // A name of nothing but spaces counts as no name, and the comma goes with it.
        QTest::newRow("17:00") << QTime(17, 0) << "  "
                               << "Good evening"
                               << "شام بخیر";
    }

    void greeting()
    {
        QFETCH(QTime, time);
        QFETCH(QString, name);
        QFETCH(QString, english);
        QFETCH(QString, urdu);
        // This half uses the language in force when the row starts; the Urdu half below changes
        // it, and cleanup changes it back.
        QCOMPARE(dashboardGreeting(time, name), english);
        AppLocalizations::install(AppLocalizations::load(u"ur"));
        QCOMPARE(dashboardGreeting(time, name), urdu);
    }

    void title_data()
    {
        const StaffLibrary central{.id = 7, .name = QStringLiteral("Central")};
        const StaffLibrary east{.id = 8, .name = QStringLiteral("East")};
        const StaffLibrary unnamed{.id = 9, .name = QStringLiteral("")};
        QTest::addColumn<QList<StaffLibrary>>("libraries");
        QTest::addColumn<std::optional<StaffLibrary>>("selected");
        QTest::addColumn<QString>("title");
        // With a single library its name is the title even if the selection holds another one, so
        // the number of libraries is looked at before the selection.
        QTest::newRow("one library, whatever is selected")
            << QList<StaffLibrary>{central} << std::optional<StaffLibrary>(east) << "Central";
        QTest::newRow("two, none selected")
            << QList<StaffLibrary>{central, east} << std::optional<StaffLibrary>() << "All libraries";
        QTest::newRow("two, one selected")
            << QList<StaffLibrary>{central, east} << std::optional<StaffLibrary>(east) << "East";
        QTest::newRow("selected without a name")
            << QList<StaffLibrary>{central, unnamed} << std::optional<StaffLibrary>(unnamed) << "Dashboard";
        QTest::newRow("the only one has no name")
            << QList<StaffLibrary>{unnamed} << std::optional<StaffLibrary>() << "Dashboard";
        // Having no libraries reads the same as having several with none selected.
        QTest::newRow("no library") << QList<StaffLibrary>{} << std::optional<StaffLibrary>() << "All libraries";
    }

    void title()
    {
        QFETCH(QList<StaffLibrary>, libraries);
        QFETCH(std::optional<StaffLibrary>, selected);
        QFETCH(QString, title);
        QCOMPARE(dashboardTitle(libraries, selected), title);
    }

    void countedTexts_data()
    {
        QTest::addColumn<bool>("urdu");
        QTest::addColumn<QStringList>("zero");
        QTest::addColumn<QStringList>("one");
        QTest::addColumn<QStringList>("two");
        QTest::addColumn<QStringList>("thousands");
        // Zero takes the plural, and thousands are written without a separator. The Urdu word for
        // loans is the same for every count, while titles and rooms have two forms.
        QTest::newRow("English") << false << QStringList{"0 titles", "0 Rooms", "0 loans"}
                                 << QStringList{"1 title", "1 Room", "1 loan"}
                                 << QStringList{"2 titles", "2 Rooms", "2 loans"}
                                 << QStringList{"1250 titles", "1250 Rooms", "1250 loans"};
        QTest::newRow("Urdu") << true << QStringList{"0 عنوانات", "0 کمرے", "0 قرض"}
                              << QStringList{"1 عنوان", "1 کمرہ", "1 قرض"}
                              << QStringList{"2 عنوانات", "2 کمرے", "2 قرض"}
                              << QStringList{"1250 عنوانات", "1250 کمرے", "1250 قرض"};
    }

    void countedTexts()
    {
        QFETCH(bool, urdu);
        QFETCH(QStringList, zero);
        QFETCH(QStringList, one);
        QFETCH(QStringList, two);
        QFETCH(QStringList, thousands);
        AppLocalizations::install(AppLocalizations::load(urdu ? u"ur" : u"en"));
        const QList<QPair<qint64, QStringList>> cases{{0, zero}, {1, one}, {2, two}, {1250, thousands}};
        // The order of the three calls must match the order of the texts in the table. The
        // parentheses keep the commas of the braces from being read as more macro arguments.
        for (const auto& [count, texts] : cases)
            QCOMPARE((QStringList{titleCount(count), roomCount(count), loanCount(count)}), texts);
    }

    void serviceDatesAreWrittenAsSent()
    {
        // Midnight at +05:00 stays the 3rd whatever the local zone is.
        const QDateTime start = QDateTime::fromString(QStringLiteral("2026-03-03T00:00:00+05:00"), Qt::ISODate);
        // The same moment is 19:00 on the 2nd in UTC, so a conversion to another zone before
        // formatting could show the wrong day.
        QCOMPARE(serviceDate(start, QStringLiteral("d MMM")), QStringLiteral("3 Mar"));
        QCOMPARE(serviceDate(start, QStringLiteral("EEE d MMM")), QStringLiteral("Tue 3 Mar"));
        // In yMMMM and yMMMd the letters stand together and name a whole form: the order, the
        // spaces and the comma of the result come from the function, not from the pattern.
        QCOMPARE(serviceDate(start, QStringLiteral("yMMMM")), QStringLiteral("March 2026"));
        QCOMPARE(serviceDate(start, QStringLiteral("yMMMd")), QStringLiteral("Mar 3, 2026"));
    }
};

// Starts a QCoreApplication only, so nothing in this class may create a widget.
QTEST_GUILESS_MAIN(TestDashboardGeometry)
#include "tst_dashboard_geometry.moc"
