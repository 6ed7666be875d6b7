/*
 * Drives the reader's home screen through real widgets, a real navigator and a fake service, and
 * checks the requests it sends, the text it shows and the routes it opens. A test prepares the
 * fake's answers and the shared providers first, then pushes "/home", because home decides what to
 * load as it starts. From there it changes a provider or clicks a control and compares the
 * recorded requests, the cards and the route stack. Provider container, fake service and window
 * belong to one HomeWindow, which is rebuilt for each test and data row, so nothing carries over
 * between them.
 */
#include <QtTest>

#include "models/user.h"
#include "providers/area_state.h"
#include "providers/discovery_state.h"
#include "providers/shell_state.h"
#include "route/root_coordinator.h"
#include "route/route_generator.h"
#include "support/navigator_test_helpers.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "theme/screen_util.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/reader/home/home_screen.h"
#include "views/reader/home/nearby_library_card.h"
#include "widgets/app_label.h"
#include "widgets/app_top_bar.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/search_field.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(Json)

namespace {

// A library of the list answers: library n, n km away, in a street of its own.
Json library(int n, double latitude = 31.5, double longitude = 74.3)
{
    // The number n shows up in several fields, so a check can tell which library it sees:
    // library(3) is "Library 3" at "3 Mall Road", 3 km away with 30 titles. The coordinates do not
    // depend on n; libraries built with the defaults share one point.
    return {{"id", n},
            {"name", QStringLiteral("Library %1").arg(n).toStdString()},
            {"location", QStringLiteral("%1 Mall Road").arg(n).toStdString()},
            {"latitude", latitude},
            {"longitude", longitude},
            {"distance_km", n},
            {"titles_count", 10 * n}};
}

// Ids run from first to first + count - 1, so listAnswer(5, 100) holds libraries 100 to 104.
// Giving two answers different starting ids lets a test tell which of them is on screen.
Json listAnswer(int count, int first = 1)
{
    // Starting from an explicit array makes a count of 0 give an empty list; a default Json would
    // be null.
    Json items = Json::array();
    for (int n = first; n < first + count; ++n)
        items.push_back(library(n));
    return {{"success", true}, {"data", items}, {"meta", {{"pagination", {{"total", count}}}}}};
}

// "key=value" of a request's query, sorted: the request as a set of terms.
QStringList terms(const RecordedRequest& request)
{
    // Sorting makes the comparison independent of the order in which the parameters were sent.
    // Expected lists in the tests therefore have to be written in sorted order too, as in
    // "city_id=7", "per_page=50", "sort=name".
    QStringList list;
    for (const auto& [key, value] : request.query)
        list << key + QLatin1Char('=') + value;
    list.sort();
    return list;
}

// Stands where the reader shell will hold home: a page whose own first-frame step
// runs before home's, as the shell's does (it may leave a library link for home).
class ShellStandIn : public QWidget
{
public:
    // The step is captured by value, so the page keeps its own copy and does not depend on the
    // caller's function object.
    ShellStandIn(ProviderContainer& container, std::function<void()> step)
        : m_firstFrame([step] {
              // Calling an empty std::function throws, and tests that need no shell step leave it
              // empty.
              if (step)
                  step();
          })
    {
        auto* layout = bareColumn(this);
        home = new HomeScreen(container, this);
        layout->addWidget(home);
    }

    HomeScreen* home;

protected:
    // The first-frame helper learns of the page through its show event, so without this call the
    // step would not be started from here.
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        m_firstFrame.shown(this);
    }

private:
    AfterFirstFrame m_firstFrame;
};

const QString homeRoute = QStringLiteral("/home");

// The application's root stack over the fake service, "/home" being home inside the
// stand-in shell; every other route is the route table's.
class HomeWindow : public ServiceFixture
{
public:
    // The base class is constructed before the members, so its container already exists when
    // generator takes it.
    explicit HomeWindow(int width = 480) : generator(container)
    {
        auto* layout = bareColumn(&window);
        // The factory is kept by value in the lambda below, which the navigator calls long after
        // this constructor has returned.
        const Navigator::PageFactory table = generator.pageFactory();
        navigator = new Navigator(
            [this, table](const RouteSettings& route) -> NavigatorPage {
                // Detail, directory and other pages come from the real route table, so tests that
                // follow a tap check the application's own routes.
                if (route.name != homeRoute)
                    return table(route);
                return NavigatorPage{route, std::make_unique<ShellStandIn>(container, shellStep)};
            },
            &window);
        layout->addWidget(navigator);
        // The root is global state shared by the whole process; the destructor takes it back.
        Navigator::setRoot(navigator);
        new RootCoordinator(container, &window, navigator);
        // Sized before it is shown, so the first layout already has the final width, on which the
        // strip's scroll range depends.
        window.resize(width, 820);
        showActive(window);
    }
    ~HomeWindow()
    {
        // Clears the root only while it still points at this navigator, so a root set since by
        // another window is left alone. The body runs before the members are destroyed, so the
        // navigator still exists here.
        if (Navigator::root() == navigator)
            Navigator::setRoot(nullptr);
    }

