/*
 * Builds the page of one managed library, with its record on top and its rooms in a list below.
 * Nothing loads until the page is first shown; then two watched providers feed libraryChanged and
 * roomsChanged, which store the value and have showLibrary or showRooms redraw from it. The rooms
 * depend on the library, so showLibrary ends in showRooms, and no rooms section appears before a
 * record has arrived. Deleting a room shares a counter with the redraw: while a deletion runs, new
 * room values are stored but not drawn.
 */
#include "views/staff/library/staff_library_detail_screen.h"

#include "l10n/app_localizations.h"
#include "models/staff/staff_route_args.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/staff/library/staff_library_parts.h"
#include "views/staff/library/staff_place_form_screen.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_place_list.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/decorated_box.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/library_labels.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/paint_util.h"
#include "widgets/badges.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The title used before a record has arrived, and also for a record whose name is null or empty.
QString libraryTitle()
{
    return tr2("Library", "لائبریری");
}

// A count of the hero: the number over its label.
QWidget* heroStat(qint64 value, const QString& label, QWidget* parent)
{
    auto* stat = new QWidget(parent);
    stat->setObjectName(QStringLiteral("heroStat"));
    // Number and caption are two labels, so the tile itself carries both as one phrase, label
    // first, for screen readers.
    stat->setAccessibleName(label + QStringLiteral(": ") + Utils::formatCount(value));
    auto* column = bareColumn(stat);
    column->setSpacing(int(2_h));
    auto* number = new AppLabel(
        Utils::formatCount(value),
        appTextStyle(TypeScale::heading, {.color = AppColors::onPrimary, .fontWeight = QFont::ExtraBold}), stat);
    number->setObjectName(QStringLiteral("heroStatValue"));
    number->setAlignment(Qt::AlignHCenter);
    column->addWidget(number);
    auto* caption = new AppLabel(
        label, appTextStyle(TypeScale::caption, {.color = withOpacity(AppColors::onPrimary, 0.78)}), stat);
    // One line at most: a long translation must not make one of the three neighbouring counts
    // taller than the others.
    caption->setMaxLines(1);
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    return stat;
}

// One line of the contact box: its icon on a small teal tile, then the text.
QWidget* contactRow(AppIcon icon, const QString& value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("contactRow"));
    auto* line = bareRow(row);
    line->setSpacing(int(12_w));
    auto* tile = new DecoratedBox({.fill = AppColors::sage, .radius = 9_r}, QMarginsF(7, 7, 7, 7), row);
    auto* tileLayout = bareColumn(tile);
    tileLayout->addWidget(new IconView(icon, 18_r, AppColors::primary, tile));
    // Aligned to the top so that the icon stays beside the first line when a long address wraps.
    line->addWidget(tile, 0, Qt::AlignTop);
    auto* label = new AppLabel(value, appTextStyle(TypeScale::body, {.color = AppColors::bodyText}), row);
    label->setWordWrap(true);
    readInOwnDirection(label);
    line->addWidget(label, 1, Qt::AlignVCenter);
    return row;
}

}  // namespace

