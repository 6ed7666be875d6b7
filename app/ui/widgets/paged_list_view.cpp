/*
 * Shows a paged list as one scrolling column in which record rows are painted through the
 * delegate, while header rows and the footer are real child widgets of the viewport. Model signals
 * lead to measuring and then to relayout(), which sets the scroll range and places the widgets;
 * painting, hit testing, scrolling to a row and the accessibility items read the geometry this
 * leaves behind. Scrolling near the end, or trying to scroll a list too short for it, asks the
 * controller for the next page. Clicks, swipes and keys end as signals naming a record; the view
 * itself opens and removes nothing.
 */
#include "widgets/paged_list_view.h"

#include "l10n/app_localizations.h"
#include "providers/paged_list_controller.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/app_theme.h"
#include "toolkit/tab_round.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/bare_layout.h"
#include "widgets/kit_accessible.h"
#include "widgets/message_state_view.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/paint_util.h"
#include "widgets/progress_spinner.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEasingCurve>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Delegate

void PagedListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Headers and the footer carry -1 here and draw nothing, being widgets of their own. The
    // view's paintEvent() calls paintRow() directly; this is the route for callers that know only
    // the Qt delegate interface.
    const qsizetype record = index.data(PagedListModel::RecordRole).toLongLong();
    if (record >= 0)
        paintRow(painter, option, record);
}

QSize PagedListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const qsizetype record = index.data(PagedListModel::RecordRole).toLongLong();
    return QSize(option.rect.width(), record >= 0 ? rowHeight(record, option.rect.width()) : 0);
}

bool PagedListDelegate::isCurrentItem(const QStyleOptionViewItem& option, int item)
{
    // The focus state is set by rowOption() for the current row alone, so comparing the item
    // number is enough here. A widget that is no PagedListView gives false.
    const auto* view = qobject_cast<const PagedListView*>(option.widget);
    return (option.state & QStyle::State_HasFocus) && view && view->currentItem() == item;
}

// ---------------------------------------------------------------------------
// Accessibility: the list and one item per item of a row, in reading order (header
// rows and the footer are their widgets' own).

namespace {

// One item of a row as assistive technology sees it. It holds only numbers and a guarded pointer
// to the view and looks everything up when asked, so what depends on the record asks isValid()
// first: the view may be gone or the list may have become shorter.
class PagedItemAccessible : public QAccessibleInterface
{
public:
    PagedItemAccessible(PagedListView* view, qsizetype record, int item) : m_view(view), m_record(record), m_item(item)
    { }

    qsizetype record() const { return m_record; }
    int item() const { return m_item; }

    bool isValid() const override
    {
        return m_view && m_record < m_view->listModel()->recordCount()
            && m_item < m_view->recordDelegate()->itemCount(m_record);
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override { }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        return m_view->recordDelegate()->itemAccessibleText(m_record, m_item);
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_view->itemRect(m_record, m_item);
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        // A row has one index however many items it shows, so focus and selection go only to the
        // item that currentItem() names.
        const bool current = m_view->currentIndex() == index() && m_view->currentItem() == m_item;
        state.focusable = true;
        state.selectable = true;
        state.focused = m_view->hasFocus() && current;
        state.selected = current && m_view->selectionModel()->isSelected(index());
        state.offscreen = !m_view->viewport()->rect().intersects(m_view->itemRect(m_record, m_item));
        return state;
    }

private:
    QModelIndex index() const { return m_view->listModel()->index(m_view->listModel()->recordRow(m_record)); }

    QPointer<PagedListView> m_view;
    qsizetype m_record;
    int m_item;
};

// Children are numbered as headers, then the items of the record rows, then the footer. With 1
// header and rows of 3, 3 and 2 items there are 10 children: 0 is the header, 1 to 8 are the
// items, 9 is the footer. child(), indexOfChild() and indexOf() must agree on this numbering,
// since a focus event names an item by its number.
class PagedListAccessible : public QAccessibleWidget
{
public:
    explicit PagedListAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) { }
    ~PagedListAccessible() override { forgetItems(); }

    int childCount() const override
    {
        const PagedListModel* model = view()->listModel();
        return model->headerCount() + int(itemsBefore(model->recordCount())) + 1;
    }

