/*
 * Stops animations and timers while their widget cannot be seen. SeenWatch filters the events of
 * the widget, its window and the platform window, works out one seen flag and emits seenChanged()
 * when it flips. SeenAnimationGate and SeenTimer each own a watch and, in apply(), combine that
 * flag with what their owner asked for. repaintingLoop() builds on the gate.
 */
#include "widgets/shown_animation.h"

#include "toolkit/uncaught_errors.h"

#include <QEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

SeenWatch::SeenWatch(QWidget* widget, QObject* parent) : QObject(parent ? parent : widget), m_widget(widget)
{
    widget->installEventFilter(this);
    followWindow();
    m_seen = false;
    // A signal sent from here reaches nobody, since no one can have connected yet; users of the
    // watch must read isSeen() for the starting state.
    check();
}

// The widget hears of its own hiding and showing, an enclosing page's or tab's, and a
// minimised window's (Qt hides the children then); a window that is covered or off
// the screen only says so to its platform window, as an expose event.
bool SeenWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        if (watched == m_widget)
            followWindow();
        [[fallthrough]];
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        runGuarded("SeenWatch", [&] { check(); });
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Moves the filters to the current window and platform window. The platform window may not exist
// before the first show, and a new parent can mean another window, so this runs again on both
// events.
void SeenWatch::followWindow()
{
    QWidget* window = m_widget ? m_widget->window() : nullptr;
    QObject* handle = window ? window->windowHandle() : nullptr;
    if (window == m_window && handle == m_handle)
        return;
    for (QObject* old : {static_cast<QObject*>(m_window.data()), m_handle.data()}) {
        // When the widget is itself the window, its filter comes from the constructor and must
        // stay, or its show and hide events would be lost.
        if (old && old != m_widget)
            old->removeEventFilter(this);
    }
    m_window = window;
    m_handle = handle;
    if (window && window != m_widget)
        window->installEventFilter(this);
    if (handle)
        handle->installEventFilter(this);
}

void SeenWatch::check()
{
    bool seen = m_widget && m_widget->isVisible();
    if (seen) {
        QWidget* window = m_widget->window();
        const QWindow* handle = window->windowHandle();
        // Without a platform window nothing is on screen yet, so the widget counts as unseen.
        seen = !window->isMinimized() && handle && handle->isExposed();
    }
    if (seen == m_seen)
        return;
    m_seen = seen;
    Q_EMIT seenChanged(seen);
}

namespace {

// Pauses its animation out of sight and resumes what it paused; it leaves alone an
// animation its owner paused or stopped.
class SeenAnimationGate : public QObject
{
public:
    SeenAnimationGate(QAbstractAnimation* animation, QWidget* widget)
        : QObject(animation),
          m_animation(animation),
          m_watch(new SeenWatch(widget, this))
    {
        connect(m_watch, &SeenWatch::seenChanged, this, guarded("runWhileSeen", [this] { apply(); }));
        connect(animation, &QAbstractAnimation::stateChanged, this,
                guarded("runWhileSeen", [this](QAbstractAnimation::State now, QAbstractAnimation::State before) {
                    if (now == QAbstractAnimation::Stopped) {
                        // A stop ends the gate's claim: if the owner later pauses the animation,
                        // coming back into sight must not resume it.
                        m_pausedHere = false;
                    } else if (now == QAbstractAnimation::Running) {
                        apply();
                        // Held at its start, it shows its first frame, not the last
                        // frame of its previous run.
                        if (before == QAbstractAnimation::Stopped && m_animation->state() == QAbstractAnimation::Paused)
                            m_animation->setCurrentTime(m_animation->currentTime());
                    }
                }));
        // The animation may already be running out of sight, and then no signal would come to
        // pause it.
        apply();
    }

private:
    void apply()
    {
        if (!m_watch->isSeen() && m_animation->state() == QAbstractAnimation::Running) {
            // The flag is what tells this pause from one made by the owner; only a pause flagged
            // here is resumed below.
            m_pausedHere = true;
            m_animation->pause();
        } else if (m_watch->isSeen() && m_pausedHere && m_animation->state() == QAbstractAnimation::Paused) {
            // Cleared before resuming, because resume() emits stateChanged() and so enters apply()
            // again.
            m_pausedHere = false;
            m_animation->resume();
        }
    }

    QAbstractAnimation* m_animation;
    SeenWatch* m_watch;
    bool m_pausedHere = false;
};

}  // namespace

void runWhileSeen(QAbstractAnimation* animation, QWidget* widget)
{
    new SeenAnimationGate(animation, widget);
}

SeenTimer::SeenTimer(QWidget* widget, QObject* parent)
    : QObject(parent ? parent : widget),
      m_timer(new QTimer(this)),
      m_watch(new SeenWatch(widget, this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &SeenTimer::timeout);
    connect(m_watch, &SeenWatch::seenChanged, this, guarded("SeenTimer", [this] { apply(); }));
}

void SeenTimer::start(int intervalMs)
{
    m_started = true;
    m_timer->setInterval(intervalMs);
    // Stopping first makes a restart wait a whole interval: start(500) called 400 ms into a tick
    // fires 500 ms later, not 100. Out of sight, the timer stays stopped until the watch reports a
    // change.
    m_timer->stop();
    apply();
}

void SeenTimer::stop()
{
    m_started = false;
    apply();
}

bool SeenTimer::isTicking() const
{
    return m_timer->isActive();
}

void SeenTimer::apply()
{
    const bool tick = m_started && m_watch->isSeen();
    // A timer already ticking is left alone, since starting it again would put off its next tick.
    if (tick && !m_timer->isActive())
        m_timer->start();
    else if (!tick)
        m_timer->stop();
}

QVariantAnimation* repaintingLoop(QWidget* widget, int durationMs)
{
    auto* loop = new QVariantAnimation(widget);
    loop->setDuration(durationMs);
    loop->setStartValue(0.0);
    loop->setEndValue(1.0);
    loop->setLoopCount(-1);
    // Repaints only when the progress moved.
    QObject::connect(loop, &QVariantAnimation::valueChanged, widget,
                     guarded("repaintingLoop", [widget] { widget->update(); }));
    // The gate is attached before the start, so a loop started out of sight is paused at once. The
    // loop belongs to the widget and the gate to the loop, so callers delete neither.
    runWhileSeen(loop, widget);
    loop->start();
    return loop;
}