// The city test is a search without regard to case: "12 Mall Road, LAHORE" with city "Lahore"
// stays as it is, while "12 Mall Road" becomes "12 Mall Road, Lahore".
QString staffLibraryContactAddress(const StaffManagedLibrary& library)
{
    const QString location = library.location.value_or(QString());
    const QString city = library.city.value_or(QString());
    QStringList parts{location};
    if (!city.isEmpty() && !location.toLower().contains(city.toLower()))
        parts << city;
    // A missing location is still the first entry of the list. Without this step a library with
    // just the city "Lahore" would read ", Lahore".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// --- StaffLibraryHero

StaffLibraryHero::StaffLibraryHero(std::shared_ptr<ImageLoader> loader, const StaffManagedLibrary& library,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("libraryHero"));
    const QString name = library.name.value_or(QString());
    auto* column = bareColumn(this);
    column->setContentsMargins(int(18_w), int(18_h), int(18_w), int(16_h));
    column->setSpacing(int(14_h));

    // This row, like the ones below, is made without a widget and gets its owner when it is added
    // to the column. The widgets in it are already children of the hero.
    auto* top = bareRow();
    top->setSpacing(int(14_w));
    top->addWidget(new LibraryLogo(std::move(loader), name, library.imageUrl, 60_r, true, this), 0, Qt::AlignTop);
    auto* who = bareColumn();
    who->setSpacing(int(8_h));
    auto* title = new AppLabel(name, displayTextStyle(TypeScale::heading, AppColors::onPrimary), this);
    title->setObjectName(QStringLiteral("heroName"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    readInOwnDirection(title);
    who->addWidget(title);
    auto* tags = bareRow();
    tags->setSpacing(6);
    // The library's type in warm amber on the hero.
    auto* type = new PillBadge(LibraryLabels::type(library.type), PillTone::Amber,
                               {.icon = libraryTypeIcon(library.type), .look = warmAmberPillLook()}, this);
    type->setObjectName(QStringLiteral("heroTag"));
    tags->addWidget(type);
    // An active library shows no status at all; the badge appears for the other states, with an
    // empty text when the status is null.
    if (!library.isActive())
        tags->addWidget(new StaffStatusBadge(library.status.value_or(QString()), this));
    // Takes up the spare width so that the badges stay together at the start of the row.
    tags->addStretch(1);
    who->addLayout(tags);
    top->addLayout(who, 1);
    column->addLayout(top);

    // Trimmed before the test, so a description of nothing but spaces leaves out the whole row,
    // gold rule included.
    const QString description = library.description.value_or(QString()).trimmed();
    if (!description.isEmpty()) {
        auto* row = bareRow();
        row->setSpacing(int(10_w));
        row->addWidget(new ThinRule(Qt::Vertical, this, AppColors::gold, 3));
        auto* about = new AppLabel(
            description, appTextStyle(TypeScale::body, {.color = withOpacity(AppColors::onPrimary, 0.88)}), this);
        about->setObjectName(QStringLiteral("heroDescription"));
        about->setWordWrap(true);
        about->setMaxLines(4);
        readInOwnDirection(about);
        row->addWidget(about, 1);
        column->addLayout(row);
    }

    auto* stats = bareRow();
    stats->setSpacing(int(8_w));
    const QColor rule = withOpacity(AppColors::onPrimary, 0.25);
    // The three counts have stretch 1 and the rules between them none, so the counts share the
    // remaining width equally.
    stats->addWidget(heroStat(library.roomsCount, tr2("Rooms", "کمرے"), this), 1);
    stats->addWidget(new ThinRule(Qt::Vertical, this, rule));
    stats->addWidget(heroStat(library.shelvesCount, tr2("Racks", "ریک"), this), 1);
    stats->addWidget(new ThinRule(Qt::Vertical, this, rule));
    // "Books" is the number of copies, as it is for the single rooms in showRooms.
    stats->addWidget(heroStat(library.copiesCount, tr2("Books", "کتابیں"), this), 1);
    column->addLayout(stats);
}

// Qt paints a widget before its children, so the gradient lies under the labels. The body runs
// guarded because an exception must not leave a Qt event handler.
void StaffLibraryHero::paintEvent(QPaintEvent*)
{
    runGuarded("StaffLibraryHero::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        // Lighter at the top left, darker at the bottom right, whatever the language.
        QLinearGradient teal(box.topLeft(), box.bottomRight());
        teal.setColorAt(0, AppColors::secondary);
        teal.setColorAt(1, AppColors::primaryDeep);
        painter.fillPath(roundedBox(box, 18_r), teal);
    });
}

// --- StaffLibraryDetailsCard

StaffLibraryDetailsCard::StaffLibraryDetailsCard(std::shared_ptr<ImageLoader> loader,
                                                 const StaffManagedLibrary& library, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("libraryDetailsCard"));
    auto* column = bareColumn(this);
    column->setSpacing(int(14_h));
    column->addWidget(new StaffLibraryHero(std::move(loader), library, this));

    // Listed in the order they are shown. The blank ones are filtered out twice below, once for
    // m_contacts and once for the widgets, with the same test, so contactTexts matches the rows on
    // screen.
    const QList<QPair<AppIcon, QString>> rows{
        {AppIcon::Place, staffLibraryContactAddress(library)},
        {AppIcon::Phone, library.contactPhone.value_or(QString()).trimmed()},
        {AppIcon::MailOutline, library.contactEmail.value_or(QString()).trimmed()},
    };
    for (const auto& row : rows) {
        if (!row.second.isEmpty())
            m_contacts << row.second;
    }
    // Without this test a library with no address, phone or email would show an empty bordered
    // box.
    if (!m_contacts.isEmpty()) {
        auto* box = new DecoratedBox({.fill = AppColors::surface, .border = AppColors::outline, .radius = 16_r},
                                     QMarginsF(14, 14, 14, 14), this);
        box->setObjectName(QStringLiteral("contactBox"));
        auto* lines = bareColumn(box);
        lines->setSpacing(int(10_h));
        for (const auto& row : rows) {
            if (!row.second.isEmpty())
                lines->addWidget(contactRow(row.first, row.second, box));
        }
        column->addWidget(box);
    }

    // Either the button or the note is made, never both. The other pointer stays null, so users of
    // editButton and ownerNote have to check it.
    if (library.canEdit) {
        m_edit = new AppButton(tr2("Edit library", "لائبریری میں ترمیم"), AppButtonStyle::Outline,
                               {.icon = AppIcon::Edit, .height = 48_h}, this);
        m_edit->setObjectName(QStringLiteral("editLibraryButton"));
        // The record is captured by value: the constructor's reference points into the screen's
        // current value, which may have been replaced by the time of the click. The form therefore
        // opens with the record this card shows.
        connect(m_edit, &QAbstractButton::clicked, this, guarded("Edit library", [this, library] {
                    if (Navigator* stack = Navigator::of(this))
                        stack->pushNamed(RouteNames::staffLibraryForm, QVariant::fromValue(library));
                }));
        column->addWidget(m_edit);
    } else {
        m_note
            = new InfoNote(tr2("Only the library owner can edit library details. You can manage its Rooms and Racks.",
                               "لائبریری کی تفصیلات صرف مالک بدل سکتا ہے۔ آپ اس کے کمرے اور ریک سنبھال سکتے ہیں۔"),
                           {.icon = AppIcon::Lock}, this);
        m_note->setObjectName(QStringLiteral("ownerOnlyNote"));
        column->addWidget(m_note);
    }
}

