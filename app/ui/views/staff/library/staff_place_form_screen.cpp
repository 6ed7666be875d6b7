/*
 * Builds the form that adds or edits a room or a rack, and carries the delete flow that the form
 * shares with swiping a card. Either kind of record is first turned into a PlaceToDelete; once the
 * user confirms, the counts are read again and the delete goes out only for a listed place without
 * books. In the form, m_saving and m_deleting keep a save and a delete from overlapping, and
 * m_copies decides whether deleting is offered. A screen can close while a request runs, so the
 * coroutines hold it in a QPointer and ask ScreenTask::isOpen before they show a result.
 */
#include "views/staff/library/staff_place_form_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/staff_state.h"
#include "repository/staff_repository.h"
#include "toolkit/async.h"
#include "theme/app_colors.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/request_state.h"
#include "views/staff/common/staff_place_controls.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/dialog_builder.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/page_scaffolds.h"
#include "widgets/screen_task.h"

#include <QBoxLayout>
#include <QPointer>

#include <algorithm>

namespace {

// What deleting a room or rack needs to know of it.
struct PlaceToDelete
{
    // Picks the wording, the list that is read again and the service call, so it has to agree with
    // the kind of id held in id and listedIn.
    bool isShelf = false;
    qint64 id = 0;
    QString name = {};
    // The books by the record the user saw.
    qint64 books = 0;
    // A room's racks, which the question names.
    qint64 racks = 0;
    // Where the fresh counts are read: a room's library, a rack's room.
    qint64 listedIn = 0;
};

// A room without a name gets an empty string, and the question then shows an empty pair of quotes.
PlaceToDelete roomToDelete(qint64 libraryId, const StaffRoom& room)
{
    return PlaceToDelete{.isShelf = false,
                         .id = room.id,
                         .name = room.name.value_or(QString()),
                         .books = room.copiesCount,
                         .racks = room.shelvesCount,
                         .listedIn = libraryId};
}

// The roomId must be the room whose rack list holds this rack. freshBookCount searches that list
// alone, and a rack it doesn't find there is not deleted.
PlaceToDelete shelfToDelete(qint64 roomId, const StaffShelf& shelf)
{
    return PlaceToDelete{.isShelf = true,
                         .id = shelf.id,
                         .name = shelf.name.value_or(QString()),
                         .books = shelf.copiesCount,
                         .racks = 0,
                         .listedIn = roomId};
}

// "1 book is still here. Move them to another Rack first." and its counted forms.
QString stillHereText(qint64 books)
{
    // A count of 1 has its own sentence because both noun and verb change in English; 3 gives "3
    // books are still here". Callers come here only with a count above 0.
    QString count;
    if (books == 1)
        count = tr2(QStringLiteral("1 book is still here"), QStringLiteral("یہاں ابھی 1 کتاب ہے"));
    else
        count = tr2(Utils::formatCount(books) + QStringLiteral(" books are still here"),
                    QStringLiteral("یہاں ابھی ") + Utils::formatCount(books) + QStringLiteral(" کتابیں ہیں"));
    return count
        + tr2(QStringLiteral(". Move them to another Rack first."),
              QStringLiteral("۔ پہلے انہیں کسی اور ریک میں منتقل کریں۔"));
}

QString deleteTitle(bool isShelf)
{
    return isShelf ? tr2(QStringLiteral("Delete Rack"), QStringLiteral("ریک حذف کریں"))
                   : tr2(QStringLiteral("Delete Room"), QStringLiteral("کمرہ حذف کریں"));
}

// A rack called A1 gives: Delete Rack "A1"? This can't be undone. A room called Hall with 3 racks
// gives: Delete "Hall" and its 3 empty Racks? This can't be undone.
QString deleteQuestion(const PlaceToDelete& place)
{
    const QString quoted = QLatin1Char('"') + place.name + QLatin1Char('"');
    // The Urdu verb stands at the end of the sentence, so it is part of this closing piece and the
    // Urdu openings below must leave it out.
    const QString undone
        = tr2(QStringLiteral("? This can't be undone."), QStringLiteral(" حذف کریں؟ یہ واپس نہیں ہو سکتا۔"));
    if (place.isShelf)
        return tr2(QStringLiteral("Delete Rack "), QStringLiteral("ریک ")) + quoted + undone;
    if (place.racks <= 0)
        return tr2(QStringLiteral("Delete "), QString()) + quoted + undone;
    // Word order differs too much to share pieces with the English: the name comes first, and one
    // form of the rack wording serves any count.
    if (loc().isUrdu())
        return quoted + QStringLiteral(" اور اس کے ") + Utils::formatCount(place.racks) + QStringLiteral(" خالی ریک")
            + undone;
    // The racks are called empty because callers ask only when the count they know is not above 0.
    // The read after the confirmation has the last word.
    const QString racks = place.racks == 1 ? QStringLiteral("empty Rack")
                                           : Utils::formatCount(place.racks) + QStringLiteral(" empty Racks");
    return QStringLiteral("Delete ") + quoted + QStringLiteral(" and its ") + racks + undone;
}

// The place is taken by value because a coroutine can outlive the caller's argument; a reference
// might dangle once the dialog suspends it.
QCoro::Task<bool> confirmDeletion(QWidget* screen, PlaceToDelete place)
{
    co_return co_await DialogBuilder::confirm(screen, deleteTitle(place.isShelf), deleteQuestion(place),
                                              tr2(QStringLiteral("Delete"), QStringLiteral("حذف کریں")),
                                              tr2(QStringLiteral("No"), QStringLiteral("نہیں")),
                                              AppIcon::DeleteOutline);
}

// The books the place holds now; none when its list no longer has it. Read through the
// shared lists, so the pages that show them get the fresh counts too. A room counts
// as empty only when it and each of its racks hold none.
QCoro::Task<std::optional<qint64>> freshBookCount(ProviderContainer& container, PlaceToDelete place)
{
    if (place.isShelf) {
        // The list is invalidated before its future is taken; the other way round, the wait could
        // end with the counts already held.
        container.invalidate(staffShelvesProvider(place.listedIn));
        const QList<StaffShelf> shelves = co_await container.future(staffShelvesProvider(place.listedIn));
        for (const StaffShelf& shelf : shelves) {
            if (shelf.id == place.id)
                co_return shelf.copiesCount;
        }
        // No value is not the same as 0: the caller stops on no value, while 0 lets the delete go
        // ahead.
        co_return std::nullopt;
    }
    container.invalidate(staffRoomsProvider(place.listedIn));
    // For a room, place.id is also the key of its rack list, so the library's rooms and this
    // room's racks are both read again.
    container.invalidate(staffShelvesProvider(place.id));
    // Both lists are needed for the answer. If a read fails, the exception leaves through this
    // await and deleteConfirmedPlace reports it.
    const auto [rooms, shelves] = co_await whenAll(container.future(staffRoomsProvider(place.listedIn)),
                                                   container.future(staffShelvesProvider(place.id)));
    const auto room
        = std::find_if(rooms.begin(), rooms.end(), [&](const StaffRoom& each) { return each.id == place.id; });
    if (room == rooms.end())
        co_return std::nullopt;
    // A negative count is taken as 0 so that it can't cancel the books of another rack: 5 and -5
    // add up to 5, not 0.
    qint64 inRacks = 0;
    for (const StaffShelf& shelf : shelves)
        inRacks += std::max<qint64>(shelf.copiesCount, 0);
    // The larger figure is used, not the sum, so books counted in both places aren't doubled. A
    // room count of 0 with racks of 2 and 1 gives 3, which is enough to stop the delete.
    co_return std::max(room->copiesCount, inRacks);
}

// A failed read or delete: a refused token opens the one session dialog; anything else
// is an error toast, for a delete the service's word on the room or rack first.
void showDeleteFailure(QWidget* screen, ProviderContainer& container, std::exception_ptr error)
{
    // Rethrowing lets one function sort the failures of both the read and the delete by type. The
    // exception_ptr keeps the exception alive until then.
    try {
        std::rethrow_exception(error);
    } catch (const DataException& failure) {
        // The message under "room" is preferred, then the one under "shelf", then the general text
        // of the failure.
        showRequestFailure(screen, container, failure,
                           failure.fieldError(QStringLiteral("room"))
                               .value_or(failure.fieldError(QStringLiteral("shelf")).value_or(failure.toString())));
    } catch (...) {
        CustomToast::showSnack(screen, describeException(std::current_exception()), true);
    }
}

// A swiped card only asks whether the result is Deleted; the form also needs HoldsBooks, to take
// over the fresh count.
enum class DeleteOutcome
{
    Deleted,
    HoldsBooks,  // the fresh read found books: nothing was sent
    NotDeleted,  // a failure, or the place is no longer listed
};

// A default-made result means not deleted with no books, which is why the failure paths below
// simply return DeleteResult{}.
struct DeleteResult
{
    DeleteOutcome outcome = DeleteOutcome::NotDeleted;
    qint64 books = 0;  // the fresh count, when it holds books
};

// Runs once the user has confirmed: reads the counts again and sends the delete only
// for a listed place that holds no books. Outcomes show on the screen while it is
// open. A delete the service accepted refreshes the library lists even when the
// screen has gone meanwhile.
QCoro::Task<DeleteResult> deleteConfirmedPlace(QWidget* screen, ProviderContainer& container, PlaceToDelete place)
{
    // The QPointer turns null when the widget is destroyed, which the raw parameter can't show
    // after an await.
    const QPointer<QWidget> self(screen);
    // Asked anew after each await, because an earlier answer says nothing about the screen now.
    // The reference to self stays valid, as both live in the coroutine's frame.
    const auto open = [&self] { return self && ScreenTask::isOpen(self); };
    std::optional<qint64> books;
    try {
        books = co_await freshBookCount(container, place);
    } catch (...) {
        if (open())
            showDeleteFailure(self, container, std::current_exception());
        co_return DeleteResult{};
    }
    // Nothing has been sent yet, so closing the screen during the read calls the delete off. A
    // place that is no longer listed ends here too, without a toast.
    if (!open() || !books)
        co_return DeleteResult{};
    if (*books > 0) {
        CustomToast::showSnack(self, stillHereText(*books), true);
        // The count goes back with the outcome so that the form can disable its delete button and
        // show the new number.
        co_return DeleteResult{.outcome = DeleteOutcome::HoldsBooks, .books = *books};
    }
    const auto repository = container.read(staffRepository);
    // The refresh after the delete doesn't depend on the screen, so the container needs a guard of
    // its own across the await.
    const QPointer<ProviderContainer> state(&container);
    try {
        if (place.isShelf)
            co_await repository->apiDeleteShelf(place.id);
        else
            co_await repository->apiDeleteRoom(place.id);
    } catch (...) {
        if (open())
            showDeleteFailure(self, container, std::current_exception());
        co_return DeleteResult{};
    }
    // The refresh is spawned, not awaited, so the toast and the result don't wait for the lists to
    // load. It also comes before the check for an open screen, since other pages may show these
    // lists.
    if (state)
        spawn(refreshStaffLibraries(*state), QStringLiteral("refresh libraries after a delete"));
    if (open())
        CustomToast::showSnack(self, tr2(QStringLiteral("Deleted."), QStringLiteral("حذف ہو گیا۔")));
    co_return DeleteResult{.outcome = DeleteOutcome::Deleted};
}

// Answers the swiped card: true only after an accepted delete, false when books remain, the user
// says no, the screen closes or something fails. Exceptions are turned into false here and don't
// reach the card.
QCoro::Task<bool> swipeDelete(QWidget* screen, ProviderContainer& container, PlaceToDelete place)
{
    const QPointer<QWidget> self(screen);
    try {
        // The count from the card's own record is enough to refuse at once, without a question or
        // a request. A count of 0 is still checked again after the confirmation.
        if (place.books > 0) {
            CustomToast::showSnack(screen, stillHereText(place.books), true);
            co_return false;
        }
        const bool confirmed = co_await confirmDeletion(screen, place);
        // The screen may have closed while the question was open, so a yes alone doesn't let the
        // delete start.
        if (!confirmed || !self || !ScreenTask::isOpen(self))
            co_return false;
        const DeleteResult result = co_await deleteConfirmedPlace(self, container, place);
        co_return result.outcome == DeleteOutcome::Deleted;
    } catch (...) {
        // The card waits for an answer: whatever failed, it slides back.
        if (self && ScreenTask::isOpen(self))
            CustomToast::showSnack(self, describeException(std::current_exception()), true);
        co_return false;
    }
}

}  // namespace

