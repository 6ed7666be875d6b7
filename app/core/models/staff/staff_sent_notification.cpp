/*
 * Reads one sent notification: missing texts become empty strings and a missing recipient count 0,
 * while the library name, taken from the nested "library" object, stays empty when there is none.
 */
#include "models/staff/staff_sent_notification.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

StaffSentNotification StaffSentNotification::fromJson(const Json& value)
{
    return {
        .title = JsonUtils::string(value, {"title"}).value_or(QString()),
        .body = JsonUtils::string(value, {"body"}).value_or(QString()),
        .libraryName = JsonUtils::string(nestedObject(value, {"library"}), {"name"}),
        .recipientsCount = JsonUtils::integer(value, {"recipients_count"}).value_or(0),
        .sentAt = readLocalDate(value, {"sent_at", "created_at"}),
    };
}
