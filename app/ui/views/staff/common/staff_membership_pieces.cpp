/*
 * Builds and paints the small panels of a staff membership card: the plan, the payment proof tile,
 * the strip of facts, the card number tag and the reason note. Panels made of labels also have a
 * static heightFor, which works out their height from the same records without creating the
 * widget. Constructor and heightFor draw on the same text, style and margin helpers below, so a
 * change to one panel's rows has to be made in both or the reserved height no longer matches what
 * is shown. Backgrounds are drawn in each paintEvent, under the child labels.
 */
#include "views/staff/common/staff_membership_pieces.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/common/staff_copy_badges.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/icon_view.h"
#include "widgets/pictures.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The outline runs half a pixel inside the widget's edge, so a one-pixel pen covers whole pixels
// and is not cut off at the border. The painter lives only within this call; a paintEvent that
// draws more opens its own painter after it returns, since a widget takes one active painter at a
// time.
void paintPanel(QWidget* widget, const QColor& fill, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(AppColors::outline, 1));
    painter.drawPath(shape);
}

TextStyle numberStyle()
{
    return appTextStyle(TypeScale::note, {.color = AppColors::amber, .fontWeight = QFont::Bold});
}

// Capitals are made only outside Urdu. Measuring code must pass its caption through here too,
// because the capitals, not the given text, are what is laid out.
QString captionText(const QString& text)
{
    return loc().isUrdu() ? text : text.toUpper();
}

TextStyle captionStyle(const QColor& colour)
{
    return appTextStyle(TypeScale::chartAxis, {.color = colour, .fontWeight = QFont::Bold, .letterSpacing = 1.2});
}

// A plan's name keeps to two lines, cut with an ellipsis: a name of any length leaves
// the card its size.
constexpr int planNameLines = 2;

// The styles from here on are functions shared by the labels and by the height calculations; a
// font set directly on a label would not be seen by heightFor.
TextStyle planNameStyle()
{
    return appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold});
}
TextStyle planLimitStyle()
{
    return appTextStyle(TypeScale::note, {.color = AppColors::muted});
}
TextStyle freeStyle()
{
    return appTextStyle(TypeScale::bodyLarge, {.color = AppColors::success, .fontWeight = QFont::Bold});
}
TextStyle amountStyle()
{
    return displayTextStyle(TypeScale::dialogTitle, AppColors::amber);
}
TextStyle proofTitleStyle()
{
    return appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::Bold});
}
TextStyle proofLineStyle()
{
    return appTextStyle(TypeScale::note, {.color = AppColors::muted});
}
TextStyle factValueStyle()
{
    return appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::Bold});
}

// A note with a colour of its own is also bold, so its measured height depends on the fact and not
// just on the note's text.
TextStyle factNoteStyle(const StaffFact& fact)
{
    return fact.noteColor ? appTextStyle(TypeScale::caption, {.color = *fact.noteColor, .fontWeight = QFont::Bold})
                          : appTextStyle(TypeScale::caption, {.color = AppColors::muted});
}

TextStyle reasonStyle()
{
    TextStyle italic = appTextStyle(TypeScale::label, {.color = AppColors::bodyText});
    italic.font.setItalic(true);
    return italic;
}

