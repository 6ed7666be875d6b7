/*
 * Builds one membership card as a widget and can also work out its height from the record alone.
 * The constructor copies the record, derives its look once, and stacks a header over either the
 * request pieces or the member pieces. heightFor goes through the same choices without making a
 * widget, so a piece added, dropped or resized in a build method has to be changed there too.
 * Buttons pass through addButton, which ties each to its action in m_buttons; button,
 * actionButtons and actionAt all read that list. Clicks leave the card through the m_onAction
 * callback, and the card itself changes no membership.
 */
#include "views/staff/circulation/members/staff_membership_card.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/common/staff_membership_pieces.h"
#include "views/staff/common/staff_pictures.h"
#include "views/staff/common/staff_texts.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Both the avatar's fixed size and the least height of the header row in heightFor.
constexpr qreal avatarSize = 44;

// The member's avatar, faded for a membership that is not active.
class MemberAvatar : public QWidget
{
public:
    // Holds its own share of the loader and a copy of the person, so painting does not depend on
    // the caller's record staying alive. The loader must not be null, as painting dereferences it.
    MemberAvatar(std::shared_ptr<ImageLoader> loader, const std::optional<StaffPerson>& person, qreal opacity,
                 QWidget* parent)
        : QWidget(parent),
          m_loader(std::move(loader)),
          m_person(person),
          m_opacity(opacity)
    {
        setFixedSize(int(avatarSize), int(avatarSize));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Qt does not support exceptions leaving an event handler, so the painting runs inside the
        // guard.
        runGuarded("MemberAvatar::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(m_opacity);
            // The card may be drawn by a list: the list repaints when the photo arrives.
            StaffAvatar::paint(painter, QRectF(rect()), m_person, *m_loader, this);
        });
    }

private:
    std::shared_ptr<ImageLoader> m_loader;
    std::optional<StaffPerson> m_person;
    qreal m_opacity;
};

constexpr int glyphSize = 17;
constexpr int glyphGap = 8;
constexpr int cardInset = 16;
// The content starts 14 below the stripe that paintEvent draws across the top edge.
constexpr int cardTop = StaffMembershipCard::stripeHeight + 14;
// Used as the column's spacing and again by heightFor, so the gaps that are measured are the gaps
// that are laid out.
constexpr int pieceGap = 12;
constexpr int nameGap = 2;

// This style and the two below serve both the labels and their measuring; a label given another
// style would no longer match the height reserved for it.
TextStyle nameStyle()
{
    return appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold});
}
TextStyle quietStyle()
{
    return appTextStyle(TypeScale::note, {.color = AppColors::muted});
}
TextStyle warningStyle()
{
    return appTextStyle(TypeScale::label, {.color = AppColors::warning, .fontWeight = QFont::DemiBold});
}

// Shared by the label and by heightFor, since the wrapped height depends on the exact text in the
// current language.
QString warningText()
{
    return tr2(QStringLiteral("No payment proof attached"), QStringLiteral("ادائیگی کا ثبوت منسلک نہیں"));
}

// The card's column. Its height comes from heightForWidth: its hint does not lay the
// long texts out at the width of their one long line.
class CardBody : public QWidget
{
public:
    using QWidget::QWidget;
    // QWidget's own hint would ask the layout for its total size hint, which resolves height for
    // width at the hinted width; this asks for the plain hint instead.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QWidget::sizeHint(); }
};

// The label may come without a parent: adding it to the row hands it to the line, and the line
// goes to whichever layout it is added to.
QWidget* iconAndText(AppIcon icon, const QColor& iconColour, AppLabel* label)
{
    auto* line = new QWidget;
    auto* row = bareRow(line);
    row->setSpacing(glyphGap);
    auto* glyph = new IconView(icon, glyphSize, iconColour, line);
    // Keeps the icon beside the first line when the label wraps to several.
    glyph->centreOnFirstLineOf(label);
    row->addWidget(glyph);
    row->addWidget(label, 1);
    return line;
}

