/*
 * Builds the cards of the staff dashboard and the segmented control that picks their period. The
 * card constructors lay out the widgets, and setters such as setInsights, setDashboard and
 * setRooms fill them afterwards and may be called again with new data. A chosen period is written
 * to its provider and a load is started, while the marked segment follows the provider. In the
 * activity card the selected bar, the two counters and the caption all change through
 * showSelection. Several cards keep parallel lists filled in the constructor and read by position,
 * so the order there and in the setters has to agree.
 */
#include "views/staff/dashboard/dashboard_cards.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "models/staff/staff_route_args.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/staff/dashboard/dashboard_texts.h"
#include "views/staff/common/staff_place_controls.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/card_column.h"
#include "widgets/flow_layout.h"
#include "widgets/kit_accessible.h"
#include "widgets/paint_util.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

TextStyle figureStyle(qreal size)
{
    return appTextStyle(size, {.color = AppColors::ink, .fontWeight = QFont::ExtraBold});
}

// One segment: filled teal with white bold text when selected, easing between looks.
class Segment : public SelectableButton
{
public:
    Segment(const QString& label, bool selected, bool compact, QWidget* parent)
        : SelectableButton(label, selected, parent),
          m_compact(compact),
          m_fill(new QVariantAnimation(this))
    {
        // Start and end are equal at first, so a new segment stands in its final look without
        // easing into it.
        m_fill->setDuration(180);
        m_fill->setStartValue(selected ? 1.0 : 0.0);
        m_fill->setEndValue(selected ? 1.0 : 0.0);
        m_shown = selected ? 1 : 0;
        connect(m_fill, &QVariantAnimation::valueChanged, this, guarded("segment fill", [this](const QVariant& v) {
                    m_shown = v.toReal();
                    update();
                }));
        setSizePolicy(compact ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Measured in the font that both states share, so the row does not shift when the
        // selection moves.
        const QFontMetricsF metrics(style(true).font);
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + (m_compact ? 20 : 24),
                     int(std::ceil(lineBoxHeight(style(true)))) + (m_compact ? 10 : 16));
    }

protected:
    void selectionChanged() override
    {
        // The new run begins from what is on screen. A segment at 0.4 that loses the selection
        // eases from 0.4 to 0 instead of jumping to 1 first.
        m_fill->stop();
        m_fill->setStartValue(m_shown);
        m_fill->setEndValue(isSelected() ? 1.0 : 0.0);
        m_fill->start();
    }

    void paintEvent(QPaintEvent*) override
    {
        runGuarded("Segment::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            if (m_shown > 0)
                painter.fillPath(roundedBox(rect(), m_compact ? 8 : 10), withOpacity(AppColors::primary, m_shown));
            // The hover, focus or press tint is painted over the fill but before the text, so the
            // label stays on top.
            const qreal tint = stateLayerOpacity();
            if (tint > 0)
                painter.fillPath(roundedBox(rect(), m_compact ? 8 : 10), withOpacity(AppColors::primary, tint));
            const TextStyle look = style(isSelected());
            painter.setFont(look.font);
            // The text colour follows the same value as the fill, so light text appears only as
            // its teal background does.
            painter.setPen(lerpColor(AppColors::muted, AppColors::onPrimary, m_shown));
            painter.drawText(rect(), Qt::AlignCenter, text());
        });
    }

private:
    TextStyle style(bool) const
    {
        return appTextStyle(m_compact ? TypeScale::caption : TypeScale::label, {.fontWeight = QFont::Bold});
    }

    bool m_compact;
    QVariantAnimation* m_fill;
    // How much of the selected look is drawn, from 0 to 1. It is the latest value of the animation
    // and lags behind isSelected() while that runs.
    qreal m_shown = 0;
};

}  // namespace