// --- StaffLibraryDetailScreen

StaffLibraryDetailScreen::StaffLibraryDetailScreen(ProviderContainer& container, qint64 libraryId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_libraryId(libraryId),
      m_loader(container.read(imageLoaderProvider)),
      m_header(new SubPageHeader(libraryTitle()))
{
    setObjectName(QStringLiteral("staffLibraryDetail"));
    auto* page = bareColumn(this);
    page->addWidget(m_header);
    // The library and the rooms' title scroll with the rooms.
    auto* top = new QWidget;
    // Holds the library part at index 0 and, once there is a record, the rooms section after it.
    // showLibrary relies on that order when it swaps the part.
    m_column = bareColumn(top);
    m_column->setContentsMargins(0, 0, 0, int(12_h));
    m_column->setSpacing(int(16_h));
    m_roomRows = new StaffPlaceRows([this] { return refresh(); });
    // The list is the page's own: its cards act while the page is there.
    m_roomsList
        = new StaffPlaceList(container, m_roomRows,
                             {.icon = AppIcon::MeetingRoom,
                              .keyPrefix = QStringLiteral("room"),
                              .editTooltip = tr2("Edit Room", "کمرے میں ترمیم"),
                              .onOpen = [this](const StaffPlace& place) { openRoom(place.id); },
                              .onEdit =
                                  [this](const StaffPlace& place) {
                                      // The list knows a room only as a StaffPlace, so the full
                                      // StaffRoom is looked up by id. If the room has left the
                                      // list meanwhile, nothing opens.
                                      if (const std::optional<StaffRoom> room = shownRoom(place.id))
                                          openRoomForm(*room);
                                  },
                              .onDelete = [this](const StaffPlace& place) { return deleteShownRoom(place.id); }},
                             {top}, [this](QWidget* parent) { return makeEmptyView(parent); });
    m_roomsList->setObjectName(QStringLiteral("libraryDetailPage"));
    page->addWidget(m_roomsList, 1);
    // Both values start as loading, so this puts up the loading placeholder and leaves the rooms
    // empty. It has to come last, since it uses the column, the rows and the list made above.
    showLibrary();
}

QString StaffLibraryDetailScreen::title() const
{
    return m_header->title();
}

// Skips an unchanged title, because libraryChanged sets it again with each value once a record is
// known.
void StaffLibraryDetailScreen::setTitle(const QString& title)
{
    if (m_header->title() != title)
        m_header->setTitle(title);
}

void StaffLibraryDetailScreen::showEvent(QShowEvent* event)
{
    runGuarded("StaffLibraryDetailScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // The loads start once the page shows: a page made and never shown asks nothing.
        if (m_watching)
            return;
        // Stays set for the life of the page: coming back from another page shows this one again,
        // and that must not subscribe a second time.
        m_watching = true;
        m_librarySubscription
            = m_container.watch(staffLibraryDetailProvider(m_libraryId), this,
                                [this](const AsyncValue<StaffManagedLibrary>& value) { libraryChanged(value); });
        m_roomsSubscription
            = m_container.watch(staffRoomsProvider(m_libraryId), this,
                                [this](const AsyncValue<QList<StaffRoom>>& value) { roomsChanged(value); });
        // Applies the values as they stand now, so a library that is already loaded appears at
        // once instead of waiting for its next change.
        libraryChanged(m_container.read(staffLibraryDetailProvider(m_libraryId)));
        roomsChanged(m_container.read(staffRoomsProvider(m_libraryId)));
    });
}