// Trims each part and drops the blank ones, so no separator is left dangling: "a", " " and "b "
// give "a · b", and only blank parts give an empty string, which callers take to mean there is no
// line to show.
QString joinedPresent(const QStringList& parts)
{
    QStringList present;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            present << part.trimmed();
    return present.join(QStringLiteral(" · "));
}

QString contactOf(const StaffMembership& membership)
{
    const std::optional<StaffPerson>& member = membership.member;
    return member ? joinedPresent({member->email.value_or(QString()), member->phone.value_or(QString())}) : QString();
}

QString requestPlaceOf(const StaffMembership& membership)
{
    // Without a submission date this stays empty and joinedPresent leaves it out, so the library
    // name stands alone.
    const QString requested = membership.submittedAt
        ? tr2(QStringLiteral("Requested %1"), QStringLiteral("درخواست %1")).arg(staffDate(membership.submittedAt))
        : QString();
    return joinedPresent({membership.libraryName.value_or(QString()), requested});
}

// A blank address counts as no proof, so the card makes no tile for it.
bool hasProof(const StaffMembership& membership)
{
    return membership.paymentProofUrl && !membership.paymentProofUrl->trimmed().isEmpty();
}

// The height of a one-line label, or of an icon beside one.
int lineHeight(const QString& text, const TextStyle& style, Qt::LayoutDirection direction)
{
    return StaffMeasure::lineHeight(text, style, direction);
}

// The icon sets a floor of 17: text 14 high gives a 17 high line, text 20 high gives 20.
int iconLineHeight(const QString& text, const TextStyle& style, Qt::LayoutDirection direction)
{
    return qMax(glyphSize, lineHeight(text, style, direction));
}

}  // namespace

// Collects the height of each piece in the column, then adds the insets and gaps. The conditions
// must stay in step with buildHeader, buildRequest and buildMember, because a list reserves the
// row from this number before any card exists.
int StaffMembershipCard::heightFor(const StaffMembership& membership, int width, Qt::LayoutDirection direction)
{
    const StaffMembershipLook look = staffMembershipLook(membership);
    // The width left between the side insets: a card 400 wide leaves 368 for its pieces.
    const int inner = width - 2 * cardInset;
    QList<int> pieces;

    const QString name = membership.member ? membership.member->name.value_or(QString()) : QString();
    const QString contact = contactOf(membership);
    const int lines = lineHeight(name, nameStyle(), direction)
        + (contact.isEmpty() ? 0 : nameGap + lineHeight(contact, quietStyle(), direction));
    const QSizeF pill = PillBadge::sizeFor(look.pill, PillBadgeOptions{.compact = true});
    // The header is as tall as its tallest part. A name of 20 and a contact of 16 make 20 + 2 + 16
    // = 38, so the avatar's 44 wins unless the pill is taller; a fractional pill height is rounded
    // up so that it is not cut.
    pieces << std::max({int(avatarSize), lines, int(std::ceil(pill.height()))});

    if (staffIsMembershipRequest(membership)) {
        pieces << StaffPlanPanel::heightFor(membership.planName, staffMembershipPrice(membership),
                                            membership.paymentMethod, membership.planBorrowingLimit, inner, direction);
        // The proof tile and the warning exclude each other. The warning wraps in what the icon
        // leaves: with 368 inside, 368 - 17 - 8 = 343.
        if (hasProof(membership))
            pieces << StaffProofTile::heightFor(direction);
        else if (look.missingProof)
            pieces << qMax(glyphSize,
                           AppLabel::heightAt(warningText(), warningStyle(),
                                              StaffMeasure::labelOptions(true, direction),
                                              inner - glyphSize - glyphGap));
        const QString place = requestPlaceOf(membership);
        if (!place.isEmpty())
            pieces << iconLineHeight(place, quietStyle(), direction);
        pieces << requestButtonHeight;
    } else {
        const QString number = membership.membershipNumber.value_or(QString()).trimmed();
        const QString library = membership.libraryName.value_or(QString()).trimmed();
        // With neither number nor library there is no row, and so no piece; a piece of height 0
        // would still cost a gap of 12.
        if (!number.isEmpty() || !library.isEmpty())
            pieces << qMax(number.isEmpty() ? 0 : StaffCardNumber::tagHeight(),
                           library.isEmpty() ? 0 : iconLineHeight(library, quietStyle(), direction));
        pieces << StaffFactStrip::heightFor(look.facts, inner, direction);
        if (look.reason)
            pieces << StaffReasonNote::heightFor(*look.reason, inner, direction);
        // Deactivating takes precedence when both flags are set, as in buildMember, so at most one
        // button is counted.
        if (membership.canDeactivate)
            pieces << deactivateButtonHeight;
        else if (membership.canReactivate)
            pieces << requestButtonHeight;
    }
    // Gaps stand only between pieces: five pieces have four gaps, 48 in all. The header is
    // appended unconditionally, so the count never falls below one.
    int height = cardTop + cardInset + pieceGap * int(pieces.size() - 1);
    for (const int piece : pieces)
        height += piece;
    return height;
}

