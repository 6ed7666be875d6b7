#pragma once

// The memberships screen ("/staff_members"): requests, members and past memberships
// of the staff member's libraries, a page at a time, searched and switched by tab;
// requests are approved or rejected and members marked inactive or made active
// again from their cards.
#include "providers/staff_lists.h"
#include "views/staff/circulation/members/staff_membership_card.h"
#include "views/staff/common/staff_list_controls.h"
#include "views/staff/common/staff_list_feed.h"
#include "widgets/paged_list_delegate.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class ImageLoader;
class PagedListView;
class StaffSearchField;
class QVBoxLayout;

using StaffMembershipsFeed = StaffListFeed<AsyncNotifierProvider<StaffMembershipsNotifier>>;

// Draws the membership cards of a list. Rows are measured from their records without
// making cards; a card on screen is laid out as a widget off screen and drawn from a
// picture of it (a tall one straight from the widget, only the part a paint covers),
// and only a few are kept. A card looks as its record and whether its membership is
// busy make it, whatever row it stands in.
class StaffMembershipDelegate : public PagedListDelegate
{
    Q_OBJECT

public:
    static constexpr int gap = 12;
    static constexpr int keptCards = 12;
    // Cards up to this tall are kept as pictures.
    static constexpr int pictureLimit = 800;

    struct Source
    {
        std::function<const StaffMembership*(qsizetype row)> recordAt;
        std::function<bool(qint64 id)> isBusy;
    };

    StaffMembershipDelegate(std::shared_ptr<ImageLoader> loader, Source source, QObject* parent = nullptr);
    ~StaffMembershipDelegate() override;

    int rowHeight(qsizetype record, int width) const override;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const override;
    QString rowAccessibleText(qsizetype record) const override;
    int rowActionAt(qsizetype record, const QStyleOptionViewItem& option, const QPoint& position) const override;

    // Pictures are drawn again (a photo arrived).
    void forgetPictures();

private:
    struct Kept;
    Kept* cardFor(const StaffMembership& membership, QSize size, Qt::LayoutDirection direction) const;
    // The card's part of a row: the row less the gap under it.
    static QSize cardSize(const QStyleOptionViewItem& option);

    std::shared_ptr<ImageLoader> m_loader;
    Source m_source;
    mutable QHash<qint64, std::shared_ptr<Kept>> m_kept;
    mutable QList<qint64> m_order;  // least recently used first
};

class StaffMembersScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StaffMembersScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~StaffMembersScreen() override;

    // Null until the screen is first shown.
    PagedListView* list() const { return m_list; }
    StaffMembershipsFeed* feed() const { return m_feed; }
    StaffSearchField* searchField() const { return m_search; }
    StaffFilterChipRow* tabChips() const { return m_chips; }
    QStringList chipLabels() const { return m_chipLabels; }
    // The card over the current row, whose buttons the keyboard reaches.
    StaffMembershipCard* liveCard() const { return m_live; }
    bool isBusy(qint64 membershipId) const { return m_busy.contains(membershipId); }

    // What a card's button does for its membership.
    void act(const StaffMembership& membership, StaffMembershipAction action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startList();
    QRect liveCardRect(qsizetype row) const;
    QCoro::Task<void> decide(StaffMembership membership, bool approve);
    QCoro::Task<void> deactivate(StaffMembership membership);
    QCoro::Task<void> reactivate(StaffMembership membership);
    QCoro::Task<void> setActive(StaffMembership membership, bool active, std::optional<QString> notes);
    void setBusy(qint64 id, bool busy);
    void failed(std::exception_ptr error);
    void listChanged();
    void showChips();
    void placeLiveCard();
    const StaffMembership* recordAt(qsizetype row) const;
    QWidget* emptyView(QWidget* parent) const;

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    QVBoxLayout* m_page = nullptr;
    QWidget* m_top = nullptr;  // the rows above the cards, until the list takes them
    StaffMembershipsFeed* m_feed = nullptr;
    StaffMembershipDelegate* m_delegate = nullptr;
    PagedListView* m_list = nullptr;
    StaffSearchField* m_search = nullptr;
    QWidget* m_chipSlot = nullptr;
    QPointer<StaffFilterChipRow> m_chips;
    QStringList m_chipLabels;
    std::optional<int> m_chipSelected;
    QPointer<StaffMembershipCard> m_live;
    // Memberships with an action under way, and decided requests waiting for a list
    // that no longer holds them as pending.
    QSet<qint64> m_busy;
    QSet<qint64> m_decided;
    Subscription m_tab;
};
