#pragma once

#include "toolkit/json.h"
#include "utils/json_utils.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>

// Pieces the records' readers and writers share, on top of JsonUtils.

// The value under the first of the keys that is present and not null; null when
// there is none.
const Json& fieldOf(const Json& object, JsonUtils::Keys keys);

// The value under the keys when it is an object, else an empty object: a nested block
// that is missing or of another kind reads as one without fields.
const Json& nestedObject(const Json& object, JsonUtils::Keys keys);

// The record read from the value only when the value is an object.
template <class Record>
std::optional<Record> readIfObject(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    return Record::fromJson(value);
}

// The elements of a list that are objects, each read as a Record; anything but a
// list gives none.
template <class Record>
QList<Record> readObjects(const Json& value)
{
    QList<Record> records;
    if (!value.is_array())
        return records;
    for (const Json& element : value) {
        if (element.is_object())
            records.append(Record::fromJson(element));
    }
    return records;
}

// The text under the keys as an ISO 8601 date or date-time, in local time; none when
// absent or not a date.
std::optional<QDateTime> readLocalDate(const Json& object, JsonUtils::Keys keys);

// The text in lower case; none stays none. Statuses are compared this way.
std::optional<QString> lowerCased(std::optional<QString> text);

// A list's elements as texts, empty ones and nulls left out; an object gives its
// name. Anything but a list gives an empty list.
QStringList readTexts(const Json& value);

// Each element of a list read as a name (a text, or an object's name); those that give
// none are left out. Nothing when the value is no list. Authors are read this way.
QStringList readNames(const Json& value);

// A written field: the value, or null when absent.
template <class T>
Json jsonOrNull(const std::optional<T>& value)
{
    if (!value)
        return nullptr;
    if constexpr (std::is_same_v<T, QString>)
        return toStdString(*value);
    else
        return *value;
}
