#include "models/record_json.h"

#include "utils/iso_date_time.h"
#include "utils/json_utils.h"

const Json& fieldOf(const Json& object, JsonUtils::Keys keys)
{
    static const Json null;
    const Json* value = JsonUtils::pick(object, keys);
    return value ? *value : null;
}

const Json& nestedObject(const Json& object, JsonUtils::Keys keys)
{
    static const Json empty = Json::object();
    const Json& value = fieldOf(object, keys);
    return value.is_object() ? value : empty;
}

std::optional<QDateTime> readLocalDate(const Json& object, JsonUtils::Keys keys)
{
    const std::optional<QString> text = JsonUtils::string(object, keys);
    if (!text)
        return std::nullopt;
    const std::optional<QDateTime> moment = parseIsoDateTime(*text);
    if (!moment)
        return std::nullopt;
    return moment->toLocalTime();
}

std::optional<QString> lowerCased(std::optional<QString> text)
{
    if (text)
        *text = text->toLower();
    return text;
}

QStringList readTexts(const Json& value)
{
    QStringList texts;
    if (!value.is_array())
        return texts;
    for (const Json& element : value) {
        // A null would otherwise show as the word "null", an object as raw JSON.
        if (element.is_null())
            continue;
        const QString text
            = element.is_object() ? JsonUtils::name(element).value_or(QString()) : JsonUtils::text(element);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

QStringList readNames(const Json& value)
{
    QStringList names;
    if (!value.is_array())
        return names;
    for (const Json& entry : value) {
        if (std::optional<QString> name = JsonUtils::name(entry))
            names.append(*name);
    }
    return names;
}
