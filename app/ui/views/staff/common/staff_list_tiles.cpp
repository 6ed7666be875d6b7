/*
 * Measures, paints and hit-tests the tiles of the staff lists without a widget for each tile. A
 * layout function for each kind of tile works out text blocks and sizes from a record and a width;
 * height() and paint() both call it, so the space reserved and the space drawn agree as long as
 * the width is the same. Positions are computed from the tile's left edge and mirrored by placed()
 * just before drawing. StaffTileDelegate splits a row into tile rectangles and asks its Source for
 * heights, painting and texts, and turns a click into an action number that
 * StaffTileHit::fromAction() reads back.
 */
#include "views/staff/common/staff_list_tiles.h"

#include "l10n/app_localizations.h"
#include "models/book.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/common/staff_copy_badges.h"
#include "views/staff/common/staff_pictures.h"
#include "views/staff/common/staff_record_tiles.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/focus_ring.h"
#include "widgets/pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal tilePadding = StaffCard::defaultPadding;

// A rectangle laid out from the tile's left, placed for the direction.
QRectF placed(const QRect& tile, Qt::LayoutDirection direction, const QRectF& logical)
{
    if (direction != Qt::RightToLeft)
        return logical;
    // Mirrors within the tile. QRect::right() is left + width - 1, hence the + 1. For a tile at
    // 100 with width 300, a box from 110 to 150 moves to 100 + 399 + 1 - 150 = 350 and ends at
    // 390, still 10 from the tile's edge.
    return QRectF(tile.left() + tile.right() + 1 - logical.right(), logical.top(), logical.width(), logical.height());
}

void paintCard(QPainter& painter, const QRect& tile, bool focused)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the one-pixel outline falls on whole pixels and stays
    // inside the tile.
    const QRectF box = QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 14_r, 14_r);
    painter.fillPath(shape, AppColors::cream);
    painter.setPen(QPen(AppColors::outline, 1));
    painter.drawPath(shape);
    if (focused)
        FocusRing::paint(painter, {QRectF(tile), 14_r});
    painter.restore();
}

Book bookOf(const std::optional<QString>& title, const QStringList& authors, const std::optional<QString>& cover)
{
    // No authors gives no author at all rather than an empty string.
    return Book{.title = title,
                .author = authors.isEmpty() ? std::nullopt : std::optional<QString>(authors.join(QStringLiteral(", "))),
                .coverUrl = cover};
}

// One block of text in a column: laid out once for measuring and drawing.
struct Line
{
    // Stays null when the tile has no such text; paint() tests the authors' block this way. The
    // unique pointer also makes the layouts movable but not copyable.
    std::unique_ptr<TextBlock> block;
    qreal width = 0;  // laid out in: its lines align within it for their direction
    qreal height = 0;
};

Line lineOf(const QString& text, const TextStyle& style, int maxLines, qreal width, Qt::LayoutDirection direction)
{
    Line line;
    line.block = std::make_unique<TextBlock>(
        text, style, TextBlock::Options{.wrap = maxLines > 1, .maxLines = maxLines, .direction = direction});
    // A very narrow tile can leave zero or less for the text, so the width is held at 1 or more.
    line.width = qMax<qreal>(1, width);
    line.block->layout(line.width);
    line.height = line.block->size().height();
    return line;
}

TextStyle titleStyle()
{
    return appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold});
}

// --- copy tile

struct CopyLayout
{
    // Measured from the tile's left edge as if the direction were left to right; placed() mirrors
    // it for painting.
    qreal textLeft = 0;
    qreal textWidth = 0;
    Line title;
    Line authors;
    QString pill;
    PillBadgeOptions pillOptions;
    PillTone tone = PillTone::Outline;
    QSizeF pillSize;
    QString barcode;
    QSizeF tagSize;
    // The barcode is the text a librarian matches against the label: where the pill
    // leaves it too little room beside it, it takes a line of its own under the pill.
    bool tagBelow = false;
    // Height of the pill and barcode together, whether they share a line or stand one under the
    // other.
    qreal badgesHeight = 0;
    std::optional<StaffCopyDetailLine> detail;
    Line detailText;
    qreal textHeight = 0;
};

