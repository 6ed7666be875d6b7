/*
 * Measures and paints one book card per list row. height() and paint() both go through layOut(),
 * so the room reserved for a row matches what is drawn in it; a change to the spacing has to keep
 * the two in step. Nothing is kept between calls, so the text is laid out anew each time. Painting
 * works in left-to-right coordinates and mirrors each part at the last moment.
 */
#include "views/common/book_card_delegate.h"

#include "theme/app_colors.h"
#include "theme/screen_util.h"
#include "widgets/app_label.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>
#include <vector>

namespace {

constexpr qreal padding = 12;
constexpr qreal gap = 10;  // between cards
constexpr qreal coverWidth = 56;
constexpr qreal coverHeight = 80;
constexpr qreal chevron = 20;
constexpr qreal badgeGap = 6;

struct LaidLine
{
    std::unique_ptr<TextBlock> text;
    qreal gapAbove = 0;
};

struct Layout
{
    std::vector<LaidLine> lines;
    qreal textWidth = 0;
    // Lines, their gaps and the badge only; height() adds the padding, the cover's minimum and the
    // gap between cards.
    qreal height = 0;
};

// Service text reads in its own direction, set at the start of the page.
Layout layOut(const BookCard& card, int width, Qt::LayoutDirection page)
{
    Layout layout;
    // A row 360 wide leaves 360 - 24 - 56 - 12 - 20 - 8 = 240 for text. The chevron's room is
    // taken off even when the card does not open, and the minimum of 1 keeps the width positive in
    // a very narrow row.
    layout.textWidth = qMax<qreal>(1, width - 2 * padding - coverWidth - 12 - chevron - 8);
    // Paired with AlignAbsolute below, which stops Qt from swapping left and right for a line that
    // reads the other way: an English line on an Urdu page still sits at the right.
    const Qt::Alignment start = page == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    for (const BookCard::Line& line : card.lines) {
        LaidLine laid;
        laid.text = std::make_unique<TextBlock>(line.text, line.style,
                                                TextBlock::Options{.wrap = line.maxLines != 1,
                                                                   .maxLines = line.maxLines,
                                                                   .alignment = start | Qt::AlignAbsolute,
                                                                   .direction = naturalDirection(line.text)});
        laid.text->layout(layout.textWidth);
        laid.gapAbove = layout.lines.empty() ? 0 : line.gapAbove;
        layout.height += laid.gapAbove + laid.text->size().height();
        layout.lines.push_back(std::move(laid));
    }
    if (!card.badge.isEmpty())
        layout.height += badgeGap + PillBadge::sizeFor(card.badge, {.compact = true}).height();
    return layout;
}

}  // namespace

int BookCardPainter::height(const BookCard& card, int width)
{
    // The direction only moves text sideways, so either one gives the same height.
    const Layout layout = layOut(card, width, Qt::LeftToRight);
    // Text 70 high gives 24 + 80 + 10 = 114, as the cover is taller; text 100.5 high gives 134.5,
    // rounded up to 135 so that nothing is cut off.
    return int(std::ceil(2 * padding + qMax(coverHeight, layout.height) + gap));
}

void BookCardPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const BookCard& card,
                            ImageLoader& loader, QWidget* repaintTarget)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The gap is part of the row's height but stays unpainted below the card. The width is
    // untouched, so lines break as they did in height().
    const QRect box = option.rect.adjusted(0, 0, 0, -int(gap));
    QPainterPath shape;
    // The half-pixel inset keeps the outline, 1 wide and centred on the path, inside the box.
    shape.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 14_r, 14_r);
    painter->fillPath(shape, AppColors::surface);
    if (option.state.testFlag(QStyle::State_MouseOver) && card.opens)
        painter->fillPath(shape, withOpacity(AppColors::primary, 0.04));
    painter->setPen(QPen(AppColors::outline, 1));
    painter->drawPath(shape);
    if (option.state.testFlag(QStyle::State_HasFocus))
        FocusRing::paint(*painter, {QRectF(box), 14_r});

    const Qt::LayoutDirection direction = option.direction;
    // Mirrors a rectangle within the card for right-to-left pages: in a box 360 wide, the cover at
    // 12 moves to 292, again 12 from the edge.
    const auto place
        = [&](const QRectF& logical) { return QRectF(QStyle::visualRect(direction, box, logical.toAlignedRect())); };
    BookCover::paint(*painter, place(QRectF(box.left() + padding, box.top() + padding, coverWidth, coverHeight)),
                     card.cover, loader, repaintTarget);
    const Layout layout = layOut(card, box.width(), direction);
    const qreal left = box.left() + padding + coverWidth + 12;
    qreal y = box.top() + padding;
    for (const LaidLine& line : layout.lines) {
        y += line.gapAbove;
        const qreal height = line.text->size().height();
        // The whole text column is mirrored, not the width of the words; the alignment chosen in
        // layOut() then puts them at its start.
        line.text->draw(*painter, place(QRectF(left, y, layout.textWidth, height)).topLeft());
        y += height;
    }
    if (!card.badge.isEmpty()) {
        y += badgeGap;
        const PillBadgeOptions badge{.compact = true};
        const QSizeF size = PillBadge::sizeFor(card.badge, badge);
        PillBadge::paint(*painter,
                         place(QRectF(QPointF(left, y), QSizeF(qMin(size.width(), layout.textWidth), size.height()))),
                         card.badge, card.badgeTone, badge, direction);
    }
    if (card.opens) {
        // QRect::right() is one less than left plus width, hence the 1: a box from 0 and 360 wide
        // puts the chevron at 360 - 12 - 20 = 328.
        paintIcon(*painter,
                  place(QRectF(box.right() + 1 - padding - chevron, box.center().y() - chevron / 2, chevron, chevron)),
                  AppIcon::ChevronRight, chevron, AppColors::hint, direction);
    }
    painter->restore();
}
