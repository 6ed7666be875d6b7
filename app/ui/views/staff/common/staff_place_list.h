#pragma once

// The rooms of a library or the racks of a room as a painted list: only the cards on
// screen are drawn, each from a card laid out off screen, and the current one is a
// live card over its row, so that the keyboard reaches its edit button and the Delete
// key and a swipe delete it. A list of any length opens and scrolls alike.
#include "views/staff/common/staff_list_feed.h"
#include "views/staff/common/staff_place_controls.h"
#include "widgets/drawn_widgets.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/paged_list_view.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// A room or a rack as its card shows it.
struct StaffPlace
{
    qint64 id = 0;
    QString title;
    QStringList lines;
    std::optional<int> racks;  // rooms only
    int books = 0;

    bool operator==(const StaffPlace&) const = default;
};

// What the cards of a list do, and how they look apart from their place.
struct StaffPlaceListOptions
{
    AppIcon icon = AppIcon::MeetingRoom;
    QString keyPrefix;  // "room", "shelf": a card's key is "room-7"
    QString editTooltip;
    std::function<void(const StaffPlace&)> onOpen = {};  // none: the cards open nothing
    std::function<void(const StaffPlace&)> onEdit = {};
    std::function<QCoro::Task<bool>(const StaffPlace&)> onDelete = {};
};

// The places of the list and its state: loading, failed, or the places.
class StaffPlaceRows : public StaffWholeList<StaffPlace>
{
public:
    using StaffWholeList::StaffWholeList;

    const QList<StaffPlace>& places() const { return records(); }
    const StaffPlace* place(qsizetype row) const { return record(row); }
};

// Draws the place cards and tells which part of one a click hit. Rows are measured
// from their texts without making a card.
class StaffPlaceDelegate : public PagedListDelegate
{
    Q_OBJECT

public:
    static constexpr int gap = 10;

    enum Action
    {
        Open = 0,
        Edit = 1,
    };

    StaffPlaceDelegate(const StaffPlaceRows* rows, const StaffPlaceListOptions& options, QObject* parent = nullptr);
    ~StaffPlaceDelegate() override;

    // A card of the list as a widget, its actions wired (the live card).
    StaffPlaceCard* makeCard(const StaffPlace& place, QWidget* parent = nullptr) const;
    // The height of a place's card at a width, as the card itself lays it out.
    int cardHeight(const StaffPlace& place, int width) const;

    int rowHeight(qsizetype record, int width) const override;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const override;
    QString rowAccessibleText(qsizetype record) const override;
    int rowActionAt(qsizetype record, const QStyleOptionViewItem& option, const QPoint& position) const override;
    QRectF cardRect(const QStyleOptionViewItem& option) const override;

private:
    // What a card takes besides its texts at a width: the room beside the texts, and
    // its height with a one-line title and no lines.
    struct Frame
    {
        int besideTexts = 0;
        int base = 0;
    };
    Frame frameAt(int width) const;

    QPointer<const StaffPlaceRows> m_rows;
    StaffPlaceListOptions m_options;
    mutable DrawnWidgets<StaffPlace, StaffPlaceCard> m_drawn;
    mutable QHash<int, Frame> m_frames;
};

// The list itself: headers above the cards, the kit's footers for loading, a failure
// (with "Try again") and the screen's empty view.
class StaffPlaceList : public PagedListView
{
    Q_OBJECT

public:
    StaffPlaceList(ProviderContainer& container, StaffPlaceRows* rows, const StaffPlaceListOptions& options,
                   QList<QWidget*> headers, std::function<QWidget*(QWidget* parent)> emptyView,
                   QWidget* parent = nullptr);

    StaffPlaceRows* rows() const { return m_rows; }
    StaffPlaceDelegate* cards() const { return m_cards; }
    // The card over the current row; none without a current row.
    StaffPlaceCard* liveCard() const { return m_live; }
    // What stands under the cards: loading, the failure, the empty view, or nothing.
    QWidget* stateView() const { return *m_stateView; }
    // Makes a place's row current and returns its live card.
    StaffPlaceCard* focusPlace(qint64 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void updateGeometries() override;

private:
    StaffPlaceList(ProviderContainer& container, StaffPlaceRows* rows, const StaffPlaceListOptions& options,
                   QList<QWidget*> headers, std::function<QWidget*(QWidget* parent)> emptyView,
                   std::shared_ptr<QPointer<QWidget>> stateView, QWidget* parent);
    void placeLiveCard();
    void activate(qsizetype row, int action);

    StaffPlaceRows* m_rows;
    StaffPlaceDelegate* m_cards;
    StaffPlaceListOptions m_options;
    QPointer<StaffPlaceCard> m_live;
    std::shared_ptr<QPointer<QWidget>> m_stateView;
    std::optional<StaffPlace> m_livePlace;
};
