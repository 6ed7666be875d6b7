/*
 * Shows a library's memberships by tab (requests, members, history) as a searchable paged list and
 * carries out the staff's decisions on them. The tab and search text live in providers; the feed
 * reads the memberships, the list lays out its rows, and the delegate paints each row from a
 * hidden card widget kept in a small cache. Over the current row stands a real card, and clicks on
 * either kind of card meet in one dispatcher that starts the matching coroutine. The set of busy
 * ids ties these together: it blocks a second action and shapes how both cards look. After a
 * successful change the circulation lists are refreshed, and the feed's change signal brings
 * chips, busy marks and real card up to date.
 */
#include "views/staff/circulation/members/staff_members_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/staff_state.h"
#include "repository/staff_repository.h"
#include "theme/app_colors.h"
#include "toolkit/async.h"
#include "toolkit/tab_round.h"
#include "toolkit/uncaught_errors.h"
#include "utils/crash_reporter.h"
#include "utils/utils.h"
#include "views/staff/circulation/members/staff_membership_dialogs.h"
#include "views/staff/common/staff_list_tab.h"
#include "views/staff/common/staff_search_field.h"
#include "views/common/request_state.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/bare_layout.h"
#include "widgets/custom_toast.h"
#include "widgets/dialog_builder.h"
#include "widgets/headers.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"
#include "widgets/paged_list_view.h"
#include "widgets/screen_task.h"

#include <QApplication>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QLayout>
#include <QPainter>

namespace {

// These strings are the values of the tab provider and the keys of the page's stats, and their
// order is the order of the chips, since a chip reports its index here.
const QStringList& membershipTabs()
{
    static const QStringList tabs{QStringLiteral("pending"), QStringLiteral("active"), QStringLiteral("history")};
    return tabs;
}

// Any value other than "active" or "history" gets the requests label.
QString tabLabel(const QString& tab)
{
    if (tab == QLatin1String("active"))
        return tr2(QStringLiteral("Members"), QStringLiteral("ممبر"));
    if (tab == QLatin1String("history"))
        return tr2(QStringLiteral("History"), QStringLiteral("تاریخ"));
    return tr2(QStringLiteral("Requests"), QStringLiteral("درخواستیں"));
}

// Empty when the membership carries no member or the member has no name; the spoken row text drops
// such empty parts.
QString memberName(const StaffMembership& membership)
{
    return membership.member ? membership.member->name.value_or(QString()) : QString();
}

}  // namespace

// --- StaffMembershipDelegate

struct StaffMembershipDelegate::Kept
{
    // Record, busy and direction decide whether a card can be reused; a difference in any of them
    // builds a new one.
    StaffMembership record;
    bool busy = false;
    // Starts invalid, so the first request with a real size always lays the card out.
    QSize size;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    std::unique_ptr<StaffMembershipCard> card;
    // Null means "draw again at the next paint". It goes stale apart from the card: a new size or
    // a newly loaded image clears it while the widget stays.
    QImage picture;
};

StaffMembershipDelegate::StaffMembershipDelegate(std::shared_ptr<ImageLoader> loader, Source source, QObject* parent)
    : PagedListDelegate(parent),
      m_loader(std::move(loader)),
      m_source(std::move(source))
{ }

StaffMembershipDelegate::~StaffMembershipDelegate() = default;

namespace {

// A widget that is never shown lays out its children as it is drawn: drawing one
// pixel of it puts its buttons where clicks look for them.
void layOutHidden(QWidget* card)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&pixel);
    card->render(&painter, QPoint(), QRegion(0, 0, 1, 1), QWidget::DrawChildren);
}

}  // namespace

