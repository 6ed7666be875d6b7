#pragma once

#include "models/staff/staff_dashboard.h"
#include "providers/api_states.h"
#include "providers/staff_state.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class ActivityCard;
class AppRefreshIndicator;
class CollectionCard;
class DashboardAttention;
class DashboardCard;
class DashboardHero;
class DashboardQuickActions;
class MessageStateView;
class PeopleCard;
class PopularCard;
class QVariantAnimation;
class RevenueTeaser;
class RoomsCard;
class ScrollingPage;

// What the dashboard shows under its hero.
enum class DashboardView
{
    Spinner,
    Error,
    Body,
    NoLibrary
};

// The view for a kept dashboard (or none), the request's state and whether the profile
// lists libraries. Before the first load has begun (IDLE) the spinner shows.
DashboardView chooseDashboardView(bool hasDashboard, States state, bool hasLibraries);

// The column of cards for a dashboard; dimmed while a reload runs.
class DashboardBody : public QWidget
{
    Q_OBJECT

public:
    DashboardBody(ProviderContainer& container, QWidget* parent = nullptr);

    void setDashboard(const StaffDashboard& dashboard);
    void setReloading(bool reloading);
    // The opacity the body is drawn at, or heading to.
    qreal targetOpacity() const { return m_targetOpacity; }

    DashboardAttention* attention() const { return m_attention; }
    RevenueTeaser* teaser() const { return m_teaser; }
    DashboardQuickActions* quickActions() const { return m_quickActions; }
    ActivityCard* activity() const { return m_activity; }
    CollectionCard* collection() const { return m_collection; }
    RoomsCard* rooms() const { return m_rooms; }
    PopularCard* popular() const { return m_popular; }
    PeopleCard* people() const { return m_people; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DashboardAttention* m_attention;
    RevenueTeaser* m_teaser;
    DashboardQuickActions* m_quickActions;
    ActivityCard* m_activity;
    CollectionCard* m_collection;
    RoomsCard* m_rooms;
    PopularCard* m_popular;
    PeopleCard* m_people;
    QWidget* m_veil;
    QVariantAnimation* m_dim;
    qreal m_targetOpacity = 1;
    std::optional<StaffDashboard> m_shown;
};

// The staff area's first tab: the hero, then what needs attention, revenue, quick
// actions and the cards of the library's numbers, all from the one shared dashboard
// request. It keeps the last dashboard it received, so a reload or a failed reload
// leaves the cards in place; after a switch of library or period it shows them only
// once they are for the new choice (a spinner, or the error with "Try again"). While a
// period switch loads or after it failed, the activity card's place holds the spinner
// or the error under the period picker, so another period can still be chosen, and the
// other cards keep their places, blank: the page stays where it was scrolled to.
class StaffDashboardScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StaffDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Loads the dashboard with the account refreshed first.
    QCoro::Task<void> load();

    DashboardView view() const { return m_view; }
    const std::optional<StaffDashboard>& keptDashboard() const { return m_kept; }
    DashboardHero* hero() const { return m_hero; }
    DashboardBody* body() const { return m_body; }
    // The error view while it shows, else null.
    MessageStateView* errorView() const;
    // The activity card's place while a period switch has no figures yet.
    DashboardCard* periodCard() const { return m_periodCard; }
    ScrollingPage* page() const { return m_page; }
    AppRefreshIndicator* refresher() const { return m_refresh; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void placePeriodCard();

    ProviderContainer& m_container;
    ScrollingPage* m_page;
    DashboardHero* m_hero;
    QWidget* m_host;
    DashboardCard* m_periodCard;
    QWidget* m_periodContent;
    QWidget* m_spinner;
    QWidget* m_error = nullptr;
    QWidget* m_noLibrary;
    DashboardBody* m_body;
    AppRefreshIndicator* m_refresh;
    std::optional<StaffDashboard> m_kept;
    // The library and period the kept dashboard was asked for.
    std::optional<StaffDashboardChoice> m_keptFor;
    DashboardView m_view = DashboardView::Spinner;
    States m_lastState = States::Idle;
    QString m_errorMessage;
    Subscription m_state;
    Subscription m_profile;
    Subscription m_selected;
    AfterFirstFrame m_start;
};