StaffMembershipCard::StaffMembershipCard(std::shared_ptr<ImageLoader> loader, const StaffMembership& membership,
                                         bool busy, std::function<void(StaffMembershipAction)> onAction,
                                         QWidget* parent)
    : StaffCard(nullptr, {}, 0, AppColors::surface, parent),
      m_loader(std::move(loader)),
      m_membership(membership),
      m_look(staffMembershipLook(membership)),
      m_busy(busy),
      m_onAction(std::move(onAction))
{
    setObjectName(QStringLiteral("staffMembershipCard"));
    // The body carries the insets and the column, and is then placed in the layout the base class
    // already has.
    auto* content = new CardBody(this);
    auto* column = bareColumn(content);
    column->setContentsMargins(cardInset, cardTop, cardInset, cardInset);
    column->setSpacing(pieceGap);
    buildHeader(column);
    // heightFor makes this same choice through staffIsMembershipRequest; the two must agree or the
    // card is measured as the other kind.
    if (isRequest())
        buildRequest(column);
    else
        buildMember(column);
    layout()->addWidget(content);
    setAccessibleName(membership.member ? membership.member->name.value_or(QString()) : QString());
}

void StaffMembershipCard::buildHeader(QBoxLayout* column)
{
    auto* header = bareRow();
    header->setSpacing(12);
    header->addWidget(new MemberAvatar(m_loader, m_membership.member, m_look.dimAvatar ? 0.75 : 1.0, this), 0,
                      Qt::AlignTop);
    auto* lines = bareColumn();
    lines->setSpacing(nameGap);
    const std::optional<StaffPerson>& member = m_membership.member;
    auto* name = new AppLabel(member ? member->name.value_or(QString()) : QString(), nameStyle(), this);
    name->setObjectName(QStringLiteral("staffMemberName"));
    name->setMaxLines(1);
    lines->addWidget(name);
    const QString contact = contactOf(m_membership);
    // m_contact is set only when there is something to show, so code using it has to allow for its
    // absence.
    if (!contact.isEmpty()) {
        m_contact = new AppLabel(contact, quietStyle(), this);
        m_contact->setObjectName(QStringLiteral("staffMemberContact"));
        m_contact->setMaxLines(1);
        lines->addWidget(m_contact);
    }
    // Takes up the spare height, keeping name and contact at the top when the avatar is taller
    // than both lines.
    lines->addStretch();
    header->addLayout(lines, 1);
    m_pill = new PillBadge(m_look.pill, m_look.pillTone, PillBadgeOptions{.compact = true}, this);
    // Caps a long status text so that it cannot squeeze out the name, which takes the remaining
    // width.
    m_pill->setMaximumWidth(staffWidestPill);
    m_pill->setObjectName(QStringLiteral("staffMembershipPill"));
    header->addWidget(m_pill, 0, Qt::AlignTop);
    column->addLayout(header);
}

