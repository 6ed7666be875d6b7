/*
 * Turns the service's revenue report into typed records. StaffRevenue::fromJson drives the
 * reading: amounts and counts per source go through keyOf, and the months, latest payments and
 * other currencies go to their own records. keyOf is the one place that ties a source to its text,
 * both for reading keys and for naming sources, so a new source needs a case there as well as an
 * entry in revenueSources.
 */
#include "models/staff/staff_revenue.h"

#include "models/record_json.h"
#include "toolkit/clock.h"
#include "utils/iso_date_time.h"
#include "utils/json_utils.h"

namespace {

constexpr std::string_view keyOf(RevenueSource source)
{
    switch (source) {
    case RevenueSource::Memberships:
        return "memberships";
    case RevenueSource::Sales:
        return "sales";
    case RevenueSource::Events:
        return "events";
    case RevenueSource::Fines:
        return "fines";
    }
    // Only a value outside the enumeration gets here; revenueSourceName then returns an empty
    // name.
    return {};
}

// Walks the fixed list of sources, not the object's keys, so every source gets an entry and
// unknown keys are dropped: {"sales": 5} gives 5 for sales and 0 for the other three.
RevenueAmounts amountsOf(const Json& object)
{
    RevenueAmounts amounts;
    for (RevenueSource source : revenueSources)
        amounts.insert(source, JsonUtils::decimal(object, {keyOf(source)}).value_or(0));
    return amounts;
}

// A payment count is a whole number, as a JSON number or as text ("3"; "3.0" is not).
RevenueCounts countsOf(const Json& object)
{
    RevenueCounts counts;
    for (RevenueSource source : revenueSources)
        counts.insert(source, JsonUtils::integer(object, {keyOf(source)}).value_or(0));
    return counts;
}

}  // namespace

QString revenueSourceName(RevenueSource source)
{
    const std::string_view key = keyOf(source);
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

// The comparison is exact and case-sensitive: "sales" finds its source, "Sales" finds none.
std::optional<RevenueSource> revenueSourceNamed(const QString& name)
{
    for (RevenueSource source : revenueSources) {
        if (revenueSourceName(source) == name)
            return source;
    }
    return std::nullopt;
}

double RevenueMonth::total() const
{
    double sum = 0;
    // Iterating a QMap yields its values, so the keys play no part; a month without amounts totals
    // 0.
    for (double amount : amounts)
        sum += amount;
    return sum;
}

RevenueMonth RevenueMonth::fromJson(const Json& value)
{
    const std::optional<QString> month = JsonUtils::string(value, {"month"});
    // A month such as "2024-05" names no day, so "-01" completes it to "2024-05-01" before
    // parsing.
    const std::optional<QDateTime> firstDay = month ? parseIsoDateTime(*month + QStringLiteral("-01")) : std::nullopt;
    return {
        .month = firstDay ? firstDay->toLocalTime() : Clock::now(),
        .amounts = amountsOf(value),
    };
}

std::optional<RevenueEntry> RevenueEntry::fromJson(const Json& value)
{
    const std::optional<RevenueSource> source
        = revenueSourceNamed(JsonUtils::string(value, {"source"}).value_or(QString()));
    // A missing source was looked up as an empty name, which matches no source, so it is dropped
    // here like an unknown one.
    if (!source)
        return std::nullopt;
    return RevenueEntry{
        .source = *source,
        .title = JsonUtils::string(value, {"title"}).value_or(QString()),
        .subtitle = JsonUtils::string(value, {"subtitle"}),
        .amount = JsonUtils::decimal(value, {"amount"}).value_or(0),
        .currency = JsonUtils::string(value, {"currency"}).value_or(QString()),
        .date = readLocalDate(value, {"date"}),
    };
}

RevenueCurrencyTotal RevenueCurrencyTotal::fromJson(const Json& value)
{
    return {
        .currency = JsonUtils::string(value, {"currency"}).value_or(QString()),
        .total = JsonUtils::decimal(value, {"total"}).value_or(0),
    };
}

StaffRevenue StaffRevenue::fromJson(const Json& value)
{
    const Json& totals = nestedObject(value, {"totals"});
    QList<RevenueEntry> recent;
    const Json& entries = fieldOf(value, {"recent"});
    // Iterating a JSON object would visit its values, so anything but an array is passed over and
    // the list stays empty.
    if (entries.is_array()) {
        for (const Json& entry : entries) {
            if (entry.is_object()) {
                if (std::optional<RevenueEntry> read = RevenueEntry::fromJson(entry))
                    recent.append(*read);
            }
        }
    }
    // The overall total is the service's own figure from inside "totals", not a sum of the four
    // amounts as in RevenueMonth::total(), so the two can differ.
    return {
        .currency = JsonUtils::string(value, {"currency"}).value_or(QStringLiteral("PKR")),
        .totals = amountsOf(totals),
        .counts = countsOf(nestedObject(value, {"counts"})),
        .total = JsonUtils::decimal(totals, {"total"}).value_or(0),
        .finesOutstanding = JsonUtils::decimal(value, {"fines_outstanding"}).value_or(0),
        .monthly = readObjects<RevenueMonth>(fieldOf(value, {"monthly"})),
        .recent = recent,
        .otherCurrencies = readObjects<RevenueCurrencyTotal>(fieldOf(value, {"other_currencies"})),
    };
}
