/*
 * Provides the small panels of the staff membership views: plan, payment proof, fact columns, card
 * number and reason note. The constructors build child labels from values that are already given,
 * and the paint handlers draw the backgrounds beneath them. The fact strip and the card number go
 * further and compute their own geometry, with measuring and painting sharing the same helper so
 * that the two agree. Positions are mirrored where the layout runs right to left.
 */
#include "views/staff_circulation/staff_membership_pieces.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff_circulation/staff_circulation_controls.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/icon_view.h"
#include "widgets/pictures.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>

namespace {

constexpr QColor cream = argb(0xFFF6EBD5);
constexpr QColor brown = argb(0xFF7D5518);
constexpr QColor green = argb(0xFF1F7A4D);

// A small bold grey caption in capitals with wide spacing ("PLAN", "REASON").
AppLabel* caption(const QString& text, const QColor& colour, QWidget* parent)
{
    // Urdu script has no capital letters, so its text is passed on unchanged.
    return new AppLabel(loc().isUrdu() ? text : text.toUpper(),
                        appTextStyle(10.5_sp, {.color = colour, .fontWeight = QFont::Bold, .letterSpacing = 1.2}),
                        parent);
}

void paintPanel(QWidget* widget, const QColor& fill, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1-pixel outline on whole pixels: the line is sharp and no
    // part of it falls outside the widget.
    shape.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(AppColors::outline, 1));
    painter.drawPath(shape);
}

// Measuring and painting of the card number both take their font from here; two different fonts
// would put the digits off their cells.
TextStyle numberStyle()
{
    return appTextStyle(12.5_sp, {.color = brown, .fontWeight = QFont::Bold});
}

// Used both to compute the character positions and to take the gap off again when a digit is
// centred, so the two places must share one value.
constexpr qreal numberSpacing = 0.6;

}  // namespace

