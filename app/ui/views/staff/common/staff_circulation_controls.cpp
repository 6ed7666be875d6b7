/*
 * Turns copy and loan records into the texts, pills, tags, cards, tiles, chips and footers of the
 * circulation screens. Plain functions first decide wording, colour and icon from a record;
 * content builders then put those into child widgets, and the tiles are cards wrapped around that
 * content. Widgets here are filled in their constructors from the values passed, so a changed
 * record needs a new widget. Taps leave through callbacks given at construction. Pictures are
 * drawn through an image loader that the tiles hand on to their jackets and avatars.
 */
#include "views/staff/common/staff_circulation_controls.h"

#include "l10n/app_localizations.h"
#include "models/book.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/icon_view.h"
#include "widgets/kit_accessible.h"
#include "widgets/image_loader.h"
#include "widgets/pictures.h"
#include "widgets/progress_spinner.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// An icon and a line of text beside it.
QWidget* iconLine(AppIcon icon, const QString& text, const TextStyle& style, int maxLines = 1)
{
    // The line starts without a parent; the layout that later receives it gives it one.
    auto* line = new QWidget;
    auto* row = bareRow(line);
    row->setSpacing(6);
    auto* label = new AppLabel(text, style, line);
    label->setMaxLines(maxLines);
    auto* glyph = new IconView(icon, 15_r, style.color, line);
    // Centred on the first line rather than the whole label, so the icon stays at the top when
    // maxLines lets the text wrap.
    glyph->centreOnFirstLineOf(label);
    row->addWidget(glyph);
    row->addWidget(label, 1);
    return line;
}

}  // namespace

