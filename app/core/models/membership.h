#pragma once

#include "models/library.h"
#include "models/response/api_response.h"
#include "models/response/pagination.h"
#include "toolkit/json.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

// A plan a library offers. Every field is optional.
struct MembershipPlan
{
    // Sent back as "subscription_package_id" when subscribing.
    std::optional<QString> id{};
    std::optional<QString> name{};
    // A plan is paid only when this is above 0.
    std::optional<double> price{};
    std::optional<QString> currency{};
    std::optional<qint64> durationValue{};
    // Lower-cased; units beginning with "month", "year" or "day" are understood.
    std::optional<QString> durationType{};
    // The day count as the service gave it ("duration_days"), unlike durationDays().
    std::optional<qint64> storedDurationDays{};
    std::optional<qint64> borrowingLimit{};
    std::optional<QString> description{};

    // The length in whole months: months and years directly, a day count only when
    // it is a multiple of 30 days.
    std::optional<qint64> durationMonths() const;
    // The length in days when it is not a number of months.
    std::optional<qint64> durationDays() const;

    static MembershipPlan fromJson(const Json& value);
    // Everything but the description, absent values as null.
    Json toJson() const;

    bool operator==(const MembershipPlan&) const = default;
};

// A reader's membership of one library. Dates are kept as sent: the card shows a
// value that is not a date unchanged.
struct Membership
{
    std::optional<QString> subscriptionId{};
    // Lower-cased: "active", "approved", "pending", "expired", "rejected", "cancelled".
    std::optional<QString> status{};
    Library library{};
    MembershipPlan plan{};
    // The number on the card; absent until the library assigns one.
    std::optional<QString> cardNumber{};
    std::optional<QString> memberSince{};
    std::optional<QString> validUntil{};
    std::optional<qint64> booksOnLoan{};
    // The membership's own limit, else its plan's.
    std::optional<qint64> bookLimit{};

    // Measured against Clock::now() on every call.
    bool isActive() const;
    bool isPending() const;
    bool isExpired() const;

    static Membership fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const Membership&) const = default;
};

// A way in which a library takes payment for a plan.
struct PaymentMethod
{
    // Sent back as "payment_method_id" when subscribing.
    std::optional<qint64> id{};
    std::optional<QString> name{};
    // The account to pay to.
    std::optional<QString> details{};
    std::optional<QString> instructions{};

    static PaymentMethod fromJson(const Json& value);

    bool operator==(const PaymentMethod&) const = default;
};

// The query of the reader's membership list.
struct MyLibrariesRequest
{
    Json toJson() const { return {{"per_page", 100}}; }
};

// The reader's memberships, active ones first, then pending ones, then the rest.
struct MyLibrariesData
{
    QList<Membership> memberships{};
    std::optional<Pagination> pagination{};

    static MyLibrariesData fromJson(const Json& data, const Json& meta);
};

struct MyLibrariesResponse : ApiResponse<MyLibrariesData>
{
    static MyLibrariesResponse fromJson(const Json& body) { return {ApiResponse::fromJson(body)}; }
    Json toJson() const;
};

Q_DECLARE_METATYPE(MembershipPlan)
Q_DECLARE_METATYPE(Membership)
