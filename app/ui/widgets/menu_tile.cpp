/*
 * Paints a menu row and the hairline that separates two rows, both by hand instead of with child
 * widgets. Horizontal positions are reckoned from the reading side and passed through visualX, so
 * one set of sums serves both layout directions. The size hints and the painting share the same
 * constants and the same label inset, which the divider uses as well, so a change to one constant
 * moves them together.
 */
#include "widgets/menu_tile.h"

#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "widgets/app_label.h"
#include "widgets/paint_util.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal tileHeight = 56_h;
constexpr qreal sidePadding = 14_w;
constexpr qreal iconSquare = 36_r;
constexpr qreal glyphSize = 20_r;
constexpr qreal gap = 14_w;
constexpr qreal endIconSize = 20_r;

TextStyle labelStyle(const QColor& color)
{
    return appTextStyle(TypeScale::bodyLarge, {.color = color, .fontWeight = QFont::Medium});
}

}  // namespace

MenuTile::MenuTile(AppIcon icon, const QString& label, const MenuTileLook& look, QWidget* parent)
    : KitInteraction(parent),
      m_icon(icon),
      m_look(look)
{
    setLabelText(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

qreal MenuTile::labelInset()
{
    // With a scale of 1 this is 14 + 36 + 14 = 64.
    return sidePadding + iconSquare + gap;
}

QSize MenuTile::sizeHint() const
{
    TextBlock label(text(), labelStyle(m_look.labelColor), {.wrap = false, .direction = layoutDirection()});
    label.layout(-1);
    // The 8 is the gap between label and end icon, which paintEvent subtracts again; the two must
    // agree or the label gets less room than it asked for.
    const qreal width = labelInset() + label.size().width() + 8_w + endIconSize + sidePadding;
    return QSize(qCeil(width), int(tileHeight));
}

QSize MenuTile::minimumSizeHint() const
{
    // Does not depend on the label, so a long text cannot force the row wide. Unscaled, a row this
    // narrow leaves the label 40 - 8 = 32 once the gap is taken off.
    return QSize(int(labelInset() + endIconSize + sidePadding + 40_w), int(tileHeight));
}

void MenuTile::paintEvent(QPaintEvent*)
{
    runGuarded("MenuTile::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        // Painted first so that the interaction tint lies under the icon square and the text.
        if (const qreal tint = stateLayerOpacity(); tint > 0)
            painter.fillRect(box, withOpacity(m_look.iconColor, tint));

        const QRectF square(visualX(this, sidePadding, iconSquare), box.center().y() - iconSquare / 2, iconSquare,
                            iconSquare);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.iconBackground);
        painter.drawPath(roundedBox(square, 10_r));
        paintIcon(painter, square, m_icon, glyphSize, m_look.iconColor, layoutDirection());

        const qreal endLeft = box.width() - sidePadding - endIconSize;
        const QRectF end(visualX(this, endLeft, endIconSize), box.center().y() - endIconSize / 2, endIconSize,
                         endIconSize);
        paintIcon(painter, end, m_look.trailingIcon.value_or(AppIcon::ChevronRight), endIconSize, AppColors::hint,
                  layoutDirection());

        const qreal textLeft = labelInset();
        // A row narrower than its fixed parts would give a negative width, so it stops at zero.
        const qreal textWidth = qMax<qreal>(0, endLeft - 8_w - textLeft);
        TextBlock label(text(), labelStyle(m_look.labelColor), {.wrap = false, .direction = layoutDirection()});
        label.layout(textWidth);
        label.draw(painter, QPointF(visualX(this, textLeft, textWidth), box.center().y() - label.size().height() / 2));
    });
}

MenuTileDivider::MenuTileDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuTileDivider::paintEvent(QPaintEvent*)
{
    runGuarded("MenuTileDivider::paintEvent", [&] {
        QPainter painter(this);
        const qreal inset = MenuTile::labelInset();
        const qreal length = qMax<qreal>(0, width() - inset);
        painter.fillRect(QRectF(visualX(this, inset, length), 0, length, 1), AppColors::divider);
    });
}
