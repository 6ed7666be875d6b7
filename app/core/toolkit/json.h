#pragma once

// The one JSON value model of the application. The service's key order is kept
// (field errors are shown in the order of the map, several request bodies fix their
// key order) and 12 stays different from 12.0.
#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

using Json = nlohmann::ordered_json;

inline QString toQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string toStdString(const QString& s) { return s.toStdString(); }

// Parses text as JSON; nullopt when it is not JSON.
inline std::optional<Json> parseJson(const QByteArray& bytes)
{
    Json value = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

inline QByteArray toJsonBytes(const Json& value)
{
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}
