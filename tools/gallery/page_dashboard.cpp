// The staff dashboard (with and without insights, all zero, a bar selected), the
// revenue screen and the send-notification form, each over a local stand-in service.
#include "gallery.h"

#include "env/server_address.h"
#include "providers/staff_state.h"
#include "support/fake_service.h"
#include "support/session_fixture.h"
#include "views/staff/dashboard/dashboard_cards.h"
#include "views/staff/dashboard/staff_dashboard_screen.h"
#include "views/staff/dashboard/staff_revenue_screen.h"
#include "views/staff/dashboard/staff_send_notification_screen.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "toolkit/navigator.h"
#include "route/route_names.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Used twice: staged() turns it into the signed-in user, and standIn() sends it as the account
// reply when no user is set. Sharing it keeps the local user and the service's answer in step.
Json staffAccount()
{
    // In these brace lists, a list of pairs that each start with a string becomes an object and
    // any other list an array. That is why the libraries need one more level of braces than role
    // does.
    return Json{{"id", 8},
                {"name", "Amina Qureshi"},
                {"email", "amina@example.org"},
                {"staff",
                 {{"role", "owner"},
                  {"libraries", {{{"id", 7}, {"name", "Central Library"}}, {{"id", 8}, {"name", "East Wing"}}}}}}};
}

// Returns the bare insights object; callers place it under data. Its period of 90 matches the
// period staged() chooses.
Json sampleInsights()
{
    Json trend = Json::array();
    const int issued[] = {4, 9, 6, 12, 15, 8, 11, 14, 7, 18, 10, 13, 16};
    const int returned[] = {3, 7, 8, 9, 12, 10, 6, 12, 9, 14, 11, 12, 8};
    // Thirteen weekly bars, starting on 2026-09-21 and ending with the week of 2026-12-14 (84 days
    // later). Both arrays above need an entry for each step of the loop.
    for (int i = 0; i < 13; ++i) {
        const QDate start = QDate(2026, 9, 21).addDays(7 * i);
        trend.push_back(
            {{"start", start.toString(Qt::ISODate).toStdString()}, {"issued", issued[i]}, {"returned", returned[i]}});
    }
    Json rooms = Json::array();
    const char* roomNames[]
        = {"Reading Hall", "Children's Corner", "Reference",  "Periodicals",   "Urdu Literature", "Science",
           "History",      "Archives",          "Study Room", "Local Authors", "Poetry",          "Store"};
    // Rooms alternate between libraries 7 and 8, the two in staffAccount(). Copies fall from 640
    // by 50 a room to 90 for the twelfth, so the rooms come already sorted and none reaches zero
    // or below.
    for (int i = 0; i < 12; ++i)
        rooms.push_back({{"id", 100 + i},
                         {"library_id", i % 2 ? 8 : 7},
                         {"name", roomNames[i]},
                         {"library", {{"name", i % 2 ? "East Wing" : "Central Library"}}},
                         {"copies", 640 - 50 * i}});
    Json popular = Json::array();
    const char* titles[] = {"Aag ka Darya",
                            "The Reluctant Fundamentalist",
                            "Udaas Naslain",
                            "Basti",
                            "Raja Gidh",
                            "Ice Candy Man",
                            "Moth Smoke",
                            "Kai Chand Thay Sar-e-Aasman",
                            "In Other Rooms, Other Wonders",
                            "Trespassing"};
    // Ten titles in falling order, from 24 loans down to 6.
    for (int i = 0; i < 10; ++i)
        popular.push_back({{"title", titles[i]}, {"loans", 24 - 2 * i}});
    return {{"period", 90},   {"interval", "week"},        {"issued", 163}, {"returned", 131},
            {"trend", trend}, {"popular_titles", popular}, {"rooms", rooms}};
}

// Bare figures without the success and data wrapper, so that withLibraries() can change one of
// them before they are wrapped.
Json sampleStats()
{
    return {{"libraries", 2},           {"rooms", 12},         {"shelves", 86},       {"titles", 3120},
            {"copies", 5480},           {"active_loans", 412}, {"overdue_loans", 37}, {"pending_returns", 5},
            {"pending_memberships", 9}, {"members", 1284},     {"librarians", 6}};
}

