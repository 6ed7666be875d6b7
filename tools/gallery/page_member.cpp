// The reader area's frame and the pieces that ask something of the reader.
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "platform/location_service.h"
#include "providers/shell_state.h"
#include "repository/system_content_repository.h"
#include "support/scripted_position_source.h"
#include "toolkit/navigator.h"
#include "toolkit/provider.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/app_drawer.h"
#include "widgets/app_top_bar.h"
#include "widgets/library_map.h"
#include "widgets/location_prompt.h"
#include "widgets/sign_in_gate.h"

#include <QVBoxLayout>

namespace {

// Draws the parts around a reader's pages, from the top and bottom bars to the drawer, together
// with the sign-in gate, the location prompt and the map placeholder. A page builder makes a
// GalleryCanvas, sets up the state its widgets read in a ProviderContainer where they need one,
// and adds the widgets under captions. Whatever must act on visible widgets, such as opening the
// drawer, asking for a position or moving the focus, is handed to the canvas's afterShow. Objects
// used by those callbacks belong to the canvas or sit on it, so they are still there when the
// callbacks run.
QString text(const char* english, const QString& urdu)
{
    return tr2(QString::fromUtf8(english), urdu);
}

// The container is owned by the canvas rather than by the gate, which takes it by reference and so
// must not outlive it. The width is fixed and the height is the caller's, so that the same content
// can be seen with room to spare and without.
SignInGate* gateSample(QObject* owner, int height)
{
    auto* container = new ProviderContainer(nullptr, owner);
    auto* gate = new SignInGate(
        *container, AppIcon::LibraryBooks, text("Your books live here", QStringLiteral("آپ کی کتابیں یہاں ہیں")),
        text("Sign in to see your loans, due dates and wishlist.",
             QStringLiteral("اپنے قرض، واپسی کی تاریخیں اور خواہش کی فہرست دیکھنے کے لیے سائن ان کریں۔")));
    gate->setFixedSize(420, height);
    return gate;
}

QWidget* signInGatePage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("SignInGate"));
    // The same gate twice, 560 and 200 high; the second is too low for its content and shows the
    // scrolling.
    canvas->addRow(QStringLiteral("a reader tab for a guest; on a low window it scrolls"),
                   {gateSample(canvas, 560), gateSample(canvas, 200)});
    return canvas;
}

// An asking page on a stack of its own, over a device described by the sample; the
// prompt's first dialog is left open for the grab.
QWidget* locationPromptPage(const QString& title, bool servicesOn, PositionPermission permission)
{
    auto* canvas = new GalleryCanvas(560);
    canvas->section(title);
    auto* container = new ProviderContainer(nullptr, canvas);
    auto device = std::make_shared<ScriptedPositionSource>();
    // The device itself is always present; the two parameters vary the rest. The registered pages
    // change one thing at a time: services off with permission granted, and services on with
    // permission refused for good, so the dialog shown can be traced to a single cause.
    device->available = true;
    device->enabled = servicesOn;
    device->granted = permission;
    // The lambda holds its own shared_ptr to the device, which therefore outlives this function
    // and is still there when the service is first created.
    container->overrideWith(locationServiceProvider, [device](Ref&) {
        return std::make_shared<LocationService>(device, std::chrono::milliseconds(1000));
    });
    // Whatever route is asked for gets an empty widget as its page; the prompt needs a page to
    // stand on, not its content.
    auto* stack = new Navigator([](const RouteSettings& route) {
        return NavigatorPage{route, std::make_unique<QWidget>()};
    });
    stack->setFixedSize(520, 360);
    // Must come before the prompt is started, because the callback below asks the stack for its
    // current page.
    stack->pushNamed(QStringLiteral("/home"));
    canvas->add(QStringLiteral("asked from a reader page"), stack);
    // The task is spawned and not awaited, as it has to wait for an answer to its dialog that
    // nobody gives here. currentPage() is looked up when the callback runs, not while the page is
    // being built.
    canvas->afterShow([stack, container] { spawn(LocationPrompt::currentPosition(stack->currentPage(), *container)); });
    return canvas;
}

QWidget* libraryMapPage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("LibraryMap"));
    // One pin is enough, since the placeholder drawn on the desktop does not depend on the pins.
    auto* map = new LibraryMap(LibraryMapOptions{.pins = {MapPin{QStringLiteral("7"), MapPosition::of(31.52, 74.36)}}});
    map->setFixedSize(600, 260);
    canvas->add(QStringLiteral("the desktop placeholder, whatever the pins"), map);
    return canvas;
}

// A reader tab as the frame shows it: the top bar, an empty page, the tab bar.
QWidget* readerFrame(const QString& initials, bool hasUnread, int tab)
{
    auto* frame = new QWidget;
    // A plain child widget paints no background of its own, so the canvas would show through the
    // empty middle of the frame.
    frame->setAutoFillBackground(true);
    frame->setFixedSize(440, 940);
    auto* column = new QVBoxLayout(frame);
    // With no margins and no spacing the two bars reach the frame's edges, as they do in the app.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppTopBar(initials, hasUnread));
    // The stretch stands in for the page: it takes all the height the bars leave over and so holds
    // one at the top and the other at the bottom.
    column->addStretch(1);
    column->addWidget(new AppBottomNavBar(tab));
    return frame;
}

