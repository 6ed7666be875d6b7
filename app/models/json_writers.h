#pragma once

// Writers for the stored and sent forms of records: an absent field is written as
// null, so every key of a record's form is always there.
#include "toolkit/json.h"

#include <QString>
#include <optional>

inline Json jsonOrNull(const std::optional<QString>& value)
{
    return value ? Json(toStdString(*value)) : Json(nullptr);
}

template <class T>
Json jsonOrNull(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}
