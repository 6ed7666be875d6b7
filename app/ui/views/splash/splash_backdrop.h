#pragma once

#include <QRect>

class QPainter;

// The splash's backdrop: the teal gradient with a faint glow just above the middle. The
// program's first part paints it in the window's first frame, before the application is
// loaded, and the splash paints it under its marks and words: the two frames meet
// without a seam.
void paintSplashBackdrop(QPainter& painter, const QRect& area);
