/*
 * Shows what a library earned in a period: a total, a tile per source, bars by month and the
 * latest payments. From its first show the screen watches the revenue provider and passes its
 * values to show(), which switches between loading, error and report, and hands the report to
 * RevenueReport and its payments to RevenuePayments. The payments are rows of a list that has all
 * the rest as its header, so the page scrolls as one. RevenuePaymentDelegate measures and paints
 * those rows from one shared layout, which has to agree with what RevenuePaymentRow builds.
 */
#include "views/staff/dashboard/staff_revenue_screen.h"

#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/reader_page.h"
#include "views/staff/common/staff_membership_pieces.h"
#include "views/staff/dashboard/dashboard_cards.h"
#include "views/staff/dashboard/dashboard_hero.h"
#include "views/staff/dashboard/dashboard_parts.h"
#include "views/staff/dashboard/dashboard_texts.h"
#include "views/staff/dashboard/revenue_sources.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_layout.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/bare_layout.h"
#include "widgets/card_column.h"
#include "widgets/drawn_widgets.h"
#include "widgets/focus_ring.h"
#include "widgets/headers.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paged_list_view.h"
#include "widgets/paint_util.h"
#include "widgets/rise_in.h"
#include "widgets/shown_animation.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The height of the bars before ScreenUtil scales it; the month names stand in a band below it.
constexpr qreal barArea = 130;

// Leaves out the currency for the legend, where the card's subtitle already names it beside the
// month's total.
QString plainAmount(double amount)
{
    return Utils::formatAmount(amount);
}

}  // namespace

// The order is that of the labels on the screen's period tabs: a tab's index picks the period
// here, so a period added or moved has to be added or moved in both places.
QStringList revenuePeriods()
{
    return {QStringLiteral("30"), QStringLiteral("90"), QStringLiteral("365"), QStringLiteral("all")};
}

// "30" has no branch of its own: it and an unknown period both end at the last line.
QString revenuePeriodCaption(const QString& period)
{
    if (period == QStringLiteral("90"))
        return tr2(QStringLiteral("In the last 90 days"), QStringLiteral("پچھلے 90 دنوں میں"));
    if (period == QStringLiteral("365"))
        return tr2(QStringLiteral("In the last 12 months"), QStringLiteral("پچھلے 12 ماہ میں"));
    if (period == QStringLiteral("all"))
        return tr2(QStringLiteral("Since the library started on ZARVO"), QStringLiteral("ZARVO پر آغاز سے اب تک"));
    return tr2(QStringLiteral("In the last 30 days"), QStringLiteral("پچھلے 30 دنوں میں"));
}

QString paymentCount(qint64 count)
{
    // Handled before countedText, which would write a number and the plural for 0.
    if (count == 0)
        return tr2(QStringLiteral("No payments"), QStringLiteral("کوئی ادائیگی نہیں"));
    return countedText(count, tr2(QStringLiteral("1 payment"), QStringLiteral("1 ادائیگی")),
                       tr2(QStringLiteral(" payments"), QStringLiteral(" ادائیگیاں")));
}

// The share of the total in percent, or nullopt when there is no positive share to show. For 250
// of 1000 the share is 0.25 and 25 goes through countOf; an amount of 0 or less gives nullopt.
std::optional<qint64> sharePercent(double amount, double total)
{
    // A total of 0, a negative one and a NaN all fail the first test, so the division runs only
    // with a positive, finite total and a finite amount.
    const double share = total > 0 && std::isfinite(total) && std::isfinite(amount) ? amount / total : 0;
    const qint64 percent = Utils::countOf(share * 100);
    return share > 0 ? std::optional<qint64>(percent) : std::nullopt;
}

// Joins the source's label, the subtitle and the date, leaving out what the entry lacks: an event
// without a date reads "Events · Poetry night". The row, its height measure and its accessible
// text all take the line from here, so they cannot differ.
QString revenueDetailLine(const RevenueEntry& entry)
{
    QStringList detail{revenueSourceLook(entry.source).label};
    if (entry.subtitle && !entry.subtitle->isEmpty())
        detail << ownReadingOrder(*entry.subtitle);
    if (entry.date)
        detail << ownReadingOrder(serviceDate(*entry.date, QStringLiteral("yMMMd")));
    return detail.join(QStringLiteral(" · "));
}

namespace {

// The payment row's sizes and looks, shared by the row and its measure.
constexpr int paymentPadding = 10;
constexpr int paymentSpacing = 12;
constexpr int paymentBadge = 34;
constexpr int paymentLineGap = 2;

TextStyle paymentTitleStyle()
{
    return appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold});
}
TextStyle paymentDetailStyle()
{
    return dashboardMuted(TypeScale::caption);
}
TextStyle paymentAmountStyle()
{
    return appTextStyle(TypeScale::body, {.color = AppColors::success, .fontWeight = QFont::Bold});
}
QString paymentAmount(const RevenueEntry& entry)
{
    return Utils::formatAmount(entry.amount, entry.currency);
}

}  // namespace

