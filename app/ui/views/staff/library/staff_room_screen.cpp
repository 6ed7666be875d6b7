/*
 * Shows one room of a library: its name in the header, its description, and its racks in a list
 * whose cards open the form or delete. The constructor builds the widgets in their loading state,
 * and the first show subscribes to the shared lists of racks and rooms. Rack values are stored and
 * then rendered, while room values set only the title and description. Deletions run as coroutines
 * that share a counter: while it is above zero, new rack values are stored but not drawn, and the
 * last deletion to end queues one redraw. Ids of deleted racks are kept for the life of the page
 * and filtered out of every later list.
 */
#include "views/staff/library/staff_room_screen.h"

#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_place_list.h"
#include "views/staff/library/staff_place_form_screen.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"

#include <QApplication>
#include <QBoxLayout>

namespace {

QString roomText()
{
    return tr2(QStringLiteral("Room"), QStringLiteral("کمرہ"));
}
QString addRackText()
{
    return tr2(QStringLiteral("Add Rack"), QStringLiteral("ریک شامل کریں"));
}

}  // namespace

StaffRoomScreen::StaffRoomScreen(ProviderContainer& container, const StaffRoomArgs& args, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_args(args)
{
    setObjectName(QStringLiteral("staffRoomScreen"));
    m_page = bareColumn(this);
    m_page->setSpacing(0);
    m_header = new SubPageHeader(roomText());
    m_page->addWidget(m_header);

    // The description and the racks' title scroll with the racks.
    auto* top = new QWidget;
    auto* column = bareColumn(top);
    column->setContentsMargins(0, 0, 0, int(12_h));
    column->setSpacing(int(12_h));
    m_description = new AppLabel(QString(), appTextStyle(TypeScale::body, {.color = AppColors::bodyText}), top);
    m_description->setObjectName(QStringLiteral("roomDescription"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignTop);
    // Stays hidden until roomsChanged finds a text, so a room without a description leaves no
    // empty label above the racks.
    m_description->hide();
    column->addWidget(m_description);
    m_racksHeader = new StaffSectionHeader(
        tr2(QStringLiteral("Racks"), QStringLiteral("ریک")), addRackText(), [this] { openShelfForm(); }, top);
    if (AppButton* add = m_racksHeader->actionButton())
        add->setObjectName(QStringLiteral("addRackButton"));
    column->addWidget(m_racksHeader);

    m_racks = new StaffPlaceRows([this] { return refresh(); });
    // The list is the page's own: its cards act while the page is there.
    m_racksList = new StaffPlaceList(container, m_racks,
                                     {.icon = AppIcon::ViewAgenda,
                                      .keyPrefix = QStringLiteral("shelf"),
                                      .editTooltip = tr2(QStringLiteral("Edit Rack"), QStringLiteral("ریک میں ترمیم")),
                                      .onEdit =
                                          [this](const StaffPlace& place) {
                                              // The card hands over only a StaffPlace, while the
                                              // form takes the whole StaffShelf, so the rack is
                                              // looked up by id at the moment of the click. An id
                                              // no longer shown opens nothing.
                                              if (const std::optional<StaffShelf> shelf = shownShelf(place.id))
                                                  openShelfForm(*shelf);
                                          },
                                      .onDelete = [this](const StaffPlace& place) { return deleteRack(place.id); }},
                                     {top}, [this](QWidget* parent) { return makeEmptyView(parent); });
    m_racksList->setObjectName(QStringLiteral("roomRacks"));
    m_page->addWidget(m_racksList, 1);
    // Has to come after m_racks and m_racksList are made, since it uses both. The stored value
    // starts as loading and m_shown as Nothing, so this first call differs from what is shown and
    // puts up the loading state.
    renderRacks();
}

QString StaffRoomScreen::title() const
{
    return m_header->title();
}

QString StaffRoomScreen::shownDescription() const
{
    // isVisibleTo asks whether the label would show if the page did, so the answer is right even
    // before the page itself is on screen.
    return m_description->isVisibleTo(this) ? m_description->text() : QString();
}

QList<qint64> StaffRoomScreen::shownRackIds() const
{
    QList<qint64> ids;
    for (const StaffPlace& place : m_racks->places())
        ids << place.id;
    return ids;
}

QWidget* StaffRoomScreen::racksPart() const
{
    return m_racks->itemCount() > 0 ? m_racksList : m_racksList->stateView();
}

void StaffRoomScreen::showEvent(QShowEvent* event)
{
    runGuarded("StaffRoomScreen::showEvent", [&] {
        QWidget::showEvent(event);
        watchLists();
    });
}

// The lists load once the page first shows: a page made and never shown asks nothing.
void StaffRoomScreen::watchLists()
{
    // showEvent comes at every show, for instance when the page is uncovered again; only the first
    // one subscribes.
    if (m_watching)
        return;
    m_watching = true;
    m_shelves = m_container.watch(staffShelvesProvider(m_args.roomId), this,
                                  [this](const AsyncValue<QList<StaffShelf>>& value) { shelvesChanged(value); });
    m_rooms = m_container.watch(staffRoomsProvider(m_args.libraryId), this,
                                [this](const AsyncValue<QList<StaffRoom>>& value) { roomsChanged(value); });
    // Applies the values as they stand now instead of waiting for the next change. If the watch
    // has already delivered the same ones, renderRacks and showTitle see no difference and return
    // early.
    shelvesChanged(m_container.read(staffShelvesProvider(m_args.roomId)));
    roomsChanged(m_container.read(staffRoomsProvider(m_args.libraryId)));
}

// The rooms only name the page and describe the room; a failed load leaves "Room".
void StaffRoomScreen::roomsChanged(const AsyncValue<QList<StaffRoom>>& value)
{
    std::optional<StaffRoom> room;
    // A value that carries an error counts as no room, even when it still holds an older list: the
    // title falls back to the general one and the description hides.
    if (value.hasValue() && !value.hasError()) {
        for (const StaffRoom& each : *value.value()) {
            if (each.id == m_args.roomId)
                room = each;
        }
    }
    const QString name = room ? room->name.value_or(QString()) : QString();
    showTitle(name.isEmpty() ? roomText() : name);
    const QString description = room ? room->description.value_or(QString()) : QString();
    m_description->setText(description);
    readInOwnDirection(m_description);
    m_description->setVisible(!description.isEmpty());
}

void StaffRoomScreen::showTitle(const QString& title)
{
    // An unchanged title keeps the header, and with it the keyboard focus, through reloads.
    if (m_header->title() == title)
        return;
    // The header is made with its title: a new one takes the old one's place.
    const bool hadFocus = m_header->isAncestorOf(QApplication::focusWidget());
    auto* header = new SubPageHeader(title);
    delete m_page->replaceWidget(m_header, header);  // the old item is ours to release
    // deleteLater takes effect only back in the event loop, so until then the old header must be
    // hidden or it would stay visible outside the layout.
    m_header->hide();
    m_header->deleteLater();
    m_header = header;
    if (hadFocus)
        header->backButton()->setFocus(Qt::OtherFocusReason);
}

void StaffRoomScreen::shelvesChanged(const AsyncValue<QList<StaffShelf>>& value)
{
    // Stored even during a deletion, so the redraw at its end uses the newest list.
    m_shelvesValue = value;
    // A card being deleted stays as it is; the racks show again when the deletion ends.
    if (m_deletions == 0)
        renderRacks();
}

void StaffRoomScreen::renderRacks()
{
    const AsyncValue<QList<StaffShelf>> value = m_shelvesValue;
    Shown shown = Shown::Loading;
    QList<StaffShelf> shelves;
    // An error shows only once loading is over. During a retry after a failure, the older racks
    // show if the value still holds them, otherwise the loading state.
    if (value.hasError() && !value.isLoading()) {
        shown = Shown::Error;
    } else if (value.hasValue()) {
        shown = Shown::Racks;
        for (const StaffShelf& shelf : *value.value()) {
            if (!m_deleted.contains(shelf.id))
                shelves.append(shelf);
        }
    }
    // The comparison comes after the filter. Say racks 7 and 8 are shown and 7 is deleted: the old
    // list filtered gives 8 alone, and the reloaded list with only 8 is then equal and rebuilds
    // nothing. Errors are equal only when they are the same exception object, so a new failure is
    // shown again.
    if (shown == m_shown
        && (shown == Shown::Loading || (shown == Shown::Racks && shelves == m_shownShelves)
            || (shown == Shown::Error && value.error() == m_shownError)))
        return;

    m_shown = shown;
    m_shownShelves = shelves;
    m_shownError = value.error();
    switch (shown) {
    case Shown::Error:
        m_racks->showFailure(value.error());
        return;
    case Shown::Loading:
    case Shown::Nothing:
        m_racks->showLoading();
        return;
    case Shown::Racks:
        break;
    }
    // The current rack stays current in the new list.
    const StaffPlace* current = m_racks->place(m_racksList->listModel()->recordOf(m_racksList->currentIndex().row()));
    // Only the id is carried over, because the pointer must not be relied on once showRecords has
    // replaced the rows.
    const std::optional<qint64> currentId = current ? std::optional<qint64>(current->id) : std::nullopt;
    // Read before the rows are replaced, since a focused card may not survive that.
    const bool hadFocus = m_racksList->hasFocus() || m_racksList->isAncestorOf(QApplication::focusWidget());
    QList<StaffPlace> places;
    places.reserve(shelves.size());
    for (const StaffShelf& shelf : shelves) {
        const QString code = shelf.code.value_or(QString());
        QStringList lines;
        if (!code.isEmpty())
            lines << tr2(QStringLiteral("Code "), QStringLiteral("کوڈ ")) + code;
        // The description is added even when empty, while the code line is left out when there is
        // none: code "A1" without a description gives "Code A1" and an empty line.
        lines << shelf.description.value_or(QString());
        places << StaffPlace{.id = shelf.id,
                             .title = shelf.name.value_or(QString()),
                             .lines = lines,
                             .racks = std::nullopt,
                             .books = int(shelf.copiesCount)};
    }
    m_racks->showRecords(places);
    // The list takes the focus only if it, or something in it, had it before, so a reload in the
    // background does not pull the user out of another control.
    if (currentId && m_racksList->focusPlace(*currentId) && hadFocus)
        m_racksList->setFocus(Qt::OtherFocusReason);
}

QWidget* StaffRoomScreen::makeEmptyView(QWidget* parent)
{
    auto* empty = new MessageStateView(AppIcon::ViewAgenda,
                                       tr2(QStringLiteral("No Racks yet"), QStringLiteral("ابھی کوئی ریک نہیں")),
                                       {.message = tr2(QStringLiteral("Add a Rack to place books on it."),
                                                       QStringLiteral("کتابیں رکھنے کے لیے ریک شامل کریں۔")),
                                        .actionLabel = addRackText(),
                                        .onAction = [this] { openShelfForm(); },
                                        .compact = true},
                                       parent);
    empty->setObjectName(QStringLiteral("noRacks"));
    if (empty->actionButton())
        empty->actionButton()->setObjectName(QStringLiteral("emptyAddRackButton"));
    return empty;
}

// Without a rack the form creates one in this room; with a rack it edits that one.
void StaffRoomScreen::openShelfForm(const std::optional<StaffShelf>& shelf)
{
    Navigator* stack = Navigator::of(this);
    if (!stack)
        return;
    // Nothing waits for the form: it reloads the shared lists itself.
    stack->pushNamed(RouteNames::staffPlaceForm,
                     QVariant::fromValue(StaffPlaceFormArgs{.room = std::nullopt,
                                                            .shelf = shelf,
                                                            .isShelf = true,
                                                            .libraryId = m_args.libraryId,
                                                            .roomId = m_args.roomId}));
}

// Searches the racks as last rendered, not the newest value, so it matches the cards on screen
// even while a deletion holds back redrawing. In the loading and error states that list is empty
// and nothing is found.
std::optional<StaffShelf> StaffRoomScreen::shownShelf(qint64 id) const
{
    for (const StaffShelf& shelf : m_shownShelves) {
        if (shelf.id == id)
            return shelf;
    }
    return std::nullopt;
}

QCoro::Task<bool> StaffRoomScreen::deleteRack(qint64 id)
{
    const std::optional<StaffShelf> shelf = shownShelf(id);
    if (!shelf)
        co_return false;
    co_return co_await deleteShelf(*shelf);
}

QCoro::Task<bool> StaffRoomScreen::deleteShelf(StaffShelf shelf)
{
    // The page can be destroyed while the deletion waits for the user or the network, so this
    // guard is tested before any member is touched again.
    const QPointer<StaffRoomScreen> self(this);
    // Raised before the wait, because the deletion's fresh read sends new values to this page, and
    // drawing them would rebuild the card in use.
    ++m_deletions;
    const bool deleted = co_await swipeDeleteStaffPlace(this, m_container, m_args.roomId, shelf);
    if (!self)
        co_return deleted;
    --m_deletions;
    // Recorded before the redraw below, which would otherwise bring the card back if the stored
    // list still holds the rack.
    if (deleted)
        m_deleted.insert(shelf.id);
    // Deletions can overlap: with two running, the first to end leaves the count at 1 and draws
    // nothing, and the second brings it to 0 and queues the redraw.
    if (m_deletions == 0) {
        // After the card's own answer (slide back, or gone), the racks as they are now.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Another deletion may have started before this queued call runs; its own end then
                // does the redraw. Qt drops the call if the page is destroyed first.
                if (m_deletions == 0)
                    renderRacks();
            },
            Qt::QueuedConnection);
    }
    co_return deleted;
}

QCoro::Task<void> StaffRoomScreen::refresh()
{
    // Both lists are marked stale before the wait, so the room reloads along with the racks
    // although only the racks are awaited. No member is used after the wait.
    m_container.invalidate(staffShelvesProvider(m_args.roomId));
    m_container.invalidate(staffRoomsProvider(m_args.libraryId));
    try {
        co_await m_container.future(staffShelvesProvider(m_args.roomId));
    } catch (...) {
        // The racks part shows the failure through the watched value.
    }
}
