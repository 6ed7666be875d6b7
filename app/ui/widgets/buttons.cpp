/*
 * Sizes and paints three push buttons: a labelled one, a bare icon with a round target, and an
 * icon on a square tile. Each derives its size hint from its stored options, and its paintEvent
 * reads the current state afresh, so setters store the new value and then ask for a repaint, a new
 * layout or both. The labelled button splits its width in one helper that serves both painting and
 * visibleLabel(), so the two cut the text alike. The tile button also runs an animation whose
 * value sets the depth of the painted shadow.
 */
#include "widgets/buttons.h"

#include "theme/app_text_style.h"
#include "theme/shadows.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/paint_util.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr qreal buttonPadding = 14_w;
constexpr qreal leadingIconSize = 18_r;
constexpr qreal leadingIconGap = 8_w;
constexpr qreal trailingIconSize = 16_r;
constexpr qreal trailingIconGap = 6_w;
constexpr qreal boxElevation = 3;

// Callers paint this after the background and before the icon or text, so the tint changes the
// ground and leaves the foreground at full strength.
void paintStateLayer(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal opacity)
{
    if (opacity > 0)
        painter.fillPath(shape, withOpacity(color, opacity));
}

}  // namespace

QString toString(AppButtonStyle style)
{
    // Indexed by the enum's value, so the order must match AppButtonStyle: Outline is 2 and gives
    // "AppButtonStyle.outline". A style added to the enum needs its name at the same position
    // here, or the lookup reads the wrong entry or runs past the end.
    static const char* const names[] = {"primary", "sage", "outline", "amber", "auth", "authSage", "plain"};
    return QStringLiteral("AppButtonStyle.") + QLatin1String(names[int(style)]);
}

AppButtonLook appButtonLook(AppButtonStyle style)
{
    switch (style) {
    case AppButtonStyle::Primary:
    case AppButtonStyle::Auth:
        return {AppColors::primary, AppColors::onPrimary, {}, 0};
    case AppButtonStyle::Sage:
    case AppButtonStyle::AuthSage:
        return {AppColors::sage, AppColors::primary, {}, 0};
    case AppButtonStyle::Outline:
        // The only style with a border: 0x8C / 255 is 140 / 255, so the teal is drawn at about 55%
        // opacity.
        return {AppColors::surface, AppColors::primary, withOpacity(AppColors::primary, 0x8C / 255.0), 1.2};
    case AppButtonStyle::Amber:
        return {AppColors::amberButton, AppColors::warningInk, {}, 0};
    case AppButtonStyle::Plain:
        return {AppColors::surface, AppColors::primary, {}, 0};
    }
    // Each enumerator returns above. Reaching this line, with a number cast to the enum, is
    // undefined behaviour in a release build.
    Q_UNREACHABLE();
}

AppButton::AppButton(const QString& label, AppButtonStyle style, QWidget* parent)
    : AppButton(label, style, AppButtonOptions{}, parent)
{ }

