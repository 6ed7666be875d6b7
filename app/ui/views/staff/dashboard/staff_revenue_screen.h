#pragma once

#include "models/staff/staff_revenue.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "views/staff/dashboard/chart_geometry.h"
#include "widgets/paged_list_delegate.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppLabel;
class AppRefreshIndicator;
class CardColumn;
class DashboardCard;
class PagedListView;
class QGridLayout;
class QVariantAnimation;
class RevenuePaymentDelegate;
class RevenuePayments;
class RevenueShareBar;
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
// A payment's detail line: the source's label, the subtitle when there is one and the
// date, " · " apart. Under Urdu the subtitle and the date each read in their own order,
// so the date stays whole beside an English name.
QString revenueDetailLine(const RevenueEntry& entry);

// One of the latest payments: the source's badge, the title over the detail line, and
// the amount in green at the end. The list draws these; it measures a row from its
// entry with heightFor, without making one.
class RevenuePaymentRow : public QWidget
{
    Q_OBJECT

public:
    explicit RevenuePaymentRow(const RevenueEntry& entry, QWidget* parent = nullptr);

    // The row's height in a direction, from the entry alone.
    static int heightFor(const RevenueEntry& entry, Qt::LayoutDirection direction);
    // Title, detail line and amount, "|" apart.
    QString text() const { return m_text; }

private:
    QString m_text;
};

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
    MonthlyBars* bars() const { return m_bars; }

private:
    void layTiles(bool wide);
    void showMonth();

    StaffRevenue m_report;
    RevenueTotal* m_total;
    AppLabel* m_caption;
    CardColumn* m_others;
    RevenueShareBar* m_share;
    QGridLayout* m_tileGrid;
    QList<QWidget*> m_tiles;
    int m_columns = 0;
    QWidget* m_outstanding;
    AppLabel* m_outstandingText;
    DashboardCard* m_monthly;
    MonthlyBars* m_bars;
    QList<AppLabel*> m_legend;
    StaffLayoutWatch* m_layout;
};

// Draws the latest payments as one card in slices: the first row holds the card's top
// and its title, the last its bottom, every row its sides; rows after the first stand
// under a thin divider.
class RevenuePaymentDelegate : public PagedListDelegate
{
    Q_OBJECT

public:
    using EntryAt = std::function<const RevenueEntry*(qsizetype record)>;
    using Count = std::function<qsizetype()>;

    RevenuePaymentDelegate(EntryAt entryAt, Count count, QObject* parent = nullptr);
    ~RevenuePaymentDelegate() override;

    int rowHeight(qsizetype record, int width) const override;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const override;
    QString rowAccessibleText(qsizetype record) const override;

    // Where a record's payment row stands in its list row.
    QRect paymentRect(const QRect& row, qsizetype record) const;

private:
    struct Drawn;
    EntryAt m_entryAt;
    Count m_count;
    std::unique_ptr<Drawn> m_drawn;
};

// The revenue of the selected library (or all) over a chosen period. The page is one
// painted list: the controls and the report above are its header, the latest payments
// its rows, drawn as one card, so any number of payments lays out alike.
class StaffRevenueScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StaffRevenueScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~StaffRevenueScreen() override;

    enum class View
    {
        Loading,
        Error,
        Report
    };
    View view() const { return m_view; }
    RevenueReport* report() const { return m_report; }
    SegmentedChoice* periodTabs() const { return m_tabs; }
    QWidget* errorView() const { return m_error; }
    AppRefreshIndicator* refresher() const;
    // The list of the latest payments, and what it shows: each row's text, or the
    // empty card's title when the report has none.
    PagedListView* payments() const { return m_list; }
    RevenuePaymentDelegate* paymentRows() const { return m_rows; }
    QStringList recentTexts() const;

    // Asks for the report again and waits for it; a failure shows in the error view.
    QCoro::Task<void> refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void show(const AsyncValue<StaffRevenue>& value);

    ProviderContainer& m_container;
    RevenuePayments* m_payments;
    RevenuePaymentDelegate* m_rows = nullptr;
    PagedListView* m_list = nullptr;
    QWidget* m_host;
    SegmentedChoice* m_tabs;
    QWidget* m_loading;
    QWidget* m_error = nullptr;
    RevenueReport* m_report = nullptr;
    View m_view = View::Loading;
    bool m_started = false;
    Subscription m_revenue;
    Subscription m_period;
};