// The jacket sizes are scaled with ScreenUtil::w() wherever they are used, while the two gaps are
// used as they are.
constexpr qreal copyJacketWidth = 54;
constexpr qreal copyJacketHeight = 78;
constexpr qreal columnGap = 4;
constexpr qreal tagGap = 6;

// Adds up the height in the same order in which paint() moves down the tile; a line or gap changed
// here must change there too.
CopyLayout layOutCopy(const StaffCopy& copy, int width, Qt::LayoutDirection direction)
{
    CopyLayout layout;
    layout.textLeft = tilePadding + ScreenUtil::w(copyJacketWidth) + 12;
    // Leaves room at the end for the chevron and a gap of 8. With a padding of 12 and a scale of
    // 1, a tile 360 wide has its text at 12 + 54 + 12 = 78 and 360 - 78 - 12 - 20 - 8 = 242 for
    // it.
    layout.textWidth = width - layout.textLeft - tilePadding - 20_r - 8;
    layout.title = lineOf(copy.title.value_or(QString()), titleStyle(), 2, layout.textWidth, direction);
    qreal height = layout.title.height;
    if (!copy.authors.isEmpty()) {
        layout.authors
            = lineOf(copy.authors.join(QStringLiteral(", ")),
                     appTextStyle(TypeScale::label, {.color = AppColors::muted}), 1, layout.textWidth, direction);
        // The gap counts only together with the authors' line, so a copy without authors leaves no
        // hole under its title.
        height += columnGap + layout.authors.height;
    }
    const StaffCopyPillLook look = staffCopyPillLook(copy);
    layout.pill = look.text;
    layout.tone = look.tone;
    layout.pillOptions = PillBadgeOptions{.icon = look.icon, .compact = true};
    layout.pillSize = PillBadge::sizeFor(look.text, layout.pillOptions);
    layout.barcode = copy.barcode.value_or(QString());
    if (!layout.barcode.isEmpty()) {
        layout.tagSize = StaffBarcodeTag::sizeFor(layout.barcode);
        // In a text width of 200, a pill of 90 and a tag of 104 just fit, as 90 + 6 + 104 = 200; a
        // tag of 110 makes 206 and goes below.
        layout.tagBelow = layout.pillSize.width() + tagGap + layout.tagSize.width() > layout.textWidth;
    }
    // A pill 22 high and a tag 20 high take 22 side by side and 22 + 4 + 20 = 46 stacked. Without
    // a barcode tagSize keeps its default of -1, so the pill's height wins.
    layout.badgesHeight = layout.tagBelow ? layout.pillSize.height() + columnGap + layout.tagSize.height()
                                          : qMax(layout.pillSize.height(), layout.tagSize.height());
    height += columnGap + layout.badgesHeight;
    layout.detail = staffCopyDetailLine(copy);
    if (layout.detail) {
        const QColor colour = layout.detail->alarming ? AppColors::error : AppColors::bodyText;
        // The width leaves out the icon of 15_r and the gap of 6 that paintIconLine() puts before
        // the text.
        layout.detailText = lineOf(
            layout.detail->text,
            appTextStyle(TypeScale::note,
                         {.color = colour, .fontWeight = layout.detail->alarming ? QFont::DemiBold : QFont::Normal}),
            1, layout.textWidth - 15_r - 6, direction);
        height += columnGap + layout.detailText.height;
    }
    // The text column alone; height() compares it with the jacket and adds the padding.
    layout.textHeight = height;
    return layout;
}

// An icon and one line of text beside it, the icon on the line's middle.
void paintIconLine(QPainter& painter, const QRect& tile, Qt::LayoutDirection direction, qreal left, qreal top,
                   AppIcon icon, const QColor& colour, const Line& text)
{
    // The icon's size and the gap of 6 below must match what both layout functions take off the
    // text width, or the line runs past its column.
    const qreal size = 15_r;
    const qreal centre = top + text.block->firstLineCentre();
    paintIcon(painter, placed(tile, direction, QRectF(left, centre - size / 2, size, size)), icon, size, colour,
              direction);
    text.block->draw(painter, placed(tile, direction, QRectF(left + size + 6, top, text.width, text.height)).topLeft());
}

