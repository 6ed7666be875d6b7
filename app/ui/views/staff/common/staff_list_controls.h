#pragma once

// The controls around a paged staff list: its filter chips and its load-more footer.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class AppChoiceChip;
class QScrollArea;

// A row of choice chips that scrolls sideways: one chip per label, "label · count"
// when a count is given, the selected one marked. A click reports its position, also
// for the chip already selected.
class StaffFilterChipRow : public QWidget
{
    Q_OBJECT

public:
    StaffFilterChipRow(const QStringList& labels, std::optional<int> selected, std::function<void(int)> onChoose,
                       QWidget* parent = nullptr);

    QList<AppChoiceChip*> chips() const { return m_chips; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    QList<AppChoiceChip*> m_chips;
    QScrollArea* m_scroll;
};

// A filter chip's label: "label · count" when there is a count, the count written as
// every count is.
QString staffFilterChipLabel(const QString& label, std::optional<qint64> count);

// The chips of a list's filter values, labelled by labelOf and counted by countOf.
template <class T>
StaffFilterChipRow* makeStaffFilterChips(const QList<T>& values, const std::optional<T>& selected,
                                         const std::function<QString(const T&)>& labelOf,
                                         const std::function<std::optional<qint64>(const T&)>& countOf,
                                         const std::function<void(const T&)>& onChoose, QWidget* parent = nullptr)
{
    QStringList labels;
    std::optional<int> selectedAt;
    for (int i = 0; i < values.size(); ++i) {
        labels << staffFilterChipLabel(labelOf(values[i]), countOf ? countOf(values[i]) : std::nullopt);
        if (selected && values[i] == *selected && !selectedAt)
            selectedAt = i;
    }
    return new StaffFilterChipRow(
        labels, selectedAt, [values, onChoose](int at) { onChoose(values.at(at)); }, parent);
}

// The last item of a paged staff list: a spinner while more loads, nothing on the
// last page, else "Load more" (or after a failure "Couldn't load more. Try again").
class StaffLoadMoreFooter : public QWidget
{
    Q_OBJECT

public:
    enum class Shows
    {
        Nothing,
        Spinner,
        LoadMore,
        Retry
    };

    StaffLoadMoreFooter(qint64 page, qint64 lastPage, bool loadingMore, bool loadMoreFailed,
                        std::function<void()> onLoadMore, QWidget* parent = nullptr);

    Shows shows() const { return m_shows; }
    AppButton* button() const { return m_button; }

private:
    Shows m_shows = Shows::Nothing;
    AppButton* m_button = nullptr;
};