SegmentedChoice::SegmentedChoice(const QStringList& labels, int selected, bool compact, QWidget* parent)
    : QWidget(parent),
      m_selected(selected)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new Segment(labels[i], i == selected, compact, this);
        // The arrow keys reach a focused segment, not this row, so the row listens in on each
        // segment.
        segment->installEventFilter(this);
        // A click is only reported from here. The mark moves when setSelected is called by whoever
        // handles the signal.
        connect(segment, &QAbstractButton::clicked, this, guarded("segment chosen", [this, i] { Q_EMIT chosen(i); }));
        // Compact segments keep their own width; otherwise they share the row equally.
        row->addWidget(segment, compact ? 0 : 1);
        m_segments << segment;
    }
    setSizePolicy(compact ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An index that names no segment, such as -1, leaves all of them unselected. No signal is sent, so
// a handler of chosen can call this without a loop.
void SegmentedChoice::setSelected(int index)
{
    m_selected = index;
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setSelected(i == index);
}

bool SegmentedChoice::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "SegmentedChoice::eventFilter",
        [&] {
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Left && key != Qt::Key_Right)
                return false;
            // The cast relies on the filter being installed on the segments alone; the pointer is
            // only looked up in the list.
            const int at = int(m_segments.indexOf(static_cast<SelectableButton*>(watched)));
            // Left and Right follow the reading direction of the row.
            const bool forward = (key == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight);
            // Focus stops at the ends instead of wrapping: from the last of three segments,
            // forward gives 3 and is clamped back to 2.
            const int next = std::clamp(at + (forward ? 1 : -1), 0, int(m_segments.size()) - 1);
            // Only the focus moves. The neighbour is chosen when it is clicked or pressed.
            m_segments[next]->setFocus(Qt::TabFocusReason);
            return true;
        },
        false);
}

void SegmentedChoice::paintEvent(QPaintEvent*)
{
    runGuarded("SegmentedChoice::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedBox(rect(), 11), AppColors::track);
    });
}

// One group per trend point in the same order, so an index the chart reports is also an index into
// insights.trend. ActivityCard depends on this.
QList<BarGroup> trendGroups(const StaffInsights& insights)
{
    QList<BarGroup> groups;
    for (const StaffTrendPoint& point : insights.trend)
        groups.append({serviceDate(point.start, QStringLiteral("d MMM")), point.issued, point.returned});
    return groups;
}

QString activityCaption(const StaffInsights& insights, std::optional<int> selected)
{
    // An index outside the trend is treated like no selection and gets the caption of the whole
    // period.
    if (!selected || *selected < 0 || *selected >= insights.trend.size())
        return tr2(QStringLiteral("Last %1 days · tap a bar for details"),
                   QStringLiteral("پچھلے %1 دن · تفصیل کے لیے کسی بار پر ٹیپ کریں"))
            .arg(insights.period);
    const QDateTime start = insights.trend[*selected].start;
    // In weekly insights a point stands for the week that begins at its start, so the caption
    // names the week rather than a single day.
    if (insights.weekly)
        return tr2(QStringLiteral("Week of %1"), QStringLiteral("%1 والا ہفتہ"))
            .arg(serviceDate(start, QStringLiteral("d MMM")));
    return serviceDate(start, QStringLiteral("EEE d MMM"));
}

namespace {

// In the order of the labels that DashboardPeriodPicker passes to its base: position i here is
// segment i there.
const QList<int> periods{7, 30, 90};

// A square of the colour, the number and its label.
QWidget* legendFigure(const QColor& colour, const QString& label, CountUp** count, QWidget* parent)
{
    // The counter is handed back through count so that the card can set it later. The figure owns
    // it, so the pointer is good as long as the figure lives.
    auto* figure = new QWidget(parent);
    auto* row = bareRow(figure, 8);
    // The icon is transparent and of size 0, which leaves just the coloured square.
    row->addWidget(new TintedIcon(AppIcon::Check, Qt::transparent, 0, colour, 10, 3, figure), 0, Qt::AlignVCenter);
    *count = new CountUp(0, figureStyle(TypeScale::pageTitle), figure);
    row->addWidget(*count);
    row->addWidget(oneLineLabel(label, dashboardMuted(TypeScale::label), figure), 1);
    return figure;
}

}  // namespace

