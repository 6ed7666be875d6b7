/*
 * Holds a membership, requested or granted, as a plain value that fromJson fills in one step and
 * equality compares field by field.
 */
#pragma once

#include "models/staff/staff_person.h"
#include "toolkit/json.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// A membership request or membership as the membership administration shows it.
struct StaffMembership
{
    // 0 when the answer gives no readable id.
    qint64 id = 0;
    // "pending", "approved", "rejected", "expired" or "cancelled".
    std::optional<QString> status{};
    std::optional<StaffPerson> member{};
    std::optional<QString> libraryName{};
    std::optional<QString> planName{};
    // The limit set by the plan; empty when the answer names none.
    std::optional<qint64> planBorrowingLimit{};
    // To be read together with currency, which may be missing even when an amount is there.
    double amount = 0;
    std::optional<QString> currency{};
    std::optional<QString> paymentMethod{};
    std::optional<QString> paymentProofUrl{};
    std::optional<QString> notes{};
    std::optional<QString> membershipNumber{};
    qint64 activeLoansCount = 0;
    std::optional<QDateTime> submittedAt{};
    std::optional<QDateTime> approvedAt{};
    std::optional<QDateTime> expiresAt{};
    // Both flags are the service's word and are not derived from status.
    bool canDeactivate = false;
    bool canReactivate = false;

    static StaffMembership fromJson(const Json& value);

    bool operator==(const StaffMembership&) const = default;
};
