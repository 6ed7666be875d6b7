/*
 * Registers one gallery page with the splash view and the desktop notice for people who are not
 * staff. startScreensPage builds the canvas and asks staffOnlyNotice for the notice twice, for a
 * signed-in reader and for a guest. Both notices have a container of their own, because the user
 * is shared state and one container could not show the two cases together.
 */
#include "gallery.h"

#include "providers/shell_state.h"
#include "toolkit/provider.h"
#include "views/account/sign_in/desktop_staff_only_screen.h"
#include "views/splash/splash_view.h"

namespace {

// The notice with its own state: a signed-in reader, or nobody.
QWidget* staffOnlyNotice(QWidget* owner, bool signedIn)
{
    auto* container = new ProviderContainer(nullptr, owner);
    if (signedIn)
        container->set(currentUserProvider, User{.id = QStringLiteral("8"), .role = QStringLiteral("public")});
    auto* notice = new DesktopStaffOnlyScreen(*container);
    notice->setFixedSize(400, 520);
    return notice;
}

QWidget* startScreensPage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("SplashScreen"));
    auto* splash = new SplashView;
    splash->setVersionName(QStringLiteral("1.4.0"));
    splash->setFixedSize(832, 540);
    canvas->add(QStringLiteral("version 1.4.0"), splash);

    canvas->section(QStringLiteral("DesktopStaffOnlyScreen"));
    canvas->addRow(QStringLiteral("signed-in reader, guest"),
                   {staffOnlyNotice(canvas, true), staffOnlyNotice(canvas, false)});
    return canvas;
}

const GalleryRegistration startScreens{QStringLiteral("start-screens"), startScreensPage};

}  // namespace