// A missing or invalid date gives an empty string, which callers put straight into their
// sentences.
QString staffDate(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return {};
    // Converted to local time before the day is taken, or evening times would show the wrong day:
    // 22:00 UTC is already the next day at UTC+5.
    const QDate day = date->toLocalTime().date();
    if (loc().isUrdu())
        return QLocale(QLocale::Urdu, QLocale::Pakistan).toString(day, QStringLiteral("d MMM، yyyy"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d, yyyy"));
}

// Case is ignored when matching, so "GOOD" and "good" give the same label. A condition outside the
// four known ones comes back exactly as it was passed, untranslated.
QString staffConditionLabel(const QString& condition)
{
    const QString value = condition.toLower();
    if (value == QLatin1String("good"))
        return tr2(QStringLiteral("Good"), QStringLiteral("اچھی"));
    if (value == QLatin1String("fair"))
        return tr2(QStringLiteral("Fair"), QStringLiteral("مناسب"));
    if (value == QLatin1String("damaged"))
        return tr2(QStringLiteral("Damaged"), QStringLiteral("خراب"));
    if (value == QLatin1String("lost"))
        return tr2(QStringLiteral("Lost"), QStringLiteral("گم شدہ"));
    return condition;
}

// In Urdu the result carries two invisible extra characters, so use it for display and keep the
// plain text for comparing or looking up. Empty text stays empty, so callers can still test for
// it.
QString staffLeftToRight(const QString& text)
{
    if (text.isEmpty() || !loc().isUrdu())
        return text;
    // Left-to-right isolate: the code keeps its order whatever surrounds it.
    return QChar(0x2066) + text + QChar(0x2069);
}

QString staffDaysOverdue(qint64 days)
{
    // Exactly 1 takes the singular; 0 goes through the plural form and reads "0 days overdue".
    if (days == 1)
        return tr2(QStringLiteral("1 day overdue"), QStringLiteral("1 دن تاخیر"));
    return tr2(QStringLiteral("%1 days overdue"), QStringLiteral("%1 دن تاخیر")).arg(days);
}

// Picks the pill by precedence. An active loan outweighs the copy's own status, and within a loan
// a return request outweighs being overdue, so a late copy whose borrower has asked to return it
// reads "Return requested".
StaffCopyPillLook staffCopyPillLook(const StaffCopy& copy)
{
    if (!copy.activeLoan) {
        if (copy.status == QStringLiteral("available"))
            return {tr2(QStringLiteral("Available"), QStringLiteral("دستیاب")), PillTone::Sage};
        // The wording falls back from the status label to the raw status, and to empty text when
        // both are missing.
        return {copy.statusLabel.value_or(copy.status.value_or(QString())), PillTone::Outline};
    }
    if (copy.activeLoan->returnRequestedAt)
        return {tr2(QStringLiteral("Return requested"), QStringLiteral("واپسی کی درخواست")), PillTone::Amber};
    if (copy.activeLoan->isOverdue)
        return {tr2(QStringLiteral("Overdue"), QStringLiteral("تاخیر شدہ")), PillTone::Amber, AppIcon::Schedule};
    return {tr2(QStringLiteral("On loan"), QStringLiteral("جاری شدہ")), PillTone::Dark};
}

StaffCopyStatusPill::StaffCopyStatusPill(const StaffCopy& copy, QWidget* parent)
    : PillBadge(staffCopyPillLook(copy).text, staffCopyPillLook(copy).tone,
                PillBadgeOptions{.icon = staffCopyPillLook(copy).icon, .compact = true}, parent)
{
    // The base class takes its text, tone and icon before this body runs, so the look is worked
    // out in the initialiser from the copy and does not follow later changes to it.
    setObjectName(QStringLiteral("staffCopyStatusPill"));
}

// --- StaffCard

StaffCard::StaffCard(QWidget* content, std::function<void()> onTap, qreal padding, const QColor& background,
                     QWidget* parent)
    : KitInteraction<QAbstractButton>(parent),
      m_onTap(std::move(onTap)),
      m_background(background)
{
    readThrough<StaffCard, TappableAccessible<StaffCard>>();
    setObjectName(QStringLiteral("staffCard"));
    // A card without an action is a plain container: it takes no focus, shows no special cursor
    // and does not react to hover. These must agree with isTappable(), which hit testing and
    // painting use.
    if (!m_onTap) {
        setFocusPolicy(Qt::NoFocus);
        unsetCursor();
        setAttribute(Qt::WA_Hover, false);
    } else {
        // The clicked signal covers keyboard presses as well as the mouse, so one connection
        // serves both.
        connect(this, &QAbstractButton::clicked, this, guarded("StaffCard tap", [this] {
                    if (m_onTap)
                        m_onTap();
                }));
    }
    auto* layout = bareColumn(this);
    // Layout margins are whole pixels, so a fractional padding is rounded: 13.5 becomes 14.
    const int inset = qRound(padding);
    layout->setContentsMargins(inset, inset, inset, inset);
    if (content)
        layout->addWidget(content);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The size answers below all come from the layout, so the padding is already counted in them and
// they follow the content.
QSize StaffCard::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize();
}

QSize StaffCard::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize();
}

// Parent layouts ask this before heightForWidth(); answering for the content lets a card with
// wrapping text grow taller as it gets narrower.
bool StaffCard::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int StaffCard::heightForWidth(int width) const
{
    // Qt reads -1 as "height does not depend on width".
    return layout() ? layout()->heightForWidth(width) : -1;
}

// Refusing the hit makes the button base ignore the mouse press, so a card without an action is
// not clicked. The test uses the full rectangle, so the small areas outside the rounded corners
// count as well.
bool StaffCard::hitButton(const QPoint& position) const
{
    return isTappable() && rect().contains(position);
}

void StaffCard::paintEvent(QPaintEvent*)
{
    runGuarded("StaffCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1 px pen is centred on its path, so without the half-pixel inset the outer half of the
        // border would be clipped at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 14_r, 14_r);
        painter.fillPath(shape, m_background);
        // The tint goes over the background but under the border, so hover and press change the
        // fill and leave the outline's colour alone. The child widgets are painted later, on top
        // of both.
        if (isTappable())
            painter.fillPath(shape, withOpacity(AppColors::primary, stateLayerOpacity()));
        painter.setPen(QPen(AppColors::outline, 1));
        painter.drawPath(shape);
    });
}

// --- StaffInfoRow

