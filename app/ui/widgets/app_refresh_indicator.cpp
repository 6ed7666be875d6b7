/*
 * Turns pulls at the top of a scrolling view, or a desktop request, into one run of a refresh
 * coroutine and shows its progress on a badge. Wheel events reach pull() through an event filter
 * and add up in m_pulled; release() ends the pull and, if it was armed, starts runRefresh(). Each
 * change of state goes through setStatus(), which gives the badge a new look. The badge turns
 * three animations towards that look, and apply() makes their present values into position, scale,
 * opacity and the strip's visibility.
 */
#include "widgets/app_refresh_indicator.h"

#include "theme/app_colors.h"
#include "theme/screen_util.h"
#include "toolkit/desktop_requests.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/book_loader.h"
#include "widgets/decorated_box.h"

#include <QAbstractScrollArea>
#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {

// The slide outlasts the fade by 40 ms, so a leaving badge is fully faded before the end of the
// slide hides its strip.
constexpr int slideMs = 220;
constexpr int fadeMs = 180;
constexpr qreal loaderSize = 40;

bool showsBadge(RefreshStatus status)
{
    return status == RefreshStatus::Armed || status == RefreshStatus::Snap || status == RefreshStatus::Refresh;
}

// Draws its widget faded and scaled about its centre.
class ScaleFadeEffect : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;

    void set(qreal scale, qreal opacity)
    {
        m_scale = scale;
        m_opacity = opacity;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        runGuarded("ScaleFadeEffect::draw", [&] {
            if (m_opacity <= 0)
                return;
            QPoint offset;
            const QPixmap pixmap
                = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
            const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
            painter->save();
            painter->setOpacity(m_opacity);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            // Moving the origin to the centre, scaling and moving back keeps the centre in place.
            // At scale 0.9 a source from x 0 to 100 comes out from 5 to 95.
            painter->translate(centre);
            painter->scale(m_scale, m_scale);
            painter->translate(-centre);
            painter->drawPixmap(offset, pixmap);
            painter->restore();
        });
    }

private:
    qreal m_scale = 1;
    qreal m_opacity = 1;
};

// Start and end get the same value, so an animation that has never run already rests at a defined
// look, which heads() compares with and apply() reads.
QVariantAnimation* transition(int durationMs, QEasingCurve::Type curve, qreal start, QObject* parent)
{
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(durationMs);
    animation->setEasingCurve(curve);
    animation->setStartValue(start);
    animation->setEndValue(start);
    return animation;
}

// Turns an animation towards a target from where it is now, so a change halfway does not jump: a
// badge faded in to 0.6 when its pull drops back fades from 0.6 to 0. When the target is already
// the end value nothing restarts, so repeated calls do not prolong a running transition.
void heads(QVariantAnimation* animation, qreal target)
{
    if (animation->endValue().toReal() == target)
        return;
    const qreal from = animation->currentValue().toReal();
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(target);
    animation->start();
}

}  // namespace

// ---------------------------------------------------------------------------

