#pragma once

// The dashboard's lower cards: lending activity with its period, the collection,
// books by room, the most borrowed titles and the people.
#include "models/staff/staff_dashboard.h"
#include "toolkit/provider.h"
#include "views/staff/dashboard/dashboard_charts.h"
#include "views/staff/dashboard/dashboard_parts.h"
#include "widgets/selectable_button.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppLabel;
class CardColumn;
class DashboardCard;

// A segmented choice of values on a rounded track; the selected segment is filled teal
// and each reports its selected state. Left/Right move between segments.
class SegmentedChoice : public QWidget
{
    Q_OBJECT

public:
    SegmentedChoice(const QStringList& labels, int selected, bool compact, QWidget* parent = nullptr);

    void setSelected(int index);
    int selected() const { return m_selected; }
    QList<SelectableButton*> segments() const { return m_segments; }

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<SelectableButton*> m_segments;
    int m_selected;
};

// The dashboard's period, 7, 30 or 90 days: it shows the requested period, and choosing
// another sets it and reloads the dashboard (without reading the account again).
class DashboardPeriodPicker : public SegmentedChoice
{
    Q_OBJECT

public:
    DashboardPeriodPicker(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void setPeriod(int days);

    ProviderContainer& m_container;
    Subscription m_period;
};

// The groups of the trend, labelled with their start as the service wrote it.
QList<BarGroup> trendGroups(const StaffInsights& insights);
// The caption under the legend: the period, or the selected point's date.
QString activityCaption(const StaffInsights& insights, std::optional<int> selected);

// The activity card's title, "Lending activity".
QString activityCardTitle();

// "Lending activity": the period picker, issued and returned totals (or the selected
// point's), the caption and the bar chart.
class ActivityCard : public QWidget
{
    Q_OBJECT

public:
    ActivityCard(ProviderContainer& container, QWidget* parent = nullptr);

    // A new answer clears the selection.
    void setInsights(const StaffInsights& insights);
    // The owner's rule: the selected group again clears it, any other selects it.
    void toggle(std::optional<int> index);

    std::optional<int> selection() const { return m_selection; }
    QString caption() const;
    qint64 issuedShown() const;
    qint64 returnedShown() const;
    bool showsEmptyNote() const;
    GroupedBarChart* chart() const { return m_chart; }
    CrossFadeCaption* captionView() const { return m_caption; }
    SegmentedChoice* periodPicker() const { return m_picker; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEmptyNote();
    void showSelection();

    StaffInsights m_insights;
    std::optional<int> m_selection;
    DashboardPeriodPicker* m_picker;
    CountUp* m_issued;
    CountUp* m_returned;
    CrossFadeCaption* m_caption;
    GroupedBarChart* m_chart;
    QWidget* m_emptyNote;
};

// "Collection": the ring of available, on-loan and overdue copies, its legend and
// the counts of titles, rooms and racks.
class CollectionCard : public QWidget
{
    Q_OBJECT

public:
    CollectionCard(ProviderContainer& container, QWidget* parent = nullptr);

    void setDashboard(const StaffDashboard& dashboard);
    // The legend rows as "label value percent".
    QStringList legendTexts() const;
    QStringList chipTexts() const;
    QList<QAbstractButton*> chips() const { return m_chips; }
    DonutChart* ring() const { return m_ring; }

private:
    CountUp* m_centre;
    DonutChart* m_ring;
    QList<AppLabel*> m_values;
    QList<AppLabel*> m_percents;
    QList<AppLabel*> m_labels;
    QList<QAbstractButton*> m_chips;
};

// "Books by Room": a row per room with its books and a bar against the fullest.
class RoomsCard : public QWidget
{
    Q_OBJECT

public:
    RoomsCard(ProviderContainer& container, QWidget* parent = nullptr);

    void setRooms(const QList<StaffRoomCopies>& rooms, bool withLibraryNames);
    QList<QAbstractButton*> rows() const;

private:
    ProviderContainer& m_container;
    CardColumn* m_list;
};

// "Most borrowed": ranked titles with their loans.
class PopularCard : public QWidget
{
    Q_OBJECT

public:
    explicit PopularCard(QWidget* parent = nullptr);

    void setInsights(const StaffInsights& insights);
    QStringList rowTexts() const;

private:
    DashboardCard* m_card;
    CardColumn* m_list;
    QStringList m_rowTexts;
};

// "People": members, librarians (when the answer says) and libraries (for all of them).
class PeopleCard : public QWidget
{
    Q_OBJECT

public:
    explicit PeopleCard(QWidget* parent = nullptr);

    void setDashboard(const StaffDashboard& dashboard);
    QStringList shownTiles() const;

private:
    QList<QWidget*> m_tiles;
    QList<CountUp*> m_counts;
    QStringList m_labels;
};