// Not a coroutine itself: the room is copied into a PlaceToDelete before the task is handed on, so
// nothing refers to the parameter afterwards.
QCoro::Task<bool> swipeDeleteStaffPlace(QWidget* screen, ProviderContainer& container, qint64 libraryId, StaffRoom room)
{
    return swipeDelete(screen, container, roomToDelete(libraryId, room));
}

// The record's type selects this overload, and the id before it is then a room's, not a library's.
// Mixing them up would send the fresh read to the wrong list.
QCoro::Task<bool> swipeDeleteStaffPlace(QWidget* screen, ProviderContainer& container, qint64 roomId, StaffShelf shelf)
{
    return swipeDelete(screen, container, shelfToDelete(roomId, shelf));
}

namespace {

// Compared with QString::size(), which counts UTF-16 units, so many emoji count as two. The
// validator's message spells the number out in both languages and has to change along with it.
constexpr int nameLimit = 255;

QString saveText()
{
    return tr2(QStringLiteral("Save"), QStringLiteral("محفوظ کریں"));
}

// The rack's room when the form came with none: a rack lives in the room it was listed in.
qint64 rackRoomOf(const StaffPlaceFormArgs& args)
{
    // The room the form was opened with wins over the one in the record, the reverse of the
    // constructor's choice for m_roomId. With 7 in the arguments and 9 in the rack this gives 7;
    // with neither it gives 0.
    if (args.roomId)
        return *args.roomId;
    return args.shelf && args.shelf->roomId ? *args.shelf->roomId : 0;
}

}  // namespace

