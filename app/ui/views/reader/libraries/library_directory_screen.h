#pragma once

#include "models/area.h"
#include "models/library.h"
#include "providers/api_states.h"
#include "toolkit/latest_search.h"
#include "toolkit/provider.h"

#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class AppChoiceChip;
class AppLabel;
class AppRefreshIndicator;
class AppSearchField;
class CardColumn;
class ImageLoader;
class LibraryDirectoryCard;
class MessageStateView;
class SubPageHeader;
class TapCard;

// "/library_directory": the libraries of the reader's area, every library of a city or
// those within a distance of a centre, searchable and in the order of name or
// distance. A new area (from the area selection) reloads it, whatever page is on top.
class LibraryDirectoryScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryDirectoryScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // One request for the area, the search text and the order as they are now.
    QCoro::Task<void> load();

    SubPageHeader* header() const { return m_header; }
    AppSearchField* searchField() const { return m_search; }
    TapCard* areaRow() const { return m_areaRow; }
    QString areaText() const;
    // Null while the area is not searched around a centre.
    AppChoiceChip* distanceChip() const;
    QString countText() const;
    AppButton* sortButton() const { return m_sort; }
    // Null until an answer without libraries arrived.
    MessageStateView* emptyState() const;
    QList<LibraryDirectoryCard*> cards() const;
    AppRefreshIndicator* refreshIndicator() const { return m_refresh; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void stateChanged(const ApiStatesModel<LibraryDirectoryResponse>& state);
    void showArea();
    void showAnswer();
    void toggleSort();
    void openFilters();
    void open(const Library& library);

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    SubPageHeader* m_header;
    AppSearchField* m_search = nullptr;
    LatestSearch m_latestSearch;
    TapCard* m_areaRow = nullptr;
    AppLabel* m_area = nullptr;
    AppChoiceChip* m_distance = nullptr;
    AppLabel* m_count = nullptr;
    AppButton* m_sort = nullptr;
    CardColumn* m_list = nullptr;
    AppRefreshIndicator* m_refresh = nullptr;
    std::optional<LibraryDirectoryResponse> m_answer;
    Subscription m_areaSubscription;
    Subscription m_sortSubscription;
    Subscription m_requestState;
    bool m_firstLoadDone = false;
};
