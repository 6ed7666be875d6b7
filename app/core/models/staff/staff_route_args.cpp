/*
 * Gives the scan and copy-action values their names and maps a scan intent to the copy page's
 * action. The three name functions share nameOf, which uses a value's position as the index into a
 * name table.
 */
#include "models/staff/staff_route_args.h"

#include <array>

namespace {

// Names in the order the enumerations declare their values.
constexpr std::array scanModeNames{"copy", "member", "isbn"};
constexpr std::array scanIntentNames{"any", "issue", "returnCopy"};
constexpr std::array copyAutoActionNames{"none", "issue", "returnCopy"};

// StaffScanIntent::ReturnCopy is at position 2 and gives "returnCopy". at() checks the index, so a
// value added without a name throws std::out_of_range instead of reading past the table.
template <class Enum, std::size_t Count>
QString nameOf(Enum value, const std::array<const char*, Count>& names)
{
    return QString::fromLatin1(names.at(std::size_t(value)));
}

}  // namespace

QString staffScanModeName(StaffScanMode mode)
{
    return nameOf(mode, scanModeNames);
}

QString staffScanIntentName(StaffScanIntent intent)
{
    return nameOf(intent, scanIntentNames);
}

QString staffCopyAutoActionName(StaffCopyAutoAction action)
{
    return nameOf(action, copyAutoActionNames);
}

// Matches by name and not by position, so reordering either enumeration cannot mix up the actions.
StaffCopyAutoAction staffCopyAutoActionFor(StaffScanIntent intent)
{
    switch (intent) {
    case StaffScanIntent::Any:
        return StaffCopyAutoAction::None;
    case StaffScanIntent::Issue:
        return StaffCopyAutoAction::Issue;
    case StaffScanIntent::ReturnCopy:
        return StaffCopyAutoAction::ReturnCopy;
    }
    Q_UNREACHABLE();
    return StaffCopyAutoAction::None;
}