// Finds or builds the hidden card for a membership, laid out at the given size. Painting and hit
// testing both come here, so clicks are tested against the same layout that was drawn. The pointer
// belongs to the cache: a later call may rebuild or evict the entry, so use it at once and don't
// store it.
StaffMembershipDelegate::Kept* StaffMembershipDelegate::cardFor(const StaffMembership& membership, QSize size,
                                                                Qt::LayoutDirection direction) const
{
    const bool busy = m_source.isBusy && m_source.isBusy(membership.id);
    std::shared_ptr<Kept>& kept = m_kept[membership.id];
    // Moving the id to the end keeps the order from least to most recently used, with each id in
    // it once.
    m_order.removeOne(membership.id);
    m_order.append(membership.id);
    // Busy is part of the test because a card takes that state when it is built. A membership
    // whose action has just started therefore gets a new card at its next paint.
    if (!kept || kept->record != membership || kept->busy != busy || kept->direction != direction) {
        kept = std::make_shared<Kept>(Kept{.record = membership, .busy = busy, .direction = direction});
        // Drawn only: the buttons it reports go through the list.
        kept->card = std::make_unique<StaffMembershipCard>(m_loader, membership, busy,
                                                           std::function<void(StaffMembershipAction)>());
        kept->card->setLayoutDirection(direction);
        // Not a window to the layout: the card is exactly as tall as its row, not held
        // at the minimum of its narrowest layout.
        kept->card->layout()->setSizeConstraint(QLayout::SetNoConstraint);
        // The card is never shown, so it gets its style's fonts and palette here, before it is
        // measured and laid out.
        kept->card->ensurePolished();
    }
    // A new width or height needs a fresh layout but not a new widget; the old picture no longer
    // fits and is dropped.
    if (kept->size != size) {
        kept->size = size;
        kept->card->resize(size);
        kept->picture = QImage();
        layOutHidden(kept->card.get());
    }
    // Taken before the oldest go: removing from the hash may move its entries.
    const std::shared_ptr<Kept> current = kept;
    // Evicts from the least recently used end. The id asked for was just appended last, so it is
    // the last that could go.
    while (m_order.size() > keptCards)
        m_kept.remove(m_order.takeFirst());
    return current.get();
}

// The row's height includes the space below the card, which is taken off here. Were the gap 10, a
// row of 300 by 110 would give a card of 300 by 100; a row shorter than the gap gives height 0,
// which callers treat as nothing to draw or hit.
QSize StaffMembershipDelegate::cardSize(const QStyleOptionViewItem& option)
{
    return {option.rect.width(), qMax(0, option.rect.height() - gap)};
}

// Adds the gap that cardSize() takes off again, so the card gets exactly the height computed for
// it. A missing record takes no space.
int StaffMembershipDelegate::rowHeight(qsizetype record, int width) const
{
    const StaffMembership* membership = m_source.recordAt(record);
    if (!membership)
        return 0;
    return StaffMembershipCard::heightFor(*membership, width, QGuiApplication::layoutDirection()) + gap;
}

