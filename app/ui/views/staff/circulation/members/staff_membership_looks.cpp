/*
 * Turns a membership into what its card shows, as texts, colours and facts, without touching a
 * widget. staffMembershipLook first splits off pending requests, which get a waiting time and a
 * missing-proof flag; other statuses get facts and sometimes a reason. Day counts are taken from
 * Clock::now() at each call, so a look made yesterday can be out of date today. Statuses are
 * matched as exact lowercase strings, and a missing or unknown one is styled like a cancelled
 * membership.
 */
#include "views/staff/circulation/members/staff_membership_looks.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "toolkit/clock.h"
#include "utils/utils.h"
#include "views/staff/common/staff_texts.h"

#include <cmath>

namespace {

// A missing status becomes an empty string, which matches none of the known ones.
QString statusOf(const StaffMembership& membership)
{
    return membership.status.value_or(QString());
}

// Days from the local date of one moment to the local date of another.
std::optional<qint64> localDaysBetween(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    if (!from || !to || !from->isValid() || !to->isValid())
        return std::nullopt;
    // Both moments are made local before the time is dropped, so this counts midnights passed, not
    // spans of 24 hours: 23:50 to 00:10 is 1 day. The result is negative when the second date is
    // the earlier one.
    return from->toLocalTime().date().daysTo(to->toLocalTime().date());
}

// Expects no negative count; dateFact clamps before calling.
QString daysLeftText(qint64 days)
{
    if (days == 0)
        return tr2(QStringLiteral("Ends today"), QStringLiteral("آج ختم"));
    if (days == 1)
        return tr2(QStringLiteral("1 day left"), QStringLiteral("1 دن باقی"));
    return tr2(QStringLiteral("%1 days left"), QStringLiteral("%1 دن باقی")).arg(days);
}

// Picks the one date that matters for the status. Cancelled and unknown statuses fall through to
// the joining date at the end, and a date without text is shown as a dash.
StaffFact dateFact(const StaffMembership& membership, bool endsSoon)
{
    const QString status = statusOf(membership);
    const auto written = [](const std::optional<QDateTime>& date) {
        const QString text = staffDate(date);
        return text.isEmpty() ? QStringLiteral("—") : text;
    };
    if (status == QLatin1String("approved")) {
        StaffFact fact{.label = tr2(QStringLiteral("Expires"), QStringLiteral("میعاد ختم")),
                       .value = written(membership.expiresAt)};
        if (const std::optional<qint64> left = staffMembershipDaysLeft(membership)) {
            // A membership can still be approved after its last day: -3 becomes 0 and reads "Ends
            // today".
            fact.note = daysLeftText(qMax<qint64>(0, *left));
            if (endsSoon)
                fact.noteColor = AppColors::warning;
        }
        return fact;
    }
    if (status == QLatin1String("expired"))
        return {.label = tr2(QStringLiteral("Expired"), QStringLiteral("ختم ہوئی")),
                .value = written(membership.expiresAt)};
    if (status == QLatin1String("rejected"))
        return {.label = tr2(QStringLiteral("Requested"), QStringLiteral("درخواست")),
                .value = written(membership.submittedAt)};
    return {.label = tr2(QStringLiteral("Joined"), QStringLiteral("شمولیت")), .value = written(membership.approvedAt)};
}

}  // namespace

QString staffMembershipStatus(const std::optional<QString>& status)
{
    if (!status)
        return {};
    if (*status == QLatin1String("pending"))
        return tr2(QStringLiteral("Pending"), QStringLiteral("زیر التوا"));
    if (*status == QLatin1String("approved"))
        return tr2(QStringLiteral("Active"), QStringLiteral("فعال"));
    if (*status == QLatin1String("rejected"))
        return tr2(QStringLiteral("Rejected"), QStringLiteral("مسترد"));
    if (*status == QLatin1String("expired"))
        return tr2(QStringLiteral("Expired"), QStringLiteral("میعاد ختم"));
    if (*status == QLatin1String("cancelled"))
        return tr2(QStringLiteral("Inactive"), QStringLiteral("غیر فعال"));
    // A status not known here is shown as it came, untranslated, rather than left blank.
    return *status;
}

std::optional<QString> staffMembershipPrice(double amount, const std::optional<QString>& currency)
{
    // Written as a negation so that NaN, which fails every comparison, is turned away along with
    // zero and negative amounts. No price is what the look shows as "Free".
    if (!(amount > 0))
        return std::nullopt;
    if (!std::isfinite(amount) || amount >= Utils::largestShownValue)
        return (currency.value_or(QString()) + QLatin1Char(' ') + Utils::noNumber).trimmed();
    // Whole amounts lose their decimals: 500 stays "500", 499.5 becomes "499.50". Trimming removes
    // the space left in front when there is no currency.
    const bool whole = std::floor(amount) == amount;
    const QString number = QString::number(amount, 'f', whole ? 0 : 2);
    return (currency.value_or(QString()) + QLatin1Char(' ') + number).trimmed();
}