    QAccessibleInterface* child(int index) const override
    {
        // In the list of 10 children, index 5 leaves 4 after the header; the first row takes 3,
        // leaving 1, so the answer is item 1 of record 1. Index 9 comes down to exactly 0 after
        // the last row, which is the footer; anything more is out of range.
        const PagedListModel* model = view()->listModel();
        if (index < 0)
            return nullptr;
        if (index < model->headerCount())
            return QAccessible::queryAccessibleInterface(view()->headerWidget(index));
        // The items of the rows one after another, then the footer.
        qint64 left = index - model->headerCount();
        for (qsizetype record = 0; record < model->recordCount(); ++record) {
            const int items = view()->recordDelegate()->itemCount(record);
            if (left < items)
                return itemInterface(record, int(left));
            left -= items;
        }
        return left == 0 ? QAccessible::queryAccessibleInterface(view()->footerWidget()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        syncItems();
        for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return indexOf(it.key().first, it.key().second);
        }
        const PagedListModel* model = view()->listModel();
        for (int row = 0; row < model->headerCount(); ++row) {
            // Both sides can be null, for an item without an object and for a header that was
            // deleted, and two nulls must not count as a match.
            if (child->object() && child->object() == view()->headerWidget(row))
                return row;
        }
        if (child->object() && child->object() == view()->footerWidget())
            return childCount() - 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
        // A point in a header or the footer has no record and is resolved through its row; a point
        // between two items of a row hits no child.
        const qsizetype record = view()->recordAt(point);
        if (record < 0) {
            const QModelIndex index = view()->indexAt(point);
            if (!index.isValid())
                return nullptr;
            const bool header = view()->listModel()->kindOf(index.row()) == PagedListModel::RowKind::Header;
            return child(header ? index.row() : childCount() - 1);
        }
        for (int item = 0; item < view()->recordDelegate()->itemCount(record); ++item) {
            if (view()->itemRect(record, item).contains(point))
                return itemInterface(record, item);
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const qsizetype record = view()->listModel()->recordOf(view()->currentIndex().row());
        return record >= 0 && view()->hasFocus() ? itemInterface(record, view()->currentItem()) : nullptr;
    }

    // Where an item stands among the list's children.
    int indexOf(qsizetype record, int item) const
    {
        return view()->listModel()->headerCount() + int(itemsBefore(record)) + item;
    }

private:
    PagedListView* view() const { return static_cast<PagedListView*>(widget()); }

    qint64 itemsBefore(qsizetype record) const
    {
        qint64 items = 0;
        for (qsizetype before = 0; before < record; ++before)
            items += view()->recordDelegate()->itemCount(before);
        return items;
    }

    // Makes an item on first request and hands out the same one afterwards, which indexOfChild()
    // needs for its comparison of pointers. Qt's registry owns the interface; the hash keeps just
    // the id, through which forgetItems() has it deleted.
    QAccessibleInterface* itemInterface(qsizetype record, int item) const
    {
        syncItems();
        auto id = m_items.constFind({record, item});
        if (id == m_items.constEnd())
            id = m_items.insert(
                {record, item},
                QAccessible::registerAccessibleInterface(new PagedItemAccessible(view(), record, item)));
        return QAccessible::accessibleInterface(*id);
    }

    // A reset renumbers the records: the items made before it go.
    void syncItems() const
    {
        const quint64 generation = view()->controller() ? view()->controller()->generation() : 0;
        if (generation != m_generation) {
            forgetItems();
            m_generation = generation;
        }
    }
    void forgetItems() const
    {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }

    mutable QHash<std::pair<qsizetype, int>, QAccessible::Id> m_items;
    mutable quint64 m_generation = 0;
};

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// View

PagedListView::PagedListView(PagedListControllerBase* controller, PagedListDelegate* delegate,
                             const PagedListViewOptions& options, QWidget* parent)
    : QAbstractItemView(parent),
      m_controller(controller),
      m_delegate(delegate),
      m_options(options)
{
    readThrough<PagedListView, PagedListAccessible>();
    AppTheme::keepScrollBarsBeside(this);

    // The delegate is held through a guarded pointer because the model asks for text on demand,
    // and both are children of the view that are destroyed one after the other.
    m_model = new PagedListModel(
        controller, int(options.headers.size()),
        [delegate = QPointer<PagedListDelegate>(delegate)](qsizetype record) {
            return delegate ? delegate->rowAccessibleText(record) : QString();
        },
        this);
    m_footer = new QWidget(viewport());
    m_footer->setObjectName(QStringLiteral("pagedListFooter"));
    // Its "Load more" and "Try again" lie under the rows: the keyboard reaches them after.
    takeTurnAfterHolder(m_footer);
    auto* footerLayout = bareColumn(m_footer);
    m_loadingFooter = new QWidget(m_footer);
    m_loadingFooter->setObjectName(QStringLiteral("pagedListLoading"));
    auto* spinnerBox = new QVBoxLayout(m_loadingFooter);
    spinnerBox->setContentsMargins(0, int(24_h), 0, int(24_h));
    spinnerBox->addWidget(new ProgressSpinner(AppColors::primary, m_loadingFooter), 0, Qt::AlignCenter);
    m_loadingFooter->hide();
    footerLayout->addWidget(m_loadingFooter);
    // setItemDelegate() takes no ownership, so the view becomes the delegate's parent.
    delegate->setParent(this);
    setItemDelegate(delegate);

    setObjectName(QStringLiteral("pagedList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(24);

    for (QWidget* header : options.headers) {
        // Inside the viewport the headers move along when scrollContentsBy() scrolls it. Giving a
        // widget a new parent hides it, hence the show(). The order here is that of the header
        // rows in the model.
        header->setParent(viewport());
        header->show();
        m_headers << header;
    }
    // Set before the connections below: Qt runs slots in the order they were connected, so the
    // base class has dealt with an insertion or a reset before these handlers run.
    setModel(m_model);
    connect(m_model, &PagedListModel::footerChanged, this,
            guarded("PagedListView footer", [this](PagedListFooter footer) { rebuildFooter(footer); }));
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            guarded("PagedListView rows", [this](const QModelIndex&, int first, int last) {
                // The new rows must be measured first, because relayout() reads the bottom of the
                // last record from the table they extend.
                measureNewRows(first, last);
                relayout();
                // Only the new rows need drawing, when any of them shows.
                const QRect added = recordRect(m_model->recordOf(first)).united(recordRect(m_model->recordOf(last)));
                if (added.intersects(viewport()->rect()))
                    viewport()->update(added);
            }));
    connect(m_model, &QAbstractItemModel::modelReset, this, guarded("PagedListView reset", [this] {
                // Row numbers from before mean nothing now.
                m_pressed = -1;
                m_hovered = -1;
                // A drag under way ends with the reset: with nothing pressed or swiped, the
                // release that follows is neither a swipe nor a click.
                m_swiping = false;
                if (m_slideBack)
                    m_slideBack->stop();
                m_swiped = -1;
                m_swipeOffset = 0;
                // No content width is negative, so this makes relayout() measure the rows again
                // even at an unchanged width.
                m_measuredWidth = -1;
                relayout();
                viewport()->update();
            }));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            guarded("PagedListView scroll", [this] { scrolled(); }));

    // Brings a row that was not dragged far enough back to 0 by way of setSwipeOffset().
    m_slideBack = new QVariantAnimation(this);
    m_slideBack->setDuration(200);
    m_slideBack->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slideBack, &QVariantAnimation::valueChanged, this,
            guarded("PagedListView slide back", [this](const QVariant& value) { setSwipeOffset(value.toReal()); }));
    connect(m_slideBack, &QVariantAnimation::finished, this, guarded("PagedListView slid back", [this] {
                // A new drag owns m_swiped for as long as it lasts.
                if (!m_swiping)
                    m_swiped = -1;
            }));

