/*
 * Counts clicks in one number, shared process-wide, which starts at zero and is never reset.
 */
#include "platform/haptic_feedback.h"

namespace {

int clicks = 0;

}  // namespace

void HapticFeedback::selectionClick()
{
    ++clicks;
}

int HapticFeedback::selectionClicks()
{
    return clicks;
}