// The order matters here: the fields are filled before their textChanged handlers are connected,
// so loading a record doesn't count as an edit, and updateButtons() runs last because it uses the
// buttons and column made above.
StaffPlaceFormScreen::StaffPlaceFormScreen(ProviderContainer& container, const StaffPlaceFormArgs& args,
                                           QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_args(args)
{
    setObjectName(QStringLiteral("staffPlaceForm"));
    const bool shelf = args.isShelf;
    if (shelf) {
        // For an existing rack the room in its record comes first; a new rack, or a record without
        // a room, takes the room from the arguments.
        m_roomId = args.shelf && args.shelf->roomId ? args.shelf->roomId : args.roomId;
        // Stays as it is while m_roomId follows the picker, so save() can tell a move: start in 4,
        // pick 9 and then 4 again, and no room is sent.
        m_startRoomId = m_roomId;
        m_copies = args.shelf ? args.shelf->copiesCount : 0;
    } else {
        m_copies = args.room ? args.room->copiesCount : 0;
    }
    const QString title = shelf ? (isEditing() ? tr2(QStringLiteral("Edit Rack"), QStringLiteral("ریک میں ترمیم"))
                                               : tr2(QStringLiteral("New Rack"), QStringLiteral("نیا ریک")))
                                : (isEditing() ? tr2(QStringLiteral("Edit Room"), QStringLiteral("کمرے میں ترمیم"))
                                               : tr2(QStringLiteral("New Room"), QStringLiteral("نیا کمرہ")));
    m_header = new SubPageHeader(title);
    auto* page = new FormPage(m_header, QMargins(int(20_w), int(12_h), int(20_w), int(24_h)), this);
    QVBoxLayout* column = page->column();
    QWidget* form = column->parentWidget();
    column->setSpacing(int(14_h));

    m_name
        = new AppTextField({.label = tr2(QStringLiteral("Name"), QStringLiteral("نام")),
                            .hint = shelf ? tr2(QStringLiteral("e.g. A1 or Fiction"), QStringLiteral("مثلاً A1 یا فکشن"))
                                          : tr2(QStringLiteral("e.g. Reading Room"), QStringLiteral("مثلاً ریڈنگ روم")),
                            .validator = [](const QString& text) -> std::optional<QString> {
                                // Trimmed just as save() trims it, so a name of spaces alone
                                // counts as empty and spaces at the ends don't use up the limit.
                                const QString name = text.trimmed();
                                if (name.isEmpty())
                                    return tr2(QStringLiteral("Enter a name."), QStringLiteral("نام درج کریں۔"));
                                if (name.size() > nameLimit)
                                    return tr2(QStringLiteral("Use 255 characters or fewer."),
                                               QStringLiteral("255 یا اس سے کم حروف استعمال کریں۔"));
                                return std::nullopt;
                            },
                            .textInputAction = TextInputAction::Next,
                            .textCapitalization = TextCapitalization::Sentences,
                            .required = true},
                           form);
    m_name->setObjectName(QStringLiteral("placeName"));
    column->addWidget(m_name);
    m_description = new AppTextField({.label = tr2(QStringLiteral("Description"), QStringLiteral("تفصیل")),
                                      .badge = tr2(QStringLiteral("Optional"), QStringLiteral("اختیاری")),
                                      .keyboardType = KeyboardType::Multiline,
                                      .textCapitalization = TextCapitalization::Sentences,
                                      .maxLines = 3},
                                     form);
    m_description->setObjectName(QStringLiteral("placeDescription"));
    column->addWidget(m_description);
    // Fields added to m_form are the ones that validate() and clearServerErrors() reach, so a new
    // field has to be added here as well.
    m_form.add(m_name);
    m_form.add(m_description);

    if (isMoveMode()) {
        // Only the service's word shows under it (setServerError).
        m_roomField = new AppTextField({.label = tr2(QStringLiteral("Room"), QStringLiteral("کمرہ")),
                                        .readOnly = true,
                                        .picker = true,
                                        .suffix = new IconView(AppIcon::KeyboardArrowDown, 22_r, AppColors::muted)},
                                       form);
        m_roomField->setObjectName(QStringLiteral("placeRoom"));
        connect(m_roomField, &AppTextField::tapped, this, guarded("StaffPlaceFormScreen pick room", [this] {
                    spawn(pickRoom(), QStringLiteral("StaffPlaceFormScreen pick room"));
                }));
        column->addWidget(m_roomField);
        m_form.add(m_roomField);
        column->addWidget(new InfoNote(
            tr2(QStringLiteral("Pick another Room to move this Rack. Its code and books move with it."),
                QStringLiteral("یہ ریک منتقل کرنے کے لیے دوسرا کمرہ چنیں۔ اس کا کوڈ اور کتابیں ساتھ منتقل ہوں گی۔")),
            {.icon = AppIcon::InfoOutline}, form));
        // The watch brings later changes, and the direct read below covers rooms that are already
        // loaded. Getting the same list twice changes nothing in roomsChanged.
        m_rooms = container.watch(staffRoomsProvider(args.libraryId), this,
                                  [this](const AsyncValue<QList<StaffRoom>>& value) { roomsChanged(value); });
        roomsChanged(container.read(staffRoomsProvider(args.libraryId)));
    }

    if (shelf) {
        // A new rack and a saved one without a code both give an empty string, and the note then
        // promises a code on saving instead of showing one.
        const QString code = args.shelf ? args.shelf->code.value_or(QString()) : QString();
        const QString note = code.isEmpty()
            ? tr2(QStringLiteral("A label code is created automatically when you save."),
                  QStringLiteral("محفوظ کرنے پر لیبل کوڈ خود بخود بن جائے گا۔"))
            : tr2(QStringLiteral("Label code ") + code
                      + QStringLiteral(". It never changes, so printed labels stay valid."),
                  QStringLiteral("لیبل کوڈ ") + code
                      + QStringLiteral("۔ یہ کبھی نہیں بدلتا، اس لیے چھپے ہوئے لیبل درست رہتے ہیں۔"));
        m_codeNote = new InfoNote(note, {.icon = AppIcon::QrCode2}, form);
        m_codeNote->setObjectName(QStringLiteral("labelCodeNote"));
        column->addWidget(m_codeNote);
    }

    m_save = new AppButton(saveText(), AppButtonStyle::Primary, form);
    m_save->setObjectName(QStringLiteral("savePlaceButton"));
    connect(m_save, &QAbstractButton::clicked, this, guarded("StaffPlaceFormScreen save", [this] {
                spawn(save(), QStringLiteral("StaffPlaceFormScreen save"));
            }));
    column->addSpacing(int(4_h));
    column->addWidget(m_save);
    if (isEditing()) {
        // Made without a label because updateButtons() sets it, according to whether a delete is
        // running.
        m_delete
            = new AppButton(QString(), AppButtonStyle::Outline, AppButtonOptions{.icon = AppIcon::DeleteOutline}, form);
        m_delete->setObjectName(QStringLiteral("deletePlaceButton"));
        connect(m_delete, &QAbstractButton::clicked, this, guarded("StaffPlaceFormScreen delete", [this] {
                    spawn(remove(), QStringLiteral("StaffPlaceFormScreen delete"));
                }));
        column->addWidget(m_delete);
        // Kept because updateButtons() later places the note about remaining books in this column,
        // right under the delete button.
        m_booksColumn = column;
    }
    column->addStretch(1);

    if (args.shelf) {
        m_name->setText(args.shelf->name.value_or(QString()));
        m_description->setText(args.shelf->description.value_or(QString()));
    } else if (args.room) {
        m_name->setText(args.room->name.value_or(QString()));
        m_description->setText(args.room->description.value_or(QString()));
    }
    // A service message belongs to the text it answered: editing the name forgets the
    // failure, editing another field its own message.
    connect(m_name, &AppTextField::textChanged, this, guarded("StaffPlaceFormScreen name edited", [this] {
                m_serverError.reset();
                clearServerErrors();
            }));
    connect(m_description, &AppTextField::textChanged, this, guarded("StaffPlaceFormScreen description edited", [this] {
                m_description->setServerError(std::nullopt);
            }));

    auto* layout = bareColumn(this);
    layout->addWidget(page);
    setFocusProxy(m_name);
    updateButtons();
}

QString StaffPlaceFormScreen::title() const
{
    return m_header->title();
}

// Takes over each list that arrives for the picker, but fills in the room's name only while the
// field is empty.
void StaffPlaceFormScreen::roomsChanged(const AsyncValue<QList<StaffRoom>>& value)
{
    // While loading, or after a failure without a value, the list received before stays in use.
    if (!value.hasValue())
        return;
    m_roomList = *value.value();
    // Text in the field may be a room the user has just picked; a reload must not put the old name
    // back.
    if (!m_roomField->text().isEmpty())
        return;
    for (const StaffRoom& room : *m_roomList) {
        if (m_roomId && room.id == *m_roomId)
            m_roomField->setText(room.name.value_or(QString()));
    }
}

// Lets the user choose the rack's room from the loaded list. The choice is only held in the form;
// save() sends it.
QCoro::Task<void> StaffPlaceFormScreen::pickRoom()
{
    // Before the rooms are in, the field does nothing.
    if (!m_roomList || !m_roomField)
        co_return;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Found by id, so the picker can mark the present room. It stays empty when that room is not
    // in the list.
    std::optional<StaffRoom> current;
    for (const StaffRoom& room : *m_roomList) {
        if (m_roomId && room.id == *m_roomId)
            current = room;
    }
    const QPointer<StaffPlaceFormScreen> self(this);
    const std::optional<StaffRoom> chosen = co_await showOptionPicker(
        this, [](const StaffRoom& room) { return room.name.value_or(QString()); }, *m_roomList,
        tr2(QStringLiteral("Room"), QStringLiteral("کمرہ")), current);
    // An empty choice means that the picker closed without one, and the room stays as it was.
    if (!self || !ScreenTask::isOpen(this) || !chosen)
        co_return;
    m_roomId = chosen->id;
    m_roomField->setText(chosen->name.value_or(QString()));
    // The room field has no textChanged handler like the name's, so a new choice forgets the last
    // failure here.
    m_serverError.reset();
    clearServerErrors();
}

void StaffPlaceFormScreen::clearServerErrors()
{
    m_form.clearServerErrors();
}

// Flag and label change before updateButtons() runs, as that method works from the flags. Each
// path that keeps the form open must call this again with false, or both buttons stay disabled.
void StaffPlaceFormScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setLabel(saving ? tr2(QStringLiteral("Saving…"), QStringLiteral("محفوظ ہو رہا ہے…")) : saveText());
    updateButtons();
}

