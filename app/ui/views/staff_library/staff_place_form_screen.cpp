#include "views/staff_library/staff_place_form_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/staff_state.h"
#include "repository/staff_repository.h"
#include "toolkit/async.h"
#include "views/staff_library/staff_place_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/dialog_builder.h"
#include "widgets/screen_task.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

// What deleting a room or rack needs to know of it.
struct PlaceToDelete
{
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

PlaceToDelete roomToDelete(qint64 libraryId, const StaffRoom& room)
{
    return PlaceToDelete{.isShelf = false,
                         .id = room.id,
                         .name = room.name.value_or(QString()),
                         .books = room.copiesCount,
                         .racks = room.shelvesCount,
                         .listedIn = libraryId};
}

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
    QString count;
    if (books == 1)
        count = tr2(QStringLiteral("1 book is still here"), QStringLiteral("یہاں ابھی 1 کتاب ہے"));
    else
        count = tr2(QString::number(books) + QStringLiteral(" books are still here"),
                    QStringLiteral("یہاں ابھی ") + QString::number(books) + QStringLiteral(" کتابیں ہیں"));
    return count + tr2(QStringLiteral(". Move them to another Rack first."),
                       QStringLiteral("۔ پہلے انہیں کسی اور ریک میں منتقل کریں۔"));
}

QString deleteTitle(bool isShelf)
{
    return isShelf ? tr2(QStringLiteral("Delete Rack"), QStringLiteral("ریک حذف کریں"))
                   : tr2(QStringLiteral("Delete Room"), QStringLiteral("کمرہ حذف کریں"));
}

QString deleteQuestion(const PlaceToDelete& place)
{
    const QString quoted = QLatin1Char('"') + place.name + QLatin1Char('"');
    const QString undone = tr2(QStringLiteral("? This can't be undone."), QStringLiteral(" حذف کریں؟ یہ واپس نہیں ہو سکتا۔"));
    if (place.isShelf)
        return tr2(QStringLiteral("Delete Rack "), QStringLiteral("ریک ")) + quoted + undone;
    if (place.racks <= 0)
        return tr2(QStringLiteral("Delete "), QString()) + quoted + undone;
    if (loc().isUrdu())
        return quoted + QStringLiteral(" اور اس کے ") + QString::number(place.racks) + QStringLiteral(" خالی ریک") + undone;
    const QString racks = place.racks == 1 ? QStringLiteral("empty Rack") : QString::number(place.racks) + QStringLiteral(" empty Racks");
    return QStringLiteral("Delete ") + quoted + QStringLiteral(" and its ") + racks + undone;
}

QCoro::Task<bool> confirmDeletion(QWidget* screen, PlaceToDelete place)
{
    co_return co_await DialogBuilder::confirm(screen, deleteTitle(place.isShelf), deleteQuestion(place),
                                              tr2(QStringLiteral("Delete"), QStringLiteral("حذف کریں")),
                                              tr2(QStringLiteral("No"), QStringLiteral("نہیں")), AppIcon::DeleteOutline);
}

// The books the place holds now; none when its list no longer has it. Read through the
// shared lists, so the pages that show them get the fresh counts too. A room counts
// as empty only when it and each of its racks hold none.
QCoro::Task<std::optional<qint64>> freshBookCount(ProviderContainer& container, PlaceToDelete place)
{
    if (place.isShelf) {
        container.invalidate(staffShelvesProvider(place.listedIn));
        const QList<StaffShelf> shelves = co_await container.future(staffShelvesProvider(place.listedIn));
        for (const StaffShelf& shelf : shelves) {
            if (shelf.id == place.id)
                co_return shelf.copiesCount;
        }
        co_return std::nullopt;
    }
    container.invalidate(staffRoomsProvider(place.listedIn));
    container.invalidate(staffShelvesProvider(place.id));
    const auto [rooms, shelves] = co_await whenAll(container.future(staffRoomsProvider(place.listedIn)),
                                                   container.future(staffShelvesProvider(place.id)));
    const auto room = std::find_if(rooms.begin(), rooms.end(), [&](const StaffRoom& each) { return each.id == place.id; });
    if (room == rooms.end())
        co_return std::nullopt;
    qint64 inRacks = 0;
    for (const StaffShelf& shelf : shelves)
        inRacks += std::max<qint64>(shelf.copiesCount, 0);
    co_return std::max(room->copiesCount, inRacks);
}

// A failed read or delete: a refused token opens the one session dialog; anything else
// is an error toast, for a delete the service's word on the room or rack first.
void showDeleteFailure(QWidget* screen, ProviderContainer& container, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DataException& failure) {
        if (failure.statusCode() == 401) {
            showStaffSessionExpired(container);
            return;
        }
        const QString text = failure.fieldError(QStringLiteral("room"))
                                 .value_or(failure.fieldError(QStringLiteral("shelf")).value_or(failure.toString()));
        CustomToast::showSnack(screen, text, true);
    } catch (...) {
        CustomToast::showSnack(screen, describeException(std::current_exception()), true);
    }
}

enum class DeleteOutcome
{
    Deleted,
    HoldsBooks,   // the fresh read found books: nothing was sent
    NotDeleted,   // a failure, or the place is no longer listed
};

struct DeleteResult
{
    DeleteOutcome outcome = DeleteOutcome::NotDeleted;
    qint64 books = 0;   // the fresh count, when it holds books
};

// Runs once the user has confirmed: reads the counts again and sends the delete only
// for a listed place that holds no books. Outcomes show on the screen while it is
// open. A delete the service accepted refreshes the library lists even when the
// screen has gone meanwhile.
QCoro::Task<DeleteResult> deleteConfirmedPlace(QWidget* screen, ProviderContainer& container, PlaceToDelete place)
{
    const QPointer<QWidget> self(screen);
    const auto open = [&self] { return self && ScreenTask::isOpen(self); };
    std::optional<qint64> books;
    try {
        books = co_await freshBookCount(container, place);
    } catch (...) {
        if (open())
            showDeleteFailure(self, container, std::current_exception());
        co_return DeleteResult{};
    }
    if (!open() || !books)
        co_return DeleteResult{};
    if (*books > 0) {
        CustomToast::showSnack(self, stillHereText(*books), true);
        co_return DeleteResult{.outcome = DeleteOutcome::HoldsBooks, .books = *books};
    }
    const auto repository = container.read(staffRepository);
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
    spawn(refreshStaffLibraries(container), QStringLiteral("refresh libraries after a delete"));
    if (open())
        CustomToast::showSnack(self, tr2(QStringLiteral("Deleted."), QStringLiteral("حذف ہو گیا۔")));
    co_return DeleteResult{.outcome = DeleteOutcome::Deleted};
}

QCoro::Task<bool> swipeDelete(QWidget* screen, ProviderContainer& container, PlaceToDelete place)
{
    const QPointer<QWidget> self(screen);
    try {
        if (place.books > 0) {
            CustomToast::showSnack(screen, stillHereText(place.books), true);
            co_return false;
        }
        const bool confirmed = co_await confirmDeletion(screen, place);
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

QCoro::Task<bool> swipeDeleteStaffPlace(QWidget* screen, ProviderContainer& container, qint64 libraryId, StaffRoom room)
{
    return swipeDelete(screen, container, roomToDelete(libraryId, room));
}

QCoro::Task<bool> swipeDeleteStaffPlace(QWidget* screen, ProviderContainer& container, qint64 roomId, StaffShelf shelf)
{
    return swipeDelete(screen, container, shelfToDelete(roomId, shelf));
}