// Lays out one payment as badge, two lines of text and amount. heightFor repeats this arrangement
// by arithmetic, so a change to a margin, gap, style or line here needs the same change there, or
// the list gives the row the wrong height.
RevenuePaymentRow::RevenuePaymentRow(const RevenueEntry& entry, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("revenuePayment"));
    const RevenueSourceLook look = revenueSourceLook(entry.source);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, paymentPadding, 0, paymentPadding);
    line->setSpacing(paymentSpacing);
    line->addWidget(new TintedIcon(look.icon, look.color, 18, withOpacity(look.color, 0.12), paymentBadge, 10, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(paymentLineGap);
    AppLabel* title = oneLineLabel(entry.title, paymentTitleStyle(), this);
    // The service's title reads in its own direction, from the page's start.
    readInOwnDirection(title);
    texts->addWidget(title);
    const QString detail = revenueDetailLine(entry);
    texts->addWidget(oneLineLabel(detail, paymentDetailStyle(), this));
    // The stretch gives the spare width to the texts: on a narrow row the title and the detail are
    // cut while the amount stays whole.
    line->addLayout(texts, 1);
    const QString amount = paymentAmount(entry);
    line->addWidget(new AppLabel(amount, paymentAmountStyle(), this));
    // Keeps the uncut words, whatever the labels have room to draw.
    m_text = QStringList{entry.title, detail, amount}.join(QLatin1Char('|'));
}

// Finds the height of a row from its texts alone, without building the widget, so that the list
// can measure payments it has not drawn.
int RevenuePaymentRow::heightFor(const RevenueEntry& entry, Qt::LayoutDirection direction)
{
    const auto lineHeight = [](const QString& text, const TextStyle& style, Qt::LayoutDirection in) {
        return AppLabel::naturalSize(text, style, StaffMeasure::labelOptions(false, in)).height();
    };
    // The title is measured in its own direction because the row sets it that way with
    // readInOwnDirection; the other texts follow the page.
    const int texts = lineHeight(entry.title, paymentTitleStyle(), naturalDirection(entry.title)) + paymentLineGap
        + lineHeight(revenueDetailLine(entry), paymentDetailStyle(), direction);
    const int amount = lineHeight(paymentAmount(entry), paymentAmountStyle(), direction);
    // The tallest of badge, texts and amount decides. Texts 30 high lose to the badge of 34, which
    // gives 20 + 34 = 54; texts 40 high give 60.
    return 2 * paymentPadding + std::max({paymentBadge, texts, amount});
}

// Draws the total as a number that runs up to its value. The animation writes the running number
// to m_shown, and once it stops shownText turns to m_total.
RevenueTotal::RevenueTotal(QWidget* parent) : QWidget(parent), m_count(new QVariantAnimation(this))
{
    m_count->setDuration(700);
    m_count->setEasingCurve(easeOutCubic());
    connect(m_count, &QVariantAnimation::valueChanged, this, guarded("revenue total", [this](const QVariant& value) {
                m_shown = value.toReal();
                update();
            }));
    runWhileSeen(m_count, this);
    // The height is held at the size hint, which is one line of the display type.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RevenueTotal::setTotal(double total, const QString& currency)
{
    // The same report again (a refresh) does not count up afresh.
    if (m_set && total == m_total && currency == m_currency)
        return;
    // Lets the first report through the test above even when it equals the values the members
    // start with.
    m_set = true;
    // Has to run before m_total is overwritten, as it compares with the old total. A count cut
    // short goes on from the number on screen, say 3200. At rest, a new total starts from 0, and
    // the same total in another currency starts at its end, so nothing runs.
    const qreal from = m_count->state() != QAbstractAnimation::Stopped ? m_shown : (m_total == total ? total : 0);
    // An infinite or NaN total is kept as 0, which also keeps the animation's end value finite.
    m_total = std::isfinite(total) ? total : 0;
    m_currency = currency;
    // Assistive technology gets the final amount before the count begins, not a number on the way
    // to it.
    setAccessibleName(finalText());
    // Starting an animation that already runs does nothing in Qt, so without the stop a new total
    // would get just what is left of the old 700 ms.
    m_count->stop();
    m_count->setStartValue(from);
    m_count->setEndValue(m_total);
    m_shown = from;
    m_count->start();
}

QString RevenueTotal::shownText() const
{
    // The count runs in whole numbers; it ends on the money exactly as taken.
    if (m_count->state() == QAbstractAnimation::Stopped)
        return finalText();
    // A running 612.4 is written as 612, so the decimals do not flicker during the count.
    return Utils::formatAmount(std::round(m_shown), m_currency);
}

QString RevenueTotal::finalText() const
{
    return Utils::formatAmount(m_total, m_currency);
}

void RevenueTotal::finish()
{
    // Stopping emits no value, so the last number and the repaint are set by hand.
    m_count->stop();
    m_shown = m_total;
    update();
}

QSize RevenueTotal::sizeHint() const
{
    // The style has to be the one paintEvent draws with, or the line would not fit its height; the
    // width is a starting point that the expanding policy stretches.
    return QSize(200, int(std::ceil(lineBoxHeight(displayTextStyle(TypeScale::displayLarge, AppColors::onPrimary)))));
}

void RevenueTotal::paintEvent(QPaintEvent*)
{
    runGuarded("RevenueTotal::paintEvent", [&] {
        QPainter painter(this);
        const TextStyle style = displayTextStyle(TypeScale::displayLarge, AppColors::onPrimary);
        painter.setFont(style.font);
        painter.setPen(style.color);
        // A total wider than the card ends in an ellipsis, measured again at each paint because
        // the text changes while the count runs.
        painter.drawText(rect(), int(Qt::AlignVCenter | Qt::AlignLeading),
                         QFontMetricsF(style.font).elidedText(shownText(), Qt::ElideRight, width()));
    });
}

namespace {

// Makes a run from 0 to 1 that belongs to the widget and repaints it at each step. It carries no
// heights or opacities: shownHeight and shownOpacity blend their own start and target by it.
QVariantAnimation* progressOver(int durationMs, QWidget* widget)
{
    auto* animation = new QVariantAnimation(widget);
    animation->setDuration(durationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
                     guarded("monthly bars", [widget] { widget->update(); }));
    runWhileSeen(animation, widget);
    return animation;
}

qreal progressOf(const QVariantAnimation* animation)
{
    // A stopped run counts as complete. This covers bars whose animation has not started yet and
    // lets finish() jump to the end just by stopping.
    return animation->state() == QAbstractAnimation::Stopped ? 1.0 : animation->currentValue().toReal();
}

}  // namespace

// Two runs share this widget: m_grow moves the bars to new heights and m_fade dims the ones not
// chosen. They are separate so that choosing a month does not make the bars grow again.
MonthlyBars::MonthlyBars(QWidget* parent)
    : QWidget(parent),
      m_grow(progressOver(600, this)),
      m_fade(progressOver(150, this))
{
    // Focus comes by Tab as well as by click, which the arrow keys and the focus ring need.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr2(QStringLiteral("Last 6 months"), QStringLiteral("پچھلے 6 ماہ")));
    // Growth alone is eased; the short fade keeps the default linear curve.
    m_grow->setEasingCurve(easeOutCubic());
}

// Takes a new list of months and grows the bars from where they stand to their new heights. The
// same months again leave the bars and a running animation alone. The selection and the cursor are
// not touched here, so the caller has to drop a selection that the new list no longer covers.
void MonthlyBars::setMonths(const QList<RevenueMonth>& months)
{
    const bool changed = !(months == m_months);
    if (changed) {
        // The heights on screen are read before m_heights and the animation change, since
        // shownHeight depends on both. Read later, the bars would jump before growing.
        QList<qreal> from;
        // m_months is still the old list here: a month at a position it did not have grows from 0.
        for (int i = 0; i < months.size(); ++i)
            from << (i < m_months.size() ? shownHeight(i) : 0.0);
        QList<QList<double>> amounts;
        for (const RevenueMonth& month : months)
            amounts << revenueAmounts(month.amounts);
        m_heightsFrom = from;
        m_heights = ChartGeometry::monthHeights(amounts);
        // The stop is needed for a restart from 0 when an earlier growth is still running.
        m_grow->stop();
        m_grow->start();
    }
    m_months = months;
    update();
}

// The height between the old and the new one at this moment: from 40 to 100 with half the progress
// gives 40 + 60 * 0.5 = 70. A position outside the lists reads as 0.
qreal MonthlyBars::shownHeight(int index) const
{
    const qreal from = m_heightsFrom.value(index);
    return from + (m_heights.value(index) - from) * progressOf(m_grow);
}

// Without a selection the bars are at full strength; with one, the others go to 0.35. Half way
// through the fade from 1 a bar stands at 1 - 0.65 * 0.5 = 0.675.
qreal MonthlyBars::shownOpacity(int index) const
{
    const qreal target = m_selected && *m_selected != index ? 0.35 : 1.0;
    // A bar with no recorded start begins at its target and so does not fade.
    const qreal from = m_opacityFrom.value(index, target);
    return from + (target - from) * progressOf(m_fade);
}

// Sets or clears the chosen month. It emits nothing, so RevenueReport can call it in answer to
// columnChosen without a loop.
void MonthlyBars::setSelected(std::optional<int> selected)
{
    if (selected != m_selected) {
        // Read before m_selected changes, because shownOpacity takes its target from it; a second
        // choice during a fade then starts from the strength on screen.
        QList<qreal> from;
        for (int i = 0; i < m_months.size(); ++i)
            from << shownOpacity(i);
        m_opacityFrom = from;
        m_selected = selected;
        m_fade->stop();
        m_fade->start();
    }
    // The keyboard goes on from the chosen month, also when it was chosen by mouse. Clearing the
    // selection leaves the cursor where it was.
    if (selected)
        m_cursor = *selected;
    // The month's name stands in for a highlight that a screen reader cannot see; an index past
    // the list clears the description instead of reading outside it.
    setAccessibleDescription(selected && *selected < m_months.size()
                                 ? serviceDate(m_months[*selected].month, QStringLiteral("yMMMM"))
                                     + tr2(QStringLiteral(", selected"), QStringLiteral("، منتخب"))
                                 : QString());
    update();
}

void MonthlyBars::finish()
{
    // With both runs stopped, progressOf gives 1 and the bars stand at their final height and
    // strength.
    m_grow->stop();
    m_fade->stop();
    update();
}

QSize MonthlyBars::sizeHint() const
{
    // The bars take 130 and the month names 30, both scaled alike, so paintEvent can put the names
    // in whatever is left under the bar area.
    return QSize(300, int(ScreenUtil::h(barArea) + ScreenUtil::h(30)));
}

// Draws the months in three layers: the bar, dimmed if another is chosen, then the name, then the
// focus ring. The geometry is worked out from left to right, and place() mirrors a box just before
// it is drawn.
void MonthlyBars::paintEvent(QPaintEvent*)
{
    runGuarded("MonthlyBars::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QList<QList<double>> amounts;
        for (const RevenueMonth& month : m_months)
            amounts << revenueAmounts(month.amounts);
        const qreal area = ScreenUtil::h(barArea);
        QList<qreal> heights;
        // The heights of this moment go into the layout, so the bars' boxes come out already
        // animated.
        for (int i = 0; i < m_months.size(); ++i)
            heights << shownHeight(i);
        const QList<ChartGeometry::MonthBar> bars
            = ChartGeometry::layoutMonths(amounts, width(), area, ScreenUtil::w(22), heights);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Months run from the start edge: under Urdu the latest stands at the left.
        const auto place = [&](const QRectF& rect) {
            // At a width of 300, a box from 10 to 50 moves to 250 to 290.
            return rtl ? QRectF(width() - rect.right(), rect.top(), rect.width(), rect.height()) : rect;
        };
        for (int i = 0; i < bars.size(); ++i) {
            const ChartGeometry::MonthBar& bar = bars[i];
            painter.setOpacity(shownOpacity(i));
            // A placeholder has no segments to stack, so it is one small box in a neutral colour.
            if (bar.placeholder) {
                painter.fillPath(roundedBox(place(bar.bar), 2), AppColors::chartPlaceholder);
            } else {
                // The segments are plain rectangles; the clip gives the stack its round top. Save
                // and restore take the clip off again, or it would cut the name below and the bars
                // that follow.
                painter.save();
                painter.setClipPath(ChartGeometry::roundedTopBar(place(bar.bar), 6));
                // Here source is a position in revenueSources. It matches because revenueAmounts
                // filled the amounts in that same order.
                for (const auto& [source, rect] : bar.segments)
                    painter.fillRect(place(rect), revenueSourceLook(revenueSources[size_t(source)]).color);
                painter.restore();
            }
            // Back to full strength, so the name and the ring are not dimmed with the bar.
            painter.setOpacity(1);
            const bool chosen = m_selected == i;
            const TextStyle style = appTextStyle(TypeScale::caption,
                                                 {.color = chosen ? AppColors::ink : AppColors::muted,
                                                  .fontWeight = chosen ? QFont::Bold : QFont::Medium});
            painter.setFont(style.font);
            painter.setPen(style.color);
            const QRectF column = place(bar.column);
            // The name is centred on the column, 6 below the bars; without TextDontClip a name
            // wider than its box would be cut.
            painter.drawText(QRectF(column.left(), area + 6, column.width(), height() - area - 6),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                             serviceDate(m_months[i].month, QStringLiteral("MMM")));
            // The ring marks the keyboard's cursor, which may stand on another month than the
            // chosen one until Space or Return is pressed.
            if (hasFocus() && i == m_cursor)
                FocusRing::paint(painter, {column.adjusted(2, 0, -2, 0), 8});
        }
    });
}

void MonthlyBars::mousePressEvent(QMouseEvent* event)
{
    runGuarded("MonthlyBars::mousePressEvent", [&] {
        qreal x = event->position().x();
        // monthAt counts from the start edge, so under Urdu the click is mirrored as the bars are:
        // at a width of 300, a press at 280 is looked up at 20.
        if (layoutDirection() == Qt::RightToLeft)
            x = width() - x;
        // A press where monthAt finds no month does nothing. The choice itself is made by the
        // receiver, which calls setSelected.
        if (const std::optional<int> index = ChartGeometry::monthAt(x, width(), int(m_months.size())))
            Q_EMIT columnChosen(*index);
    });
}

// Arrows move the cursor without choosing, and Space or Return chooses. Handled keys return early,
// because the base class would ignore the event and pass it on to the parent.
void MonthlyBars::keyPressEvent(QKeyEvent* event)
{
    runGuarded("MonthlyBars::keyPressEvent", [&] {
        const int n = int(m_months.size());
        if (n > 0 && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            // Forward means towards later months: Right in a left-to-right page, Left in a
            // right-to-left one, where both comparisons are false and so equal.
            const bool forward = (event->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight);
            // The cursor stops at both ends and does not wrap; the clamp also brings back one left
            // beyond a list that became shorter.
            m_cursor = std::clamp(m_cursor + (forward ? 1 : -1), 0, n - 1);
            update();
            return;
        }
        if (n > 0 && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
            // setMonths leaves the cursor alone, so it may lie past the end of a shorter list.
            Q_EMIT columnChosen(std::min(m_cursor, n - 1));
            return;
        }
        QWidget::keyPressEvent(event);
    });
}

namespace {

// A white card of the report, holding a column.
class ReportCard : public QWidget
{
public:
    ReportCard(QColor fill, QWidget* parent) : QWidget(parent), m_fill(fill) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("ReportCard::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // The box is set in by the shadow's room whatever the fill, so a card without a shadow
            // lines up with those that have one.
            const QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(dashboardCardShadowRoom()));
            // The cream fill selects the shared card look with border and shadow; another fill
            // gets a plain rounded box.
            if (m_fill == AppColors::cream)
                paintDashboardCard(painter, box);
            else
                painter.fillPath(roundedBox(box, 18), m_fill);
        });
    }

