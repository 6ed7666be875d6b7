#pragma once

// How a membership reads on its card: the status label, the price, the day counts
// on the local calendar, and the stripe, pill, facts and reason of the layouts.
#include "models/staff/staff_membership.h"
#include "views/staff/common/staff_membership_pieces.h"
#include "widgets/badges.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The label of a status in the active language: "Pending", "Active", "Rejected",
// "Expired", "Inactive"; another status as it came; "" without one.
QString staffMembershipStatus(const std::optional<QString>& status);

// The plan's price: the currency, a blank and the amount (no decimals when whole,
// else two; no grouping), trimmed: "PKR 500", "PKR 12.50", "500". None for a free plan.
std::optional<QString> staffMembershipPrice(double amount, const std::optional<QString>& currency);
std::optional<QString> staffMembershipPrice(const StaffMembership& membership);

// Whole days from today's local date (Clock) to the local date of expires_at, and
// from the local date of submitted_at to today. None without the date.
std::optional<qint64> staffMembershipDaysLeft(const StaffMembership& membership);
std::optional<qint64> staffMembershipDaysWaiting(const StaffMembership& membership);
// Active, with an end at most 14 days away (or already past).
bool staffMembershipEndsSoon(const StaffMembership& membership);

// The pill of a request: "Pending" without a date, else "New today", "Waiting 1 day",
// "Waiting N days".
QString staffRequestWaitingText(const StaffMembership& membership);

// The stripe, pill and content of a card, as its status gives them.
struct StaffMembershipLook
{
    QColor stripe;
    QString pill;
    PillTone pillTone = PillTone::Outline;
    bool dimAvatar = false;
    // The member layout's facts and reason; empty for a request.
    QList<StaffFact> facts{};
    std::optional<QString> reason = std::nullopt;
    QColor reasonColor = {};
    // A request: a priced plan without a receipt.
    bool missingProof = false;
};
StaffMembershipLook staffMembershipLook(const StaffMembership& membership);

// Whether a card shows the request layout.
bool staffIsMembershipRequest(const StaffMembership& membership);
