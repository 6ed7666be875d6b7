/*
 * Turns a catalogue book into what a list row draws and into one line of text. The constructor
 * hands cardOf and textOf to the base delegate as its two callbacks, and both take the copies
 * wording from availabilityOf, so the badge and the text agree. Nothing is stored here; each
 * result depends on the book alone.
 */
#include "views/reader/catalogue/book_list_tile.h"

#include "theme/app_colors.h"
#include "theme/screen_util.h"
#include "views/reader/catalogue/book_availability.h"
#include "widgets/image_loader.h"

namespace {

std::optional<BookAvailability> availabilityOf(const Book& book)
{
    const qint64 total = book.copiesTotal.value_or(0);
    // A missing total counts as zero, so such a title gets neither badge nor availability text; a
    // total of 3 with no free count goes on as 0 of 3.
    if (total <= 0)
        return std::nullopt;
    return BookAvailability::of(book.availableCopies.value_or(0), total);
}

}  // namespace

BookListTile::BookListTile(const PagedListController<Book>* controller, std::shared_ptr<ImageLoader> loader,
                           QObject* parent)
    : BookCardDelegate<Book>(controller, std::move(loader), &BookListTile::cardOf, &BookListTile::textOf, parent)
{ }

BookCard BookListTile::cardOf(const Book& book)
{
    BookCard card{.cover = book, .opens = book.id.has_value()};
    card.lines << BookCard::Line{
        book.title.value_or(QString()),
        appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}), 2};
    if (const QString author = book.author.value_or(QString()); !author.isEmpty())
        card.lines << BookCard::Line{author, appTextStyle(TypeScale::label, {.color = AppColors::muted}), 1, 2};
    if (const QString category = book.category.value_or(QString()); !category.isEmpty())
        card.lines << BookCard::Line{category, appTextStyle(TypeScale::note, {.color = AppColors::muted}), 1, 4};
    if (const std::optional<BookAvailability> availability = availabilityOf(book)) {
        card.badge = availability->text;
        card.badgeTone = availability->onLoan ? PillTone::Outline : PillTone::Sage;
    }
    return card;
}

QString BookListTile::textOf(const Book& book)
{
    QStringList parts{book.title.value_or(QString()), book.author.value_or(QString()),
                      book.category.value_or(QString())};
    if (const std::optional<BookAvailability> availability = availabilityOf(book))
        parts << availability->text;
    // Missing fields are empty strings by now; dropping them avoids stray separators, so a book
    // without an author gives "Title, Category".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}