private:
    QColor m_fill;
};

// One line of large type that shrinks until it fits its width.
class FittedText : public QWidget
{
public:
    // The width policy ignores the hint, so a long amount cannot widen its tile and push the grid
    // apart; the type shrinks instead.
    explicit FittedText(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed); }

    void setText(const QString& text)
    {
        m_text = text;
        update();
    }

    // The size the text is drawn at in a width: its step, made smaller by half points down
    // to half of it.
    qreal fittedSize(qreal width) const
    {
        qreal size = TypeScale::pageTitle;
        // With a step of 20 the sizes tried are 20, 19.5 and so on, ending at 10 even if the text
        // is still too wide, which bounds the loop and keeps the amount readable.
        while (size > TypeScale::pageTitle / 2
               && QFontMetricsF(dashboardHeading(size).font).horizontalAdvance(m_text) > width)
            size -= 0.5;
        return size;
    }

    QSize sizeHint() const override
    {
        // The height is that of the full size, so tiles keep one height whether or not their
        // amounts shrink.
        return QSize(80, int(std::ceil(lineBoxHeight(dashboardHeading(TypeScale::pageTitle)))));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("FittedText::paintEvent", [&] {
            QPainter painter(this);
            const TextStyle style = dashboardHeading(fittedSize(width()));
            painter.setFont(style.font);
            painter.setPen(style.color);
            painter.drawText(rect(), int(Qt::AlignVCenter | Qt::AlignLeading), m_text);
        });
    }

