#include "widgets/rise_in.h"

#include "toolkit/uncaught_errors.h"
#include "widgets/shown_animation.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace {

// Draws the widget faded and lowered by the remaining part of the rise.
class RiseEffect : public QGraphicsEffect
{
public:
    // distance: logical pixels, the same on every window.
    RiseEffect(QWidget* widget, qreal distance) : QGraphicsEffect(widget), m_widget(widget), m_distance(distance) { }

    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(0, 0, 0, m_distance); }

    void draw(QPainter* painter) override
    {
        if (m_progress <= 0)
            return;
        // Faded as one picture, so that overlapping parts do not show through each
        // other. The picture is this frame's only: the one sourcePixmap() makes would
        // stay in the pixmap cache until the next frame, for the whole rise.
        const qreal ratio = painter->device()->devicePixelRatio();
        QPixmap picture(m_widget->size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        m_widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        painter->setOpacity(m_progress);
        painter->drawPixmap(QPointF(0, (1.0 - m_progress) * m_distance), picture);
    }

private:
    QWidget* m_widget;
    qreal m_distance;
    qreal m_progress = 0;
};

// Starts the rise on the child's first show and removes the effect once it is done.
class RiseStarter : public QObject
{
public:
    RiseStarter(QWidget* child, int delayMs, int durationMs, qreal distance)
        : QObject(child),
          m_child(child),
          m_delayMs(delayMs),
          m_riseMs(durationMs)
    {
        m_effect = new RiseEffect(child, distance);
        child->setGraphicsEffect(m_effect);
        child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return runGuarded(
            "RiseIn::eventFilter",
            [&] {
                if (watched == m_child && event->type() == QEvent::Show) {
                    m_child->removeEventFilter(this);
                    start();
                }
                return QObject::eventFilter(watched, event);
            },
            false);
    }

private:
    void start()
    {
        const int total = m_delayMs + m_riseMs;
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(total);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        connect(animation, &QVariantAnimation::valueChanged, this,
                guarded("RiseIn progress", [this, total](const QVariant& value) {
                    const qreal elapsed = value.toReal() * total - m_delayMs;
                    if (m_effect)
                        m_effect->setProgress(m_curve.valueForProgress(qBound(0.0, elapsed / m_riseMs, 1.0)));
                }));
        connect(animation, &QVariantAnimation::finished, this, guarded("RiseIn finished", [this] {
                    m_child->setGraphicsEffect(nullptr);
                    deleteLater();
                }));
        runWhileSeen(animation, m_child);
        animation->start();
    }

    QWidget* m_child;
    QPointer<RiseEffect> m_effect;
    const int m_delayMs;
    const int m_riseMs;
    const QEasingCurve m_curve = easeOutCubic();
};

}  // namespace

QEasingCurve easeOutCubic()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return curve;
}

void riseIn(QWidget* child, int delayMs, int durationMs, qreal distance)
{
    new RiseStarter(child, delayMs, durationMs, distance);
}
