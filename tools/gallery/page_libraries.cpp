// The reader's library directory around the device and a member's library page, each
// over a stand-in service with sample libraries, plans, titles and events.
#include "gallery.h"

#include "models/area.h"
#include "network/session_expiry.h"
#include "providers/area_state.h"
#include "providers/shell_state.h"
#include "support/fake_service.h"
#include "support/session_fixture.h"
#include "toolkit/provider.h"
#include "env/server_address.h"
#include "views/reader/libraries/library_detail_screen.h"
#include "views/reader/libraries/library_directory_screen.h"

#include <QVBoxLayout>

namespace {

const QString get = QStringLiteral("GET");

// Wraps data in the service's success envelope. The default meta is a JSON null, and then the key
// is left out altogether, so ok(centralLibrary()) holds just success and data.
Json ok(const Json& data, const Json& meta = nullptr)
{
    Json body = {{"success", true}, {"data", data}};
    if (!meta.is_null())
        body["meta"] = meta;
    return body;
}

// The entries differ in which fields they carry, to show how a row copes with gaps: titles for the
// first, rooms and shelves for the second, a picture and a single copy for the third. The last has
// no type, location or counts, and a long name.
Json nearbyLibraries()
{
    return Json::array(
        {{{"id", 7},
          {"name", "Quaid-e-Azam Library"},
          {"type", "public"},
          {"distance_km", 1.2},
          {"location", "Bagh-e-Jinnah, Mall Road, Lahore"},
          {"titles_count", 12840}},
         {{"id", 8},
          {"name", "Dyal Singh Trust Library"},
          {"type", "private"},
          {"distance_km", 2.5},
          {"location", "Nisbet Road, Lahore"},
          {"rooms_count", 4},
          {"shelves_count", 38}},
         {{"id", 9},
          {"name", "Model Town Reading Room"},
          {"type", "public"},
          {"distance_km", 6},
          {"image_url", "assets/images/model_town.png"},
          {"location", "Block C, Model Town"},
          {"available_copies_count", 1}},
         {{"id", 10}, {"name", "Gulberg Community Library and Children's Reading Corner"}, {"distance_km", 8.4}}});
}

// Has the same id and name as the first nearby library, so the two pages agree. Here the city and
// country are fields of their own, where the nearby entry has the city inside its location.
Json centralLibrary()
{
    return {{"id", 7},
            {"name", "Quaid-e-Azam Library"},
            {"type", "public"},
            {"city", "Lahore"},
            {"country", "Pakistan"},
            {"location", "Bagh-e-Jinnah, Mall Road"},
            {"phone", "+92 42 99200000"},
            {"email", "desk@qalibrary.example"},
            {"available_copies_count", 9120},
            {"description",
             "A reference and lending library in the Lawrence Hall, open to members every day but Friday. "
             "Quiet reading rooms upstairs; the Urdu collection is on the ground floor."}};
}

// Three titles stand for the first part of a larger collection: staged sends them with a total of
// 12840, the titles_count of library 7 in the nearby list.
Json sampleBooks()
{
    return Json::array({{{"id", 1}, {"title", "Aag ka Darya"}, {"author", "Qurratulain Hyder"}},
                        {{"id", 2}, {"title", "Raja Gidh"}, {"author", "Bano Qudsia"}},
                        {{"id", 3}, {"title", "Udaas Naslain"}, {"author", "Abdullah Hussain"}}});
}

// The first event has a start and an end in UTC, so the hour shown depends on the machine's time
// zone: 13:00Z is 18:00 in Lahore. The second has a bare date with is_all_day, a fee, and a
// registration already approved, which covers the other branches of an event row.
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
                         {"title", "Book binding workshop"},
                         {"start_at", "2027-01-09"},
                         {"is_all_day", true},
                         {"is_free", false},
                         {"fee", {{"amount", 1500}, {"currency", "PKR"}}},
                         {"my_registration_status", "approved"}}});
}

// The second plan costs 0 and has neither currency nor description, so it shows how a free plan
// reads without them.
Json samplePlans()
{
    return Json::array({{{"id", 3},
                         {"name", "Monthly"},
                         {"price", 500},
                         {"currency", "PKR"},
                         {"duration_days", 30},
                         {"borrowing_limit", 3},
                         {"description", "Borrow up to three books at a time."}},
                        {{"id", 4}, {"name", "Student"}, {"price", 0}, {"duration_days", 90}, {"borrowing_limit", 1}}});
}

