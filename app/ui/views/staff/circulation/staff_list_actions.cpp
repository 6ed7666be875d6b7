/*
 * Two hand-painted buttons for the staff lists: a tile whose height follows its width, and a round
 * button of fixed size. Each connects its callback to the click through a guard, and paints its
 * background, then the state layer, then its icons and any text. For the tile, heightForWidth()
 * and paintEvent() stack the same blocks with the same paddings, gaps and line limits, so a change
 * to one has to be made in the other too, or the text no longer fits the height the layout gave.
 */
#include "views/staff/circulation/staff_list_actions.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "theme/shadows.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal actionPadding = 16;
constexpr qreal glyphBox = 40;

TextStyle actionTitleStyle(bool primary)
{
    return displayTextStyle(TypeScale::dialogTitle, primary ? AppColors::onPrimary : AppColors::primary);
}

// On the primary tile the subtitle is the title's colour at 82 % opacity, so it reads quieter than
// the title; on the other tile a different colour sets the two apart.
TextStyle actionSubtitleStyle(bool primary)
{
    return appTextStyle(TypeScale::note,
                        {.color = primary ? withOpacity(AppColors::onPrimary, 0.82) : AppColors::amber});
}

}  // namespace

// --- StaffScanAction

StaffScanAction::StaffScanAction(AppIcon glyph, const QString& title, const QString& subtitle,
                                 std::function<void()> onTap, bool primary, QWidget* parent)
    : KitInteraction<QAbstractButton>(parent),
      m_glyph(glyph),
      m_subtitle(subtitle),
      m_primary(primary)
{
    setObjectName(QStringLiteral("staffScanAction"));
    setLabelText(title);
    // The tile takes the width its layout offers, but its height is dictated by the wrapped text
    // at that width, so it does not stretch vertically.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The callback may be empty: calling an empty std::function would throw, so such a click does
    // nothing.
    connect(this, &QAbstractButton::clicked, this, guarded("StaffScanAction tap", [onTap] {
                if (onTap)
                    onTap();
            }));
}

QSize StaffScanAction::sizeHint() const
{
    return {240, heightForWidth(240)};
}

QSize StaffScanAction::minimumSizeHint() const
{
    // At 120 wide only 88 are left for text, which may wrap to more lines, so the minimum can be
    // taller than the size hint.
    return {120, heightForWidth(120)};
}

int StaffScanAction::heightForWidth(int width) const
{
    const qreal room = width - 2 * actionPadding;
    TextBlock title(text(), actionTitleStyle(m_primary), {.wrap = true, .maxLines = 2});
    TextBlock subtitle(m_subtitle, actionSubtitleStyle(m_primary), {.wrap = true, .maxLines = 3});
    title.layout(room);
    subtitle.layout(room);
    // The fixed parts add up to 86 (16 + 40 + 12 + 2 + 16). A title 24 high and a subtitle 18 high
    // would thus give 128. Rounding up keeps a fractional text height from losing its last pixel
    // row.
    return int(std::ceil(actionPadding + glyphBox + 12 + title.size().height() + 2 + subtitle.size().height()
                         + actionPadding));
}

void StaffScanAction::paintEvent(QPaintEvent*)
{
    runGuarded("StaffScanAction::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(card, 18, 18);
        painter.fillPath(shape, m_primary ? AppColors::primary : AppColors::amberPale);
        // The state layer goes over the card but under the glyphs and texts, so those keep their
        // full colour.
        painter.fillPath(shape,
                         withOpacity(m_primary ? AppColors::onPrimary : AppColors::primary, stateLayerOpacity()));

        const Qt::LayoutDirection direction = layoutDirection();
        const bool rtl = direction == Qt::RightToLeft;
        const QRectF box(rtl ? card.right() - actionPadding - glyphBox : card.left() + actionPadding,
                         card.top() + actionPadding, glyphBox, glyphBox);
        QPainterPath boxShape;
        boxShape.addRoundedRect(box, 12, 12);
        painter.fillPath(boxShape, m_primary ? withOpacity(AppColors::onPrimary, 0.16) : AppColors::cream);
        paintIcon(painter, box, m_glyph, 22, m_primary ? AppColors::onPrimary : AppColors::amber, direction);
        // The scanner glyph sits at the end opposite the glyph box, centred on the box's middle:
        // the box spans 16.5 to 56.5, so the scanner starts at 36.5 - 12 = 24.5.
        const qreal scanner = 24;
        const QRectF scannerBox(rtl ? card.left() + actionPadding : card.right() - actionPadding - scanner,
                                box.center().y() - scanner / 2, scanner, scanner);
        paintIcon(painter, scannerBox, AppIcon::QrCodeScanner, scanner,
                  m_primary ? AppColors::amberPale : AppColors::amber, direction);

        const qreal room = card.width() - 2 * actionPadding;
        TextBlock title(text(), actionTitleStyle(m_primary), {.wrap = true, .maxLines = 2, .direction = direction});
        TextBlock subtitle(m_subtitle, actionSubtitleStyle(m_primary),
                           {.wrap = true, .maxLines = 3, .direction = direction});
        title.layout(room);
        subtitle.layout(room);
        // The text starts at the left padding in both directions; right-to-left is handled by the
        // direction given to the blocks, not by moving their origin.
        const qreal left = card.left() + actionPadding;
        const qreal top = box.bottom() + 12;
        title.draw(painter, QPointF(left, top));
        subtitle.draw(painter, QPointF(left, top + title.size().height() + 2));
    });
}

// --- StaffAddBookButton

StaffAddBookButton::StaffAddBookButton(const QString& label, std::function<void()> onPressed, QWidget* parent)
    : KitInteraction<QAbstractButton>(parent)
{
    setObjectName(QStringLiteral("staffAddBook"));
    setToolTip(label);
    setAccessibleName(label);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, guarded("StaffAddBookButton press", [onPressed] {
                if (onPressed)
                    onPressed();
            }));
}

QSize StaffAddBookButton::sizeHint() const
{
    // Room around the circle for its shadow.
    return {diameter + 12, diameter + 12};
}

void StaffAddBookButton::paintEvent(QPaintEvent*)
{
    runGuarded("StaffAddBookButton::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // In the 70 x 70 widget the circle of 58 leaves 6 at each side, 4 above and 8 below, so
        // the shadow has more room under it.
        const QRectF circle(6, 4, diameter, diameter);
        paintBoxShadow(painter, circle, diameter / 2.0,
                       BoxShadow::forElevation(6, withOpacity(AppColors::shade, 0.25)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::gold);
        painter.drawEllipse(circle);
        painter.setBrush(withOpacity(AppColors::onPrimary, stateLayerOpacity()));
        painter.drawEllipse(circle);
        const Qt::LayoutDirection direction = layoutDirection();
        paintIcon(painter, circle, AppIcon::MenuBook, 26, AppColors::onPrimary, direction);
        // The plus badge at the upper end corner.
        const qreal badge = 20;
        const bool rtl = direction == Qt::RightToLeft;
        // Left to right, the circle ends at x = 64 and the badge starts at 64 - 20 - 2 = 42; right
        // to left it starts at 8. Its top is 6 in both cases.
        const QRectF badgeBox(rtl ? circle.left() + 2 : circle.right() - badge - 2, circle.top() + 2, badge, badge);
        painter.setBrush(AppColors::surface);
        painter.setPen(QPen(AppColors::gold, 1.5));
        painter.drawEllipse(badgeBox);
        paintIcon(painter, badgeBox, AppIcon::Add, 15, AppColors::amber, direction);
    });
}