QCoro::Task<void> StaffLibraryDetailScreen::refresh()
{
    // The container and the id are copied out of the object because the page may be destroyed
    // during an await. After the first one this coroutine no longer touches a member.
    ProviderContainer& container = m_container;
    const qint64 id = m_libraryId;
    container.invalidate(staffLibraryDetailProvider(id));
    container.invalidate(staffRoomsProvider(id));
    // Both futures are taken before the first await, so the rooms need not wait for the library's
    // answer before they are asked for.
    auto library = container.future(staffLibraryDetailProvider(id));
    auto rooms = container.future(staffRoomsProvider(id));
    // Both loads end before the refresh does; their failures show in their parts.
    try {
        co_await std::move(library);
    } catch (...) { }
    // Has its own try block: a library that fails to load must not end the refresh before the
    // rooms have answered too.
    try {
        co_await std::move(rooms);
    } catch (...) { }
}

// Lets a plain callback, such as the error view's button, start the coroutine without waiting for
// it.
void StaffLibraryDetailScreen::retry()
{
    spawn(refresh(), QStringLiteral("StaffLibraryDetailScreen retry"));
}

void StaffLibraryDetailScreen::libraryChanged(const AsyncValue<StaffManagedLibrary>& value)
{
    // Takes a record that is settled or being refreshed, but not one that is merely carried along
    // by a fresh load. Nothing here clears m_lastLibrary, so the title and the rooms section
    // survive a failed reload.
    if (value.hasValue() && (!value.isLoading() || value.isRefreshing()))
        m_lastLibrary = value.value();
    if (m_lastLibrary)
        setTitle(m_lastLibrary->name.value_or(QString()).isEmpty() ? libraryTitle() : *m_lastLibrary->name);
    // A reload keeps the record or the failure on screen until its answer comes.
    if (value.isRefreshing() && m_libraryPart && !qobject_cast<StaffListLoading*>(m_libraryPart.data()))
        return;
    // Reached with a settled answer, or with the loading placeholder still up. In the second case
    // a refreshing value that already has a record replaces the placeholder right away.
    m_library = value;
    showLibrary();
}

// Rows that are loaded stay on screen during a refresh; a refreshing value is dropped here and the
// next settled one redraws the list.
void StaffLibraryDetailScreen::roomsChanged(const AsyncValue<QList<StaffRoom>>& value)
{
    if (value.isRefreshing() && m_roomRows->isLoaded())
        return;
    // Stored even while a deletion runs, so that the redraw at the end of deleteRoom works from
    // the newest list.
    m_rooms = value;
    // A deletion re-reads the rooms: the swiped card stays until it has its answer.
    if (m_deletions == 0)
        showRooms();
}