void StaffPlaceFormScreen::setDeleting(bool deleting)
{
    m_deleting = deleting;
    updateButtons();
}

// Brings the buttons and the books note into line with m_saving, m_deleting and m_copies. It has
// to run after a change to any of them.
void StaffPlaceFormScreen::updateButtons()
{
    const bool busy = m_saving || m_deleting;
    m_save->setEnabled(!busy);
    // Without a delete button there is no books note either, so a form for a new place is done
    // here.
    if (!m_delete)
        return;
    m_delete->setLabel(m_deleting ? tr2(QStringLiteral("Deleting…"), QStringLiteral("حذف ہو رہا ہے…"))
                                  : deleteTitle(m_args.isShelf));
    m_delete->setEnabled(!busy && m_copies <= 0);
    const QString note = m_copies > 0 ? stillHereText(m_copies) : QString();
    // An unchanged text keeps the present note. If m_copies goes from 0 to 2, the empty text
    // differs from "2 books are still here…" and a new note takes its place.
    if (m_booksNote && m_booksNote->text() == note)
        return;
    // The note is made with its text: a fresh count takes a new one.
    auto* fresh = new InfoNote(note, {.icon = AppIcon::InfoOutline}, m_delete->parentWidget());
    fresh->setObjectName(QStringLiteral("booksStillHereNote"));
    if (m_booksNote) {
        // replaceWidget() hands back the old layout item, which the caller owns, hence the delete.
        // The old note itself is still a child of the form, so it is hidden at once and destroyed
        // later.
        delete m_booksColumn->replaceWidget(m_booksNote, fresh);
        m_booksNote->hide();
        m_booksNote->deleteLater();
    } else {
        m_booksColumn->insertWidget(m_booksColumn->indexOf(m_delete) + 1, fresh);
    }
    // With no books the note is still made, but hidden, and it keeps the place for a later one.
    fresh->setVisible(m_copies > 0);
    m_booksNote = fresh;
}

