#pragma once

#include <QAbstractListModel>
#include <QPointer>

#include <functional>

class PagedListControllerBase;

// What a paged list shows at its end.
enum class PagedListFooter
{
    None,  // before the first answer, while more pages remain, or a short complete list
    Loading,  // a page is being fetched
    Error,  // the last fetch failed
    Empty,  // the list has no records
    End,  // the whole list is in and it is long enough to say so
};

// The footer a controller's state asks for.
PagedListFooter pagedListFooterOf(const PagedListControllerBase& controller);

// The end note of a complete list of total records (the same text in both languages).
QString pagedListEndNote(qint64 total);

// The rows of a paged list: its header rows, one row per record loaded so far, and
// one footer row. A new page inserts only its own rows; a reset of the controller
// resets the model. The footer row changes with every change of the controller.
class PagedListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        RowKindRole = Qt::UserRole + 1,
        RecordRole
    };
    enum class RowKind
    {
        Header,
        Record,
        Footer
    };
    using RecordText = std::function<QString(qsizetype record)>;

    PagedListModel(PagedListControllerBase* controller, int headerCount, RecordText accessibleText, QObject* parent);

    int headerCount() const { return m_headerCount; }
    qsizetype recordCount() const { return m_recordCount; }
    int footerRow() const { return m_headerCount + int(m_recordCount); }
    int recordRow(qsizetype record) const { return m_headerCount + int(record); }
    RowKind kindOf(int row) const;
    // The record of a row; -1 for a header or the footer.
    qsizetype recordOf(int row) const;
    PagedListFooter footer() const { return m_footer; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The footer row changed what it shows.
    void footerChanged(PagedListFooter footer);

private:
    void follow();
    void refit();

    QPointer<PagedListControllerBase> m_controller;
    int m_headerCount;
    RecordText m_accessibleText;
    qsizetype m_recordCount = 0;
    quint64 m_generation = 0;
    PagedListFooter m_footer = PagedListFooter::None;
};
