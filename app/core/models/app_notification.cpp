/*
 * Turns inbox entries and push messages into the same AppNotification, sorts them by type and
 * works out the unread count. Missing texts become empty instead of failing, so a notification
 * without a type simply answers no to each type test. What a notification points at stays in data,
 * and dataInteger reads ids from there on demand.
 */
#include "models/app_notification.h"

#include "models/record_json.h"
#include "models/response/pagination.h"
#include "utils/json_utils.h"

namespace {
bool typeStartsWith(const QString& type, std::initializer_list<QLatin1StringView> prefixes)
{
    for (QLatin1StringView prefix : prefixes) {
        if (type.startsWith(prefix))
            return true;
    }
    return false;
}
}  // namespace

AppNotification AppNotification::fromJson(const Json& value)
{
    // When no read time can be read, readAt stays unset and the entry counts as unread.
    return {
        .id = JsonUtils::string(value, {"notification_id", "id"}).value_or(QString()),
        .type = JsonUtils::string(value, {"type"}).value_or(QString()),
        .title = JsonUtils::string(value, {"title"}).value_or(QString()),
        .body = JsonUtils::string(value, {"message", "body"}).value_or(QString()),
        .data = nestedObject(value, {"data"}),
        .readAt = readLocalDate(value, {"read_at"}),
        .createdAt = readLocalDate(value, {"created_at"}),
    };
}

AppNotification AppNotification::fromPush(const Json& data, const std::optional<QString>& title,
                                          const std::optional<QString>& body)
{
    const auto textOf = [&data](std::string_view key) {
        const Json* value = JsonUtils::pick(data, {key});
        return value ? JsonUtils::text(*value) : QString();
    };
    // readAt and createdAt stay unset, so a push message counts as unread. Anything but an object
    // is replaced by an empty one, which keeps later lookups in data on an object.
    return {
        .id = textOf("notification_id"),
        .type = textOf("type"),
        .title = title.value_or(QString()),
        .body = body.value_or(QString()),
        .data = data.is_object() ? data : Json::object(),
    };
}

AppNotification AppNotification::copyWith(const std::optional<QDateTime>& newReadAt) const
{
    AppNotification copy = *this;
    // Passing none makes the copy unread again.
    copy.readAt = newReadAt;
    return copy;
}

bool AppNotification::isEvent() const
{
    // The underscore is part of the test: a type of plain "event" does not match.
    return typeStartsWith(type, {QLatin1StringView("event_")});
}

bool AppNotification::isBook() const
{
    return type == QLatin1StringView("book_added");
}

bool AppNotification::isLoan() const
{
    return typeStartsWith(type, {QLatin1StringView("loan_")});
}

bool AppNotification::isMembership() const
{
    return typeStartsWith(type, {QLatin1StringView("subscription_"), QLatin1StringView("membership_")});
}

bool AppNotification::isMarketplace() const
{
    return typeStartsWith(type, {QLatin1StringView("marketplace_")});
}

bool AppNotification::isCustom() const
{
    return type == QLatin1StringView("custom_message");
}

bool AppNotification::isPlatformPlan() const
{
    return typeStartsWith(type, {QLatin1StringView("owner_request_"), QLatin1StringView("platform_upgrade_")});
}

std::optional<qint64> AppNotification::dataInteger(const char* key) const
{
    // The raw value is looked at first, because once converted, 12.5 and 12 could no longer be
    // told apart.
    const Json* value = JsonUtils::pick(data, {key});
    // The tolerant reader would take a decimal's integer part; 12.5 is no id.
    if (!value || value->is_number_float())
        return std::nullopt;
    return JsonUtils::integer(data, {key});
}

UnreadCountData UnreadCountData::fromJson(const Json& data, const Json& meta)
{
    // The paging total comes first because the page itself may be short: with a total of 12 and
    // one entry listed the count is 12, where counting entries would give 1.
    if (!meta.is_null()) {
        if (const std::optional<qint64> total = Pagination::fromJson(meta).total)
            return {*total};
    }
    if (const std::optional<qint64> count = JsonUtils::integer(data, {"unread_count"}))
        return {*count};
    const Json* entries = listPayload(data, {"items", "notifications"});
    return {entries ? qint64(entries->size()) : 0};
}
