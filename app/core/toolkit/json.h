#pragma once

// The one JSON value model of the application. The service's key order is kept
// (field errors are shown in the order of the map, several request bodies fix their
// key order) and 12 stays different from 12.0.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

using Json = nlohmann::ordered_json;

inline QString toQString(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
inline std::string toStdString(const QString& s)
{
    return s.toStdString();
}

// The deepest nesting of lists and maps that parseJson takes. Turning a value into
// text, copying and comparing it recurse once per level, so every value that comes
// from outside stays within this.
inline constexpr int maxJsonDepth = 256;

// Why parseJson gave no value.
enum class JsonParseError
{
    NoError,
    NotJson,
    TooDeep,  // valid up to a nesting deeper than maxJsonDepth
};

// Parses text as JSON; nullopt when it is not JSON or nests deeper than
// maxJsonDepth, and then error (when given) tells which. Every text from outside
// (answers, stored entries) is read through here. Takes time in proportion to the
// text, however many keys a map has; a key given twice keeps its first place and
// its last value.
std::optional<Json> parseJson(QByteArrayView bytes, JsonParseError* error = nullptr);

inline QByteArray toJsonBytes(const Json& value)
{
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}
