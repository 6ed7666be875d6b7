#pragma once

#include <QRectF>

class QPainter;

// The one look of focus, whatever gave it (Tab, a click, the program): a ring along
// the inside of the control's outline in two tones, a dark line at the edge and a
// light one within it. One of the two stands out against any colour beside it, the
// pale pages and faces as well as the teal bands, so the ring is seen on every control.
// Where a control's ring runs: its box and the radius of the box's corners (a radius of
// half the shorter side or more makes round ends: a circle for a square box).
struct FocusOutline
{
    QRectF box;
    qreal radius = 0;
};

struct FocusRing
{
    static constexpr qreal lineWidth = 2;  // each tone, in logical pixels

    // Draws the ring along the inside of the outline.
    static void paint(QPainter& painter, const FocusOutline& outline);
};