// Unlike the stats and insights samples, this is a whole reply with its success and data wrapper,
// ready to be served as it is.
Json sampleRevenue()
{
    Json monthly = Json::array();
    // One row a month, in the order memberships, sales, events, fines. The last row is repeated by
    // hand in totals below, where it adds up to 16800 + 4250.5 + 3000 + 975 = 25025.5, so a change
    // to it belongs in both places.
    const double amounts[6][4] = {{12000, 3400, 0, 850},  {9800, 5100, 2500, 400},  {15500, 2200, 0, 1200},
                                  {11000, 6400, 4000, 0}, {13200, 1800, 1500, 650}, {16800, 4250.5, 3000, 975}};
    // Runs from 2026-07 to 2026-12. A seventh row would ask for month 13, an invalid QDate whose
    // text is empty.
    for (int i = 0; i < 6; ++i)
        monthly.push_back({{"month", QDate(2026, 7 + i, 1).toString(QStringLiteral("yyyy-MM")).toStdString()},
                           {"memberships", amounts[i][0]},
                           {"sales", amounts[i][1]},
                           {"events", amounts[i][2]},
                           {"fines", amounts[i][3]}});
    // The three payments differ in what they leave out: the first has all its fields, the second
    // no subtitle, and the third neither subtitle nor date.
    Json recent = Json::array();
    recent.push_back({{"source", "memberships"},
                      {"title", "Annual membership"},
                      {"subtitle", "Sana Iqbal"},
                      {"amount", 3000},
                      {"currency", "PKR"},
                      {"date", "2026-12-16T10:20:00+05:00"}});
    recent.push_back({{"source", "sales"},
                      {"title", "Aag ka Darya"},
                      {"amount", 1250.5},
                      {"currency", "PKR"},
                      {"date", "2026-12-15T16:05:00+05:00"}});
    recent.push_back({{"source", "fines"}, {"title", "Late return"}, {"amount", 150}, {"currency", ""}});
    return {
        {"success", true},
        {"data",
         {{"currency", "PKR"},
          {"totals", {{"memberships", 16800}, {"sales", 4250.5}, {"events", 3000}, {"fines", 975}, {"total", 25025.5}}},
          {"counts", {{"memberships", 14}, {"sales", 1}, {"events", 0}, {"fines", 9}}},
          {"fines_outstanding", 1200},
          {"other_currencies", {{{"currency", "USD"}, {"total", 40}}}},
          {"monthly", monthly},
          {"recent", recent}}}};
}

FakeService* standIn(ProviderContainer& container, QObject* owner, const Json& dashboard, const Json& revenue)
{
    auto* fake = new FakeService(QStringLiteral("/api/v1/"), owner);
    container.read(serverAddressProvider)->useServerBaseUrl(fake->baseUrl().toString());
    // Storing the session starts it afresh: the signed-in user is set again after.
    const std::optional<User> user = container.read(currentUserProvider);
    storeSignedInSession(container, QStringLiteral("gallery"));
    if (user)
        container.set(currentUserProvider, user);
    // A user already in the container is echoed back as the account, so a refresh does not swap in
    // another person. Under staged() none is set yet at this point, and staffAccount() is served.
    const Json account = user ? user->toJson() : staffAccount();
    fake->reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
                FakeReply::json(200, {{"success", true}, {"data", account}}));
    // The profile page's own copy of the account.
    fake->reply(QStringLiteral("GET"), QStringLiteral("me"),
                FakeReply::json(200, {{"success", true}, {"data", account}}));
    fake->reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"), FakeReply::json(200, dashboard));
    fake->reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, revenue));
    // The two messages went to 214 recipients and to 1, which covers both the plural and the
    // singular wording.
    const Json sent = Json::array(
        {{{"title", "Library closed on Friday"},
          {"body", "We are closed for Jumma prayers and maintenance. Loans due that day are extended to Saturday."},
          {"library", {{"name", "Central Library"}}},
          {"recipients_count", 214},
          {"sent_at", "2026-12-14T09:15:00+05:00"}},
         {{"title", "New Urdu poetry shelf"},
          {"body", "Faiz, Ghalib and Parveen Shakir are now in the Poetry room."},
          {"library", {{"name", "East Wing"}}},
          {"recipients_count", 1},
          {"sent_at", "2026-12-02T17:40:00+05:00"}}});
    // Page 1 of 1, so the list has no further page to ask for.
    fake->reply(
        QStringLiteral("GET"), QStringLiteral("owner/notifications"),
        FakeReply::json(200, {{"success", true}, {"data", sent}, {"meta", {{"current_page", 1}, {"last_page", 1}}}}));
    return fake;
}