QString staffBorrowingLimitText(qint64 limit)
{
    // One book has its own wording because the noun changes: 1 gives "1 book", 3 gives "3 books".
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
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    auto* glyph = new QWidget(this);
    glyph->setFixedSize(40, 40);
    auto* glyphBox = new QVBoxLayout(glyph);
    glyphBox->setContentsMargins(0, 0, 0, 0);
    // A plain QWidget does not fill its background by itself; with this flag Qt paints it with the
    // Window colour set below.
    glyph->setAutoFillBackground(true);
    QPalette creamBox = glyph->palette();
    creamBox.setColor(QPalette::Window, cream);
    glyph->setPalette(creamBox);
    glyphBox->addWidget(new IconView(AppIcon::WorkspacePremium, 22, brown, glyph), 0, Qt::AlignCenter);
    row->addWidget(glyph, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    text->addWidget(caption(tr2(QStringLiteral("Plan"), QStringLiteral("پلان")), AppColors::muted, this));
    // A missing name and one of blanks alone both end as an empty string here and are shown as a
    // dash.
    const QString name = planName.value_or(QString()).trimmed();
    m_name = new AppLabel(name.isEmpty() ? QStringLiteral("—") : name,
                          appTextStyle(15_sp, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this);
    m_name->setObjectName(QStringLiteral("staffPlanName"));
    m_name->setWordWrap(true);
    text->addWidget(m_name);
    // A missing, zero or negative limit gets no line at all, so "0 books" is never shown.
    if (borrowingLimit && *borrowingLimit > 0) {
        m_limit = new AppLabel(staffBorrowingLimitText(*borrowingLimit), appTextStyle(12.5_sp, {.color = AppColors::muted}), this);
        m_limit->setObjectName(QStringLiteral("staffPlanLimit"));
        text->addWidget(m_limit);
    }
    row->addLayout(text, 1);

    auto* end = new QVBoxLayout;
    end->setSpacing(6);
    // A missing or blank amount counts as free and gets the green word. Other text is shown
    // exactly as given, so the caller must format it with its currency.
    const bool free = !amount || amount->trimmed().isEmpty();
    m_amount = free ? new AppLabel(tr2(QStringLiteral("Free"), QStringLiteral("مفت")),
                                   appTextStyle(15_sp, {.color = green, .fontWeight = QFont::Bold}), this)
                    : new AppLabel(*amount, displayTextStyle(18_sp, brown), this);
    m_amount->setObjectName(QStringLiteral("staffPlanAmount"));
    end->addWidget(m_amount, 0, Qt::AlignTrailing);
    // A blank payment method is treated like a missing one, which avoids an empty badge.
    if (paymentMethod && !paymentMethod->trimmed().isEmpty()) {
        m_method = new PillBadge(*paymentMethod, PillTone::Outline, PillBadgeOptions{.compact = true}, this);
        m_method->setObjectName(QStringLiteral("staffPlanMethod"));
        end->addWidget(m_method, 0, Qt::AlignTrailing);
    }
    // Keeps the amount and badge at the top when the plan text beside them is taller.
    end->addStretch();
    row->addLayout(end);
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
    // The label text is set before the title is built, because the title below reads it back
    // through text().
    setLabelText(tr2(QStringLiteral("Payment proof"), QStringLiteral("ادائیگی کا ثبوت")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* thumbnail = new AppImage(std::move(loader), imageUrl,
                                   {.width = 52, .height = 52, .radius = 10, .fit = PictureFit::Cover,
                                    .placeholderIcon = AppIcon::ReceiptLong},
                                   this);
    // Mouse events pass through the children to the button beneath; otherwise a press on the
    // picture would not reach it.
    thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(thumbnail);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* title = new AppLabel(text(), appTextStyle(14_sp, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this);
    auto* line = new AppLabel(tr2(QStringLiteral("Tap to check the receipt"), QStringLiteral("رسید دیکھنے کے لیے ٹیپ کریں")),
                              appTextStyle(12.5_sp, {.color = AppColors::muted}), this);
    for (QWidget* label : {static_cast<QWidget*>(title), static_cast<QWidget*>(line)}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(label);
    }
    row->addLayout(lines, 1);
    auto* arrow = new IconView(AppIcon::ArrowForward, 20, AppColors::primary, this);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow);
    // The callback is copied into the connection, so it lives as long as the tile. An empty one
    // makes the tap do nothing.
    connect(this, &QAbstractButton::clicked, this, guarded("StaffProofTile tap", [onTap] {
        if (onTap)
            onTap();
    }));
}

QSize StaffProofTile::sizeHint() const
{
    // The size comes from the row of children and not from the button text, so it relies on the
    // layout set in the constructor.
    return layout()->sizeHint();
}

void StaffProofTile::paintEvent(QPaintEvent*)
{
    runGuarded("StaffProofTile::paintEvent", [&] {
        // paintPanel opens its own painter and ends it on return. It has to finish before the next
        // painter is opened, as Qt allows one active painter per widget.
        paintPanel(this, Qt::white, 14);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        // The state tint lies over the panel and follows the same rounded shape, so it does not
        // spill past the corners. The children are painted later and stay untinted.
        painter.fillPath(shape, withOpacity(AppColors::primary, stateLayerOpacity()));
    });
}

// --- StaffFactStrip

QList<QRect> staffFactColumns(const QRect& inner, int count, Qt::LayoutDirection direction)
{
    QList<QRect> columns;
    if (count <= 0)
        return columns;
    // The first column weighs 4 and the others 3 each: three columns make 10 parts, so a width of
    // 100 splits into 40, 30 and 30.
    const int parts = 4 + 3 * (count - 1);
    // x runs in left-to-right order, and the last width is measured to the inner edge. For a width
    // of 101 from 0 the first two take 40 and 30 by integer division, and the last takes 100 + 1 -
    // 70 = 31, so no gap remains.
    int x = inner.left();
    for (int i = 0; i < count; ++i) {
        // The last column takes what rounding left.
        const int width = i + 1 == count ? inner.right() + 1 - x : inner.width() * (i == 0 ? 4 : 3) / parts;
        const QRect logical(x, inner.top(), width, inner.height());
        // Mirrors the rectangle within inner for right to left: the first column of 40 in a width
        // of 101 then starts at 61. The list keeps the order of the facts either way.
        columns << QStyle::visualRect(direction, inner, logical);
        x += width;
    }
    return columns;
}

StaffFactStrip::StaffFactStrip(const QList<StaffFact>& facts, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staffFactStrip"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth only when the size policy says so; without it wrapped values
    // could be cut off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const StaffFact& fact : facts) {
        auto* column = new QWidget(this);
        column->setObjectName(QStringLiteral("staffFact"));
        auto* lines = new QVBoxLayout(column);
        lines->setContentsMargins(10, 0, 10, 0);
        lines->setSpacing(3);
        lines->addWidget(caption(fact.label, AppColors::muted, column));
        auto* value = new AppLabel(fact.value, appTextStyle(14_sp, {.color = AppColors::ink, .fontWeight = QFont::Bold}), column);
        value->setWordWrap(true);
        lines->addWidget(value);
        if (fact.note && !fact.note->isEmpty()) {
            // A note with its own colour is also set in bold, while a plain one stays muted.
            const TextStyle style = fact.noteColor
                                        ? appTextStyle(12_sp, {.color = *fact.noteColor, .fontWeight = QFont::Bold})
                                        : appTextStyle(12_sp, {.color = AppColors::muted});
            auto* note = new AppLabel(*fact.note, style, column);
            note->setObjectName(QStringLiteral("staffFactNote"));
            note->setWordWrap(true);
            lines->addWidget(note);
        }
        // Holds the lines at the top, so the captions stay level when a neighbouring column is
        // taller.
        lines->addStretch();
        // The order of the facts is kept, since the rectangles are matched to the columns by
        // index.
        m_columns << column;
    }
}

QList<QRect> StaffFactStrip::columnRects() const
{
    // The sides get half the padding because each column adds 10 pixels of its own on either side.
    return staffFactColumns(rect().adjusted(padding / 2, padding, -padding / 2, -padding), int(m_columns.size()),
                            layoutDirection());
}

int StaffFactStrip::heightForWidth(int width) const
{
    // Just the widths matter here, and they are the same in both directions, so a left-to-right
    // split with a dummy height of 1 will do.
    const QList<QRect> columns = staffFactColumns(QRect(0, 0, width - padding, 1), int(m_columns.size()), Qt::LeftToRight);
    int tallest = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        QLayout* lines = m_columns[i]->layout();
        // Wrapping labels make a column's height depend on its width, so it is asked for at the
        // width it will get. The tallest column sets the height of the strip.
        tallest = qMax(tallest, lines->hasHeightForWidth() ? lines->heightForWidth(columns[i].width())
                                                          : lines->sizeHint().height());
    }
    // With no facts the loop does not run, and the strip is just its top and bottom padding.
    return tallest + 2 * padding;
}

QSize StaffFactStrip::sizeHint() const
{
    // The height is computed for the same width that is suggested, so the two belong together.
    return {360, heightForWidth(360)};
}

QSize StaffFactStrip::minimumSizeHint() const
{
    return {160, heightForWidth(160)};
}

void StaffFactStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The strip has no layout of its own, so the columns are placed by hand after every resize.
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
            // The start edge is the right side in right to left and the left side otherwise; the
            // half pixel centres the line on one pixel column.
            const qreal x = layoutDirection() == Qt::RightToLeft ? rects[i].right() + 0.5 : rects[i].left() + 0.5;
            painter.drawLine(QPointF(x, rects[i].top()), QPointF(x, rects[i].bottom()));
        }
    });
}

