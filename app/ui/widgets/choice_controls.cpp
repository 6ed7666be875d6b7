/*
 * Draws a checkbox and a selectable chip whose colours ease from one state to the next. Each
 * control lists its target colours in a fixed order and hands them to a ColorTransition, which
 * blends old and new and has the owner repaint; paintEvent reads the blend back by the same
 * indexes. The constructors jump to the first colours, and later changes of state move towards
 * theirs.
 */
#include "widgets/choice_controls.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/paint_util.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr qreal checkboxEdge = 22_r;
// Larger than the drawn square: unscaled, 40 against 22 leaves 9 on each side for the round hover
// tint.
constexpr qreal checkboxTarget = 2 * 20_r;
constexpr qreal chipPaddingX = 13_w;
constexpr qreal chipPaddingY = 7_h;
constexpr qreal chipInkAir = 2_h;
constexpr qreal chipIconGap = 4_w;
constexpr qreal chipIconSize = 14_r;

TextStyle chipTextStyle(const QColor& color, qreal size = TypeScale::note)
{
    return appTextStyle(size, {.color = color, .fontWeight = QFont::DemiBold});
}

}  // namespace

// Both lists hold invalid colours until the first jumpTo(), so an owner calls that in its
// constructor. The animation is a child of the owner and is deleted with it; its value is the
// progress from 0 to 1, not a colour.
ColorTransition::ColorTransition(QWidget* owner, int durationMs, int colorCount)
    : m_owner(owner),
      m_animation(new QVariantAnimation(owner)),
      m_from(colorCount),
      m_to(colorCount)
{
    m_animation->setDuration(durationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, owner,
                     guarded("ColorTransition", [owner] { owner->update(); }));
}

QColor ColorTransition::shown(int index) const
{
    // When nothing is running the target counts as reached. Reading the animation's value
    // regardless would give the start colours before its first run.
    const qreal t = m_animation->state() == QAbstractAnimation::Running ? m_animation->currentValue().toReal() : 1.0;
    return lerpColor(m_from.value(index), m_to.value(index), t);
}

void ColorTransition::moveTo(const QList<QColor>& colors)
{
    // Setting the same state again must not restart an easing that is under way.
    if (colors == m_to)
        return;
    if (!m_owner->isVisible()) {
        jumpTo(colors);
        return;
    }
    // The shown colours are collected before the lists change and before stop(), because shown()
    // depends on both. After stop() it would return the old target, and an easing interrupted
    // halfway would jump.
    QList<QColor> current;
    for (int i = 0; i < m_to.size(); ++i)
        current.append(shown(i));
    m_from = current;
    m_to = colors;
    m_animation->stop();
    m_animation->start();
}

// Does not ask for a repaint: it is used while the owner is being built or is not visible, and
// showing the widget paints it anyway.
void ColorTransition::jumpTo(const QList<QColor>& colors)
{
    m_animation->stop();
    m_from = colors;
    m_to = colors;
}

AppCheckbox::AppCheckbox(bool value, QWidget* parent) : KitInteraction(parent), m_transition(this, 120, 3)
{
    // Comes before targetColors(), which reads isChecked().
    setChecked(value);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_transition.jumpTo(targetColors());
}

void AppCheckbox::setValue(bool value)
{
    setChecked(value);
    m_transition.moveTo(targetColors());
}

void AppCheckbox::setHasError(bool hasError)
{
    m_hasError = hasError;
    m_transition.moveTo(targetColors());
}

// An error outranks the checked state, but for the border only: a checked box in error keeps its
// sage fill and teal mark.
QColor AppCheckbox::borderColor() const
{
    if (m_hasError)
        return AppColors::error;
    return isChecked() ? AppColors::primary : AppColors::hint;
}

// Border, fill and check mark.
QList<QColor> AppCheckbox::targetColors() const
{
    // The mark of an unchecked box is transparent and not left out, so the list keeps its three
    // places and the mark can fade in and out.
    return {borderColor(), isChecked() ? AppColors::sage : AppColors::surface,
            isChecked() ? AppColors::primary : QColor(Qt::transparent)};
}

// Qt calls this on a click to move to the next state. The base version is not called, so
// isChecked() still has the old value when changed() is emitted, and the box stays as it was
// unless setValue() follows.
void AppCheckbox::nextCheckState()
{
    Q_EMIT changed(!isChecked());
}

QSize AppCheckbox::sizeHint() const
{
    const int edge = int(std::ceil(checkboxTarget));
    return QSize(edge, edge);
}

QSize AppCheckbox::minimumSizeHint() const
{
    return sizeHint();
}

// QCheckBox would ask the style where its indicator and label are, but this box is drawn by hand,
// so the whole widget takes the click, corners included.
bool AppCheckbox::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void AppCheckbox::paintEvent(QPaintEvent*)
{
    runGuarded("AppCheckbox::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF target = rect();
        const qreal opacity = stateLayerOpacity();
        if (opacity > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(AppColors::primary, opacity));
            painter.drawEllipse(target);
        }
        const QRectF square(target.center() - QPointF(checkboxEdge / 2, checkboxEdge / 2),
                            QSizeF(checkboxEdge, checkboxEdge));
        const qreal width = 1.6;
        painter.setPen(QPen(m_transition.shown(0), width));
        painter.setBrush(m_transition.shown(1));
        // Half the stroke comes off the radius, 6 - 0.8 = 5.2 unscaled, so the border's outer edge
        // still curves at 6.
        painter.drawPath(roundedBox(insideStroke(square, width), 6_r - width / 2));
        const QColor check = m_transition.shown(2);
        if (check.alpha() > 0)
            paintIcon(painter, square, AppIcon::Check, 16_r, check);
    });
}