// Paints a row from its kept picture, rendering the picture first if there is none for this
// screen's pixel ratio. Rows outside the painted area return before a card is built for them.
void StaffMembershipDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const
{
    const StaffMembership* membership = m_source.recordAt(record);
    const QSize size = cardSize(option);
    if (!membership || size.isEmpty() || !exposes(painter, QRect(option.rect.topLeft(), size)))
        return;
    Kept* kept = cardFor(*membership, size, option.direction);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Renders a part of the card, given in card coordinates, into an image of its own size. The
    // image is scaled by the device ratio: at 2.0 a part of 300 by 100 becomes 600 by 200 pixels
    // and still draws as 300 by 100.
    const auto pictureOf = [&](const QRect& part) {
        QImage picture(part.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        // A new image holds undefined pixels, and the card is rendered without its window
        // background, so whatever it leaves unpainted must start out transparent.
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        kept->card->render(&onPicture, QPoint(), QRegion(part), QWidget::DrawChildren);
        return picture;
    };
    if (size.height() > pictureLimit) {
        // A tall card (long texts) is drawn anew each time, only the part this paint
        // covers: no picture of all of it is kept.
        QRect part(QPoint(), size);
        // The clip is in the painter's coordinates and the part in the card's. For a row starting
        // at y 500 and a clip from 600 to 900, the part runs from 100 to 400 in the card and is
        // drawn back at 600.
        if (painter->hasClipping())
            part &= painter->clipBoundingRect().toAlignedRect().translated(-option.rect.topLeft());
        if (!part.isEmpty())
            painter->drawImage(option.rect.topLeft() + part.topLeft(), pictureOf(part));
        return;
    }
    // The ratio changes when the window moves to a screen of another density; the old picture
    // would look blurred or too fine there.
    if (kept->picture.isNull() || !qFuzzyCompare(kept->picture.devicePixelRatioF(), ratio))
        kept->picture = pictureOf(QRect(QPoint(), size));
    painter->drawImage(option.rect.topLeft(), kept->picture);
}

// Puts into words what the drawn card shows, as painted rows have no widgets for assistive
// technology to read: name, state, then for a request its plan and price, then the facts as
// "label: value note".
QString StaffMembershipDelegate::rowAccessibleText(qsizetype record) const
{
    const StaffMembership* membership = m_source.recordAt(record);
    if (!membership)
        return {};
    const StaffMembershipLook look = staffMembershipLook(*membership);
    QStringList parts{memberName(*membership), look.pill};
    // A request without a price is read out as free.
    if (staffIsMembershipRequest(*membership))
        parts << membership->planName.value_or(QString())
              << staffMembershipPrice(*membership).value_or(tr2(QStringLiteral("Free"), QStringLiteral("مفت")));
    for (const StaffFact& fact : look.facts)
        parts << fact.label + QStringLiteral(": ") + fact.value
                + (fact.note ? QStringLiteral(" ") + *fact.note : QString());
    // Missing names and plans came in as empty strings; removing them avoids stray commas in the
    // joined text.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// Turns a click into the number of the action under it by asking the hidden card in its own
// coordinates. The number travels through the list's recordActivated signal and is cast back to
// StaffMembershipAction there. No record or no room for a card gives 0.
int StaffMembershipDelegate::rowActionAt(qsizetype record, const QStyleOptionViewItem& option,
                                         const QPoint& position) const
{
    const StaffMembership* membership = m_source.recordAt(record);
    if (!membership)
        return 0;
    const QSize size = cardSize(option);
    if (size.isEmpty())
        return 0;
    return int(cardFor(*membership, size, option.direction)->card->actionAt(position - option.rect.topLeft()));
}

// Keeps the cards and their layout and drops the pictures, so the next paint of each row renders
// it again with the images that have arrived.
void StaffMembershipDelegate::forgetPictures()
{
    for (const std::shared_ptr<Kept>& kept : std::as_const(m_kept))
        kept->picture = QImage();
}

// --- StaffMembersScreen

StaffMembersScreen::StaffMembersScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider))
{
    setObjectName(QStringLiteral("staffMembersScreen"));
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);

    // Built without a parent: startList() hands it to the list as a header row, so it scrolls with
    // the members. Until then the screen has to delete it itself.
    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("staffMembersTop"));
    auto* rows = new QVBoxLayout(top);
    rows->setContentsMargins(0, 0, 0, 14);
    rows->setSpacing(0);
    const std::optional<StaffProfile> profile = container.read(staffProfileProvider);
    // With a single library there is nothing to switch between.
    if (profile && profile->libraries.size() >= 2) {
        rows->addWidget(new StaffLibrarySwitcher(container, false, top), 0, Qt::AlignLeading);
        rows->addSpacing(14);
    }
    // Starts with the search still held by the provider, so a reopened screen shows the text in
    // force. Input is trimmed before it is stored: " ali " and "ali" are the same search.
    m_search = new StaffSearchField(
        tr2(QStringLiteral("Search name, email or phone"), QStringLiteral("نام، ای میل یا فون تلاش کریں")),
        container.read(staffMembershipSearchProvider),
        [this](const QString& text) { m_container.set(staffMembershipSearchProvider, text.trimmed()); });
    m_search->setObjectName(QStringLiteral("staffMembersSearch"));
    rows->addWidget(m_search);
    rows->addSpacing(12);
    // A fixed place for the chips: showChips() replaces the whole row, and the slot keeps the new
    // one below the search field.
    m_chipSlot = new QWidget(top);
    bareColumn(m_chipSlot);
    rows->addWidget(m_chipSlot);

    auto* page = bareColumn(this, 0);
    page->addWidget(new SubPageHeader(tr2(QStringLiteral("Members"), QStringLiteral("ممبر"))));
    m_page = page;
    m_top = top;

    // The tab may be changed by a chip here or by other code; both arrive through this watch. The
    // direct call below fills the row at once, still without counts because there is no feed yet.
    m_tab = container.watch(staffMembershipTabProvider, this, [this](const QString&) { showChips(); });
    showChips();
}

