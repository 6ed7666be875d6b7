/*
 * Reads plans, memberships and payment methods from the service's JSON, works out a plan's length
 * and a membership's state, and writes plans and memberships back. A membership takes in its plan
 * while it is read, because the plan can supply the book limit. State is not stored: it is worked
 * out from the status text and the expiry date against the current time. The list reader uses that
 * state to put the memberships in display order.
 */
#include "models/membership.h"

#include "models/record_json.h"
#include "toolkit/clock.h"
#include "utils/iso_date_time.h"
#include "utils/json_utils.h"

#include <algorithm>

namespace {

// False for an absent text. The prefix test lets "month", "months" and "monthly" count as the same
// unit.
bool startsWith(const std::optional<QString>& text, QLatin1String prefix)
{
    return text && text->startsWith(prefix);
}

constexpr qint64 daysPerMonth = 30;

}  // namespace

// Months and years come first, so 2 with "years" gives 24 whatever the stored day count says.
// Otherwise the stored day count is used, and only without one a duration value whose unit is
// days. 90 days give 3; 45 or 365 days give none, as they are no multiple of 30.
std::optional<qint64> MembershipPlan::durationMonths() const
{
    if (durationValue && startsWith(durationType, QLatin1String("month")))
        return *durationValue;
    if (durationValue && startsWith(durationType, QLatin1String("year")))
        return *durationValue * 12;
    std::optional<qint64> days = storedDurationDays;
    if (!days && startsWith(durationType, QLatin1String("day")))
        days = durationValue;
    // The lower bound is needed because 0 and negative multiples of 30 also leave no remainder.
    if (days && *days >= daysPerMonth && *days % daysPerMonth == 0)
        return *days / daysPerMonth;
    return std::nullopt;
}

// Asks durationMonths() first, so at most one of the two lengths is present: 90 days are reported
// there as 3 months, while 45 days are reported here. The day count is chosen in the same order as
// there, stored value first.
std::optional<qint64> MembershipPlan::durationDays() const
{
    if (durationMonths())
        return std::nullopt;
    if (storedDurationDays)
        return storedDurationDays;
    if (startsWith(durationType, QLatin1String("day")))
        return durationValue;
    return std::nullopt;
}

// The unit is lower-cased here because startsWith compares case: "Month" would otherwise match no
// unit.
MembershipPlan MembershipPlan::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::string(value, {"id", "plan_id", "subscription_package_id"}),
        .name = JsonUtils::string(value, {"name", "value", "title"}),
        .price = JsonUtils::decimal(value, {"price", "amount"}),
        .currency = JsonUtils::string(value, {"currency"}),
        .durationValue = JsonUtils::integer(value, {"duration_value", "duration"}),
        .durationType = lowerCased(JsonUtils::string(value, {"duration_type", "duration_unit"})),
        .storedDurationDays = JsonUtils::integer(value, {"duration_days"}),
        .borrowingLimit = JsonUtils::integer(value, {"borrowing_limit", "max_books"}),
        .description = JsonUtils::string(value, {"description"}),
    };
}

// Writes the stored parts of the length, not the derived ones, under keys that fromJson reads, so
// both lengths can be worked out again from the result.
Json MembershipPlan::toJson() const
{
    return {
        {"id", jsonOrNull(id)},
        {"name", jsonOrNull(name)},
        {"price", jsonOrNull(price)},
        {"currency", jsonOrNull(currency)},
        {"duration_value", jsonOrNull(durationValue)},
        {"duration_type", jsonOrNull(durationType)},
        {"duration_days", jsonOrNull(storedDurationDays)},
        {"borrowing_limit", jsonOrNull(borrowingLimit)},
    };
}

namespace {

// An absent status equals neither text, so it gives false.
bool isActiveOrApproved(const std::optional<QString>& status)
{
    return status == QLatin1String("active") || status == QLatin1String("approved");
}

// A date without a time is the start of that day in local time, so a membership is
// over on the day it expires.
std::optional<QDateTime> expiryOf(const std::optional<QString>& validUntil)
{
    return validUntil ? parseIsoDateTime(*validUntil) : std::nullopt;
}

}  // namespace