    // A refresh may be asked for after the controller is gone; then there is nothing to wait for
    // and the task ends at once.
    QPointer<PagedListControllerBase> source(controller);
    m_refresh = new AppRefreshIndicator(this, [source]() -> QCoro::Task<void> {
        if (source)
            co_await source->reset();
    });
    // The model worked out its first footer in its constructor, with no signal, so the first build
    // is made by hand.
    rebuildFooter(m_model->footer());
}

PagedListView::~PagedListView() = default;

// --- measuring and placing ---------------------------------------------------

void PagedListView::setSideInset(int side)
{
    if (side == m_sideInset)
        return;
    // On a wide window maxContentWidth may still set the width, so that the rows only shift
    // sideways and keep their measured heights; otherwise relayout() sees the new width and
    // measures again. Rows are painted and are not widgets, so the shift needs a full repaint.
    m_sideInset = side;
    relayout();
    viewport()->update();
}

// The width that records, headers and footer share: the room between the paddings and side insets,
// cut to maxContentWidth when that is above 0. In a viewport of 1200 with paddings of 16, no inset
// and a maximum of 720, the room is 1168, the width 720 and contentLeft() 16 + 224 = 240.
int PagedListView::contentWidth() const
{
    const int room = qMax(
        0, viewport()->width() - int(m_options.padding.left()) - int(m_options.padding.right()) - 2 * m_sideInset);
    return m_options.maxContentWidth > 0 ? qMin(room, m_options.maxContentWidth) : room;
}

int PagedListView::contentLeft() const
{
    const int room = qMax(
        0, viewport()->width() - int(m_options.padding.left()) - int(m_options.padding.right()) - 2 * m_sideInset);
    return m_sideInset + int(m_options.padding.left()) + (room - contentWidth()) / 2;
}

// Tops and bottoms from here to contentHeight() count from the start of the whole content;
// contentRect() turns them into viewport positions by taking off the scroll offset.
int PagedListView::recordsTop() const
{
    int top = int(m_options.padding.top());
    for (int height : m_headerHeights)
        top += height;
    return top;
}

// m_recordEnds holds each record's bottom, counted from recordsTop(). Heights of 80, 100 and 60
// give 80, 180 and 240, so record 1 runs from 80 to 180. With a fixed height the table stays empty
// and the position is a product. The record must have been measured; there is no check here.
int PagedListView::recordTop(qsizetype record) const
{
    if (m_fixedHeight > 0)
        return recordsTop() + int(record) * m_fixedHeight;
    return recordsTop() + int(record > 0 ? m_recordEnds[size_t(record - 1)] : 0);
}

int PagedListView::recordBottom(qsizetype record) const
{
    if (m_fixedHeight > 0)
        return recordsTop() + int(record + 1) * m_fixedHeight;
    return recordsTop() + int(m_recordEnds[size_t(record)]);
}

int PagedListView::contentHeight() const
{
    const qsizetype count = m_model->recordCount();
    const int recordsEnd = count > 0 ? recordBottom(count - 1) : recordsTop();
    return recordsEnd + m_footerHeight + int(m_options.padding.bottom());
}

QRect PagedListView::contentRect(int top, int height) const
{
    return QRect(contentLeft(), top - verticalOffset(), contentWidth(), height);
}

