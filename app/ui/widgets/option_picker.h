#pragma once

#include "toolkit/async.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppLabel;
class AppTextField;
class QListView;

// The options of a picker as its list shows them: every option, or only those whose
// label holds the query (trimmed, in any letter case), in their given order.
class OptionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        MarkedRole = Qt::UserRole + 1,
        OptionRole
    };

    OptionListModel(QStringList labels, QList<bool> marked, QObject* parent = nullptr);

    void setQuery(const QString& query);
    // The given option shown in a row.
    qsizetype optionAt(int row) const { return m_visible.value(row, -1); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList m_labels;
    QList<bool> m_marked;
    QList<qsizetype> m_visible;
};

// The content of the option picker's sheet: its title and close button, a search
// field from nine options up, and the list or "No matches". It closes its overlay
// with the chosen option's position among the given options.
class OptionPickerSheet : public QWidget
{
    Q_OBJECT

public:
    // More options than this bring the search field.
    static constexpr int searchAbove = 8;

    OptionPickerSheet(const QString& title, const QStringList& labels, const QList<bool>& marked,
                      QWidget* parent = nullptr);

    AppTextField* searchField() const { return m_search; }
    QListView* list() const { return m_list; }
    AppLabel* noMatches() const { return m_noMatches; }
    // The labels of the rows shown, in order.
    QStringList visibleLabels() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(const QString& query);
    void choose(const QModelIndex& index);
    void moveCurrent(int step);

    OptionListModel* m_model;
    AppTextField* m_search = nullptr;
    QListView* m_list;
    AppLabel* m_noMatches;
};

// Opens the sheet and gives the row's position, or none when it closed without one.
QCoro::Task<std::optional<qsizetype>> pickOption(QWidget* context, QString title, QStringList labels,
                                                 QList<bool> marked);

// Lets the user choose one of options, shown by labelOf, in a sheet at the bottom of
// the window that holds context. The options equal to selected are marked. Completes
// with the chosen option, or none when the sheet was closed (its close button,
// Escape, a click outside) or there is no window. Nothing of an earlier search stays.
template <class T, class LabelOf>
QCoro::Task<std::optional<T>> showOptionPicker(QWidget* context, LabelOf labelOf, QList<T> options, QString title,
                                               std::optional<T> selected = std::nullopt)
{
    QStringList labels;
    QList<bool> marked;
    for (const T& option : options) {
        labels << labelOf(option);
        marked << (selected && option == *selected);
    }
    const std::optional<qsizetype> chosen = co_await pickOption(context, title, labels, marked);
    if (!chosen)
        co_return std::nullopt;
    co_return options.at(*chosen);
}