std::optional<QString> staffMembershipPrice(const StaffMembership& membership)
{
    return staffMembershipPrice(membership.amount, membership.currency);
}

// Negative once the expiry date has passed, and none without a valid date; callers clamp where
// they show it.
std::optional<qint64> staffMembershipDaysLeft(const StaffMembership& membership)
{
    return localDaysBetween(Clock::now(), membership.expiresAt);
}

// Runs from the submission to now, the opposite direction to the days left, so it grows as the
// request ages.
std::optional<qint64> staffMembershipDaysWaiting(const StaffMembership& membership)
{
    return localDaysBetween(membership.submittedAt, Clock::now());
}

bool staffMembershipEndsSoon(const StaffMembership& membership)
{
    const std::optional<qint64> left = staffMembershipDaysLeft(membership);
    // The fourteenth day counts, and so do days already past, since a negative count is also below
    // the limit.
    return statusOf(membership) == QLatin1String("approved") && left && *left <= 14;
}

QString staffRequestWaitingText(const StaffMembership& membership)
{
    const std::optional<qint64> waiting = staffMembershipDaysWaiting(membership);
    if (!waiting)
        return staffMembershipStatus(QStringLiteral("pending"));
    // A submission dated after today counts as 0 and reads "New today".
    const qint64 days = qMax<qint64>(0, *waiting);
    if (days == 0)
        return tr2(QStringLiteral("New today"), QStringLiteral("آج کی درخواست"));
    if (days == 1)
        return tr2(QStringLiteral("Waiting 1 day"), QStringLiteral("1 دن سے منتظر"));
    return tr2(QStringLiteral("Waiting %1 days"), QStringLiteral("%1 دن سے منتظر")).arg(days);
}

bool staffIsMembershipRequest(const StaffMembership& membership)
{
    return statusOf(membership) == QLatin1String("pending");
}

StaffMembershipLook staffMembershipLook(const StaffMembership& membership)
{
    if (staffIsMembershipRequest(membership)) {
        // An address of spaces alone counts as no proof. The flag also needs a price, so a free
        // request is never marked as missing one.
        const bool hasProof = membership.paymentProofUrl && !membership.paymentProofUrl->trimmed().isEmpty();
        return {.stripe = AppColors::gold,
                .pill = staffRequestWaitingText(membership),
                .pillTone = PillTone::Amber,
                .missingProof = !hasProof && staffMembershipPrice(membership).has_value()};
    }
    const QString status = statusOf(membership);
    const bool approved = status == QLatin1String("approved");
    const bool endsSoon = staffMembershipEndsSoon(membership);
    StaffMembershipLook look{.pill = staffMembershipStatus(membership.status), .dimAvatar = !approved};
    if (approved) {
        look.stripe = endsSoon ? AppColors::gold : AppColors::primary;
        look.pillTone = endsSoon ? PillTone::Amber : PillTone::Sage;
    } else {
        look.stripe = status == QLatin1String("rejected") ? AppColors::error : AppColors::hint;
        look.pillTone = PillTone::Outline;
    }

    const QString plan = membership.planName.value_or(QString()).trimmed();
    look.facts << StaffFact{
        .label = tr2(QStringLiteral("Plan"), QStringLiteral("پلان")),
        .value = plan.isEmpty() ? QStringLiteral("—") : plan,
        .note = staffMembershipPrice(membership).value_or(tr2(QStringLiteral("Free"), QStringLiteral("مفت")))};
    // The facts keep the order in which they are added: plan, date, then loans.
    look.facts << dateFact(membership, endsSoon);
    // A rejected request gets no loans fact, leaving two facts instead of three.
    if (status != QLatin1String("rejected")) {
        const qint64 loans = membership.activeLoansCount;
        StaffFact onLoan{.label = tr2(QStringLiteral("On loan"), QStringLiteral("ادھار پر")),
                         .value = Utils::formatCount(loans),
                         .note = loans == 1 ? tr2(QStringLiteral("book"), QStringLiteral("کتاب"))
                                            : tr2(QStringLiteral("books"), QStringLiteral("کتابیں"))};
        // Books on loan stand out only when the membership isn't active; for an active member they
        // are ordinary.
        if (loans >= 1 && !approved)
            onLoan.noteColor = AppColors::warning;
        look.facts << onLoan;
    }

    const QString notes = membership.notes.value_or(QString()).trimmed();
    // Notes reach the look only for these two statuses; for others they are left out even when
    // present.
    if (!notes.isEmpty() && (status == QLatin1String("rejected") || status == QLatin1String("cancelled"))) {
        look.reason = notes;
        look.reasonColor = status == QLatin1String("rejected") ? AppColors::error : AppColors::muted;
    }
    return look;
}