// m_measuredWidth is the width the heights belong to, and relayout() compares against it to tell
// when they are stale. It has to be set before measureNewRows(), which does nothing while it is
// negative.
void PagedListView::measureAll()
{
    m_measuredWidth = contentWidth();
    m_fixedHeight = m_delegate->fixedRowHeight();
    m_recordEnds.clear();
    if (m_fixedHeight <= 0 && m_model->recordCount() > 0)
        measureNewRows(m_model->recordRow(0), m_model->recordRow(m_model->recordCount() - 1));
}

// Only the rows of the new page are measured; the ones above keep their heights.
void PagedListView::measureNewRows(int firstRow, int lastRow)
{
    // Without a measured width nothing is added, and the relayout() that follows an insertion
    // measures the whole list instead. The rows must directly follow those already in the table,
    // as each end builds on the one before.
    if (m_fixedHeight <= 0 && m_measuredWidth >= 0) {
        m_recordEnds.reserve(size_t(m_model->recordCount()));
        for (int row = firstRow; row <= lastRow; ++row) {
            const qsizetype record = m_model->recordOf(row);
            const qint64 above = m_recordEnds.empty() ? 0 : m_recordEnds.back();
            m_recordEnds.push_back(above + m_delegate->rowHeight(record, m_measuredWidth));
        }
    }
}

void PagedListView::relayout()
{
    if (m_measuredWidth != contentWidth())
        measureAll();
    const int width = contentWidth();
    // A hidden widget takes no room. isHidden() is asked rather than isVisible(), which is also
    // false for the children of a list that has not been shown yet.
    auto heightOf = [width](QWidget* widget) {
        if (!widget || widget->isHidden())
            return 0;
        const int forWidth = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
        return qMax(forWidth >= 0 ? forWidth : widget->sizeHint().height(), widget->minimumHeight());
    };
    const int recordsTopBefore = recordsTop();
    m_headerHeights.clear();
    for (const QPointer<QWidget>& header : std::as_const(m_headers))
        m_headerHeights.push_back(heightOf(header));
    m_footerHeight = heightOf(m_footer);
    // Painted rows move with the headers above them: what was drawn there is stale.
    if (recordsTop() != recordsTopBefore)
        viewport()->update();

    // A change of the range alone is not a scroll: it must not ask for a page.
    m_settingRange = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // The highest value puts the content's end at the viewport's bottom: 3000 of content in a
    // viewport of 800 gives 2200, and content that fits gives 0.
    bar->setRange(0, qMax(0, contentHeight() - viewport()->height()));
    m_settingRange = false;
    // Comes after the range, which may have lowered the scroll value that contentRect() subtracts.
    placeWidgets();
}

void PagedListView::placeWidgets()
{
    int top = int(m_options.padding.top());
    for (size_t i = 0; i < m_headerHeights.size(); ++i) {
        if (QWidget* header = m_headers.value(qsizetype(i)))
            header->setGeometry(contentRect(top, m_headerHeights[i]));
        top += m_headerHeights[i];
    }
    const qsizetype count = m_model->recordCount();
    m_footer->setGeometry(contentRect(count > 0 ? recordBottom(count - 1) : recordsTop(), m_footerHeight));
}