void StaffMembershipCard::buildRequest(QBoxLayout* column)
{
    m_plan = new StaffPlanPanel(m_membership.planName, staffMembershipPrice(m_membership), m_membership.paymentMethod,
                                m_membership.planBorrowingLimit, this);
    column->addWidget(m_plan);

    if (hasProof(m_membership)) {
        m_proof = new StaffProofTile(
            m_loader, m_membership.paymentProofUrl,
            [this] {
                // Viewing the proof does not look at m_busy, so it still works while a decision is
                // under way, unlike the buttons made by addButton.
                if (m_onAction)
                    m_onAction(StaffMembershipAction::Proof);
            },
            this);
        column->addWidget(m_proof);
    } else if (m_look.missingProof) {
        auto* text = new AppLabel(warningText(), warningStyle());
        // Wrapping is why heightFor measures this text at the width beside the icon and does not
        // count it as a single line.
        text->setWordWrap(true);
        m_proofWarning = iconAndText(AppIcon::InfoOutline, AppColors::warning, text);
        m_proofWarning->setObjectName(QStringLiteral("staffProofWarning"));
        column->addWidget(m_proofWarning);
    }

    const QString place = requestPlaceOf(m_membership);
    if (!place.isEmpty()) {
        m_libraryLine = new AppLabel(place, quietStyle());
        m_libraryLine->setObjectName(QStringLiteral("staffRequestPlace"));
        m_libraryLine->setMaxLines(2);
        column->addWidget(iconAndText(AppIcon::LocalLibrary, AppColors::muted, m_libraryLine));
    }

    auto* bar = bareRow();
    bar->setSpacing(10);
    // Reject and Approve share the width by stretch 2 to 3: of 368, less the spacing of 10, about
    // 143 and 215 if their size limits allow it.
    bar->addWidget(
        addButton(StaffMembershipAction::Reject,
                  new AppButton(tr2(QStringLiteral("Reject"), QStringLiteral("مسترد کریں")), AppButtonStyle::Outline,
                                AppButtonOptions{.height = requestButtonHeight, .fontSize = TypeScale::rowTitle},
                                this)),
        2);
    bar->addWidget(
        addButton(StaffMembershipAction::Approve,
                  new AppButton(tr2(QStringLiteral("Approve"), QStringLiteral("منظور کریں")), AppButtonStyle::Primary,
                                AppButtonOptions{.icon = AppIcon::Check,
                                                 .height = requestButtonHeight,
                                                 .fontSize = TypeScale::rowTitle},
                                this)),
        3);
    column->addLayout(bar);
}

void StaffMembershipCard::buildMember(QBoxLayout* column)
{
    const QString number = m_membership.membershipNumber.value_or(QString()).trimmed();
    const QString library = m_membership.libraryName.value_or(QString()).trimmed();
    // The same test as in heightFor: an empty row would still add the column's spacing.
    if (!number.isEmpty() || !library.isEmpty()) {
        auto* row = bareRow();
        row->setSpacing(10);
        if (!number.isEmpty()) {
            m_number = new StaffCardNumber(number, this);
            row->addWidget(m_number, 0, Qt::AlignVCenter);
        }
        if (!library.isEmpty()) {
            auto* name = new AppLabel(library, quietStyle());
            name->setObjectName(QStringLiteral("staffMemberLibrary"));
            name->setMaxLines(1);
            row->addWidget(iconAndText(AppIcon::LocalLibrary, AppColors::muted, name), 1, Qt::AlignVCenter);
        } else {
            // With no library to take the spare width, the stretch keeps the number at the leading
            // edge.
            row->addStretch();
        }
        column->addLayout(row);
    }

    m_facts = new StaffFactStrip(m_look.facts, this);
    column->addWidget(m_facts);

    if (m_look.reason) {
        m_reason = new StaffReasonNote(*m_look.reason, m_look.reasonColor, this);
        column->addWidget(m_reason);
    }

    if (m_membership.canDeactivate) {
        auto* bar = bareRow();
        // Pushes the button, which does not expand, to the trailing edge; Reactivate below goes
        // straight into the column instead.
        bar->addStretch();
        bar->addWidget(addButton(
            StaffMembershipAction::Deactivate,
            new AppButton(tr2(QStringLiteral("Mark inactive"), QStringLiteral("غیر فعال کریں")), AppButtonStyle::Plain,
                          AppButtonOptions{.icon = AppIcon::PersonOff,
                                           .height = deactivateButtonHeight,
                                           .fontSize = TypeScale::body,
                                           .expand = false,
                                           .look = AppButtonLook{Qt::transparent, AppColors::error, {}, 0}},
                          this)));
        column->addLayout(bar);
    } else if (m_membership.canReactivate) {
        column->addWidget(addButton(
            StaffMembershipAction::Reactivate,
            new AppButton(tr2(QStringLiteral("Reactivate"), QStringLiteral("دوبارہ فعال کریں")), AppButtonStyle::Sage,
                          AppButtonOptions{
                              .icon = AppIcon::Check, .height = requestButtonHeight, .fontSize = TypeScale::rowTitle},
                          this)));
    }
}