// The base is built before m_container is set, so its arguments read from the parameter. A stored
// period that is not in the list gives -1 and no segment is marked.
DashboardPeriodPicker::DashboardPeriodPicker(ProviderContainer& container, QWidget* parent)
    : SegmentedChoice({tr2(QStringLiteral("7D"), QStringLiteral("7 دن")),
                       tr2(QStringLiteral("30D"), QStringLiteral("30 دن")),
                       tr2(QStringLiteral("90D"), QStringLiteral("90 دن"))},
                      int(periods.indexOf(container.read(staffDashboardPeriodProvider))), true, parent),
      m_container(container)
{
    setObjectName(QStringLiteral("periodPicker"));
    connect(this, &SegmentedChoice::chosen, this, guarded("period chosen", [this](int i) { setPeriod(periods[i]); }));
    // The mark follows the provider, so it is right also when the period is changed from somewhere
    // other than this control.
    m_period = container.watch(staffDashboardPeriodProvider, this,
                               [this](const int& days) { setSelected(int(periods.indexOf(days))); });
}

void DashboardPeriodPicker::setPeriod(int days)
{
    // Choosing the current period again does not start another load.
    if (days == m_container.read(staffDashboardPeriodProvider))
        return;
    // Stored before the load starts, so that anything the load reads from the provider is already
    // the new period.
    m_container.set(staffDashboardPeriodProvider, days);
    spawn(m_container.notifier(apiStaffDashboardNotifierProvider).load(false), QStringLiteral("dashboard period"));
}

QString activityCardTitle()
{
    return tr2(QStringLiteral("Lending activity"), QStringLiteral("قرض کی سرگرمی"));
}

// The legend counters, caption and chart are created empty here; setInsights fills them. The
// picker and the content are made without a parent and handed to the DashboardCard below.
ActivityCard::ActivityCard(ProviderContainer& container, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("activityCard"));
    m_picker = new DashboardPeriodPicker(container);

    auto* content = new QWidget;
    auto* column = bareColumn(content, 0);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(12);
    legend->addWidget(
        legendFigure(AppColors::primary, tr2(QStringLiteral("Issued"), QStringLiteral("جاری کیے")), &m_issued, content),
        1);
    legend->addWidget(legendFigure(AppColors::gold, tr2(QStringLiteral("Returned"), QStringLiteral("واپس آئے")),
                                   &m_returned, content),
                      1);
    column->addLayout(legend);
    column->addSpacing(6);
    m_caption = new CrossFadeCaption(dashboardMuted(TypeScale::note), content);
    m_caption->setObjectName(QStringLiteral("activityCaption"));
    column->addWidget(m_caption);
    column->addSpacing(14);
    m_chart = new GroupedBarChart(AppColors::primary, AppColors::gold, content);
    m_chart->setObjectName(QStringLiteral("activityChart"));
    // The chart only asks for a selection. Whether that selects or clears is decided in toggle,
    // which then tells the chart what to show.
    connect(m_chart, &GroupedBarChart::selectRequested, this,
            guarded("chart selection", [this](std::optional<int> index) { toggle(index); }));
    column->addWidget(m_chart);

    // The empty-period note lies over the chart, centred, 50 below its top.
    m_emptyNote = new QWidget(m_chart);
    auto* noteRow = new QHBoxLayout(m_emptyNote);
    noteRow->setContentsMargins(10, 5, 10, 5);
    noteRow->addWidget(new AppLabel(
        tr2(QStringLiteral("No loans in this period yet."), QStringLiteral("اس مدت میں ابھی کوئی قرض نہیں۔")),
        dashboardMuted(TypeScale::note), m_emptyNote));
    // Lets a plain widget paint the background that its style sheet gives it.
    m_emptyNote->setAttribute(Qt::WA_StyledBackground);
    m_emptyNote->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(AppColors::surface.name()));
    // Clicks on the note go through to the chart beneath it.
    m_emptyNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Watches for resizes of the chart, since the note is placed by hand and not by a layout.
    // Installed after the note exists because placeEmptyNote uses it.
    m_chart->installEventFilter(this);

    auto* card = new DashboardCard(activityCardTitle(), QString(), m_picker, content, this);
    fillWith(this, card);
}

bool ActivityCard::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and passed on, so the chart still handles its own resize.
    if (watched == m_chart && event->type() == QEvent::Resize)
        placeEmptyNote();
    return QWidget::eventFilter(watched, event);
}

