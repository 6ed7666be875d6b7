#include "models/response/app_config.h"

#include "utils/json_utils.h"

#include <limits>

namespace {

constexpr qint64 clockAllowanceMs = 60'000;

// The sum or product clamped to the 64-bit range: lifetimes come from the network.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

qint64 saturatingMultiply(qint64 a, qint64 b)
{
    qint64 product = 0;
    return qMulOverflow(a, b, &product) ? std::numeric_limits<qint64>::max() : product;
}

}  // namespace

std::optional<AppConfig> AppConfig::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto values = value.find("values");
    const std::optional<qint64> issuedAt = JsonUtils::integer(value, {"issued_at"});
    const std::optional<qint64> ttlSeconds = JsonUtils::integer(value, {"ttl_seconds"});
    if (values == value.end() || !values->is_object() || !issuedAt || !ttlSeconds || *ttlSeconds < 0)
        return std::nullopt;

    AppConfig config;
    config.values = *values;
    config.issuedAt = *issuedAt;
    config.ttlSeconds = *ttlSeconds;
    const auto cacheable = value.find("cacheable");
    config.cacheable = cacheable == value.end() || !cacheable->is_boolean() || cacheable->get<bool>();
    config.receivedAt = JsonUtils::integer(value, {"received_at"});
    return config;
}

Json AppConfig::toJson() const
{
    Json stored = Json::object();
    stored["values"] = values;
    stored["issued_at"] = issuedAt;
    stored["ttl_seconds"] = ttlSeconds;
    stored["cacheable"] = cacheable;
    if (receivedAt)
        stored["received_at"] = *receivedAt;
    return stored;
}

AppConfig AppConfig::receivedOn(qint64 nowMs) const
{
    AppConfig stamped = *this;
    stamped.receivedAt = nowMs;
    return stamped;
}

std::optional<QString> AppConfig::baseUrl() const
{
    const auto url = values.find("base_url");
    if (url == values.end() || !url->is_string())
        return std::nullopt;
    const QString trimmed = toQString(url->get_ref<const std::string&>()).trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

bool AppConfig::isExpired(qint64 nowMs) const
{
    if (!receivedAt)
        return true;
    const qint64 earliest = saturatingAdd(*receivedAt, -clockAllowanceMs);
    const qint64 end = saturatingAdd(*receivedAt, saturatingMultiply(ttlSeconds, 1000));
    return !(earliest <= nowMs && nowMs < end);
}
