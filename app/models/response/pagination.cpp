/*
 * Converts paging counters from and to JSON; reading accepts them inside a "pagination" object or
 * directly in the value, so the flat form that toJson writes can be read back.
 */
#include "models/response/pagination.h"

#include "utils/json_utils.h"

Pagination Pagination::fromJson(const Json& value)
{
    const Json* inner = JsonUtils::pick(value, {"pagination"});
    const Json& block = inner ? *inner : value;
    // The four values are passed by position, so their order must stay the order in which
    // Pagination takes them.
    return {
        JsonUtils::integer(block, {"current_page"}),
        JsonUtils::integer(block, {"per_page"}),
        JsonUtils::integer(block, {"last_page"}),
        JsonUtils::integer(block, {"total"}),
    };
}

Json Pagination::toJson() const
{
    const auto number = [](const std::optional<qint64>& value) { return value ? Json(*value) : Json(nullptr); };
    Json json = Json::object();
    json["current_page"] = number(currentPage);
    json["per_page"] = number(perPage);
    json["last_page"] = number(lastPage);
    json["total"] = number(total);
    return json;
}