void ActivityCard::placeEmptyNote()
{
    // The note has to take its size from its text before it can be centred: 180 wide in a chart of
    // 300, it starts at 60.
    m_emptyNote->adjustSize();
    m_emptyNote->move((m_chart->width() - m_emptyNote->width()) / 2, 50);
}

void ActivityCard::setInsights(const StaffInsights& insights)
{
    // Compared before m_insights is overwritten. The selection is only an index, which in other
    // data would point at another day or week, so it is dropped then; a refresh that brings equal
    // data keeps it.
    const bool changed = !(insights == m_insights);
    m_insights = insights;
    if (changed)
        m_selection.reset();
    m_chart->setGroups(trendGroups(insights));
    // The note depends on the totals of the period, not on the number of trend points, so a trend
    // made up of zeros shows it too.
    m_emptyNote->setVisible(insights.issued <= 0 && insights.returned <= 0);
    placeEmptyNote();
    showSelection();
}

void ActivityCard::toggle(std::optional<int> index)
{
    // Asking for the selected bar again clears it: 3 after 3 gives no selection, 5 after 3 gives
    // 5. A request without an index clears as well.
    m_selection = index == m_selection ? std::nullopt : index;
    showSelection();
}

// Brings counters, caption and chart in line with m_selection. Every change of the selection or
// the insights has to end here, or they would show different things.
void ActivityCard::showSelection()
{
    // An index beyond the trend counts as no selection, so the totals of the period are shown and
    // the list is not read past its end.
    const bool valid = m_selection && *m_selection >= 0 && *m_selection < m_insights.trend.size();
    const std::optional<StaffTrendPoint> point = valid ? std::optional(m_insights.trend[*m_selection]) : std::nullopt;
    m_issued->setValue(point ? point->issued : m_insights.issued);
    m_returned->setValue(point ? point->returned : m_insights.returned);
    m_caption->setText(activityCaption(m_insights, valid ? m_selection : std::nullopt));
    m_chart->setSelected(valid ? m_selection : std::nullopt);
}

QString ActivityCard::caption() const
{
    return m_caption->text();
}
qint64 ActivityCard::issuedShown() const
{
    return m_issued->value();
}
qint64 ActivityCard::returnedShown() const
{
    return m_returned->value();
}
bool ActivityCard::showsEmptyNote() const
{
    // isHidden tells the note's own state, so the answer holds even while the card itself is not
    // on screen.
    return !m_emptyNote->isHidden();
}

namespace {

// A pill with an icon and a label; a button only with a tap action.
class InfoChip : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    // Whether the chip is tappable is settled here for good, by whether a tap action is given.
    // Q_OBJECT in a source file is why the .moc file is included at the end.
    InfoChip(AppIcon icon, std::function<void()> onTap, QWidget* parent)
        : KitInteraction(parent),
          m_icon(icon),
          m_tappable(bool(onTap))
    {
        // Without a tap action it is a count to read, not a button.
        readThrough<InfoChip, TappableAccessible<InfoChip>>();
        // onTap is moved away here, so m_tappable has to be taken from it earlier, in the
        // initialiser list.
        if (onTap)
            connect(this, &QAbstractButton::clicked, this, guarded("info chip", std::move(onTap)));
        else {
            // A chip without an action takes no focus, shows no hand and lets the mouse through to
            // what lies behind it.
            setFocusPolicy(Qt::NoFocus);
            setCursor(Qt::ArrowCursor);
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    bool isTappable() const { return m_tappable; }

    void setLabel(const QString& label)
    {
        setLabelText(label);
        // The size hint depends on the text and the size policy is fixed, so the layout has to be
        // told to ask again.
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(style().font);
        // Across: 12 of padding, an icon of 16, a gap of 6, the text and 12 of padding. paintEvent
        // uses the same numbers, so change them together or the text is cut off.
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 12 + 16 + 6 + 12,
                     int(std::ceil(lineBoxHeight(style()))) + 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("InfoChip::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(roundedBox(rect(), height()), AppColors::chipFill);
            if (stateLayerOpacity() > 0)
                painter.fillPath(roundedBox(rect(), height()), withOpacity(AppColors::primary, stateLayerOpacity()));
            // The offsets are counted from the leading edge, and visualX turns them into x
            // positions for the layout direction.
            const qreal iconX = visualX(this, 12, 16);
            paintIcon(painter, QRectF(iconX, 0, 16, height()), m_icon, 16, AppColors::primary, layoutDirection());
            painter.setFont(style().font);
            painter.setPen(style().color);
            const qreal textWidth = width() - 12 - 16 - 6 - 12;
            painter.drawText(QRectF(visualX(this, 12 + 16 + 6, textWidth), 0, textWidth, height()),
                             Qt::AlignVCenter | Qt::AlignLeading, text());
        });
    }

private:
    static TextStyle style()
    {
        return appTextStyle(TypeScale::note, {.color = AppColors::ink, .fontWeight = QFont::DemiBold});
    }

    AppIcon m_icon;
    bool m_tappable;
};

}  // namespace

