#pragma once

// The form of a room or a rack, and the one way a room or rack is deleted. A place
// that holds books is never deleted: whatever starts the deletion (a swiped card, the
// Delete key on a card, the form's button), its counts are read again after the user
// confirmed and before anything is sent.
#include "models/staff/staff_places.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>

class QWidget;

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
QCoro::Task<bool> swipeDeleteStaffPlace(QWidget* screen, ProviderContainer& container, qint64 libraryId, StaffRoom room);

// The same for a rack listed in a room: its fresh count is read from the room's racks.
QCoro::Task<bool> swipeDeleteStaffPlace(QWidget* screen, ProviderContainer& container, qint64 roomId, StaffShelf shelf);