StaffInfoRow::StaffInfoRow(AppIcon icon, const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent),
      m_value(value)
{
    setObjectName(QStringLiteral("staffInfoRow"));
    auto* row = bareRow(this);
    row->setSpacing(10);
    // Whitespace alone counts as blank. The row hides itself explicitly, so showing its parent
    // leaves it hidden, and a box layout then gives it neither room nor spacing. No labels are
    // created, but value() still returns the original text.
    if (value.trimmed().isEmpty()) {
        setVisible(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        return;
    }
    auto* name = new AppLabel(label, appTextStyle(TypeScale::label, {.color = AppColors::muted}), this);
    // The same width in every row is what lines the values up beneath one another.
    name->setFixedWidth(labelWidth);
    auto* shown = new AppLabel(
        staffLeftToRight(value),
        appTextStyle(TypeScale::bodySmall, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), this);
    // The glyph is made after the value label because it is centred on that label's first line;
    // the layout order below is separate from the creation order.
    auto* glyph = new IconView(icon, 16_r, AppColors::muted, this);
    glyph->centreOnFirstLineOf(shown);
    row->addWidget(glyph);
    row->addWidget(name);
    row->addWidget(shown, 1);
    // Read out from the raw value, so the invisible direction marks added for display do not get
    // into the accessible name.
    setAccessibleName(label + QStringLiteral(": ") + value);
}

// --- StaffSheetHeader

StaffSheetHeader::StaffSheetHeader(const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent)
{
    auto* column = bareColumn(this);
    column->setSpacing(4);
    auto* titleLabel = new AppLabel(title, displayTextStyle(TypeScale::detailTitle), this);
    titleLabel->setObjectName(QStringLiteral("staffSheetTitle"));
    column->addWidget(titleLabel);
    // An empty subtitle creates no label, so it leaves no blank line or extra spacing under the
    // title.
    if (!subtitle.isEmpty()) {
        m_subtitle = new AppLabel(subtitle, appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), this);
        m_subtitle->setObjectName(QStringLiteral("staffSheetSubtitle"));
        m_subtitle->setWordWrap(true);
        column->addWidget(m_subtitle);
    }
    // The gap to what follows belongs to the header, on top of any spacing of the layout that
    // holds it.
    column->addSpacing(14);
}

// --- StaffJacket