    // Returns null when no home is left below the navigator, for instance after a shell step that
    // replaced the stack. Replies and shellStep must be in place before the call, since home
    // starts loading while it settles.
    HomeScreen* open()
    {
        navigator->pushNamed(homeRoute);
        settle();
        return navigator->findChild<HomeScreen*>();
    }
    // Plain list requests come first and nearby ones after them, whatever order they were sent in.
    // An index is therefore chronological only within one of the two paths. Lookups of a single
    // library, such as "libraries/12", are not counted.
    QList<RecordedRequest> lists() const
    {
        QList<RecordedRequest> all = fake.requestsTo(QStringLiteral("GET"), QStringLiteral("libraries"));
        all += fake.requestsTo(QStringLiteral("GET"), QStringLiteral("libraries/nearby"));
        return all;
    }
    // Gives an empty string when there is no overlay host, no current toast, or a toast of another
    // type, so it can be polled before the toast appears.
    QString toastText() const
    {
        const OverlayHost* host = OverlayHost::find(&window);
        auto* toast = host ? qobject_cast<ToastMessage*>(host->currentToast()) : nullptr;
        return toast ? toast->text() : QString();
    }

    std::function<void()> shellStep;
    RouteGenerator generator;
    // Members are destroyed in reverse order, so the window and the pages inside it go before
    // generator, and before the container in the base class that those pages use. Keep it declared
    // after generator.
    QWidget window;
    Navigator* navigator;
};

}  // namespace

// Home over the fake service: how it starts (link, device, city, nothing), one
// request per change of the area whichever page is on top, the strip and its cards,
// and "Use my location" with and without a position.
class TestHomeScreen : public QObject
{
    Q_OBJECT

private:
    // Created by init() and destroyed by cleanup(), so it is valid throughout a test function.
    std::unique_ptr<HomeWindow> app;