// The legend has one row per slice and the chips stand in a fixed order; setDashboard fills both
// by position.
CollectionCard::CollectionCard(ProviderContainer& container, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("collectionCard"));
    auto* centre = new QWidget;
    auto* centreColumn = bareColumn(centre, 0);
    m_centre = new CountUp(0, figureStyle(TypeScale::heading), centre);
    centreColumn->addWidget(m_centre, 0, Qt::AlignHCenter);
    centreColumn->addWidget(new AppLabel(tr2(QStringLiteral("books"), QStringLiteral("کتابیں")),
                                         dashboardMuted(TypeScale::caption), centre),
                            0, Qt::AlignHCenter);
    m_ring = new DonutChart(centre);
    m_ring->setObjectName(QStringLiteral("collectionRing"));

    auto* content = new QWidget;
    auto* column = bareColumn(content, 14);
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    // The ring is created before content exists, so it gets its final parent only here.
    m_ring->setParent(content);
    row->addWidget(m_ring);
    auto* legend = new QGridLayout;
    legend->setHorizontalSpacing(8);
    legend->setVerticalSpacing(10);
    legend->setColumnStretch(1, 1);
    // The order and the colours have to match those in setDashboard, or the legend would describe
    // other slices than the ring shows.
    const QList<QPair<QString, QColor>> slices{
        {tr2(QStringLiteral("Available"), QStringLiteral("دستیاب")), withOpacity(AppColors::secondary, 0.45)},
        {tr2(QStringLiteral("On loan"), QStringLiteral("جاری قرض")), AppColors::primary},
        {tr2(QStringLiteral("Overdue"), QStringLiteral("تاخیر شدہ")), AppColors::error},
    };
    for (int i = 0; i < slices.size(); ++i) {
        legend->addWidget(new TintedIcon(AppIcon::Check, Qt::transparent, 0, slices[i].second, 10, 5, content), i, 0);
        auto* label = oneLineLabel(slices[i].first, appTextStyle(TypeScale::label, {.color = AppColors::ink}), content);
        legend->addWidget(label, i, 1);
        auto* value = new AppLabel(
            QString(), appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::Bold}), content);
        legend->addWidget(value, i, 2);
        auto* percent = new AppLabel(QString(), dashboardMuted(TypeScale::note), content);
        // A fixed width keeps the legend from shifting as the percentages change in length.
        percent->setFixedWidth(44);
        percent->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
        legend->addWidget(percent, i, 3);
        m_labels << label;
        m_values << value;
        m_percents << percent;
    }
    row->addLayout(legend, 1);
    column->addLayout(row);

    // The chips wrap to a second row when a narrow card or long words leave no room.
    auto* chips = new FlowLayout(8, 8);
    // The tap actions outlive this constructor and hold this pointer, so the container has to
    // outlive the card.
    ProviderContainer* c = &container;
    const auto addChip = [&](AppIcon icon, std::function<void()> onTap) {
        auto* chip = new InfoChip(icon, std::move(onTap), content);
        chips->addWidget(chip);
        m_chips << chip;
    };
    // An empty action makes the titles chip a plain count, while the rooms and racks chips both
    // open the same staff tab.
    addChip(AppIcon::MenuBook, {});
    addChip(AppIcon::MeetingRoom, [c] { openStaffTab(*c, 3); });
    addChip(AppIcon::ViewAgenda, [c] { openStaffTab(*c, 3); });
    m_chips[0]->setObjectName(QStringLiteral("chipTitles"));
    m_chips[1]->setObjectName(QStringLiteral("chipRooms"));
    m_chips[2]->setObjectName(QStringLiteral("chipRacks"));
    column->addLayout(chips);

    auto* card = new DashboardCard(tr2(QStringLiteral("Collection"), QStringLiteral("ذخیرہ")),
                                   tr2(QStringLiteral("Books on the shelves and out on loan"),
                                       QStringLiteral("شیلف پر موجود اور جاری شدہ کتابیں")),
                                   nullptr, content, this);
    fillWith(this, card);
}

