#pragma once

#include "toolkit/json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// Where revenue comes from; each name is also its key in the service's answers.
enum class RevenueSource
{
    Memberships,
    Sales,
    Events,
    Fines
};

inline constexpr std::array<RevenueSource, 4> revenueSources{RevenueSource::Memberships, RevenueSource::Sales,
                                                             RevenueSource::Events, RevenueSource::Fines};

// "memberships", "sales", "events", "fines".
QString revenueSourceName(RevenueSource source);
std::optional<RevenueSource> revenueSourceNamed(const QString& name);

// An amount per source; every source is present.
using RevenueAmounts = QMap<RevenueSource, double>;
using RevenueCounts = QMap<RevenueSource, qint64>;

// What one month brought in.
struct RevenueMonth
{
    // The month's first day; now when the service sent no month that reads.
    QDateTime month{};
    RevenueAmounts amounts{};

    double total() const;

    static RevenueMonth fromJson(const Json& value);

    bool operator==(const RevenueMonth&) const = default;
};

// One of the latest payments.
struct RevenueEntry
{
    RevenueSource source = RevenueSource::Memberships;
    QString title{};
    std::optional<QString> subtitle{};
    double amount = 0;
    QString currency{};
    std::optional<QDateTime> date{};

    // None unless "source" names one of the four sources: other entries are not shown.
    static std::optional<RevenueEntry> fromJson(const Json& value);

    bool operator==(const RevenueEntry&) const = default;
};

// A total taken in a currency other than the report's own.
struct RevenueCurrencyTotal
{
    QString currency{};
    double total = 0;

    static RevenueCurrencyTotal fromJson(const Json& value);

    bool operator==(const RevenueCurrencyTotal&) const = default;
};

// What a library, or all of the staff member's libraries, took in over a period.
struct StaffRevenue
{
    QString currency = QStringLiteral("PKR");
    RevenueAmounts totals{};
    RevenueCounts counts{};
    double total = 0;
    double finesOutstanding = 0;
    QList<RevenueMonth> monthly{};
    QList<RevenueEntry> recent{};
    QList<RevenueCurrencyTotal> otherCurrencies{};

    static StaffRevenue fromJson(const Json& value);

    bool operator==(const StaffRevenue&) const = default;
};
