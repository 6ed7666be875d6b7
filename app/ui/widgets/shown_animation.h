#pragma once

class QVariantAnimation;
class QWidget;

// A loop from 0 to 1 over durationMs that repaints widget as it runs. It starts when
// the widget is shown and pauses while it is hidden, so that nothing off screen keeps
// the event loop busy.
QVariantAnimation* repaintingLoop(QWidget* widget, int durationMs);