// A missing, empty or blank name becomes a dash, so the name line keeps its place in the panel.
// Outer spaces are dropped: "  Gold " shows as "Gold".
QString planNameText(const std::optional<QString>& planName)
{
    const QString name = planName.value_or(QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("—") : name;
}

// Only a missing or blank amount counts as free. The text "0" is not blank and is shown as an
// amount.
bool isFree(const std::optional<QString>& amount)
{
    return !amount || amount->trimmed().isEmpty();
}

QString proofTitleText()
{
    return tr2(QStringLiteral("Payment proof"), QStringLiteral("ادائیگی کا ثبوت"));
}
QString proofLineText()
{
    return tr2(QStringLiteral("Tap to check the receipt"), QStringLiteral("رسید دیکھنے کے لیے ٹیپ کریں"));
}
QString reasonCaption()
{
    return tr2(QStringLiteral("Reason"), QStringLiteral("وجہ"));
}

// When this is true the optional holds a value, which is what lets callers dereference it without
// a further check.
bool hasMethod(const std::optional<QString>& paymentMethod)
{
    return paymentMethod && !paymentMethod->trimmed().isEmpty();
}

// A small bold grey caption in capitals with wide spacing ("PLAN", "REASON").
AppLabel* caption(const QString& text, const QColor& colour, QWidget* parent)
{
    return new AppLabel(captionText(text), captionStyle(colour), parent);
}

// The muted colour stands in for whichever colour the caption is drawn in, as colour has no part
// in the height.
int captionHeight(const QString& text, Qt::LayoutDirection direction)
{
    return StaffMeasure::lineHeight(captionText(text), captionStyle(AppColors::muted), direction);
}

// Used both where the labels are laid out and where they are measured. The line gap serves the
// reason note as well as the fact strip.
constexpr int factColumnInset = 10;
constexpr int factLineGap = 3;
constexpr QMargins reasonMargins(12 + StaffReasonNote::barWidth, 10, 12, 10);
constexpr QMargins planMargins(14, 12, 14, 12);

// A label of one line or wrapped, as the measuring rows see it: the sizes a layout
// reads of the label it stands for.
class LabelStandIn : public QLayoutItem
{
public:
    // The natural size is taken once here, since a layout asks for hints repeatedly while it
    // shares out a row.
    LabelStandIn(const QString& text, const TextStyle& style, bool wrap, Qt::LayoutDirection direction,
                 Qt::Alignment alignment = {}, int maxLines = 0)
        : QLayoutItem(alignment),
          m_text(text),
          m_style(style),
          m_options(StaffMeasure::labelOptions(wrap, direction, maxLines)),
          m_hint(AppLabel::naturalSize(text, style, m_options))
    { }

    QSize sizeHint() const override { return m_hint; }
    QSize minimumSize() const override
    {
        // A wrapped label may shrink to about six average characters, a single line to the width
        // of its ellipsis, but neither asks for more than its natural width. With an average of
        // 7.2 a wrapped label's minimum is 43.2, rounded up to 44; a text only 30 wide keeps 30.
        const QFontMetricsF metrics(m_style.font);
        const int narrowest = int(
            std::ceil(m_options.wrap ? metrics.averageCharWidth() * 6 : metrics.horizontalAdvance(QChar(0x2026))));
        return {qMin(m_hint.width(), narrowest), m_hint.height()};
    }
    QSize maximumSize() const override { return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX}; }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect&) override { }
    QRect geometry() const override { return {}; }
    bool isEmpty() const override { return false; }
    // Only wrapped text changes height with width. Reporting this for single lines would make the
    // layout ask for heights that cannot vary.
    bool hasHeightForWidth() const override { return m_options.wrap; }
    int heightForWidth(int width) const override { return AppLabel::heightAt(m_text, m_style, m_options, width); }

private:
    QString m_text;
    TextStyle m_style;
    TextBlock::Options m_options;
    // Must stay declared after m_options: members are initialised in declaration order, and the
    // hint is computed from the options.
    QSize m_hint;
};

// A widget of one size; aligned, it may be given more room across (as a layout treats
// an aligned widget).
class FixedStandIn : public QLayoutItem
{
public:
    explicit FixedStandIn(QSize size, Qt::Alignment alignment = {}) : QLayoutItem(alignment), m_size(size) { }

    QSize sizeHint() const override { return m_size; }
    QSize minimumSize() const override { return m_size; }
    // An alignment lifts the limit only along its own axis. The 40 by 40 glyph aligned to the top
    // keeps its width of 40 but may be given any height; a pill aligned to the trailing side keeps
    // its height but may be given any width.
    QSize maximumSize() const override
    {
        return {alignment() & Qt::AlignHorizontal_Mask ? QLAYOUTSIZE_MAX : m_size.width(),
                alignment() & Qt::AlignVertical_Mask ? QLAYOUTSIZE_MAX : m_size.height()};
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect&) override { }
    QRect geometry() const override { return {}; }
    bool isEmpty() const override { return false; }

private:
    QSize m_size;
};

// Part of every step between character positions, so painting has to take it off again to find the
// width of a digit's cell.
constexpr qreal numberSpacing = 0.6;
// Caps the characters that are measured and painted. The stored number and the accessible name
// stay whole.
constexpr qsizetype longestShownNumber = 1024;

}  // namespace