// --- loan tile

constexpr qreal loanJacketWidth = 44;
constexpr qreal loanJacketHeight = 62;
constexpr qreal avatarSize = 22;

struct LoanLayout
{
    qreal textLeft = 0;
    qreal textWidth = 0;
    Line title;
    Line name;
    StaffLoanStateLine state;
    Line stateText;
    // The taller of the jacket and the text column, without padding or the return button.
    qreal rowHeight = 0;
};

LoanLayout layOutLoan(const StaffLoan& loan, int width, Qt::LayoutDirection direction)
{
    LoanLayout layout;
    layout.textLeft = tilePadding + ScreenUtil::w(loanJacketWidth) + 12;
    // A loan tile has no chevron, so its text runs up to the padding.
    layout.textWidth = width - layout.textLeft - tilePadding;
    layout.title = lineOf(loan.title.value_or(QString()), titleStyle(), 2, layout.textWidth, direction);
    // A loan without a borrower or a name still gets an empty line, so the layout and paint() need
    // no separate case.
    layout.name = lineOf(loan.borrower ? loan.borrower->name.value_or(QString()) : QString(),
                         appTextStyle(TypeScale::label, {.color = AppColors::bodyText}), 1,
                         layout.textWidth - ScreenUtil::r(avatarSize) - 6, direction);
    layout.state = staffLoanStateLine(loan);
    layout.stateText = lineOf(
        layout.state.text, appTextStyle(TypeScale::note, {.color = layout.state.color, .fontWeight = QFont::DemiBold}),
        1, layout.textWidth - 15_r - 6, direction);
    // With a scale of 1, a title of 40, a name of 18 beside the avatar of 22 and a state line of
    // 16 make 40 + 5 + 22 + 5 + 16 = 88, more than the jacket's 62, so the row is 88 high.
    const qreal text
        = layout.title.height + 5 + qMax(ScreenUtil::r(avatarSize), layout.name.height) + 5 + layout.stateText.height;
    layout.rowHeight = qMax(ScreenUtil::w(loanJacketHeight), text);
    return layout;
}

// Shared by height() and confirmReturnRect(), so the space kept for the button follows its size.
qreal confirmHeight()
{
    return 40_h;
}

}  // namespace

std::optional<StaffTileHit> StaffTileHit::fromAction(int action)
{
    // Each tile takes two numbers from 1 up, one for each part, and 0 is left to mean no tile.
    // Action 1 gives tile 0 with part 0; action 4 gives (4 - 1) / 2 = tile 1 and 3 % 2 = part 1.
    // The numbering must stay the inverse of action().
    if (action < 1)
        return std::nullopt;
    return StaffTileHit{.tile = (action - 1) / 2, .part = Part((action - 1) % 2)};
}

QList<QRect> staffTileRects(const QRect& row, int columns, Qt::LayoutDirection direction, int gap)
{
    QList<QRect> rects;
    const int count = qMax(1, columns);
    // Two columns with a gap of 12 in a row of 412 are (412 - 12) / 2 = 200 wide and start at 0
    // and 212. A remainder of the division stays unused at the end of the row.
    const int width = (row.width() - (count - 1) * gap) / count;
    // The row's last gap pixels are the space before the next row, which rowHeight() adds, so they
    // belong to no tile.
    const QRect tiles(row.left(), row.top(), row.width(), row.height() - gap);
    for (int i = 0; i < count; ++i) {
        const QRect logical(row.left() + i * (width + gap), row.top(), width, tiles.height());
        // In a right-to-left layout tile 0 comes out at the right, while its index stays the same.
        rects << QStyle::visualRect(direction, tiles, logical);
    }
    return rects;
}

// --- StaffCopyTileLook