RefreshBadge::RefreshBadge(QWidget* parent)
    : QWidget(parent),
      m_slide(transition(slideMs, QEasingCurve::OutCubic, 0.0, this)),
      m_opacity(transition(fadeMs, QEasingCurve::Linear, 0.0, this)),
      m_scale(transition(fadeMs, QEasingCurve::Linear, 0.9, this))
{
    setObjectName(QStringLiteral("refreshBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const BoxShadow shadow{withOpacity(AppColors::ink, 0.12), QPointF(0, 4), 14};
    m_card = new DecoratedBox({AppColors::surface, AppColors::divider, 1, 18_r, shadow},
                              QMarginsF(14_w, 10_h, 14_w, 10_h), this);
    auto* column = new QVBoxLayout(m_card);
    m_loader = new BookLoader(
        {.size = loaderSize * ScreenUtil::r(1), .color = AppColors::primary, .pageColor = AppColors::cream}, m_card);
    // Hidden, the loader still keeps its room: the card never changes size.
    QSizePolicy keep = m_loader->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_loader->setSizePolicy(keep);
    m_loader->hide();
    column->addWidget(m_loader, 0, Qt::AlignCenter);
    // Measured with the loader hidden; its kept room counts, so the fixed size also fits the
    // loader when shown.
    m_card->adjustSize();
    setFixedSize(m_card->size());

    // apply() casts graphicsEffect() to this class, so the effect has to be installed before the
    // first apply() and stay the badge's effect.
    setGraphicsEffect(new ScaleFadeEffect(this));
    for (QVariantAnimation* animation : {m_slide, m_opacity, m_scale})
        connect(animation, &QVariantAnimation::valueChanged, this,
                guarded("RefreshBadge transition", [this] { apply(); }));
    // The last valueChanged comes while the slide still counts as running, which keeps the strip
    // visible. finished comes once it has stopped, and this apply() can then hide the strip.
    connect(m_slide, &QVariantAnimation::finished, this, guarded("RefreshBadge slide", [this] { apply(); }));
    apply();
}

QSize RefreshBadge::sizeHint() const
{
    return m_card->size();
}

bool RefreshBadge::showsLoader() const
{
    return !m_loader->isHidden();
}

// On hiding, the loader goes at once and the empty card slides and fades away. The final apply()
// brings the strip's visibility in line with m_shown without waiting for an animation tick.
void RefreshBadge::setLook(bool shown, qreal scale)
{
    m_shown = shown;
    m_targetScale = scale;
    m_loader->setVisible(shown);
    heads(m_slide, shown ? 1.0 : 0.0);
    heads(m_opacity, shown ? 1.0 : 0.0);
    heads(m_scale, scale);
    apply();
}

void RefreshBadge::finishTransitions()
{
    for (QVariantAnimation* animation : {m_slide, m_opacity, m_scale}) {
        animation->stop();
        // With start equal to end, currentValue() gives the end value too, so the next heads()
        // sets out from the look reached here.
        animation->setStartValue(animation->endValue());
    }
    apply();
}

void RefreshBadge::apply()
{
    auto value = [](const QVariantAnimation* animation) {
        return animation->state() == QAbstractAnimation::Running ? animation->currentValue().toReal()
                                                                 : animation->endValue().toReal();
    };
    const qreal shown = value(m_slide);
    static_cast<ScaleFadeEffect*>(graphicsEffect())->set(value(m_scale), value(m_opacity));
    // The card 10 below the top; hidden, 1.4 of its own height higher, out of the strip.
    const QRectF box = m_card->boxRect();
    // For a box 60 high the lift is 84 with the slide at 0, 42 at 0.5 and nothing at 1.
    const qreal lift = (1.0 - shown) * 1.4 * box.height();
    if (QWidget* strip = parentWidget()) {
        move((strip->width() - width()) / 2, int(std::round(10_h - box.top() - lift)));
        const bool moving = m_slide->state() == QAbstractAnimation::Running;
        strip->setVisible(m_shown || moving);
    }
}

// ---------------------------------------------------------------------------

AppRefreshIndicator::AppRefreshIndicator(QAbstractScrollArea* view, RefreshAction onRefresh)
    : QWidget(view),
      m_view(view),
      m_viewport(view->viewport()),
      m_onRefresh(std::move(onRefresh)),
      m_wheelStop(new QTimer(this))
{
    setObjectName(QStringLiteral("refreshIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge = new RefreshBadge(this);
    m_wheelStop->setSingleShot(true);
    m_wheelStop->setInterval(wheelStopMs);
    connect(m_wheelStop, &QTimer::timeout, this, guarded("AppRefreshIndicator release", [this] { release(); }));
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    connect(&DesktopRefresh::instance(), &DesktopRefresh::requested, this,
            guarded("AppRefreshIndicator desktop refresh", [this] { onDesktopRefresh(); }));
    place();
    hide();
}

bool AppRefreshIndicator::isBadgeShown() const
{
    return m_badge->isShownLook();
}

qreal AppRefreshIndicator::badgeScale() const
{
    return m_badge->targetScale();
}

void AppRefreshIndicator::place()
{
    // The strip is just tall enough for the badge at its resting place. apply() has to follow,
    // since the badge is centred by the strip's width.
    setGeometry(0, 0, m_view->width(), int(std::ceil(10_h)) + m_badge->height());
    m_badge->apply();
    raise();
}

bool AppRefreshIndicator::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "AppRefreshIndicator::eventFilter",
        [&] {
            if (watched == m_view && event->type() == QEvent::Resize)
                place();
            // Taking the event keeps the view from scrolling while it is pulled.
            if (watched == m_viewport && event->type() == QEvent::Wheel && pull(static_cast<QWheelEvent*>(event)))
                return true;
            return QWidget::eventFilter(watched, event);
        },
        false);
}

// A wheel that scrolls up while the view is at its top pulls; true when it took the event.
bool AppRefreshIndicator::pull(QWheelEvent* event)
{
    if (m_status == RefreshStatus::Snap || m_status == RefreshStatus::Refresh)
        return false;
    if (event->phase() == Qt::ScrollMomentum)
        return false;  // a flick that reaches the top does not pull
    const bool pulling = m_status == RefreshStatus::Drag || m_status == RefreshStatus::Armed;
    if (event->phase() == Qt::ScrollEnd) {
        if (pulling)
            release();
        return pulling;
    }
    const QPoint pixels = event->pixelDelta();
    // One wheel notch is 120 angle units and pulls 40. Two notches give 80, still Drag; a third
    // gives 120, past armDistance, and arms.
    const qreal delta = !pixels.isNull() ? pixels.y() : event->angleDelta().y() * wheelNotchDistance / 120.0;
    const QScrollBar* bar = m_view->verticalScrollBar();
    // Only a new pull needs an upward scroll with the view at its top. Once pulling, downward
    // events are taken too and wind the pull back: from 120, one notch down leaves 80, which
    // disarms it.
    if (!pulling && (delta <= 0 || bar->value() > bar->minimum()))
        return false;
    m_pulled = qMax(0.0, m_pulled + delta);
    if (m_pulled <= 0) {
        m_wheelStop->stop();
        setStatus(RefreshStatus::None);
        return true;
    }
    setStatus(m_pulled >= armDistance ? RefreshStatus::Armed : RefreshStatus::Drag);
    // Each event restarts the timer, so it fires only after wheelStopMs without one.
    m_wheelStop->start();
    return true;
}

// The pull ended: an armed pull refreshes, a shorter one leaves nothing behind.
void AppRefreshIndicator::release()
{
    m_wheelStop->stop();
    m_pulled = 0;
    if (m_status == RefreshStatus::Armed)
        spawn(runRefresh(), QStringLiteral("AppRefreshIndicator"));
    else if (m_status == RefreshStatus::Drag)
        setStatus(RefreshStatus::None);
}

// Refuses during a pull too: a pull in Drag or Armed goes on to its own release().
bool AppRefreshIndicator::refreshNow()
{
    if (m_status != RefreshStatus::None && m_status != RefreshStatus::Done)
        return false;
    spawn(runRefresh(), QStringLiteral("AppRefreshIndicator"));
    return true;
}

void AppRefreshIndicator::onDesktopRefresh()
{
    // Only the view of the screen in front answers: a page pushed over it, a hidden
    // tab or a refresh under way drops the request.
    if (!m_view->isVisible() || !Navigator::isCurrent(m_view))
        return;
    refreshNow();
}

QCoro::Task<void> AppRefreshIndicator::runRefresh()
{
    // The widget may be destroyed while the action is awaited, so after co_await the status is set
    // only if self still points to it.
    QPointer<AppRefreshIndicator> self(this);
    setStatus(RefreshStatus::Snap);
    // Snap passes straight into Refresh. Both ask for the shown badge at scale 1, so the second
    // call restarts no transition.
    setStatus(RefreshStatus::Refresh);
    std::exception_ptr failure;
    try {
        co_await m_onRefresh();
    } catch (...) {
        // The failure is kept until Done is set, so the badge leaves and another refresh can
        // start, and is then passed on to whoever awaits the task.
        failure = std::current_exception();
    }
    if (self)
        setStatus(RefreshStatus::Done);
    if (failure)
        std::rethrow_exception(failure);
}

void AppRefreshIndicator::setStatus(RefreshStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    const bool snapped = status == RefreshStatus::Snap || status == RefreshStatus::Refresh;
    if (showsBadge(status)) {
        place();
        show();
    }
    m_badge->setLook(showsBadge(status), snapped ? 1.0 : 0.9);
}
