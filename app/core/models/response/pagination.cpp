/*
 * Turns a paging block into four independent optional numbers and back; the written form is the
 * bare block, which fromJson accepts again.
 */
#include "models/response/pagination.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

Pagination Pagination::fromJson(const Json& value)
{
    const Json* inner = JsonUtils::pick(value, {"pagination"});
    // A null pick selects value itself, so the reads below work on either form without a copy.
    const Json& block = inner ? *inner : value;
    return {
        JsonUtils::integer(block, {"current_page"}),
        JsonUtils::integer(block, {"per_page"}),
        JsonUtils::integer(block, {"last_page"}),
        JsonUtils::integer(block, {"total"}),
    };
}

Json Pagination::toJson() const
{
    Json json = Json::object();
    json["current_page"] = jsonOrNull(currentPage);
    json["per_page"] = jsonOrNull(perPage);
    json["last_page"] = jsonOrNull(lastPage);
    json["total"] = jsonOrNull(total);
    return json;
}