void PagedListView::rebuildFooter(PagedListFooter footer)
{
    // The spinner stays for the next page; the other states are made when they come.
    // The old content may be the button whose click got here: it goes on the next turn.
    // The keyboard on it ("Load more" reached by Tab, which scrolls to the end and so
    // loads) stays with the list rather than going on to the window's next control.
    if (m_footer->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    for (QWidget* old : m_footer->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (old == m_loadingFooter)
            continue;
        old->hide();
        old->deleteLater();
    }
    auto* layout = static_cast<QVBoxLayout*>(m_footer->layout());
    // A footer from footerFor replaces the built-in one for that state, the spinner included; a
    // null answer keeps the built-in one. It joins the layout below and is discarded like the
    // others at the next rebuild.
    QWidget* content = m_options.footerFor ? m_options.footerFor(footer, m_footer) : nullptr;
    m_loadingFooter->setVisible(footer == PagedListFooter::Loading && !content);
    switch (content ? PagedListFooter::None : footer) {
    case PagedListFooter::None:
    case PagedListFooter::Loading:
        break;
    case PagedListFooter::Error: {
        const QString message = m_controller ? m_controller->errorText().value_or(QString()) : QString();
        // The title is the same in both languages.
        content = new MessageStateView(
            m_options.emptyIcon, QStringLiteral("Couldn’t load this list. Check your connection and try again."),
            {.message = message,
             .actionLabel = tr2(QStringLiteral("Try again"), QStringLiteral("دوبارہ کوشش کریں")),
             .onAction =
                 [this] {
                     if (!m_controller)
                         return;
                     // Records in place: the failed page again; none: the list anew.
                     if (m_controller->itemCount() > 0)
                         spawn(m_controller->loadMore(), QStringLiteral("PagedListView"));
                     else
                         spawn(m_controller->reset(), QStringLiteral("PagedListView"));
                 },
             .compact = true},
            m_footer);
        content->setObjectName(QStringLiteral("pagedListError"));
        break;
    }
    case PagedListFooter::Empty:
        content = new MessageStateView(m_options.emptyIcon, m_options.emptyTitle,
                                       {.message = m_options.emptyMessage, .compact = true}, m_footer);
        content->setObjectName(QStringLiteral("pagedListEmpty"));
        break;
    case PagedListFooter::End: {
        // English in both languages; only the singular follows the language.
        auto* note = new AppLabel(pagedListEndNote(m_controller ? m_controller->total() : 0),
                                  appTextStyle(TypeScale::note, {.color = AppColors::muted}), m_footer);
        note->setAlignment(Qt::AlignCenter);
        note->setLayoutDirection(Qt::LeftToRight);
        note->setContentsMargins(0, int(16_h), 0, int(16_h));
        note->setObjectName(QStringLiteral("pagedListEndNote"));
        content = note;
        break;
    }
    }
    if (content)
        layout->addWidget(content);
    // The layout must take in the new content now, or relayout() could measure the footer by its
    // old size hint.
    layout->activate();
    // The footer widget repaints itself; the rows above it stay as they are.
    relayout();
}

// --- geometry of rows --------------------------------------------------------

qsizetype PagedListView::recordAt(const QPoint& point) const
{
    // The result is -1 beside the column, over a header and below the last record. The point may
    // lie outside the viewport, which moveCursor() makes use of.
    const qsizetype count = m_model->recordCount();
    if (count == 0 || point.x() < contentLeft() || point.x() >= contentLeft() + contentWidth())
        return -1;
    const qint64 y = qint64(point.y()) + verticalOffset() - recordsTop();
    if (y < 0)
        return -1;
    qsizetype record;
    if (m_fixedHeight > 0) {
        record = qsizetype(y / m_fixedHeight);
    } else {
        // The first end beyond y marks the record: with ends of 80, 180 and 240, y 79 is record 0,
        // y 80 is already record 1, and y 240 gives 3, which is past the last record and becomes
        // -1.
        const auto it = std::upper_bound(m_recordEnds.begin(), m_recordEnds.end(), y);
        record = qsizetype(it - m_recordEnds.begin());
    }
    return record < count ? record : -1;
}

// The empty rectangle for a record out of range lets callers pass -1 or an outdated number on to
// update() without a check of their own.
QRect PagedListView::recordRect(qsizetype record) const
{
    if (record < 0 || record >= m_model->recordCount())
        return {};
    const int top = recordTop(record);
    return contentRect(top, recordBottom(record) - top);
}

QRect PagedListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    switch (m_model->kindOf(index.row())) {
    case PagedListModel::RowKind::Header:
        return m_headers.value(index.row()) ? m_headers.value(index.row())->geometry() : QRect();
    case PagedListModel::RowKind::Footer:
        return m_footer->geometry();
    case PagedListModel::RowKind::Record:
        break;
    }
    return recordRect(m_model->recordOf(index.row()));
}

QModelIndex PagedListView::indexAt(const QPoint& point) const
{
    const qsizetype record = recordAt(point);
    if (record >= 0)
        return m_model->index(m_model->recordRow(record));
    for (int row = 0; row < m_headers.size(); ++row) {
        if (m_headers[row] && m_headers[row]->geometry().contains(point))
            return m_model->index(row);
    }
    if (m_footer->geometry().contains(point))
        return m_model->index(m_model->footerRow());
    return {};
}

void PagedListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    switch (hint) {
    case PositionAtTop:
        bar->setValue(bar->value() + rect.top());
        break;
    case PositionAtBottom:
        bar->setValue(bar->value() + rect.bottom() + 1 - height);
        break;
    case PositionAtCenter:
        bar->setValue(bar->value() + rect.center().y() - height / 2);
        break;
    // A row partly below moves up just far enough: in a viewport of 600, a row from 500 to 700
    // scrolls by min(500, 100) = 100. A row of 800 starting at 50 scrolls by min(50, 250) = 50, so
    // that its top shows rather than its end.
    case EnsureVisible:
        // Up to the first record: the header rows above it come into view too.
        if (rect.top() < 0 && index.row() == m_model->recordRow(0))
            bar->setValue(0);
        else if (rect.top() < 0)
            bar->setValue(bar->value() + rect.top());
        else if (rect.bottom() >= height)
            bar->setValue(bar->value() + qMin(rect.top(), rect.bottom() + 1 - height));
        break;
    }
}

QModelIndex PagedListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const qsizetype count = m_model->recordCount();
    if (count == 0)
        return {};
    // This is -1 when nothing is current or the current row is not a record; a step down or up
    // then goes to the first record.
    const qsizetype current = m_model->recordOf(currentIndex().row());
    const int page = viewport()->height();
    qsizetype next = current;
    switch (cursorAction) {
    case MoveDown:
    case MoveNext:
        next = current < 0 ? 0 : current + 1;
        break;
    case MoveUp:
    case MovePrevious:
        next = current < 0 ? 0 : current - 1;
        break;
    case MovePageDown: {
        // Lands on the record a viewport height below the current one's top: with rows of 100 in a
        // viewport of 600, record 3 leads to record 9. A point under the last record gives the
        // last one; MovePageUp mirrors this, ending at the first.
        const qsizetype below = recordAt(QPoint(contentLeft(), recordRect(qMax<qsizetype>(current, 0)).top() + page));
        next = below >= 0 ? below : count - 1;
        break;
    }
    case MovePageUp: {
        const qsizetype above = recordAt(QPoint(contentLeft(), recordRect(qMax<qsizetype>(current, 0)).top() - page));
        next = above >= 0 ? above : 0;
        break;
    }
    case MoveHome:
        next = 0;
        break;
    case MoveEnd:
        next = count - 1;
        break;
    default:
        break;
    }
    // The clamp stops steps past either end, and turns -1 from an action not handled here into the
    // first record.
    return m_model->index(m_model->recordRow(std::clamp<qsizetype>(next, 0, count - 1)));
}

