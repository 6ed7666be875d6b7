/*
 * Maps a controller's state and records onto Qt rows: headers first, then one row per loaded
 * record, then a footer row that is there in every state. The controller's signals drive it:
 * follow() compares the controller's count, generation and footer state with the copies kept here
 * and answers with a reset, an insertion or a footer change, while refit() resets for edits in
 * place. Row numbers come from the copied count, so it changes only between the begin and end
 * calls of a reset or insertion.
 */
#include "widgets/paged_list_model.h"

#include "providers/paged_list_controller.h"
#include "toolkit/uncaught_errors.h"

// The first match wins: a controller that is loading and still holds an error text counts as
// loading. A complete list of 6 records gets no footer, one of 7 gets the end note.
PagedListFooter pagedListFooterOf(const PagedListControllerBase& controller)
{
    if (controller.isLoading())
        return PagedListFooter::Loading;
    if (controller.errorText())
        return PagedListFooter::Error;
    if (controller.isLoaded() && controller.itemCount() == 0)
        return PagedListFooter::Empty;
    if (controller.isLoaded() && !controller.hasMorePages() && controller.itemCount() > 6)
        return PagedListFooter::End;
    return PagedListFooter::None;
}

QString pagedListEndNote(qint64 total)
{
    // English and Urdu both take the singular for exactly one.
    if (total == 1)
        return QStringLiteral("That’s the only result");
    return QStringLiteral("All %1 results shown").arg(total);
}

PagedListModel::PagedListModel(PagedListControllerBase* controller, int headerCount, RecordText accessibleText,
                               QObject* parent)
    : QAbstractListModel(parent),
      m_controller(controller),
      m_headerCount(headerCount),
      m_accessibleText(std::move(accessibleText)),
      m_recordCount(controller->itemCount()),
      m_generation(controller->generation()),
      m_footer(pagedListFooterOf(*controller))
{
    connect(controller, &PagedListControllerBase::changed, this, guarded("PagedListModel", [this] { follow(); }));
    connect(controller, &PagedListControllerBase::recordsEdited, this,
            guarded("PagedListModel edit", [this] { refit(); }));
}

// Records edited in place may have moved anywhere: every row is read anew. The
// footer follows with the controller's changed().
void PagedListModel::refit()
{
    beginResetModel();
    m_recordCount = m_controller->itemCount();
    endResetModel();
}

void PagedListModel::follow()
{
    const qsizetype count = m_controller->itemCount();
    // A new generation or a smaller count means that the old row numbers no longer hold. After
    // such a reset footerChanged goes out even when the footer is the same as before.
    if (m_controller->generation() != m_generation || count < m_recordCount) {
        beginResetModel();
        m_generation = m_controller->generation();
        m_recordCount = count;
        m_footer = pagedListFooterOf(*m_controller);
        endResetModel();
        Q_EMIT footerChanged(m_footer);
        return;
    }
    if (count > m_recordCount) {
        // With 1 header and 20 records growing to 40, rows 21 to 40 are inserted and the footer
        // moves from row 21 to 41. The footer is therefore compared only afterwards, when
        // footerRow() is right again.
        beginInsertRows({}, recordRow(m_recordCount), recordRow(count - 1));
        m_recordCount = count;
        endInsertRows();
    }
    const PagedListFooter footer = pagedListFooterOf(*m_controller);
    if (footer != m_footer) {
        m_footer = footer;
        const QModelIndex row = index(footerRow());
        Q_EMIT dataChanged(row, row);
        Q_EMIT footerChanged(footer);
    }
}

// Rows are not range-checked: -1, the row of an invalid index, counts as a header, so recordOf()
// gives -1 for it. The view relies on this when nothing is current.
PagedListModel::RowKind PagedListModel::kindOf(int row) const
{
    if (row < m_headerCount)
        return RowKind::Header;
    return row < footerRow() ? RowKind::Record : RowKind::Footer;
}

qsizetype PagedListModel::recordOf(int row) const
{
    return kindOf(row) == RowKind::Record ? row - m_headerCount : -1;
}

int PagedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : footerRow() + 1;
}

QVariant PagedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RowKind kind = kindOf(index.row());
    switch (role) {
    case RowKindRole:
        return int(kind);
    case RecordRole:
        return qlonglong(recordOf(index.row()));
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (kind == RowKind::Record && m_accessibleText)
            return m_accessibleText(recordOf(index.row()));
        if (kind == RowKind::Footer && m_footer == PagedListFooter::End && m_controller)
            return pagedListEndNote(m_controller->total());
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags PagedListModel::flags(const QModelIndex& index) const
{
    if (index.isValid() && kindOf(index.row()) == RowKind::Record)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}
