#pragma once

#include "toolkit/json.h"
#include "utils/json_utils.h"

#include <QList>
#include <QString>
#include <optional>

// The outer keys that every answer of the service shares.
struct Envelope
{
    std::optional<bool> success;
    std::optional<QString> code;
    std::optional<QString> message;

    // Only a map carries an envelope; anything else gives all three absent.
    static Envelope fromJson(const Json& body);
    // "success", "code", "message" (absent ones as null) and then "data".
    Json toJsonWith(Json data) const;

    // The answer's "data" and "meta"; null when absent or the body is not a map.
    static const Json& dataOf(const Json& body);
    static const Json& metaOf(const Json& body);
};

// An answer of the service: the envelope plus the answer kind's own payload. The
// payload type reads itself with either
//     static Data fromJson(const Json& data, const Json& meta);   // paged answers
//     static Data fromJson(const Json& data);
// and is always made, from null when the answer had no "data".
template <class Data>
struct ApiResponse : Envelope
{
    Data data;

    static ApiResponse fromJson(const Json& body)
    {
        const Json& payload = dataOf(body);
        if constexpr (requires { Data::fromJson(payload, payload); })
            return {Envelope::fromJson(body), Data::fromJson(payload, metaOf(body))};
        else
            return {Envelope::fromJson(body), Data::fromJson(payload)};
    }
};

// A list payload: "data" itself when it is a list, else the first of the answer's
// alias keys inside it that holds a list; nullptr when there is none.
const Json* listPayload(const Json& data, JsonUtils::Keys aliases = {});

// Every element of the list payload read with Item::fromJson; empty without one.
template <class Item>
QList<Item> readList(const Json& data, JsonUtils::Keys aliases = {})
{
    QList<Item> items;
    const Json* list = listPayload(data, aliases);
    if (!list)
        return items;
    items.reserve(qsizetype(list->size()));
    for (const Json& element : *list)
        items.append(Item::fromJson(element));
    return items;
}
