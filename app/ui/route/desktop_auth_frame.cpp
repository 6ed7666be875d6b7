#include "route/desktop_auth_frame.h"

#include "theme/app_colors.h"
#include "theme/shadows.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {
const BoxShadow kCardShadow{withOpacity(AppColors::ink, 0.12), QPointF(0, 10), 30};
}  // namespace

// Rounds the card's corners: it lies over the page and draws the frame's backdrop
// outside the rounded box, through a clip that is smoothed along the curve. A widget
// mask would cut the page in whole pixels, in steps.
class CardCorners : public QWidget
{
public:
    CardCorners(DesktopAuthFrame* frame, QWidget* parent) : QWidget(parent), m_frame(frame)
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

// What the window scrolls: the sand with the card's shadow, under the card.
class AuthBackdrop : public QWidget
{
public:
    explicit AuthBackdrop(DesktopAuthFrame* frame) : QWidget(frame), m_frame(frame) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("AuthBackdrop::paintEvent", [&] {
            if (!m_frame->isFramed())
                return;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            m_frame->paintBackdrop(painter);
        });
    }

private:
    DesktopAuthFrame* m_frame;
};

DesktopAuthFrame::DesktopAuthFrame(std::unique_ptr<QWidget> child, QWidget* parent)
    : QWidget(parent),
      m_scroll(new QScrollArea(this)),
      m_backdrop(new AuthBackdrop(this))
{
    setObjectName(QStringLiteral("desktopAuthFrame"));
    m_scroll->setObjectName(QStringLiteral("authFrameScroll"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Sized here, to the window's width and the card's height.
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_backdrop);
    m_backdrop->setAutoFillBackground(false);
    child->setParent(m_backdrop);
    m_child = child.release();
    m_corners = new CardCorners(this, m_backdrop);
    setFocusProxy(m_child);
    // The page's content grows or shrinks (a banner shows): the card follows it.
    for (ScrollingPage* page : m_child->findChildren<ScrollingPage*>()) {
        if (QWidget* content = page->content())
            content->installEventFilter(this);
    }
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
    // Too tall even so: the card keeps its gaps whole and the window scrolls.
    if (leanest > height() - 2 * kShortVerticalSpace)
        return QRect((width() - cardWidth) / 2, kVerticalSpace, cardWidth, needed);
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
    const QRect card = framed ? cardRect() : rect();
    m_scroll->setGeometry(rect());
    // As much sand under the card as above it: taller than the window only when the card is.
    m_backdrop->resize(width(), framed ? qMax(height(), card.bottom() + 1 + card.top()) : height());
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

bool DesktopAuthFrame::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "DesktopAuthFrame::eventFilter",
        [&] {
            if (event->type() == QEvent::LayoutRequest)
                placeChild();
            return QWidget::eventFilter(watched, event);
        },
        false);
}

void DesktopAuthFrame::paintBackdrop(QPainter& painter) const
{
    painter.fillRect(m_backdrop->rect(), AppColors::sand);
    // The card is where placeChild put the page.
    if (m_child)
        paintBoxShadow(painter, QRectF(m_child->geometry()), kRadius, kCardShadow);
}
