/*
 * Paints and lays out the pieces above a list of loans: a card of three counts, a row of tab
 * segments with a sliding thumb, and a round icon button. None of them fetches data. A click on a
 * segment leaves through the chosen signal, and the look changes only when the owner answers with
 * setSelected. The tab row paints the track and thumb itself; its child segments paint their tint
 * and text over them afterwards, so the two classes must agree on corner radius and padding.
 */
#include "views/reader/my_books/my_books_parts.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "theme/shadows.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/reader/my_books/loan_card.h"
#include "widgets/app_label.h"
#include "widgets/paint_util.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// The thumb and the hover tint both round their corners by trackRadius - trackPadding, 10 if 14_r
// comes to 14, which keeps them parallel to the track's own corners. A change to either constant
// moves both.
constexpr qreal trackRadius = 14_r;
constexpr qreal trackPadding = 4;

}  // namespace

// --- LoanSummaryCard

LoanSummaryCard::LoanSummaryCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loanSummary"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(8_w), int(14_h), int(8_w), int(14_h));
    row->setSpacing(0);
    // The order is shared with values and warm in setSummary, which are read by the same index. A
    // fourth label needs a fourth entry in both arrays, or the loop there reads past their end.
    const QStringList labels{tr2(QStringLiteral("Borrowed"), QStringLiteral("مستعار")),
                             tr2(QStringLiteral("Due Soon"), QStringLiteral("جلد واپسی")),
                             tr2(QStringLiteral("Overdue"), QStringLiteral("تاخیر شدہ"))};
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            auto* rule = new QWidget(this);
            rule->setFixedWidth(1);
            // A child widget paints no background from its own palette unless this is on; without
            // it the rule would not show.
            rule->setAutoFillBackground(true);
            QPalette palette = rule->palette();
            palette.setColor(QPalette::Window, AppColors::divider);
            rule->setPalette(palette);
            row->addWidget(rule);
        }
        auto* stat = new QWidget(this);
        auto* column = new QVBoxLayout(stat);
        column->setContentsMargins(int(4_w), 0, int(4_w), 0);
        column->setSpacing(int(2_h));
        auto* label = new AppLabel(labels.at(i), appTextStyle(TypeScale::caption, {.color = AppColors::muted}), stat);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        row->addWidget(stat, 1);
        // The three lists grow in step, so one index finds a column, its figure and its colour.
        // The null figure is a placeholder until setSummary, called at the end, puts a real label
        // there.
        m_stats << stat;
        m_figures << nullptr;
        m_colors << AppColors::ink;
    }
    setSummary(std::nullopt);
}

void LoanSummaryCard::setSummary(const std::optional<LoanSummary>& summary)
{
    const LoanSummary shown = summary.value_or(LoanSummary{});
    const qint64 values[] = {shown.borrowed, shown.dueSoonCount, shown.overdue};
    const QColor warm[] = {AppColors::ink, AppColors::warning, AppColors::error};
    for (qsizetype i = 0; i < m_figures.size(); ++i) {
        // The warning colours start at 1: overdue 0 stays in ink and overdue 2 turns to the error
        // colour. Borrowed is ink at any count, as its entry in warm is ink too.
        const QColor color = values[i] >= 1 ? warm[i] : AppColors::ink;
        // A label's colour is its style's: a new figure takes the old one's place.
        QWidget* stat = m_stats.at(i);
        // On the first call this deletes a null pointer, which does nothing. Later, deleting the
        // label also takes it out of its column's layout, so the figures never pile up.
        delete m_figures.at(i);
        auto* figure = new AppLabel(Utils::formatCount(values[i]), displayTextStyle(TypeScale::headline, color), stat);
        figure->setObjectName(QStringLiteral("summaryFigure%1").arg(i));
        figure->setAlignment(Qt::AlignCenter);
        // The cast holds because the constructor gives each column a QVBoxLayout. Index 0 puts the
        // figure above the caption, which was added first.
        static_cast<QVBoxLayout*>(stat->layout())->insertWidget(0, figure);
        m_figures[i] = figure;
        m_colors[i] = color;
    }
}

QStringList LoanSummaryCard::figures() const
{
    QStringList shown;
    // No null check is needed: the constructor has replaced the placeholders before anyone can
    // call this.
    for (const AppLabel* figure : m_figures)
        shown << figure->text();
    return shown;
}

void LoanSummaryCard::paintEvent(QPaintEvent*)
{
    runGuarded("LoanSummaryCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1-pixel stroke centred on the widget's edge would lose its outer half to clipping,
        // hence the fitted box.
        const QRectF box = insideStroke(rect(), 1);
        painter.setPen(QPen(AppColors::outline, 1));
        painter.setBrush(AppColors::surface);
        painter.drawRoundedRect(box, 16_r, 16_r);
    });
}

// --- MyBooksTabSegment