private:
    QString m_text;
};

// A source's tile: icon, share, amount (shrunk to fit), label and payment count.
class SourceTile : public ReportCard
{
public:
    // Builds the tile with its fixed parts; the share, amount and count stay empty until show()
    // fills them.
    SourceTile(RevenueSource source, QWidget* parent) : ReportCard(AppColors::cream, parent)
    {
        const RevenueSourceLook look = revenueSourceLook(source);
        auto* column = new QVBoxLayout(this);
        // The padding starts from the box inside the shadow's room, not from the widget's edge.
        column->setContentsMargins(dashboardCardShadowRoom() + QMargins(14, 14, 14, 14));
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->addWidget(new TintedIcon(look.icon, look.color, 20, withOpacity(look.color, 0.12), 36, 11, this));
        top->addStretch(1);
        m_share = new AppLabel(QString(),
                               appTextStyle(TypeScale::note, {.color = look.color, .fontWeight = QFont::Bold}), this);
        top->addWidget(m_share, 0, Qt::AlignTop);
        column->addLayout(top);
        m_amount = new FittedText(this);
        column->addWidget(m_amount);
        column->addWidget(oneLineLabel(
            look.label, appTextStyle(TypeScale::label, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
            this));
        m_count = oneLineLabel(QString(), dashboardMuted(TypeScale::caption), this);
        column->addWidget(m_count);
        m_label = look.label;
    }

    void show(double amount, qint64 count, double total, const QString& currency)
    {
        const std::optional<qint64> percent = sharePercent(amount, total);
        // No positive share leaves the corner empty and not at 0%.
        m_share->setText(percent ? Utils::formatCount(*percent) + QLatin1Char('%') : QString());
        m_amountText = Utils::formatAmount(amount, currency);
        m_count->setText(paymentCount(count));
        m_amount->setText(m_amountText);
        // The name for assistive technology gives label, amount and count, and leaves the share
        // out.
        setAccessibleName(QStringList{m_label, m_amountText, m_count->text()}.join(QStringLiteral(", ")));
    }

    QString text() const
    {
        // An empty share still keeps its place, so two bars stand side by side. The amount comes
        // from m_amountText because FittedText does not give its text back.
        return QStringList{m_label, m_amountText, m_share->text(), m_count->text()}.join(QLatin1Char('|'));
    }

private:
    QString m_label;
    QString m_amountText;
    AppLabel* m_share;
    FittedText* m_amount;
    AppLabel* m_count;
};

}  // namespace