void CollectionCard::setDashboard(const StaffDashboard& dashboard)
{
    const QList<qint64> values{dashboard.availableCopies(), dashboard.onTimeLoans(), dashboard.overdueLoans};
    const QList<QColor> colours{withOpacity(AppColors::secondary, 0.45), AppColors::primary, AppColors::error};
    QList<DonutSlice> slices;
    for (int i = 0; i < values.size(); ++i) {
        slices.append({values[i], colours[i]});
        m_values[i]->setText(Utils::formatPlainCount(values[i]));
        // Each share is rounded by itself, so the three need not add up to 100: 5, 2 and 1 of 8
        // copies show 63, 25 and 13. Without copies percentOf divides by 1 instead of 0.
        m_percents[i]->setText(Utils::formatCount(ChartGeometry::percentOf(values[i], dashboard.copies))
                               + QLatin1Char('%'));
    }
    m_ring->setSlices(slices);
    m_centre->setValue(dashboard.copies);
    // m_chips holds the base type because InfoChip is local to this source file. The cast is valid
    // since addChip puts nothing but InfoChips into the list, in the order titles, rooms, racks.
    static_cast<InfoChip*>(m_chips[0])->setLabel(titleCount(dashboard.titles));
    static_cast<InfoChip*>(m_chips[1])->setLabel(roomCount(dashboard.rooms));
    static_cast<InfoChip*>(m_chips[2])->setLabel(staffRackCount(int(dashboard.shelves)));
}

// One text per legend row, with label, count and percentage joined by spaces as they currently
// stand.
QStringList CollectionCard::legendTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_labels.size(); ++i)
        texts << m_labels[i]->text() + QLatin1Char(' ') + m_values[i]->text() + QLatin1Char(' ')
                + m_percents[i]->text();
    return texts;
}

QStringList CollectionCard::chipTexts() const
{
    QStringList texts;
    for (QAbstractButton* chip : m_chips)
        texts << chip->text();
    return texts;
}

namespace {

// One room: its name (and library), its books and a bar; a button when it has a library.
class RoomRow : public KitInteraction<QAbstractButton>
{
public:
    // largest has to be above 0, as the bar divides by it; setRooms makes sure of that.
    RoomRow(const StaffRoomCopies& room, bool withLibrary, qint64 largest, std::function<void()> onTap, QWidget* parent)
        : KitInteraction(parent)
    {
        QString name = room.name.value_or(QString());
        const QString library = room.libraryName.value_or(QString());
        if (onTap)
            connect(this, &QAbstractButton::clicked, this, guarded("room row", std::move(onTap)));
        else {
            // A room without a tap action is not reached by the keyboard and does not show a hand.
            setFocusPolicy(Qt::NoFocus);
            setCursor(Qt::ArrowCursor);
        }
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        auto* label = oneLineLabel(
            name, appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), this);
        // The library follows the room name in a muted colour, and only if it is asked for and
        // known.
        if (withLibrary && !library.isEmpty())
            label->setTrailingText(QStringLiteral("  ·  ") + library, AppColors::muted);
        top->addWidget(label, 1);
        const QString books = staffBookCount(int(room.copies));
        top->addWidget(new AppLabel(books, dashboardMuted(TypeScale::note), this));
        column->addLayout(top);
        column->addWidget(new DashboardProgressBar(double(room.copies) / double(largest), AppColors::primary, this));
        // The visible words are in child labels and the button has no text of its own, so a screen
        // reader needs this name.
        setAccessibleName(name + QStringLiteral(", ") + books);
        m_text = label->text() + label->trailingText() + QLatin1Char(' ') + books;
    }

