#pragma once

#include "models/book.h"
#include "toolkit/provider.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <memory>

class NetworkRepository;

// A book's page. Sent with the token when one is stored (the wishlist mark is the
// reader's); guests are served too. Holds nothing between calls.
class BookDetailRepository
{
public:
    explicit BookDetailRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~BookDetailRepository() = default;
    BookDetailRepository(const BookDetailRepository&) = delete;
    BookDetailRepository& operator=(const BookDetailRepository&) = delete;

    // GET books/{id}, the id as one path segment whatever it holds: a route argument
    // can neither reach another endpoint nor add a query. Throws DataException.
    virtual QCoro::Task<BookDetail> apiBook(QString bookId);

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<BookDetailRepository> makeBookDetailRepository(Ref& ref);

inline const Provider<std::shared_ptr<BookDetailRepository>> bookDetailRepository{"bookDetailRepository",
                                                                                  &makeBookDetailRepository};
