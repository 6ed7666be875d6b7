/*
 * The constructor decides once, from the membership's card number, between two pages under the
 * same header: a centred message, or a scrolling column with the card face and a note. buildCard
 * makes the face from two painted halves laid edge to edge, puts labels on the upper one and the
 * codes on the lower one, and gives both codes the same string that is printed as text. The labels
 * carry object names, by which cardText finds them again. Nothing is refreshed later, so other
 * data needs a new screen.
 */
#include "views/reader/membership_card/membership_card_screen.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/reader_page.h"
#include "widgets/app_label.h"
#include "widgets/barcode_view.h"
#include "widgets/bare_layout.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The card keeps a card's proportions on a wide window.
constexpr int cardColumnWidth = 460;
// As a Qt date pattern this writes the day without a leading zero and the short month name, as in
// "3 Dec 2026".
const QString datePattern = QStringLiteral("d MMM yyyy");

// One half of the card face: the teal top with its upper corners rounded, or the white
// foot inside a teal border with its lower corners rounded.
class CardPart : public QWidget
{
public:
    enum class Half
    {
        Top,
        Foot,
    };

    CardPart(Half half, QWidget* parent) : QWidget(parent), m_half(half) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("CardPart::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal radius = 20_r;
            const bool top = m_half == Half::Top;
            // The foot's 2 pixel pen is centred on its path, so the box moves in by 1 at the left,
            // right and bottom to keep the whole line inside the widget. A foot of 400 by 300 gets
            // a box from x 1 to 399 and y 0 to 299. The top draws no line and fills its full area.
            const qreal border = top ? 0 : 2;
            QRectF box = QRectF(rect()).adjusted(border / 2, 0, -border / 2, -border / 2);
            QPainterPath path;
            // The rounded box and the square below overlap. Under the default odd-even rule the
            // overlap would be left unfilled; the winding rule fills it.
            path.setFillRule(Qt::WindingFill);
            path.addRoundedRect(box, radius, radius);
            // Square off the corners where the two halves meet.
            const QRectF square = top ? QRectF(box.left(), box.center().y(), box.width(), box.height() / 2)
                                      : QRectF(box.left(), box.top(), box.width(), box.height() / 2);
            // For a top box 200 high the square covers y 100 to 200, so only the two upper corners
            // stay round. The foot does the opposite.
            path.addRect(square);
            painter.setPen(top ? QPen(Qt::NoPen) : QPen(AppColors::primary, border));
            painter.setBrush(top ? AppColors::primary : AppColors::surface);
            // simplified() merges both shapes into one outline; without it the pen would also
            // trace the square's edge across the middle of the foot.
            painter.drawPath(path.simplified());
        });
    }

private:
    Half m_half;
};

// The colour comes in by value, so the shared palette entry keeps its own alpha. The opacity runs
// from 0 to 1.
QColor faded(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// Every text on the teal half is made here. The name must be unique within the card, since
// cardText looks a label up by it; wrapping lets a long library or member name grow downwards.
AppLabel* cardLabel(const QString& name, const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* label = new AppLabel(text, style, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    readInOwnDirection(label);
    return label;
}

// The small upper-cased captions of the card.
TextStyle captionStyle()
{
    return appTextStyle(
        TypeScale::badge,
        {.color = faded(AppColors::onPrimary, 0.75), .fontWeight = QFont::DemiBold, .letterSpacing = 1.4});
}

// An upper-cased label over a bold value.
QLayout* field(const QString& name, const QString& label, const QString& value, QWidget* parent)
{
    // The name is a prefix: "cardValidUntil" gives the labels "cardValidUntilLabel" and
    // "cardValidUntilValue". The layout is returned without a parent, and the caller's addLayout
    // takes it over; the labels belong to the given widget.
    auto* column = new QVBoxLayout;
    column->setSpacing(int(4_h));
    column->addWidget(cardLabel(name + QStringLiteral("Label"), label.toUpper(), captionStyle(), parent));
    column->addWidget(
        cardLabel(name + QStringLiteral("Value"), value,
                  appTextStyle(TypeScale::body, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}), parent));
    // Keeps both texts at the top when the neighbouring column wraps to more lines.
    column->addStretch(1);
    return column;
}

}  // namespace

// The container is not used: everything shown comes from the arguments, which are read only while
// the screen is being built.
MembershipCardScreen::MembershipCardScreen(ProviderContainer&, const MembershipCardArgs& args, QWidget* parent)
    : QWidget(parent),
      m_header(new SubPageHeader(QStringLiteral("Membership card"), this))
{
    setObjectName(QStringLiteral("membershipCardScreen"));
    auto* page = bareColumn(this, 0);
    page->addWidget(m_header);
    m_header->takeBackKeysOf(this);

    // Kept as stored: spaces are part of the number.
    const QString number = args.membership.cardNumber.value_or(QString());
    // A missing and an empty number are treated alike; one made of spaces is not empty and gets a
    // card. The early return leaves the card, both codes and the printed number null.
    if (number.isEmpty()) {
        m_noNumber = new MessageStateView(AppIcon::LocalLibrary,
                                          QStringLiteral("The library hasn’t assigned your membership number yet. "
                                                         "Your card appears once it does."),
                                          {}, this);
        m_noNumber->setObjectName(QStringLiteral("noMembershipNumber"));
        // The equal stretches above and below hold the message in the middle of the height left
        // under the header.
        page->addStretch(1);
        page->addWidget(m_noNumber, 0, Qt::AlignCenter);
        page->addStretch(1);
        return;
    }

    auto* scrolling = new ScrollingPage(this);
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(int(20_w), int(8_h), int(20_w), int(28_h));
    rows->setSpacing(0);
    // buildCard also sets the two codes and the text under the bars, so those pointers are filled
    // together with the card.
    m_card = buildCard(args, number);
    rows->addWidget(m_card);
    rows->addSpacing(int(18_h));
    auto* note = new InfoNote(ownReadingOrder(QStringLiteral("Show this card at the library desk to borrow books.")),
                              {.icon = AppIcon::InfoOutline, .centered = true}, column);
    note->setObjectName(QStringLiteral("membershipCardNote"));
    rows->addWidget(note);
    // Takes up the spare height, so the card and its note stay at the top of a tall window.
    rows->addStretch(1);
    scrolling->setContent(readableColumn(column, cardColumnWidth));
    page->addWidget(scrolling, 1);
}