    QString rowText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("RoomRow::paintEvent", [&] {
            // Only the hover, focus or press tint is painted here; the labels and the bar paint
            // themselves on top of it.
            if (stateLayerOpacity() <= 0)
                return;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(roundedBox(rect(), 8), withOpacity(AppColors::primary, stateLayerOpacity()));
        });
    }

private:
    QString m_text;
};

}  // namespace

RoomsCard::RoomsCard(ProviderContainer& container, QWidget* parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("roomsCard"));
    m_list = new CardColumn(8);
    auto* card = new DashboardCard(tr2(QStringLiteral("Books by Room"), QStringLiteral("کمرہ وار کتابیں")), QString(),
                                   nullptr, m_list, this);
    fillWith(this, card);
}

// Rows are thrown away and built anew on each call, so pointers from an earlier rows() must not be
// kept.
void RoomsCard::setRooms(const QList<StaffRoomCopies>& rooms, bool withLibraryNames)
{
    m_list->clear();
    // Starting from 1 avoids a division by 0 when no room has books. Rooms with 40 and 10 copies
    // get bars of 1 and 0.25.
    qint64 largest = 1;
    for (const StaffRoomCopies& room : rooms)
        largest = std::max(largest, room.copies);
    for (const StaffRoomCopies& room : rooms) {
        std::function<void()> onTap;
        // The room page needs a library id, so a room without one gets no action and its row is
        // not a button.
        if (room.libraryId) {
            // Copied into the action, because room refers to the caller's list, which may be gone
            // by the time of the tap.
            const StaffRoomArgs args{.libraryId = *room.libraryId, .roomId = room.id};
            onTap = [this, args] {
                // Looked up at the moment of the tap; without a navigator around the card the tap
                // does nothing.
                if (Navigator* navigator = Navigator::of(this))
                    navigator->pushNamed(RouteNames::staffRoom, QVariant::fromValue(args));
            };
        }
        auto* row = m_list->add(new RoomRow(room, withLibraryNames, largest, std::move(onTap), m_list));
        row->setObjectName(QStringLiteral("roomRow%1").arg(room.id));
    }
}

QList<QAbstractButton*> RoomsCard::rows() const
{
    return m_list->cardsOf<QAbstractButton>();
}

// Only the frame is built here. The subtitle depends on the period and the rows on the loans, so
// both come with setInsights.
PopularCard::PopularCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("popularCard"));
    m_list = new CardColumn(12);
    m_card = new DashboardCard(tr2(QStringLiteral("Most borrowed"), QStringLiteral("سب سے زیادہ لی گئی کتابیں")),
                               QString(), nullptr, m_list, this);
    fillWith(this, m_card);
}

void PopularCard::setInsights(const StaffInsights& insights)
{
    m_card->setSubtitle(tr2(QStringLiteral("Last %1 days"), QStringLiteral("پچھلے %1 دن")).arg(insights.period));
    // The rows and their texts are cleared together, before the early return, so that an empty
    // period leaves nothing from the one before.
    m_list->clear();
    m_rowTexts.clear();
    if (insights.popularTitles.isEmpty()) {
        m_list->add(new AppLabel(
            tr2(QStringLiteral("No loans in this period yet."), QStringLiteral("اس مدت میں ابھی کوئی قرض نہیں۔")),
            dashboardMuted(TypeScale::label), m_list));
        return;
    }
    // The bars are relative to the most borrowed title, and starting from 1 keeps the divisor
    // above 0.
    qint64 largest = 1;
    for (const StaffPopularTitle& title : insights.popularTitles)
        largest = std::max(largest, title.loans);
    // The rank is simply the position in the list, which is not sorted here. Titles with equal
    // loans still get different ranks.
    int rank = 0;
    for (const StaffPopularTitle& title : insights.popularTitles) {
        ++rank;
        auto* row = m_list->add(new QWidget(m_list));
        auto* line = bareRow(row, 12);
        const bool first = rank == 1;
        auto* badge = new AppLabel(
            QString::number(rank),
            appTextStyle(TypeScale::note,
                         {.color = first ? AppColors::onPrimary : AppColors::amber, .fontWeight = QFont::Bold}),
            row);
        badge->setAlignment(Qt::AlignCenter);
        // A square of 28 with the corner radius of 14 set below makes a circle.
        badge->setFixedSize(28, 28);
        badge->setAttribute(Qt::WA_StyledBackground);
        badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;")
                                 .arg((first ? AppColors::gold : AppColors::amberPale).name()));
        line->addWidget(badge);
        auto* middle = new QVBoxLayout;
        middle->setSpacing(6);
        const QString name = title.title.value_or(QString());
        middle->addWidget(oneLineLabel(
            name, appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), row));
        middle->addWidget(new DashboardProgressBar(double(title.loans) / double(largest), AppColors::gold, row));
        line->addLayout(middle, 1);
        const QString loans = loanCount(title.loans);
        line->addWidget(new AppLabel(loans, dashboardMuted(TypeScale::note), row));
        // The rank goes in first; name and loans are then filled in by one call, so a "%3" inside
        // a book title is not taken for a placeholder.
        m_rowTexts << QStringLiteral("%1 %2 %3").arg(rank).arg(name, loans);
    }
}

