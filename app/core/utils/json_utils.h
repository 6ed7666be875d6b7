#pragma once

#include "toolkit/json.h"

#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <optional>
#include <string_view>

// Tolerant readers of the service's JSON: one field may come under several key
// names, numbers as text, flags as numbers or words, a name as an object. No reader
// throws, whatever the value; a value that cannot be read gives none.
//
// Records are read with these by the million, so pick hands out a pointer into the
// input instead of a copy and key lists are views of literals.
class JsonUtils
{
public:
    using Keys = std::initializer_list<std::string_view>;

    // A copy of the value when it is a map.
    static std::optional<Json> map(const Json& value);

    // The first key, in the given order, whose value is present and not null;
    // nullptr when the value is not a map or no key qualifies.
    static const Json* pick(const Json& value, Keys keys);

    // Text of the picked value; a nested object gives its name, value, title or
    // label; an empty text gives none.
    static std::optional<QString> string(const Json& value, Keys keys);
    // A number's integer part (toward zero), or a text of a decimal integer.
    static std::optional<qint64> integer(const Json& value, Keys keys);
    // A number, or a text of a decimal number.
    static std::optional<double> decimal(const Json& value, Keys keys);
    // A boolean; a number (not 0 is true); "true", "1", "yes" / "false", "0", "no"
    // in any case (not trimmed).
    static std::optional<bool> boolean(const Json& value, Keys keys);
    // A non-empty text, or the name, value, title or label of an object.
    static std::optional<QString> name(const Json& value);

    // The text form of any value: a text as it is, integers as digits, decimals in
    // their shortest form keeping ".0" (12.0 gives "12.0"), booleans "true" or
    // "false", null "null", maps and lists as compact JSON.
    static QString text(const Json& value);
};
