#pragma once

// Touch devices give a short click when a tab changes. A desktop has nothing to
// vibrate, so the click does nothing; it is counted so that a test can tell where one
// would be given.
class HapticFeedback
{
public:
    static void selectionClick();
    static int selectionClicks();
};