QStringList PopularCard::rowTexts() const
{
    return m_rowTexts;
}

PeopleCard::PeopleCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("peopleCard"));
    auto* content = new QWidget;
    auto* row = bareRow(content, 10);
    // setDashboard addresses the tiles by position: 0 members, 1 librarians, 2 libraries.
    const QList<QPair<AppIcon, QString>> tiles{
        {AppIcon::Groups, tr2(QStringLiteral("Members"), QStringLiteral("اراکین"))},
        {AppIcon::Badge, tr2(QStringLiteral("Librarians"), QStringLiteral("لائبریرینز"))},
        {AppIcon::AccountBalance, tr2(QStringLiteral("Libraries"), QStringLiteral("لائبریریاں"))},
    };
    for (const auto& [icon, label] : tiles) {
        auto* tile = new QWidget(content);
        tile->setAttribute(Qt::WA_StyledBackground);
        tile->setObjectName(QStringLiteral("peopleTile"));
        // The selector limits the background to the tile itself; without it the icon and labels
        // inside would inherit the rule.
        tile->setStyleSheet(
            QStringLiteral("#peopleTile { background: %1; border-radius: 14px; }").arg(AppColors::chipFill.name()));
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(4);
        column->addWidget(new TintedIcon(icon, AppColors::primary, 22, Qt::transparent, 24, 0, tile));
        auto* count = new CountUp(0, figureStyle(TypeScale::pageTitle), tile);
        column->addWidget(count);
        column->addWidget(oneLineLabel(label, dashboardMuted(TypeScale::note), tile));
        row->addWidget(tile, 1);
        m_tiles << tile;
        m_counts << count;
        m_labels << label;
    }
    auto* card
        = new DashboardCard(tr2(QStringLiteral("People"), QStringLiteral("افراد")), QString(), nullptr, content, this);
    fillWith(this, card);
}

void PeopleCard::setDashboard(const StaffDashboard& dashboard)
{
    m_counts[0]->setValue(dashboard.members);
    // The 0 for a missing count is not seen, because the tile is hidden in that case.
    m_counts[1]->setValue(dashboard.librarians.value_or(0));
    m_counts[2]->setValue(dashboard.libraries);
    m_tiles[1]->setVisible(dashboard.librarians.has_value());
    // Figures that belong to one library have no use for a count of libraries, so the tile shows
    // only when no library id is set.
    m_tiles[2]->setVisible(!dashboard.libraryId.has_value());
    // Has to come after the counts are set, as the accessible names are put together from them.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setAccessibleName(m_labels[i] + QStringLiteral(": ") + Utils::formatCount(m_counts[i]->value()));
}

QStringList PeopleCard::shownTiles() const
{
    QStringList shown;
    for (int i = 0; i < m_tiles.size(); ++i) {
        // isHidden looks at the tile's own state, so the list is right even before the card is on
        // screen.
        if (!m_tiles[i]->isHidden())
            shown << QStringLiteral("%1 %2").arg(m_labels[i]).arg(m_counts[i]->value());
    }
    return shown;
}

#include "dashboard_cards.moc"
