#pragma once

#include "providers/paged_list_controller.h"

#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>

// How the records of a paged list look and act. The view draws each record row on
// screen through it, asks it how tall a row is (once per row, or once for all when
// every row is as tall), what a row reads as to assistive technology, and which of a
// row's actions lies under a click. Rows are drawn in option.rect; option.direction
// is the list's, and a delegate mirrors its layout under right-to-left
// (mirroredRect).
class PagedListDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    // Above 0: every record row is this tall, whatever its record or width.
    virtual int fixedRowHeight() const { return 0; }
    // The height of one record's row at a width (asked only without a fixed height).
    virtual int rowHeight(qsizetype record, int width) const { return fixedRowHeight(); }
    virtual void paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const = 0;
    virtual QString rowAccessibleText(qsizetype record) const = 0;
    // The action of the row under position (in the view's coordinates): 0 for the row
    // itself, another number for a button the delegate draws in it.
    virtual int rowActionAt(qsizetype record, const QStyleOptionViewItem& option, const QPoint& position) const
    {
        return 0;
    }

    // A row may show several items side by side (the tiles of a wide list). Each is its
    // own item to assistive technology, and Left and Right move between them.
    virtual int itemCount(qsizetype record) const { return 1; }
    virtual QRect itemRect(const QStyleOptionViewItem& option, qsizetype record, int item) const { return option.rect; }
    virtual QString itemAccessibleText(qsizetype record, int item) const { return rowAccessibleText(record); }
    // Whether an item of the row in option is the one the keyboard is on: the row has
    // the focus and the list's current item is that one.
    static bool isCurrentItem(const QStyleOptionViewItem& option, int item);

    // The part of a row its record's card covers (a row may keep a gap under its
    // card) and the card's corner radius: a swiped row shows what lies behind there.
    virtual QRectF cardRect(const QStyleOptionViewItem& option) const { return option.rect; }
    virtual qreal cardRadius() const { return 14; }

    // Whether part of a row needs drawing in this paint: the painter is clipped to what
    // the repaint covers (often a strip, such as the part under the scroll bar), and
    // parts outside it can be skipped, text layout and all.
    static bool exposes(const QPainter* painter, const QRectF& part)
    {
        return !painter->hasClipping() || painter->clipBoundingRect().intersects(part);
    }

    // A rectangle laid out from the left of option.rect, placed for its direction.
    static QRect mirroredRect(const QStyleOptionViewItem& option, const QRect& logical)
    {
        return QStyle::visualRect(option.direction, option.rect, logical);
    }

    // What to repaint when something a row draws arrives later (a cover): the list's
    // viewport, which repaints only the rows on screen.
    static QWidget* repaintTarget(const QStyleOptionViewItem& option)
    {
        const auto* view = qobject_cast<const QAbstractScrollArea*>(option.widget);
        return view ? view->viewport() : nullptr;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A delegate that reads its records of type T from the list's controller.
template <class T>
class RecordDelegate : public PagedListDelegate
{
public:
    explicit RecordDelegate(const PagedListController<T>* controller, QObject* parent = nullptr)
        : PagedListDelegate(parent),
          m_controller(controller)
    { }

    virtual void paintRecord(QPainter* painter, const QStyleOptionViewItem& option, const T& record) const = 0;
    virtual QString accessibleText(const T& record) const = 0;
    virtual int recordHeight(const T& record, int width) const { return fixedRowHeight(); }
    virtual int actionAt(const T& record, const QStyleOptionViewItem& option, const QPoint& position) const
    {
        return 0;
    }

    // None once the controller is gone.
    const PagedListController<T>* controller() const
    {
        return static_cast<const PagedListController<T>*>(m_controller.data());
    }

    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const final
    {
        if (const T* item = recordAt(record))
            paintRecord(painter, option, *item);
    }
    QString rowAccessibleText(qsizetype record) const final
    {
        const T* item = recordAt(record);
        return item ? accessibleText(*item) : QString();
    }
    int rowHeight(qsizetype record, int width) const final
    {
        const T* item = recordAt(record);
        return item ? recordHeight(*item, width) : fixedRowHeight();
    }
    int rowActionAt(qsizetype record, const QStyleOptionViewItem& option, const QPoint& position) const final
    {
        const T* item = recordAt(record);
        return item ? actionAt(*item, option, position) : 0;
    }

private:
    const T* recordAt(qsizetype record) const
    {
        const PagedListController<T>* list = controller();
        if (!list || record < 0 || record >= list->items().size())
            return nullptr;
        return &list->items().at(record);
    }

    QPointer<const PagedListControllerBase> m_controller;
};