// Names the button, connects it, records it under its action and returns it, so that the caller
// can put it into a layout in the same expression. A button added without this would be missed by
// button, actionButtons and actionAt.
AppButton* StaffMembershipCard::addButton(StaffMembershipAction action, AppButton* button)
{
    switch (action) {
    case StaffMembershipAction::Reject:
        button->setObjectName(QStringLiteral("staffMembershipReject"));
        break;
    case StaffMembershipAction::Approve:
        button->setObjectName(QStringLiteral("staffMembershipApprove"));
        break;
    case StaffMembershipAction::Deactivate:
        button->setObjectName(QStringLiteral("staffMembershipDeactivate"));
        break;
    // Reactivate is the action that lands here; a new kind of button needs its own case or it
    // would share this object name.
    default:
        button->setObjectName(QStringLiteral("staffMembershipReactivate"));
        break;
    }
    // The member's name goes with the button, for a screen reader going through a list.
    const QString name = m_membership.member ? m_membership.member->name.value_or(QString()) : QString();
    if (!name.isEmpty())
        button->setAccessibleName(button->text() + QStringLiteral(": ") + name);
    button->setEnabled(!m_busy);
    // m_busy is read when the click arrives, not when the connection is made, and an empty
    // callback is allowed.
    connect(button, &QAbstractButton::clicked, this, guarded("StaffMembershipCard action", [this, action] {
                if (!m_busy && m_onAction)
                    m_onAction(action);
            }));
    m_buttons.append({action, button});
    return button;
}

// Null when the card does not offer the action, such as Approve on a member's card.
AppButton* StaffMembershipCard::button(StaffMembershipAction action) const
{
    for (const auto& [each, button] : m_buttons)
        if (each == action)
            return button;
    return nullptr;
}

// In the order they were added, so Reject comes before Approve on a request.
QList<AppButton*> StaffMembershipCard::actionButtons() const
{
    QList<AppButton*> buttons;
    for (const auto& entry : m_buttons)
        buttons << entry.second;
    return buttons;
}

// Finds the action under a point given in the card's own coordinates, for a card that may only be
// drawn and never receives the click itself. The card must have been laid out at its size first,
// since the answer comes from the children's geometry.
StaffMembershipAction StaffMembershipCard::actionAt(const QPoint& position) const
{
    const auto hits = [this, position](const QWidget* widget) {
        // isHidden, unlike isVisible, does not rule out children merely because the card has not
        // been shown. A 100 by 40 button mapped to (200, 150) covers the points from there to
        // (299, 189). A null widget never hits, which covers cards without a proof tile.
        return widget && !widget->isHidden() && QRect(widget->mapTo(this, QPoint()), widget->size()).contains(position);
    };
    if (hits(m_proof))
        return StaffMembershipAction::Proof;
    // A busy card answers None over its buttons, matching their disabled state, while the proof
    // tile above still answers.
    for (const auto& [action, button] : m_buttons)
        if (hits(button))
            return m_busy ? StaffMembershipAction::None : action;
    return StaffMembershipAction::None;
}

void StaffMembershipCard::paintEvent(QPaintEvent* event)
{
    // The base paints first, so the stripe lies on top of its surface.
    StaffCard::paintEvent(event);
    runGuarded("StaffMembershipCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14_r, 14_r);
        // Clipping to the rounded outline makes the ends of the straight stripe follow the card's
        // top corners; without it they would stick out square.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(0, 0, width(), stripeHeight), m_look.stripe);
    });
}