// Checks the form, sends it and closes the page on success. On failure the form stays open with
// its text, ready for another try.
QCoro::Task<void> StaffPlaceFormScreen::save()
{
    // The disabled buttons already hold back a second tap; this also covers a call that was queued
    // before they changed.
    if (m_saving || m_deleting)
        co_return;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Messages from the last answer go first, so that validate() judges the text as it is now.
    m_serverError.reset();
    clearServerErrors();
    if (!m_form.validate())
        co_return;
    setSaving(true);

    // The body is filled before the first await, while the fields surely still exist.
    Json body = Json::object();
    body["name"] = m_name->text().trimmed().toStdString();
    const QString description = m_description->text().trimmed();
    // An emptied description goes out as an explicit null, not as an empty string; spaces alone
    // are treated the same way.
    body["description"] = description.isEmpty() ? Json(nullptr) : Json(description.toStdString());
    const bool created = !isEditing();
    const QPointer<StaffPlaceFormScreen> self(this);
    // The lists reload after the answer even when the form has gone; the state they
    // live in is checked as the form is.
    const QPointer<ProviderContainer> state(&m_container);
    const auto repository = m_container.read(staffRepository);
    try {
        if (m_args.isShelf) {
            const std::optional<qint64> shelfId = m_args.shelf ? std::optional<qint64>(m_args.shelf->id) : std::nullopt;
            // A rack that stays where it was sends no room.
            if (isMoveMode() && m_roomId && m_roomId != m_startRoomId)
                body["room_id"] = *m_roomId;
            // The call names the room the rack was listed in, while the body names the new one:
            // opened from room 4 and moved to 9, it passes 4 here and 9 as room_id. An empty
            // shelfId stands for a new rack.
            co_await repository->apiSaveShelf(std::move(body), rackRoomOf(m_args), shelfId);
        } else {
            const std::optional<qint64> roomId = m_args.room ? std::optional<qint64>(m_args.room->id) : std::nullopt;
            co_await repository->apiSaveRoom(std::move(body), m_args.libraryId, roomId);
        }
    } catch (const DataException& failure) {
        // If the form has closed meanwhile, the failure is dropped, as there is no field or button
        // left to update.
        if (self && ScreenTask::isOpen(self)) {
            setSaving(false);
            showSaveFailure(failure);
        }
        co_return;
    } catch (...) {
        if (self && ScreenTask::isOpen(self)) {
            setSaving(false);
            CustomToast::showSnack(self, describeException(std::current_exception()), true);
        }
        co_return;
    }
    // Comes before the check on the form, because the save has been accepted whether or not the
    // form is still open.
    if (state)
        spawn(refreshStaffLibraries(*state), QStringLiteral("refresh libraries after a save"));
    if (!self || !ScreenTask::isOpen(self))
        co_return;
    CustomToast::showSnack(this,
                           created ? tr2(QStringLiteral("Added."), QStringLiteral("شامل ہو گیا۔"))
                                   : tr2(QStringLiteral("Changes saved."), QStringLiteral("تبدیلیاں محفوظ ہو گئیں۔")));
    // Only this form's page goes: one opened above it meanwhile (a scan) stays.
    if (Navigator* stack = Navigator::of(this))
        stack->removeRoute(this, QVariant(true));
}

