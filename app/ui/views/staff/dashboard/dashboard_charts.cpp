#include "views/staff/dashboard/dashboard_charts.h"

#include "theme/picture_cache.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "widgets/focus_ring.h"
#include "widgets/rise_in.h"
#include "widgets/shown_animation.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

TextStyle axisStyle()
{
    return appTextStyle(TypeScale::chartAxis, {.color = AppColors::muted});
}
TextStyle selectedLabelStyle()
{
    return appTextStyle(TypeScale::chartAxis, {.color = AppColors::ink, .fontWeight = QFont::Bold});
}

// Room above the plot for the top value label, and below the label band for letters
// that reach below it (Urdu).
constexpr int topInset = 8;
constexpr int bottomInset = 14;

QVariantAnimation* growthAnimation(int durationMs, QWidget* widget, qreal& value)
{
    auto* animation = new QVariantAnimation(widget);
    animation->setDuration(durationMs);
    animation->setEasingCurve(easeOutCubic());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
                     guarded("chart growth", [widget, &value](const QVariant& v) {
                         value = v.toReal();
                         widget->update();
                     }));
    runWhileSeen(animation, widget);
    return animation;
}

// What the chart's pictures are named by: the whole data, and the labels alone (which a
// new answer for the same days keeps).
struct GroupKeys
{
    size_t data;
    size_t labels;
};

GroupKeys keysOf(const QList<BarGroup>& groups)
{
    GroupKeys keys{qHash(groups.size()), qHash(groups.size())};
    for (const BarGroup& group : groups) {
        keys.data = qHashMulti(keys.data, group.label, group.a, group.b);
        keys.labels = qHashMulti(keys.labels, group.label);
    }
    return keys;
}

QSizeF textSize(const QFontMetricsF& metrics, const QString& text)
{
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

constexpr qreal barRadius = 4;
constexpr qreal dimmedBarOpacity = 0.3;

// Sets the painter up for one bar.
void takeBarLook(QPainter& painter, const ChartGeometry::BarLayout& layout, const ChartGeometry::Bar& bar,
                 const QColor& a, const QColor& b)
{
    const bool dimmed = layout.selected && *layout.selected != bar.group;
    painter.setOpacity(dimmed ? dimmedBarOpacity : 1);
    painter.setBrush(bar.second ? b : a);
}

// Whether no two bars of one series touch the same column of device pixels, so that a
// column of a series' image holds one bar.
bool seriesStandApart(const ChartGeometry::BarLayout& layout, qreal ratio)
{
    int ends[2] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (const ChartGeometry::Bar& bar : layout.bars) {
        const QRect pixels = ChartGeometry::devicePixelsOf(bar.rect, ratio);
        if (pixels.left() < ends[bar.second])
            return false;
        ends[bar.second] = pixels.right() + 1;
    }
    return true;
}

// One series' bars standing the whole plot high, in device pixels: every row is the
// first, since under its top a bar covers each of its columns alike on every row.
QImage seriesImage(const ChartGeometry::BarLayout& layout, bool second, const QColor& a, const QColor& b, QSizeF plot,
                   qreal ratio, const QString& look)
{
    const QSize pixels(int(std::lround(plot.width() * ratio)), int(std::lround(plot.height() * ratio)));
    return keptImage(pixels, ratio, QStringLiteral("groupedBarsSeries/%1/").arg(int(second)) + look,
                     [&](QImage& image) {
                         {
                             QPainter picture(&image);
                             picture.setRenderHint(QPainter::Antialiasing);
                             picture.setPen(Qt::NoPen);
                             for (const ChartGeometry::Bar& bar : layout.bars) {
                                 if (bar.second != second)
                                     continue;
                                 takeBarLook(picture, layout, bar, a, b);
                                 // A path, as the bar's own is: a rectangle is filled by another rasteriser.
                                 const QRectF row(bar.rect.left(), 0, bar.rect.width(), 1 / ratio);
                                 QPainterPath path;
                                 path.addPolygon(QPolygonF(row));
                                 picture.drawPath(path);
                             }
                         }
                         const qsizetype rowBytes = image.bytesPerLine();
                         for (int y = 1; y < image.height(); ++y)
                             std::memcpy(image.scanLine(y), image.constScanLine(0), size_t(rowBytes));
                     });
}

}  // namespace