MyBooksTabSegment::MyBooksTabSegment(const QString& key, const QString& label, bool selected, QWidget* parent)
    : SelectableButton(label.toUpper(), selected, parent),
      m_key(key)
{
    setObjectName(QStringLiteral("myBooksTab_%1").arg(key));
    // The ignored width hint leaves the width to the row's equal stretch, so a long label cannot
    // widen its segment. The height stays at the hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize MyBooksTabSegment::sizeHint() const
{
    return QSize(qCeil(80_w), qCeil(38_h));
}

QSize MyBooksTabSegment::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void MyBooksTabSegment::paintEvent(QPaintEvent*)
{
    runGuarded("MyBooksTabSegment::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(AppColors::primary, tint));
            painter.drawRoundedRect(QRectF(rect()), trackRadius - trackPadding, trackRadius - trackPadding);
        }
        const TextStyle style = appTextStyle(TypeScale::note,
                                             {.color = isSelected() ? AppColors::primary : AppColors::muted,
                                              .fontWeight = QFont::Bold,
                                              .letterSpacing = 0.6});
        TextBlock label(text(), style,
                        {.wrap = false, .maxLines = 1, .alignment = Qt::AlignHCenter, .direction = layoutDirection()});
        const qreal inset = 4;
        // In a segment 6 wide, 6 - 8 would give -2; the text width is held at 0 instead.
        label.layout(qMax<qreal>(0, width() - 2 * inset));
        label.draw(painter, QPointF(inset, (height() - label.size().height()) / 2));
    });
}

// --- MyBooksTabs

MyBooksTabs::MyBooksTabs(const QList<QPair<QString, QString>>& tabs, const QString& selected, QWidget* parent)
    : QWidget(parent),
      m_selected(selected),
      m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("myBooksTabs"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(trackPadding), int(trackPadding), int(trackPadding), int(trackPadding));
    row->setSpacing(0);
    for (const auto& [key, label] : tabs) {
        auto* segment = new MyBooksTabSegment(key, label, key == selected, this);
        // The key is copied into the handler, which outlives this loop. Nothing is selected here;
        // the click is only reported.
        connect(segment, &QAbstractButton::clicked, this,
                guarded("MyBooksTabs segment", [this, key = key] { Q_EMIT chosen(key); }));
        row->addWidget(segment, 1);
        m_segments << segment;
    }
    // An unknown key gives -1, held at 0 as a starting place for a later slide. paintEvent draws
    // no thumb while the selected key is unknown.
    m_thumb = qMax(0, indexOf(selected));
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            guarded("MyBooksTabs slide", [this](const QVariant& value) {
                m_thumb = value.toReal();
                update();
            }));
}

MyBooksTabSegment* MyBooksTabs::segment(const QString& key) const
{
    const int index = indexOf(key);
    return index < 0 ? nullptr : m_segments.at(index);
}

int MyBooksTabs::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        if (m_segments.at(i)->key() == key)
            return int(i);
    return -1;
}

// Emits no signal, so an owner may call it while handling chosen without causing a loop. A key
// without a segment is still recorded: all segments become unselected and no slide starts.
void MyBooksTabs::setSelected(const QString& key)
{
    if (key == m_selected)
        return;
    m_selected = key;
    for (MyBooksTabSegment* segment : std::as_const(m_segments))
        segment->setSelected(segment->key() == key);
    const int index = indexOf(key);
    if (index < 0)
        return;
    m_slide->stop();
    // A hidden row has no motion to show, so the thumb jumps to its place.
    if (!isVisible()) {
        m_thumb = index;
        update();
        return;
    }
    // Starts from where the thumb is now: a slide from 0 to 2 interrupted at 1.3 goes on from 1.3
    // without a jump. Both ends must be qreal, since QVariantAnimation does not interpolate
    // between values of different types.
    m_slide->setStartValue(m_thumb);
    m_slide->setEndValue(qreal(index));
    m_slide->start();
}

void MyBooksTabs::paintEvent(QPaintEvent*)
{
    runGuarded("MyBooksTabs::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::displayFill);
        painter.drawRoundedRect(QRectF(rect()), trackRadius, trackRadius);
        if (m_segments.isEmpty() || indexOf(m_selected) < 0)
            return;
        const QRectF inner = QRectF(rect()).adjusted(trackPadding, trackPadding, -trackPadding, -trackPadding);
        const qreal width = inner.width() / m_segments.size();
        // With a width of 308 and three segments, inner is 300 wide and each segment 100. At
        // m_thumb 0 the thumb's left edge is 4 from left to right, and 304 - 0 - 100 = 204 from
        // right to left.
        const qreal start = m_thumb * width;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF thumb(rtl ? inner.right() - start - width : inner.left() + start, inner.top(), width,
                           inner.height());
        const qreal radius = trackRadius - trackPadding;
        // The shadow goes first so that the thumb's fill covers its middle.
        paintBoxShadow(painter, thumb, radius, BoxShadow{withOpacity(AppColors::ink, 0.10), QPointF(0, 1), 4});
        painter.setBrush(AppColors::surface);
        painter.drawRoundedRect(thumb, radius, radius);
    });
}

// --- CircleIconButton

CircleIconButton::CircleIconButton(AppIcon icon, const QString& tooltip, QWidget* parent)
    : KitInteraction(parent),
      m_icon(icon)
{
    setToolTip(tooltip);
    // The button has no text, so the tooltip also names it for screen readers.
    setAccessibleName(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CircleIconButton::sizeHint() const
{
    const int edge = qCeil(40_r);
    return QSize(edge, edge);
}

void CircleIconButton::paintEvent(QPaintEvent*)
{
    runGuarded("CircleIconButton::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keeps the shape a circle in a widget that is not square: at 50 by 40 the edge is 40, and
        // the circle begins 5 from the left.
        const qreal edge = qMin(width(), height());
        const QRectF circle = insideStroke(QRectF((width() - edge) / 2, (height() - edge) / 2, edge, edge), 1);
        painter.setPen(QPen(AppColors::outline, 1));
        painter.setBrush(AppColors::surface);
        painter.drawEllipse(circle);
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(AppColors::primary, tint));
            painter.drawEllipse(circle);
        }
        paintIcon(painter, circle, m_icon, 20_r, AppColors::primary, layoutDirection());
    });
}
