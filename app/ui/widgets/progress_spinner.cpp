/*
 * Paints one arc whose length and angle both come from a single looping progress value.
 * repaintingLoop() does the timing: it asks for a repaint as the value moves and pauses out of
 * sight. paintEvent() just reads the current value and keeps nothing between frames.
 */
#include "widgets/progress_spinner.h"

#include "l10n/app_localizations.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/shown_animation.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr int cycleMs = 1333;
constexpr qreal edge = 36;
constexpr qreal stroke = 4;

}  // namespace

ProgressSpinner::ProgressSpinner(const QColor& color, QWidget* parent)
    : QWidget(parent),
      m_color(color),
      m_cycle(repaintingLoop(this, cycleMs))
{
    setFixedSize(sizeHint());
    setAccessibleName(tr2(QStringLiteral("Loading"), QStringLiteral("لوڈ ہو رہا ہے")));
}

bool ProgressSpinner::isRunning() const
{
    return m_cycle->state() == QAbstractAnimation::Running;
}

QSize ProgressSpinner::sizeHint() const
{
    return QSize(int(edge), int(edge));
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    runGuarded("ProgressSpinner::paintEvent", [&] {
        static const QEasingCurve ease(QEasingCurve::InOutCubic);
        const qreal t = m_cycle->state() == QAbstractAnimation::Stopped ? 0.0 : m_cycle->currentValue().toReal();
        // The head runs ahead in the first half and the tail catches up in the second,
        // while the whole arc turns.
        const qreal head = ease.valueForProgress(qMin(1.0, t * 2)) * 270;
        const qreal tail = ease.valueForProgress(qMax(0.0, t * 2 - 1)) * 270;
        const qreal turn = t * 360 + tail;
        // At t = 0.25 the head is at 135 and the tail at 0, a sweep of 135; at t = 0.5 it is the
        // full 270. The floor of 10 keeps a short arc visible where head and tail meet.
        const qreal sweep = qMax(10.0, head - tail);

        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::FlatCap));
        // The pen is centred on its path, so half the stroke is taken off each side to keep it
        // inside the widget.
        const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        // drawArc() counts sixteenths of a degree and runs counter-clockwise, hence the 16 and the
        // minus signs.
        painter.drawArc(ring, int(-(turn + 90) * 16), int(-sweep * 16));
    });
}