AppButton::AppButton(const QString& label, AppButtonStyle style, const AppButtonOptions& options, QWidget* parent)
    : KitInteraction(parent),
      m_style(style),
      m_options(options)
{
    setLabelText(label);
    // An expanding button takes spare width from its layout; the other kind stays at its size
    // hint. The height is fixed in both cases.
    setSizePolicy(options.expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AppButton::setLabel(const QString& label)
{
    // The natural width depends on the text, so the layout has to ask for the size hint again.
    setLabelText(label);
    updateGeometry();
}

// Changes colours only, so no new layout is needed. While the options hold a look of their own,
// look() prefers it and the new style does not show.
void AppButton::setButtonStyle(AppButtonStyle style)
{
    m_style = style;
    update();
}

void AppButton::setLook(const AppButtonLook& look)
{
    m_options.look = look;
    update();
}

void AppButton::setIcon(std::optional<AppIcon> icon)
{
    m_options.icon = icon;
    // Adding or dropping an icon changes the width, but swapping one for another leaves the size
    // hint as it was, so the repaint is asked for separately.
    updateGeometry();
    update();
}

// Measures the label on one line with no width limit. Rounding up keeps the row from being a
// fraction of a pixel too narrow for its own text.
qreal AppButton::naturalLabelWidth() const
{
    TextBlock block(text(), appTextStyle(m_options.fontSize, {.fontWeight = QFont::DemiBold}), {.wrap = false});
    block.layout(-1);
    return std::ceil(block.size().width());
}

// Shares a width out between the icons and the label; each icon's share includes its gap. With
// unscaled sizes, a 200 wide button with a leading icon has 200 - 28 - 26 = 146 left: a label of
// 90 keeps 90, and one of 180 is held to 146 if the button expands. Without expand the label keeps
// its natural width even when that is more than the room.
AppButton::Row AppButton::rowFor(qreal width) const
{
    Row row;
    row.iconWidth = m_options.icon ? leadingIconSize + leadingIconGap : 0;
    row.trailingWidth = m_options.trailingIcon ? trailingIconGap + trailingIconSize : 0;
    const qreal room = width - 2 * buttonPadding - row.iconWidth - row.trailingWidth;
    // The inner qMax() keeps the upper limit from falling below zero on a very narrow button, as
    // qBound() needs its limits in order.
    row.labelWidth = m_options.expand ? qBound(0.0, naturalLabelWidth(), qMax(0.0, room)) : naturalLabelWidth();
    return row;
}

// Lays the label out with the font and width that paintEvent uses, so the answer depends on the
// widget's current width. It is an empty string when the layout has no lines.
QString AppButton::visibleLabel() const
{
    const AppButtonLook look = this->look();
    TextBlock block(text(), appTextStyle(m_options.fontSize, {.color = look.foreground, .fontWeight = QFont::DemiBold}),
                    {.wrap = false});
    block.layout(rowFor(width()).labelWidth);
    return block.lineTexts().value(0);
}

// Uses the full label width even for an expanding button, as rowFor() would need a width that is
// not settled yet. Unscaled, a leading icon and a label of 90 give 26 + 90 + 28 = 144.
QSize AppButton::sizeHint() const
{
    Row row;
    row.iconWidth = m_options.icon ? leadingIconSize + leadingIconGap : 0;
    row.trailingWidth = m_options.trailingIcon ? trailingIconGap + trailingIconSize : 0;
    row.labelWidth = naturalLabelWidth();
    return QSize(int(std::ceil(row.total() + 2 * buttonPadding)), int(std::ceil(m_options.height)));
}

QSize AppButton::minimumSizeHint() const
{
    // Without expand the label is never narrowed, so the button must not be squeezed below its
    // full size.
    if (!m_options.expand)
        return sizeHint();
    const qreal icons = (m_options.icon ? leadingIconSize + leadingIconGap : 0)
        + (m_options.trailingIcon ? trailingIconGap + trailingIconSize : 0);
    // An expanding button may shrink until the label has just two font sizes of width left beside
    // the icons and padding.
    return QSize(int(std::ceil(icons + 2 * buttonPadding + m_options.fontSize * 2)), int(std::ceil(m_options.height)));
}

void AppButton::paintEvent(QPaintEvent*)
{
    runGuarded("AppButton::paintEvent", [&] {
        const AppButtonLook look = this->look();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);

        const QRectF box = rect();
        const qreal radius = m_options.radius;
        const QPainterPath shape = roundedBox(box, radius);
        // Multiplying the look's own alpha keeps a transparent background transparent when
        // disabled: 0 * 0.55 is still 0, so a text link gains no fill.
        painter.fillPath(shape,
                         isEnabled() ? look.background : withOpacity(look.background, look.background.alphaF() * 0.55));
        paintStateLayer(painter, shape, look.foreground, stateLayerOpacity());
        if (look.borderWidth > 0) {
            painter.setPen(QPen(look.border, look.borderWidth));
            painter.setBrush(Qt::NoBrush);
            // The pen is centred on its path, so the radius loses half the stroke: 12 with a 1.2
            // border becomes 11.4, and the outer edge of the line curves at 12 again, like the
            // fill.
            painter.drawPath(roundedBox(insideStroke(box, look.borderWidth), radius - look.borderWidth / 2));
        }

        // The row of icon, label and trailing icon, centred; the label keeps its colour
        // when the button is disabled.
        const Row row = rowFor(box.width());
        const qreal middle = box.height() / 2;
        // Centres the row but never starts it inside the padding. In a width of 200 a row of 116
        // starts at 42, and a full row of 172 at 14. A row too wide for the button runs over at
        // its end only.
        qreal x = qMax(buttonPadding, (box.width() - row.total()) / 2);
        if (m_options.icon) {
            // x advances in reading order, and each part gets its place on screen from visualX(),
            // so the arithmetic here holds no left or right.
            const QRectF iconBox(visualX(this, x, leadingIconSize), middle - leadingIconSize / 2, leadingIconSize,
                                 leadingIconSize);
            paintIcon(painter, iconBox, *m_options.icon, leadingIconSize, look.foreground, layoutDirection());
            x += row.iconWidth;
        }
        TextBlock label(text(),
                        appTextStyle(m_options.fontSize, {.color = look.foreground, .fontWeight = QFont::DemiBold}),
                        {.wrap = false, .direction = layoutDirection()});
        label.layout(row.labelWidth);
        label.draw(painter, QPointF(visualX(this, x, row.labelWidth), blockTopOnLine(label, middle, box.height())));
        // The gap is added even without a trailing icon, which does no harm as x is not read after
        // that.
        x += row.labelWidth + trailingIconGap;
        if (m_options.trailingIcon) {
            const QRectF iconBox(visualX(this, x, trailingIconSize), middle - trailingIconSize / 2, trailingIconSize,
                                 trailingIconSize);
            paintIcon(painter, iconBox, *m_options.trailingIcon, trailingIconSize, look.foreground, layoutDirection());
        }
    });
}

PlainIconButton::PlainIconButton(AppIcon icon, const QString& tooltip, QWidget* parent)
    : PlainIconButton(icon, tooltip, PlainIconButtonOptions{}, parent)
{ }

PlainIconButton::PlainIconButton(AppIcon icon, const QString& tooltip, const PlainIconButtonOptions& options,
                                 QWidget* parent)
    : KitInteraction(parent),
      m_icon(icon),
      m_options(options)
{
    setTooltip(tooltip);
    // The options cannot change after construction, so the size is settled once here.
    setFixedSize(sizeHint());
}

void PlainIconButton::setAppIcon(AppIcon icon)
{
    m_icon = icon;
    update();
}

// The button draws no text, so a screen reader depends on the accessible name. Calling Qt's own
// setToolTip() instead would leave the old name in place.
void PlainIconButton::setTooltip(const QString& tooltip)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

QSize PlainIconButton::sizeHint() const
{
    const int edge = int(std::ceil(m_options.boxSize));
    return QSize(edge, edge);
}

bool PlainIconButton::hitButton(const QPoint& position) const
{
    const QPointF centre = QRectF(rect()).center();
    // A QPoint names a pixel's top left corner, so half a pixel is added to test its middle. In a
    // box of 40 the radius squared is 400: pixel (0, 0) lies at 760.5 and misses, while (0, 20)
    // lies at 380.5 and hits.
    const QPointF from = QPointF(position) + QPointF(0.5, 0.5) - centre;
    const qreal radius = qMin(width(), height()) / 2.0;
    return QPointF::dotProduct(from, from) <= radius * radius;
}

void PlainIconButton::paintEvent(QPaintEvent*)
{
    runGuarded("PlainIconButton::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        QPainterPath circle;
        circle.addEllipse(box);
        paintStateLayer(painter, circle, m_options.color, stateLayerOpacity());
        // With no fill to fade, the icon itself pales when disabled, whereas AppButton fades its
        // fill and keeps its label's colour.
        const QColor color = isEnabled() ? m_options.color : withOpacity(m_options.color, 0.38);
        paintIcon(painter, box, m_icon, m_options.iconSize, color, layoutDirection());
    });
}

