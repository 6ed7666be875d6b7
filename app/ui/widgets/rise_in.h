#pragma once

class QWidget;

// The entrance of the sign-in page's parts: the first time `child` is shown it waits
// `delayMs`, then fades in while rising 18 pixels into place over 520 ms.
void riseIn(QWidget* child, int delayMs);
