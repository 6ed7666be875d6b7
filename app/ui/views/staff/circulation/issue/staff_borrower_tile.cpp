#include "views/staff/circulation/issue/staff_borrower_tile.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "utils/utils.h"
#include "widgets/app_label.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/pill_wrap.h"

#include <QBoxLayout>

namespace {

QWidget* tileContent(const std::shared_ptr<ImageLoader>& loader, const StaffBorrower& borrower, PillBadge*& number,
                     PillBadge*& loans)
{
    const StaffPerson& member = borrower.member;
    auto* content = new QWidget;
    auto* row = staffRow(content);
    row->setSpacing(12);
    row->addWidget(new StaffAvatar(loader, member, 44, content), 0, Qt::AlignTop);
    auto* column = staffColumn();
    column->setSpacing(4);
    auto* name = new AppLabel(member.name.value_or(QString()),
                              appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                              content);
    name->setObjectName(QStringLiteral("staffBorrowerName"));
    name->setMaxLines(1);
    column->addWidget(name);
    QStringList contact;
    for (const std::optional<QString>& part : {member.email, member.phone})
        if (!part.value_or(QString()).trimmed().isEmpty())
            contact << staffLeftToRight(*part);
    auto* contactLine = new AppLabel(contact.join(QStringLiteral(" · ")),
                                     appTextStyle(TypeScale::label, {.color = AppColors::muted}), content);
    contactLine->setObjectName(QStringLiteral("staffBorrowerContact"));
    contactLine->setMaxLines(1);
    column->addWidget(contactLine);
    auto* pills = new PillWrap(content);
    if (!borrower.membershipNumber.value_or(QString()).isEmpty()) {
        number = new PillBadge(staffLeftToRight(*borrower.membershipNumber), PillTone::Sage,
                               PillBadgeOptions{.icon = AppIcon::Badge});
        number->setObjectName(QStringLiteral("staffBorrowerNumber"));
        pills->add(number);
    }
    loans = new PillBadge(staffBorrowerLoansText(borrower), borrower.canBorrow ? PillTone::Outline : PillTone::Amber);
    loans->setObjectName(QStringLiteral("staffBorrowerLoans"));
    pills->add(loans);
    column->addSpacing(2);
    column->addWidget(pills);
    row->addLayout(column, 1);
    return content;
}

}  // namespace

QString staffBorrowerLoansText(const StaffBorrower& borrower)
{
    const QString count = Utils::formatCount(borrower.activeLoansCount);
    if (borrower.borrowingLimit) {
        const QString limit = Utils::formatCount(*borrower.borrowingLimit);
        return tr2(QStringLiteral("%1 of %2 on loan").arg(count, limit),
                   limit + QStringLiteral(" میں سے ") + count + QStringLiteral(" جاری"));
    }
    if (borrower.activeLoansCount == 0)
        return tr2(QStringLiteral("No books on loan"), QStringLiteral("کوئی کتاب جاری نہیں"));
    if (borrower.activeLoansCount == 1)
        return tr2(QStringLiteral("1 book on loan"), QStringLiteral("1 کتاب جاری"));
    return tr2(count + QStringLiteral(" books on loan"), count + QStringLiteral(" کتابیں جاری"));
}

StaffBorrowerTile::StaffBorrowerTile(std::shared_ptr<ImageLoader> loader, const StaffBorrower& borrower,
                                     std::function<void()> onTap, QWidget* trailing, QWidget* parent)
    : StaffCard(nullptr, std::move(onTap), defaultPadding, AppColors::cream, parent),
      m_borrower(borrower)
{
    setObjectName(QStringLiteral("staffBorrowerTile"));
    setAccessibleName(borrower.member.name.value_or(QString()));
    QWidget* content = tileContent(loader, borrower, m_number, m_loans);
    auto* row = static_cast<QHBoxLayout*>(content->layout());
    if (trailing) {
        trailing->setParent(content);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    } else if (isTappable()) {
        m_chevron = true;
        auto* chevron = new IconView(AppIcon::ChevronRight, 20_r, AppColors::hint, content);
        chevron->setObjectName(QStringLiteral("staffBorrowerChevron"));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    layout()->addWidget(content);
}