TextBlock::Options StaffMeasure::labelOptions(bool wrap, Qt::LayoutDirection direction, int maxLines)
{
    TextBlock::Options options;
    options.wrap = wrap;
    options.maxLines = maxLines;
    options.alignment = Qt::AlignLeading | Qt::AlignVCenter;
    options.direction = direction;
    return options;
}

// Text wholly within U+0020 to U+024F takes the style's line box without being laid out.
// Everything else, empty text included, is really measured, as glyphs from another font may need a
// taller line. "Plan" takes the short way; the same word in Urdu, or a text with a long dash, is
// measured.
int StaffMeasure::lineHeight(const QString& text, const TextStyle& style, Qt::LayoutDirection direction)
{
    const bool latin = !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x250; });
    if (latin)
        return int(std::ceil(lineBoxHeight(style)));
    return AppLabel::naturalSize(text, style, labelOptions(false, direction)).height();
}

// The singular is for exactly 1; a limit of 3 gives "Borrowing limit · 3 books". The plan panel
// leaves the line out for zero and below, so those values do not reach this from there.
QString staffBorrowingLimitText(qint64 limit)
{
    if (limit == 1)
        return tr2(QStringLiteral("Borrowing limit · 1 book"), QStringLiteral("مستعار حد · 1 کتاب"));
    return tr2(QStringLiteral("Borrowing limit · %1 books"), QStringLiteral("مستعار حد · %1 کتابیں")).arg(limit);
}

// --- StaffPlanPanel