// Runs at every showing, but the list is built on the first one and kept.
void StaffMembersScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list asks for its first page once the screen is on screen.
    if (!m_list)
        runGuarded("StaffMembersScreen start", [this] { startList(); });
}

// Builds feed, delegate and list, then connects them. The feed and delegate come first because the
// list is constructed from them, and m_list must be set before the connections, whose handlers use
// it.
void StaffMembersScreen::startList()
{
    ProviderContainer& container = m_container;
    QWidget* top = m_top;
    m_feed = new StaffMembershipsFeed(container, staffMembershipsProvider);
    m_delegate = new StaffMembershipDelegate(m_loader,
                                             {.recordAt = [this](qsizetype row) { return recordAt(row); },
                                              .isBusy = [this](qint64 id) { return m_busy.contains(id); }});
    m_list = new PagedListView(m_feed, m_delegate,
                               staffListViewOptions({.headers = {top},
                                                     .padding = QMarginsF(20, 18, 20, 28),
                                                     .footerFor = [this](PagedListFooter state, QWidget* parent) {
                                                         // The footer's retry may be clicked late, so it
                                                         // holds the feed through a QPointer and does nothing
                                                         // once the feed is gone.
                                                         return staffListFooter(
                                                             m_container, m_feed, state, parent,
                                                             [feed = QPointer<StaffMembershipsFeed>(m_feed)] {
                                                                 if (feed)
                                                                     spawn(feed->reset(),
                                                                           QStringLiteral("staff members refresh"));
                                                             },
                                                             [this](QWidget* parent) { return emptyView(parent); });
                                                     }}));
    m_list->setObjectName(QStringLiteral("staffMembersList"));
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    // Both were created without a parent because the list didn't exist yet; from here they are
    // destroyed with it.
    m_feed->setParent(m_list);
    m_delegate->setParent(m_list);
    staffOnScrollNearEnd(m_list, [feed = QPointer<StaffMembershipsFeed>(m_feed)] {
        if (feed)
            spawn(feed->loadMore(), QStringLiteral("staff members near end"));
    });
    connect(m_feed, &PagedListControllerBase::changed, this, [this] { listChanged(); });
    connect(m_list, &PagedListView::recordActivated, this,
            guarded("staff members activate", [this](qsizetype row, int action) {
                // Enter on a card, or a click beside its buttons, does nothing.
                if (const StaffMembership* membership = recordAt(row))
                    act(*membership, StaffMembershipAction(action));
            }));
    // The real card depends on which row is current and where that row lies, so a move of the
    // current row, a model reset and a new layout each place it again.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { placeLiveCard(); });
    connect(m_list->listModel(), &QAbstractItemModel::modelReset, this, [this] { placeLiveCard(); });
    connect(m_list->listModel(), &QAbstractItemModel::layoutChanged, this, [this] { placeLiveCard(); });
    // Lets eventFilter() see the viewport's paints, which reveal rows that moved without one of
    // the signals above.
    m_list->viewport()->installEventFilter(this);
    // A photo or receipt arrived: the drawn cards are drawn again.
    connect(m_loader.get(), &ImageLoader::finished, this, [this] {
        m_delegate->forgetPictures();
        m_list->viewport()->update();
    });
    m_page->addWidget(m_list, 1);
    showChips();
}

