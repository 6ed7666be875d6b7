#include "route/desktop_auth_frame.h"

#include "theme/app_colors.h"
#include "theme/shadows.h"
#include "widgets/paint_util.h"

#include <QPainter>

namespace {
const BoxShadow kCardShadow{withOpacity(AppColors::ink, 0.12), QPointF(0, 10), 30};
}  // namespace

DesktopAuthFrame::DesktopAuthFrame(std::unique_ptr<QWidget> child, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("desktopAuthFrame"));
    child->setParent(this);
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
    const int cardHeight = qBound(qMin(m_child->minimumSizeHint().height(), available), needed, available);
    return QRect((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

void DesktopAuthFrame::placeChild()
{
    if (!m_child)
        return;
    if (!isFramed()) {
        m_child->clearMask();
        m_child->setGeometry(rect());
        return;
    }
    const QRect card = cardRect();
    m_child->setGeometry(card);
    // Clip the page to the card's rounded corners.
    m_child->setMask(QRegion(roundedBox(QRectF(0, 0, card.width(), card.height()), kRadius).toFillPolygon().toPolygon()));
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
    painter.fillRect(rect(), AppColors::sand);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card is where placeChild put the page.
    if (m_child)
        paintBoxShadow(painter, QRectF(m_child->geometry()), kRadius, kCardShadow);
}
