#pragma once

#include "models/event.h"
#include "providers/api_states.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/latest_search.h"
#include "toolkit/provider.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class AppChoiceChip;
class AppRefreshIndicator;
class AppSearchField;
class AppTopBar;
class CardColumn;
class EventCard;
class ImageLoader;
class MessageStateView;

// Tab 3 of the reader shell: the upcoming events of every library, narrowed by price
// (upcoming, free, paid), city, library and a search text. The filters are shared
// values that outlive the tab; the search text is the tab's own. The list is the last
// answer that arrived, in the service's order; a failed load keeps it. A card opens
// its event; "My registrations" opens the reader's own list (a guest signs in first).
// Embedded by the shell without a page frame of its own; it takes only the container.
class EventsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit EventsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // One request for the filters and the search text as they are now; ends when it
    // has finished (pull to refresh waits for it).
    QCoro::Task<void> load();
    QCoro::Task<void> pickCity();
    QCoro::Task<void> pickLibrary();

    AppTopBar* topBar() const { return m_topBar; }
    AppButton* registrationsButton() const { return m_registrations; }
    AppSearchField* searchField() const { return m_search; }
    // The chip of "upcoming", "free" or "paid".
    AppChoiceChip* priceChip(const QString& filter) const;
    AppChoiceChip* cityChip() const { return m_cityChip; }
    AppChoiceChip* libraryChip() const { return m_libraryChip; }
    // Null while neither a city nor a library is chosen.
    AppChoiceChip* clearChip() const;
    // Null unless the answer held lists no event.
    MessageStateView* emptyState() const;
    QList<EventCard*> cards() const;
    const std::optional<EventsResponse>& lastAnswer() const { return m_answer; }
    AppRefreshIndicator* refreshIndicator() const { return m_refresh; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFilters(QWidget* parent);
    QCoro::Task<void> start();
    void reload();
    void selectPrice(const QString& filter);
    void clearPlace();
    void onEventsState(const ApiStatesModel<EventsResponse>& state);
    void showFilters();
    void showAnswer();
    void openEvent(const Event& event);
    void openRegistrations();

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    AppTopBar* m_topBar = nullptr;
    AppButton* m_registrations = nullptr;
    AppSearchField* m_search = nullptr;
    LatestSearch m_latestSearch;
    QList<AppChoiceChip*> m_priceChips;
    AppChoiceChip* m_cityChip = nullptr;
    AppChoiceChip* m_libraryChip = nullptr;
    AppChoiceChip* m_clearChip = nullptr;
    CardColumn* m_list = nullptr;
    AppRefreshIndicator* m_refresh = nullptr;
    std::optional<EventsResponse> m_answer;
    Subscription m_price;
    Subscription m_city;
    Subscription m_library;
    Subscription m_requestState;
    AfterFirstFrame m_firstFrame;
};