// Builds the report once, empty; setReport fills it as often as a report arrives. Tiles and legend
// are both made in the order of revenueSources, and later code finds a source's tile or legend
// entry by that position.
RevenueReport::RevenueReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("revenueReport"));
    const QMargins room = dashboardCardShadowRoom();
    // The boxes are to stand 14 apart, and each card already brings its shadow's room. With 10
    // above and 10 below, the spacing becomes -6 and the widgets overlap while their boxes do not.
    auto* column = bareColumn(this, 14 - room.top() - room.bottom());

    auto* totalCard = new ReportCard(AppColors::primary, this);
    totalCard->setObjectName(QStringLiteral("revenueTotalCard"));
    auto* totalColumn = new QVBoxLayout(totalCard);
    totalColumn->setContentsMargins(room + QMargins(20, 18, 20, 18));
    totalColumn->setSpacing(6);
    const QString heading = tr2(QStringLiteral("Total earned"), QStringLiteral("کل آمدنی"));
    totalColumn->addWidget(new AppLabel(
        loc().isUrdu() ? heading : heading.toUpper(),
        appTextStyle(
            TypeScale::caption,
            {.color = withOpacity(AppColors::onPrimary, 0.8), .fontWeight = QFont::Bold, .letterSpacing = 1.2}),
        totalCard));
    m_total = new RevenueTotal(totalCard);
    m_total->setObjectName(QStringLiteral("revenueTotal"));
    totalColumn->addWidget(m_total);
    m_caption = new AppLabel(
        QString(), appTextStyle(TypeScale::label, {.color = withOpacity(AppColors::onPrimary, 0.85)}), totalCard);
    totalColumn->addWidget(m_caption);
    m_others = new CardColumn(2, totalCard);
    totalColumn->addWidget(m_others);
    m_share = new RevenueShareBar(8, true, totalCard);
    m_share->setObjectName(QStringLiteral("revenueShareBar"));
    totalColumn->addSpacing(6);
    totalColumn->addWidget(m_share);
    column->addWidget(totalCard);

    auto* tiles = new QWidget(this);
    m_tileGrid = new QGridLayout(tiles);
    m_tileGrid->setContentsMargins(0, 0, 0, 0);
    // The tiles overlap by their shadows' room in the same way, for gaps of 10 between the boxes.
    m_tileGrid->setHorizontalSpacing(10 - room.left() - room.right());
    m_tileGrid->setVerticalSpacing(10 - room.top() - room.bottom());
    for (const RevenueSource source : revenueSources) {
        auto* tile = new SourceTile(source, tiles);
        tile->setObjectName(QStringLiteral("sourceTile") + revenueSourceName(source));
        m_tiles << tile;
    }
    column->addWidget(tiles);
    // The watch moves the tiles between two and four columns as the layout becomes narrow or wide.
    m_layout = new StaffLayoutWatch(this, [this](bool wide) { layTiles(wide); });
    // Puts the tiles into the grid for the first time.
    layTiles(false);

    m_outstanding = new QWidget(this);
    m_outstanding->setObjectName(QStringLiteral("outstandingNote"));
    m_outstanding->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the fill and the round corners do not spread to the
    // icon and the label inside it.
    m_outstanding->setStyleSheet(
        QStringLiteral("#outstandingNote { background: %1; border-radius: 12px; }").arg(AppColors::owedFill.name()));
    auto* note = new QHBoxLayout(m_outstanding);
    note->setContentsMargins(14, 12, 14, 12);
    note->setSpacing(10);
    note->addWidget(new TintedIcon(AppIcon::InfoOutline, AppColors::owedInk, 20, Qt::transparent, 22, 0, m_outstanding),
                    0, Qt::AlignTop);
    m_outstandingText
        = new AppLabel(QString(), appTextStyle(TypeScale::label, {.color = AppColors::owedInk}), m_outstanding);
    m_outstandingText->setWordWrap(true);
    note->addWidget(m_outstandingText, 1);
    // The note casts no shadow, so a holder gives it the margins the cards have. Showing and
    // hiding goes through the holder too: hiding the note alone would leave these margins as a
    // gap.
    auto* noteHolder = new QWidget(this);
    auto* noteRow = new QVBoxLayout(noteHolder);
    noteRow->setContentsMargins(room);
    noteRow->addWidget(m_outstanding);
    column->addWidget(noteHolder);

    auto* monthly = new QWidget;
    auto* monthlyColumn = bareColumn(monthly, 12);
    m_bars = new MonthlyBars(monthly);
    m_bars->setObjectName(QStringLiteral("monthlyBars"));
    // The bars just report the month that was picked; chooseMonth decides whether that selects or
    // clears it and updates the texts around them.
    connect(m_bars, &MonthlyBars::columnChosen, this,
            guarded("month chosen", [this](int index) { chooseMonth(index); }));
    monthlyColumn->addWidget(m_bars);
    auto* legend = new QGridLayout;
    legend->setHorizontalSpacing(16);
    legend->setVerticalSpacing(6);
    int i = 0;
    for (const RevenueSource source : revenueSources) {
        const RevenueSourceLook look = revenueSourceLook(source);
        auto* entry = new QWidget(monthly);
        auto* row = bareRow(entry, 6);
        // An icon of size 0 in a transparent colour leaves the bare tile, which serves as the
        // legend's colour mark.
        row->addWidget(new TintedIcon(AppIcon::Check, Qt::transparent, 0, look.color, 9, 3, entry), 0,
                       Qt::AlignVCenter);
        auto* label = oneLineLabel(look.label, dashboardMuted(TypeScale::note), entry);
        row->addWidget(label, 1);
        // Two entries in a row: the one at index 3 goes to row 1, column 1.
        legend->addWidget(entry, i / 2, i % 2);
        m_legend << label;
        ++i;
    }
    monthlyColumn->addLayout(legend);
    m_monthly = new DashboardCard(tr2(QStringLiteral("Last 6 months"), QStringLiteral("پچھلے 6 ماہ")), QString(),
                                  nullptr, monthly, this);
    m_monthly->setObjectName(QStringLiteral("monthlyCard"));
    column->addWidget(m_monthly);
    // The latest payments follow as the rows of the screen's list.
}

// Places the tiles anew when the number of columns changes, and does nothing when it stays the
// same, so a resize within one layout costs no work.
void RevenueReport::layTiles(bool wide)
{
    const int columns = wide ? 4 : 2;
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Takes the tiles out of the grid without deleting them, so that no tile stays in its old
    // cell.
    for (QWidget* tile : m_tiles)
        m_tileGrid->removeWidget(tile);
    // The tile at index 3 goes to row 1, column 1 in two columns, and to row 0, column 3 in four.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tileGrid->addWidget(m_tiles[i], i / columns, i % columns);
    // All four stretches are set, not just those in use: after going from four columns to two, the
    // empty ones would otherwise still claim half the width.
    for (int c = 0; c < 4; ++c)
        m_tileGrid->setColumnStretch(c, c < columns ? 1 : 0);
}

// Fills the whole report from one answer, also when a refresh brings it again. The parts then
// decide for themselves what has to move: the total and the bars stay still for equal values.
void RevenueReport::setReport(const StaffRevenue& report, const QString& period)
{
    // Kept because a month chosen later reads its amounts from here.
    m_report = report;
    m_total->setTotal(report.total, report.currency);
    m_caption->setText(revenuePeriodCaption(period));
    // The lines of the last report go first, or the other currencies would pile up with each
    // refresh.
    m_others->clear();
    for (const RevenueCurrencyTotal& other : report.otherCurrencies)
        // A left-to-right mark keeps the "+" before the amount in Urdu too.
        m_others->add(new AppLabel(
            QStringLiteral("\u200E+ ") + Utils::formatAmount(other.total, other.currency),
            appTextStyle(TypeScale::label, {.color = AppColors::onPrimary, .fontWeight = QFont::DemiBold}), m_others));
    m_share->setReport(report);
    for (int i = 0; i < m_tiles.size(); ++i) {
        // The position links tile and source, as the constructor made the tiles in this order;
        // m_tiles holds SourceTile objects alone, which is what the cast relies on.
        const RevenueSource source = revenueSources[size_t(i)];
        static_cast<SourceTile*>(m_tiles[i])
            ->show(report.totals.value(source, 0), report.counts.value(source, 0), report.total, report.currency);
    }
    // With nothing owed, the holder goes together with its margins.
    m_outstanding->parentWidget()->setVisible(report.finesOutstanding > 0);
    m_outstandingText->setText(
        Utils::formatAmount(report.finesOutstanding, report.currency)
        + tr2(QStringLiteral(" in fines not paid yet"), QStringLiteral(" جرمانے ابھی ادا نہیں ہوئے")));

    // A refresh keeps the chosen month unless the new list no longer has it.
    m_bars->setMonths(report.monthly);
    // The selection is a position: 5 in a list of 4 months is cleared, while 2 stays and now names
    // whatever month stands there.
    if (m_bars->selected() && *m_bars->selected() >= report.monthly.size())
        m_bars->setSelected(std::nullopt);
    // Needed even when the selection stays, as the month's amounts may have changed.
    showMonth();
}

// Choosing the selected month again clears the choice, so the same click or key opens and closes
// the breakdown.
void RevenueReport::chooseMonth(int index)
{
    m_bars->setSelected(m_bars->selected() == index ? std::nullopt : std::optional<int>(index));
    showMonth();
}

