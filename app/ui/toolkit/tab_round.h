#pragma once

// The keyboard's round of a window's controls. Tab visits them in reading order: the
// order of the layouts that place them (then of children no layout places), which is
// how a screen is built, so no screen writes a tab order of its own. A widget that
// hands its focus on (a focus proxy: a page to its first field, a field to its editor)
// is no stop: the control it hands to is one in its own place.
class QWidget;

// The next (or previous) stop after `from` among the controls inside `scope`, going
// round from the last to the first; none when the scope holds no control.
QWidget* nextFocusStop(QWidget* scope, QWidget* from, bool forward);
// Moves the keyboard focus one stop round `scope`, scrolled into view; false when it
// holds no control.
bool moveFocusAround(QWidget* scope, bool forward);
// The control comes after the control that holds it (a list's note under its rows),
// not before it as a list's search box over its rows does.
void takeTurnAfterHolder(QWidget* control);
// Scrolls every scroll area around `widget` so that it shows (a list's "Load more"
// reached by Tab far below the rows in view).
void scrollIntoView(QWidget* widget);