// A signed-in owner whose requests go to a stand-in service owned by `owner`.
ProviderContainer* staged(QObject* owner, const Json& dashboard, const Json& revenue)
{
    auto* container = new ProviderContainer(nullptr, owner);
    standIn(*container, owner, dashboard, revenue);
    // Set after standIn(), because storing the session there starts it afresh.
    container->set(currentUserProvider, User::fromJson(staffAccount()));
    // Must agree with the period in sampleInsights(), or the chosen period and the figures shown
    // would differ.
    container->set(staffDashboardPeriodProvider, 90);
    return container;
}

// A screen 960 wide in a frame of its own height on a canvas; `make` builds it in the
// frame, `afterShow` runs once it is shown.
template <class Screen>
QWidget* screenCanvas(const QString& caption, int height, std::function<Screen*(QWidget* frame)> make,
                      std::function<void(Screen*)> afterShow)
{
    // The screen is built by make, which receives the frame first so that the container can be
    // given the frame as its owner. Adding the screen to the layout makes it a child of the frame.
    auto* canvas = new GalleryCanvas(1000);
    auto* frame = new QWidget;
    frame->setFixedSize(960, height);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    Screen* screen = make(frame);
    layout->addWidget(screen);
    canvas->add(caption, frame);
    // Keeps a plain pointer to the screen, which holds as long as the frame has not been
    // destroyed. The callback is called without a check, so callers have to pass one: an empty
    // std::function would throw.
    canvas->afterShow([screen, afterShow] { afterShow(screen); });
    return canvas;
}

// The dashboard alone, tall enough to show every card, once its answer is in.
std::function<QWidget*()> dashboardPage(Json dashboard, std::optional<int> selectedBar = std::nullopt)
{
    return [dashboard, selectedBar] {
        // The two lambdas capture differently for a reason. The first runs inside screenCanvas(),
        // while this builder's captures are alive, so references will do; the second is kept until
        // the canvas is shown and needs its own copy of selectedBar.
        return screenCanvas<StaffDashboardScreen>(
            QStringLiteral("StaffDashboardScreen at 960"), 2250,
            [&](QWidget* frame) { return new StaffDashboardScreen(*staged(frame, dashboard, sampleRevenue()), frame); },
            [selectedBar](StaffDashboardScreen* screen) {
                // The wait comes before the selection because the activity card depends on the
                // service's answer. A dashboard without insights may have no such card, hence the
                // null check. The second wait gives the selected bar time to be drawn.
                settle(1500);
                if (selectedBar && screen->body()->activity())
                    screen->body()->activity()->toggle(selectedBar);
                settle(1200);
            });
    };
}

// The revenue screen, a month chosen.
QWidget* revenuePage()
{
    // The dashboard reply is an empty object, as this page is about the revenue reply alone.
    return screenCanvas<StaffRevenueScreen>(
        QStringLiteral("StaffRevenueScreen at 960, a month chosen"), 1500,
        [](QWidget* frame) { return new StaffRevenueScreen(*staged(frame, Json::object(), sampleRevenue()), frame); },
        [](StaffRevenueScreen* screen) {
            settle(800);
            // The report is looked up only after the first wait and is skipped if still null. The
            // chosen month has to stay within the six that sampleRevenue() provides.
            if (screen->report())
                screen->report()->chooseMonth(4);
            settle(1000);
        });
}

// The null library_id goes with figures for two libraries; the samples for a single library send 7
// instead.
Json sampleDashboard()
{
    return {{"success", true},
            {"data", {{"library_id", nullptr}, {"stats", sampleStats()}, {"insights", sampleInsights()}}}};
}

// The revenue screen in the staff area of a window of this size, at its top or scrolled
// to the latest payments.
std::function<QWidget*()> shellRevenuePage(QSize size, bool atEnd)
{
    // The return type is written out because the branches return a QWidget pointer and a
    // GalleryCanvas pointer, from which a lambda cannot deduce one type.
    return [size, atEnd]() -> QWidget* {
        auto* window = new QWidget;
        auto* shell = new StaffShellScreen(*staged(window, sampleDashboard(), sampleRevenue()), window);
        // Opens the revenue screen through the shell's own navigator, so it appears inside the
        // staff area with whatever the shell draws around it.
        shell->pages()->pushNamed(RouteNames::staffRevenue);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(shell);
        window->setFixedSize(size);
        // The view at the top needs no work after showing, so the window itself is the page.
        // Scrolling has to wait until the window is shown, which takes a canvas and its afterShow.
        if (!atEnd)
            return window;
        auto* canvas = new GalleryCanvas(size.width() + 40);
        canvas->add(
            QStringLiteral("StaffRevenueScreen at %1 × %2, scrolled to its end").arg(size.width()).arg(size.height()),
            window);
        // A scroll bar's maximum follows the height of the content, so it is read only after the
        // wait, once the payments have had time to arrive. All scroll areas inside the screen are
        // moved, without needing to know which one holds the list.
        canvas->afterShow([window] {
            settle(1200);
            if (auto* screen = window->findChild<StaffRevenueScreen*>())
                for (QAbstractScrollArea* area : screen->findChildren<QAbstractScrollArea*>())
                    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            settle(600);
        });
        return canvas;
    };
}

