/*
 * Paints one catalogue row per book and supplies its height and its spoken text. Painting runs
 * down the row: hover tint, cover, title, author, availability pill, divider. Positions are worked
 * out left to right, then passed through mirroredRect with the option, so one set of offsets
 * serves both directions.
 */
#include "sample_book_delegate.h"

#include "l10n/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/pictures.h"

#include <QPainter>

#include <cmath>

// The loader is shared, and must not be null because paintRecord dereferences it for each cover.
SampleBookDelegate::SampleBookDelegate(const PagedListController<Book>* controller, std::shared_ptr<ImageLoader> loader,
                                       QObject* parent)
    : RecordDelegate<Book>(controller, parent),
      m_loader(std::move(loader))
{ }

int SampleBookDelegate::fixedRowHeight() const
{
    // Depends on the language alone, never on the book, so paintRecord's fixed offsets and stacked
    // lines have to fit within it.
    return loc().isUrdu() ? 124 : 104;
}

void SampleBookDelegate::paintRecord(QPainter* painter, const QStyleOptionViewItem& option, const Book& book) const
{
    const QRect row = option.rect;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, withOpacity(AppColors::primary, 0.05));
    BookCover::paint(*painter, mirroredRect(option, QRect(row.left() + 4, row.top() + 13, 52, 78)), book, *m_loader,
                     repaintTarget(option));

    const int textLeft = row.left() + 72;
    // Leaves a 4 pixel margin at the far edge: a 400 wide row has text from 72 to 396.
    const int textWidth = row.width() - 76;
    // Title, author and badge one under the other: Urdu lines are taller.
    const auto drawText = [&](const QString& text, const TextStyle& style, int top) {
        const int height = int(std::ceil(AppFonts::editorLineHeight(style.font)));
        const QRect box = mirroredRect(option, QRect(textLeft, top, textWidth, height));
        // A skipped line still returns its bottom edge, since the next line and the pill are
        // placed from it.
        if (!exposes(painter, box))
            return top + height;
        TextBlock block(text, style, {.wrap = false, .direction = option.direction});
        block.layout(textWidth);
        // The block aligns its lines within the width for its direction.
        block.draw(*painter, box.topLeft());
        return top + height;
    };
    int top = drawText(book.title.value_or(QString()),
                       appTextStyle(15_sp, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), row.top() + 8);
    top = drawText(book.author.value_or(QString()), appTextStyle(13_sp, {.color = AppColors::muted}), top);

    // An unknown count is treated as zero and so shows the on loan badge.
    const qint64 free = book.availableCopies.value_or(0);
    const QString badge = free > 0
        ? tr2(QStringLiteral("%1 available").arg(free), QStringLiteral("%1 دستیاب").arg(free))
        : tr2(QStringLiteral("On loan"), QStringLiteral("جاری شدہ"));
    const PillToneLook look = pillToneLook(free > 0 ? PillTone::Sage : PillTone::Amber);
    TextBlock label(badge, appTextStyle(11_sp, {.color = look.foreground, .fontWeight = QFont::DemiBold}),
                    {.wrap = false, .direction = option.direction});
    // Must come before the pill is sized, as the pill wraps the measured label with 10 pixels at
    // each side and 3 above and below.
    label.layout(-1);
    const QRectF pill = mirroredRect(
        option, QRect(textLeft, top + 4, int(label.size().width()) + 20, int(label.size().height()) + 6));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(look.fill);
    painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    label.draw(*painter, pill.topLeft() + QPointF(10, 3));
    // QRect's bottom is top + height - 1, so the divider is the row's own last pixel line: 103 for
    // a 104 high row at 0.
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), AppColors::divider);
}

QString SampleBookDelegate::accessibleText(const Book& book) const
{
    return book.title.value_or(QString()) + QStringLiteral(", ") + book.author.value_or(QString());
}
