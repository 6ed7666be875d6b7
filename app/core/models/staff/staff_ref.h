#pragma once

#include "toolkit/json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The id and name of a nested object such as "library": {"id": 3, "name": "Main"};
// both none when the value is not an object.
struct StaffRef
{
    std::optional<qint64> id{};
    std::optional<QString> name{};

    static StaffRef fromJson(const Json& value);
};