// Shows a failure in one of three ways: the session dialog for a refused token, a toast when no
// field is named, or messages under the fields.
void StaffPlaceFormScreen::showSaveFailure(const DataException& failure)
{
    m_serverError = failure;
    if (showSessionExpiredOn401(m_container, failure))
        return;
    const std::optional<FieldErrors>& fields = failure.fieldErrors();
    if (!fields || fields->isEmpty()) {
        CustomToast::showSnack(this, requestFailureText(failure.toString()), true);
        return;
    }
    // A field that the answer doesn't mention gets no value, so only the named fields show a
    // message.
    m_name->setServerError(failure.fieldError(QStringLiteral("name")));
    m_description->setServerError(failure.fieldError(QStringLiteral("description")));
    if (m_roomField)
        m_roomField->setServerError(failure.fieldError(QStringLiteral("room_id")));
    // The fields show the messages, the focus goes to the first of them; the rest
    // (the room, which its picker hides, and keys of no field) are said in a toast.
    m_form.validate();
    // The room is left out of the exceptions on purpose: an error for room_id is set on its field
    // and also said here, while one for name shows only under its field.
    if (const std::optional<QString> others
        = failure.firstFieldErrorBesides({QStringLiteral("name"), QStringLiteral("description")}))
        CustomToast::showSnack(this, *others, true);
}