// Returns the face without a parent; the caller must add it to a layout, which then gives it one.
// The halves are stacked without spacing, so their square edges meet.
QWidget* MembershipCardScreen::buildCard(const MembershipCardArgs& args, const QString& number)
{
    const Membership& membership = args.membership;
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("membershipCardFace"));
    auto* halves = bareColumn(card, 0);

    auto* top = new CardPart(CardPart::Half::Top, card);
    auto* lines = new QVBoxLayout(top);
    lines->setContentsMargins(int(20_w), int(18_h), int(20_w), int(20_h));
    lines->setSpacing(int(4_h));
    auto* library = new QHBoxLayout;
    library->setSpacing(int(8_w));
    library->addWidget(new IconView(AppIcon::MenuBook, 20_r, AppColors::onPrimary, top));
    library->addWidget(
        cardLabel(QStringLiteral("cardLibraryName"), membership.library.name.value_or(QString()),
                  appTextStyle(TypeScale::bodyLarge, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}), top),
        1);
    lines->addLayout(library);
    lines->addSpacing(int(14_h));
    lines->addWidget(
        cardLabel(QStringLiteral("cardMemberLabel"), QStringLiteral("Member").toUpper(), captionStyle(), top));
    lines->addWidget(
        cardLabel(QStringLiteral("cardMemberName"), args.memberName.value_or(QString()),
                  appTextStyle(TypeScale::heading, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}), top));
    lines->addSpacing(int(10_h));
    lines->addWidget(cardLabel(QStringLiteral("cardNumberLabel"), QStringLiteral("Membership number").toUpper(),
                               captionStyle(), top));
    // The number goes in unchanged, with wide letter spacing as the only formatting, so that it
    // matches what the codes carry.
    lines->addWidget(
        cardLabel(QStringLiteral("cardNumber"), number,
                  appTextStyle(TypeScale::dialogTitle,
                               {.color = AppColors::onPrimary, .fontWeight = QFont::Bold, .letterSpacing = 2.0}),
                  top));
    lines->addSpacing(int(14_h));
    auto* dates = new QHBoxLayout;
    dates->setSpacing(int(16_w));
    // Both date columns have stretch 1 and so share the width equally, whatever the length of
    // their texts.
    dates->addLayout(field(QStringLiteral("cardMemberSince"), QStringLiteral("Member since"),
                           Utils::formatDate(membership.memberSince, datePattern), top),
                     1);
    dates->addLayout(field(QStringLiteral("cardValidUntil"), QStringLiteral("Valid until"),
                           Utils::formatDate(membership.validUntil, datePattern), top),
                     1);
    lines->addLayout(dates);
    halves->addWidget(top);

    auto* foot = new CardPart(CardPart::Half::Foot, card);
    auto* codes = new QVBoxLayout(foot);
    codes->setContentsMargins(int(16_w), int(20_h), int(16_w), int(18_h));
    codes->setSpacing(0);
    // One value serves both sides, which keeps the QR code square.
    const qreal qrSide = 150_r;
    m_qrCode = new BarcodeView(BarcodeKind::QrCode, number, QSizeF(qrSide, qrSide), foot);
    m_qrCode->setObjectName(QStringLiteral("membershipQrCode"));
    m_qrCode->setAccessibleName(QStringLiteral("QR code"));
    codes->addWidget(m_qrCode, 0, Qt::AlignHCenter);
    codes->addSpacing(int(16_h));
    m_barcode = new BarcodeView(BarcodeKind::Code128, number, QSizeF(260_w, 64_h), foot);
    m_barcode->setObjectName(QStringLiteral("membershipBarcode"));
    m_barcode->setAccessibleName(QStringLiteral("Barcode"));
    // A number Code 128 cannot carry has no bars; its text still shows.
    m_barcode->setVisible(m_barcode->hasSymbol());
    codes->addWidget(m_barcode, 0, Qt::AlignHCenter);
    // A hidden widget takes no room in the layout, so without bars their gap goes too, and only
    // the spacing under the QR code separates it from the number.
    codes->addSpacing(m_barcode->hasSymbol() ? 5 : 0);
    m_barcodeText
        = new AppLabel(number, appTextStyle(TypeScale::caption, {.color = AppColors::ink, .letterSpacing = 1.0}), foot);
    m_barcodeText->setObjectName(QStringLiteral("barcodeNumber"));
    readInOwnDirection(m_barcodeText);
    codes->addWidget(m_barcodeText, 0, Qt::AlignHCenter);
    halves->addWidget(foot);
    return card;
}

// Searches the whole face, so "barcodeNumber" on the foot is found as well, while the note below
// the card is not. Without a card, or for an unknown name, the result is an empty string. Captions
// come back upper-cased, as they were set.
QString MembershipCardScreen::cardText(const QString& objectName) const
{
    const auto* label = m_card ? m_card->findChild<AppLabel*>(objectName) : nullptr;
    return label ? label->text() : QString();
}
