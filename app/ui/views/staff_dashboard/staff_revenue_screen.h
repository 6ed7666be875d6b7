#pragma once

#include "models/staff/staff_revenue.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "views/staff_dashboard/chart_geometry.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AppLabel;
class AppRefreshIndicator;
class DashboardCard;
class QGridLayout;
class QVariantAnimation;
class RevenueShareBar;
class ScrollingPage;
class SegmentedChoice;
class StaffLayoutWatch;

// The periods of the revenue screen, in the tabs' order: "30", "90", "365", "all".
QStringList revenuePeriods();
// "In the last 30 days" … "Since the library started on ZARVO".
QString revenuePeriodCaption(const QString& period);
// "No payments", "1 payment", N " payments".
QString paymentCount(qint64 count);
// A source's share of the total as a whole percentage; none when it is 0 (or the
// total is).
std::optional<qint64> sharePercent(double amount, double total);

// The total: it counts up in whole numbers and ends on the amount exactly as taken.
class RevenueTotal : public QWidget
{
    Q_OBJECT

public:
    explicit RevenueTotal(QWidget* parent = nullptr);

    void setTotal(double total, const QString& currency);
    // The text drawn now, and the one it ends on.
    QString shownText() const;
    QString finalText() const;
    void finish();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_total = 0;
    QString m_currency;
    bool m_set = false;
    qreal m_shown = 0;
    QVariantAnimation* m_count;
};

// The last six months as stacked bars; a column is chosen by a click, or from the
// keyboard (Left/Right move, Space chooses).
class MonthlyBars : public QWidget
{
    Q_OBJECT

public:
    explicit MonthlyBars(QWidget* parent = nullptr);

    void setMonths(const QList<RevenueMonth>& months);
    void setSelected(std::optional<int> selected);
    std::optional<int> selected() const { return m_selected; }
    void finish();

    // Where month i's bar stands now, as a share of the bar area, and how opaque it is.
    qreal shownHeight(int index) const;
    qreal shownOpacity(int index) const;
    // The bars' move to their heights (600 ms) and the fade of the months not chosen
    // (150 ms), for tests to drive.
    QVariantAnimation* heightMove() const { return m_grow; }
    QVariantAnimation* fade() const { return m_fade; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void columnChosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<RevenueMonth> m_months;
    std::optional<int> m_selected;
    int m_cursor = 0;
    // Each bar moves from the share it showed to its new one; a month new to the list
    // grows from 0.
    QList<qreal> m_heightsFrom;
    QList<qreal> m_heights;
    QVariantAnimation* m_grow;
    QList<qreal> m_opacityFrom;
    QVariantAnimation* m_fade;
};

// The report: total, source tiles, unpaid fines, months and latest payments. A new
// report of the same choice (a refresh) keeps the chosen month while it exists.
class RevenueReport : public QWidget
{
    Q_OBJECT

public:
    explicit RevenueReport(QWidget* parent = nullptr);

    void setReport(const StaffRevenue& report, const QString& period);
    // The month chosen in the monthly card; a second choice of it clears it.
    void chooseMonth(int index);

    RevenueTotal* total() const { return m_total; }
    std::optional<int> selectedMonth() const { return m_bars->selected(); }
    QString monthlySubtitle() const;
    QStringList legendTexts() const;
    QStringList tileTexts() const;
    // The tiles per row as laid out now.
    int tileColumns() const { return m_columns; }
    bool showsOutstanding() const;
    QStringList recentTexts() const;
    MonthlyBars* bars() const { return m_bars; }

private:
    void layTiles(bool wide);
    void showMonth();

    StaffRevenue m_report;
    RevenueTotal* m_total;
    AppLabel* m_caption;
    QWidget* m_others;
    RevenueShareBar* m_share;
    QGridLayout* m_tileGrid;
    QList<QWidget*> m_tiles;
    int m_columns = 0;
    QWidget* m_outstanding;
    AppLabel* m_outstandingText;
    DashboardCard* m_monthly;
    MonthlyBars* m_bars;
    QList<AppLabel*> m_legend;
    QWidget* m_recent;
    QStringList m_recentTexts;
    StaffLayoutWatch* m_layout;
};

// The revenue of the selected library (or all) over a chosen period.
class StaffRevenueScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StaffRevenueScreen(ProviderContainer& container, QWidget* parent = nullptr);

    enum class View { Loading, Error, Report };
    View view() const { return m_view; }
    RevenueReport* report() const { return m_report; }
    SegmentedChoice* periodTabs() const { return m_tabs; }
    QWidget* errorView() const { return m_error; }
    AppRefreshIndicator* refresher() const { return m_refresh; }

    // Asks for the report again and waits for it; a failure shows in the error view.
    QCoro::Task<void> refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void show(const AsyncValue<StaffRevenue>& value);

    ProviderContainer& m_container;
    ScrollingPage* m_page;
    QWidget* m_host;
    SegmentedChoice* m_tabs;
    QWidget* m_loading;
    QWidget* m_error = nullptr;
    RevenueReport* m_report = nullptr;
    AppRefreshIndicator* m_refresh;
    View m_view = View::Loading;
    bool m_started = false;
    Subscription m_revenue;
    Subscription m_period;
};