// Deletes from the form by the same steps as a swipe, but keeps the buttons in step and closes the
// page afterwards.
QCoro::Task<void> StaffPlaceFormScreen::remove()
{
    // isEditing() is asked before the rack or room record is dereferenced below, since a form for
    // a new place has neither.
    if (m_saving || m_deleting || m_copies > 0 || !isEditing())
        co_return;
    const QPointer<StaffPlaceFormScreen> self(this);
    PlaceToDelete place = m_args.isShelf ? shelfToDelete(rackRoomOf(m_args), *m_args.shelf)
                                         : roomToDelete(m_args.libraryId, *m_args.room);
    place.books = m_copies;
    try {
        const bool confirmed = co_await confirmDeletion(this, place);
        if (!confirmed || !self || !ScreenTask::isOpen(self))
            co_return;
        // Set only after the confirmation, so the button doesn't read "Deleting…" while the
        // question is still open.
        setDeleting(true);
        const DeleteResult result = co_await deleteConfirmedPlace(this, m_container, place);
        if (!self || !ScreenTask::isOpen(self))
            co_return;
        // The busy state is left on here, as the page is about to go and its buttons shouldn't
        // come back to life.
        if (result.outcome == DeleteOutcome::Deleted) {
            if (Navigator* stack = Navigator::of(this))
                stack->removeRoute(this, QVariant(true));
            co_return;
        }
        // The fresh count has to be stored before setDeleting(false), which redraws from it: with
        // 2 books the delete button stays disabled and the note shows the new number.
        if (result.outcome == DeleteOutcome::HoldsBooks)
            m_copies = result.books;
        setDeleting(false);
    } catch (...) {
        if (self && ScreenTask::isOpen(self)) {
            setDeleting(false);
            CustomToast::showSnack(self, describeException(std::current_exception()), true);
        }
    }
}