void StaffLibraryDetailScreen::showLibrary()
{
    // Asked before the old part is hidden, because hiding a widget takes the focus away from it.
    const bool hadFocus = m_libraryPart && m_libraryPart->isAncestorOf(QApplication::focusWidget());
    if (m_libraryPart) {
        // Hidden now, destroyed later: the call can come from a button inside this very part, such
        // as the error's retry, which must not be deleted while its click is being handled.
        m_libraryPart->hide();
        m_libraryPart->deleteLater();
    }
    QWidget* part = nullptr;
    // The order of the cases matters: a settled error wins over a value held beside it, then a
    // usable value, and whatever is left counts as loading.
    if (m_library.hasError() && !m_library.isLoading())
        part = new StaffLoadError(m_container, m_library.error(), [this] { retry(); });
    else if (m_library.hasValue() && (!m_library.isLoading() || m_library.isRefreshing()))
        part = new StaffLibraryDetailsCard(m_loader, *m_library.value());
    else
        part = new StaffListLoading;
    m_column->insertWidget(0, part);
    // A QPointer, so it turns null by itself if the widget is destroyed elsewhere.
    m_libraryPart = part;
    // Keyboard focus that was inside the old part goes to the new card's edit button, or to the
    // page when there is none. Focus elsewhere is left alone.
    if (hadFocus) {
        if (auto* card = qobject_cast<StaffLibraryDetailsCard*>(part); card && card->editButton())
            card->editButton()->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    showRooms();
}

// Picks one state for the rooms: nothing, failure, loading or records. The three without records
// also clear m_shownRooms, so shownRoom cannot hand out a room that is no longer listed.
void StaffLibraryDetailScreen::showRooms()
{
    // The rooms wait for their library: without a record there is no section.
    if (!m_lastLibrary) {
        if (m_roomsSection) {
            m_roomsSection->hide();
            m_roomsSection->deleteLater();
        }
        m_shownRooms.clear();
        m_roomRows->showNothing();
        return;
    }
    // The section's title is made once and then kept; later calls change only the rows under it.
    if (!m_roomsSection) {
        auto* section = new QWidget;
        section->setObjectName(QStringLiteral("roomsSection"));
        bareColumn(section)->addWidget(new StaffSectionHeader(
            tr2("Rooms", "کمرے"), tr2("Add Room", "کمرہ شامل کریں"), [this] { openRoomForm(); }, section));
        m_column->addWidget(section);
        m_roomsSection = section;
    }
    if (m_rooms.hasError() && !m_rooms.isLoading()) {
        m_shownRooms.clear();
        m_roomRows->showFailure(m_rooms.error());
        return;
    }
    if (!m_rooms.hasValue() || (m_rooms.isLoading() && !m_rooms.isRefreshing())) {
        m_shownRooms.clear();
        m_roomRows->showLoading();
        return;
    }
    // The current room stays current in the new list.
    const StaffPlace* current
        = m_roomRows->place(m_roomsList->listModel()->recordOf(m_roomsList->currentIndex().row()));
    // Copied as an id, because showRecords replaces the places and the pointer must not be used
    // after that.
    const std::optional<qint64> currentId = current ? std::optional<qint64>(current->id) : std::nullopt;
    const bool hadFocus = m_roomsList->hasFocus() || m_roomsList->isAncestorOf(QApplication::focusWidget());
    m_shownRooms.clear();
    QList<StaffPlace> places;
    // Rooms deleted from this page are left out even if the answer at hand was read before the
    // deletion and still names them. With rooms 4, 7 and 9 and 7 deleted, both lists below hold 4
    // and 9.
    for (const StaffRoom& room : *m_rooms.value()) {
        if (m_deletedRooms.contains(room.id))
            continue;
        m_shownRooms << room;
        // The list gets a reduced copy for display; the full room goes to m_shownRooms in the same
        // order, for the edit form and the deletion.
        places << StaffPlace{.id = room.id,
                             .title = room.name.value_or(QString()),
                             .lines = {room.description.value_or(QString())},
                             .racks = int(room.shelvesCount),
                             .books = int(room.copiesCount)};
    }
    m_roomRows->showRecords(places);
    // The room that was current is selected again if it is still there. The list takes keyboard
    // focus only if it had it before, so a reload in the background does not pull it away from
    // another control.
    if (currentId && m_roomsList->focusPlace(*currentId) && hadFocus)
        m_roomsList->setFocus(Qt::OtherFocusReason);
}

QWidget* StaffLibraryDetailScreen::makeEmptyView(QWidget* parent)
{
    auto* empty = new MessageStateView(
        AppIcon::MeetingRoom, tr2("No Rooms yet", "ابھی کوئی کمرہ نہیں"),
        {.message = tr2("Add a Room, then add its Racks.", "پہلے کمرہ شامل کریں، پھر اس کے ریک۔"),
         .actionLabel = tr2("Add Room", "کمرہ شامل کریں"),
         .onAction = [this] { openRoomForm(); },
         .compact = true},
        parent);
    empty->setObjectName(QStringLiteral("noRoomsView"));
    return empty;
}

// The rows decide: with at least one it is the list, otherwise the view that stands in for
// loading, an error or no rooms.
QWidget* StaffLibraryDetailScreen::roomsPart() const
{
    return m_roomRows->itemCount() > 0 ? m_roomsList : m_roomsList->stateView();
}

QList<qint64> StaffLibraryDetailScreen::shownRoomIds() const
{
    QList<qint64> ids;
    for (const StaffPlace& place : m_roomRows->places())
        ids << place.id;
    return ids;
}

// Returns a copy, so the caller can keep the room across an await while the list is rebuilt.
std::optional<StaffRoom> StaffLibraryDetailScreen::shownRoom(qint64 id) const
{
    for (const StaffRoom& room : m_shownRooms) {
        if (room.id == id)
            return room;
    }
    return std::nullopt;
}

// Passes just the two ids, not the room as it is listed here.
void StaffLibraryDetailScreen::openRoom(qint64 roomId)
{
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(RouteNames::staffRoom,
                         QVariant::fromValue(StaffRoomArgs{.libraryId = m_libraryId, .roomId = roomId}));
}

// Null while the library part is the loading placeholder or the error view.
StaffLibraryDetailsCard* StaffLibraryDetailScreen::detailsCard() const
{
    return qobject_cast<StaffLibraryDetailsCard*>(m_libraryPart.data());
}

void StaffLibraryDetailScreen::openRoomForm(const std::optional<StaffRoom>& room)
{
    // The form refreshes the library's values itself when it saves or deletes.
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(
            RouteNames::staffPlaceForm,
            QVariant::fromValue(StaffPlaceFormArgs{.room = room, .isShelf = false, .libraryId = m_libraryId}));
}

// Links the list's swipe, which knows an id, to deleteRoom, which needs the full room. A room that
// has already left the list answers false, as nothing was deleted.
QCoro::Task<bool> StaffLibraryDetailScreen::deleteShownRoom(qint64 id)
{
    const std::optional<StaffRoom> room = shownRoom(id);
    if (!room)
        co_return false;
    co_return co_await deleteRoom(*room);
}

// Takes the room by value so that the coroutine keeps its own copy while it waits.
QCoro::Task<bool> StaffLibraryDetailScreen::deleteRoom(StaffRoom room)
{
    const QPointer<StaffLibraryDetailScreen> self(this);
    // A count and not a flag, since two swipes can overlap: it goes 1, 2, then 1 after the first
    // answer without a redraw, and 0 after the second, which draws the list once.
    ++m_deletions;
    bool deleted = false;
    std::exception_ptr failure;
    try {
        deleted = co_await swipeDeleteStaffPlace(this, m_container, m_libraryId, room);
    } catch (...) {
        // Kept for later instead of leaving at once: the counter must also go down after a
        // failure, or roomsChanged would never draw again.
        failure = std::current_exception();
    }
    if (self) {
        --m_deletions;
        // Comes before the redraw, so that showRooms already leaves this room out when m_rooms
        // still has it.
        if (deleted)
            m_deletedRooms.insert(room.id);
        if (m_deletions == 0)
            showRooms();
    }
    // Thrown again once the bookkeeping is done, so the caller learns of the failure even if the
    // page is gone.
    if (failure)
        std::rethrow_exception(failure);
    co_return deleted;
}
