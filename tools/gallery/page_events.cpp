// The reader's Events tab over a stand-in service: a list with the filters narrowed
// (narrow and wide), an answer without events, and a load that failed without a word.
#include "gallery.h"

#include "env/server_address.h"
#include "models/user.h"
#include "providers/membership_activity_state.h"
#include "providers/shell_state.h"
#include "support/fake_service.h"
#include "support/session_fixture.h"
#include "toolkit/provider.h"
#include "views/reader/events/events_screen.h"

#include <QElapsedTimer>

namespace {

// The four entries differ on purpose: 31 has seats left, 32 is all day with a bare date and an
// approved registration, 33 is full, and 34 has a fee but closed registration and no library. Keys
// are left out as well as set, so the cards are also drawn with gaps in the data.
Json sampleEvents()
{
    return Json::array({{{"id", 31},
                         {"title", "An evening of Faiz"},
                         {"start_at", "2026-12-19T13:00:00Z"},
                         {"end_at", "2026-12-19T15:00:00Z"},
                         {"library", {{"name", "Quaid-e-Azam Library"}}},
                         {"location", "Main hall"},
                         {"available_seats", 6}},
                        {{"id", 32},
                         {"title", "Book binding workshop for beginners, with all materials and tea provided"},
                         {"start_at", "2027-01-09"},
                         {"is_all_day", true},
                         {"is_free", false},
                         {"fee", {{"amount", 1500}, {"currency", "PKR"}}},
                         {"library", {{"name", "Quaid-e-Azam Library"}}},
                         {"my_registration_status", "approved"}},
                        {{"id", 33},
                         {"title", "Children's story hour"},
                         {"start_at", "2027-01-16T05:00:00Z"},
                         {"library", {{"name", "Dyal Singh Trust Library"}}},
                         {"location", "Nisbet Road, Lahore"},
                         {"is_full", true}},
                        {{"id", 34},
                         {"title", "Urdu calligraphy"},
                         {"start_at", "2027-02-02T11:30:00Z"},
                         {"is_free", false},
                         {"fee", {{"amount", 800}, {"currency", "PKR"}}},
                         {"registration_available", false}}});
}

// A container over a stand-in service owned by owner that answers the events list
// with reply; the reader Sara Khan is signed in.
ProviderContainer* staged(QObject* owner, const FakeReply& reply)
{
    auto* container = new ProviderContainer(nullptr, owner);
    auto* fake = new FakeService(QStringLiteral("/api/v1/"), owner);
    container->read(serverAddressProvider)->useServerBaseUrl(fake->baseUrl().toString());
    storeSignedInSession(*container, QStringLiteral("gallery"));
    container->set(currentUserProvider, User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan")});
    fake->reply(QStringLiteral("GET"), QStringLiteral("events"), reply);
    return container;
}

// The tab in a window of its own size, once its first load has ended.
std::function<QWidget*()> eventsPage(const QString& caption, QSize size, FakeReply reply, bool narrowed)
{
    // Everything is captured by copy, because the builder runs long after the arguments of
    // eventsPage are gone.
    return [=] {
        // The canvas is 48 wider than the window it holds: 480 gives 528, and 1280 gives 1328.
        auto* canvas = new GalleryCanvas(size.width() + 48);
        auto* window = new QWidget;
        ProviderContainer* container = staged(window, reply);
        // Both filters are set before the screen exists, so its first load already runs with them.
        // They don't change the reply: the narrowed list still holds the paid events 32 and 34.
        if (narrowed) {
            container->set(eventsFilterProvider, QStringLiteral("free"));
            container->set(eventsCityProvider, NamedChoice(std::pair{qint64(10), QStringLiteral("Lahore")}));
        }
        auto* screen = new EventsScreen(*container);
        canvas->add(QStringLiteral("%1 (%2 × %3)").arg(caption).arg(size.width()).arg(size.height()),
                    sandWindow(window, screen, size));
        // Waits until the first load has left the Loading state, whether it succeeded or failed.
        // The container can be captured as a plain pointer because it belongs to the window, which
        // is on this canvas.
        canvas->afterShow([container] {
            QElapsedTimer waited;
            waited.start();
            // Gives the load time to start; tested at once, the state might not be Loading yet and
            // the loop would end too soon.
            settle(50);
            // The limit of 5000 ms keeps a load that never ends from hanging the gallery.
            while (container->read(apiEventsNotifierProvider).state == States::Loading && waited.elapsed() < 5000)
                settle(20);
            // The state changes before the screen has caught up with it, so this leaves time for
            // the list or the message to be laid out and painted.
            settle(400);
        });
        return canvas;
    };
}

// Must stay above the registrations that use it. Objects in one source file are initialized from
// top to bottom, and eventsPage copies the reply while list and wide are being constructed.
const FakeReply listed = FakeReply::json(200, Json{{"success", true}, {"data", sampleEvents()}});

const GalleryRegistration list{
    QStringLiteral("reader-events"),
    eventsPage(QStringLiteral("EventsScreen: Free in Lahore, four events"), QSize(480, 1000), listed, true)};
const GalleryRegistration wide{
    QStringLiteral("reader-events-wide"),
    eventsPage(QStringLiteral("EventsScreen: every upcoming event"), QSize(1280, 720), listed, false)};
// A successful answer with an empty array, so the page shows its empty state and not an error. The
// filters are on, which makes this the case of a search that finds nothing.
const GalleryRegistration empty{QStringLiteral("reader-events-empty"),
                                eventsPage(QStringLiteral("EventsScreen: no events"), QSize(480, 640),
                                           FakeReply::json(200, Json{{"success", true}, {"data", Json::array()}}),
                                           true)};
// The HTTP status is 200 here; the failure lies in the success flag alone, and the body has no
// message the screen could show.
const GalleryRegistration failed{QStringLiteral("reader-events-error"),
                                 eventsPage(QStringLiteral("EventsScreen: a load that failed without a message"),
                                            QSize(480, 640), FakeReply::json(200, Json{{"success", false}}), false)};

}  // namespace
