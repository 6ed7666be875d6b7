/*
 * Shows one child page across the whole widget or, while isFramed() holds, as a centred rounded
 * card with a soft shadow. Placement and painting use the same card rectangle, so the shadow
 * follows the page. The child is placed at construction and after each resize.
 */
#include "route/desktop_auth_frame.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kSand(0xF3, 0xEE, 0xE4);
const QColor kShadow(0x13, 0x34, 0x3A);
constexpr qreal kShadowOpacity = 0.12;
constexpr int kShadowOffsetY = 10;
constexpr int kShadowBlur = 30;
}  // namespace

DesktopAuthFrame::DesktopAuthFrame(std::unique_ptr<QWidget> child, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("desktopAuthFrame"));
    child->setParent(this);
    // The Qt parent owns the page now; release() keeps the unique_ptr from deleting it too.
    m_child = child.release();
    setFocusProxy(m_child);
    placeChild();
}

QRect DesktopAuthFrame::cardRect() const
{
    if (!isFramed() || !m_child)
        return {};
    const int cardWidth = qMin(kCardMaxWidth, width());
    const int needed = m_child->hasHeightForWidth() ? m_child->heightForWidth(cardWidth) : m_child->sizeHint().height();
    const int available = height() - 2 * kVerticalSpace;
    // qBound needs min <= max, so the minimum is capped first: 600 available and a minimum of 700
    // give 600.
    const int cardHeight = qBound(qMin(m_child->minimumSizeHint().height(), available), needed, available);
    return QRect((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

void DesktopAuthFrame::placeChild()
{
    if (!m_child)
        return;
    if (!isFramed()) {
        // A mask left from the framed state would still cut the corners at full size.
        m_child->clearMask();
        m_child->setGeometry(rect());
        return;
    }
    const QRect card = cardRect();
    m_child->setGeometry(card);
    // Clip the page to the card's rounded corners.
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, card.width(), card.height()), kRadius, kRadius);
    m_child->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void DesktopAuthFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChild();
}

void DesktopAuthFrame::paintEvent(QPaintEvent*)
{
    if (!isFramed())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), kSand);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A soft shadow: concentric rounded rectangles fading out over the blur radius.
    const QRectF card = QRectF(cardRect()).translated(0, kShadowOffsetY);
    const int steps = kShadowBlur / 2;
    for (int i = steps; i > 0; --i) {
        QColor shade = kShadow;
        // With 15 steps grow equals i; alpha runs from 0 at the outermost ring to about 0.015 at
        // the innermost, and the overlapping rings add up to roughly 0.11.
        shade.setAlphaF(kShadowOpacity * (1.0 - qreal(i) / steps) / steps * 2);
        const qreal grow = qreal(i) * kShadowBlur / (2.0 * steps);
        painter.setBrush(shade);
        painter.drawRoundedRect(card.adjusted(-grow, -grow, grow, grow), kRadius + grow, kRadius + grow);
    }
}
