#pragma once

#include "models/book.h"
#include "models/catalog.h"
#include "models/response/page_result.h"
#include "network/network_repository.h"
#include "toolkit/provider.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>

// The catalogue: its category and language lists and one page of matching titles.
// Sent with the token when one is stored; guests are served too. Holds nothing
// between calls.
class CatalogRepository
{
public:
    explicit CatalogRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~CatalogRepository() = default;
    CatalogRepository(const CatalogRepository&) = delete;
    CatalogRepository& operator=(const CatalogRepository&) = delete;

    // GET "base-data/categories" and "base-data/languages", one page of 100: the
    // entries with an id and a name, in the answer's order. Throw DataException.
    virtual QCoro::Task<QList<CatalogOption>> apiCategories();
    virtual QCoro::Task<QList<CatalogOption>> apiLanguages();
    // GET "books" with the filters, page from 1. Throws DataException.
    virtual QCoro::Task<PageResult<Book>> apiBooks(BookFilters filters, qint64 page);

private:
    QCoro::Task<ApiAnswer> get(QString path, QueryParameters query);
    QCoro::Task<QList<CatalogOption>> options(QString path);

    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<CatalogRepository> makeCatalogRepository(Ref& ref);

inline const Provider<std::shared_ptr<CatalogRepository>> catalogRepository{"catalogRepository",
                                                                            &makeCatalogRepository};

// The option lists, read once and kept for the run; a failure stays until invalidated.
QCoro::Task<QList<CatalogOption>> loadBookCategories(Ref& ref);
QCoro::Task<QList<CatalogOption>> loadBookLanguages(Ref& ref);
inline const FutureProvider<QList<CatalogOption>> bookCategoriesProvider{"bookCategoriesProvider", &loadBookCategories,
                                                                         AutoDispose::No};
inline const FutureProvider<QList<CatalogOption>> bookLanguagesProvider{"bookLanguagesProvider", &loadBookLanguages,
                                                                        AutoDispose::No};