void paintBars(QPainter& painter, const ChartGeometry::BarLayout& layout, const QColor& a, const QColor& b)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const ChartGeometry::Bar& bar : layout.bars) {
        takeBarLook(painter, layout, bar, a, b);
        painter.drawPath(ChartGeometry::roundedTopBar(bar.rect, barRadius));
    }
    painter.restore();
}

void paintGrowingBars(QPainter& painter, const ChartGeometry::BarLayout& layout, const QColor& a, const QColor& b,
                      qreal width, const QString& look)
{
    // A bar's whole path of a hundred rows or more is blended by Qt's raster thread pool
    // (docs/ARCHITECTURE.md), which costs more than the fill; a year of days is 730 such
    // bars on every frame. Each bar is drawn in two parts that give the pixels of its
    // path: the rows its rounded top crosses are filled as a path, the rows below are
    // copied from its series' image, in the same order bar by bar, so that neighbours
    // sharing a pixel blend as before.
    const qreal ratio = devicePixelRatioOf(painter);
    const QSizeF plot(width, layout.plotHeight);
    if (layout.bars.isEmpty() || !liesOnWholePixels(painter, QRectF(QPointF(0, 0), plot))
        || !seriesStandApart(layout, ratio)) {
        paintBars(painter, layout, a, b);
        return;
    }
    const QImage series[2]
        = {seriesImage(layout, false, a, b, plot, ratio, look), seriesImage(layout, true, a, b, plot, ratio, look)};
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const ChartGeometry::Bar& bar : layout.bars) {
        const ChartGeometry::BarParts parts = ChartGeometry::splitBar(bar.rect, barRadius, ratio);
        takeBarLook(painter, layout, bar, a, b);
        painter.drawPath(ChartGeometry::roundedTopBar(parts.top, barRadius));
        if (parts.body.isEmpty())
            continue;
        painter.setOpacity(1);
        painter.drawImage(QRectF(QPointF(parts.body.topLeft()) / ratio, QSizeF(parts.body.size()) / ratio),
                          series[bar.second], parts.body);
    }
    painter.restore();
}

GroupedBarChart::GroupedBarChart(const QColor& colorA, const QColor& colorB, QWidget* parent)
    : QWidget(parent),
      m_colorA(colorA),
      m_colorB(colorB),
      m_grow(growthAnimation(650, this, m_growth))
{
    // The axes read left to right in both languages.
    setLayoutDirection(Qt::LeftToRight);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr2(QStringLiteral("Lending chart"), QStringLiteral("قرض کا چارٹ")));
}

void GroupedBarChart::setGroups(const QList<BarGroup>& groups)
{
    const GroupKeys keys = keysOf(groups);
    m_groups = groups;
    m_labelsKey = keys.labels;
    if (keys.data != m_dataKey) {
        m_dataKey = keys.data;
        m_grow->stop();
        m_growth = 0;
        m_grow->start();
    }
    updateAccessibleText();
    update();
}

void GroupedBarChart::setSelected(std::optional<int> selected)
{
    m_selected = selected;
    updateAccessibleText();
    update();
}

void GroupedBarChart::finish()
{
    m_grow->stop();
    m_growth = 1;
    update();
}

ChartGeometry::BarLayout GroupedBarChart::currentLayout() const
{
    const QSizeF size(width(), height() - topInset - bottomInset);
    ChartGeometry::BarLayout layout = ChartGeometry::layoutBars(m_groups, size, m_selected, m_growth);
    // The ceiling does not depend on where the plot starts: a longer figure moves the
    // plot over to make room for it.
    if (const qreal room = axisRoom(layout.ceiling); room > layout.gutter)
        layout = ChartGeometry::layoutBars(m_groups, size, m_selected, m_growth, room);
    return layout;
}

