#pragma once

#include "toolkit/json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The configuration that the service hands out: its values, when it was issued, how
// long it may be used and whether it may be cached; once received, when it arrived.
struct AppConfig
{
    Json values = Json::object();
    qint64 issuedAt = 0;
    qint64 ttlSeconds = 0;
    bool cacheable = true;
    std::optional<qint64> receivedAt;  // milliseconds since the epoch

    // None unless "values" is a map and "issued_at" and "ttl_seconds" read as integers,
    // the lifetime 0 or more.
    static std::optional<AppConfig> fromJson(const Json& value);
    // The stored form; "received_at" only when it is set.
    Json toJson() const;

    AppConfig receivedOn(qint64 nowMs) const;
    // "base_url" of the values, trimmed, when it is a text that is not blank.
    std::optional<QString> baseUrl() const;
    // Usable only from 60 seconds before receivedAt (a clock set back a little) up to
    // the end of its lifetime; never without receivedAt.
    bool isExpired(qint64 nowMs) const;

    bool operator==(const AppConfig&) const = default;
};
