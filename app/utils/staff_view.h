#pragma once

#include <QCoro/QCoroTask>

class ProviderContainer;
class QWidget;

// A staff member's view of the reader screens. Its stored flag is only ever cleared:
// nothing in this program turns it on.
class StaffView
{
public:
    // Removes the preference entry "staff_member_view".
    static QCoro::Task<void> clear();

    // Back to the staff area: the flag goes, and "/staff_home" becomes the whole
    // root stack of `context`.
    static QCoro::Task<void> toStaff(QWidget* context, ProviderContainer& container);
};
