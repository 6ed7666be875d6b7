#include "route/desktop_auth_frame.h"

#include "theme/app_colors.h"
#include "theme/shadows.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const BoxShadow kCardShadow{withOpacity(AppColors::ink, 0.12), QPointF(0, 10), 30};
}  // namespace

// Rounds the card's corners: it lies over the page and draws the frame's backdrop
// outside the rounded box, through a clip that is smoothed along the curve. A widget
// mask would cut the page in whole pixels, in steps.
class CardCorners : public QWidget
{
public:
    explicit CardCorners(DesktopAuthFrame* frame) : QWidget(frame), m_frame(frame)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("CardCorners::paintEvent", [&] {
            QPainterPath outside;
            outside.addRect(rect());
            outside = outside.subtracted(roundedBox(QRectF(rect()), DesktopAuthFrame::kRadius));
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipPath(outside);
            painter.translate(-pos());
            m_frame->paintBackdrop(painter);
        });
    }

private:
    DesktopAuthFrame* m_frame;
};

DesktopAuthFrame::DesktopAuthFrame(std::unique_ptr<QWidget> child, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("desktopAuthFrame"));
    child->setParent(this);
    m_child = child.release();
    m_corners = new CardCorners(this);
    setFocusProxy(m_child);
    placeChild();
}

QRect DesktopAuthFrame::cardRect() const
{
    if (!isFramed() || !m_child)
        return {};
    const int cardWidth = qMin(kCardMaxWidth, width());
    const int needed = m_child->hasHeightForWidth() ? m_child->heightForWidth(cardWidth) : m_child->sizeHint().height();
    // The space around the card gives way only when the page's gaps cannot give enough.
    int leanest = needed;
    for (const ScrollingPage* page : m_child->findChildren<ScrollingPage*>())
        leanest -= page->roomToGive();
    int available = height() - 2 * kVerticalSpace;
    if (leanest > available)
        available = qMin(leanest, height() - 2 * kShortVerticalSpace);
    const int cardHeight = qBound(qMin(m_child->minimumSizeHint().height(), available), needed, available);
    return QRect((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

void DesktopAuthFrame::placeChild()
{
    if (!m_child)
        return;
    const bool framed = isFramed();
    // A page that scrolls keeps its scroll bar clear of the card's corners.
    for (ScrollingPage* page : m_child->findChildren<ScrollingPage*>())
        page->setScrollBarEndInset(framed ? kRadius : 0);
    const QRect card = framed ? cardRect() : rect();
    m_child->setGeometry(card);
    m_corners->setGeometry(card);
    m_corners->setVisible(framed);
    m_corners->raise();
}

void DesktopAuthFrame::resizeEvent(QResizeEvent* event)
{
    runGuarded("DesktopAuthFrame::resizeEvent", [&] {
        QWidget::resizeEvent(event);
        placeChild();
    });
}

void DesktopAuthFrame::paintBackdrop(QPainter& painter) const
{
    painter.fillRect(rect(), AppColors::sand);
    // The card is where placeChild put the page.
    if (m_child)
        paintBoxShadow(painter, QRectF(m_child->geometry()), kRadius, kCardShadow);
}

void DesktopAuthFrame::paintEvent(QPaintEvent*)
{
    runGuarded("DesktopAuthFrame::paintEvent", [&] {
        if (!isFramed())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBackdrop(painter);
    });
}