StaffJacket::StaffJacket(std::shared_ptr<ImageLoader> loader, const std::optional<QString>& title,
                         const QStringList& authors, const std::optional<QString>& coverUrl, qreal width, qreal height,
                         QWidget* parent)
    : QWidget(parent)
{
    // BookCover takes a Book, so one is made with just the three fields known here. An empty
    // author list becomes "no author" rather than an empty name; several are joined, as in "A, B".
    const Book book{.title = title,
                    .author
                    = authors.isEmpty() ? std::nullopt : std::optional<QString>(authors.join(QStringLiteral(", "))),
                    .coverUrl = coverUrl};
    auto* row = bareRow(this);
    // Width and height both go through the width or height scale of the screen, so callers pass
    // unscaled design sizes such as 54 by 78.
    row->addWidget(new BookCover(std::move(loader), book, ScreenUtil::w(width), ScreenUtil::w(height), this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// --- StaffAvatar

StaffAvatar::StaffAvatar(std::shared_ptr<ImageLoader> loader, const std::optional<StaffPerson>& person, qreal size,
                         QWidget* parent)
    : QWidget(parent),
      m_loader(std::move(loader)),
      m_initials(person ? person->initials() : QStringLiteral("?")),
      m_size(size)
{
    // A blank address counts as no photo, so the picture source stays empty and the initials can
    // stand in.
    if (person && person->profileImageUrl && !person->profileImageUrl->trimmed().isEmpty())
        m_photo = person->profileImageUrl;
    // Needs m_size, which the initialiser list has already set.
    setFixedSize(sizeHint());
}

QSize StaffAvatar::sizeHint() const
{
    // Rounded up so that the scaled circle is not cut: 24.2 becomes a 25 px square.
    const int edge = qCeil(ScreenUtil::r(m_size));
    return {edge, edge};
}

void StaffAvatar::paintEvent(QPaintEvent*)
{
    runGuarded("StaffAvatar::paintEvent", [&] {
        QPainter painter(this);
        // The drawing is handed to the overload below, which works from its arguments alone. The
        // loader is dereferenced here, so it must not be null.
        paint(painter, QRectF(0, 0, width(), height()), m_initials, m_photo, *m_loader, this);
    });
}

void StaffAvatar::paint(QPainter& painter, const QRectF& box, const QString& initials,
                        const std::optional<QString>& photo, ImageLoader& loader, QWidget* requester)
{
    // The painter may belong to a caller that goes on drawing, so its state is saved here and
    // restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const PictureLook look{
        .source = photo ? pictureSourceOf(*photo) : PictureSource{},
        .fit = PictureFit::Cover,
        .radius = box.width() / 2,
        .standIn =
            [initials](QPainter& p, const QRectF& r) {
                QPainterPath circle;
                circle.addEllipse(r);
                p.fillPath(circle, AppColors::sage);
                // The letters scale with the circle: a box 50 wide asks for a font size of 20.
                QFont font = appTextStyle(0.4 * r.width(), {.fontWeight = QFont::Bold}).font;
                p.setFont(font);
                p.setPen(AppColors::primary);
                p.drawText(r, Qt::AlignCenter, initials);
            },
        .backdrop = AppColors::sage,
    };
    paintPicture(painter, box, look, loader, requester);
    painter.restore();
}

void StaffAvatar::paint(QPainter& painter, const QRectF& box, const std::optional<StaffPerson>& person,
                        ImageLoader& loader, QWidget* requester)
{
    // Applies the same rules as the constructor, a blank address meaning no photo and no person
    // meaning "?", so both ways of drawing an avatar look alike.
    std::optional<QString> photo;
    if (person && person->profileImageUrl && !person->profileImageUrl->trimmed().isEmpty())
        photo = person->profileImageUrl;
    paint(painter, box, person ? person->initials() : QStringLiteral("?"), photo, loader, requester);
}

// --- StaffBarcodeTag

namespace {

// Measuring and painting share this spacing, the style and the sizes below. If one side used other
// values, a tag at its preferred width could cut its code or leave a gap.
constexpr qreal tagLetterSpacing = 0.3;

TextStyle tagStyle()
{
    return appTextStyle(TypeScale::footnote, {.color = AppColors::ink, .fontWeight = QFont::Medium});
}

constexpr qreal tagIconSize = 13;
constexpr qreal tagPadding = 7;

}  // namespace

StaffBarcodeTag::StaffBarcodeTag(const QString& barcode, QWidget* parent) : QWidget(parent), m_barcode(barcode)
{
    setObjectName(QStringLiteral("staffBarcodeTag"));
    setAccessibleName(barcode);
    // The preferred width is also the greatest, so the tag does not stretch in a wide row; in a
    // narrow one it may shrink, and painting then shortens the code.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Gives the left edge of each character plus one final entry for the end, so n characters yield n
// + 1 positions. Digits share the width of the widest digit, which keeps codes of equal length
// aligned. With a cell of 8 and spacing 0.3, "12" gives 0, 8.3 and 16.6.
QList<qreal> StaffBarcodeTag::characterPositions(const QString& text, const QFont& font, qreal letterSpacing)
{
    const QFontMetricsF metrics(font);
    qreal cell = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        cell = qMax(cell, metrics.horizontalAdvance(QLatin1Char(digit)));
    QList<qreal> positions;
    qreal x = 0;
    for (const QChar c : text) {
        positions << x;
        x += (c.isDigit() ? cell : metrics.horizontalAdvance(c)) + letterSpacing;
    }
    // Added even for empty text, so the list has at least one entry and callers may take its last
    // one without checking.
    positions << x;
    return positions;
}

QSize StaffBarcodeTag::sizeHint() const
{
    const QSizeF size = sizeFor(m_barcode);
    return {qCeil(size.width()), qCeil(size.height())};
}

QSize StaffBarcodeTag::minimumSizeHint() const
{
    // Padding 14, icon 13 and 24 more make 51 px; after the 4 px gap beside the icon, 20 px remain
    // for a shortened code.
    return {qCeil(tagPadding * 2 + tagIconSize + 24), sizeHint().height()};
}

void StaffBarcodeTag::paintEvent(QPaintEvent*)
{
    runGuarded("StaffBarcodeTag::paintEvent", [&] {
        QPainter painter(this);
        paint(painter, QRectF(rect()), m_barcode, layoutDirection());
    });
}

QSizeF StaffBarcodeTag::sizeFor(const QString& barcode)
{
    const TextStyle style = tagStyle();
    const qreal text = characterPositions(barcode, style.font, tagLetterSpacing).constLast();
    // Across: both paddings, the icon, a 4 px gap and the text, so a code 60 wide needs 91. Down:
    // the line height with 3 px above and below.
    return {tagPadding * 2 + tagIconSize + 4 + text, QFontMetricsF(style.font).height() + 6};
}

void StaffBarcodeTag::paint(QPainter& painter, const QRectF& box, const QString& barcode, Qt::LayoutDirection direction)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    painter.fillPath(shape, AppColors::tagFill);
    // The code reads left to right in both languages; only its place mirrors.
    const bool rtl = direction == Qt::RightToLeft;
    // In a box 100 wide starting at 0, the icon spans 7 to 20 left to right, with text from 24.
    // Right to left it spans 80 to 93, and the text starts at 7 and has 69 px, ending 4 px before
    // the icon.
    const QRectF icon(rtl ? box.right() - tagPadding - tagIconSize : box.left() + tagPadding,
                      box.top() + (box.height() - tagIconSize) / 2, tagIconSize, tagIconSize);
    paintIcon(painter, icon, AppIcon::ViewWeek, tagIconSize, AppColors::muted);
    const TextStyle style = tagStyle();
    const QFontMetricsF metrics(style.font);
    const QList<qreal> at = characterPositions(barcode, style.font, tagLetterSpacing);
    const qreal room = box.width() - tagPadding * 2 - tagIconSize - 4;
    const qreal start = rtl ? box.left() + tagPadding : icon.right() + 4;
    const qreal ellipsis = metrics.horizontalAdvance(QChar(0x2026));
    // Half a pixel of tolerance keeps small rounding differences from shortening a code that fits.
    const bool cut = at.constLast() > room + 0.5;
    painter.setFont(style.font);
    painter.setPen(style.color);
    // Drawing at a point places the baseline there, so the ascent is added to the top of the
    // centred line: in a box 20 high with line height 14 and ascent 11, that is 3 + 11 = 14.
    const qreal baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    // The last position is an end, not a character, so the loop stops one short of it; an empty
    // code draws no text.
    for (qsizetype i = 0; i + 1 < at.size(); ++i) {
        // Stops at the first character that would leave no room for the ellipsis. With room 40, an
        // ellipsis of 8 and steps of 8.3, the fourth character would end at 33.2, past 32, so
        // three are drawn and the ellipsis starts at 24.9.
        if (cut && at[i + 1] > room - ellipsis) {
            painter.drawText(QPointF(start + at[i], baseline), QString(QChar(0x2026)));
            break;
        }
        const QChar c = barcode.at(i);
        // The spacing is taken off first, so a narrow digit is centred in its cell alone: a "1" 5
        // wide in a cell of 8 moves right by 1.5. Other characters have a slot of their own width
        // and do not move.
        const qreal slot = at[i + 1] - at[i] - tagLetterSpacing;
        const qreal x = start + at[i] + (slot - metrics.horizontalAdvance(c)) / 2;
        painter.drawText(QPointF(x, baseline), QString(c));
    }
    painter.restore();
}

// --- StaffCopyTile

std::optional<StaffCopyDetailLine> staffCopyDetailLine(const StaffCopy& copy)
{
    // A copy that is not on loan shows where it stands, or no line at all when its location is
    // empty. On loan, the borrower and due date take that place, and the line is alarming only
    // when overdue.
    if (!copy.activeLoan) {
        const QString location = copy.location();
        if (location.isEmpty())
            return std::nullopt;
        return StaffCopyDetailLine{AppIcon::Place, location, false};
    }
    const StaffCopyLoan& loan = *copy.activeLoan;
    const QString name = loan.borrower ? loan.borrower->name.value_or(QString()) : QString();
    const QString due = staffDate(loan.dueAt);
    // Both values go in with one arg() call, so a "%2" inside a borrower's name is not taken for
    // the date's place.
    const QString text = tr2(QStringLiteral("With %1 · due %2"), QStringLiteral("%1 کے پاس · واپسی %2")).arg(name, due);
    return StaffCopyDetailLine{AppIcon::Person, text, loan.isOverdue};
}

namespace {

QWidget* copyTileContent(const std::shared_ptr<ImageLoader>& loader, const StaffCopy& copy)
{
    // Built without a parent, because it is made before the card's base exists; the card's layout
    // adopts it.
    auto* content = new QWidget;
    auto* row = bareRow(content);
    row->setSpacing(12);
    row->addWidget(new StaffJacket(loader, copy.title, copy.authors, copy.coverUrl, 54, 78, content), 0, Qt::AlignTop);
    // This column has no parent yet; adding it to the row further down is what attaches it and
    // places its labels.
    auto* column = bareColumn();
    column->setSpacing(4);
    auto* title = new AppLabel(copy.title.value_or(QString()),
                               appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                               content);
    title->setMaxLines(2);
    title->setObjectName(QStringLiteral("staffCopyTitle"));
    column->addWidget(title);
    if (!copy.authors.isEmpty()) {
        auto* authors = new AppLabel(copy.authors.join(QStringLiteral(", ")),
                                     appTextStyle(TypeScale::label, {.color = AppColors::muted}), content);
        authors->setMaxLines(1);
        column->addWidget(authors);
    }
    auto* badges = bareRow();
    badges->setSpacing(6);
    badges->addWidget(new StaffCopyStatusPill(copy, content));
    // Without a barcode the tag is left out entirely, rather than shown as an icon with no code.
    if (!copy.barcode.value_or(QString()).isEmpty())
        badges->addWidget(new StaffBarcodeTag(*copy.barcode, content), 1);
    badges->addStretch();
    column->addLayout(badges);
    if (const std::optional<StaffCopyDetailLine> line = staffCopyDetailLine(copy)) {
        const QColor colour = line->alarming ? AppColors::error : AppColors::bodyText;
        QWidget* detail
            = iconLine(line->icon, line->text,
                       appTextStyle(TypeScale::note,
                                    {.color = colour, .fontWeight = line->alarming ? QFont::DemiBold : QFont::Normal}));
        detail->setObjectName(QStringLiteral("staffCopyDetailLine"));
        column->addWidget(detail);
    }
    // Takes up the spare height when the jacket is taller than the text, keeping the lines
    // together at the top.
    column->addStretch();
    row->addLayout(column, 1);
    row->addWidget(new IconView(AppIcon::ChevronRight, 20_r, AppColors::hint, content), 0, Qt::AlignVCenter);
    return content;
}

}  // namespace

StaffCopyTile::StaffCopyTile(std::shared_ptr<ImageLoader> loader, const StaffCopy& copy, std::function<void()> onTap,
                             QWidget* parent)
    : StaffCard(copyTileContent(loader, copy), std::move(onTap), defaultPadding, AppColors::cream, parent)
{
    // Set after the base constructor, so it replaces the general card name given there.
    setObjectName(QStringLiteral("staffCopyTile"));
    setAccessibleName(copy.title.value_or(QString()));
}

// --- StaffLoanTile

StaffLoanStateLine staffLoanStateLine(const StaffLoan& loan)
{
    // States are matched exactly. A missing or unknown state falls through to the "Due" line, so
    // any other loan still shows its date.
    const QString state = loan.state.value_or(QString());
    if (state == QLatin1String("returned"))
        return {tr2(QStringLiteral("Returned %1"), QStringLiteral("واپس %1")).arg(staffDate(loan.returnedAt)),
                AppColors::muted};
    if (state == QLatin1String("return_requested"))
        return {tr2(QStringLiteral("Asked to return %1"), QStringLiteral("واپسی کی درخواست %1"))
                    .arg(staffDate(loan.returnRequestedAt)),
                AppColors::warning};
    // The day count comes from the loan record and is not worked out from the due date here.
    if (state == QLatin1String("overdue"))
        return {staffDaysOverdue(loan.daysOverdue), AppColors::error, AppIcon::Schedule};
    return {tr2(QStringLiteral("Due %1"), QStringLiteral("واپسی %1")).arg(staffDate(loan.dueAt)), AppColors::muted};
}

namespace {

QWidget* loanTileContent(const std::shared_ptr<ImageLoader>& loader, const StaffLoan& loan, AppButton* confirm)
{
    // Puts the jacket and texts in one row and the confirm button, when there is one, beneath both
    // at full width.
    auto* content = new QWidget;
    auto* column = bareColumn(content);
    column->setSpacing(10);
    auto* row = bareRow();
    row->setSpacing(12);
    row->addWidget(new StaffJacket(loader, loan.title, loan.authors, loan.coverUrl, 44, 62, content), 0, Qt::AlignTop);
    auto* text = bareColumn();
    text->setSpacing(5);
    auto* title = new AppLabel(loan.title.value_or(QString()),
                               appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                               content);
    title->setMaxLines(2);
    text->addWidget(title);
    auto* borrower = bareRow();
    borrower->setSpacing(6);
    // Shown even when the borrower is missing: the avatar then has "?" and the name beside it is
    // empty.
    borrower->addWidget(new StaffAvatar(loader, loan.borrower, 22, content));
    auto* name = new AppLabel(loan.borrower ? loan.borrower->name.value_or(QString()) : QString(),
                              appTextStyle(TypeScale::label, {.color = AppColors::bodyText}), content);
    name->setMaxLines(1);
    borrower->addWidget(name, 1);
    text->addLayout(borrower);
    const StaffLoanStateLine state = staffLoanStateLine(loan);
    QWidget* line = iconLine(state.icon, state.text,
                             appTextStyle(TypeScale::note, {.color = state.color, .fontWeight = QFont::DemiBold}));
    line->setObjectName(QStringLiteral("staffLoanStateLine"));
    line->setAccessibleName(state.text);
    text->addWidget(line);
    text->addStretch();
    row->addLayout(text, 1);
    column->addLayout(row);
    // The button may be null. A real one arrives without a parent, and the layout makes it a child
    // of the content, which then owns it.
    if (confirm)
        column->addWidget(confirm);
    return content;
}

AppButton* makeConfirmReturnButton(const StaffLoan& loan, const std::function<void()>& onConfirmReturn)
{
    // No button without something to call, or once a return date is set; the test looks at that
    // date and not at the state text. The caller has to accept null.
    if (!onConfirmReturn || loan.returnedAt)
        return nullptr;
    auto* button
        = new AppButton(tr2(QStringLiteral("Confirm return"), QStringLiteral("واپسی کی تصدیق کریں")),
                        AppButtonStyle::Outline, AppButtonOptions{.height = 40_h, .fontSize = TypeScale::body});
    button->setObjectName(QStringLiteral("staffConfirmReturn"));
    // The handler keeps its own copy of the callback, so the one passed in may go away. With the
    // button as context, the connection ends when the button is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     guarded("StaffLoanTile confirm return", [onConfirmReturn] { onConfirmReturn(); }));
    return button;
}

}  // namespace

StaffLoanTile::StaffLoanTile(std::shared_ptr<ImageLoader> loader, const StaffLoan& loan, std::function<void()> onTap,
                             std::function<void()> onConfirmReturn, QWidget* parent)
    : StaffCard(nullptr, std::move(onTap), defaultPadding, AppColors::cream, parent)
{
    setObjectName(QStringLiteral("staffLoanTile"));
    setAccessibleName(loan.title.value_or(QString()));
    m_confirm = makeConfirmReturnButton(loan, onConfirmReturn);
    // The base constructor has already made the layout, so it can be used here without a check.
    layout()->addWidget(loanTileContent(loader, loan, m_confirm));
}

// --- StaffFilterChipRow

QString staffFilterChipLabel(const QString& label, std::optional<qint64> count)
{
    // Zero is a count like any other and is still appended; only a missing count leaves the label
    // bare.
    return count ? label + QStringLiteral(" · ") + Utils::formatCount(*count) : label;
}

StaffFilterChipRow::StaffFilterChipRow(const QStringList& labels, std::optional<int> selected,
                                       std::function<void(int)> onChoose, QWidget* parent)
    : QWidget(parent),
      m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("staffFilterChips"));
    auto* strip = new QWidget;
    auto* row = bareRow(strip);
    row->setSpacing(8);
    for (int i = 0; i < labels.size(); ++i) {
        // No selection, or an index outside the list, matches no chip and leaves all of them
        // unselected.
        auto* chip = new AppChoiceChip(labels[i], selected == i, strip);
        chip->setObjectName(QStringLiteral("staffFilterChip"));
        // The index is captured by value, so each chip reports its own place in labels. The
        // callback is called without a test, so it must be set.
        connect(chip, &QAbstractButton::clicked, this,
                guarded("StaffFilterChips choose", [onChoose, i] { onChoose(i); }));
        row->addWidget(chip);
        m_chips << chip;
    }
    row->addStretch();
    // A tall Urdu letter makes its chip taller; the row keeps one height for all.
    int chipHeight = 0;
    // Measured in a pass of its own, since the tallest is known only once all chips exist: with
    // hints of 30 and 34, both become 34.
    for (const AppChoiceChip* chip : std::as_const(m_chips))
        chipHeight = qMax(chipHeight, chip->sizeHint().height());
    for (AppChoiceChip* chip : std::as_const(m_chips))
        chip->setFixedHeight(chipHeight);
    m_scroll->setWidget(strip);
    // Lets the strip fill a wide viewport, where its trailing stretch keeps the chips at the
    // leading edge; when the chips need more room the strip stays wider and scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the bar does not turn scrolling off; the strip can still be moved by wheel or from
    // code.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches this filling on; otherwise the strip would paint
    // over the background behind the row.
    strip->setAutoFillBackground(false);
    auto* layout = bareRow(this);
    layout->addWidget(m_scroll);
    // Read after the chips have their common height, so the strip fits exactly and does not scroll
    // vertically.
    setFixedHeight(strip->sizeHint().height());
}