StaffPlanPanel::StaffPlanPanel(const std::optional<QString>& planName, const std::optional<QString>& amount,
                               const std::optional<QString>& paymentMethod, std::optional<qint64> borrowingLimit,
                               QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("staffPlanPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(planMargins);
    row->setSpacing(12);

    auto* glyph = new QWidget(this);
    glyph->setFixedSize(40, 40);
    auto* glyphBox = bareColumn(glyph);
    // A plain child widget does not fill its own background, so the palette colour set below would
    // not appear without this.
    glyph->setAutoFillBackground(true);
    QPalette creamBox = glyph->palette();
    creamBox.setColor(QPalette::Window, AppColors::amberPale);
    glyph->setPalette(creamBox);
    glyphBox->addWidget(new IconView(AppIcon::WorkspacePremium, 22, AppColors::amber, glyph), 0, Qt::AlignCenter);
    // Aligned to the top, the glyph stays beside the caption when the name wraps and the row grows
    // taller.
    row->addWidget(glyph, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    text->addWidget(caption(tr2(QStringLiteral("Plan"), QStringLiteral("پلان")), AppColors::muted, this));
    m_name = new AppLabel(planNameText(planName), planNameStyle(), this);
    m_name->setObjectName(QStringLiteral("staffPlanName"));
    m_name->setWordWrap(true);
    m_name->setMaxLines(planNameLines);
    text->addWidget(m_name);
    if (borrowingLimit && *borrowingLimit > 0) {
        m_limit = new AppLabel(staffBorrowingLimitText(*borrowingLimit), planLimitStyle(), this);
        m_limit->setObjectName(QStringLiteral("staffPlanLimit"));
        text->addWidget(m_limit);
    }
    // The only stretch in the row: the text column takes the width left by the glyph and the
    // amount, and that decides where the name wraps.
    row->addLayout(text, 1);

    auto* end = new QVBoxLayout;
    end->setSpacing(6);
    m_amount = isFree(amount) ? new AppLabel(tr2(QStringLiteral("Free"), QStringLiteral("مفت")), freeStyle(), this)
                              : new AppLabel(*amount, amountStyle(), this);
    m_amount->setObjectName(QStringLiteral("staffPlanAmount"));
    end->addWidget(m_amount, 0, Qt::AlignTrailing);
    if (hasMethod(paymentMethod)) {
        m_method = new PillBadge(*paymentMethod, PillTone::Outline, PillBadgeOptions{.compact = true}, this);
        m_method->setMaximumWidth(staffWidestPill);
        m_method->setObjectName(QStringLiteral("staffPlanMethod"));
        end->addWidget(m_method, 0, Qt::AlignTrailing);
    }
    // Takes up the spare height below, so the amount and the pill stay at the top when the text
    // column is the taller one.
    end->addStretch();
    row->addLayout(end);
}

int StaffPlanPanel::heightFor(const std::optional<QString>& planName, const std::optional<QString>& amount,
                              const std::optional<QString>& paymentMethod, std::optional<qint64> borrowingLimit,
                              int width, Qt::LayoutDirection direction)
{
    // The panel's own rows of stand-ins: the name's width follows from the same
    // sharing out of the row as the widget's.
    QHBoxLayout row;
    row.setContentsMargins(planMargins);
    row.setSpacing(12);
    row.addItem(new FixedStandIn(QSize(40, 40), Qt::AlignTop));
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    text->addItem(new LabelStandIn(captionText(tr2(QStringLiteral("Plan"), QStringLiteral("پلان"))),
                                   captionStyle(AppColors::muted), false, direction));
    text->addItem(new LabelStandIn(planNameText(planName), planNameStyle(), true, direction, {}, planNameLines));
    if (borrowingLimit && *borrowingLimit > 0)
        text->addItem(new LabelStandIn(staffBorrowingLimitText(*borrowingLimit), planLimitStyle(), false, direction));
    row.addLayout(text, 1);
    auto* end = new QVBoxLayout;
    end->setSpacing(6);
    if (isFree(amount))
        end->addItem(new LabelStandIn(tr2(QStringLiteral("Free"), QStringLiteral("مفت")), freeStyle(), false, direction,
                                      Qt::AlignTrailing));
    else
        end->addItem(new LabelStandIn(*amount, amountStyle(), false, direction, Qt::AlignTrailing));
    if (hasMethod(paymentMethod)) {
        // The badge's size is fractional and a layout works in whole pixels, so both sides are
        // rounded up: 83.2 across becomes 84, unless the cap is smaller.
        const QSizeF pill = PillBadge::sizeFor(*paymentMethod, PillBadgeOptions{.compact = true});
        end->addItem(
            new FixedStandIn(QSize(qMin(int(std::ceil(pill.width())), staffWidestPill), int(std::ceil(pill.height()))),
                             Qt::AlignTrailing));
    }
    end->addStretch();
    row.addLayout(end);
    // The result already includes the margins. The wrapped name is what makes the row's height
    // depend on its width; a box layout with no such item answers -1 here.
    return row.heightForWidth(width);
}

QSize StaffPlanPanel::sizeHint() const
{
    return layout()->sizeHint();
}

void StaffPlanPanel::paintEvent(QPaintEvent*)
{
    runGuarded("StaffPlanPanel::paintEvent", [&] { paintPanel(this, AppColors::sand, 14); });
}

// --- StaffProofTile

StaffProofTile::StaffProofTile(std::shared_ptr<ImageLoader> loader, const std::optional<QString>& imageUrl,
                               std::function<void()> onTap, QWidget* parent)
    : KitInteraction<QAbstractButton>(parent)
{
    setObjectName(QStringLiteral("staffProofTile"));
    setLabelText(proofTitleText());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* thumbnail = new AppImage(
        std::move(loader), imageUrl,
        {.width = 52, .height = 52, .radius = 10, .fit = PictureFit::Cover, .placeholderIcon = AppIcon::ReceiptLong},
        this);
    // The picture, both labels and the arrow let mouse events through, so the tile itself gets the
    // press, release and hover wherever the pointer is.
    thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(thumbnail);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* title = new AppLabel(text(), proofTitleStyle(), this);
    auto* line = new AppLabel(proofLineText(), proofLineStyle(), this);
    for (QWidget* label : {static_cast<QWidget*>(title), static_cast<QWidget*>(line)}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(label);
    }
    row->addLayout(lines, 1);
    auto* arrow = new IconView(AppIcon::ArrowForward, 20, AppColors::primary, this);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow);
    // The callback is copied into the connection and may be empty, in which case a click does
    // nothing.
    connect(this, &QAbstractButton::clicked, this, guarded("StaffProofTile tap", [onTap] {
                if (onTap)
                    onTap();
            }));
}

// No width is needed, as both lines are single and unwrapped. The thumbnail's 52 sets the least
// height: lines of 20 and 16 with the gap of 2 make 38, so the tile is 10 + 52 + 10 = 72. The text
// raises it only once it passes 52.
int StaffProofTile::heightFor(Qt::LayoutDirection direction)
{
    const int lines = StaffMeasure::lineHeight(proofTitleText(), proofTitleStyle(), direction) + 2
        + StaffMeasure::lineHeight(proofLineText(), proofLineStyle(), direction);
    return 10 + qMax(52, lines) + 10;
}

QSize StaffProofTile::sizeHint() const
{
    return layout()->sizeHint();
}

void StaffProofTile::paintEvent(QPaintEvent*)
{
    runGuarded("StaffProofTile::paintEvent", [&] {
        paintPanel(this, AppColors::surface, 14);
        // Opened only after paintPanel has finished with its own painter. The tint for the
        // button's state goes over the panel and its outline but under the labels, which are
        // painted afterwards as children.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(shape, withOpacity(AppColors::primary, stateLayerOpacity()));
    });
}

// --- StaffFactStrip

QList<QRect> staffFactColumns(const QRect& inner, int count, Qt::LayoutDirection direction)
{
    QList<QRect> columns;
    // Without this an empty strip would go on to a meaningless share count; callers get an empty
    // list and loop over nothing.
    if (count <= 0)
        return columns;
    // The first column weighs 4 and each other one 3. Three facts give 10 parts: in a width of 305
    // the columns are 122, 91 and, as the remainder, 92, so they always fill the strip exactly. A
    // single fact takes the whole width.
    const int parts = 4 + 3 * (count - 1);
    int x = inner.left();
    for (int i = 0; i < count; ++i) {
        // The last column takes what rounding left.
        const int width = i + 1 == count ? inner.right() + 1 - x : inner.width() * (i == 0 ? 4 : 3) / parts;
        const QRect logical(x, inner.top(), width, inner.height());
        // Positions are worked out from the left and then mirrored within the same rectangle, so
        // the first fact stands at the right in a right-to-left layout with its width unchanged.
        columns << QStyle::visualRect(direction, inner, logical);
        x += width;
    }
    return columns;
}

StaffFactStrip::StaffFactStrip(const QList<StaffFact>& facts, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staffFactStrip"));
    // The strip has no layout of its own to announce that its height depends on its width, so the
    // size policy has to say so for a parent layout to call heightForWidth.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const StaffFact& fact : facts) {
        auto* column = new QWidget(this);
        column->setObjectName(QStringLiteral("staffFact"));
        auto* lines = new QVBoxLayout(column);
        lines->setContentsMargins(factColumnInset, 0, factColumnInset, 0);
        lines->setSpacing(factLineGap);
        lines->addWidget(caption(fact.label, AppColors::muted, column));
        auto* value = new AppLabel(fact.value, factValueStyle(), column);
        value->setWordWrap(true);
        lines->addWidget(value);
        // An absent or empty note adds neither a label nor a gap. heightFor makes the same test.
        if (fact.note && !fact.note->isEmpty()) {
            auto* note = new AppLabel(*fact.note, factNoteStyle(fact), column);
            note->setObjectName(QStringLiteral("staffFactNote"));
            note->setWordWrap(true);
            lines->addWidget(note);
        }
        // Columns are all as tall as the strip, so the spare height goes below the lines and the
        // captions stay level.
        lines->addStretch();
        m_columns << column;
    }
}

