/*
 * Builds and paints the selectable rows of the joining page and the round mark that starts them.
 * RadioOption lays out a horizontal row beginning with a RadioMark; PlanOption and
 * PaymentMethodOption append their labels to that row and paint their own background. Selection
 * arrives through SelectableButton: selectionChanged() hands it to the mark and repaints the row.
 * The paint methods read the current state and change none of it.
 */
#include "views/reader/subscribe/subscribe_parts.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/plan_text.h"
#include "views/common/reader_page.h"
#include "widgets/app_label.h"
#include "widgets/paint_util.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr qreal planBorderChosen = 1.5;
constexpr qreal planBorder = 1;

// The chosen plan's fill: a light wash of teal on white.
QColor chosenFill()
{
    return lerpColor(AppColors::surface, AppColors::primary, 0.07);
}

// The tint a hovered or pressed row shows, within its rounded box.
void paintTint(QPainter& painter, const QPainterPath& shape, qreal opacity)
{
    if (opacity > 0)
        painter.fillPath(shape, withOpacity(AppColors::primary, opacity));
}

}  // namespace

// --- RadioMark

RadioMark::RadioMark(bool on, QWidget* parent) : QWidget(parent), m_on(on)
{
    // Presses pass through to the row beneath; without this the mark would be a dead spot in the
    // button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RadioMark::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

QSize RadioMark::sizeHint() const
{
    // Rounded up, so a scaled size with a fraction still fits in whole pixels: 22.4 asks for 23.
    const int edge = qCeil(20_r);
    return QSize(edge, edge);
}

void RadioMark::paintEvent(QPaintEvent*)
{
    runGuarded("RadioMark::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring stays round and centred when the widget is not square: at 24 by 20 the edge is
        // 20 and the box starts 2 pixels in.
        const qreal edge = qMin(width(), height());
        const QRectF box(QPointF((width() - edge) / 2, (height() - edge) / 2), QSizeF(edge, edge));
        // A tenth of the edge, but no thinner than 1.5: an edge of 20 gives 2, one of 12 gives 1.5
        // rather than 1.2.
        const qreal stroke = qMax<qreal>(1.5, edge / 10);
        painter.setPen(QPen(m_on ? AppColors::primary : AppColors::hint, stroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(insideStroke(box, stroke));
        if (m_on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::primary);
            const qreal dot = edge * 0.5;
            painter.drawEllipse(QRectF(box.center() - QPointF(dot / 2, dot / 2), QSizeF(dot, dot)));
        }
    });
}

// --- RadioOption

RadioOption::RadioOption(const QString& label, bool selected, const QMargins& padding, QWidget* parent)
    : SelectableButton(label, selected, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(padding);
    m_row->setSpacing(int(12_w));
    // The mark takes its first state from the argument: a virtual call made by the base
    // constructor would not reach selectionChanged() here.
    m_mark = new RadioMark(selected, this);
    m_row->addWidget(m_mark, 0, Qt::AlignVCenter);
}

void RadioOption::selectionChanged()
{
    m_mark->setOn(isSelected());
    // setOn() repaints the mark alone; PlanOption's fill and border depend on the selection too,
    // so the row needs its own repaint.
    update();
}

// --- PlanOption

PlanOption::PlanOption(const MembershipPlan& plan, bool selected, QWidget* parent)
    : RadioOption(plan.name.value_or(QString()), selected, QMargins(int(14_w), int(12_h), int(14_w), int(12_h)),
                  parent),
      m_plan(plan)
{
    setObjectName(QStringLiteral("planOption"));
    const QString price = planPriceText(plan);
    setAccessibleName(plan.name.value_or(QString()) + QStringLiteral(", ") + price);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(3_h));
    texts->addWidget(ownOrderLabel(
        plan.name.value_or(QString()),
        appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}), "planName", this));
    texts->addWidget(ownOrderLabel(planDetailsText(plan), appTextStyle(TypeScale::label, {.color = AppColors::muted}),
                                   "planDetails", this));
    row()->addLayout(texts, 1);
    AppLabel* priceLabel = ownOrderLabel(
        price, appTextStyle(TypeScale::bodyLarge, {.color = AppColors::primary, .fontWeight = QFont::Bold}),
        "planPrice", this);
    priceLabel->setWordWrap(false);
    row()->addWidget(priceLabel, 0, Qt::AlignVCenter);
}

void PlanOption::paintEvent(QPaintEvent*)
{
    runGuarded("PlanOption::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isSelected();
        const qreal stroke = chosen ? planBorderChosen : planBorder;
        const QPainterPath shape = roundedBox(insideStroke(QRectF(rect()), stroke), 14_r);
        // Fill, tint, then outline: drawn later, the tint would colour the inner part of the
        // border. The painter's brush is still the default empty one, so drawPath adds the line
        // alone.
        painter.fillPath(shape, chosen ? chosenFill() : AppColors::surface);
        paintTint(painter, shape, stateLayerOpacity());
        painter.setPen(QPen(chosen ? AppColors::primary : AppColors::outline, stroke));
        painter.drawPath(shape);
    });
}

// --- PaymentMethodOption

PaymentMethodOption::PaymentMethodOption(const PaymentMethod& method, bool selected, QWidget* parent)
    : RadioOption(method.name.value_or(QString()), selected, QMargins(int(6_w), int(8_h), int(6_w), int(8_h)), parent),
      m_method(method)
{
    setObjectName(QStringLiteral("paymentMethodOption"));
    row()->addWidget(
        ownOrderLabel(method.name.value_or(QString()),
                      appTextStyle(TypeScale::rowTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
                      "paymentMethodName", this),
        1);
}

void PaymentMethodOption::paintEvent(QPaintEvent*)
{
    runGuarded("PaymentMethodOption::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The selection shows in the mark alone, so this row paints just the tint, over its whole
        // area as there is no border to leave room for.
        paintTint(painter, roundedBox(QRectF(rect()), 10_r), stateLayerOpacity());
    });
}
