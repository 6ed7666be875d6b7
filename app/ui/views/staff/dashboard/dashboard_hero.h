#pragma once

// The dashboard's upper half: the hero band with the greeting and headline numbers,
// what needs attention, the revenue teaser and the quick actions.
#include "models/staff/staff_dashboard.h"
#include "models/staff/staff_revenue.h"
#include "models/staff_profile.h"
#include "toolkit/provider.h"
#include "views/staff/dashboard/dashboard_parts.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppLabel;
class SeenTimer;
class StaffLibrarySwitcher;

// A headline number on the hero: the count over its label; a button.
class HeroKpi : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    HeroKpi(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);

    void setValue(qint64 value);
    CountUp* count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    CountUp* m_count;
};

// The teal band at the head of the dashboard's column, its corners rounded.
class DashboardHero : public QWidget
{
    Q_OBJECT

public:
    DashboardHero(ProviderContainer& container, QWidget* parent = nullptr);

    // Shows the kept dashboard (none: no headline numbers) for the profile; the
    // greeting takes the hour of this call.
    void showFor(const std::optional<StaffDashboard>& dashboard, const std::optional<StaffProfile>& profile);
    // Keeps the room of the headline numbers while they are hidden, so the page under
    // the hero stays in place.
    void keepNumbersPlace(bool keep);

    QString greeting() const;
    QString title() const;
    StaffLibrarySwitcher* switcher() const { return m_switcher; }
    QWidget* kpiRow() const { return m_kpiRow; }
    QList<HeroKpi*> kpis() const { return m_kpis; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProviderContainer& m_container;
    AppLabel* m_role;
    AppLabel* m_greeting;
    AppLabel* m_title;
    StaffLibrarySwitcher* m_switcher;
    QWidget* m_kpiRow;
    QList<HeroKpi*> m_kpis;
};

// An icon on a tinted tile with, when active, a halo that grows and fades every
// 1.4 seconds, in `steps` frames, while it is seen.
class PulseIcon : public QWidget
{
    Q_OBJECT

public:
    PulseIcon(AppIcon icon, const QColor& color, bool active, QWidget* parent = nullptr);

    static constexpr int steps = 10;

    // It lies inside the face of `card`, which it then paints under itself: a frame
    // repaints the icon alone.
    void standOn(const SpineCard* card);

    bool isActive() const { return m_active; }
    // Its frames are ticking: active and seen.
    bool isPulsing() const;
    int step() const { return m_step; }
    void advance();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    QColor m_color;
    bool m_active;
    SeenTimer* m_frames = nullptr;
    QPointer<const SpineCard> m_card;
    int m_step = 0;
};

// "Needs attention": overdue loans, return requests and membership requests that
// wait, with their total, or "All caught up".
class DashboardAttention : public QWidget
{
    Q_OBJECT

public:
    DashboardAttention(ProviderContainer& container, QWidget* parent = nullptr);

    void setDashboard(const StaffDashboard& dashboard);

    // The items shown, in order, by their titles.
    QStringList shownItems() const;
    // The total in the header pill; none when it is hidden.
    std::optional<qint64> total() const;
    QWidget* item(int index) const { return m_items.value(index); }
    QWidget* allCaughtUp() const { return m_allCaughtUp; }

private:
    QWidget* m_pill;
    AppLabel* m_pillText;
    QList<SpineCard*> m_items;
    QStringList m_titles;
    QList<CountUp*> m_counts;
    QList<bool> m_entered;
    QWidget* m_allCaughtUp;
};

// The last 30 days' revenue as a card that opens the revenue screen; hidden while no
// report for the selected library is there, and after a failure.
class RevenueTeaser : public QWidget
{
    Q_OBJECT

public:
    RevenueTeaser(ProviderContainer& container, QWidget* parent = nullptr);

    // Follows the report from now on; the dashboard starts it with its first load.
    void start();

    QString amountText() const;
    SpineCard* card() const { return m_card; }

private:
    void showReport(const StaffRevenue& report);

    ProviderContainer& m_container;
    bool m_started = false;
    Subscription m_revenue;
    SpineCard* m_card;
    AppLabel* m_amount;
    QWidget* m_shareBar;
};

// The share of each revenue source across a bar, in the sources' order.
class RevenueShareBar : public QWidget
{
    Q_OBJECT

public:
    RevenueShareBar(qreal height, bool membershipsWhite, QWidget* parent = nullptr);

    void setReport(const StaffRevenue& report);
    // Whether anything was earned: the bar is drawn only then.
    bool hasShares() const { return !m_weights.isEmpty(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_height;
    bool m_membershipsWhite;
    QList<ChartGeometry::ShareWeight> m_weights;
};

// The four quick actions: scan, add books, members, rooms and racks.
class DashboardQuickActions : public QWidget
{
    Q_OBJECT

public:
    DashboardQuickActions(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