// The drawer open over a reader tab, for a guest or the given account, with the
// feedback entry switched on.
QWidget* drawerPage(const std::optional<User>& user)
{
    auto* canvas = new GalleryCanvas(520);
    canvas->section(QStringLiteral("AppDrawer"));
    auto* container = new ProviderContainer(nullptr, canvas);
    // Switches on programFeedback alone and leaves the rest of the response at its defaults. It
    // has to be overridden before the drawer opens, or the drawer would ask the real provider.
    container->overrideWith(systemContentProvider, [](Ref&) -> QCoro::Task<SystemContentResponse> {
        co_return SystemContentResponse{.data = {.feedback = {.programFeedback = true}}};
    });
    // Passing std::nullopt is what makes the page a guest's. The value is set ahead of the drawer,
    // which reads it from the same container.
    container->set(currentUserProvider, user);
    // The initials come from the same user as the drawer's header, so the two agree; a guest gets
    // none. The unread mark is on in both cases.
    auto* frame = readerFrame(user ? user->initials() : QString(), true, 0);
    canvas->add(QStringLiteral("opened from the menu button"), frame);
    // The drawer opens over the frame, so this waits until the frame is on screen. Spawning leaves
    // the drawer's task running while the page is being looked at.
    canvas->afterShow([frame, container] { spawn(AppDrawer::open(frame, *container)); });
    return canvas;
}

QWidget* barsPage()
{
    auto* canvas = new GalleryCanvas(560);
    canvas->section(QStringLiteral("AppTopBar"));
    auto topBar = [](const QString& initials, bool hasUnread) {
        auto* bar = new AppTopBar(initials, hasUnread);
        bar->setFixedWidth(480);
        bar->setAutoFillBackground(true);
        return bar;
    };
    canvas->add(QStringLiteral("a guest: the person icon, nothing unread"), topBar(QString(), false));
    canvas->add(QStringLiteral("a reader with something unread"), topBar(QStringLiteral("AK"), true));

    canvas->section(QStringLiteral("AppBottomNavBar"));
    // Takes and returns the base type, so it also accepts PushedScreenBottomNavBar below, and the
    // result can still be asked for its tabs.
    auto bottomBar = [](AppBottomNavBar* bar) {
        bar->setFixedWidth(480);
        return bar;
    };
    canvas->add(QStringLiteral("Events selected"), bottomBar(new AppBottomNavBar(3)));
    // mid(0, 3) keeps items 0 to 2, and index 1 then marks the second of them.
    canvas->add(QStringLiteral("three tabs, the second selected"),
                bottomBar(new AppBottomNavBar(defaultNavBarItems().mid(0, 3), 1)));
    // 7 lies beyond the last tab; the bar must accept such an index and mark nothing.
    canvas->add(QStringLiteral("an index outside the tabs: none selected"), bottomBar(new AppBottomNavBar(7)));
    auto* keyboard = bottomBar(new AppBottomNavBar(0));
    canvas->add(QStringLiteral("Home selected, My Library reached from the keyboard"), keyboard);
    auto* container = new ProviderContainer(nullptr, canvas);
    canvas->add(QStringLiteral("PushedScreenBottomNavBar: Home marked"),
                bottomBar(new PushedScreenBottomNavBar(*container)));
    // Index 2 is My Library, while the selected tab is index 0, so focus and selection can be told
    // apart. The tab reason tells the widget that the focus came from the keyboard; a bare
    // setFocus() would report another reason.
    canvas->afterShow([keyboard] { keyboard->tabs()[2]->setFocus(Qt::TabFocusReason); });
    return canvas;
}

// drawerPage needs an argument, so a lambda wraps it and puts off building widgets until the page
// is asked for.
const GalleryRegistration drawerGuest{QStringLiteral("member-drawer-guest"), [] { return drawerPage(std::nullopt); }};
const GalleryRegistration drawerReader{QStringLiteral("member-drawer-reader"), [] {
                                           return drawerPage(User{.id = QStringLiteral("42"),
                                                                  .name = QStringLiteral("Ayesha Khan"),
                                                                  .email = QStringLiteral("ayesha.khan@example.org")});
                                       }};
// The hardest case for the drawer's header: a long name, no address to print, and a staff role.
const GalleryRegistration drawerLibrarian{QStringLiteral("member-drawer-librarian"), [] {
                                              return drawerPage(
                                                  User{.id = QStringLiteral("43"),
                                                       .name = QStringLiteral("Muhammad Bilal Chaudhry Siddiqui"),
                                                       .email = QString(),
                                                       .staff = StaffProfile{.role = QStringLiteral("librarian")}});
                                          }};
const GalleryRegistration memberBars{QStringLiteral("member-bars"), barsPage};
const GalleryRegistration libraryMap{QStringLiteral("library-map"), libraryMapPage};
const GalleryRegistration signInGate{QStringLiteral("sign-in-gate"), signInGatePage};
// Permission is granted here, so the dialog can only be about the location services.
const GalleryRegistration servicesOff{QStringLiteral("location-prompt-services-off"), [] {
                                          return locationPromptPage(
                                              QStringLiteral("LocationPrompt: location services off"), false,
                                              PositionPermission::Granted);
                                      }};
// The reverse of the page above: services are on and the permission is what stands in the way.
const GalleryRegistration deniedForever{QStringLiteral("location-prompt-denied"), [] {
                                            return locationPromptPage(
                                                QStringLiteral("LocationPrompt: permission refused for good"), true,
                                                PositionPermission::DeniedForever);
                                        }};

}  // namespace
