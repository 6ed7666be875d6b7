/*
 * Draws small rounded badges from a text, a tone and options, either as a widget or directly
 * through a caller's painter. The widget only keeps its values: its size hint comes from sizeFor()
 * and its drawing from paint(), both static, so a badge in a list row and one in a layout look
 * alike. The two share the padding, icon and font helpers at the top, and must go on doing so, or
 * the measured size would no longer fit what is drawn.
 */
#include "widgets/badges.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/paint_util.h"

#include <QPainter>
#include <cmath>

namespace {

QMarginsF badgePadding(bool small)
{
    return small ? QMarginsF(6_w, 2_h, 6_w, 2_h) : QMarginsF(9_w, 3_h, 9_w, 3_h);
}

constexpr qreal iconGap = 3_w;

qreal iconSizeFor(const PillBadgeOptions& options)
{
    return options.compact ? 10_r : 12_r;
}

qreal fontSizeFor(const PillBadgeOptions& options)
{
    return options.compact ? TypeScale::badgeSmall : TypeScale::badge;
}

}  // namespace

QString toString(PillTone tone)
{
    static const char* const names[] = {"sage", "dark", "amber", "outline"};
    // The array is indexed by the enum's value, so its order must follow PillTone; a new tone
    // needs a name here and a case in pillToneLook().
    return QStringLiteral("PillTone.") + QLatin1String(names[int(tone)]);
}

PillToneLook pillToneLook(PillTone tone)
{
    switch (tone) {
    case PillTone::Sage:
        // The empty third colour is an invalid QColor, which paint() turns into no pen at all.
        return {AppColors::sage, AppColors::primary, {}};
    case PillTone::Dark:
        return {AppColors::primary, AppColors::onPrimary, {}};
    case PillTone::Amber:
        return {AppColors::warningFill, AppColors::warning, {}};
    case PillTone::Outline:
        return {AppColors::surface, AppColors::muted, AppColors::outline};
    }
    Q_UNREACHABLE();
}

PillToneLook warmAmberPillLook()
{
    return {AppColors::amberPale, AppColors::amber, {}};
}

PillToneLook statusPillLook()
{
    return {AppColors::warningFill, AppColors::warningInk, {}};
}

PillBadge::PillBadge(const QString& text, PillTone tone, QWidget* parent)
    : PillBadge(text, tone, PillBadgeOptions{}, parent)
{ }

PillBadge::PillBadge(const QString& text, PillTone tone, const PillBadgeOptions& options, QWidget* parent)
    : QWidget(parent),
      m_text(text),
      m_tone(tone),
      m_options(options)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is only painted, so a screen reader learns it from the accessible name.
    setAccessibleName(text);
}

qreal PillBadge::iconSize() const
{
    return iconSizeFor(m_options);
}

qreal PillBadge::fontSize() const
{
    return fontSizeFor(m_options);
}

QSize PillBadge::sizeHint() const
{
    const QSizeF size = sizeFor(m_text, m_options);
    // Rounded up, since a label cut by a fraction of a pixel would lose its edge: 41.2 wide
    // becomes 42.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSizeF PillBadge::sizeFor(const QString& text, const PillBadgeOptions& options)
{
    // Weight and size must match the style in paint(); the colour is left out because it does not
    // change the measurements.
    const TextStyle style = appTextStyle(fontSizeFor(options), {.fontWeight = QFont::DemiBold});
    TextBlock label(text, style, {.wrap = false});
    label.layout(-1);
    const QMarginsF padding = badgePadding(options.compact);
    const qreal icon = options.icon ? iconSizeFor(options) + iconGap : 0;
    const qreal width = padding.left() + icon + label.size().width() + padding.right();
    // The taller of label and icon sets the height, so an icon larger than the letters is not
    // clipped.
    const qreal content = qMax(label.size().height(), options.icon ? iconSizeFor(options) : 0.0);
    // The same padding goes above and below, which keeps the content centred as paint() expects.
    return {width, content + 2 * oneLinePadding(padding.top(), content, style)};
}

QSize PillBadge::minimumSizeHint() const
{
    return sizeHint();
}

void PillBadge::paintEvent(QPaintEvent*)
{
    runGuarded("PillBadge::paintEvent", [&] {
        QPainter painter(this);
        paint(painter, QRectF(rect()), m_text, m_tone, m_options, layoutDirection());
    });
}

void PillBadge::paint(QPainter& painter, const QRectF& rect, const QString& text, PillTone tone,
                      const PillBadgeOptions& options, Qt::LayoutDirection direction)
{
    // A look of its own replaces all three colours, border included: an Outline badge given a look
    // without a border has none.
    const PillToneLook look = options.look.value_or(pillToneLook(tone));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke straddles its path, so half of a border drawn on rect itself would fall outside it.
    const QRectF box = insideStroke(rect, 1);
    // Half the height gives fully round ends, and no corner is rounder than 20_r: a box 24 high
    // gets a radius of 12.
    const qreal radius = qMin(20_r, box.height() / 2);
    painter.setPen(look.border.isValid() ? QPen(look.border, 1) : QPen(Qt::NoPen));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(box, radius, radius);

    // Spans laid out from the start, placed for the direction.
    const auto placed
        = [&](qreal x, qreal span) { return direction == Qt::RightToLeft ? rect.right() - x - span : rect.left() + x; };
    // placed() mirrors a span for right-to-left text: in a rect from 0 to 100, an icon 12 wide at
    // offset 9 starts at 9, or at 79 when mirrored.
    const QMarginsF padding = badgePadding(options.compact);
    const qreal iconSize = options.icon ? iconSizeFor(options) : 0;
    // The offset repeats the sum in sizeFor(): with all scales at 1, a normal badge with an icon
    // has its label at 9 + 12 + 3 = 24.
    const qreal x = options.icon ? padding.left() + iconSize + iconGap : padding.left();
    TextBlock label(text, appTextStyle(fontSizeFor(options), {.color = look.foreground, .fontWeight = QFont::DemiBold}),
                    {.wrap = false, .direction = direction});
    const qreal room = rect.width() - x - padding.right();
    label.layout(room);
    const qreal labelTop = rect.top() + (rect.height() - label.size().height()) / 2;
    label.draw(painter, QPointF(placed(x, room), labelTop));
    // The pill is as tall as its label: the small icon moves to the letters' middle, as
    // far as the pill's ends allow. A pill squeezed shorter than its icon (a layout short
    // of room) has it on its middle.
    if (options.icon) {
        // The bounds are for the icon's middle. In a pill 18 high a 12 px icon may be centred from
        // 6 to 12, so letters centred at 12.5 give 12. In one 10 high the bounds cross (6 and 4),
        // which qBound does not accept, and the middle 5 is used.
        const qreal highest = rect.top() + iconSize / 2;
        const qreal lowest = rect.bottom() - iconSize / 2;
        const qreal middle
            = highest <= lowest ? qBound(highest, labelTop + label.visualCentre(), lowest) : rect.center().y();
        paintIcon(painter, QRectF(placed(padding.left(), iconSize), middle - iconSize / 2, iconSize, iconSize),
                  *options.icon, iconSize, look.foreground, direction);
    }
    painter.restore();
}
