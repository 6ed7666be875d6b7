// The staff area's More tab (with and without libraries, wide and narrow) and the
// profile page.
#include "gallery.h"

#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "toolkit/navigator.h"
#include "toolkit/provider.h"
#include "views/staff/more/staff_more_tab.h"
#include "views/staff/more/staff_profile_screen.h"
#include "views/staff/shell/staff_shell_screen.h"

#include <QVBoxLayout>

namespace {

// The single library of these pages; the tab's other case has an empty list.
const StaffLibrary central{.id = 7, .name = QStringLiteral("Central Library")};

// Role and libraries come from the caller, and permissions stay at their defaults. The phone
// number is filled in so that the profile page has one to show.
ProviderContainer* signedIn(QObject* owner, QList<StaffLibrary> libraries, const QString& role)
{
    auto* container = new ProviderContainer(nullptr, owner);
    container->set(currentUserProvider,
                   User{.id = QStringLiteral("8"),
                        .name = QStringLiteral("Amina Qureshi"),
                        .email = QStringLiteral("amina@example.org"),
                        .phone = QStringLiteral("+92 300 1234567"),
                        .staff = StaffProfile{.role = role, .libraries = libraries}});
    return container;
}

// The tab alone in a window of this size: its layout follows the window's width.
std::function<QWidget*()> morePage(QSize size, bool withLibraries)
{
    // One flag changes two things: true gives an owner with the Central library, false a librarian
    // with none. The list type is written out in both branches because a conditional expression
    // cannot choose between bare braces.
    return [size, withLibraries] {
        auto* window = new QWidget;
        ProviderContainer* container
            = signedIn(window, withLibraries ? QList<StaffLibrary>{central} : QList<StaffLibrary>{},
                       withLibraries ? QStringLiteral("owner") : QStringLiteral("librarian"));
        return sandWindow(window, new StaffMoreTab(*container), size);
    };
}

// The staff area on the More tab, or with the profile open over it.
std::function<QWidget*()> shellPage(QSize size, bool profile)
{
    return [size, profile] {
        auto* window = new QWidget;
        ProviderContainer* container = signedIn(window, {central}, QStringLiteral("owner"));
        // Index 4 is the More tab. It is set before the shell is constructed, so the shell starts
        // there.
        container->set(staffNavigationIndexProvider, 4);
        useStandInStaffService(*container, window);
        auto* shell = new StaffShellScreen(*container, window);
        // The profile is pushed on the shell's own navigator, not on one for the whole window, so
        // it opens within the staff area. The More tab remains beneath it.
        if (profile)
            shell->pages()->pushNamed(QStringLiteral("/staff_profile"));
        auto* layout = new QVBoxLayout(window);
        // Without margins the shell gets the full 1366 pixels to lay itself out in.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(shell);
        window->setFixedSize(size);
        return window;
    };
}

QWidget* profilePage()
{
    auto* window = new QWidget;
    ProviderContainer* container = signedIn(window, {central}, QStringLiteral("owner"));
    return sandWindow(window, new StaffProfileScreen(*container), QSize(720, 1100));
}

// The narrow page is taller than the wide one, 1260 against 1120, as the same content needs more
// height at 800 wide.
const GalleryRegistration moreWide{QStringLiteral("staff-more-wide"), morePage(QSize(1000, 1120), true)};
const GalleryRegistration moreNarrow{QStringLiteral("staff-more-narrow"), morePage(QSize(800, 1260), true)};
const GalleryRegistration moreNoLibrary{QStringLiteral("staff-more-no-library"), morePage(QSize(1000, 700), false)};
const GalleryRegistration moreShell{QStringLiteral("staff-shell-more-1366"), shellPage(QSize(1366, 768), false)};
const GalleryRegistration profileShell{QStringLiteral("staff-shell-profile-1366"), shellPage(QSize(1366, 768), true)};
const GalleryRegistration profile{QStringLiteral("staff-profile"), profilePage};

}  // namespace