// --- StaffCardNumber

StaffCardNumber::StaffCardNumber(const QString& number, QWidget* parent) : QWidget(parent), m_number(number)
{
    setObjectName(QStringLiteral("staffCardNumber"));
    // The number is painted by hand and not held in a label, so assistive technology gets it from
    // this name.
    setAccessibleName(number);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QList<qreal> StaffCardNumber::characterPositions() const
{
    // Qt has no tabular figures: each digit gets a cell as wide as the widest digit.
    return StaffBarcodeTag::characterPositions(m_number, numberStyle().font, numberSpacing);
}

QSize StaffCardNumber::sizeHint() const
{
    // The last position is the end of the text, so the list must not be empty.
    const qreal text = characterPositions().constLast();
    // The sum is the start margin, icon, gap, text and end margin, the same numbers that
    // paintEvent uses: a text of 80 gives 116. Rounding up keeps the last digit from being cut.
    return {int(std::ceil(8 + 14 + 5 + text + 9)), int(std::ceil(QFontMetricsF(numberStyle().font).height() + 8))};
}

void StaffCardNumber::paintEvent(QPaintEvent*)
{
    runGuarded("StaffCardNumber::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 7, 7);
        painter.fillPath(shape, cream);
        painter.setPen(QPen(withOpacity(AppColors::gold, 0.35), 1));
        painter.drawPath(shape);
        // The number reads left to right in both languages; the glyph stands at the start.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal icon = 14;
        // The icon moves to the right side in right to left, 8 pixels in from the edge.
        const QRectF glyph(rtl ? box.right() - 8 - icon : box.left() + 8, box.center().y() - icon / 2, icon, icon);
        paintIcon(painter, glyph, AppIcon::Badge, icon, brown, layoutDirection());
        const TextStyle style = numberStyle();
        const QFontMetricsF metrics(style.font);
        const QList<qreal> at = characterPositions();
        // In right to left the digits begin at the left margin of 9, and the icon's room lies
        // after them; otherwise they begin 5 pixels past the icon.
        const qreal start = rtl ? box.left() + 9 : glyph.right() + 5;
        // drawText takes the baseline and not the top, so the ascent is added after centring the
        // font's height in the box.
        const qreal baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
        painter.setFont(style.font);
        painter.setPen(style.color);
        // There is one more position than there are characters, as each cell ends where the next
        // begins; the last entry closes the final cell.
        for (qsizetype i = 0; i + 1 < at.size(); ++i) {
            const QChar c = m_number.at(i);
            // The spacing belongs to the step and not to the cell. Positions 0 and 8.6 give a cell
            // of 8, and a digit 6 wide is then drawn 1 pixel in, so narrow and wide digits stand
            // evenly.
            const qreal cell = at[i + 1] - at[i] - numberSpacing;
            painter.drawText(QPointF(start + at[i] + (cell - metrics.horizontalAdvance(c)) / 2, baseline), QString(c));
        }
    });
}

