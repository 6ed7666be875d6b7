#pragma once

#include "providers/paged_list_controller.h"
#include "theme/app_icons.h"
#include "theme/screen_util.h"
#include "widgets/paged_list_model.h"

#include <QAbstractItemView>
#include <QList>
#include <QMarginsF>
#include <QPointer>

#include <functional>
#include <optional>

#include <vector>

class AppRefreshIndicator;
class PagedListDelegate;
class QVariantAnimation;

struct PagedListViewOptions
{
    AppIcon emptyIcon = AppIcon::Inbox;  // of the empty and the error footer
    QString emptyTitle = {};
    QString emptyMessage = {};  // none when empty
    // Rows above the records that scroll with them (search box, filters, a form).
    // The view takes them over.
    QList<QWidget*> headers = {};
    QMarginsF padding = QMarginsF(16_w, 4_h, 16_w, 24_h);
    // Above 0: the rows are at most this wide, centred, so lines stay readable on a
    // wide window (the scroll bar stays at the view's edge).
    int maxContentWidth = 0;
    // The next page loads when less than this many logical pixels remain below.
    int nearEndDistance = 400;
    // A footer of the screen's own for a state (made anew at each change of state,
    // parented to parent); none keeps the kit's footer for that state.
    std::function<QWidget*(PagedListFooter state, QWidget* parent)> footerFor = {};
    // Records may be swiped away: dragged from their end towards their start (right
    // to left, left to right under right-to-left) past dismissShare of their width, or
    // the current one taken with the Delete key; recordDismissed asks the screen to
    // drop it.
    bool swipeToDismiss = false;
};

// A list that pages as the user scrolls: an item view over the rows of a
// PagedListModel. Records are drawn by the screen's delegate, only those on screen;
// header rows and the footer are widgets. Each record row is measured once (or not
// at all when the delegate's rows are all as tall), so a new page measures only its
// own rows. Every change of the scroll position is a scroll notification, and so is
// a wheel, key or drag that tries to scroll a list too short to scroll; when one
// finds less than nearEndDistance left below, the view emits nearEnd and asks the
// controller for the next page. A change of the scroll range alone is not one, so a
// failing page is not asked for again by itself. Pulling down at the top, or the
// staff workspace's refresh request, resets the controller.
//
// Up, Down, Page Up, Page Down, Home and End move the current record; Enter and a
// click activate it (recordActivated, with the action the delegate finds under the
// click). In a row of several items (PagedListDelegate::itemCount) Left and Right
// move the current item as the items stand on screen. Assistive technology reads
// every item as one item of the list and hears of each move of the current one.
class PagedListView : public QAbstractItemView
{
    Q_OBJECT

public:
    // A swipe released past this share of the row's width dismisses the record.
    static constexpr qreal dismissShare = 0.4;

    PagedListView(PagedListControllerBase* controller, PagedListDelegate* delegate,
                  const PagedListViewOptions& options = {}, QWidget* parent = nullptr);
    ~PagedListView() override;

    PagedListModel* listModel() const { return m_model; }
    PagedListControllerBase* controller() const { return m_controller; }
    PagedListDelegate* recordDelegate() const { return m_delegate; }
    AppRefreshIndicator* refreshIndicator() const { return m_refresh; }
    QWidget* footerWidget() const { return m_footer; }
    QWidget* headerWidget(int row) const { return m_headers.value(row); }
    // Room added at both sides of the rows, as the staff frame gives a page's column;
    // the scroll bar stays at the list's own edge.
    void setSideInset(int side);
    // The scroll distance left below the visible part.
    int remainingDistance() const;
    // The viewport rectangle of a record's row.
    QRect recordRect(qsizetype record) const;
    // The record row under a viewport point; -1 for none.
    qsizetype recordAt(const QPoint& point) const;
    // The record being swiped (or sliding back) and how far towards its start; -1
    // and 0 when none.
    qsizetype swipedRecord() const { return m_swiped; }
    qreal swipeOffset() const { return m_swipeOffset; }
    // The item of the current record's row that keys act on (0 in rows of one item).
    // It stays where it was as the current record moves, within the row's items.
    int currentItem() const;
    void setCurrentItem(int item);
    // The viewport rectangle of an item of a record's row.
    QRect itemRect(qsizetype record, int item) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

Q_SIGNALS:
    void nearEnd();
    // A record was clicked or Enter was pressed on it; action 0 is the row itself.
    void recordActivated(qsizetype record, int action);
    // A record was swiped away or deleted with the Delete key (swipeToDismiss only).
    // The row is drawn in place again: the screen drops the record from its list.
    void recordDismissed(qsizetype record);
    void currentItemChanged(int item);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

protected Q_SLOTS:
    // The item view's own asks the display where the pointer is on every scroll step,
    // a round trip to the display server in each frame of a scroll; the view knows
    // where the pointer last was.
    void verticalScrollbarValueChanged(int value) override;

private:
    void measureAll();
    void measureNewRows(int firstRow, int lastRow);
    void relayout();
    void placeWidgets();
    void rebuildFooter(PagedListFooter footer);
    void scrolled();
    void attemptOnShortList();
    void checkNearEnd(int remaining);
    QStyleOptionViewItem rowOption(qsizetype record) const;
    QRect contentRect(int top, int height) const;
    int recordsTop() const;
    int recordTop(qsizetype record) const;
    int recordBottom(qsizetype record) const;
    int contentHeight() const;
    int contentWidth() const;
    int contentLeft() const;
    void setHovered(qsizetype record);
    void setSwipeOffset(qreal offset);
    void endSwipe(qsizetype record);
    void paintSwipeBackground(QPainter& painter, const QStyleOptionViewItem& option) const;
    bool moveCurrentItem(int key);
    void announceCurrent();

    QPointer<PagedListControllerBase> m_controller;
    PagedListDelegate* m_delegate;
    PagedListViewOptions m_options;
    int m_sideInset = 0;
    PagedListModel* m_model = nullptr;
    AppRefreshIndicator* m_refresh = nullptr;
    QWidget* m_footer = nullptr;
    QWidget* m_loadingFooter = nullptr;
    QList<QPointer<QWidget>> m_headers;

    // Heights of the header rows, and where each record row ends (from the first
    // record's top) when rows differ in height.
    std::vector<int> m_headerHeights;
    std::vector<qint64> m_recordEnds;
    int m_fixedHeight = 0;
    int m_measuredWidth = -1;
    int m_footerHeight = 0;

    bool m_settingRange = false;
    qsizetype m_hovered = -1;
    std::optional<QPoint> m_pointer;  // where the pointer last moved over the viewport
    qsizetype m_pressed = -1;
    QPoint m_pressPoint;
    bool m_dragAttempted = false;
    bool m_swiping = false;
    qsizetype m_swiped = -1;
    qreal m_swipeOffset = 0;
    QVariantAnimation* m_slideBack = nullptr;
    int m_currentItem = 0;
};