StaffMembersScreen::~StaffMembersScreen()
{
    // Never shown: the rows were never handed to a list.
    if (!m_list)
        delete m_top;
}

// Each list row holds one membership, its first record. Null comes back before the feed exists,
// for a row out of range and for a row without records. The pointer leads into the feed's own
// rows, so copy the record before anything that may reload them.
const StaffMembership* StaffMembersScreen::recordAt(qsizetype row) const
{
    if (!m_feed || row < 0 || row >= m_feed->rows().size() || m_feed->rows()[row].records.isEmpty())
        return nullptr;
    return &m_feed->rows()[row].records.first();
}

// Words the empty list for the tab now chosen; an unknown tab reads as requests, as in tabLabel().
QWidget* StaffMembersScreen::emptyView(QWidget* parent) const
{
    const QString tab = m_container.read(staffMembershipTabProvider);
    QString title = tr2(QStringLiteral("No membership requests."), QStringLiteral("ممبرشپ کی کوئی درخواست نہیں۔"));
    if (tab == QLatin1String("active"))
        title = tr2(QStringLiteral("No active members yet."), QStringLiteral("ابھی کوئی فعال ممبر نہیں۔"));
    else if (tab == QLatin1String("history"))
        title = tr2(QStringLiteral("No past memberships."), QStringLiteral("کوئی پرانی ممبرشپ نہیں۔"));
    auto* view = new MessageStateView(AppIcon::Groups, title, {.compact = true}, parent);
    view->setObjectName(QStringLiteral("staffMembersEmpty"));
    return view;
}

// Runs on every change of the feed. Busy marks are settled first, since placing the real card
// reads them.
void StaffMembersScreen::listChanged()
{
    // A decided request stays busy until a list in hand no longer holds it as pending.
    if (!m_decided.isEmpty()) {
        // Decided ids that the list in hand still shows as requests. With 7 and 9 decided and a
        // page that still holds 9 as a request, 9 stays busy and 7 is released.
        QSet<qint64> stillPending;
        if (const std::optional<StaffPage<StaffMembership>>& page = m_feed->shownPage())
            for (const StaffMembership& membership : page->items)
                if (m_decided.contains(membership.id) && staffIsMembershipRequest(membership))
                    stillPending.insert(membership.id);
        // Loops over a copy because the body removes from m_decided. With neither a page nor a
        // failure the reload is still under way and nothing is released; a failure without a page
        // releases the ids, so buttons don't stay off after a reload that brought no list.
        for (const qint64 id : QSet<qint64>(m_decided))
            if (!stillPending.contains(id) && (m_feed->shownPage() || m_feed->failure())) {
                m_decided.remove(id);
                m_busy.remove(id);
            }
    }
    showChips();
    placeLiveCard();
}

// Rebuilds the chip row when its labels or selection differ from those shown. Called on tab
// changes and on every feed change, most of which alter neither.
void StaffMembersScreen::showChips()
{
    const QString current = m_container.read(staffMembershipTabProvider);
    const std::optional<StaffPage<StaffMembership>>& page = m_feed ? m_feed->shownPage() : std::nullopt;
    QStringList labels;
    for (const QString& tab : membershipTabs()) {
        QString label = tabLabel(tab);
        // A count is added when the page's stats have one for the tab, as in "Members · 12";
        // without a page the plain label stands.
        if (page && page->stats.contains(tab))
            label += QStringLiteral(" · ") + Utils::formatCount(page->stats.value(tab));
        labels << label;
    }
    // A tab value outside the known three selects no chip.
    const std::optional<int> selected = membershipTabs().contains(current)
        ? std::optional<int>(int(membershipTabs().indexOf(current)))
        : std::nullopt;
    // The same chips stay: a rebuild would lose the row's scroll and the focus.
    if (m_chips && labels == m_chipLabels && selected == m_chipSelected)
        return;
    m_chipLabels = labels;
    m_chipSelected = selected;
    if (m_chips) {
        // The old row may hold the chip whose click got here: it goes on the next turn.
        m_chips->hide();
        m_chips->deleteLater();
    }
    // A click just sets the provider; the watch on it then calls showChips(), which moves the
    // selection.
    m_chips = new StaffFilterChipRow(
        labels, selected, [this](int at) { m_container.set(staffMembershipTabProvider, membershipTabs().at(at)); });
    m_chips->setObjectName(QStringLiteral("staffMembersChips"));
    m_chipSlot->layout()->addWidget(m_chips);
}