// --- StaffReasonNote

StaffReasonNote::StaffReasonNote(const QString& reason, const QColor& accent, QWidget* parent)
    : QWidget(parent), m_accent(accent)
{
    setObjectName(QStringLiteral("staffReasonNote"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12 + barWidth, 10, 12, 10);
    column->setSpacing(3);
    column->addWidget(caption(tr2(QStringLiteral("Reason"), QStringLiteral("وجہ")), accent, this));
    TextStyle italic = appTextStyle(13_sp, {.color = AppColors::bodyText});
    // The slant is set on this copy of the style, so other texts of the same size stay upright.
    italic.font.setItalic(true);
    auto* text = new AppLabel(reason, italic, this);
    text->setObjectName(QStringLiteral("staffReasonText"));
    text->setWordWrap(true);
    column->addWidget(text);
}

QRect StaffReasonNote::barRect() const
{
    // The bar is described at the left edge and mirrored to the right one in right to left.
    return QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, barWidth, height()));
}

void StaffReasonNote::paintEvent(QPaintEvent*)
{
    runGuarded("StaffReasonNote::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, AppColors::cream);
        // The clip has to be set before the bar is filled: the bar is a plain rectangle, and its
        // outer corners would otherwise stick out of the rounded panel.
        painter.setClipPath(shape);
        painter.fillRect(barRect(), m_accent);
    });
}
