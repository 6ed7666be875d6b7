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

} // namespace

QString toString(PillTone tone)
{
    static const char* const names[] = {"sage", "dark", "amber", "outline"};
    return QStringLiteral("PillTone.") + QLatin1String(names[int(tone)]);
}

PillToneLook pillToneLook(PillTone tone)
{
    switch (tone)
    {
    case PillTone::Sage:
        return {AppColors::sage, AppColors::primary, {}};
    case PillTone::Dark:
        return {AppColors::primary, AppColors::onPrimary, {}};
    case PillTone::Amber:
        return {argb(0xFFFFF6DC), argb(0xFFB45309), {}};
    case PillTone::Outline:
        return {AppColors::surface, AppColors::muted, AppColors::outline};
    }
    Q_UNREACHABLE();
}

PillBadge::PillBadge(const QString& text, PillTone tone, QWidget* parent)
    : PillBadge(text, tone, PillBadgeOptions{}, parent)
{
}

PillBadge::PillBadge(const QString& text, PillTone tone, const PillBadgeOptions& options, QWidget* parent)
    : QWidget(parent), m_text(text), m_tone(tone), m_options(options)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

qreal PillBadge::iconSize() const
{
    return m_options.compact ? 10_r : 12_r;
}

qreal PillBadge::fontSize() const
{
    return m_options.compact ? 9.5_sp : 11_sp;
}

QSize PillBadge::sizeHint() const
{
    const TextStyle style = appTextStyle(fontSize(), {.fontWeight = QFont::DemiBold});
    TextBlock label(m_text, style, {.wrap = false});
    label.layout(-1);
    const QMarginsF padding = badgePadding(m_options.compact);
    const qreal icon = m_options.icon ? iconSize() + iconGap : 0;
    const qreal width = padding.left() + icon + label.size().width() + padding.right();
    const qreal content = qMax(label.size().height(), m_options.icon ? iconSize() : 0.0);
    const qreal height = content + 2 * oneLinePadding(padding.top(), content, style);
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize PillBadge::minimumSizeHint() const
{
    return sizeHint();
}

void PillBadge::paintEvent(QPaintEvent*)
{
    runGuarded("PillBadge::paintEvent", [&] {
        const PillToneLook look = pillToneLook(m_tone);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = insideStroke(rect(), 1);
        const qreal radius = qMin(20_r, box.height() / 2);
        painter.setPen(look.border.isValid() ? QPen(look.border, 1) : QPen(Qt::NoPen));
        painter.setBrush(look.fill);
        painter.drawRoundedRect(box, radius, radius);

        const QMarginsF padding = badgePadding(m_options.compact);
        qreal x = padding.left();
        if (m_options.icon)
        {
            const qreal size = iconSize();
            paintIcon(painter, QRectF(visualX(this, x, size), (height() - size) / 2, size, size), *m_options.icon, size,
                      look.foreground, layoutDirection());
            x += size + iconGap;
        }
        TextBlock label(m_text, appTextStyle(fontSize(), {.color = look.foreground, .fontWeight = QFont::DemiBold}),
                        {.wrap = false, .direction = layoutDirection()});
        const qreal room = width() - x - padding.right();
        label.layout(room);
        label.draw(painter, QPointF(visualX(this, x, room), (height() - label.size().height()) / 2));
    });
}