AppChoiceChip::AppChoiceChip(const QString& label, bool selected, QWidget* parent)
    : AppChoiceChip(label, selected, AppChoiceChipOptions{}, parent)
{ }

AppChoiceChip::AppChoiceChip(const QString& label, bool selected, const AppChoiceChipOptions& options, QWidget* parent)
    : SelectableButton(label, selected, parent),
      m_options(options),
      m_transition(this, 200, 3)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_transition.jumpTo(targetColors());
}

// The new selection must already be in isChecked() here, as targetColors() reads it.
void AppChoiceChip::selectionChanged()
{
    m_transition.moveTo(targetColors());
}

void AppChoiceChip::changeEvent(QEvent* event)
{
    // sizeHint() measures the label in the layout direction, so a change of direction can change
    // the width.
    if (event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    SelectableButton::changeEvent(event);
}

// Fill, border, text and icon.
QList<QColor> AppChoiceChip::targetColors() const
{
    // A selected chip's border has the fill's colour, so it disappears without changing the chip's
    // size.
    if (isChecked())
        return {AppColors::primary, AppColors::primary, AppColors::onPrimary};
    return {AppColors::surface, AppColors::outline, AppColors::bodyText};
}

QSize AppChoiceChip::sizeHint() const
{
    // Measured in the direction it is drawn in: a right-to-left run can be wider by a
    // fraction of a pixel, which would elide the label.
    TextBlock label(text(), chipTextStyle(AppColors::bodyText), {.wrap = false, .direction = layoutDirection()});
    label.layout(-1);
    const qreal icon = m_options.trailingIcon ? chipIconGap + chipIconSize : 0;
    const qreal content = qMax(label.size().height(), m_options.trailingIcon ? chipIconSize : 0.0);
    // Urdu's tall strokes may take the padding, but not all of it: inside the border
    // they keep air, as Windows sets them a little taller than they measure here.
    const qreal padding = qMax(chipInkAir, oneLinePadding(chipPaddingY, content, chipTextStyle(AppColors::bodyText)));
    const qreal height = content + 2 * padding;
    // Unscaled, a label 50 wide with an icon gives 26 + 50 + 18 = 94; paintEvent takes the same
    // parts off again to find the label's room.
    return QSize(int(std::ceil(2 * chipPaddingX + label.size().width() + icon)), int(std::ceil(height)));
}

QSize AppChoiceChip::minimumSizeHint() const
{
    return sizeHint();
}

void AppChoiceChip::paintEvent(QPaintEvent*)
{
    runGuarded("AppChoiceChip::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = insideStroke(rect(), 1);
        const qreal radius = box.height() / 2;
        const QColor foreground = m_transition.shown(2);
        painter.setPen(QPen(m_transition.shown(1), 1));
        painter.setBrush(m_transition.shown(0));
        painter.drawPath(roundedBox(box, radius));
        const qreal opacity = stateLayerOpacity();
        // Tinting with the text's colour keeps the hover visible on both the white and the teal
        // fill.
        if (opacity > 0)
            painter.fillPath(roundedBox(box, radius), withOpacity(foreground, opacity));

        const qreal icon = m_options.trailingIcon ? chipIconGap + chipIconSize : 0;
        // Taken from the width the chip really has: 94 leaves the label its 50, while 80 leaves 36
        // and the label has to be set smaller or cut.
        const qreal room = width() - 2 * chipPaddingX - icon;
        // A chip given less than it asked for (a row short of room, a platform that sets
        // text wider) sets its label smaller before it cuts it: a cut line of Urdu may
        // stand taller and wider than the whole word the chip was measured by.
        const TextBlock::Options options{.wrap = false, .direction = layoutDirection()};
        // One function makes the style for both measuring and drawing, so the size chosen is
        // tested in the font that is painted.
        const auto styleAt = [&](qreal size) { return chipTextStyle(foreground, size); };
        TextBlock label(
            text(),
            styleAt(largestSizeThatFits(text(), room, {TypeScale::note, TypeScale::caption, TypeScale::footnote},
                                        styleAt, options)),
            options);
        label.layout(room);
        label.draw(painter, QPointF(visualX(this, chipPaddingX, room), (height() - label.size().height()) / 2));
        if (m_options.trailingIcon) {
            // Placed after the label's room and not after its text, so the icon stays at the end
            // padding when the label is set smaller: 13 + 50 + 4 = 67, and 67 + 14 + 13 = 94.
            const qreal x = chipPaddingX + room + chipIconGap;
            paintIcon(painter,
                      QRectF(visualX(this, x, chipIconSize), (height() - chipIconSize) / 2, chipIconSize, chipIconSize),
                      *m_options.trailingIcon, chipIconSize, foreground, layoutDirection());
        }
    });
}
