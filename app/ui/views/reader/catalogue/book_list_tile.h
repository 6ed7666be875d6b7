#pragma once

#include "models/book.h"
#include "views/common/book_card_delegate.h"

// A title of the catalogue as a list row: the cover, the title, the author, the
// category and, when the title has copies, whether one is free. A title with an id
// opens its page.
class BookListTile : public BookCardDelegate<Book>
{
public:
    BookListTile(const PagedListController<Book>* controller, std::shared_ptr<ImageLoader> loader, QObject* parent);

    static BookCard cardOf(const Book& book);
    static QString textOf(const Book& book);
};
