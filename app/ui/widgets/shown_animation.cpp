#include "widgets/shown_animation.h"

#include "toolkit/uncaught_errors.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace {

class ShownFilter : public QObject
{
public:
    explicit ShownFilter(QVariantAnimation* animation) : QObject(animation), m_animation(animation) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        runGuarded("repaintingLoop", [&] {
            if (event->type() == QEvent::Show) {
                if (m_animation->state() == QAbstractAnimation::Paused)
                    m_animation->resume();
                else if (m_animation->state() == QAbstractAnimation::Stopped)
                    m_animation->start();
            } else if (event->type() == QEvent::Hide && m_animation->state() == QAbstractAnimation::Running) {
                m_animation->pause();
            }
        });
        return QObject::eventFilter(watched, event);
    }

private:
    QVariantAnimation* m_animation;
};

}  // namespace

QVariantAnimation* repaintingLoop(QWidget* widget, int durationMs)
{
    auto* loop = new QVariantAnimation(widget);
    loop->setDuration(durationMs);
    loop->setStartValue(0.0);
    loop->setEndValue(1.0);
    loop->setLoopCount(-1);
    // Repaints only when the progress moved.
    QObject::connect(loop, &QVariantAnimation::valueChanged, widget, guarded("repaintingLoop", [widget] { widget->update(); }));
    widget->installEventFilter(new ShownFilter(loop));
    if (widget->isVisible())
        loop->start();
    return loop;
}