int PagedListView::horizontalOffset() const
{
    return 0;
}

int PagedListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool PagedListView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void PagedListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const qsizetype record = recordAt(rect.topLeft());
    if (record >= 0)
        selectionModel()->select(m_model->index(m_model->recordRow(record)), command);
}

QRegion PagedListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QModelIndex& index : selection.indexes())
        region += visualRect(index);
    return region;
}

void PagedListView::updateGeometries()
{
    runGuarded("PagedListView::updateGeometries", [&] {
        relayout();
        QAbstractItemView::updateGeometries();
    });
}

void PagedListView::scrollContentsBy(int dx, int dy)
{
    runGuarded("PagedListView::scrollContentsBy", [&] {
        // Moves the header and footer widgets too.
        viewport()->scroll(dx, dy);
    });
}

void PagedListView::resizeEvent(QResizeEvent* event)
{
    runGuarded("PagedListView::resizeEvent", [&] {
        QAbstractItemView::resizeEvent(event);
        relayout();
    });
}

void PagedListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    runGuarded("PagedListView::currentChanged", [&] {
        QAbstractItemView::currentChanged(current, previous);
        announceCurrent();
    });
}

int PagedListView::currentItem() const
{
    // The stored number is bounded on reading, not when the row changes. From item 2 of a row with
    // three, moving to a row with one reads 0, and moving on to another row of three reads 2
    // again.
    const qsizetype record = m_model->recordOf(currentIndex().row());
    const int items = record >= 0 ? m_delegate->itemCount(record) : 1;
    return qBound(0, m_currentItem, qMax(0, items - 1));
}

void PagedListView::setCurrentItem(int item)
{
    const int before = currentItem();
    m_currentItem = qMax(0, item);
    if (currentItem() == before)
        return;
    viewport()->update(recordRect(m_model->recordOf(currentIndex().row())));
    announceCurrent();
    Q_EMIT currentItemChanged(currentItem());
}

QRect PagedListView::itemRect(qsizetype record, int item) const
{
    if (record < 0 || record >= m_model->recordCount())
        return {};
    return m_delegate->itemRect(rowOption(record), record, item);
}

// Left and Right step through the items of the current row as they stand on screen.
bool PagedListView::moveCurrentItem(int key)
{
    const qsizetype record = m_model->recordOf(currentIndex().row());
    // False leaves the key to the base class. In a row with several items the answer is true even
    // at its end, where the key is used up without moving.
    if (record < 0 || m_delegate->itemCount(record) < 2)
        return false;
    // Left goes forward under right-to-left, where the next item stands to the left.
    const bool forward = (key == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight);
    setCurrentItem(qBound(0, currentItem() + (forward ? 1 : -1), m_delegate->itemCount(record) - 1));
    return true;
}

// Assistive technology follows the keyboard from item to item. Told whether or not
// it is listening now: a screen reader may be started at any time.
void PagedListView::announceCurrent()
{
    const qsizetype record = m_model->recordOf(currentIndex().row());
    if (record < 0 || !hasFocus())
        return;
    const auto* list = dynamic_cast<const PagedListAccessible*>(QAccessible::queryAccessibleInterface(this));
    if (!list)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(list->indexOf(record, currentItem()));
    QAccessible::updateAccessibility(&event);
}

// --- drawing -----------------------------------------------------------------