QString GroupedBarChart::axisText(qint64 value) const
{
    const QString figure = Utils::formatPlainCount(value);
    const qreal widest = std::max<qreal>(ChartGeometry::gutter, width() / 2.0);
    return QFontMetricsF(axisStyle().font).horizontalAdvance(figure) + 6 <= widest ? figure : Utils::noNumber;
}

qreal GroupedBarChart::axisRoom(qint64 ceiling) const
{
    const QFontMetricsF metrics(axisStyle().font);
    qreal room = ChartGeometry::gutter;
    for (const qint64 value : {ceiling, ceiling / 2})
        room = std::max(room, std::ceil(metrics.horizontalAdvance(axisText(value))) + 6);
    return room;
}

QSize GroupedBarChart::sizeHint() const
{
    return QSize(300, int(ScreenUtil::h(150) + ChartGeometry::labelBand) + topInset + bottomInset);
}
QSize GroupedBarChart::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void GroupedBarChart::updateAccessibleText()
{
    const ChartGeometry::BarLayout layout = ChartGeometry::layoutBars(m_groups, QSizeF(300, 172), m_selected, 1);
    if (!layout.selected) {
        setAccessibleDescription(QString());
        return;
    }
    const BarGroup& group = m_groups[*layout.selected];
    setAccessibleDescription(tr2(QStringLiteral("%1: %2 issued, %3 returned, selected"),
                                 QStringLiteral("%1: %2 جاری کیے، %3 واپس آئے، منتخب"))
                                 .arg(group.label)
                                 .arg(group.a)
                                 .arg(group.b));
}

void GroupedBarChart::paintEvent(QPaintEvent*)
{
    runGuarded("GroupedBarChart::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // What the kept pictures show besides their size.
        const QString look = QStringLiteral("%1/%2/%3/%4/%5")
                                 .arg(m_dataKey)
                                 .arg(m_selected.value_or(-1))
                                 .arg(m_colorA.rgba())
                                 .arg(m_colorB.rgba())
                                 .arg(QLocale().name());
        if (m_growth >= 1) {
            // Settled, the chart is a kept picture: a year of days is hundreds of bars and
            // labels, too many to draw on every repaint of the window. It is made of the
            // growth's own parts, so the frame it settles in draws no text again.
            paintCached(painter, rect(), QStringLiteral("groupedBars/") + look, [&](QPainter& picture, const QRectF&) {
                // Laid out only when the picture is drawn again, not on every repaint.
                paintParts(picture, currentLayout(), look);
            });
        } else {
            paintParts(painter, currentLayout(), look);
        }
        if (hasFocus())
            FocusRing::paint(painter, {QRectF(rect()), 12_r});
    });
}

// Only the bars move as they grow: what lies under them and the labels below them are
// kept pictures, so a frame draws the bars alone.
void GroupedBarChart::paintParts(QPainter& painter, const ChartGeometry::BarLayout& layout, const QString& look) const
{
    paintCached(painter, rect(), QStringLiteral("groupedBarsUnder/") + look,
                [&](QPainter& picture, const QRectF&) { drawUnderBars(picture, layout); });
    painter.translate(0, topInset);
    paintGrowingBars(painter, layout, m_colorA, m_colorB, width(), look);
    painter.translate(0, -topInset);
    const QRectF band(0, topInset + layout.plotHeight, width(), height() - topInset - layout.plotHeight);
    // The labels depend on the groups' names alone, not their figures: a new answer for the
    // same days keeps their picture, and its first frame lays out no text again.
    const QString labelsLook
        = QStringLiteral("%1/%2/%3").arg(m_labelsKey).arg(m_selected.value_or(-1)).arg(QLocale().name());
    paintCached(painter, band, QStringLiteral("groupedBarsLabels/") + labelsLook,
                [&](QPainter& picture, const QRectF&) {
                    picture.translate(-band.topLeft());
                    drawLabels(picture, layout);
                });
}