// The sides get half the padding because each column adds its own inset. With an even padding the
// two halves come to the width - padding that the height calculations divide up.
QList<QRect> StaffFactStrip::columnRects() const
{
    return staffFactColumns(rect().adjusted(padding / 2, padding, -padding / 2, -padding), int(m_columns.size()),
                            layoutDirection());
}

int StaffFactStrip::heightForWidth(int width) const
{
    // Only the column widths matter here, and mirroring does not change them, so a height of 1 and
    // a fixed direction will do.
    const QList<QRect> columns
        = staffFactColumns(QRect(0, 0, width - padding, 1), int(m_columns.size()), Qt::LeftToRight);
    int tallest = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        QLayout* lines = m_columns[i]->layout();
        tallest
            = qMax(tallest,
                   lines->hasHeightForWidth() ? lines->heightForWidth(columns[i].width()) : lines->sizeHint().height());
    }
    return tallest + 2 * padding;
}

// Gives the height that heightForWidth would, but straight from the facts. The tallest column
// decides, and an empty list leaves just the padding above and below.
int StaffFactStrip::heightFor(const QList<StaffFact>& facts, int width, Qt::LayoutDirection direction)
{
    const QList<QRect> columns = staffFactColumns(QRect(0, 0, width - padding, 1), int(facts.size()), Qt::LeftToRight);
    const TextBlock::Options wrapped = StaffMeasure::labelOptions(true, direction);
    int tallest = 0;
    for (int i = 0; i < facts.size(); ++i) {
        const StaffFact& fact = facts[i];
        // The column's layout insets its labels on both sides, so text wraps within less than the
        // column: 122 leaves 102.
        const int inner = columns[i].width() - 2 * factColumnInset;
        int height = captionHeight(fact.label, direction) + factLineGap
            + AppLabel::heightAt(fact.value, factValueStyle(), wrapped, inner);
        if (fact.note && !fact.note->isEmpty())
            height += factLineGap + AppLabel::heightAt(*fact.note, factNoteStyle(fact), wrapped, inner);
        tallest = qMax(tallest, height);
    }
    return tallest + 2 * padding;
}

