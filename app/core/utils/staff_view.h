#pragma once

class ProviderContainer;

// A staff member's view of the reader screens. Its stored flag is only ever cleared:
// nothing in this program turns it on.
class StaffView
{
public:
    // Back to the staff area: the flag goes, and the interface makes "/staff_home"
    // the whole root stack.
    static void toStaff(ProviderContainer& container);
};