// The grid with its values, and the selected group's band.
void GroupedBarChart::drawUnderBars(QPainter& painter, const ChartGeometry::BarLayout& layout) const
{
    painter.save();
    painter.translate(0, topInset);
    const TextStyle axis = axisStyle();
    const QFontMetricsF axisMetrics(axis.font);
    painter.setFont(axis.font);
    for (const ChartGeometry::GridLine& line : layout.grid) {
        painter.setPen(QPen(AppColors::divider, 1));
        painter.drawLine(QPointF(layout.gutter, line.y), QPointF(width(), line.y));
        const QString text = axisText(line.value);
        const qreal textWidth = axisMetrics.horizontalAdvance(text);
        painter.setPen(axis.color);
        painter.drawText(
            QRectF(layout.gutter - 6 - textWidth, line.y - axisMetrics.height() / 2, textWidth, axisMetrics.height()),
            Qt::AlignCenter, text);
    }
    if (layout.slot > 0 && layout.selectionBand) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(AppColors::sage, 0.8));
        painter.drawRoundedRect(*layout.selectionBand, 8, 8);
    }
    painter.restore();
}

// The group labels under the plot, thinned to those that fit.
void GroupedBarChart::drawLabels(QPainter& painter, const ChartGeometry::BarLayout& layout) const
{
    if (layout.slot <= 0)
        return;
    painter.save();
    painter.translate(0, topInset);
    const TextStyle axis = axisStyle();
    const QFontMetricsF axisMetrics(axis.font);
    QList<QSizeF> sizes;
    for (const BarGroup& group : m_groups)
        sizes << textSize(axisMetrics, group.label);
    const TextStyle bold = selectedLabelStyle();
    const QFontMetricsF boldMetrics(bold.font);
    std::optional<QSizeF> selectedSize;
    if (layout.selected)
        selectedSize = textSize(boldMetrics, m_groups[*layout.selected].label);
    for (const ChartGeometry::LabelBox& box : ChartGeometry::placeLabels(sizes, selectedSize, layout, width())) {
        const TextStyle& style = box.selectedStyle ? bold : axis;
        const QSizeF size = box.selectedStyle ? *selectedSize : sizes[box.group];
        painter.setFont(style.font);
        painter.setPen(style.color);
        painter.drawText(QRectF(box.topLeft, size), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         m_groups[box.group].label);
    }
    painter.restore();
}

void GroupedBarChart::mousePressEvent(QMouseEvent* event)
{
    runGuarded("GroupedBarChart::mousePressEvent", [&] {
        if (event->button() != Qt::LeftButton)
            return;
        m_dragIndex
            = ChartGeometry::indexAt(event->position().x(), width(), int(m_groups.size()), currentLayout().gutter);
        Q_EMIT selectRequested(m_dragIndex);
    });
}

void GroupedBarChart::mouseMoveEvent(QMouseEvent* event)
{
    runGuarded("GroupedBarChart::mouseMoveEvent", [&] {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // A drag reports a group as it enters it, so that moving inside one does not
        // toggle it on and off.
        const std::optional<int> index
            = ChartGeometry::indexAt(event->position().x(), width(), int(m_groups.size()), currentLayout().gutter);
        if (index == m_dragIndex)
            return;
        m_dragIndex = index;
        Q_EMIT selectRequested(index);
    });
}

