// The reader area's frame and the pieces that ask something of the reader.
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "platform/location_service.h"
#include "support/scripted_position_source.h"
#include "toolkit/navigator.h"
#include "toolkit/provider.h"
#include "widgets/library_map.h"
#include "widgets/location_prompt.h"
#include "widgets/sign_in_gate.h"

namespace {

QString text(const char* english, const QString& urdu)
{
    return tr2(QString::fromUtf8(english), urdu);
}

SignInGate* gateSample(QObject* owner, int height)
{
    auto* container = new ProviderContainer(nullptr, owner);
    auto* gate = new SignInGate(*container, AppIcon::LibraryBooks,
                                text("Your books live here", QStringLiteral("آپ کی کتابیں یہاں ہیں")),
                                text("Sign in to see your loans, due dates and wishlist.",
                                     QStringLiteral("اپنے قرض، واپسی کی تاریخیں اور خواہش کی فہرست دیکھنے کے لیے سائن ان کریں۔")));
    gate->setFixedSize(420, height);
    return gate;
}

QWidget* signInGatePage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("SignInGate"));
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
    device->available = true;
    device->enabled = servicesOn;
    device->granted = permission;
    container->overrideWith(locationServiceProvider, [device](Ref&) {
        return std::make_shared<LocationService>(device, std::chrono::milliseconds(1000));
    });
    auto* stack = new Navigator([](const RouteSettings& route) { return NavigatorPage{route, std::make_unique<QWidget>()}; });
    stack->setFixedSize(520, 360);
    stack->pushNamed(QStringLiteral("/home"));
    canvas->add(QStringLiteral("asked from a reader page"), stack);
    canvas->afterShow([stack, container] { spawn(LocationPrompt::currentPosition(stack->currentPage(), *container)); });
    return canvas;
}

QWidget* libraryMapPage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("LibraryMap"));
    auto* map = new LibraryMap(LibraryMapOptions{.pins = {MapPin{QStringLiteral("7"), MapPosition::of(31.52, 74.36)}}});
    map->setFixedSize(600, 260);
    canvas->add(QStringLiteral("the desktop placeholder, whatever the pins"), map);
    return canvas;
}

const GalleryRegistration libraryMap{QStringLiteral("library-map"), libraryMapPage};
const GalleryRegistration signInGate{QStringLiteral("sign-in-gate"), signInGatePage};
const GalleryRegistration servicesOff{QStringLiteral("location-prompt-services-off"), [] {
    return locationPromptPage(QStringLiteral("LocationPrompt: location services off"), false, PositionPermission::Granted);
}};
const GalleryRegistration deniedForever{QStringLiteral("location-prompt-denied"), [] {
    return locationPromptPage(QStringLiteral("LocationPrompt: permission refused for good"), true,
                              PositionPermission::DeniedForever);
}};

}  // namespace