int StaffCopyTileLook::height(const StaffCopy& copy, int width)
{
    // Only the height is wanted, so the direction is fixed; this relies on line breaks not
    // depending on it.
    const CopyLayout layout = layOutCopy(copy, width, Qt::LeftToRight);
    // Rounded up so that a fraction is not cut off: a text column of 90.3, taller than the jacket,
    // with a padding of 12 gives 114.3 and so 115.
    return int(std::ceil(2 * tilePadding + qMax(ScreenUtil::w(copyJacketHeight), layout.textHeight)));
}

void StaffCopyTileLook::paint(QPainter& painter, const QRect& tile, const StaffCopy& copy,
                              Qt::LayoutDirection direction, ImageLoader& loader, QWidget* requester, bool focused)
{
    paintCard(painter, tile, focused);
    // The tile's width has to be the one height() was given, or the text may wrap differently and
    // no longer fit.
    const CopyLayout layout = layOutCopy(copy, tile.width(), direction);
    const qreal left = tile.left();
    const qreal top = tile.top() + tilePadding;
    BookCover::paint(
        painter,
        placed(tile, direction,
               QRectF(left + tilePadding, top, ScreenUtil::w(copyJacketWidth), ScreenUtil::w(copyJacketHeight))),
        bookOf(copy.title, copy.authors, copy.coverUrl), loader, requester);
    const qreal textLeft = left + layout.textLeft;
    qreal y = top;
    layout.title.block->draw(
        painter, placed(tile, direction, QRectF(textLeft, y, layout.textWidth, layout.title.height)).topLeft());
    y += layout.title.height;
    // No block means no authors; layOutCopy() left out the gap and the line as well.
    if (layout.authors.block) {
        y += columnGap;
        layout.authors.block->draw(
            painter, placed(tile, direction, QRectF(textLeft, y, layout.textWidth, layout.authors.height)).topLeft());
        y += layout.authors.height;
    }
    y += columnGap;
    // The pill and the barcode share one line, each centred on it, as in the tile widget,
    // or the barcode stands under the pill, at the start.
    const qreal pillLine = layout.tagBelow ? layout.pillSize.height() : layout.badgesHeight;
    PillBadge::paint(painter,
                     placed(tile, direction,
                            QRectF(QPointF(textLeft, y + (pillLine - layout.pillSize.height()) / 2), layout.pillSize)),
                     layout.pill, layout.tone, layout.pillOptions, direction);
    if (!layout.barcode.isEmpty()) {
        // Still in left-to-right terms: after the pill, or at the start of the text when the tag
        // stands below.
        const qreal tagLeft = layout.tagBelow ? textLeft : textLeft + layout.pillSize.width() + tagGap;
        const qreal tagTop = layout.tagBelow ? y + pillLine + columnGap : y + (pillLine - layout.tagSize.height()) / 2;
        // Cut only where even a line of its own is too narrow for it.
        const qreal room = textLeft + layout.textWidth - tagLeft;
        StaffBarcodeTag::paint(
            painter,
            placed(tile, direction,
                   QRectF(tagLeft, tagTop, qMin(room, layout.tagSize.width()), layout.tagSize.height())),
            layout.barcode, direction);
    }
    y += layout.badgesHeight;
    if (layout.detail) {
        y += columnGap;
        paintIconLine(painter, tile, direction, textLeft, y, layout.detail->icon,
                      layout.detail->alarming ? AppColors::error : AppColors::bodyText, layout.detailText);
    }
    const qreal chevron = 20_r;
    // The chevron is centred on the whole tile, not on the text, and sits in the room layOutCopy()
    // kept free.
    paintIcon(
        painter,
        placed(tile, direction,
               QRectF(tile.right() + 1 - tilePadding - chevron, tile.center().y() - chevron / 2, chevron, chevron)),
        AppIcon::ChevronRight, chevron, AppColors::hint, direction);
}