BoxIconButton::BoxIconButton(AppIcon icon, const QString& tooltip, QWidget* parent)
    : BoxIconButton(icon, tooltip, BoxIconButtonOptions{}, parent)
{ }

// The elevation starts at its resting value, so a tile created raised has its full shadow from the
// first paint; only setRaised() animates it.
BoxIconButton::BoxIconButton(AppIcon icon, const QString& tooltip, const BoxIconButtonOptions& options, QWidget* parent)
    : KitInteraction(parent),
      m_icon(icon),
      m_options(options),
      m_elevation(options.raised ? boxElevation : 0),
      m_elevationAnimation(new QVariantAnimation(this))
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    m_elevationAnimation->setDuration(200);
    connect(m_elevationAnimation, &QVariantAnimation::valueChanged, this,
            guarded("BoxIconButton elevation", [this](const QVariant& value) {
                // Painting reads m_elevation and not the animation, so each step has to be stored
                // before the repaint.
                m_elevation = value.toReal();
                update();
            }));
    setFixedSize(sizeHint());
}

void BoxIconButton::setRaised(bool raised)
{
    if (raised == m_options.raised)
        return;
    m_options.raised = raised;
    // Starts from the elevation shown now, so a change of mind halfway does not jump: a tile still
    // rising at 1.8 goes down from 1.8 to 0.
    m_elevationAnimation->stop();
    m_elevationAnimation->setStartValue(m_elevation);
    m_elevationAnimation->setEndValue(raised ? boxElevation : 0.0);
    m_elevationAnimation->start();
    // The widget's size, the tile's position and the border follow the flag at once; only the
    // shadow's depth takes the 200 ms. The flag must be set before this, as sizeHint() reads it.
    setFixedSize(sizeHint());
    update();
}