void GroupedBarChart::keyPressEvent(QKeyEvent* event)
{
    runGuarded("GroupedBarChart::keyPressEvent", [&] {
        const int n = int(m_groups.size());
        const bool valid = m_selected && *m_selected >= 0 && *m_selected < n;
        if (n > 0 && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            const int step = event->key() == Qt::Key_Right ? 1 : -1;
            const int next = valid ? std::clamp(*m_selected + step, 0, n - 1) : (step > 0 ? 0 : n - 1);
            if (!valid || next != *m_selected)
                Q_EMIT selectRequested(next);
            event->accept();
            return;
        }
        if (n > 0 && event->key() == Qt::Key_Space) {
            // Clears the selection, or selects the last group (the latest).
            Q_EMIT selectRequested(valid ? m_selected : std::optional<int>(n - 1));
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    });
}

DonutChart::DonutChart(QWidget* center, QWidget* parent) : QWidget(parent), m_grow(growthAnimation(800, this, m_growth))
{
    setLayoutDirection(Qt::LeftToRight);
    setFixedSize(sizeHint());
    if (center) {
        center->setParent(this);
        const QSize hint = center->sizeHint();
        const int side = int(diameter() - 2 * thickness());
        center->setGeometry((width() - side) / 2, (height() - std::max(hint.height(), 0)) / 2, side, hint.height());
    }
}

qreal DonutChart::diameter()
{
    return ScreenUtil::r(132);
}
qreal DonutChart::thickness()
{
    return ScreenUtil::r(16);
}

QSize DonutChart::sizeHint() const
{
    const int side = int(std::ceil(diameter()));
    return QSize(side, side);
}

void DonutChart::setSlices(const QList<DonutSlice>& slices)
{
    bool changed = slices.size() != m_slices.size();
    for (int i = 0; !changed && i < slices.size(); ++i)
        changed = slices[i].value != m_slices[i].value;
    m_slices = slices;
    if (changed) {
        m_grow->stop();
        m_growth = 0;
        m_grow->start();
    }
    update();
}

void DonutChart::finish()
{
    m_grow->stop();
    m_growth = 1;
    update();
}

void DonutChart::paintEvent(QPaintEvent*)
{
    runGuarded("DonutChart::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal d = diameter();
        const qreal t = thickness();
        const QRectF oval(t / 2, t / 2, d - t, d - t);
        painter.setBrush(Qt::NoBrush);
        // The track and each settled arc are a kept picture of their own: a ring this thick
        // is too many rows to stroke on every repaint (Qt hands them to its thread pool),
        // and one shape in a picture of its own blends onto the card as it would drawn.
        const auto stroke = [&](const QString& look, const QPen& pen, const std::function<void(QPainter&)>& draw) {
            paintCached(painter, rect(), QStringLiteral("donut/%1/%2/").arg(d).arg(t) + look,
                        [&](QPainter& picture, const QRectF&) {
                            picture.setBrush(Qt::NoBrush);
                            picture.setPen(pen);
                            draw(picture);
                        });
        };
        stroke(QStringLiteral("track/%1").arg(AppColors::track.rgba()),
               QPen(AppColors::track, t, Qt::SolidLine, Qt::FlatCap),
               [&](QPainter& picture) { picture.drawEllipse(oval); });
        QList<qint64> values;
        for (const DonutSlice& slice : m_slices)
            values << slice.value;
        for (const ChartGeometry::RingArc& arc : ChartGeometry::ringArcs(values, m_growth)) {
            const QPen pen(m_slices[arc.slice].color, t, Qt::SolidLine, arc.roundCap ? Qt::RoundCap : Qt::FlatCap);
            // Qt's angles run counter-clockwise in sixteenths of a degree.
            const auto sixteenths
                = [](qreal radians) { return int(std::lround(-radians * 180 / std::numbers::pi * 16)); };
            const int start = sixteenths(arc.start);
            const int sweep = sixteenths(arc.sweep);
            if (m_growth < 1) {
                painter.setPen(pen);
                painter.drawArc(oval, start, sweep);
                continue;
            }
            stroke(QStringLiteral("arc/%1/%2/%3/%4")
                       .arg(start)
                       .arg(sweep)
                       .arg(pen.color().rgba())
                       .arg(int(pen.capStyle())),
                   pen, [&](QPainter& picture) { picture.drawArc(oval, start, sweep); });
        }
    });
}
