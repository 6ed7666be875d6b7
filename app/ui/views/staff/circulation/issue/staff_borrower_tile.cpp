/*
 * Builds the card for one borrower and draws the same card in a list without keeping a widget for
 * every row. The tile constructor takes its content from tileContent. The delegate paints through
 * m_drawn and sizes rows through tileHeight, which asks pillRoom how much width the pills have.
 * Both measuring methods are const and fill mutable caches. Measuring and tile share nameStyle,
 * contactText and staffBorrowerLoansText, so a change of text or style belongs in those helpers,
 * or row heights stop matching what is painted.
 */
#include "views/staff/circulation/issue/staff_borrower_tile.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "utils/utils.h"
#include "views/staff/common/staff_list_tiles.h"
#include "views/staff/common/staff_membership_pieces.h"
#include "views/staff/common/staff_pictures.h"
#include "views/staff/common/staff_texts.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/pill_wrap.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>

#include <cmath>

namespace {

TextStyle nameStyle()
{
    return appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold});
}

// A part that is absent or blank after trimming is skipped, so the separator stands only between
// two real parts: a member with just a phone number gets that number alone, one with neither gets
// an empty string.
QString contactText(const StaffPerson& member)
{
    QStringList contact;
    for (const std::optional<QString>& part : {member.email, member.phone})
        if (!part.value_or(QString()).trimmed().isEmpty())
            contact << staffLeftToRight(*part);
    return contact.join(QStringLiteral(" · "));
}

