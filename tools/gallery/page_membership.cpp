// The reader's memberships: My libraries with cards in several states, and the
// membership card the desk scans, over a stand-in service.
#include "gallery.h"

#include "env/server_address.h"
#include "models/membership_route_args.h"
#include "providers/shell_state.h"
#include "support/fake_service.h"
#include "support/session_fixture.h"
#include "toolkit/provider.h"
#include "views/reader/membership_card/membership_card_screen.h"
#include "views/reader/my_libraries/my_libraries_screen.h"

#include <QSize>

#include <functional>

namespace {

// Shows a reader's list of libraries and the card presented at the desk, in a narrow and a wide
// window each. The two take their data by different routes: the list is fetched by the real screen
// from a FakeService serving the records below, while the card receives a ready Membership through
// its route arguments and needs no service. Both builders return a function that makes a fresh
// window, container and screen when it runs.
Json sampleMemberships()
{
    // The records state the same facts in different ways, so the parser meets them all. The
    // borrowing limit is on the membership in the first, inside the plan in the second and absent
    // in the third. The length is 30 or 45 duration_days, or else a duration_value of 1 with the
    // type "year". The third library has just an id and a name, and the pending membership has
    // neither number nor expiry.
    return Json::array({{{"id", 90},
                         {"status", "active"},
                         {"membership_number", "ZRV-000123"},
                         {"expires_at", "2031-03-31"},
                         {"currently_borrowed", 1},
                         {"borrowing_limit", 3},
                         {"plan", {{"name", "Monthly"}, {"duration_days", 30}}},
                         {"library",
                          {{"id", 7},
                           {"name", "Quaid-e-Azam Library"},
                           {"type", "public"},
                           {"distance_km", 1.2},
                           {"location", "Bagh-e-Jinnah, Mall Road, Lahore"},
                           {"image_url", "assets/images/model_town.png"}}}},
                        {{"id", 91},
                         {"status", "pending"},
                         {"plan", {{"name", "Student"}, {"duration_days", 45}, {"borrowing_limit", 1}}},
                         {"library",
                          {{"id", 8},
                           {"name", "Dyal Singh Trust Library"},
                           {"type", "private"},
                           {"location", "Nisbet Road, Lahore"}}}},
                        {{"id", 92},
                         {"status", "expired"},
                         {"membership_number", "DST-88"},
                         {"expires_at", "2024-01-31"},
                         {"plan", {{"name", "Yearly"}, {"duration_value", 1}, {"duration_type", "year"}}},
                         {"library", {{"id", 9}, {"name", "Model Town Reading Room"}}}}});
}

std::function<QWidget*()> myLibrariesPage(QSize size)
{
    // Captured by value, as the function outlives the call that made it.
    return [size] {
        auto* window = new QWidget;
        auto* container = new ProviderContainer(nullptr, window);
        // Belongs to the window, like the container, so the service keeps answering for as long as
        // the screen can ask.
        auto* fake = new FakeService(QStringLiteral("/api/v1/"), window);
        container->read(serverAddressProvider)->useServerBaseUrl(fake->baseUrl().toString());
        storeSignedInSession(*container, QStringLiteral("gallery"));
        container->set(currentUserProvider, User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan")});
        fake->reply(QStringLiteral("GET"), QStringLiteral("me/subscriptions"),
                    FakeReply::json(200, Json{{"success", true}, {"data", sampleMemberships()}}));
        return sandWindow(window, new MyLibrariesScreen(*container), size);
    };
}

std::function<QWidget*()> membershipCardPage(QSize size)
{
    return [size] {
        auto* window = new QWidget;
        auto* container = new ProviderContainer(nullptr, window);
        // Fields not named here keep their defaults. The number is that of the first sample
        // membership, and the dates span one full year, with the last day being the day before the
        // anniversary.
        const Membership membership{
            .status = QStringLiteral("active"),
            .library = Library{.id = QStringLiteral("7"), .name = QStringLiteral("Quaid-e-Azam Library")},
            .cardNumber = QStringLiteral("ZRV-000123"),
            .memberSince = QStringLiteral("2026-01-05"),
            .validUntil = QStringLiteral("2027-01-04")};
        // The name travels in the arguments because no current user is set in this container.
        const MembershipCardArgs args{.membership = membership, .memberName = QStringLiteral("Sara Khan")};
        return sandWindow(window, new MembershipCardScreen(*container, args), size);
    };
}

const GalleryRegistration myLibraries{QStringLiteral("reader-my-libraries"), myLibrariesPage(QSize(480, 1900))};
const GalleryRegistration myLibrariesWide{QStringLiteral("reader-my-libraries-1100"),
                                          myLibrariesPage(QSize(1100, 1800))};
// Calling membershipCardPage here creates no widget yet, which matters because this runs before
// the application object exists.
const GalleryRegistration card{QStringLiteral("reader-membership-card"), membershipCardPage(QSize(480, 960))};
const GalleryRegistration cardWide{QStringLiteral("reader-membership-card-1100"), membershipCardPage(QSize(1100, 900))};

}  // namespace