// --- StaffLoadMoreFooter

StaffLoadMoreFooter::StaffLoadMoreFooter(qint64 page, qint64 lastPage, bool loadingMore, bool loadMoreFailed,
                                         std::function<void()> onLoadMore, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("staffLoadMoreFooter"));
    auto* row = bareRow(this);
    row->setContentsMargins(0, 8, 0, 8);
    // Loading is tested first, so a retry under way shows the spinner even if the failure flag is
    // still set.
    if (loadingMore) {
        m_shows = Shows::Spinner;
        auto* spinner = new ProgressSpinner(AppColors::primary, this);
        spinner->setFixedSize(20, 20);
        row->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    // On the last page, 3 of 3 for example, there is nothing to fetch and no button is made, even
    // after a failure. The footer still keeps its 8 px margins above and below.
    if (page >= lastPage)
        return;
    // Retry and first request share one button and one callback; the flag changes only the
    // wording, icon and colour.
    m_shows = loadMoreFailed ? Shows::Retry : Shows::LoadMore;
    const QString label = loadMoreFailed
        ? tr2(QStringLiteral("Couldn't load more. Try again"), QStringLiteral("مزید لوڈ نہیں ہو سکا۔ دوبارہ کوشش کریں"))
        : tr2(QStringLiteral("Load more"), QStringLiteral("مزید دکھائیں"));
    const QColor colour = loadMoreFailed ? AppColors::errorText : AppColors::primary;
    m_button = new AppButton(label, AppButtonStyle::Plain,
                             AppButtonOptions{.icon = loadMoreFailed ? AppIcon::Refresh : AppIcon::ArrowDownward,
                                              .height = 40_h,
                                              .fontSize = TypeScale::body,
                                              .expand = false,
                                              .look = AppButtonLook{Qt::transparent, colour, {}, 0}},
                             this);
    m_button->setObjectName(QStringLiteral("staffLoadMore"));
    connect(m_button, &QAbstractButton::clicked, this, guarded("StaffLoadMoreFooter", [onLoadMore] {
                // The callback may be empty; the button is then still shown, but a click does
                // nothing.
                if (onLoadMore)
                    onLoadMore();
            }));
    row->addWidget(m_button, 0, Qt::AlignCenter);
}
