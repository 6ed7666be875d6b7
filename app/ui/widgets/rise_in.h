#pragma once

#include <QtGlobal>

class QEasingCurve;
class QWidget;

// Ease-out cubic: the cubic Bézier through (0.215, 0.61) and (0.355, 1), the curve of
// the application's entrances, count-ups and growing bars.
QEasingCurve easeOutCubic();

// An entrance: the first time `child` is shown it waits `delayMs`, then fades in while
// rising `distance` logical pixels into place over `durationMs` (by default the
// sign-in page's: 18 pixels in 520 ms).
void riseIn(QWidget* child, int delayMs, int durationMs = 520, qreal distance = 18);
