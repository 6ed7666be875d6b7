// Home with eight libraries and the fifth selected (narrow and wide), the area
// selection with its suggestions, and the location-unavailable page.
#include "gallery.h"

#include "env/server_address.h"
#include "l10n/app_localizations.h"
#include "models/area.h"
#include "providers/area_state.h"
#include "support/fake_service.h"
#include "toolkit/provider.h"
#include "views/reader/home/area_selection_screen.h"
#include "views/reader/home/home_screen.h"
#include "views/reader/home/location_unavailable_screen.h"

#include <QElapsedTimer>
#include <QVBoxLayout>

namespace {

// This array and the one below are read with the same index, 0 to 7, so entry n of both describes
// one library. Both need eight entries; with fewer, the loop would read past the end.
const char* const names[]
    = {"Quaid-e-Azam Library",   "Punjab Public Library", "Dyal Singh Trust Library",  "Model Town Library",
       "Iqbal Memorial Library", "Gulberg Reading Room",  "Allama Iqbal Town Library", "Johar Town Community Library"};
const char* const streets[]
    = {"Bagh-e-Jinnah",           "Library Road", "Nisbat Road", "Model Town Park", "Allama Iqbal Road",
       "Main Boulevard, Gulberg", "Karim Block",  "Canal Road"};

// Derives the numbers from the index so that the cards differ. For n = 4 that gives id 5, city 11,
// latitude 31.54, a distance of 6.0 km and 29 available copies.
Json eightLibraries()
{
    Json items = Json::array();
    for (int n = 0; n < 8; ++n) {
        Json library = {{"id", n + 1},
                        {"city_id", 10 + n % 3},
                        {"name", names[n]},
                        {"location", streets[n]},
                        {"latitude", 31.5 + n * 0.01},
                        {"longitude", 74.3 + n * 0.01},
                        {"distance_km", 0.8 + n * 1.3}};
        // Each library gets one of three counts, in turn. Indexes 0, 3 and 6 have 120, 480 and 840
        // titles; 1, 4 and 7 have 8, 29 and 50 copies; 2 and 5 have 2 and 5 rooms.
        if (n % 3 == 0)
            library["titles_count"] = 120 * (n + 1);
        else if (n % 3 == 1)
            library["available_copies_count"] = 1 + n * 7;
        else
            library["rooms_count"] = n;
        items.push_back(library);
    }
    // The total has to equal the number of items, or the list would seem to have more pages to
    // load.
    return {{"success", true}, {"data", items}, {"meta", {{"pagination", {{"total", 8}}}}}};
}

// A container whose requests go to a stand-in service owned by owner: the home list,
// the cities and their libraries.
ProviderContainer* standIn(QObject* owner, const AreaFilter& area)
{
    auto* container = new ProviderContainer(nullptr, owner);
    auto* fake = new FakeService(QStringLiteral("/api/v1/"), owner);
    // Address, area and replies are all set before the caller builds a screen on the container, so
    // that its first request already finds them.
    container->read(serverAddressProvider)->useServerBaseUrl(fake->baseUrl().toString());
    container->set(selectedAreaProvider, area);
    // Both list addresses give the same body, so the page looks the same whichever of them Home
    // asks.
    fake->reply(QStringLiteral("GET"), QStringLiteral("libraries"), FakeReply::json(200, eightLibraries()));
    fake->reply(QStringLiteral("GET"), QStringLiteral("libraries/nearby"), FakeReply::json(200, eightLibraries()));
    // The city ids 10 to 12 are the ones eightLibraries assigns, so every library there belongs to
    // a city in this answer.
    fake->reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"),
                FakeReply::json(200,
                                {{"countries",
                                  {{{"id", 1},
                                    {"name", "Pakistan"},
                                    {"city_options",
                                     {{{"id", 10}, {"name", "Lahore"}},
                                      {{"id", 11}, {"name", "Karachi"}},
                                      {{"id", 12}, {"name", "Islamabad"}}}}}}}}));
    return container;
}

// The number 10 appears in both id and cityId and must match Lahore in the base data above.
const Area lahore{.id = QStringLiteral("city:10"),
                  .cityId = 10,
                  .name = QStringLiteral("Lahore"),
                  .region = QStringLiteral("Pakistan")};

// Home in a window of its own size; once its list is in, the fifth card is selected.
std::function<QWidget*()> homePage(QSize size)
{
    return [size] {
        auto* canvas = new GalleryCanvas(size.width() + 48);
        auto* window = new QWidget;
        ProviderContainer* container = standIn(window, AreaFilter{.area = lahore});
        auto* home = new HomeScreen(*container);
        canvas->add(QStringLiteral("HomeScreen: eight libraries, the fifth selected (%1 × %2)")
                        .arg(size.width())
                        .arg(size.height()),
                    sandWindow(window, home, size));
        // The selection needs the libraries to be there, so this waits for the first answer, for
        // 5000 ms at most. The id "5" is the fifth library, index 4, as ids start at 1.
        canvas->afterShow([home] {
            QElapsedTimer waited;
            waited.start();
            while (!home->lastAnswer() && waited.elapsed() < 5000)
                settle(20);
            home->selectLibrary(QStringLiteral("5"));
            // Leaves time for the selection to show on screen before the page counts as ready.
            settle(400);
        });
        return canvas;
    };
}

// Opens with Lahore and a distance of 25 km already chosen and no search text, so the screen
// starts from an existing selection.
QWidget* areaSelectionPage()
{
    auto* window = new QWidget;
    ProviderContainer* container = standIn(window, AreaFilter{.area = lahore, .distanceKm = 25});
    return sandWindow(window, new AreaSelectionScreen(*container, std::nullopt), QSize(480, 900));
}

// No city or library in the canned answers contains "zzz", so the search finds nothing. The area
// filter is empty here, unlike on the narrow page.
QWidget* areaSelectionWidePage()
{
    auto* window = new QWidget;
    ProviderContainer* container = standIn(window, AreaFilter{});
    return sandWindow(window, new AreaSelectionScreen(*container, QStringLiteral("zzz")), QSize(1280, 720));
}

QWidget* locationUnavailablePage()
{
    auto* window = new QWidget;
    ProviderContainer* container = standIn(window, AreaFilter{});
    return sandWindow(window, new LocationUnavailableScreen(*container), QSize(480, 760));
}

// homePage is called right here, during static initialization, but it just returns a builder that
// creates the widgets later. The pages below have no size parameter, so their functions are passed
// directly.
const GalleryRegistration homeNarrow{QStringLiteral("reader-home"), homePage(QSize(480, 820))};
const GalleryRegistration homeWide{QStringLiteral("reader-home-wide"), homePage(QSize(1280, 720))};
const GalleryRegistration areaSelection{QStringLiteral("reader-area-selection"), areaSelectionPage};
const GalleryRegistration areaNoMatch{QStringLiteral("reader-area-selection-no-match-wide"), areaSelectionWidePage};
const GalleryRegistration locationUnavailable{QStringLiteral("reader-location-unavailable"), locationUnavailablePage};

}  // namespace