// A container whose requests go to a stand-in service owned by owner.
ProviderContainer* staged(QObject* owner, bool signedIn)
{
    auto* container = new ProviderContainer(nullptr, owner);
    auto* fake = new FakeService(QStringLiteral("/api/v1/"), owner);
    container->read(serverAddressProvider)->useServerBaseUrl(fake->baseUrl().toString());
    // Without this branch the container has no stored session and no current user, which is how
    // the directory page is shown. The replies below are registered in both cases.
    if (signedIn) {
        storeSignedInSession(*container, QStringLiteral("gallery"));
        container->set(currentUserProvider, User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan")});
    }
    // The total of 4 equals the number of entries sent, so there is no further page to ask for.
    fake->reply(get, QStringLiteral("libraries/nearby"),
                FakeReply::json(200, ok(nearbyLibraries(), {{"pagination", {{"total", 4}}}})));
    fake->reply(get, QStringLiteral("libraries/7"), FakeReply::json(200, ok(centralLibrary())));
    fake->reply(get, QStringLiteral("books"),
                FakeReply::json(200, ok(sampleBooks(), {{"pagination", {{"total", 12840}}}})));
    fake->reply(get, QStringLiteral("events"), FakeReply::json(200, ok(sampleEvents())));
    fake->reply(get, QStringLiteral("libraries/7/plans"), FakeReply::json(200, ok(samplePlans())));
    // The subscription names library 7, the one memberPage opens; that match is what makes the
    // reader a member there.
    fake->reply(get, QStringLiteral("me/subscriptions"),
                FakeReply::json(200, ok(Json::array({{{"id", 90}, {"status", "active"}, {"library", {{"id", 7}}}}}))));
    // Written as a full path because it lies outside the /api/v1/ prefix to which the other paths
    // are relative.
    fake->reply(get, QStringLiteral("/api/system/content"),
                FakeReply::json(200, Json{{"success", true}, {"data", {{"feedback", {{"libraries_enabled", true}}}}}}));
    return container;
}

// A screen in a frame of the given size, once its answers are in.
QWidget* framed(const QString& caption, QSize size, const std::function<QWidget*(QWidget* frame)>& make)
{
    // The canvas is 40 wider than the frame, so a frame of 1100 gets a canvas of 1140 and is not
    // squeezed.
    auto* canvas = new GalleryCanvas(size.width() + 40);
    auto* frame = new QWidget;
    frame->setFixedSize(size);
    frame->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // The frame is passed in so that make can give it the container, the service and the screen to
    // own; all of them go when the frame does. With no margins in the layout, the screen gets the
    // full size named in the caption.
    layout->addWidget(make(frame));
    canvas->add(caption, frame);
    // The answers arrive asynchronously after the page is shown, so the wait belongs here and not
    // in the building code.
    canvas->afterShow([] { settle(1500); });
    return canvas;
}

QWidget* directoryPage()
{
    return framed(QStringLiteral("LibraryDirectoryScreen near the device, at 1100"), QSize(1100, 1420),
                  [](QWidget* frame) {
                      ProviderContainer* container = staged(frame, false);
                      // The area is set before the screen is made, so the screen finds a device
                      // location from the start instead of opening without one.
                      container->set(selectedAreaProvider, AreaFilter{}.withDeviceLocation(31.55, 74.34).copyWith(15));
                      return new LibraryDirectoryScreen(*container, frame);
                  });
}

QWidget* memberPage()
{
    return framed(QStringLiteral("LibraryDetailScreen for a member, at 1100"), QSize(1100, 2280), [](QWidget* frame) {
        ProviderContainer* container = staged(frame, true);
        // The id must stay 7: the library, its plans and the subscription are staged for that
        // number, and another id would find no such replies.
        return new LibraryDetailScreen(*container, 7, frame);
    });
}

const GalleryRegistration directory{QStringLiteral("reader-library-directory"), directoryPage};
const GalleryRegistration member{QStringLiteral("reader-library-page-member"), memberPage};

}  // namespace
