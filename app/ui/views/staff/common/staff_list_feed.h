#pragma once

// A staff list (copies, loans) as a paged list view reads it: the records of the
// list's provider in rows of one or two tiles, and the paging state of its latest
// page. The provider keeps the filters and the pages; the feed only follows it.
#include "models/staff/staff_page.h"
#include "providers/paged_list_controller.h"
#include "providers/staff_lists.h"
#include "toolkit/provider.h"

#include <QList>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>

// One row of a tile list: the records side by side, and where the first stands in
// the whole list.
template <class Record>
struct StaffTileRow
{
    qsizetype first = 0;
    QList<Record> records{};
};

// What a tile list's tab reads of its feed, whatever its records.
class StaffTileFeed : public PagedListControllerBase
{
public:
    using PagedListControllerBase::PagedListControllerBase;

    virtual int columns() const = 0;
    // Tiles per row; the rows are laid out anew when it changes.
    virtual void setColumns(int columns) = 0;
    // The records in a row; 0 for a row that is not there.
    virtual int tileCount(qsizetype row) const = 0;
    // The failure of the first page, while it is shown.
    virtual std::exception_ptr failure() const = 0;
};

template <class Provider>
class StaffListFeed : public StaffTileFeed
{
public:
    using Value = typename Provider::Value;
    using Page = typename Provider::T;
    using Record = std::decay_t<decltype(std::declval<Page>().items.first())>;
    using Row = StaffTileRow<Record>;

    StaffListFeed(ProviderContainer& container, const Provider& provider, QObject* parent = nullptr)
        : StaffTileFeed(parent),
          m_container(container),
          m_provider(provider)
    {
        m_subscription = container.listen(
            provider, this, [this](const Value* previous, const Value& next) { follow(previous, next); }, true);
    }

    const QList<Row>& rows() const { return m_rows; }
    qsizetype itemCount() const override { return m_rows.size(); }
    // The page shown; none while the first page loads or after it failed.
    const std::optional<Page>& shownPage() const { return m_shown; }
    std::exception_ptr failure() const override { return m_failure; }
    int columns() const override { return m_columns; }
    int tileCount(qsizetype row) const override
    {
        return row >= 0 && row < m_rows.size() ? int(m_rows[row].records.size()) : 0;
    }

    void setColumns(int columns) override
    {
        if (columns < 1 || columns == m_columns)
            return;
        m_columns = columns;
        ++m_generation;
        regroup();
        Q_EMIT changed();
    }

    QCoro::Task<void> loadMore() override { co_await m_container.notifier(m_provider).loadMore(); }

    // The list anew with the same filters; completes when page 1 is in. A failure
    // ends the wait quietly: the list shows it.
    QCoro::Task<void> reset() override
    {
        ProviderContainer& container = m_container;
        const Provider& provider = m_provider;
        container.invalidate(provider);
        try {
            co_await container.future(provider);
        } catch (...) { }
    }

private:
    void follow(const Value* previous, const Value& next)
    {
        switch (staffListChange(previous, next)) {
        case StaffListChange::Refreshing:
            // The rows stay in view while the same list loads again; a failure shown
            // gives way to the spinner.
            if (m_shown)
                return;
            [[fallthrough]];
        case StaffListChange::Loading:
        case StaffListChange::Reloading:
            startOver();
            m_loading = true;
            break;
        case StaffListChange::Failed:
            startOver();
            m_failure = next.error();
            m_errorText = next.errorText();
            m_loaded = true;
            break;
        case StaffListChange::Replaced:
            startOver();
            [[fallthrough]];
        case StaffListChange::Appended:
            m_shown = next.value();
            m_loading = m_shown->loadingMore;
            m_errorText = m_shown->loadMoreFailed ? std::optional<QString>(QString()) : std::nullopt;
            m_page = m_shown->page;
            m_lastPage = m_shown->lastPage;
            m_total = m_shown->total;
            m_loaded = true;
            regroup();
            break;
        }
        Q_EMIT changed();
    }

    void startOver()
    {
        ++m_generation;
        m_shown.reset();
        m_rows.clear();
        m_failure = nullptr;
        m_errorText.reset();
        m_loading = false;
        m_loaded = false;
        m_page = 0;
        m_lastPage = 1;
        m_total = 0;
    }

    void regroup()
    {
        m_rows.clear();
        if (!m_shown)
            return;
        const QList<Record>& items = m_shown->items;
        for (qsizetype at = 0; at < items.size(); at += m_columns)
            m_rows.append(Row{at, items.mid(at, m_columns)});
    }

    ProviderContainer& m_container;
    const Provider& m_provider;
    Subscription m_subscription;
    std::optional<Page> m_shown;
    QList<Row> m_rows;
    std::exception_ptr m_failure;
    int m_columns = 1;
};

// A staff list that comes whole in one answer (a library's rooms, a room's racks, the
// members who may borrow), as a list view reads it: one record a row, and whether it
// loads, failed or holds its records. The screen follows its own load and tells it.
template <class Record>
class StaffWholeList : public StaffTileFeed
{
public:
    // reload: what pulling the list down and "Try again" do.
    explicit StaffWholeList(std::function<QCoro::Task<void>()> reload, QObject* parent = nullptr)
        : StaffTileFeed(parent),
          m_reload(std::move(reload))
    {
        showLoading();
    }

    const QList<Record>& records() const { return m_records; }
    const Record* record(qsizetype row) const { return row >= 0 && row < m_records.size() ? &m_records[row] : nullptr; }

    // No list at all (the page has nothing to list under yet).
    void showNothing()
    {
        startOver();
        m_loaded = false;
        m_page = 0;
        Q_EMIT changed();
    }
    void showLoading()
    {
        startOver();
        m_loading = true;
        m_loaded = false;
        m_page = 0;
        Q_EMIT changed();
    }
    void showFailure(std::exception_ptr error)
    {
        startOver();
        m_failure = error;
        m_errorText = QString();
        Q_EMIT changed();
    }
    void showRecords(const QList<Record>& records)
    {
        startOver();
        m_records = records;
        m_total = records.size();
        Q_EMIT changed();
    }

    qsizetype itemCount() const override { return m_records.size(); }
    int columns() const override { return 1; }
    void setColumns(int) override { }
    int tileCount(qsizetype row) const override { return record(row) ? 1 : 0; }
    std::exception_ptr failure() const override { return m_failure; }
    QCoro::Task<void> loadMore() override { co_return; }
    QCoro::Task<void> reset() override
    {
        if (m_reload)
            co_await m_reload();
    }

private:
    void startOver()
    {
        ++m_generation;
        m_records.clear();
        m_failure = nullptr;
        m_errorText.reset();
        m_loading = false;
        m_loaded = true;
        m_page = 1;
        m_total = 0;
    }

    std::function<QCoro::Task<void>()> m_reload;
    QList<Record> m_records;
    std::exception_ptr m_failure;
};