// Writes the card's subtitle and the legend for the selection. setReport and chooseMonth both end
// here, so the texts follow either change.
void RevenueReport::showMonth()
{
    const std::optional<int> selected = m_bars->selected();
    // The bounds are tested again, so that the month is not read outside the report.
    const bool chosen = selected && *selected < m_report.monthly.size();
    if (chosen) {
        const RevenueMonth& month = m_report.monthly[*selected];
        m_monthly->setSubtitle(serviceDate(month.month, QStringLiteral("yMMMM")) + QStringLiteral(" · ")
                               + Utils::formatAmount(month.total(), m_report.currency));
    } else {
        m_monthly->setSubtitle(
            tr2(QStringLiteral("Tap a month for its breakdown"), QStringLiteral("تفصیل کے لیے کسی مہینے پر ٹیپ کریں")));
    }
    for (int i = 0; i < m_legend.size(); ++i) {
        const RevenueSource source = revenueSources[size_t(i)];
        const QString label = revenueSourceLook(source).label;
        // The text is built from the bare label each time, so an earlier month's amount does not
        // linger; a source without an amount shows 0.
        m_legend[i]->setText(chosen ? label + QLatin1Char(' ')
                                     + plainAmount(m_report.monthly[*selected].amounts.value(source, 0))
                                    : label);
    }
}

QString RevenueReport::monthlySubtitle() const
{
    return m_monthly->subtitle();
}

QStringList RevenueReport::legendTexts() const
{
    QStringList texts;
    for (AppLabel* label : m_legend)
        texts << label->text();
    return texts;
}

QStringList RevenueReport::tileTexts() const
{
    QStringList texts;
    for (QWidget* tile : m_tiles)
        texts << static_cast<SourceTile*>(tile)->text();
    return texts;
}

bool RevenueReport::showsOutstanding() const
{
    // isHidden asks for the holder's own state. isVisible would also be false while the screen
    // itself is not on show.
    return !m_outstanding->parentWidget()->isHidden();
}

// --- the latest payments

namespace {

// One source for the title, so the height measured for it and the text painted are the same.
QString latestPaymentsTitle()
{
    return tr2(QStringLiteral("Latest payments"), QStringLiteral("تازہ ادائیگیاں"));
}

// The card of the latest payments as DashboardCard lays it out: its padding, the gap
// under its title, and the gap between it and the monthly card above.
constexpr int cardPadding = 16;
constexpr int titleGap = 14;
constexpr int dividerHeight = 3;

// The same gap as between the report's cards, since the first row continues their column from
// inside the list.
int gapAboveCard()
{
    const QMargins room = dashboardCardShadowRoom();
    return 14 - room.top() - room.bottom();
}

// Measuring and painting the title both use these options; with different ones it could take
// another height than the row set aside.
TextBlock::Options titleOptions(Qt::LayoutDirection direction)
{
    return StaffMeasure::labelOptions(true, direction);
}

// Where the card's title and the payment of a row stand, from the row's top.
struct PaymentRowLayout
{
    int cardTop = 0;  // where the row's part of the card starts
    int titleTop = -1;  // the first row only
    // Here -1 means that the row has no such part. 0 could not say so, because a divider does
    // stand at 0, and paintRow therefore tests for 0 or more.
    int dividerTop = -1;  // every row after the first
    int paymentTop = 0;
    int paymentHeight = 0;
    int height = 0;
};

// Works out one row from top to bottom. The height given to the list, the payment's box and the
// painting all come from here, so they agree. A middle row with a payment 54 high takes 3 + 54 =
// 57; as the last row it takes 16 more and the shadow's room below.
PaymentRowLayout layOutPaymentRow(const RevenueEntry& entry, bool first, bool last, int width,
                                  Qt::LayoutDirection direction)
{
    const QMargins room = dashboardCardShadowRoom();
    PaymentRowLayout layout;
    int y = 0;
    if (first) {
        y += gapAboveCard();
        layout.cardTop = y;
        y += room.top() + cardPadding;
        layout.titleTop = y;
        // The width for the title: of 360, with 8 of shadow room at each side, 360 - 16 - 32 = 312
        // are left.
        const int inner = width - room.left() - room.right() - 2 * cardPadding;
        y += AppLabel::heightAt(latestPaymentsTitle(), dashboardHeading(), titleOptions(direction), inner) + titleGap;
    } else {
        layout.dividerTop = y;
        y += dividerHeight;
    }
    layout.paymentTop = y;
    layout.paymentHeight = RevenuePaymentRow::heightFor(entry, direction);
    y += layout.paymentHeight;
    // A single payment is both first and last, so its row gets the title above it and the bottom
    // padding as well.
    if (last)
        y += cardPadding + room.bottom();
    layout.height = y;
    return layout;
}

// The card with its title over the empty state, where the rows would be.
QWidget* noPaymentsCard(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("noPayments"));
    auto* column = bareColumn(holder, 0);
    // The first row would bring this gap itself, so the empty card starts where the filled one
    // does.
    column->setContentsMargins(0, gapAboveCard(), 0, 0);
    auto* empty = new QWidget;
    auto* emptyColumn = bareColumn(empty, 6);
    emptyColumn->addWidget(new TintedIcon(AppIcon::Receipt, AppColors::muted, 28, Qt::transparent, 32, 0, empty), 0,
                           Qt::AlignHCenter);
    auto* title = new AppLabel(tr2(QStringLiteral("No revenue yet"), QStringLiteral("ابھی کوئی آمدنی نہیں")),
                               dashboardHeading(TypeScale::bodyLarge), empty);
    title->setObjectName(QStringLiteral("noPaymentsTitle"));
    title->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(title);
    auto* line = new AppLabel(
        tr2(QStringLiteral("Paid memberships, book sales, paid events and collected fines show up here."),
            QStringLiteral("ادا شدہ رکنیتیں، کتابوں کی فروخت، ادا شدہ تقریبات اور وصول شدہ جرمانے یہاں نظر آئیں گے۔")),
        dashboardMuted(TypeScale::label), empty);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(line);
    auto* card = new DashboardCard(latestPaymentsTitle(), QString(), nullptr, empty, holder);
    card->setObjectName(QStringLiteral("recentCard"));
    column->addWidget(card);
    return holder;
}

}  // namespace

// The latest payments of the report on screen, all in one answer; none while the report
// loads or after it failed. A reset asks for the report again.
class RevenuePayments : public PagedListControllerBase
{
public:
    RevenuePayments(std::function<QCoro::Task<void>()> refresh, QObject* parent)
        : PagedListControllerBase(parent),
          m_refresh(std::move(refresh))
    { }

    // The payments of a report; the same ones again (a refresh) leave the list as it is.
    void show(const QList<RevenueEntry>& entries)
    {
        // Testing m_loaded first matters for a report without payments: its empty list equals the
        // one held at the start, and without the test the list would not be told and the empty
        // card would not appear.
        if (m_loaded && entries == m_entries)
            return;
        ++m_generation;
        m_entries = entries;
        m_loaded = true;
        // One page holds all the payments, so the total is their number and loadMore has nothing
        // to add.
        m_page = 1;
        m_total = m_entries.size();
        // Emitted last, when entries, page and total fit together for whoever reads them in
        // answer.
        Q_EMIT changed();
    }

    void clear()
    {
        // Nothing was loaded, so there is nothing to announce; show() on the screen calls this for
        // loading and for errors alike.
        if (!m_loaded)
            return;
        ++m_generation;
        m_entries.clear();
        m_loaded = false;
        m_page = 0;
        m_total = 0;
        Q_EMIT changed();
    }