// The real card stands over the drawn one of the current row, so the keyboard (Tab
// from the list) and assistive technology reach its buttons.
void StaffMembersScreen::placeLiveCard()
{
    if (!m_list)
        return;
    // The model's rows also count headers and the like, so the current index has to be turned into
    // a record number first.
    const qsizetype row = m_list->listModel()->recordOf(m_list->currentIndex().row());
    const StaffMembership* membership = m_list->currentIndex().isValid() ? recordAt(row) : nullptr;
    if (!membership) {
        // Deleted on a later turn, because this can be reached from a click on one of the card's
        // own buttons, by way of act() and setBusy().
        if (m_live)
            m_live->deleteLater();
        m_live.clear();
        return;
    }
    const bool busy = m_busy.contains(membership->id);
    // The same card is kept, and merely moved, while record and busy state match; rebuilding it
    // each time would take the focus from its buttons.
    if (!m_live || m_live->membership() != *membership || m_live->isBusy() != busy) {
        // Asked before the old card is hidden, since hiding a widget moves the focus away from it.
        const bool hadFocus = m_live && m_live->isAncestorOf(QApplication::focusWidget());
        if (m_live) {
            m_live->hide();
            m_live->deleteLater();
        }
        // The handler keeps its own copy: the pointer into the feed's rows may be dead by the time
        // a button is pressed.
        const StaffMembership record = *membership;
        m_live = new StaffMembershipCard(
            m_loader, record, busy, [this, record](StaffMembershipAction action) { act(record, action); },
            m_list->viewport());
        m_live->setObjectName(QStringLiteral("staffLiveMembershipCard"));
        // The current row's controls take their turn after the list.
        takeTurnAfterHolder(m_live);
        // The button that had the focus is gone with the old card, so the list takes it and
        // keyboard use goes on from the same row.
        if (hadFocus)
            m_list->setFocus();
    }
    m_live->setGeometry(liveCardRect(row));
    m_live->show();
}

// Leaves out the gap below the row, just as cardSize() does, so the real card covers the drawn one
// exactly.
QRect StaffMembersScreen::liveCardRect(qsizetype row) const
{
    const QRect rect = m_list->recordRect(row);
    return {rect.x(), rect.y(), rect.width(), qMax(0, rect.height() - StaffMembershipDelegate::gap)};
}