QString StaffCopyTileLook::accessibleText(const StaffCopy& copy)
{
    QStringList parts{copy.title.value_or(QString())};
    if (!copy.authors.isEmpty())
        parts << copy.authors.join(QStringLiteral(", "));
    // Pill and detail come from the same helpers as the painted tile, so the spoken and the drawn
    // wording agree.
    parts << staffCopyPillLook(copy).text;
    if (const std::optional<StaffCopyDetailLine> line = staffCopyDetailLine(copy))
        parts << line->text;
    return parts.join(QStringLiteral(", "));
}

// --- StaffLoanTileLook

int StaffLoanTileLook::height(const StaffLoan& loan, int width, bool offersReturn)
{
    const LoanLayout layout = layOutLoan(loan, width, Qt::LeftToRight);
    // The button adds its own height and a gap of 10 above it, so offersReturn must be the same
    // here and in paint().
    return int(std::ceil(2 * tilePadding + layout.rowHeight + (offersReturn ? 10 + confirmHeight() : 0)));
}

QRect StaffLoanTileLook::confirmReturnRect(const QRect& tile)
{
    const int height = int(std::ceil(confirmHeight()));
    const int inset = int(tilePadding);
    // Placed up from the tile's bottom, so it needs no loan and no text layout, and both painting
    // and hit-testing can use it. A tile at 0 that is 160 high, with a padding of 12 and a button
    // of 40, has it from 159 + 1 - 12 - 40 = 108 to 148. Equal insets on both sides make mirroring
    // unnecessary.
    return QRect(tile.left() + inset, tile.bottom() + 1 - inset - height, tile.width() - 2 * inset, height);
}