    const QList<RevenueEntry>& entries() const { return m_entries; }
    // Gives null for a position outside the list. The pointer leads into m_entries, so it must not
    // be kept past the next show() or clear().
    const RevenueEntry* entry(qsizetype record) const
    {
        return record >= 0 && record < m_entries.size() ? &m_entries[record] : nullptr;
    }
    qsizetype itemCount() const override { return m_entries.size(); }
    QCoro::Task<void> loadMore() override { co_return; }
    // Goes back to the screen's request for the report; the payments return through show() with
    // the rest of it.
    QCoro::Task<void> reset() override { return m_refresh(); }

private:
    std::function<QCoro::Task<void>()> m_refresh;
    QList<RevenueEntry> m_entries;
};

// Payments are painted through RevenuePaymentRow widgets made on demand from an entry, so the list
// needs no live widget for each row.
struct RevenuePaymentDelegate::Drawn
{
    DrawnWidgets<RevenueEntry, RevenuePaymentRow> rows{
        [](const RevenueEntry& entry) { return std::make_unique<RevenuePaymentRow>(entry); }};
};

// The two callbacks are all the delegate knows of the payments, and they are asked afresh at each
// measure and paint, so it holds no copy that could go stale.
RevenuePaymentDelegate::RevenuePaymentDelegate(EntryAt entryAt, Count count, QObject* parent)
    : PagedListDelegate(parent),
      m_entryAt(std::move(entryAt)),
      m_count(std::move(count)),
      m_drawn(std::make_unique<Drawn>())
{ }

// Defined here because the deletion of m_drawn needs the full type of Drawn.
RevenuePaymentDelegate::~RevenuePaymentDelegate() = default;

int RevenuePaymentDelegate::rowHeight(qsizetype record, int width) const
{
    const RevenueEntry* entry = m_entryAt(record);
    if (!entry)
        return 0;
    // The first and last rows carry the card's title and bottom edge, so a row's height depends on
    // its position. No style option comes with this call, so the application's direction is used.
    return layOutPaymentRow(*entry, record == 0, record == m_count() - 1, width, QGuiApplication::layoutDirection())
        .height;
}

// The payment's box inside a row, without title, divider, padding and shadow room. paintRow draws
// the payment and its focus ring in it.
QRect RevenuePaymentDelegate::paymentRect(const QRect& row, qsizetype record) const
{
    const RevenueEntry* entry = m_entryAt(record);
    if (!entry)
        return {};
    const PaymentRowLayout layout = layOutPaymentRow(*entry, record == 0, record == m_count() - 1, row.width(),
                                                     QGuiApplication::layoutDirection());
    const QMargins room = dashboardCardShadowRoom();
    // A row at 0 that is 360 wide, with 8 of shadow room at each side, has its payment at 24 and
    // 312 wide.
    return QRect(row.left() + room.left() + cardPadding, row.top() + layout.paymentTop,
                 row.width() - room.left() - room.right() - 2 * cardPadding, layout.paymentHeight);
}

// Paints the row's share of the card first, then title or divider, the payment and the focus ring
// on top. The list's rows touch, so the shares join into one card.
void RevenuePaymentDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const
{
    const RevenueEntry* entry = m_entryAt(record);
    if (!entry)
        return;
    const QRect row = option.rect;
    const bool first = record == 0;
    const PaymentRowLayout layout
        = layOutPaymentRow(*entry, first, record == m_count() - 1, row.width(), option.direction);
    // The painter goes on to other rows, so its state is put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Starting at cardTop leaves the gap above the card in the page's colour.
    paintDashboardCardPart(*painter, QRectF(row.adjusted(0, layout.cardTop, 0, 0)), first, record == m_count() - 1);
    const QRect payment = paymentRect(row, record);
    if (layout.titleTop >= 0) {
        TextBlock title(latestPaymentsTitle(), dashboardHeading(), titleOptions(option.direction));
        title.layout(payment.width());
        title.draw(*painter, QPointF(payment.left(), row.top() + layout.titleTop));
    }
    // The line is 1 high within the divider's 3; 3 / 2 is 1 in whole numbers, which puts it in the
    // middle.
    if (layout.dividerTop >= 0)
        painter->fillRect(QRect(payment.left(), row.top() + layout.dividerTop + dividerHeight / 2, payment.width(), 1),
                          AppColors::track);
    // The row widget is drawn only when exposes() reports the payment's box for this painter.
    if (exposes(painter, payment))
        m_drawn->rows.paint(*painter, payment, *entry, option.direction);
    // The ring reaches 8 into the card's padding of 16 at both sides, so it clears the text and
    // stays inside the card.
    if (option.state & QStyle::State_HasFocus)
        FocusRing::paint(*painter, {QRectF(payment).adjusted(-8, 2, 8, -2), 8});
    painter->restore();
}

// Reads title, detail and amount in the order the row shows them, uncut even where the drawn lines
// end in an ellipsis.
QString RevenuePaymentDelegate::rowAccessibleText(qsizetype record) const
{
    const RevenueEntry* entry = m_entryAt(record);
    if (!entry)
        return {};
    return QStringList{entry->title, revenueDetailLine(*entry), paymentAmount(*entry)}.join(QStringLiteral(", "));
}

// --- the screen