// Rows move when the list is laid out anew (a new width, a header row that grew):
// the real card follows its row on the next turn.
bool StaffMembersScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Placement is queued because moving or replacing a child in the middle of its parent's paint
    // would disturb that paint. Once the card sits on its row the rectangles match and no further
    // call is queued.
    if (m_list && m_live && watched == m_list->viewport() && event->type() == QEvent::Paint) {
        const qsizetype row = m_list->listModel()->recordOf(m_list->currentIndex().row());
        if (m_live->geometry() != liveCardRect(row))
            QMetaObject::invokeMethod(
                this, [this] { placeLiveCard(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// The one entry for actions from drawn and real cards. Each action is checked again against the
// record, so one that doesn't fit its state does nothing.
void StaffMembersScreen::act(const StaffMembership& membership, StaffMembershipAction action)
{
    // Looking at the payment proof changes nothing, so it is allowed while the membership is busy.
    // A missing or blank address opens nothing.
    if (action == StaffMembershipAction::Proof) {
        if (membership.paymentProofUrl && !membership.paymentProofUrl->trimmed().isEmpty())
            spawn(showStaffProof(this, m_loader, *membership.paymentProofUrl), QStringLiteral("staff members proof"));
        return;
    }
    // One action at a time for a membership, whichever card (drawn or real) asked.
    if (action == StaffMembershipAction::None || m_busy.contains(membership.id))
        return;
    const bool request = staffIsMembershipRequest(membership);
    switch (action) {
    case StaffMembershipAction::Approve:
        if (request)
            spawn(decide(membership, true), QStringLiteral("staff members approve"));
        break;
    case StaffMembershipAction::Reject:
        if (request)
            spawn(decide(membership, false), QStringLiteral("staff members reject"));
        break;
    case StaffMembershipAction::Deactivate:
        if (!request && membership.canDeactivate)
            spawn(deactivate(membership), QStringLiteral("staff members deactivate"));
        break;
    // Deactivating wins where a record permits both, so reactivating requires that it can't be
    // deactivated.
    case StaffMembershipAction::Reactivate:
        if (!request && !membership.canDeactivate && membership.canReactivate)
            spawn(reactivate(membership), QStringLiteral("staff members reactivate"));
        break;
    default:
        break;
    }
}

// Both kinds of card take their busy state from m_busy: the repaint makes the delegate rebuild the
// drawn card, and placeLiveCard() replaces the real one.
void StaffMembersScreen::setBusy(qint64 id, bool busy)
{
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    if (m_list)
        m_list->viewport()->update();
    placeLiveCard();
}

// Approves or rejects a request. The membership comes by value, so the coroutine keeps its own
// copy while it waits and the feed reloads.
QCoro::Task<void> StaffMembersScreen::decide(StaffMembership membership, bool approve)
{
    // The screen can be destroyed during any co_await; after each one this pointer is tested
    // before a member is touched.
    const QPointer<StaffMembersScreen> self(this);
    std::optional<QString> notes;
    // Approval needs no reason and goes straight on. For a rejection, no value from the sheet
    // means it was cancelled, and nothing is sent or marked busy.
    if (!approve) {
        notes = co_await askStaffReason(this, std::make_unique<StaffRejectSheet>());
        if (!notes || !self || !ScreenTask::isOpen(self))
            co_return;
    }
    // Container and repository are taken into locals now, because reaching them through the screen
    // after the wait would fail if it has gone.
    const QPointer<ProviderContainer> container(&m_container);
    const auto repository = m_container.read(staffRepository);
    setBusy(membership.id, true);
    try {
        co_await repository->apiMembershipAction(membership.id, approve, notes);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // While the screen is open, the buttons come back and the error is shown. Once it has
        // closed there is nowhere to show it: a failure of the data layer is dropped, anything
        // else is still reported.
        if (self && ScreenTask::isOpen(self)) {
            self->setBusy(membership.id, false);
            self->failed(error);
        } else if (!dataExceptionOf(error)) {
            CrashReporter::recordError(describeException(error), QStringLiteral("StaffMembersScreen.decide"),
                                       QStringLiteral("Membership decision"));
        }
        co_return;
    }
    // Accepted: the lists follow even when the screen has gone meanwhile.
    if (container)
        refreshStaffCirculation(*container);
    if (!self || !ScreenTask::isOpen(self))
        co_return;
    // The buttons stay off until the reloaded list no longer holds the request.
    m_decided.insert(membership.id);
    CustomToast::showSnack(this,
                           approve ? tr2(QStringLiteral("Membership approved"), QStringLiteral("ممبرشپ منظور ہو گئی"))
                                   : tr2(QStringLiteral("Request rejected"), QStringLiteral("درخواست مسترد ہو گئی")));
}

// Asks for the reason first, telling the sheet how many loans are still active; a cancelled sheet
// ends here, before the membership is marked busy.
QCoro::Task<void> StaffMembersScreen::deactivate(StaffMembership membership)
{
    const QPointer<StaffMembersScreen> self(this);
    const std::optional<QString> notes = co_await askStaffReason(
        this, std::make_unique<StaffDeactivateSheet>(memberName(membership), membership.activeLoansCount));
    if (!notes || !self || !ScreenTask::isOpen(self))
        co_return;
    co_await setActive(membership, false, notes);
}

// Asks for confirmation, then shares setActive() with deactivation, without notes.
QCoro::Task<void> StaffMembersScreen::reactivate(StaffMembership membership)
{
    const QPointer<StaffMembersScreen> self(this);
    const bool confirmed = co_await DialogBuilder::confirm(
        this, tr2(QStringLiteral("Reactivate membership?"), QStringLiteral("رکنیت دوبارہ فعال کریں؟")),
        tr2(QStringLiteral("%1's membership starts again from today for the plan's full period."),
            QStringLiteral("%1 کی رکنیت آج سے پلان کی پوری مدت کے لیے دوبارہ شروع ہوگی۔"))
            .arg(memberName(membership)),
        tr2(QStringLiteral("Reactivate"), QStringLiteral("دوبارہ فعال کریں")),
        tr2(QStringLiteral("No"), QStringLiteral("نہیں")), AppIcon::Check);
    if (!confirmed || !self || !ScreenTask::isOpen(self))
        co_return;
    co_await setActive(membership, true, std::nullopt);
}

// Sends the change for both directions. The error is stored rather than handled in the catch, so
// refresh, closed screen and busy mark follow one path for success and failure.
QCoro::Task<void> StaffMembersScreen::setActive(StaffMembership membership, bool active, std::optional<QString> notes)
{
    const QPointer<StaffMembersScreen> self(this);
    const QPointer<ProviderContainer> container(&m_container);
    const auto repository = m_container.read(staffRepository);
    setBusy(membership.id, true);
    std::exception_ptr error;
    try {
        co_await repository->apiMembershipSetActive(membership.id, active, notes);
    } catch (...) {
        error = std::current_exception();
    }
    // Comes before the test for an open screen, as other screens' lists are out of date even if
    // this one has closed.
    if (!error && container)
        refreshStaffCirculation(*container);
    if (!self || !ScreenTask::isOpen(self)) {
        if (error && !dataExceptionOf(error))
            CrashReporter::recordError(describeException(error), QStringLiteral("StaffMembersScreen.setActive"),
                                       QStringLiteral("Membership change"));
        co_return;
    }
    // Unlike a decided request, the membership is released as soon as the answer is in, without
    // waiting for the reloaded list.
    setBusy(membership.id, false);
    if (error) {
        failed(error);
        co_return;
    }
    CustomToast::showSnack(
        this,
        active ? tr2(QStringLiteral("Membership active again"), QStringLiteral("رکنیت دوبارہ فعال ہو گئی"))
               : tr2(QStringLiteral("Member marked inactive"), QStringLiteral("رکن غیر فعال کر دیا گیا")));
}

// A failed action: the service's word on the subscription, or its message; a 401
// leads to signing in again, with the session dialog as its one message. Anything
// else is reported as well as shown.
void StaffMembersScreen::failed(std::exception_ptr error)
{
    // An error the service attached to the "subscription" field is preferred to the general
    // message, as it says more precisely why the action was refused.
    if (const std::optional<DataException> failure = dataExceptionOf(error)) {
        showRequestFailure(this, m_container, *failure,
                           failure->fieldError(QStringLiteral("subscription")).value_or(failure->message()));
        return;
    }
    const QString text = describeException(error);
    CrashReporter::recordError(text, QStringLiteral("StaffMembersScreen"), QStringLiteral("Membership action"));
    CustomToast::showSnack(this, text, true);
}
