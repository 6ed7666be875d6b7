/*
 * Builds one membership card in a single pass in the constructor. Small helpers turn the
 * membership's optional fields into lines of text; a place or detail line with nothing to say
 * comes back empty and gets no label. The card keeps its own copy of the membership and has no way
 * to take a new one, so changed data needs a new card. Its buttons do no navigation: each click
 * goes out as a signal, and the owner decides where it leads.
 */
#include "views/reader/my_libraries/membership_card.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/reader_page.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/library_labels.h"
#include "widgets/pictures.h"

#include <QBoxLayout>

namespace {

// Skips absent and empty parts alike, so no separator is left dangling: "A", nothing, "B" gives "A
// · B". With no part left the result is empty, which the constructor takes as "no line".
QString joinedParts(const QList<std::optional<QString>>& parts)
{
    QStringList kept;
    for (const std::optional<QString>& part : parts)
        if (part && !part->isEmpty())
            kept << *part;
    return kept.join(QStringLiteral(" · "));
}

QString placeLine(const Library& library)
{
    // Stays unset without a distance, so joinedParts() drops it with its separator instead of
    // showing a bare unit.
    std::optional<QString> distance;
    if (library.kilometresAway)
        distance = tr2(QStringLiteral("%1 km"), QStringLiteral("%1 کلومیٹر"))
                       .arg(Utils::formatDistance(library.kilometresAway));
    // Wrapped on its own before joining, so that its reading direction does not disturb the type
    // and distance beside it.
    const std::optional<QString> location
        = library.location ? std::optional<QString>(ownReadingOrder(*library.location)) : std::nullopt;
    return joinedParts({LibraryLabels::type(library.type), distance, location});
}

QString validityLine(const Membership& membership)
{
    if (!membership.validUntil || membership.validUntil->isEmpty())
        return {};
    return tr2(QStringLiteral("Valid through %1"), QStringLiteral("%1 تک کارآمد"))
        .arg(ownReadingOrder(Utils::formatDate(membership.validUntil)));
}

// A limit is needed for any line, even when the number on loan is known. With limit 5 and 2 on
// loan it reads "Borrowing · 2 of 5 books on loan"; with limit 5 and no count, "Borrowing limit ·
// 5 books".
QString borrowingLine(const Membership& membership)
{
    if (!membership.bookLimit)
        return {};
    const QString limit = Utils::formatCount(*membership.bookLimit);
    // Tests whether a count is present, not its value. Both numbers go into one arg() call because
    // the Urdu text puts the limit (%2) before the count (%1).
    if (membership.booksOnLoan)
        return tr2(QStringLiteral("Borrowing · %1 of %2 books on loan"), QStringLiteral("مستعار · %2 میں سے %1 کتابیں"))
            .arg(Utils::formatCount(*membership.booksOnLoan), limit);
    if (*membership.bookLimit == 1)
        return tr2(QStringLiteral("Borrowing limit · 1 book"), QStringLiteral("مستعار حد · 1 کتاب"));
    return tr2(QStringLiteral("Borrowing limit · %1 books"), QStringLiteral("مستعار حد · %1 کتابیں")).arg(limit);
}

AppLabel* line(const QString& name, const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* label = new AppLabel(text, style, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The order matters: active and expired are decided by the membership itself, and the status word
// counts only when neither holds. An expired membership whose status still says "pending"
// therefore shows Expired.
std::pair<QString, PillTone> MembershipCard::statusOf(const Membership& membership)
{
    if (membership.isActive())
        return {tr2(QStringLiteral("Active"), QStringLiteral("فعال")), PillTone::Sage};
    if (membership.isExpired())
        return {tr2(QStringLiteral("Expired"), QStringLiteral("میعاد ختم")), PillTone::Outline};
    // An absent status matches none of the names below and ends as Inactive, as does a word this
    // card does not know.
    const QString status = membership.status.value_or(QString());
    if (status == QLatin1String("pending"))
        return {tr2(QStringLiteral("Pending"), QStringLiteral("زیرِ التوا")), PillTone::Amber};
    if (status == QLatin1String("rejected"))
        return {tr2(QStringLiteral("Rejected"), QStringLiteral("مسترد")), PillTone::Outline};
    if (status == QLatin1String("cancelled"))
        return {tr2(QStringLiteral("Cancelled"), QStringLiteral("منسوخ")), PillTone::Outline};
    return {tr2(QStringLiteral("Inactive"), QStringLiteral("غیر فعال")), PillTone::Outline};
}

QString MembershipCard::planTitle(const MembershipPlan& plan)
{
    // A service name reads in its own direction on an Urdu line.
    const QString name = plan.name && !plan.name->isEmpty()
        ? ownReadingOrder(*plan.name)
        : tr2(QStringLiteral("Membership"), QStringLiteral("رکنیت"));
    // The name is joined, not put through arg(): a "%1" in it stays as written.
    if (const std::optional<qint64> months = plan.durationMonths()) {
        // The singular has its own wording in each language; every other number takes the plural,
        // so 12 months on a plan named "Gold" gives "Gold · 12 months".
        if (*months == 1)
            return name + tr2(QStringLiteral(" · 1 month"), QStringLiteral(" · 1 مہینہ"));
        return name + tr2(QStringLiteral(" · %1 months"), QStringLiteral(" · %1 مہینے")).arg(*months);
    }
    // Reached only when the plan has no length in months, so a plan offering both shows months.
    // With neither, the name stands alone.
    if (const std::optional<qint64> days = plan.durationDays()) {
        if (*days == 1)
            return name + tr2(QStringLiteral(" · 1 day"), QStringLiteral(" · 1 دن"));
        return name + tr2(QStringLiteral(" · %1 days"), QStringLiteral(" · %1 دن")).arg(*days);
    }
    return name;
}

MembershipCard::MembershipCard(std::shared_ptr<ImageLoader> loader, const Membership& membership,
                               const std::optional<QString>& memberName, QWidget* parent)
    : DecoratedBox({.fill = AppColors::surface, .border = AppColors::outline, .radius = 18_r},
                   QMarginsF(12_w, 12_h, 12_w, 14_h), parent),
      m_membership(membership)
{
    setObjectName(QStringLiteral("membershipCard"));
    // Fixed height keeps the card at its size hint, so spare room in the list is not stretched
    // into it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const Library& library = membership.library;
    auto* column = bareColumn(this, int(10_h));

    auto* picture = new AppImage(loader, library.imageUrl,
                                 {.height = 140_h, .radius = 12_r, .placeholderIcon = AppIcon::LocalLibrary}, this);
    picture->setObjectName(QStringLiteral("membershipLibraryPicture"));
    column->addWidget(picture);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(int(10_w));
    // The label goes in even without a name: its stretch keeps the status pill at the far end of
    // the row.
    auto* name = line(QStringLiteral("membershipLibraryName"), library.name.value_or(QString()),
                      appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this);
    readInOwnDirection(name);
    heading->addWidget(name, 1);
    // Worked out once. A card left on screen past the membership's end keeps the pill it was made
    // with.
    const auto [statusText, tone] = statusOf(membership);
    m_status = new PillBadge(statusText, tone, this);
    m_status->setObjectName(QStringLiteral("membershipStatus"));
    // Keeps the pill level with the first line when a long name wraps.
    heading->addWidget(m_status, 0, Qt::AlignTop);
    column->addLayout(heading);

    const QString place = placeLine(library);
    // An empty label would still cost the column its spacing. m_place stays null instead, and
    // placeText() checks for that.
    if (!place.isEmpty()) {
        m_place = line(QStringLiteral("membershipPlace"), place,
                       appTextStyle(TypeScale::note, {.color = AppColors::muted}), this);
        column->addWidget(m_place);
    }

    auto* panel = new DecoratedBox({.fill = AppColors::sage, .radius = 12_r}, QMarginsF(12_w, 10_h, 12_w, 10_h), this);
    panel->setObjectName(QStringLiteral("membershipPlanPanel"));
    auto* panelRows = bareColumn(panel, int(4_h));
    auto* planRow = new QHBoxLayout;
    planRow->setSpacing(int(8_w));
    m_plan = line(QStringLiteral("membershipPlan"), planTitle(membership.plan),
                  appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::Bold}), panel);
    planRow->addWidget(m_plan, 1);
    // The same test that gives the "Active" pill above. Otherwise m_memberPill stays null and the
    // plan title has the whole row.
    if (membership.isActive()) {
        m_memberPill = new PillBadge(tr2(QStringLiteral("Member"), QStringLiteral("رکن")), PillTone::Dark, panel);
        m_memberPill->setObjectName(QStringLiteral("membershipMemberPill"));
        planRow->addWidget(m_memberPill, 0, Qt::AlignTop);
    }
    panelRows->addLayout(planRow);
    // This order is the one shown on the panel and returned by detailLines().
    const QStringList details{joinedParts({memberName, membership.cardNumber}), validityLine(membership),
                              borrowingLine(membership)};
    for (const QString& text : details) {
        // A member with a name but no card number, no end date and a limit of 3 gets two lines:
        // the name, then "Borrowing limit · 3 books".
        if (text.isEmpty())
            continue;
        auto* detail = line(QStringLiteral("membershipDetail"), text,
                            appTextStyle(TypeScale::label, {.color = AppColors::bodyText}), panel);
        panelRows->addWidget(detail);
        // The panel owns the label as its parent; the list only points to it for detailLines().
        m_details << detail;
    }
    column->addWidget(panel);

    m_browse = new AppButton(tr2(QStringLiteral("Browse Books"), QStringLiteral("کتابیں دیکھیں")),
                             AppButtonStyle::Primary, {.height = 44_h}, this);
    m_browse->setObjectName(QStringLiteral("browseBooksButton"));
    column->addWidget(m_browse);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(int(10_w));
    m_viewMembership = new AppButton(tr2(QStringLiteral("View Membership"), QStringLiteral("رکنیت دیکھیں")),
                                     AppButtonStyle::Sage, {.height = 44_h}, this);
    m_viewMembership->setObjectName(QStringLiteral("viewMembershipButton"));
    m_directions = new AppButton(tr2(QStringLiteral("Directions"), QStringLiteral("راستہ")), AppButtonStyle::Sage,
                                 {.icon = AppIcon::LocationOn, .height = 44_h}, this);
    m_directions->setObjectName(QStringLiteral("directionsButton"));
    // Equal stretch gives both buttons the same width whatever the length of their words.
    actions->addWidget(m_viewMembership, 1);
    actions->addWidget(m_directions, 1);
    column->addLayout(actions);

    // The clicked signals are passed on without the membership; a receiver reads it from
    // membership() on the card.
    connect(m_browse, &QAbstractButton::clicked, this,
            guarded("MembershipCard browse", [this] { Q_EMIT browseRequested(); }));
    connect(m_viewMembership, &QAbstractButton::clicked, this,
            guarded("MembershipCard view", [this] { Q_EMIT viewMembershipRequested(); }));
    connect(m_directions, &QAbstractButton::clicked, this,
            guarded("MembershipCard directions", [this] { Q_EMIT directionsRequested(); }));
}

QString MembershipCard::placeText() const
{
    return m_place ? m_place->text() : QString();
}

QString MembershipCard::planText() const
{
    // Needs no null check, unlike m_place: the constructor makes this label for every card.
    return m_plan->text();
}

QStringList MembershipCard::detailLines() const
{
    // Read back from the labels, so the result is what the card shows, without the lines that were
    // skipped.
    QStringList texts;
    for (const AppLabel* detail : m_details)
        texts << detail->text();
    return texts;
}