// The last two parameters are outputs. number is written only when there is a membership number,
// so the caller passes a pointer that is already null; loans is set in every case.
QWidget* tileContent(const std::shared_ptr<ImageLoader>& loader, const StaffBorrower& borrower, PillBadge*& number,
                     PillBadge*& loans)
{
    const StaffPerson& member = borrower.member;
    auto* content = new QWidget;
    auto* row = bareRow(content);
    row->setSpacing(12);
    row->addWidget(new StaffAvatar(loader, member, 44, content), 0, Qt::AlignTop);
    auto* column = bareColumn();
    column->setSpacing(4);
    auto* name = new AppLabel(member.name.value_or(QString()), nameStyle(), content);
    name->setObjectName(QStringLiteral("staffBorrowerName"));
    name->setMaxLines(1);
    column->addWidget(name);
    auto* contactLine
        = new AppLabel(contactText(member), appTextStyle(TypeScale::label, {.color = AppColors::muted}), content);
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
    // The tone follows canBorrow and not the counts, so a member below the limit who may not
    // borrow still gets amber.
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
    // The limit is tested first, so a member with a limit and no loans gets the "of" form and not
    // "No books on loan". The Urdu text is joined by hand because it names the limit before the
    // count.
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
    // The base class was given no content, because tileContent writes to m_number and m_loans,
    // which are initialised after the base. The content is therefore built here and added to the
    // card's layout at the end.
    setObjectName(QStringLiteral("staffBorrowerTile"));
    setAccessibleName(borrower.member.name.value_or(QString()));
    QWidget* content = tileContent(loader, borrower, m_number, m_loans);
    // The cast relies on tileContent giving its widget a horizontal row; another kind of layout
    // there would make it invalid.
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

// --- StaffBorrowerDelegate

StaffBorrowerDelegate::StaffBorrowerDelegate(std::shared_ptr<ImageLoader> loader, const StaffBorrowerRows* rows,
                                             QObject* parent)
    : PagedListDelegate(parent),
      m_loader(loader),
      m_rows(rows),
      m_drawn([loader](const StaffBorrower& borrower) {
          // Drawn only, with the chevron of a tile that opens: a click reaches the list.
          return std::make_unique<StaffBorrowerTile>(loader, borrower, [] {});
      })
{ }

StaffBorrowerDelegate::~StaffBorrowerDelegate() = default;

// Lays out a sample tile that is not shown and reads the width its PillWrap received. An empty
// borrower is enough, since the text column takes the width left over. The empty tap handler gives
// the sample a chevron, which takes its share as in the drawn tiles.
int StaffBorrowerDelegate::pillRoom(int width) const
{
    if (const auto found = m_pillRooms.find(width); found != m_pillRooms.end())
        return found->second;
    StaffBorrowerTile sample(m_loader, StaffBorrower{}, [] {});
    sample.ensurePolished();
    sample.resize(width, sample.heightForWidth(width));
    // A widget that was not shown has not had its layouts applied. Activating the outer one gives
    // the content its size, then the loop lets the nested layouts place the pills; without this
    // the width read below would not be the laid-out one.
    if (QLayout* layout = sample.layout())
        layout->activate();
    for (QWidget* child : sample.findChildren<QWidget*>()) {
        if (QLayout* layout = child->layout())
            layout->activate();
    }
    const auto* pills = sample.findChild<PillWrap*>();
    const int room = pills ? pills->width() : width;
    // Resizing a window runs through many widths. The cache is emptied once it holds more than 8,
    // so it stays at 9 entries at most.
    if (m_pillRooms.size() > 8)
        m_pillRooms.clear();
    m_pillRooms[width] = room;
    return room;
}

// Reduces a member to the four things the height depends on and builds a tile only for a
// combination not met before. A new element that can change the tile's height has to join the key
// as well.
int StaffBorrowerDelegate::tileHeight(const StaffBorrower& borrower, int width) const
{
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    const int name = StaffMeasure::lineHeight(borrower.member.name.value_or(QString()), nameStyle(), direction);
    const int contact = StaffMeasure::lineHeight(
        contactText(borrower.member), appTextStyle(TypeScale::label, {.color = AppColors::muted}), direction);
    // The loans pill is on every tile; the number pill adds its own width and one gap. Texts and
    // icon must match those in tileContent, or the fit is judged for other pills than the ones
    // drawn.
    qreal pills = PillBadge::sizeFor(staffBorrowerLoansText(borrower), {}).width();
    if (!borrower.membershipNumber.value_or(QString()).isEmpty())
        pills += PillWrap::gap
            + PillBadge::sizeFor(staffLeftToRight(*borrower.membershipNumber), {.icon = AppIcon::Badge}).width();
    // The width is rounded up before the comparison: pills of 200.3 count as 201 and do not fit a
    // room of 200.
    const auto key = std::make_tuple(width, name, contact, std::ceil(pills) <= pillRoom(width));
    if (const auto found = m_heights.find(key); found != m_heights.end())
        return found->second;
    if (m_heights.size() > 64)
        m_heights.clear();
    // The empty handler makes this tile tappable, so its chevron narrows the text as it does in
    // the painted tile.
    const StaffBorrowerTile tile(m_loader, borrower, [] {});
    return m_heights[key] = tile.heightForWidth(width);
}

// The row is the tile plus the gap below it, which cardRect takes off again: a tile of 84 makes a
// row of 92 and is painted 84 high. A record that is gone has height 0.
int StaffBorrowerDelegate::rowHeight(qsizetype record, int width) const
{
    const StaffBorrower* borrower = m_rows ? m_rows->record(record) : nullptr;
    return borrower ? tileHeight(*borrower, width) + gap : 0;
}

QRectF StaffBorrowerDelegate::cardRect(const QStyleOptionViewItem& option) const
{
    return QRectF(option.rect.adjusted(0, 0, 0, -gap));
}

void StaffBorrowerDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const
{
    const StaffBorrower* borrower = m_rows ? m_rows->record(record) : nullptr;
    const QRect tile = cardRect(option).toRect();
    if (!borrower || tile.isEmpty() || !exposes(painter, tile))
        return;
    // The tile is painted first so that the focus ring lies on top of it.
    m_drawn.paint(*painter, tile, *borrower, option.direction);
    if (option.state & QStyle::State_HasFocus)
        FocusRing::paint(*painter, {QRectF(tile), 14_r});
}

QString StaffBorrowerDelegate::rowAccessibleText(qsizetype record) const
{
    const StaffBorrower* borrower = m_rows ? m_rows->record(record) : nullptr;
    if (!borrower)
        return {};
    QStringList parts{borrower->member.name.value_or(QString()), contactText(borrower->member),
                      borrower->membershipNumber.value_or(QString()), staffBorrowerLoansText(*borrower)};
    // A null QString equals an empty one, so this drops every missing part and the joined text has
    // no doubled commas.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}
