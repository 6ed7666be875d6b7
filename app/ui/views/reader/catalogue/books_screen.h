#pragma once

#include "models/book.h"
#include "models/catalog.h"
#include "models/discovery_route_args.h"
#include "providers/paged_list_controller.h"
#include "toolkit/latest_search.h"
#include "toolkit/provider.h"

#include <QWidget>

#include <functional>
#include <QCoro/QCoroTask>

class AppButton;
class AppChoiceChip;
class AppLabel;
class AppSearchField;
class PagedListView;

// The catalogue of the whole network, or of one library, a page at a time: a search
// (sent on Enter), the library, "Available now", a category and a language. Every
// change of the filters loads the list again from its first page; an answer for
// earlier filters is dropped. A title opens its page.
class BooksScreen : public QWidget
{
    Q_OBJECT

public:
    BooksScreen(ProviderContainer& container, const BooksArgs& args, QWidget* parent = nullptr);

    const BookFilters& filters() const { return m_filters; }
    PagedListController<Book>* books() const { return m_books; }
    PagedListView* list() const { return m_list; }
    AppSearchField* searchField() const { return m_search; }
    AppChoiceChip* libraryChip() const { return m_libraryChip; }
    AppChoiceChip* availableChip() const { return m_availableChip; }
    AppChoiceChip* categoryChip() const { return m_categoryChip; }
    AppChoiceChip* languageChip() const { return m_languageChip; }
    AppButton* clearButton() const { return m_clear; }
    AppLabel* countLine() const { return m_count; }

    QCoro::Task<void> pickCategory();
    QCoro::Task<void> pickLanguage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply(const BookFilterChange& change);
    void apply(const BookFilters& filters);
    void showFilters();
    void showCount();
    bool narrowed() const;
    QWidget* emptyView(QWidget* parent) const;
    void open(qsizetype record);
    // The category or language picker: a new choice (none for "Any", or the picker
    // closed) is applied through changeTo; the choice made already sends nothing.
    QCoro::Task<void> pick(const FutureProvider<QList<CatalogOption>>& provider, QString title,
                           std::optional<CatalogOption> current,
                           std::function<BookFilterChange(const std::optional<CatalogOption>&)> changeTo);

    ProviderContainer& m_container;
    BookFilters m_filters;
    bool m_opened = false;
    PagedListController<Book>* m_books;
    AppSearchField* m_search;
    LatestSearch m_latestSearch;
    AppChoiceChip* m_libraryChip;
    AppChoiceChip* m_availableChip;
    AppChoiceChip* m_categoryChip;
    AppChoiceChip* m_languageChip;
    AppButton* m_clear;
    AppLabel* m_count;
    PagedListView* m_list;
};