// Its height comes from heightForWidth; the hints give the strip at one line a fact,
// so a long value is not laid out at widths it is never shown at.
QSize StaffFactStrip::sizeHint() const
{
    return {360, compactHeight()};
}

QSize StaffFactStrip::minimumSizeHint() const
{
    return {160, compactHeight()};
}

// One caption line and one value line, measured on a Latin letter; notes and wrapping are left to
// heightForWidth.
int StaffFactStrip::compactHeight() const
{
    const Qt::LayoutDirection direction = layoutDirection();
    return 2 * padding + StaffMeasure::lineHeight(QStringLiteral("A"), captionStyle(AppColors::muted), direction)
        + factLineGap + StaffMeasure::lineHeight(QStringLiteral("A"), factValueStyle(), direction);
}

void StaffFactStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The columns have no parent layout, so they are placed by hand. The rectangles are counted
    // from m_columns itself, which keeps the two lists the same length.
    const QList<QRect> rects = columnRects();
    for (int i = 0; i < m_columns.size(); ++i)
        m_columns[i]->setGeometry(rects[i]);
}

void StaffFactStrip::paintEvent(QPaintEvent*)
{
    runGuarded("StaffFactStrip::paintEvent", [&] {
        paintPanel(this, AppColors::sand, 12);
        QPainter painter(this);
        painter.setPen(QPen(AppColors::outline, 1));
        const QList<QRect> rects = columnRects();
        // A line between neighbours, at the start edge of every column after the first.
        for (int i = 1; i < rects.size(); ++i) {
            // The half pixel centres the line on a pixel column. QRect::right() is the last pixel
            // inside, so a column covering 0 to 121 gets its right-to-left line at 121.5.
            const qreal x = layoutDirection() == Qt::RightToLeft ? rects[i].right() + 0.5 : rects[i].left() + 0.5;
            painter.drawLine(QPointF(x, rects[i].top()), QPointF(x, rects[i].bottom()));
        }
    });
}

// --- StaffCardNumber

StaffCardNumber::StaffCardNumber(const QString& number, QWidget* parent) : QWidget(parent), m_number(number)
{
    setObjectName(QStringLiteral("staffCardNumber"));
    // Screen readers get the whole number even when the painted tag is cut short.
    setAccessibleName(number);
    // A long number gives way rather than widen the card: it is cut at the tag's end.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Lets a layout squeeze the tag down to the widest pill, while a shorter number keeps its full
// width as the minimum.
QSize StaffCardNumber::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return {qMin(hint.width(), staffWidestPill), hint.height()};
}

QList<qreal> StaffCardNumber::characterPositions() const
{
    // Qt has no tabular figures: each digit gets a cell as wide as the widest digit.
    // A tag is never wider than a window: a longer number is measured from its start.
    return StaffBarcodeTag::characterPositions(m_number.left(longestShownNumber), numberStyle().font, numberSpacing);
}

// Depends on the font alone, with 4 above and below the line, so the height is known without a
// number or a widget.
int StaffCardNumber::tagHeight()
{
    return int(std::ceil(QFontMetricsF(numberStyle().font).height() + 8));
}