QStyleOptionViewItem PagedListView::rowOption(qsizetype record) const
{
    QStyleOptionViewItem option;
    // Fills in the widget among other things, which isCurrentItem() and repaintTarget() read. The
    // state is set anew below from the list's own pressed, hovered and current rows.
    initViewItemOption(&option);
    const QModelIndex index = m_model->index(m_model->recordRow(record));
    option.index = index;
    option.rect = recordRect(record);
    option.direction = layoutDirection();
    option.state = isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
    if (selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    if (index == currentIndex() && hasFocus())
        option.state |= QStyle::State_HasFocus;
    if (record == m_hovered)
        option.state |= QStyle::State_MouseOver;
    if (record == m_pressed)
        option.state |= QStyle::State_Sunken;
    return option;
}

void PagedListView::paintEvent(QPaintEvent* event)
{
    runGuarded("PagedListView::paintEvent", [&] {
        const qsizetype count = m_model->recordCount();
        if (count == 0)
            return;
        const QRect area = event->rect();
        const int left = contentLeft();
        // The repaint may begin over the headers, where recordAt() finds nothing, so the search
        // starts no higher than the first record's top. When it begins below the last record there
        // is nothing to draw.
        qsizetype first = recordAt(QPoint(left, qMax(area.top(), recordTop(0) - verticalOffset())));
        if (first < 0)
            return;
        QPainter painter(viewport());
        // Delegates may skip what lies outside (PagedListDelegate::exposes).
        painter.setClipRegion(event->region());
        for (qsizetype record = first; record < count; ++record) {
            const QStyleOptionViewItem option = rowOption(record);
            if (option.rect.top() > area.bottom())
                break;
            // Keeps the clip and the shift of a swiped row from reaching the rows painted after
            // it.
            painter.save();
            if (record == m_swiped && m_swipeOffset > 0) {
                // The row slides towards its start over what lies behind it.
                paintSwipeBackground(painter, option);
                // The clip is set before the shift, so it stays on the row's own place and the
                // part that slides out is cut off at the column's edge.
                painter.setClipRect(option.rect, Qt::IntersectClip);
                const qreal shift = layoutDirection() == Qt::RightToLeft ? m_swipeOffset : -m_swipeOffset;
                painter.translate(std::round(shift), 0);
            }
            m_delegate->paintRow(&painter, option, record);
            painter.restore();
        }
    });
}

// --- scroll notifications ----------------------------------------------------

int PagedListView::remainingDistance() const
{
    const QScrollBar* bar = verticalScrollBar();
    return qMax(0, bar->maximum() - bar->value());
}

void PagedListView::scrolled()
{
    if (!m_settingRange)
        checkNearEnd(remainingDistance());
}

// Trying to scroll a list too short to scroll says it is at its end.
void PagedListView::attemptOnShortList()
{
    // With the maximum at 0 the bar's value cannot change, so scrolled() would not run; the wheel,
    // a key or a drag has to stand in for it.
    if (verticalScrollBar()->maximum() == 0)
        checkNearEnd(0);
}

void PagedListView::checkNearEnd(int remaining)
{
    // With a distance of 400 and a range up to 2200, a value of 1900 leaves 300 and asks for a
    // page, while 1800 leaves exactly 400 and does not. Each scroll inside the distance asks
    // again, so nearEnd() can come many times on the way to the end.
    if (remaining >= m_options.nearEndDistance)
        return;
    Q_EMIT nearEnd();
    if (m_controller)
        spawn(m_controller->loadMore(), QStringLiteral("PagedListView"));
}

// --- input -------------------------------------------------------------------

void PagedListView::wheelEvent(QWheelEvent* event)
{
    runGuarded("PagedListView::wheelEvent", [&] {
        attemptOnShortList();
        QAbstractItemView::wheelEvent(event);
    });
}

void PagedListView::verticalScrollbarValueChanged(int)
{
    runGuarded("PagedListView::verticalScrollbarValueChanged", [&] {
        // The rows move under a pointer that rests: the one under it now is hovered.
        if (m_pointer)
            setHovered(recordAt(*m_pointer));
    });
}

void PagedListView::keyPressEvent(QKeyEvent* event)
{
    runGuarded("PagedListView::keyPressEvent", [&] {
        if (event->key() == Qt::Key_Delete && m_options.swipeToDismiss) {
            const qsizetype record = m_model->recordOf(currentIndex().row());
            if (currentIndex().isValid() && record >= 0) {
                event->accept();
                // A listener may remove the record during the signal, so the count is read again
                // afterwards. Of 5 records with number 4 deleted, 4 remain and number 3 becomes
                // current. A current index that is still valid is left alone.
                Q_EMIT recordDismissed(record);
                // The keyboard stays in the list, on the record that took its place.
                const qsizetype count = m_model->recordCount();
                if (count > 0 && !currentIndex().isValid())
                    setCurrentIndex(m_model->index(m_model->recordRow(qMin(record, count - 1))));
                return;
            }
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            const qsizetype record = m_model->recordOf(currentIndex().row());
            if (currentIndex().isValid() && record >= 0) {
                Q_EMIT recordActivated(record, 0);
                event->accept();
                return;
            }
        }
        const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
        if (sideways && event->modifiers() == Qt::NoModifier && moveCurrentItem(event->key())) {
            event->accept();
            return;
        }
        if (isNavigationKey(event->key()))
            attemptOnShortList();
        QAbstractItemView::keyPressEvent(event);
    });
}

void PagedListView::mousePressEvent(QMouseEvent* event)
{
    runGuarded("PagedListView::mousePressEvent", [&] {
        m_pressed = event->button() == Qt::LeftButton ? recordAt(event->position().toPoint()) : -1;
        m_pressPoint = event->position().toPoint();
        m_dragAttempted = false;
        QAbstractItemView::mousePressEvent(event);
        if (m_pressed >= 0)
            viewport()->update(recordRect(m_pressed));
    });
}

void PagedListView::mouseMoveEvent(QMouseEvent* event)
{
    runGuarded("PagedListView::mouseMoveEvent", [&] {
        const QPoint point = event->position().toPoint();
        m_pointer = point;
        setHovered(recordAt(point));
        if (m_options.swipeToDismiss && (event->buttons() & Qt::LeftButton) && m_pressed >= 0) {
            const int dx = point.x() - m_pressPoint.x();
            // Positive towards the row's start. With left-to-right and a drag distance of 10,
            // moving by -14 across and 6 down starts a swipe; -14 across and 20 down does not.
            // Once m_swiping is set these tests are skipped and the offset just follows the
            // pointer, back to 0 if it returns.
            const int towardsStart = layoutDirection() == Qt::RightToLeft ? dx : -dx;
            // Only a drag that runs sideways more than up or down, towards the start.
            if (!m_swiping && towardsStart >= QApplication::startDragDistance()
                && std::abs(dx) > std::abs(point.y() - m_pressPoint.y())) {
                m_swiping = true;
                // There is one animation and one offset for the whole list, so another row still
                // sliding back gives them up and is drawn in its place at once.
                m_slideBack->stop();
                if (m_swiped >= 0 && m_swiped != m_pressed)
                    viewport()->update(recordRect(m_swiped));  // the one that was sliding back
                m_swiped = m_pressed;
            }
            if (m_swiping) {
                setSwipeOffset(towardsStart);
                event->accept();
                return;
            }
        }
        if ((event->buttons() & Qt::LeftButton) && !m_dragAttempted
            && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragAttempted = true;
            attemptOnShortList();
        }
        QAbstractItemView::mouseMoveEvent(event);
    });
}

void PagedListView::mouseReleaseEvent(QMouseEvent* event)
{
    runGuarded("PagedListView::mouseReleaseEvent", [&] {
        // Both are copied and cleared before the base class and the listeners run, so the row is
        // no longer drawn as pressed and a listener finds no press under way.
        const qsizetype pressed = m_pressed;
        const bool swiped = m_swiping;
        m_pressed = -1;
        m_swiping = false;
        QAbstractItemView::mouseReleaseEvent(event);
        if (swiped) {
            // A swipe is never a click.
            endSwipe(m_swiped);
            return;
        }
        if (pressed < 0)
            return;
        viewport()->update(recordRect(pressed));
        const QPoint point = event->position().toPoint();
        if (event->button() == Qt::LeftButton && recordAt(point) == pressed)
            Q_EMIT recordActivated(pressed, m_delegate->rowActionAt(pressed, rowOption(pressed), point));
    });
}

bool PagedListView::viewportEvent(QEvent* event)
{
    return runGuarded(
        "PagedListView::viewportEvent",
        [&] {
            switch (event->type()) {
            case QEvent::Leave:
                // Without this, later scrolling would hover a row under a pointer that has left.
                m_pointer.reset();
                setHovered(-1);
                break;
            case QEvent::LayoutRequest:
                // A header row or the footer changed its size.
                relayout();
                break;
            default:
                break;
            }
            return QAbstractItemView::viewportEvent(event);
        },
        false);
}

void PagedListView::setHovered(qsizetype record)
{
    if (record == m_hovered)
        return;
    const qsizetype previous = m_hovered;
    m_hovered = record;
    // rowOption() reads m_hovered, so the row left and the row entered both have to be drawn anew.
    if (previous >= 0)
        viewport()->update(recordRect(previous));
    if (record >= 0)
        viewport()->update(recordRect(record));
}

// --- swiping away ------------------------------------------------------------

void PagedListView::setSwipeOffset(qreal offset)
{
    // m_swiped must be set first: for -1 the rectangle is empty and the offset becomes 0. A drag
    // towards the row's end comes in as a negative offset and is held at 0.
    const QRect rect = recordRect(m_swiped);
    m_swipeOffset = qBound(0.0, offset, qreal(rect.width()));
    viewport()->update(rect);
}

void PagedListView::endSwipe(qsizetype record)
{
    const QRect rect = recordRect(record);
    if (record >= 0 && m_swipeOffset > dismissShare * rect.width()) {
        // Cleared before the signal, whose listener may remove the record and renumber the rest.
        // If the record stays, it is already back in its place.
        m_swiped = -1;
        m_swipeOffset = 0;
        viewport()->update(rect);
        Q_EMIT recordDismissed(record);
        return;
    }
    m_slideBack->stop();
    m_slideBack->setStartValue(m_swipeOffset);
    m_slideBack->setEndValue(0.0);
    m_slideBack->start();
}

// Behind a swiped card: red, with the delete mark at the card's end.
void PagedListView::paintSwipeBackground(QPainter& painter, const QStyleOptionViewItem& option) const
{
    const QRectF card = m_delegate->cardRect(option);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::error);
    painter.drawPath(roundedBox(card, m_delegate->cardRadius()));
    const qreal icon = 24_r;
    const qreal inset = 20_w;
    // The row moves towards its start and uncovers its end, so the mark goes there: under
    // left-to-right, a card ending at 700 with an inset of 20 and an icon of 24 puts it at 656.
    const qreal x = layoutDirection() == Qt::RightToLeft ? card.left() + inset : card.right() - inset - icon;
    paintIcon(painter, QRectF(x, card.center().y() - icon / 2, icon, icon), AppIcon::Delete, icon,
              AppColors::onPrimary);
}