bool Membership::isActive() const
{
    if (!isActiveOrApproved(status))
        return false;
    const std::optional<QDateTime> expiry = expiryOf(validUntil);
    // Without a readable expiry the membership runs on with no end. The comparison is strict: at
    // the exact moment of expiry it is no longer active, which matches the <= in isExpired().
    return !expiry || *expiry > Clock::now();
}

bool Membership::isPending() const
{
    return status == QLatin1String("pending");
}

// The status "expired" settles it without a look at the date. Otherwise only an active or approved
// membership can run out, so a pending or rejected one is not expired even when its date has
// passed.
bool Membership::isExpired() const
{
    if (status == QLatin1String("expired"))
        return true;
    if (!isActiveOrApproved(status))
        return false;
    const std::optional<QDateTime> expiry = expiryOf(validUntil);
    return expiry && *expiry <= Clock::now();
}

Membership Membership::fromJson(const Json& value)
{
    const MembershipPlan plan
        = MembershipPlan::fromJson(fieldOf(value, {"plan", "package", "subscription_package", "membership_plan"}));
    // Kept as an optional so that a limit of 0 still counts as given. With no own limit and a plan
    // limit of 5 the result is 5; an own limit of 0 stays 0.
    const std::optional<qint64> ownLimit = JsonUtils::integer(value, {"borrowing_limit"});
    return {
        .subscriptionId = JsonUtils::string(value, {"subscription_id", "id"}),
        .status = lowerCased(JsonUtils::string(value, {"status", "subscription_status"})),
        .library = Library::fromJson(fieldOf(value, {"library"})),
        .plan = plan,
        .cardNumber = JsonUtils::string(value, {"membership_number", "member_number", "card_number"}),
        .memberSince = JsonUtils::string(value, {"starts_at", "start_date", "approved_at"}),
        .validUntil = JsonUtils::string(value, {"expires_at", "ends_at", "end_date", "valid_until", "expiry_date"}),
        .booksOnLoan = JsonUtils::integer(value, {"currently_borrowed", "books_on_loan", "active_loans_count"}),
        .bookLimit = ownLimit ? ownLimit : plan.borrowingLimit,
    };
}

// Writes the limit already settled in fromJson, so reading the result gives the same number even
// when it first came from the plan.
Json Membership::toJson() const
{
    return {
        {"subscription_id", jsonOrNull(subscriptionId)},
        {"status", jsonOrNull(status)},
        {"library", library.toJson()},
        {"plan", plan.toJson()},
        {"membership_number", jsonOrNull(cardNumber)},
        {"starts_at", jsonOrNull(memberSince)},
        {"expires_at", jsonOrNull(validUntil)},
        {"currently_borrowed", jsonOrNull(booksOnLoan)},
        {"borrowing_limit", jsonOrNull(bookLimit)},
    };
}

PaymentMethod PaymentMethod::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::integer(value, {"id"}),
        .name = JsonUtils::string(value, {"name"}),
        .details = JsonUtils::string(value, {"details"}),
        .instructions = JsonUtils::string(value, {"instructions"}),
    };
}

MyLibrariesData MyLibrariesData::fromJson(const Json& data, const Json& meta)
{
    MyLibrariesData result;
    // Ranked once: "now" moves on while sorting, and the order must not.
    QList<std::pair<int, Membership>> ranked;
    for (Membership& membership : readList<Membership>(data, {"subscriptions", "items", "data"})) {
        // The rank must be taken before the membership is moved into the list. One marked active
        // whose expiry has passed gets 2, along with the rejected and cancelled ones.
        const int rank = membership.isActive() ? 0 : membership.isPending() ? 1 : 2;
        ranked.append({rank, std::move(membership)});
    }
    // Stable, so memberships of equal rank keep the service's order: cancelled, active A, pending,
    // active B becomes A, B, pending, cancelled.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : ranked)
        result.memberships.append(std::move(entry.second));
    if (!meta.is_null())
        result.pagination = Pagination::fromJson(meta);
    return result;
}

Json MyLibrariesResponse::toJson() const
{
    Json payload = Json::object();
    Json memberships = Json::array();
    for (const Membership& membership : data.memberships)
        memberships.push_back(membership.toJson());
    payload["memberships"] = std::move(memberships);
    if (data.pagination)
        payload["pagination"] = data.pagination->toJson();
    return toJsonWith(std::move(payload));
}