// Only a raised tile keeps room for its shadow, so a flat one takes exactly its size.
QMarginsF BoxIconButton::shadowRoom() const
{
    // Measured at the full elevation and not at m_elevation, so the tile stays still while the
    // shadow grows. This relies on the extent not depending on the colour.
    return m_options.raised ? BoxShadow::forElevation(boxElevation, Qt::black).extent() : QMarginsF();
}

QRectF BoxIconButton::tileRect() const
{
    // The shadow may need different room on each side, so the tile need not be centred in the
    // widget. Painting, hit testing and the focus ring therefore all start from this rectangle and
    // not from rect().
    const QMarginsF room = shadowRoom();
    return QRectF(room.left(), room.top(), m_options.size, m_options.size);
}

bool BoxIconButton::hitButton(const QPoint& position) const
{
    // A click on the room kept for the shadow does not press the button.
    return tileRect().contains(position);
}

QSize BoxIconButton::sizeHint() const
{
    const QMarginsF room = shadowRoom();
    return QSize(int(std::ceil(m_options.size + room.left() + room.right())),
                 int(std::ceil(m_options.size + room.top() + room.bottom())));
}

void BoxIconButton::paintEvent(QPaintEvent*)
{
    runGuarded("BoxIconButton::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile = tileRect();
        const qreal radius = 10_r;
        // Tests the animated value and not the raised flag, so a lowered tile still draws its
        // shadow until it reaches 0. It is painted first, to lie under the tile.
        if (m_elevation > 0)
            paintBoxShadow(painter, tile, radius,
                           BoxShadow::forElevation(m_elevation, withOpacity(AppColors::primary, 0.3)));
        const QPainterPath shape = roundedBox(tile, radius);
        painter.fillPath(shape, AppColors::surface);
        paintStateLayer(painter, shape, AppColors::primary, stateLayerOpacity());
        if (!m_options.raised) {
            painter.setPen(QPen(AppColors::outline, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(roundedBox(insideStroke(tile, 1), radius - 0.5));
        }
        paintIcon(painter, tile, m_icon, 20_r, AppColors::primary, layoutDirection());
    });
}
