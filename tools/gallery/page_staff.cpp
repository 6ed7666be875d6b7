// The staff area: its shell at a wide and a narrow window, the sidebar for each role,
// the shared controls and the list and place controls.
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "theme/app_colors.h"
#include "toolkit/async.h"
#include "toolkit/provider.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_shared_controls.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_sidebar.h"
#include "views/staff/shell/staff_tabs.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/brand_marks.h"
#include "widgets/notes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <stdexcept>

namespace {

// Takes the English as a plain literal and decodes it as UTF-8, while the Urdu arrives as a
// QString that is already Unicode. Both then go to tr2, so every sample text is written once with
// its two languages side by side.
QString text(const char* english, const QString& urdu)
{
    return tr2(QString::fromUtf8(english), urdu);
}

// These ids are what the samples select by: sharedControlsPage stores east.id, 8, as the chosen
// library, and the id has to be in the profile's list for a switcher to find its name.
const StaffLibrary central{.id = 7, .name = QStringLiteral("Central Library")};
const StaffLibrary east{.id = 8, .name = QStringLiteral("East Wing")};

// Without an argument the owner has both libraries. Passing {} gives an owner with no library who
// still has canCreateLibrary, which is the case the no-library view needs.
StaffProfile ownerProfile(QList<StaffLibrary> libraries = {central, east})
{
    return StaffProfile{.role = QStringLiteral("owner"),
                        .libraries = libraries,
                        .permissions = StaffPermissions{.canCreateLibrary = true}};
}

// The permissions are left at their defaults here, in contrast to ownerProfile, so the two
// profiles differ in role, in rights and in the number of libraries.
StaffProfile librarianProfile(QList<StaffLibrary> libraries = {central})
{
    return StaffProfile{.role = QStringLiteral("librarian"), .libraries = libraries};
}

// Shared state of its own for one sample, signed in as a staff member.
ProviderContainer* signedIn(QObject* owner, const StaffProfile& profile,
                            const QString& name = QStringLiteral("Amina Qureshi"))
{
    // The container is handed to the owner, and no caller deletes it. Each call makes a new one,
    // so a value set for one sample does not leak into its neighbour.
    auto* container = new ProviderContainer(nullptr, owner);
    container->set(
        currentUserProvider,
        User{.id = QStringLiteral("8"), .name = name, .email = QStringLiteral("amina@example.org"), .staff = profile});
    return container;
}

// A sidebar at a window's height; the dark band fills it.
QWidget* sidebarSample(QObject* owner, const StaffProfile& profile, int height, const QString& name)
{
    // The container goes to the canvas and not to the sidebar, which just refers to it. Index 0 is
    // the Dashboard entry.
    auto* sidebar = new StaffSidebar(*signedIn(owner, profile, name), 0);
    // The height decides what the sample shows: the same librarian appears at 760 and again at
    // 420, where the entries no longer fit and have to scroll.
    sidebar->setFixedHeight(height);
    return sidebar;
}

QWidget* sidebarPage()
{
    // Room for three sidebars side by side: with a sidebar W wide the canvas comes to 3W + 80. A
    // fourth sample in the row needs this sum changed too.
    auto* canvas = new GalleryCanvas(3 * StaffSidebar::fixedWidth + 2 * 16 + 48);
    canvas->section(QStringLiteral("StaffSidebar"));
    canvas->addRow(QStringLiteral("owner, Dashboard selected; librarian; a short window scrolls"),
                   {sidebarSample(canvas, ownerProfile(), 760, QStringLiteral("Amina Qureshi")),
                    sidebarSample(canvas, librarianProfile(), 760, QStringLiteral("Bilal Ahmed")),
                    sidebarSample(canvas, librarianProfile(), 420, QStringLiteral("Bilal Ahmed"))});
    return canvas;
}

// The staff area filling a window of this size, on one tab.
std::function<QWidget*()> shellPage(QSize size, int tab)
{
    // shellPage itself runs while the registrations below are constructed, before main, when no
    // widget may exist yet. It therefore just copies the size and tab into a function, and the
    // widgets are built when the gallery calls that function.
    return [size, tab] {
        auto* window = new QWidget;
        ProviderContainer* container = signedIn(window, ownerProfile());
        // Set before the shell is constructed, so the shell starts on this tab instead of
        // switching to it later.
        container->set(staffNavigationIndexProvider, tab);
        // The service and the sample records must be in place before the shell exists, because its
        // pages may ask for data as soon as they are built.
        useStandInStaffService(*container, window);
        useSampleStaffLibraries(*container);
        auto* layout = new QVBoxLayout(window);
        // With the default margins the shell would be narrower than the window, and a page
        // registered for 1280 or 800 would be laid out at some other width.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new StaffShellScreen(*container, window));
        window->setFixedSize(size);
        return window;
    };
}

// Samples in a row on the dark teal of the sidebar and the sign-in hero.
QWidget* tealBand(const QList<QWidget*>& samples)
{
    auto* band = new QWidget;
    // A plain QWidget does not paint its palette's background by itself; without this flag the
    // band would show whatever lies behind it.
    band->setAutoFillBackground(true);
    // palette() gives a value to copy and change, so the new colour has no effect until setPalette
    // hands it back.
    QPalette teal = band->palette();
    teal.setColor(QPalette::Window, AppColors::primary);
    band->setPalette(teal);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(32);
    for (QWidget* sample : samples)
        row->addWidget(sample);
    // The stretch takes up the spare width, which keeps the samples at their natural size at the
    // start of the row instead of spread across it.
    row->addStretch(1);
    return band;
}

// StaffTileRows arranges whatever widgets it is given, so a note is enough to stand in for a real
// tile.
QWidget* sampleTile(const QString& line)
{
    return new InfoNote(line);
}

// The middle text is much longer than the other two, so the row has to deal with tiles of unequal
// height. The widgets are new on each call, since a widget can have just one parent.
QList<QWidget*> sampleTiles()
{
    return {sampleTile(text("Books on loan: 42", QStringLiteral("اجرا شدہ کتابیں: 42"))),
            sampleTile(text("Overdue: 3. Remind their readers from the Loans tab.",
                            QStringLiteral("تاخیر شدہ: 3۔ اجرا کے ٹیب سے ان کے قارئین کو یاد دہانی کروائیں۔"))),
            sampleTile(text("Rooms: 4", QStringLiteral("کمرے: 4")))};
}

// The controls whose look follows the breakpoint, at a canvas of this width.
std::function<QWidget*()> sharedControlsPage(int width)
{
    // The width is copied into the function because sharedControlsPage has returned long before
    // the page is built.
    return [width] {
        auto* canvas = new GalleryCanvas(width);
        // 1280 counts as wide and 800 as narrow. The flag picks the section title and nothing
        // else; the controls are not told about it and work out their look themselves.
        const bool wide = width >= 900;
        canvas->section(wide ? QStringLiteral("Staff shared controls, wide window")
                             : QStringLiteral("Staff shared controls, narrow window"));
        canvas->add(QStringLiteral("StaffTabHeader with a subtitle (the wordmark only on narrow windows)"),
                    new StaffTabHeader(text("Library", QStringLiteral("لائبریری")),
                                       text("Your rooms and racks", QStringLiteral("آپ کے کمرے اور ریک"))));
        canvas->add(QStringLiteral("StaffTabHeader without one"),
                    new StaffTabHeader(text("Loans", QStringLiteral("اجرا"))));

        // The second argument tells the switcher whether it sits on a dark background. With no
        // library chosen in this container it stands for all of them.
        auto* onLight = new StaffLibrarySwitcher(*signedIn(canvas, ownerProfile()), false);
        // The choice lives in the shared state, so the second switcher needs a container of its
        // own. With one container for both, choosing East Wing would change the first switcher as
        // well.
        ProviderContainer* chosen = signedIn(canvas, ownerProfile());
        chosen->set(selectedStaffLibraryIdProvider, east.id);
        auto* onDark = new StaffLibrarySwitcher(*chosen, true);
        canvas->addRow(QStringLiteral("StaffLibrarySwitcher: all libraries, on light; East Wing chosen, on dark"),
                       {onLight, tealBand({onDark})});

        canvas->add(QStringLiteral("StaffTileRows: three tiles, 12 apart"), new StaffTileRows(sampleTiles(), 12));

        // An empty library list is what makes this view apply. The two users differ in their right
        // to create a library, and so in what the view can offer them.
        canvas->addRow(QStringLiteral("StaffNoLibraryView: an owner who may create one; a librarian"),
                       {new StaffNoLibraryView(*signedIn(canvas, ownerProfile({}))),
                        new StaffNoLibraryView(*signedIn(canvas, librarianProfile({})))});
        return canvas;
    };
}

// The fixed width gives the cards one size whatever their text, and it makes the drag below
// predictable: 0.3 of 400 is 120 pixels.
QWidget* placeCard(const StaffPlaceCardOptions& options)
{
    auto* card = new StaffPlaceCard(options);
    card->setFixedWidth(400);
    return card;
}

// The delete callback has to be a coroutine giving a bool. This one finishes at once with false
// and removes nothing, so a sample card can be given a delete action without any service behind
// it.
QCoro::Task<bool> keep()
{
    co_return false;
}

// Drags the card part of the way towards its start, as a hand would, and holds it.
void dragHalfway(QWidget* card)
{
    // The drag begins at the centre, well inside the card. For a card 400 wide that is x = 200.
    const QPointF start(card->width() / 2.0, card->height() / 2.0);
    // The start edge is on the left in English and on the right in Urdu, so the sign follows the
    // layout direction. From x = 200 the drag ends at 80 in a left-to-right layout and at 320 in a
    // right-to-left one.
    const qreal towardsStart = card->isRightToLeft() ? 1 : -1;
    const QPointF end = start + QPointF(towardsStart * card->width() * 0.3, 0);
    // The events are sent straight to the card and handled before sendEvent returns, so the steps
    // arrive in order without the real mouse being involved.
    QMouseEvent press(QEvent::MouseButtonPress, start, card->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(card, &press);
    // Four equal steps look like a movement rather than one jump: over 120 pixels to the left, x
    // goes 170, 140, 110, 80. No release is sent afterwards, which is what keeps Delete in view.
    for (int step = 1; step <= 4; ++step) {
        const QPointF at = start + (end - start) * step / 4.0;
        // A move has no button of its own, hence NoButton; the left button appears among the held
        // ones, which is how a handler tells a drag from a passing pointer.
        QMouseEvent move(QEvent::MouseMove, at, card->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(card, &move);
    }
}

QWidget* placeControlsPage()
{
    auto* canvas = new GalleryCanvas(880);
    canvas->section(QStringLiteral("Staff list and place controls"));
    ProviderContainer* container = signedIn(canvas, ownerProfile());
    // The view takes the failure as an exception_ptr, so it can tell the types apart. A
    // DataException carries a message meant for the user, while "closed" is a technical text in a
    // plain runtime_error. The retry callbacks do nothing.
    canvas->addRow(
        QStringLiteral("StaffLoadError: a service message; a failure without one"),
        {new StaffLoadError(
             *container,
             std::make_exception_ptr(DataException(
                 500, text("The library could not be reached.", QStringLiteral("لائبریری تک رسائی نہیں ہو سکی۔")))),
             [] {}),
         new StaffLoadError(*container, std::make_exception_ptr(std::runtime_error("closed")), [] {})});
    canvas->add(QStringLiteral("StaffListLoading"), new StaffListLoading);
    canvas->add(QStringLiteral("StaffSectionHeader with its action"),
                new StaffSectionHeader(text("Rooms", QStringLiteral("کمرے")),
                                       text("Add Room", QStringLiteral("کمرہ شامل کریں")), [] {}));
    // Leaving out the callback is what marks the action as not allowed; the label is still passed,
    // so this differs from a header that has no action at all.
    canvas->add(QStringLiteral("StaffSectionHeader, action not allowed; without one"),
                new StaffSectionHeader(text("Racks", QStringLiteral("ریک")),
                                       text("Add Rack", QStringLiteral("ریک شامل کریں"))));
    canvas->addRow(QStringLiteral("StaffStatusBadge: active, pending, suspended"),
                   {new StaffStatusBadge(QStringLiteral("active")), new StaffStatusBadge(QStringLiteral("pending")),
                    new StaffStatusBadge(QStringLiteral("suspended"))});
    // The first number is racks and the second books. No value and zero are different cases:
    // nullopt leaves the racks out, as for a rack itself, while 0 is a real count of no books.
    canvas->addRow(QStringLiteral("StaffCountChips: 1 rack and 12 books; 3 racks and no book; books only"),
                   {new StaffCountChips(1, 12), new StaffCountChips(3, 0), new StaffCountChips(std::nullopt, 1)});

    const QString editRoom = text("Edit Room", QStringLiteral("کمرے میں ترمیم کریں"));
    // The second line is an empty string, the case of a detail left blank. onTap is set, which is
    // what makes this card open something.
    auto* room = placeCard({.icon = AppIcon::MeetingRoom,
                            .title = text("Reading Hall", QStringLiteral("مطالعہ ہال")),
                            .lines = {text("Ground floor", QStringLiteral("زمینی منزل")), QString()},
                            .onTap = [] {},
                            .onEdit = [] {},
                            .editTooltip = editRoom,
                            .racks = 3,
                            .books = 120,
                            .onDelete = keep,
                            .dismissKey = QStringLiteral("room-1")});
    // No onTap and no rack count are given, because a rack has no page of its own here and holds
    // books directly. Its 0 books is a count that was given, unlike the racks.
    auto* rack = placeCard({.icon = AppIcon::Inventory2,
                            .title = text("Rack A-1", QStringLiteral("ریک اے-1")),
                            .lines = {text("Code R-0001", QStringLiteral("کوڈ R-0001"))},
                            .onEdit = [] {},
                            .editTooltip = text("Edit Rack", QStringLiteral("ریک میں ترمیم کریں")),
                            .books = 0,
                            .onDelete = keep,
                            .dismissKey = QStringLiteral("shelf-1")});
    // The dismiss key differs from those of the other two cards, so this card's drag is told apart
    // from theirs.
    auto* dragged = placeCard({.icon = AppIcon::MeetingRoom,
                               .title = text("Children's Corner", QStringLiteral("بچوں کا گوشہ")),
                               .lines = {text("First floor", QStringLiteral("پہلی منزل"))},
                               .onTap = [] {},
                               .onEdit = [] {},
                               .editTooltip = editRoom,
                               .racks = 1,
                               .books = 8,
                               .onDelete = keep,
                               .dismissKey = QStringLiteral("room-2")});
    canvas->add(QStringLiteral("StaffPlaceCard: a room that opens its page"), room);
    canvas->add(QStringLiteral("StaffPlaceCard: a rack that opens nothing"), rack);
    canvas->add(QStringLiteral("StaffPlaceCard: dragged towards its start, Delete behind it"), dragged);
    // The drag waits until the page is shown: before that the card has no final height or place on
    // the screen, and both the start point and mapToGlobal depend on them.
    canvas->afterShow([dragged] { dragHalfway(dragged); });
    return canvas;
}

QWidget* marksPage()
{
    auto* canvas = new GalleryCanvas(880);
    canvas->section(QStringLiteral("AppBottomNavBar"));
    // Given a list of items the bar shows those, here the staff tabs with index 3 selected; given
    // an index alone, as further down, it shows the member tabs.
    auto* staffBar = new AppBottomNavBar(staffTabItems(), 3);
    staffBar->setFixedWidth(800);
    canvas->add(QStringLiteral("the staff tabs at 800, Library selected"), staffBar);
    auto* memberBar = new AppBottomNavBar(0);
    memberBar->setFixedWidth(420);
    canvas->add(QStringLiteral("the member tabs at 420, the first selected"), memberBar);

    canvas->section(QStringLiteral("ZarvoWordmark and WhiteLogo"));
    canvas->addRow(QStringLiteral("the wordmark at its default size and at 30"),
                   {new ZarvoWordmark, new ZarvoWordmark(30)});
    // The logo is white, so it is put on the teal band to be visible.
    canvas->add(QStringLiteral("the white logo at 34 (sidebar) and 30 (member drawer)"),
                tealBand({new WhiteLogo(34), new WhiteLogo(30)}));
    return canvas;
}

// These constants register their pages while the program starts, which is why they follow the
// functions they name. A page without arguments is passed as the function itself; shellPage and
// sharedControlsPage are called and return the function to register.
const GalleryRegistration sidebar{QStringLiteral("staff-sidebar"), sidebarPage};
const GalleryRegistration shellWide{QStringLiteral("staff-shell-1280"), shellPage(QSize(1280, 800), 0)};
// The narrow shell opens on the Library tab, index 3, so the sample libraries are on show here,
// while the wide one opens on the Dashboard.
const GalleryRegistration shellNarrow{QStringLiteral("staff-shell-800"), shellPage(QSize(800, 800), 3)};
const GalleryRegistration sharedWide{QStringLiteral("staff-controls-wide"), sharedControlsPage(1280)};
const GalleryRegistration sharedNarrow{QStringLiteral("staff-controls-narrow"), sharedControlsPage(800)};
const GalleryRegistration placeControls{QStringLiteral("staff-place-controls"), placeControlsPage};
const GalleryRegistration marks{QStringLiteral("staff-bars-and-marks"), marksPage};

}  // namespace