QSize StaffCardNumber::sizeHint() const
{
    // The list holds one position more than there are characters, and the last is the total width
    // of the text; constLast needs that entry to exist.
    const qreal text = characterPositions().constLast();
    // From the start: 8 of padding, the glyph's 14, a gap of 5, the text and 9 of padding. A text
    // of 70.4 makes 106.4, rounded up to 107. The painting below uses the same numbers, so they
    // change together.
    return {int(std::ceil(8 + 14 + 5 + text + 9)), tagHeight()};
}

void StaffCardNumber::paintEvent(QPaintEvent*)
{
    runGuarded("StaffCardNumber::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 7, 7);
        painter.fillPath(shape, AppColors::amberPale);
        painter.setPen(QPen(withOpacity(AppColors::gold, 0.35), 1));
        painter.drawPath(shape);
        // The number reads left to right in both languages; the glyph stands at the start.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal icon = 14;
        const QRectF glyph(rtl ? box.right() - 8 - icon : box.left() + 8, box.center().y() - icon / 2, icon, icon);
        paintIcon(painter, glyph, AppIcon::Badge, icon, AppColors::amber, layoutDirection());
        const TextStyle style = numberStyle();
        const QFontMetricsF metrics(style.font);
        const QList<qreal> at = characterPositions();
        // In a right-to-left layout the glyph is at the right, so the number starts at the left
        // padding and runs towards it.
        const qreal start = rtl ? box.left() + 9 : glyph.right() + 5;
        // Text is drawn from its baseline: the line is centred in the box first, then lowered by
        // the ascent.
        const qreal baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
        painter.setFont(style.font);
        painter.setPen(style.color);
        // Ends with the last measured cell, or at the first character that would start beyond the
        // box, so a squeezed tag does not draw the rest of a long number.
        for (qsizetype i = 0; i + 1 < at.size() && start + at[i] < box.right(); ++i) {
            const QChar c = m_number.at(i);
            // Each digit is centred in its cell without the spacing: a digit 5 wide in a cell of 9
            // moves in by 2. This keeps narrow digits evenly spaced.
            const qreal cell = at[i + 1] - at[i] - numberSpacing;
            painter.drawText(QPointF(start + at[i] + (cell - metrics.horizontalAdvance(c)) / 2, baseline), QString(c));
        }
    });
}

// --- StaffReasonNote

StaffReasonNote::StaffReasonNote(const QString& reason, const QColor& accent, QWidget* parent)
    : QWidget(parent),
      m_accent(accent)
{
    setObjectName(QStringLiteral("staffReasonNote"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(reasonMargins);
    column->setSpacing(factLineGap);
    column->addWidget(caption(reasonCaption(), accent, this));
    auto* text = new AppLabel(reason, reasonStyle(), this);
    text->setObjectName(QStringLiteral("staffReasonText"));
    text->setWordWrap(true);
    column->addWidget(text);
}

int StaffReasonNote::heightFor(const QString& reason, int width, Qt::LayoutDirection direction)
{
    // The text wraps in what the side margins leave, and the left one includes the bar. Taking the
    // full width would count too few lines and cut off the end of the reason.
    const int inner = width - reasonMargins.left() - reasonMargins.right();
    return reasonMargins.top() + captionHeight(reasonCaption(), direction) + factLineGap
        + AppLabel::heightAt(reason, reasonStyle(), StaffMeasure::labelOptions(true, direction), inner)
        + reasonMargins.bottom();
}

QSize StaffReasonNote::sizeHint() const
{
    return layout()->sizeHint();
}

// The bar lies along the start edge over the full height: at the left, or mirrored to the right in
// a right-to-left layout.
QRect StaffReasonNote::barRect() const
{
    return QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, barWidth, height()));
}

void StaffReasonNote::paintEvent(QPaintEvent*)
{
    runGuarded("StaffReasonNote::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // No outline is drawn here, so the shape fills the whole widget without the half-pixel
        // inset of paintPanel.
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, AppColors::cream);
        // Has to come before the bar is filled: the bar is a plain rectangle, and the clip is what
        // rounds its outer corners to match the note.
        painter.setClipPath(shape);
        painter.fillRect(barRect(), m_accent);
    });
}
