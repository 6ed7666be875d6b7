// The room page and the room and rack form: creating, editing and moving, and a place
// that still holds books.
#include "gallery.h"

#include "models/staff/staff_route_args.h"
#include "providers/staff_state.h"
#include "toolkit/provider.h"
#include "views/staff/library/staff_place_form_screen.h"
#include "views/staff/library/staff_room_screen.h"

#include <QHBoxLayout>

namespace {

// The overrides and the screens' arguments both use these two ids. If they differed, a screen
// would ask for a list that has no sample behind it.
constexpr qint64 libraryId = 7;
constexpr qint64 roomId = 3;

// The 3 racks match the three that sampleLists returns for this room. With 0 copies it serves in
// roomForms as the room without books, next to one with 12.
const StaffRoom readingRoom{.id = roomId,
                            .name = QStringLiteral("Reading Room"),
                            .description
                            = QStringLiteral("Quiet study on the first floor, with the reference collection."),
                            .shelvesCount = 3,
                            .copiesCount = 0};
// Has no description, and gives the library a second room, so a rack's form has another room to
// offer for a move.
const StaffRoom archive{
    .id = 9, .name = QStringLiteral("Archive"), .description = std::nullopt, .shelvesCount = 0, .copiesCount = 0};

// The rack that still holds books: its 42 copies are what set its form apart from that of the
// empty rack.
const StaffShelf fiction{.id = 12,
                         .roomId = roomId,
                         .name = QStringLiteral("A1"),
                         .code = QStringLiteral("A1-07"),
                         .description = QStringLiteral("Fiction, A to K"),
                         .copiesCount = 42};
// Covers a rack without a code and the singular, with one copy.
const StaffShelf poetry{.id = 13,
                        .roomId = roomId,
                        .name = QStringLiteral("Poetry"),
                        .code = std::nullopt,
                        .description = QStringLiteral("Urdu and Persian verse"),
                        .copiesCount = 1};
// Has a code but no description and no copies, so its form shows a rack that nothing stands in the
// way of removing.
const StaffShelf empty{.id = 14,
                       .roomId = roomId,
                       .name = QStringLiteral("C3"),
                       .code = QStringLiteral("C3-01"),
                       .description = std::nullopt,
                       .copiesCount = 0};

// A container whose library lists answer at once with the samples.
ProviderContainer* sampleLists(QObject* owner)
{
    // No user is set, since the screens here are given their ids directly. The lambdas below
    // capture nothing and read constants that last as long as the program, so a coroutine can
    // resume without its data having gone.
    auto* container = new ProviderContainer(nullptr, owner);
    container->overrideWith(staffRoomsProvider(libraryId), [](Ref&) -> QCoro::Task<QList<StaffRoom>> {
        co_return QList<StaffRoom>{readingRoom, archive};
    });
    container->overrideWith(staffShelvesProvider(roomId), [](Ref&) -> QCoro::Task<QList<StaffShelf>> {
        co_return QList<StaffShelf>{fiction, poetry, empty};
    });
    return container;
}

QWidget* roomPage()
{
    auto* window = new QWidget;
    ProviderContainer* container = sampleLists(window);
    return sandWindow(window, new StaffRoomScreen(*container, StaffRoomArgs{.libraryId = libraryId, .roomId = roomId}),
                      QSize(720, 640));
}

// Forms side by side, each in a window of the form's width.
QWidget* formsPage(const QList<StaffPlaceFormArgs>& forms, int height)
{
    // One window owns the single container that all the forms share. They can share it because
    // they read the same lists and none of them changes the state for another.
    auto* window = new QWidget;
    ProviderContainer* container = sampleLists(window);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (const StaffPlaceFormArgs& args : forms) {
        // Each form gets a frame 480 wide, so it lays itself out for that width and not for the
        // whole row.
        auto* frame = new QWidget;
        sandWindow(frame, new StaffPlaceFormScreen(*container, args), QSize(480, height));
        row->addWidget(frame);
    }
    // The row was made without a parent. setLayout gives it to the canvas and makes the frames
    // added to it the canvas's children.
    auto* canvas = new QWidget;
    canvas->setLayout(row);
    // Every form takes 480 plus a gap of 16, and the last gap is taken off again: three forms give
    // 3 * 496 - 16 = 1472.
    return sandWindow(window, canvas, QSize(forms.size() * 496 - 16, height));
}

QWidget* roomForms()
{
    // Without a room the form creates one; with a room it edits it. The third room holds 12
    // copies, the case where books are still inside.
    return formsPage(
        {StaffPlaceFormArgs{.libraryId = libraryId}, StaffPlaceFormArgs{.room = readingRoom, .libraryId = libraryId},
         StaffPlaceFormArgs{
             .room
             = StaffRoom{.id = 4, .name = QStringLiteral("Children's corner"), .shelvesCount = 2, .copiesCount = 12},
             .libraryId = libraryId}},
        560);
}

QWidget* rackForms()
{
    // isShelf switches the form from rooms to racks and is needed even when a rack is given. In
    // order: a new rack, one with no copies and one with 42. All three name room 3 as the place
    // they belong to.
    return formsPage({StaffPlaceFormArgs{.isShelf = true, .libraryId = libraryId, .roomId = roomId},
                      StaffPlaceFormArgs{.shelf = empty, .isShelf = true, .libraryId = libraryId, .roomId = roomId},
                      StaffPlaceFormArgs{.shelf = fiction, .isShelf = true, .libraryId = libraryId, .roomId = roomId}},
                     860);
}

const GalleryRegistration room{QStringLiteral("staff-room"), roomPage};
const GalleryRegistration roomFormsPage{QStringLiteral("staff-room-forms"), roomForms};
const GalleryRegistration rackFormsPage{QStringLiteral("staff-rack-forms"), rackForms};

}  // namespace
