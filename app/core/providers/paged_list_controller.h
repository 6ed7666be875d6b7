#pragma once

// The paging state of a list that loads its records a page at a time. The screen that
// shows the list makes the controller with its fetch, calls reset() when it opens and
// owns it. Every reset starts a new generation: what a fetch of an older generation
// answers, or how it fails, changes nothing and tells nobody.
#include "models/response/page_result.h"
#include "network/data_exception.h"
#include "toolkit/async.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// What a list view reads of any controller, whatever its record type.
class PagedListControllerBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual qsizetype itemCount() const = 0;
    // Pages loaded so far; 0 before the first answer.
    qint64 page() const { return m_page; }
    // The last page as the latest answer gave it (1 before any).
    qint64 lastPage() const { return m_lastPage; }
    qint64 total() const { return m_total; }
    bool isLoading() const { return m_loading; }
    // At least one fetch ended since the last reset.
    bool isLoaded() const { return m_loaded; }
    // The failure of the last fetch: a DataException's text, or empty for any other
    // failure; none when it did not fail.
    const std::optional<QString>& errorText() const { return m_errorText; }
    quint64 generation() const { return m_generation; }
    bool hasMorePages() const { return m_page < m_lastPage; }

    // Fetches the next page unless one is loading or the last is in. Completes when
    // the fetch it started ended (at once when it started none).
    virtual QCoro::Task<void> loadMore() = 0;
    // Empties the list and fetches page 1 with the same fetch; completes when that
    // page arrived or failed.
    virtual QCoro::Task<void> reset() = 0;

Q_SIGNALS:
    // Any change of the state or the records.
    void changed();
    // The records loaded were edited in place (not a new page, not a reset); sent
    // before changed().
    void recordsEdited();

protected:
    qint64 m_page = 0;
    qint64 m_lastPage = 1;
    qint64 m_total = 0;
    bool m_loading = false;
    bool m_loaded = false;
    std::optional<QString> m_errorText;
    quint64 m_generation = 0;
};

template <class T>
class PagedListController : public PagedListControllerBase
{
public:
    // Loads one page; pages count from 1.
    using Fetch = std::function<QCoro::Task<PageResult<T>>(qint64 page)>;

    explicit PagedListController(Fetch fetch, QObject* parent = nullptr)
        : PagedListControllerBase(parent),
          m_fetch(std::move(fetch))
    { }

    // Every record loaded so far, the pages in order.
    const QList<T>& items() const { return m_items; }
    qsizetype itemCount() const override { return m_items.size(); }

    QCoro::Task<void> loadMore() override
    {
        if (m_loading || m_page >= m_lastPage)
            co_return;
        const quint64 generation = m_generation;
        QPointer<PagedListControllerBase> self(this);
        m_loading = true;
        m_errorText.reset();
        Q_EMIT changed();
        if (!self || m_generation != generation)
            co_return;

        const Fetch fetch = m_fetch;  // a reset may give another while this one runs
        std::optional<PageResult<T>> result;
        std::optional<QString> failure;
        try {
            result = co_await fetch(m_page + 1);
        } catch (const DataException& exception) {
            failure = exception.toString();
        } catch (...) {
            failure = QString();
        }
        if (!self || m_generation != generation)
            co_return;

        if (result) {
            m_items.append(std::move(result->items));
            ++m_page;
            m_lastPage = result->lastPage;
            m_total = result->total;
        } else {
            m_errorText = failure;
        }
        m_loading = false;
        m_loaded = true;
        Q_EMIT changed();
    }

    QCoro::Task<void> reset() override { return reset(Fetch{}); }

    // Edits the records loaded in place (one marked read, one taken out or put back)
    // so the list shows the change at once; the paging state and the total stay, and
    // the next reset shows the service's list again.
    void editItems(const std::function<void(QList<T>&)>& edit)
    {
        edit(m_items);
        QPointer<PagedListControllerBase> self(this);
        Q_EMIT recordsEdited();
        if (self)
            Q_EMIT changed();
    }

    // A screen whose search or filters changed passes the fetch that applies them.
    QCoro::Task<void> reset(Fetch fetch)
    {
        if (fetch)
            m_fetch = std::move(fetch);
        ++m_generation;
        m_items.clear();
        m_page = 0;
        m_lastPage = 1;
        m_total = 0;
        m_loading = false;
        m_loaded = false;
        m_errorText.reset();
        QPointer<PagedListControllerBase> self(this);
        Q_EMIT changed();
        if (!self)
            co_return;
        co_await loadMore();
    }

private:
    Fetch m_fetch;
    QList<T> m_items;
};
