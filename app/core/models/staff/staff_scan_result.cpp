/*
 * Reads a scan answer into a copy and a rack, each on its own and left empty unless its key holds
 * an object, so a caller must check which one is set.
 */
#include "models/staff/staff_scan_result.h"

#include "models/record_json.h"
#include "models/staff/staff_ref.h"
#include "utils/json_utils.h"

StaffScannedShelf StaffScannedShelf::fromJson(const Json& value)
{
    // The nested room is flattened into an id and a name; of the library only the id is kept.
    const StaffRef room = StaffRef::fromJson(fieldOf(value, {"room"}));
    return {
        .name = JsonUtils::string(value, {"name"}),
        .roomId = room.id,
        .roomName = room.name,
        .libraryId = StaffRef::fromJson(fieldOf(value, {"library"})).id,
    };
}

StaffScanResult StaffScanResult::fromJson(const Json& value)
{
    return {
        .copy = readIfObject<StaffCopy>(fieldOf(value, {"copy"})),
        .shelf = readIfObject<StaffScannedShelf>(fieldOf(value, {"shelf"})),
    };
}