StaffRevenueScreen::StaffRevenueScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_payments(new RevenuePayments([this] { return refresh(); }, this))
{
    setObjectName(QStringLiteral("staffRevenue"));
    auto* column = bareColumn(this, 0);
    column->addWidget(new SubPageHeader(tr2(QStringLiteral("Revenue"), QStringLiteral("آمدنی"))));

    auto* content = new QWidget;
    auto* body = bareColumn(content, 14);
    // The report's cards keep room for their shadows; the controls above line up
    // with their boxes.
    const QMargins room = dashboardCardShadowRoom();
    auto* switcherHolder = new QWidget(content);
    auto* switcherRow = bareRow(switcherHolder, 0);
    // These margins repeat the shadow's room, as the switcher has none of its own.
    switcherRow->setContentsMargins(room.left(), 0, room.right(), 0);
    auto* switcher = new StaffLibrarySwitcher(container, false, switcherHolder);
    switcher->setObjectName(QStringLiteral("revenueLibrarySwitcher"));
    switcherRow->addWidget(switcher, 0, Qt::AlignLeading);
    switcherRow->addStretch(1);
    const std::optional<StaffProfile> profile = container.read(staffProfileProvider);
    // A switcher needs at least two libraries; without a profile it stays hidden too. The profile
    // is read once, while the screen is built.
    switcherHolder->setVisible(profile && profile->libraries.size() >= 2);
    body->addWidget(switcherHolder);
    const QStringList periods = revenuePeriods();
    // The labels stand in the order of revenuePeriods, which turns a period into a tab here and a
    // tab into a period below.
    m_tabs = new SegmentedChoice({tr2(QStringLiteral("30 days"), QStringLiteral("30 دن")),
                                  tr2(QStringLiteral("90 days"), QStringLiteral("90 دن")),
                                  tr2(QStringLiteral("12 months"), QStringLiteral("12 ماہ")),
                                  tr2(QStringLiteral("All time"), QStringLiteral("تمام"))},
                                 int(periods.indexOf(container.read(staffRevenuePeriodProvider))), false, content);
    m_tabs->setObjectName(QStringLiteral("revenuePeriodTabs"));
    // A tab writes just the provider. The watch at the end of this constructor sets the selected
    // tab from it, so a period set elsewhere moves the tabs as well.
    connect(m_tabs, &SegmentedChoice::chosen, this, guarded("revenue period", [this, periods](int i) {
                m_container.set(staffRevenuePeriodProvider, periods[i]);
            }));
    auto* tabs = new QWidget(content);
    auto* tabRow = bareRow(tabs, 0);
    tabRow->setContentsMargins(room.left(), 0, room.right(), 0);
    m_tabs->setParent(tabs);
    tabRow->addWidget(m_tabs);
    body->addWidget(tabs);
    // The place where show() puts the loading view, the error or the report.
    m_host = new QWidget(content);
    bareColumn(m_host, 0);
    body->addWidget(m_host);
    m_loading = new StaffListLoading(m_host);
    m_host->layout()->addWidget(m_loading);

    // The delegate and the footer call back into the payments. The guarded pointer turns to null
    // when they are deleted, and the callbacks then answer with no entry and a count of 0.
    const QPointer<RevenuePayments> payments(m_payments);
    m_rows = new RevenuePaymentDelegate(
        [payments](qsizetype record) { return payments ? payments->entry(record) : nullptr; },
        [payments] { return payments ? payments->itemCount() : 0; });
    // The controls and the report are the list's header and the payments its rows, so one scroll
    // bar and one pull to refresh serve the whole page.
    m_list = new PagedListView(m_payments, m_rows,
                               {.headers = {content},
                                // The cards' faces, inside their shadows' room, stand on the page's
                                // row edge.
                                .padding = QMarginsF(pageRowInset - room.left(), 8, pageRowInset - room.right(), 28),
                                .footerFor =
                                    [payments](PagedListFooter state, QWidget* parent) {
                                        // The report's own views show loading and failure.
                                        return state == PagedListFooter::Empty && payments && payments->isLoaded()
                                            ? noPaymentsCard(parent)
                                            : new QWidget(parent);
                                    }},
                               this);
    m_list->setObjectName(QStringLiteral("revenueList"));
    column->addWidget(m_list, 1);

    m_period = container.watch(staffRevenuePeriodProvider, this, [this, periods](const QString& period) {
        m_tabs->setSelected(int(periods.indexOf(period)));
    });
}

// Left to QWidget, the deletion of the children could take m_payments before the list.
StaffRevenueScreen::~StaffRevenueScreen()
{
    // The list reads the payments until it goes.
    delete m_list;
}

AppRefreshIndicator* StaffRevenueScreen::refresher() const
{
    return m_list->refreshIndicator();
}

// Gives the payments' texts while the report shows, and an empty list while it loads or after an
// error. A report without payments gives the title of the empty card.
QStringList StaffRevenueScreen::recentTexts() const
{
    if (m_view != View::Report)
        return {};
    if (m_payments->entries().isEmpty())
        return {tr2(QStringLiteral("No revenue yet"), QStringLiteral("ابھی کوئی آمدنی نہیں"))};
    QStringList texts;
    // A row is built for each entry just to take its text, so the result matches what the list
    // paints.
    for (const RevenueEntry& entry : m_payments->entries())
        texts << RevenuePaymentRow(entry).text();
    return texts;
}

void StaffRevenueScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The report is asked for when the screen first shows.
    if (m_started)
        return;
    // Set on the first show; later ones, such as a return to this screen, neither ask again nor
    // add a second watch.
    m_started = true;
    m_revenue
        = m_container.watch(staffRevenueProvider, this, [this](const AsyncValue<StaffRevenue>& value) { show(value); });
    // The watch handles what comes later; the state the provider is in now is passed on by hand.
    show(m_container.read(staffRevenueProvider));
}

// Asks for the report again and ends when the answer is in. Pull to refresh, the retry button and
// a reset of the list all come through here, and the answer itself reaches the page through the
// watch.
QCoro::Task<void> StaffRevenueScreen::refresh()
{
    const QPointer<StaffRevenueScreen> self(this);
    ProviderContainer& container = m_container;
    container.invalidate(staffRevenueProvider);
    try {
        // The screen may be deleted during this wait, so nothing after it touches a member.
        co_await container.future(staffRevenueProvider);
    } catch (...) {
        // The error view shows the failure.
    }
    Q_UNUSED(self);
}

// Turns the provider's value into one of the three views. Views that no longer apply go first,
// then the needed one is made or filled, and the payments follow last.
void StaffRevenueScreen::show(const AsyncValue<StaffRevenue>& value)
{
    // Only a refresh keeps the report on screen while it loads: after a change of
    // period or library the old choice's report must not show.
    const bool refreshing = value.isRefreshing() && value.hasValue() && !value.hasError();
    // A value that is loading without being a refresh shows the loading view, and that includes a
    // retry whose last error is still set; an error shows once nothing is loading.
    View view = View::Report;
    if (value.isLoading() && !refreshing)
        view = View::Loading;
    else if (value.hasError() && !value.isLoading())
        view = View::Error;

    // Outside the Report view the widget is removed, and the next report starts with a fresh one,
    // with no month chosen.
    if (view != View::Report && m_report) {
        m_report->deleteLater();
        m_report->hide();
        m_report = nullptr;
    }
    if (view != View::Error && m_error) {
        // deleteLater, because this can be reached from the retry button inside the very view
        // being removed. Hiding it at once keeps it from showing beside the next view until the
        // event loop deletes it.
        m_error->deleteLater();
        m_error->hide();
        m_error = nullptr;
    }
    if (view == View::Error && !m_error) {
        m_error = new StaffLoadError(
            m_container, value.error(), [this] { spawn(refresh(), QStringLiteral("revenue retry")); }, m_host);
        m_error->setObjectName(QStringLiteral("revenueError"));
        m_host->layout()->addWidget(m_error);
    }
    if (view == View::Report) {
        // A refresh fills the widget already there, so the chosen month stays and equal numbers do
        // not count up again.
        if (!m_report) {
            m_report = new RevenueReport(m_host);
            m_host->layout()->addWidget(m_report);
        }
        m_report->setReport(*value.value(), m_container.read(staffRevenuePeriodProvider));
    }
    m_loading->setVisible(view == View::Loading);
    // Set before the payments announce their change, so recentTexts already answers for the new
    // view.
    m_view = view;
    // Cleared payments count as not loaded, so under the loading and error views the list has no
    // rows and its footer does not claim that there is no revenue.
    if (view == View::Report)
        m_payments->show(value.value()->recent);
    else
        m_payments->clear();
}