    // Registers the same answer on both list paths, so a test need not know whether home will ask
    // by city or around a position.
    void answerLists(const Json& answer)
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("libraries"), FakeReply::json(200, answer));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("libraries/nearby"), FakeReply::json(200, answer));
    }
    // The replies are registered before home opens, because its first request may leave during
    // open(). The result of the wait is not checked here, so callers confirm the outcome with
    // their own QTRY checks.
    HomeScreen* openWithAnswer(int libraries)
    {
        answerLists(listAnswer(libraries));
        HomeScreen* home = app->open();
        if (home)
            waitUntil([home] { return home->lastAnswer().has_value(); });
        return home;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row. The theme comes
    // first, since the widgets are built under it.
    void init()
    {
        useKitTheme();
        app = std::make_unique<HomeWindow>();
    }

    void cleanup()
    {
        // Lets pending events run while the window and container still exist, before both are torn
        // down.
        settle();
        app.reset();
    }

    // The rows show the order of precedence: a link wins over the device position, the position
    // over the user's city, and the city over the unfiltered list. The values must have exactly
    // the column types, hence qint64(10) rather than a plain 10.
    void startSendsOneRequestForWhatIsKnown_data()
    {
        QTest::addColumn<bool>("cityUser");
        QTest::addColumn<bool>("permission");
        QTest::addColumn<qint64>("distance");
        QTest::addColumn<bool>("libraryLink");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("query");
        QTest::addColumn<QString>("pill");

        QTest::newRow("signed in with a city, no location access")
            << true << false << qint64(10) << false << "libraries"
            << QStringList{"city_id=7", "per_page=50", "sort=name"} << "Lahore";
        // The user has a city here as well, yet the query holds coordinates and no city_id. The
        // chosen distance of 250 km is sent as radius_km=100.
        QTest::newRow("location access granted: around the device, radius held to 100")
            << true << true << qint64(250) << false << "libraries/nearby"
            << QStringList{"latitude=31.52", "longitude=74.35", "per_page=50", "radius_km=100", "sort=distance"}
            << "Near you";
        QTest::newRow("a guest without location access: every library")
            << false << false << qint64(10) << false << "libraries" << QStringList{"per_page=50", "sort=name"}
            << "All libraries";
        // City and location access are both present in this row, but the centre is the library's
        // 31.4, 74.2 and not the device's 31.52, 74.35. The pill takes the library's name.
        QTest::newRow("a link to library 12: around it")
            << true << true << qint64(10) << true << "libraries/nearby"
            << QStringList{"latitude=31.4", "longitude=74.2", "per_page=50", "radius_km=10", "sort=distance"}
            << "Iqbal Library";
    }

    void startSendsOneRequestForWhatIsKnown()
    {
        QFETCH(bool, cityUser);
        QFETCH(bool, permission);
        QFETCH(qint64, distance);
        QFETCH(bool, libraryLink);
        QFETCH(QString, path);
        QFETCH(QStringList, query);
        QFETCH(QString, pill);

        if (cityUser)
            app->container.set(currentUserProvider,
                               std::optional<User>(User{.id = QStringLiteral("5"),
                                                        .name = QStringLiteral("Sara Khan"),
                                                        .cityId = 7,
                                                        .city = QStringLiteral("Lahore")}));
        app->services.position->available = permission;
        app->services.position->granted = permission ? PositionPermission::Granted : PositionPermission::Denied;
        // Set in the rows without access too, so those rows also show that a known position is not
        // used while permission is denied.
        app->services.position->lastKnown = DevicePosition{31.52, 74.35};
        app->container.set(selectedAreaProvider, AreaFilter{.distanceKm = distance});
        app->fake.reply(
            QStringLiteral("GET"), QStringLiteral("libraries/12"),
            FakeReply::json(
                200,
                {{"success", true},
                 {"data", {{"id", 12}, {"name", "Iqbal Library"}, {"latitude", 31.4}, {"longitude", 74.2}}}}));
        if (libraryLink) {
            // The session is stored for the link row, which gives the later check for an
            // Authorization header something to catch.
            storeSignedInSession(app->container, QStringLiteral("reader-token"));
            // Left by the shell's own first-frame step, which runs before home's.
            app->shellStep = [this] {
                app->container.set(
                    pendingDeepLinkProvider,
                    std::optional<DeepLinkTarget>(DeepLinkTarget{.kind = DeepLinkKind::Library, .id = 12}));
            };
        }
        HomeScreen* home = openWithAnswer(3);
        QVERIFY(home);
        QTRY_COMPARE(app->lists().size(), 1);
        settle();
        // The wait above ends at the first request. This extra time lets a second one show up
        // before the count is compared again.
        QTest::qWait(100);
        QCOMPARE(app->lists().size(), 1);
        const RecordedRequest sent = app->lists().first();
        // The slash is part of the comparison, so the whole last segments must match: "/libraries"
        // does not accept a path ending in "/libraries/nearby".
        QVERIFY(sent.path.endsWith(QLatin1Char('/') + path));
        QCOMPARE(terms(sent), query);
        // The list is asked for without a token, even in the row where one is stored.
        QVERIFY(!sent.hasHeader("Authorization"));
        QCOMPARE(home->areaPillText(), pill);
        QCOMPARE(home->cards().size(), 3);
        if (libraryLink) {
            // A link is used once: it is cleared from the provider, its detail page lies on top of
            // home, and home itself is centred on the library.
            QCOMPARE(app->container.read(pendingDeepLinkProvider), std::nullopt);
            QCOMPARE(routeNames(*app->navigator), (QStringList{homeRoute, QStringLiteral("/library_detail")}));
            QCOMPARE(app->navigator->currentRoute().arguments.toLongLong(), 12);
            QCOMPARE(app->container.read(selectedAreaProvider).area->id, QStringLiteral("library:12"));
            // The link's library stays selected although the answer holds just libraries 1 to 3.
            // Without a link, the first card is selected.
            QCOMPARE(home->selectedId(), std::optional<QString>(QStringLiteral("12")));
        } else {
            QCOMPARE(routeNames(*app->navigator), QStringList{homeRoute});
            QCOMPARE(home->selectedId(), std::optional<QString>(QStringLiteral("1")));
        }
    }

    // The failed lookup gives no coordinates, so home falls back to the query of a guest without
    // location. The detail page is opened all the same, as it does not depend on the lookup
    // succeeding.
    void linkToAnUnreadableLibraryStartsAsWithoutOne()
    {
        storeSignedInSession(app->container, QStringLiteral("reader-token"));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("libraries/12"),
                        FakeReply::json(404, {{"message", "Not found"}}));
        app->shellStep = [this] {
            app->container.set(pendingDeepLinkProvider,
                               std::optional<DeepLinkTarget>(DeepLinkTarget{.kind = DeepLinkKind::Library, .id = 12}));
        };
        HomeScreen* home = openWithAnswer(2);
        QTRY_COMPARE(app->lists().size(), 1);
        QCOMPARE(terms(app->lists().first()), (QStringList{"per_page=50", "sort=name"}));
        QCOMPARE(routeNames(*app->navigator), (QStringList{homeRoute, QStringLiteral("/library_detail")}));
        QCOMPARE(home->areaPillText(), QStringLiteral("All libraries"));
    }

    // A shell that sends its user elsewhere at its first frame (a staff user) leaves
    // the link pending, and home, gone with it, sends nothing.
    void shellThatLeavesAtOnceKeepsTheLinkPending()
    {
        const DeepLinkTarget link{.kind = DeepLinkKind::Library, .id = 12};
        app->container.set(pendingDeepLinkProvider, std::optional<DeepLinkTarget>(link));
        app->shellStep = [this] { app->navigator->pushNamedAndRemoveAll(QStringLiteral("/books")); };
        answerLists(listAnswer(2));
        // Pushed directly instead of through open(), because the shell step removes home and there
        // is no screen to return.
        app->navigator->pushNamed(homeRoute);
        settle();
        // Absence can only be shown by waiting: a request sent late from a timer or queued call
        // would be recorded within this time.
        QTest::qWait(150);
        settle();
        QCOMPARE(routeNames(*app->navigator), QStringList{QStringLiteral("/books")});
        QCOMPARE(app->container.read(pendingDeepLinkProvider), std::optional<DeepLinkTarget>(link));
        QVERIFY(app->lists().isEmpty());
        QVERIFY(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("libraries/12")).isEmpty());
    }

    // The area changes while another page covers home (as the area selection does
    // when it applies and closes): each change sends one request, and the slower
    // answer for the earlier area never replaces the later one's.
    void eachAreaChangeLoadsOnceAndTheLatestAnswerStays()
    {
        HomeScreen* home = openWithAnswer(2);
        QVERIFY(home);
        QTRY_COMPARE(home->cards().size(), 2);
        app->navigator->pushNamed(QStringLiteral("/books"));
        settle();

        // Answered by the area asked for: the two requests go out on two connections,
        // and the fake may read either first.
        app->fake.on(QStringLiteral("GET"), QStringLiteral("libraries"), [](const RecordedRequest& request) {
            // Karachi (12) gets five cards, ids 100 to 104, after 600 ms; another city gets the
            // single library 200 at once. The earlier request is thus answered last, and the card
            // count tells which answer is shown.
            return request.queryValue(QStringLiteral("city_id")) == QLatin1String("12")
                ? FakeReply::json(200, listAnswer(5, 100)).withDelay(600)
                : FakeReply::json(200, listAnswer(1, 200));
        });
        const Area karachi{.id = QStringLiteral("city:12"), .cityId = 12, .name = QStringLiteral("Karachi")};
        const Area quetta{.id = QStringLiteral("city:13"), .cityId = 13, .name = QStringLiteral("Quetta")};
        app->container.set(selectedAreaProvider, AreaFilter{.area = karachi});
        app->container.set(selectedAreaProvider, AreaFilter{.area = quetta});
        app->container.set(selectedAreaProvider, AreaFilter{.area = quetta});  // no change: nothing sent
        // One request from the start plus one each for Karachi and Quetta. Setting Quetta a second
        // time adds none.
        QTRY_COMPARE(app->lists().size(), 3);
        QTRY_COMPARE(home->cards().size(), 1);
        // Longer than Karachi's 600 ms delay, so its answer has had time to arrive and would have
        // replaced the card if it were accepted.
        QTest::qWait(900);
        QCOMPARE(app->lists().size(), 3);
        // Index 0 is the request from the start. The other two may be recorded in either order, so
        // they are joined into strings and sorted before the comparison.
        QStringList asked{terms(app->lists().at(1)).join(QLatin1Char('&')),
                          terms(app->lists().at(2)).join(QLatin1Char('&'))};
        asked.sort();
        QCOMPARE(asked, (QStringList{"city_id=12&per_page=50&sort=name", "city_id=13&per_page=50&sort=name"}));
        QCOMPARE(home->cards().first()->library().id, std::optional<QString>(QStringLiteral("200")));
        QCOMPARE(home->areaPillText(), QStringLiteral("Quetta"));
    }

    void failureKeepsTheCardsAndSaysWhy()
    {
        HomeScreen* home = openWithAnswer(3);
        QTRY_COMPARE(home->cards().size(), 3);
        // The status is 200 and the failure is told by "success": false in the body, so this
        // covers a refusal by the service rather than an HTTP error. The toast shows the body's
        // own message.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("libraries"),
                        FakeReply::json(200, {{"success", false}, {"message", "Service busy"}}));
        app->container.set(selectedAreaProvider, AreaFilter{.area = Area{.id = QStringLiteral("city:9"), .cityId = 9}});
        QTRY_COMPARE(app->toastText(), QStringLiteral("Service busy"));
        // The three cards of the earlier answer remain; a failed reload does not empty the strip.
        QCOMPARE(home->cards().size(), 3);
    }

    // The sheet's title starts at its inset and "View all" ends at its own, on
    // whichever side the page starts.
    void sheetHeaderFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Urdu") << QStringLiteral("ur");
    }
    void sheetHeaderFollowsTheLanguage()
    {
        QFETCH(QString, locale);
        // Replaces the theme chosen in init(). It has to come before home is opened, so that the
        // sheet is built in this language.
        useKitTheme(locale);
        HomeScreen* home = openWithAnswer(1);
        QVERIFY(home);
        QWidget* sheet = home->sheet();
        auto* title = sheet->findChild<QWidget*>(QStringLiteral("nearbySheetTitle"));
        auto* viewAll = sheet->findChild<QWidget*>(QStringLiteral("nearbyViewAllButton"));
        QCOMPARE(sheet->isRightToLeft(), locale == QStringLiteral("ur"));
        // Measured from the start and end edges instead of left and right, so the same two numbers
        // hold in both directions: the start is the left edge in English and the right edge in
        // Urdu.
        QCOMPARE(insetFromStart(title), int(16_w));
        QCOMPARE(insetFromEnd(viewAll), int(8_w));
    }

    void sheetBeforeAndAfterAnEmptyAnswer()
    {
        answerLists(listAnswer(0));
        // Replaces the immediate answer registered just above on this path. The 400 ms leave time
        // to look at the sheet before the answer; open() is used below because openWithAnswer()
        // would wait past that moment.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("libraries"),
                        FakeReply::json(200, listAnswer(0)).withDelay(400));
        HomeScreen* home = app->open();
        QVERIFY(home);
        QCOMPARE(home->sheet()->countLabel()->text(), QStringLiteral("0 libraries around you"));
        // Waiting and empty are separate states: until the answer arrives the count label reads 0,
        // and only an answer without libraries brings up the empty view, which hides that label.
        QVERIFY(!home->sheet()->showsEmpty());
        QTRY_VERIFY(home->sheet()->showsEmpty());
        QVERIFY(home->sheet()->countLabel()->isHidden());
        home->sheet()->emptyButton()->click();
        QCOMPARE(app->navigator->currentRoute().name, QStringLiteral("/area_selection"));
    }

    // Selecting the fifth card scrolls the strip to 4 × (card + gap), or to its end
    // when the strip ends sooner.
    void selectingTheFifthCardScrollsTheStrip_data()
    {
        QTest::addColumn<int>("libraries");
        QTest::addColumn<bool>("endsSooner");
        QTest::newRow("eight cards") << 8 << false;
        QTest::newRow("five cards: the strip's end") << 5 << true;
    }

    void selectingTheFifthCardScrollsTheStrip()
    {
        QFETCH(int, libraries);
        QFETCH(bool, endsSooner);
        HomeScreen* home = openWithAnswer(libraries);
        QTRY_COMPARE(home->cards().size(), libraries);
        QScrollBar* bar = home->sheet()->strip()->horizontalScrollBar();
        // The fifth card has four cards and four gaps before it. Were a card 200 wide, the target
        // would be 4 × 212 = 848.
        const int fifth = qRound(4 * (NearbyLibraryCard::width() + 12));
        // Checks the row's own premise first: with five cards the strip must end before the
        // target, otherwise the row would not test the limit at its end.
        QCOMPARE(bar->maximum() < fifth, endsSooner);

        // Index 4 is library 5, as the ids of the answer start at 1.
        QTest::mouseClick(home->cards().at(4), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(app->container.read(homeSelectedLibraryIdProvider), std::optional<QString>(QStringLiteral("5")));
        // The position is polled, since the strip may still be moving after the click. With five
        // cards the expected value is the bar's maximum, with eight it is the full offset.
        QTRY_COMPARE(bar->value(), qMin(fifth, bar->maximum()));
        QTRY_VERIFY(home->cards().at(4)->isSelected());
        QVERIFY(!home->cards().at(0)->isSelected());

        // A pin of a library not in the list only changes the selection.
        const int before = bar->value();
        home->selectLibrary(QStringLiteral("999"));
        // Gives a scroll started by the selection time to show before the position is compared.
        QTest::qWait(350);
        QCOMPARE(bar->value(), before);
        QCOMPARE(app->container.read(homeSelectedLibraryIdProvider), std::optional<QString>(QStringLiteral("999")));
    }

    void wheelTurnsTheStripSideways()
    {
        HomeScreen* home = openWithAnswer(8);
        QTRY_COMPARE(home->cards().size(), 8);
        QScrollBar* bar = home->sheet()->strip()->horizontalScrollBar();
        QCOMPARE(bar->value(), 0);
        // A negative turn moves the strip forward from 0 and a positive one moves it back. Only
        // the direction is checked, so the test does not depend on the pixels per step.
        turnWheel(home->sheet()->strip()->viewport(), -2);
        QVERIFY(bar->value() > 0);
        const int forward = bar->value();
        turnWheel(home->sheet()->strip()->viewport(), 1);
        QVERIFY(bar->value() < forward);
    }

    void cardsShowDistanceAddressAndOpenTheirLibrary()
    {
        // Three shapes of an item: complete, without an address, and with an id that is not a
        // number and no distance. Missing parts drop out of the second line along with their
        // separator, and the line itself disappears when both are missing. A distance of 3 is
        // written without decimals, 2.5 with one.
        Json items = {{{"id", 3}, {"name", "Three"}, {"distance_km", 3}, {"location", "Mall Road"}},
                      {{"id", 4}, {"name", "Four"}, {"distance_km", 2.5}},
                      {{"id", "abc"}, {"name", "No number"}}};
        // This answer has no "meta" block, so the cards have to appear without a pagination total.
        answerLists({{"success", true}, {"data", items}});
        HomeScreen* home = app->open();
        QTRY_COMPARE(home->cards().size(), 3);
        QCOMPARE(home->cards().at(0)->lines(), (QStringList{"Three", "3 km · Mall Road"}));
        QCOMPARE(home->cards().at(1)->lines(), (QStringList{"Four", "2.5 km"}));
        QCOMPARE(home->cards().at(2)->lines(), QStringList{"No number"});

        // Library pages are opened by a numeric id, so the pill of "abc" leads nowhere. It is
        // clicked first, while the stack holds just home and an unwanted page would show.
        home->cards().at(2)->viewPill()->click();
        QCOMPARE(routeNames(*app->navigator), QStringList{homeRoute});
        home->cards().at(0)->viewPill()->click();
        QCOMPARE(app->navigator->currentRoute().name, QStringLiteral("/library_detail"));
        QCOMPARE(app->navigator->currentRoute().arguments.toLongLong(), 3);
    }

    // Controls are found by object name, so renaming one in the widgets makes its row fail at the
    // lookup.
    void controlsOpenTheirPages_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("route");
        QTest::newRow("area pill") << "homeAreaPill"
                                   << "/area_selection";
        QTest::newRow("search box") << "homeSearchBox"
                                    << "/library_directory";
        QTest::newRow("view all") << "nearbyViewAllButton"
                                  << "/library_directory";
        QTest::newRow("books") << "homeBooksLink"
                               << "/books";
        QTest::newRow("marketplace") << "homeMarketplaceLink"
                                     << "/marketplace";
        QTest::newRow("bell") << "topBarNotificationsButton"
                              << "/notifications";
    }

    void controlsOpenTheirPages()
    {
        QFETCH(QString, control);
        QFETCH(QString, route);
        HomeScreen* home = openWithAnswer(1);
        QWidget* target = home->findChild<QWidget*>(control);
        QVERIFY(target);
        // A simulated click goes to the very widget it is given and is not passed down to a child,
        // so the search field's inner line edit is clicked directly.
        if (auto* search = qobject_cast<AppSearchField*>(target))
            QTest::mouseClick(search->lineEdit(), Qt::LeftButton);
        else
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(12, target->height() / 2));
        QCOMPARE(app->navigator->currentRoute().name, route);
        // These pages are opened without arguments, which reads back as an invalid QVariant.
        QVERIFY(!app->navigator->currentRoute().arguments.isValid());
    }

    // "Use my location": no position source ends on the location-unavailable page,
    // a declined prompt does nothing, a position reloads around the device.
    void useMyLocation_data()
    {
        // An empty reload list means that no second request is expected. The "position" row
        // expects radius_km=25, the distance the test sets, so locating changes the centre and
        // keeps the radius.
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("reload");
        QTest::newRow("no position source") << "none"
                                            << "/location_unavailable" << QStringList{};
        QTest::newRow("services off, prompt declined") << "declined"
                                                       << "/home" << QStringList{};
        QTest::newRow("a position") << "position"
                                    << "/home"
                                    << QStringList{"latitude=24.8", "longitude=67.0", "per_page=50", "radius_km=25",
                                                   "sort=distance"};
    }

    void useMyLocation()
    {
        QFETCH(QString, device);
        QFETCH(QString, route);
        QFETCH(QStringList, reload);
        // With Lahore chosen before home opens, the first request is for that city, and the pill
        // tells afterwards whether the area changed.
        app->container.set(
            selectedAreaProvider,
            AreaFilter{.area = Area{.id = QStringLiteral("city:7"), .cityId = 7, .name = QStringLiteral("Lahore")},
                       .distanceKm = 25});
        HomeScreen* home = openWithAnswer(2);
        QTRY_COMPARE(app->lists().size(), 1);
        // Changed after the first request has gone out, so these settings affect the button and
        // not the start.
        auto& source = *app->services.position;
        source.available = device != QLatin1String("none");
        source.enabled = device != QLatin1String("declined");
        source.granted = PositionPermission::Granted;
        source.readAnswer = std::optional<DevicePosition>(DevicePosition{24.8, 67.0});

        home->locateButton()->click();
        // With location services off, the button first opens a prompt, and locating does not
        // finish until it is answered. The test waits for the overlay and then cancels it.
        if (device == QLatin1String("declined")) {
            OverlayHost* host = OverlayHost::of(&app->window);
            QTRY_VERIFY(host->hasOpenOverlay());
            host->topOverlay()->findChild<AppButton*>(QStringLiteral("cancelButton"))->click();
        }
        // Covers the outcomes alike: the button's work is over once isLocating() is false, whether
        // it ended in a page, a refusal or a position.
        QTRY_VERIFY(!home->isLocating());
        settle();
        QCOMPARE(app->navigator->currentRoute().name, route);
        if (reload.isEmpty()) {
            QTest::qWait(100);
            QCOMPARE(app->lists().size(), 1);
            QCOMPARE(home->areaPillText(), QStringLiteral("Lahore"));
            return;
        }
        QTRY_COMPARE(app->lists().size(), 2);
        // The first request went to the plain list and this one to the nearby list, which lists()
        // puts last, so index 1 is the reload.
        QCOMPARE(terms(app->lists().at(1)), reload);
        QCOMPARE(home->areaPillText(), QStringLiteral("Near you"));
        QCOMPARE(app->toastText(), QStringLiteral("Showing libraries near your location."));
    }

    void avatarOpensTheProfileTab()
    {
        app->container.set(currentUserProvider,
                           std::optional<User>(User{.id = QStringLiteral("5"), .name = QStringLiteral("Sara Khan")}));
        HomeScreen* home = openWithAnswer(1);
        QTest::mouseClick(home->topBar()->avatar(), Qt::LeftButton);
        QCOMPARE(app->container.read(navigationIndexProvider), 4);
        // The initials take the first letter of each name: "Sara Khan" gives "SK".
        QCOMPARE(home->topBar()->avatar()->initials(), QStringLiteral("SK"));
    }
};

// Provides main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
