#pragma once

#include "models/marketplace_listing.h"
#include "providers/paged_list_controller.h"
#include "toolkit/latest_search.h"
#include "toolkit/provider.h"
#include "widgets/notes.h"

#include <QWidget>
#include <QCoro/QCoroTask>

class AppChoiceChip;
class AppLabel;
class AppSearchField;
class PagedListView;

// The label of a sort order of the marketplace; "Newest" for any it does not know.
QString marketplaceSortLabel(const std::optional<QString>& sort);

// The note on what a request to buy does and does not do.
class MarketplaceHowItWorks : public InfoNote
{
    Q_OBJECT

public:
    explicit MarketplaceHowItWorks(QWidget* parent = nullptr);
};

// Books that libraries offer for sale, a page at a time, with a search, a city and an
// order. Every change of the filters loads the list again from its first page; an
// answer for earlier filters is dropped. A listing opens its page.
class MarketplaceScreen : public QWidget
{
    Q_OBJECT

public:
    static inline const QStringList sortOrders{QStringLiteral("newest"), QStringLiteral("price_low"),
                                               QStringLiteral("price_high")};

    explicit MarketplaceScreen(ProviderContainer& container, QWidget* parent = nullptr);

    const MarketplaceFilters& filters() const { return m_filters; }
    PagedListController<MarketplaceListing>* listings() const { return m_listings; }
    PagedListView* list() const { return m_list; }
    AppSearchField* searchField() const { return m_search; }
    AppChoiceChip* cityChip() const { return m_cityChip; }
    AppChoiceChip* sortChip() const { return m_sortChip; }

    QCoro::Task<void> pickSort();
    QCoro::Task<void> pickCity();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply(const MarketplaceFilters& filters);
    void showFilters();
    void open(qsizetype record);

    ProviderContainer& m_container;
    MarketplaceFilters m_filters;
    bool m_opened = false;
    PagedListController<MarketplaceListing>* m_listings;
    AppSearchField* m_search;
    LatestSearch m_latestSearch;
    AppChoiceChip* m_cityChip;
    AppChoiceChip* m_sortChip;
    PagedListView* m_list;
};