// The send form for an owner of two libraries, East chosen, over what was sent.
QWidget* sendPage()
{
    return screenCanvas<StaffSendNotificationScreen>(
        QStringLiteral("StaffSendNotificationScreen at 960"), 1050,
        [](QWidget* frame) {
            // Library 8 is East Wing in staffAccount(). It is chosen before the form is built, so
            // the form starts with it.
            ProviderContainer* container = staged(frame, Json::object(), sampleRevenue());
            container->set(selectedStaffLibraryIdProvider, std::optional<qint64>(8));
            return new StaffSendNotificationScreen(*container, frame);
        },
        [](StaffSendNotificationScreen*) { settle(600); });
}

// Takes the stats by value, so the change stays in the returned copy: 2 libraries become 1 for the
// sample without insights.
Json withLibraries(Json stats, int libraries)
{
    stats["libraries"] = libraries;
    return stats;
}

// The JSON is built as soon as the registration is initialised, but widgets, container and service
// are made only when the stored builder runs.
const GalleryRegistration full{
    QStringLiteral("staff-dashboard"),
    dashboardPage({{"success", true},
                   {"data", {{"library_id", nullptr}, {"stats", sampleStats()}, {"insights", sampleInsights()}}}})};
// The insights key is absent altogether, unlike the all-zero sample below, where it is present
// with empty lists.
const GalleryRegistration plain{
    QStringLiteral("staff-dashboard-no-insights"),
    dashboardPage({{"success", true}, {"data", {{"library_id", 7}, {"stats", withLibraries(sampleStats(), 1)}}}})};
// Nothing here is a written zero: stats is an empty object and the insights lack their totals, so
// the screen has to supply the zeros for missing figures itself.
const GalleryRegistration zero{QStringLiteral("staff-dashboard-all-zero"),
                               dashboardPage({{"success", true},
                                              {"data",
                                               {{"library_id", 7},
                                                {"stats", Json::object()},
                                                {"insights",
                                                 {{"period", 30},
                                                  {"trend", Json::array()},
                                                  {"rooms", Json::array()},
                                                  {"popular_titles", Json::array()}}}}}})};
// Same data as the full dashboard, with bar 9 toggled after loading; the number has to lie within
// the 13 weeks of sampleInsights().
const GalleryRegistration selected{
    QStringLiteral("staff-dashboard-bar-selected"),
    dashboardPage({{"success", true},
                   {"data", {{"library_id", nullptr}, {"stats", sampleStats()}, {"insights", sampleInsights()}}}},
                  9)};

const GalleryRegistration revenue{QStringLiteral("staff-revenue"), revenuePage};
// Two window sizes, each once at the top and once scrolled to the end, so the pair shows both ends
// of the same page.
const GalleryRegistration revenue1366{QStringLiteral("staff-shell-revenue-1366"),
                                      shellRevenuePage(QSize(1366, 768), false)};
const GalleryRegistration revenue1366End{QStringLiteral("staff-shell-revenue-1366-end"),
                                         shellRevenuePage(QSize(1366, 768), true)};
const GalleryRegistration revenue1280{QStringLiteral("staff-shell-revenue-1280"),
                                      shellRevenuePage(QSize(1280, 720), false)};
const GalleryRegistration revenue1280End{QStringLiteral("staff-shell-revenue-1280-end"),
                                         shellRevenuePage(QSize(1280, 720), true)};
const GalleryRegistration sendForm{QStringLiteral("staff-send-notification"), sendPage};

}  // namespace

// Outside the unnamed namespace, so other source files can link to it. Unlike staged(), it works
// on the caller's container, sets no dashboard period and keeps a user who is already signed in,
// whose data then becomes the account reply.
FakeService* useStandInStaffService(ProviderContainer& container, QObject* owner)
{
    return standIn(container, owner,
                   {{"success", true},
                    {"data", {{"library_id", nullptr}, {"stats", sampleStats()}, {"insights", sampleInsights()}}}},
                   sampleRevenue());
}
