#include "models/response/api_response.h"

#include "models/record_json.h"

Envelope Envelope::fromJson(const Json& body)
{
    if (!body.is_object())
        return {};
    // "status" counts only when "success" is missing or null: pick stops at the
    // first key that is present.
    return {
        JsonUtils::boolean(body, {"success", "status"}),
        JsonUtils::string(body, {"code"}),
        JsonUtils::string(body, {"message"}),
    };
}

Json Envelope::toJsonWith(Json data) const
{
    return {
        {"success", jsonOrNull(success)},
        {"code", jsonOrNull(code)},
        {"message", jsonOrNull(message)},
        {"data", std::move(data)},
    };
}

const Json& Envelope::dataOf(const Json& body)
{
    return fieldOf(body, {"data"});
}

const Json& Envelope::metaOf(const Json& body)
{
    return fieldOf(body, {"meta"});
}

const Json* listPayload(const Json& data, JsonUtils::Keys aliases)
{
    if (data.is_array())
        return &data;
    for (std::string_view alias : aliases) {
        const Json* value = JsonUtils::pick(data, {alias});
        if (value && value->is_array())
            return value;
    }
    return nullptr;
}