void StaffLoanTileLook::paint(QPainter& painter, const QRect& tile, const StaffLoan& loan, bool offersReturn,
                              Qt::LayoutDirection direction, ImageLoader& loader, QWidget* requester, bool focused)
{
    paintCard(painter, tile, focused);
    const LoanLayout layout = layOutLoan(loan, tile.width(), direction);
    const qreal top = tile.top() + tilePadding;
    BookCover::paint(
        painter,
        placed(tile, direction,
               QRectF(tile.left() + tilePadding, top, ScreenUtil::w(loanJacketWidth), ScreenUtil::w(loanJacketHeight))),
        bookOf(loan.title, loan.authors, loan.coverUrl), loader, requester);
    const qreal textLeft = tile.left() + layout.textLeft;
    qreal y = top;
    layout.title.block->draw(
        painter, placed(tile, direction, QRectF(textLeft, y, layout.textWidth, layout.title.height)).topLeft());
    y += layout.title.height + 5;
    const qreal avatar = ScreenUtil::r(avatarSize);
    // Same sum as in layOutLoan(): the row is as high as the taller of avatar and name, and each
    // is centred in it.
    const qreal borrowerRow = qMax(avatar, layout.name.height);
    StaffAvatar::paint(painter,
                       placed(tile, direction, QRectF(textLeft, y + (borrowerRow - avatar) / 2, avatar, avatar)),
                       loan.borrower, loader, requester);
    layout.name.block->draw(painter,
                            placed(tile, direction,
                                   QRectF(textLeft + avatar + 6, y + (borrowerRow - layout.name.height) / 2,
                                          layout.textWidth - avatar - 6, layout.name.height))
                                .topLeft());
    y += borrowerRow + 5;
    paintIconLine(painter, tile, direction, textLeft, y, layout.state.icon, layout.state.color, layout.stateText);

    if (!offersReturn)
        return;
    // The outlined button as the kit draws it; the list places a real one over it for
    // the keyboard.
    const QRectF button = QRectF(confirmReturnRect(tile)).adjusted(0.6, 0.6, -0.6, -0.6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle is inset by 0.6, half of this pen's width, which keeps the outline inside
    // confirmReturnRect().
    painter.setPen(QPen(withOpacity(AppColors::primary, 140 / 255.0), 1.2));
    painter.setBrush(AppColors::surface);
    painter.drawRoundedRect(button, 12_r, 12_r);
    TextBlock label(tr2(QStringLiteral("Confirm return"), QStringLiteral("واپسی کی تصدیق کریں")),
                    appTextStyle(TypeScale::body, {.color = AppColors::primary, .fontWeight = QFont::DemiBold}),
                    {.wrap = false, .direction = direction});
    label.layout(-1);
    label.draw(
        painter,
        QPointF(button.center().x() - label.size().width() / 2, button.center().y() - label.size().height() / 2));
    painter.restore();
}

QString StaffLoanTileLook::accessibleText(const StaffLoan& loan)
{
    QStringList parts{loan.title.value_or(QString())};
    // A missing name is left out, so no empty entry stands between title and state.
    if (loan.borrower && loan.borrower->name)
        parts << *loan.borrower->name;
    parts << staffLoanStateLine(loan).text;
    return parts.join(QStringLiteral(", "));
}

// --- StaffTileDelegate

StaffTileDelegate::StaffTileDelegate(Source source, QObject* parent)
    : PagedListDelegate(parent),
      m_source(std::move(source))
{ }

int StaffTileDelegate::rowHeight(qsizetype record, int width) const
{
    // At least one column, since the next line divides by it; the tile width must follow the same
    // formula as staffTileRects().
    const int columns = qMax(1, m_source.columns());
    const int tileWidth = (width - (columns - 1) * m_source.gap) / columns;
    int height = 0;
    for (int tile = 0; tile < m_source.tileCount(record); ++tile)
        height = qMax(height, m_source.tileHeight(record, tile, tileWidth));
    // The tallest tile sets the height for its neighbours: 112 and 130 with a gap of 12 make a row
    // of 142. A row without tiles is only the gap.
    return height + m_source.gap;
}

void StaffTileDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const
{
    const QList<QRect> tiles = staffTileRects(option.rect, m_source.columns(), option.direction, m_source.gap);
    // Bounded by both counts: the last row may hold one record in two columns, and a row may still
    // hold two records when there is one column.
    for (int tile = 0; tile < m_source.tileCount(record) && tile < tiles.size(); ++tile) {
        // Skipped before paintTile, because the tile looks lay out all their text anew on each
        // paint.
        if (!exposes(painter, tiles[tile]))
            continue;
        // Saved for each tile, so that painter state left by one does not reach the next.
        painter->save();
        m_source.paintTile(*painter, tiles[tile], record, tile, option, isCurrentItem(option, tile));
        painter->restore();
    }
}

QString StaffTileDelegate::rowAccessibleText(qsizetype record) const
{
    QStringList texts;
    for (int tile = 0; tile < m_source.tileCount(record); ++tile)
        texts << m_source.tileText(record, tile);
    // A semicolon between tiles, because the parts within one tile are already joined by commas.
    return texts.join(QStringLiteral("; "));
}

QRect StaffTileDelegate::itemRect(const QStyleOptionViewItem& option, qsizetype record, int item) const
{
    // value() gives an empty rectangle for an index outside the columns, where a plain index would
    // not be allowed.
    return staffTileRects(option.rect, m_source.columns(), option.direction, m_source.gap).value(item);
}

QString StaffTileDelegate::itemAccessibleText(qsizetype record, int item) const
{
    return m_source.tileText(record, item);
}

int StaffTileDelegate::rowActionAt(qsizetype record, const QStyleOptionViewItem& option, const QPoint& position) const
{
    const QList<QRect> tiles = staffTileRects(option.rect, m_source.columns(), option.direction, m_source.gap);
    for (int tile = 0; tile < m_source.tileCount(record) && tile < tiles.size(); ++tile) {
        if (!tiles[tile].contains(position))
            continue;
        // A source without returns may leave offersReturn unset, so it is tested before the call.
        // A point on the button means a return only if this loan offers one; otherwise it opens
        // the tile.
        const bool onButton = m_source.offersReturn && m_source.offersReturn(record, tile)
            && StaffLoanTileLook::confirmReturnRect(tiles[tile]).contains(position);
        return StaffTileHit{.tile = tile, .part = onButton ? StaffTileHit::ConfirmReturn : StaffTileHit::Open}.action();
    }
    // No tile was hit: the point lies in a gap or in the empty place of a last row.
    return 0;
}
