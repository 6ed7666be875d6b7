#pragma once

#include <QCoro/QCoroTask>

// A staff member's view of the reader screens. Its stored flag is only ever cleared:
// nothing in this program turns it on.
class StaffView
{
public:
    // Removes the preference entry "staff_member_view".
    static QCoro::Task<void> clear();
};
