// The Library tab, a library's page and the library form, over records given in
// place of the service's answers.
#include "gallery.h"

#include "providers/staff_state.h"
#include "toolkit/provider.h"
#include "views/staff/library/staff_library_detail_screen.h"
#include "views/staff/library/staff_library_form_screen.h"
#include "views/staff/library/staff_library_tab.h"
#include "widgets/buttons.h"

#include <QVBoxLayout>

namespace {

// The fullest record, with every text filled in and canEdit set. The id 7 ties it to the detail
// and room overrides below, and the edit form is filled from this same record.
StaffManagedLibrary centralLibrary()
{
    return StaffManagedLibrary{.id = 7,
                               .name = QStringLiteral("Central Community Library"),
                               .type = QStringLiteral("public"),
                               .status = QStringLiteral("active"),
                               .description = QStringLiteral("The town's oldest reading room, with a children's corner "
                                                             "and an Urdu poetry collection."),
                               .location = QStringLiteral("12 Mall Road"),
                               .country = QStringLiteral("Pakistan"),
                               .city = QStringLiteral("Lahore"),
                               .contactEmail = QStringLiteral("central@example.org"),
                               .contactPhone = QStringLiteral("042 111 222 333"),
                               .roomsCount = 3,
                               .shelvesCount = 14,
                               .copiesCount = 1250,
                               .canEdit = true};
}

// The sparse counterpart: inactive, with no description, no contact details and no copies, and
// with canEdit left at its default. It shows how a card looks when much is absent.
StaffManagedLibrary eastWing()
{
    return StaffManagedLibrary{.id = 8,
                               .name = QStringLiteral("East Wing"),
                               .type = QStringLiteral("private"),
                               .status = QStringLiteral("inactive"),
                               .location = QStringLiteral("Block C, Gulberg"),
                               .country = QStringLiteral("Pakistan"),
                               .city = QStringLiteral("Lahore"),
                               .roomsCount = 1,
                               .shelvesCount = 2,
                               .copiesCount = 0};
}

}  // namespace

// This sits between the two anonymous namespaces because the staff shell page calls it as well,
// and a function inside one could not be reached from there. Call it before building a screen on
// the container, so that the screen's first read already finds the overrides.
void useSampleStaffLibraries(ProviderContainer& container)
{
    // The pages read their records here, never from the network.
    container.overrideWith(staffLibrariesProvider, [](Ref&) -> QCoro::Task<QList<StaffManagedLibrary>> {
        // This record gives no status, so the list also covers a library whose status is at its
        // default. It appears in the list alone: no detail or rooms are supplied for id 9.
        const StaffManagedLibrary modelTown{.id = 9,
                                            .name = QStringLiteral("Model Town Reading Room"),
                                            .type = QStringLiteral("public"),
                                            .location = QStringLiteral("Model Town, Lahore"),
                                            .city = QStringLiteral("Lahore"),
                                            .roomsCount = 2,
                                            .shelvesCount = 5,
                                            .copiesCount = 310};
        co_return QList<StaffManagedLibrary>{centralLibrary(), eastWing(), modelTown};
    });
    // Providers with an argument are overridden one id at a time. Only library 7 has a detail and
    // rooms here, so a page opened on 8 or 9 would not get sample records from this function.
    container.overrideWith(staffLibraryDetailProvider(7),
                           [](Ref&) -> QCoro::Task<StaffManagedLibrary> { co_return centralLibrary(); });
    container.overrideWith(staffRoomsProvider(7), [](Ref&) -> QCoro::Task<QList<StaffRoom>> {
        // The counts add up to those of the Central library: 8 + 4 + 2 racks make 14, and 940 +
        // 310 copies make 1250. Keep them in step when a room changes, or the library's totals and
        // its rooms will disagree on one page. The Archive gives no number of copies.
        co_return QList<StaffRoom>{
            StaffRoom{.id = 3,
                      .name = QStringLiteral("Reading room"),
                      .description = QStringLiteral("Quiet study and the reference collection."),
                      .shelvesCount = 8,
                      .copiesCount = 940},
            StaffRoom{.id = 4, .name = QStringLiteral("Children's corner"), .shelvesCount = 4, .copiesCount = 310},
            StaffRoom{.id = 5,
                      .name = QStringLiteral("Archive"),
                      .description = QStringLiteral("Upstairs; ask at the desk"),
                      .shelvesCount = 2}};
    });
}

namespace {

// Adds a signed-in owner to the sample records. The profile lists libraries 7 and 8 by the ids
// used in the records, so the two sources describe the same places, though the profile has the
// shorter name "Central".
ProviderContainer* staffLibraries(QObject* owner)
{
    auto* container = new ProviderContainer(nullptr, owner);
    container->set(currentUserProvider,
                   User{.id = QStringLiteral("8"),
                        .name = QStringLiteral("Amina Qureshi"),
                        .email = QStringLiteral("amina@example.org"),
                        .staff = StaffProfile{.role = QStringLiteral("owner"),
                                              .libraries = {StaffLibrary{.id = 7, .name = QStringLiteral("Central")},
                                                            StaffLibrary{.id = 8, .name = QStringLiteral("East Wing")}},
                                              .permissions = StaffPermissions{.canCreateLibrary = true}}});
    useSampleStaffLibraries(*container);
    return container;
}

// Puts the content first and the owner second, the reverse of sandWindow. The callers create the
// owner on a line before, because the container inside the content needs it first.
QWidget* window(QWidget* content, QWidget* owner, QSize size)
{
    return sandWindow(owner, content, size);
}

QWidget* tabPage()
{
    auto* owner = new QWidget;
    return window(new StaffLibraryTab(*staffLibraries(owner)), owner, QSize(1000, 860));
}

// The id must be 7, the one with both a detail and rooms to read.
QWidget* detailPage()
{
    auto* owner = new QWidget;
    return window(new StaffLibraryDetailScreen(*staffLibraries(owner), 7), owner, QSize(760, 1240));
}

QWidget* formPage(bool edit)
{
    auto* owner = new QWidget;
    ProviderContainer* container = staffLibraries(owner);
    // An empty optional opens a blank form for a new library, and a record opens the same form
    // filled in for editing.
    auto* form = new StaffLibraryFormScreen(*container, edit ? std::optional(centralLibrary()) : std::nullopt);
    QWidget* page = window(form, owner, QSize(720, 1500));
    // The click comes after the form is in its window, and it runs the form's save handler before
    // returning. The map link is filled first with an address that has no scheme, so that field is
    // checked on actual text while the others are checked empty.
    if (!edit) {
        // The messages of a save with nothing typed.
        form->mapLinkField()->setText(QStringLiteral("maps.example.com"));
        form->saveButton()->click();
    }
    return page;
}

const GalleryRegistration tab{QStringLiteral("staff-library-tab"), tabPage};
const GalleryRegistration detail{QStringLiteral("staff-library-page"), detailPage};
// formPage needs an argument but a registration takes a function without one, so each variant is
// wrapped in a small lambda. That also delays building the widgets until the page is opened.
const GalleryRegistration newForm{QStringLiteral("staff-library-form-new"), [] { return formPage(false); }};
const GalleryRegistration editForm{QStringLiteral("staff-library-form-edit"), [] { return formPage(true); }};

}  // namespace
