#pragma once

#include "models/response/pagination.h"

#include <QList>
#include <QtGlobal>

// One page of a paged list as a repository gives it.
template <class T>
struct PageResult
{
    // This page's records, in the service's order.
    QList<T> items{};
    qint64 lastPage = 1;
    // Records in the whole list.
    qint64 total = 0;

    // From a page's records and the answer's paging block. Without "last_page" the
    // list ends at the page just fetched; without "total" it counts this page's records.
    static PageResult fromPage(QList<T> items, const Pagination& pagination, qint64 fetchedPage)
    {
        const qint64 count = items.size();
        return {std::move(items), pagination.lastPage.value_or(fetchedPage), pagination.total.value_or(count)};
    }
};
