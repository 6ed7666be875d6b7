#pragma once

// The form of a room or a rack, and the one way a room or rack is deleted. A place
// that holds books is never deleted: whatever starts the deletion (a swiped card, the
// Delete key on a card, the form's button), its counts are read again after the user
// confirmed and before anything is sent.
#include "models/staff/staff_places.h"
#include "models/staff/staff_route_args.h"
#include "network/data_exception.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "widgets/text_fields.h"

#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <QtGlobal>

#include <optional>

class AppButton;
class InfoNote;
class QVBoxLayout;
class SubPageHeader;

// Deletes a room of a library once the user confirms it: refused at once when the
// room holds books by its record, refused again when the fresh read of the library's
// rooms and the room's racks finds books in it, in any rack, or no such room. The
// outcome shows on `screen` while its page is open. True when the room was deleted,
// so that its card leaves the list.
//
// The fresh read goes through staffRoomsProvider and staffShelvesProvider: a page that
// watches them receives new values while the deletion runs. It should not rebuild the
// card being deleted meanwhile, and should drop the place itself when this gives true
// (its card may have been rebuilt since).
QCoro::Task<bool> swipeDeleteStaffPlace(QWidget* screen, ProviderContainer& container, qint64 libraryId,
                                        StaffRoom room);

// The same for a rack listed in a room: its fresh count is read from the room's racks.
QCoro::Task<bool> swipeDeleteStaffPlace(QWidget* screen, ProviderContainer& container, qint64 roomId, StaffShelf shelf);

// "/staff_place_form": creates or edits a room of a library, or a rack of a room; an
// existing rack can also move to another room of the library, and an existing place
// can be deleted while it holds no books. What was typed stays through every failure.
class StaffPlaceFormScreen : public QWidget
{
    Q_OBJECT

public:
    StaffPlaceFormScreen(ProviderContainer& container, const StaffPlaceFormArgs& args, QWidget* parent = nullptr);

    const StaffPlaceFormArgs& args() const { return m_args; }
    QString title() const;
    // Editing an existing rack: the room picker shows.
    bool isMoveMode() const { return m_args.isShelf && m_args.shelf.has_value(); }
    bool isEditing() const { return m_args.isShelf ? m_args.shelf.has_value() : m_args.room.has_value(); }
    // The books in the place, as last known: the record's count, or a fresh one.
    qint64 copies() const { return m_copies; }
    std::optional<qint64> chosenRoomId() const { return m_roomId; }
    bool isSaving() const { return m_saving; }
    bool isDeleting() const { return m_deleting; }

    AppTextField* nameField() const { return m_name; }
    AppTextField* descriptionField() const { return m_description; }
    AppTextField* roomField() const { return m_roomField; }  // null unless moving a rack
    InfoNote* codeNote() const { return m_codeNote; }  // null for a room
    AppButton* saveButton() const { return m_save; }
    AppButton* deleteButton() const { return m_delete; }  // null when creating
    // "N books are still here…" under the delete button; null when creating, hidden
    // while the place is empty.
    InfoNote* booksNote() const { return m_booksNote; }

    QCoro::Task<void> save();
    QCoro::Task<void> remove();
    QCoro::Task<void> pickRoom();

private:
    void roomsChanged(const AsyncValue<QList<StaffRoom>>& value);
    void setSaving(bool saving);
    void setDeleting(bool deleting);
    void updateButtons();
    void clearServerErrors();
    void showSaveFailure(const DataException& failure);

    ProviderContainer& m_container;
    StaffPlaceFormArgs m_args;
    SubPageHeader* m_header = nullptr;
    AppTextField* m_name = nullptr;
    AppTextField* m_description = nullptr;
    AppTextField* m_roomField = nullptr;
    InfoNote* m_codeNote = nullptr;
    AppButton* m_save = nullptr;
    AppButton* m_delete = nullptr;
    InfoNote* m_booksNote = nullptr;
    QVBoxLayout* m_booksColumn = nullptr;
    AppForm m_form;
    Subscription m_rooms;
    std::optional<QList<StaffRoom>> m_roomList;
    // The rack's room: where it was, and where it goes.
    std::optional<qint64> m_startRoomId;
    std::optional<qint64> m_roomId;
    qint64 m_copies = 0;
    bool m_saving = false;
    bool m_deleting = false;
    // The last failed save, whose field messages show under the fields.
    std::optional<DataException> m_serverError;
};
