/*
 * Runs the My libraries screen in a real navigator, with a fake service instead of the network and
 * the clock fixed, and checks both the requests sent and the widgets shown. A test first registers
 * the service's reply, then signs a user in, then opens "/home"; the user provider starts the
 * load, and its answer becomes cards, an empty state or a toast. openSignedIn does these steps in
 * that order and waits for the first load. Window, container and request record are new for each
 * test, while clock, theme and root navigator are shared by the process and put back afterwards.
 */
#include <QtTest>

#include "models/membership_route_args.h"
#include "models/user.h"
#include "network/session_expiry.h"
#include "providers/membership_activity_state.h"
#include "providers/shell_state.h"
#include "route/root_coordinator.h"
#include "route/route_generator.h"
#include "route/route_names.h"
#include "support/fake_session_dialog.h"
#include "support/fixed_time_zone.h"
#include "support/navigator_test_helpers.h"
#include "support/sample_accounts.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/reader/my_libraries/membership_card.h"
#include "views/reader/my_libraries/my_libraries_screen.h"
#include "widgets/app_top_bar.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/message_state_view.h"
#include "widgets/sign_in_gate.h"
#include "widgets/tap_card.h"

#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The method and path that replies are registered under and that loads() looks up; both must
// match, or the fake answers one request and the test counts another.
const QString get = QStringLiteral("GET");
const QString subscriptions = QStringLiteral("me/subscriptions");
const QString tabRoute = QStringLiteral("/home");

// 15 June 2026, 12:00 in Karachi.
const QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(7, 0), Qt::UTC);

// A text as read: without the marks that keep a service's text in its own direction
// on an Urdu line.
QString asRead(QString text)
{
    // U+2068 opens a direction isolate and U+2069 closes it. They are invisible but count as
    // characters, so a plain comparison with the expected text would fail. The text is taken by
    // value, which leaves the caller's string as it was.
    return text.remove(QChar(0x2068)).remove(QChar(0x2069));
}

// Cleans each line and keeps order and count, so a whole list of detail lines can be compared at
// once and a missing or extra line still fails.
QStringList asRead(const QStringList& texts)
{
    QStringList read;
    for (const QString& text : texts)
        read << asRead(text);
    return read;
}

// Wraps the memberships in the envelope the service uses, with the list under "data". An empty
// array is a valid answer and differs from a failure.
Json answer(const Json& memberships)
{
    return {{"success", true}, {"data", memberships}};
}

// An active membership whose expiry, 31 December 2026, lies after the fixed time, so it counts as
// running. Tests replace just the number or the library, for instance to leave out the library's
// id.
Json membership(const char* number = "ZRV-000123", Json library = {{"id", 7}, {"name", "Quaid Library"}})
{
    return {{"status", "active"},
            {"membership_number", number},
            {"expires_at", "2026-12-31"},
            {"plan", {{"name", "Gold"}, {"duration_value", 3}, {"duration_type", "months"}}},
            {"library", library}};
}

// The application's root stack over the fake service, "/home" being My libraries
// alone where the reader shell will hold it; every other route is the route table's.
class MyLibrariesWindow : public ServiceFixture
{
public:
    // Builds the whole stack and shows it before any page is pushed, so a test can still set
    // replies, providers and the user before open() creates the screen.
    MyLibrariesWindow() : generator(container)
    {
        auto* layout = bareColumn(&window);
        const Navigator::PageFactory table = generator.pageFactory();
        // The route table is copied into the lambda because the local variable ends with this
        // constructor, while the navigator calls the factory on later pushes.
        navigator = new Navigator(
            [this, table](const RouteSettings& route) -> NavigatorPage {
                // A name other than "/home" goes on to the route table, so a button that leads
                // elsewhere builds the page the application would build.
                if (route.name != tabRoute)
                    return table(route);
                return NavigatorPage{route, std::make_unique<MyLibrariesScreen>(container)};
            },
            &window);
        layout->addWidget(navigator);
        Navigator::setRoot(navigator);
        new RootCoordinator(container, &window, navigator);
        window.resize(480, 900);
        showActive(window);
    }
    ~MyLibrariesWindow()
    {
        // The root is one pointer for the whole process. It is cleared just when it still points
        // at this window's navigator, so a window built before this one is destroyed would keep
        // its own root.
        if (Navigator::root() == navigator)
            Navigator::setRoot(nullptr);
    }

    // Gives null when no such screen was built, which is why openSignedIn and several tests check
    // the result first. settle() lets the work the push has queued run before the lookup.
    MyLibrariesScreen* open()
    {
        navigator->pushNamed(tabRoute);
        settle();
        return navigator->findChild<MyLibrariesScreen*>();
    }
    // Null when there is no overlay host, no current toast, or the current one is not a
    // ToastMessage, so callers can poll it while waiting for an error to appear.
    ToastMessage* toast() const
    {
        const OverlayHost* host = OverlayHost::find(&window);
        return host ? qobject_cast<ToastMessage*>(host->currentToast()) : nullptr;
    }

    // Members are destroyed in reverse order: the window and the pages in it go before the
    // generator, and both go before the base class with its container. Keep the generator above
    // the window.
    RouteGenerator generator;
    QWidget window;
    Navigator* navigator;
};

}  // namespace

// Test data columns hold their values through Qt's meta-type system, so a type used with addColumn
// and QFETCH is declared here. The macro specialises a Qt template and has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(PillTone)
Q_DECLARE_METATYPE(Json)

// My libraries over the fake service: it loads for a signed-in reader only, once per
// account, whatever page is on top; its cards' status pills, plan lengths, detail
// lines and place line; the empty and failed states; where the buttons lead.
class TestMyLibrariesScreen : public QObject
{
    Q_OBJECT

private:
    // Made in init() and dropped in cleanup(), so requests counted in one test never reach the
    // next.
    std::unique_ptr<MyLibrariesWindow> app;

    // The token is stored before the user is set, so a load started by the change of user already
    // finds a session.
    void signIn(const User& user)
    {
        storeSignedInSession(app->container, QStringLiteral("reader-token"));
        app->container.set(currentUserProvider, user);
    }
    // Counts requests as they are sent, whether they were answered, refused or left hanging. That
    // lets a test see a second load start although its reply never comes.
    int loads() const { return int(app->fake.requestsTo(get, subscriptions).size()); }
    // True for any state but loading, and so also before a first load has begun. Waiting on it
    // alone could end too early; openSignedIn therefore asks for one recorded request as well.
    bool idle() const { return app->container.read(apiMyLibrariesNotifierProvider).state != States::Loading; }
    // The reply is registered before the sign-in and the opening, because the load may start as
    // soon as both a user and a screen exist. A null screen skips the wait and is handed back for
    // the caller to check.
    MyLibrariesScreen* openSignedIn(const Json& memberships)
    {
        app->fake.reply(get, subscriptions, FakeReply::json(200, answer(memberships)));
        signIn(readerAccount());
        MyLibrariesScreen* screen = app->open();
        if (screen)
            waitUntil([&] { return loads() == 1 && idle(); });
        settle();
        return screen;
    }

private Q_SLOTS:
    // POSIX zone strings count hours west of Greenwich as positive, so "PKT-5" means five hours
    // ahead of UTC. Expected dates below depend on it, whatever the zone of the machine.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    // Clock and theme are set before the window is built, so nothing in it is created under the
    // real time or under the language the last test used.
    void init()
    {
        useKitTheme();
        Clock::setSource([] { return now.toMSecsSinceEpoch(); });
        app = std::make_unique<MyLibrariesWindow>();
    }

    // Pending work runs while the window still exists, and the window goes before the clock is
    // released, so no page reads the real time on its way out. The theme is reset because some
    // rows switch it to Urdu.
    void cleanup()
    {
        settle();
        app.reset();
        Clock::setSource({});
        useKitTheme();
    }

    // No user is set, so the gate takes the place of the list while the top bar stays. Calling
    // load() directly shows that the load itself turns a guest away, not just the screen's own
    // trigger.
    void aGuestSeesTheGateAndNothingIsSent()
    {
        MyLibrariesScreen* screen = app->open();
        QVERIFY(screen);
        settle();
        QVERIFY(screen->showsSignInGate());
        QCOMPARE(screen->signInGate()->title(), QStringLiteral("Sign in to see your libraries"));
        QCOMPARE(screen->signInGate()->message(),
                 QStringLiteral("Your library memberships and membership cards appear here once you sign in."));
        QVERIFY(screen->topBar()->isVisible());
        QCOMPARE(loads(), 0);
        // A pull (the refresh action) sends nothing for a guest either.
        runTask(screen->load());
        QCOMPARE(loads(), 0);
    }

    void aReaderGetsOneLoadAfterTheFirstFrame()
    {
        MyLibrariesScreen* screen = openSignedIn(Json::array({membership(), membership("ZRV-2")}));
        QVERIFY(screen);
        QVERIFY(!screen->showsSignInGate());
        QCOMPARE(loads(), 1);
        // The list is asked for with a page size of 100, and the check above proves that a single
        // request was made.
        QCOMPARE(app->fake.requestsTo(get, subscriptions).first().queryValue(QStringLiteral("per_page")),
                 QStringLiteral("100"));
        QCOMPARE(screen->cards().size(), 2);
        QVERIFY(!screen->emptyState());
        // The avatar's initials are taken from the signed-in account: Sara Khan gives SK.
        QCOMPARE(screen->topBar()->avatar()->initials(), QStringLiteral("SK"));
    }

    // Each row gives one membership as the service sends it and the texts its card should show. An
    // empty place stands for a card without a place line, and the details must match in order and
    // number.
    void cardsShowStatusPlanAndDetails_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Json>("fields");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("memberPill");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("place");

        const QString en = QStringLiteral("en");
        // 20:00 UTC on 31 December is 01:00 on 1 January in UTC+5, so the card names the next
        // year. A borrowed count of 0 is still shown as "0 of 3" and not treated as missing.
        QTest::newRow("active, months, every line")
            << en
            << Json{{"status", "active"},
                    {"expires_at", "2026-12-31T20:00:00Z"},
                    {"membership_number", "ZRV-1"},
                    {"borrowing_limit", 3},
                    {"currently_borrowed", 0},
                    {"plan", {{"name", "Gold"}, {"duration_value", 3}, {"duration_type", "months"}}},
                    {"library",
                     {{"id", 1},
                      {"name", "Quaid"},
                      {"type", "public"},
                      {"distance_km", 2.5},
                      {"location", "Mall Road"}}}}
            << "Active" << true << "Gold · 3 months"
            << QStringList{"Sara Khan · ZRV-1", "Valid through 1 Jan 2027", "Borrowing · 0 of 3 books on loan"}
            << "Public · 2.5 km · Mall Road";
        // "approved" counts as active until the expiry has passed; with 14 June behind the fixed
        // 15 June the pill says Expired and the member pill is gone. A plan of 30 days is written
        // as 1 month.
        QTest::newRow("approved, expired yesterday, 30 days")
            << en
            << Json{{"status", "approved"},
                    {"expires_at", "2026-06-14"},
                    {"plan", {{"name", "Basic"}, {"duration_days", 30}}},
                    {"library", {{"id", 1}, {"type", "private"}}}}
            << "Expired" << false << "Basic · 1 month" << QStringList{"Sara Khan", "Valid through 14 Jun 2026"}
            << "Private";
        // The expiry equals the fixed time to the second, 07:00 UTC, and already counts as
        // expired. Without a plan the text falls back to "Membership".
        QTest::newRow("active, expiring this very moment")
            << en << Json{{"status", "active"}, {"expires_at", "2026-06-15T07:00:00Z"}, {"library", {{"id", 1}}}}
            << "Expired" << false << "Membership" << QStringList{"Sara Khan", "Valid through 15 Jun 2026"} << "";
        // An expiry that cannot be read as a date does not end the membership; its text is shown
        // as it came. 365 days stay in days, unlike the 30 days above, and a nameless plan is
        // called "Membership".
        QTest::newRow("approved, expiry not a date, 365 days, no name")
            << en
            << Json{{"status", "approved"},
                    {"expires_at", "soon"},
                    {"plan", {{"duration_days", 365}}},
                    {"library", {{"id", 1}, {"location", "Gulberg"}}}}
            << "Active" << true << "Membership · 365 days" << QStringList{"Sara Khan", "Valid through soon"}
            << "Gulberg";
        // With a limit but no borrowed count the line gives the limit alone, and a limit of 1
        // takes the singular "book". No library is sent, so the place is empty.
        QTest::newRow("pending, one day, limit of one")
            << en
            << Json{{"status", "pending"},
                    {"borrowing_limit", 1},
                    {"plan", {{"name", "Day pass"}, {"duration_value", 1}, {"duration_type", "day"}}}}
            << "Pending" << false << "Day pass · 1 day" << QStringList{"Sara Khan", "Borrowing limit · 1 book"} << "";
        // The membership has no limit of its own, so the plan's 5 is used. One year is turned into
        // 12 months.
        QTest::newRow("rejected, a year, the plan's limit")
            << en
            << Json{{"status", "rejected"},
                    {"plan",
                     {{"name", "Yearly"}, {"duration_value", 1}, {"duration_type", "year"}, {"borrowing_limit", 5}}}}
            << "Rejected" << false << "Yearly · 12 months" << QStringList{"Sara Khan", "Borrowing limit · 5 books"}
            << "";
        QTest::newRow("cancelled, one month")
            << en
            << Json{{"status", "cancelled"},
                    {"plan", {{"name", "Monthly"}, {"duration_value", 1}, {"duration_type", "month"}}}}
            << "Cancelled" << false << "Monthly · 1 month" << QStringList{"Sara Khan"} << "";
        // The status alone is enough to show Expired, without any expiry date, and no "Valid
        // through" line appears.
        QTest::newRow("expired status") << en << Json{{"status", "expired"}} << "Expired" << false << "Membership"
                                        << QStringList{"Sara Khan"} << "";
        QTest::newRow("suspended") << en << Json{{"status", "suspended"}} << "Inactive" << false << "Membership"
                                   << QStringList{"Sara Khan"} << "";
        // An empty object still makes a card: a missing status reads as Inactive, just as the
        // unlisted "suspended" does, and the account's name is the one detail left.
        QTest::newRow("no status") << en << Json::object() << "Inactive" << false << "Membership"
                                   << QStringList{"Sara Khan"} << "";

        // The Urdu borrowing line puts the limit before the borrowed count: 2 of 3 reads "3 میں سے
        // 2". Digits and the service's own plan name stay as they are, and a distance of 4.0 loses
        // its decimal.
        const QString ur = QStringLiteral("ur");
        QTest::newRow("Urdu: active, months, borrowing")
            << ur
            << Json{{"status", "active"},
                    {"membership_number", "ZRV-1"},
                    {"borrowing_limit", 3},
                    {"currently_borrowed", 2},
                    {"plan", {{"name", "Gold"}, {"duration_value", 3}, {"duration_type", "months"}}},
                    {"library", {{"id", 1}, {"distance_km", 4.0}}}}
            << "فعال" << true << "Gold · 3 مہینے" << QStringList{"Sara Khan · ZRV-1", "مستعار · 3 میں سے 2 کتابیں"}
            << "4 کلومیٹر";
        // The date comes before the words in Urdu, still with the English month. The fallback plan
        // name is translated, and 45 days stay in days.
        QTest::newRow("Urdu: pending, no plan name, days, limit")
            << ur
            << Json{{"status", "pending"},
                    {"borrowing_limit", 4},
                    {"expires_at", "2026-07-01"},
                    {"plan", {{"duration_days", 45}}}}
            << "زیرِ التوا" << false << "رکنیت · 45 دن"
            << QStringList{"Sara Khan", "1 Jul 2026 تک کارآمد", "مستعار حد · 4 کتابیں"} << "";
    }

    void cardsShowStatusPlanAndDetails()
    {
        QFETCH(QString, language);
        QFETCH(Json, fields);
        QFETCH(QString, status);
        QFETCH(bool, memberPill);
        QFETCH(QString, plan);
        QFETCH(QStringList, details);
        QFETCH(QString, place);
        // The language is set before the screen opens, so its texts are built in that language
        // from the start.
        useKitTheme(language);
        MyLibrariesScreen* screen = openSignedIn(Json::array({fields}));
        QVERIFY(screen);
        QCOMPARE(screen->cards().size(), 1);
        MembershipCard* card = screen->cards().first();
        QCOMPARE(card->statusPill()->text(), status);
        // The pill is a null pointer when the membership is not running, so its presence is
        // compared and not its text.
        QCOMPARE(card->memberPill() != nullptr, memberPill);
        QCOMPARE(asRead(card->planText()), plan);
        QCOMPARE(asRead(card->detailLines()), details);
        QCOMPARE(asRead(card->placeText()), place);
        // Every button works whatever the status.
        QVERIFY(card->browseButton()->isEnabled());
        QVERIFY(card->viewMembershipButton()->isEnabled());
        QVERIFY(card->directionsButton()->isEnabled());
    }

    // The last row uses a status outside the known ones to fix the fallback: it gets the quiet
    // Outline tone, the same as expired and rejected.
    void pillTonesFollowTheStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<PillTone>("tone");
        QTest::newRow("active") << "active" << PillTone::Sage;
        QTest::newRow("pending") << "pending" << PillTone::Amber;
        QTest::newRow("expired") << "expired" << PillTone::Outline;
        QTest::newRow("rejected") << "rejected" << PillTone::Outline;
        QTest::newRow("other") << "frozen" << PillTone::Outline;
    }

    void pillTonesFollowTheStatus()
    {
        QFETCH(QString, status);
        QFETCH(PillTone, tone);
        // statusOf gives a pair whose second part is the tone. It needs no card and no window, and
        // the membership has no expiry, so the status text alone decides.
        QCOMPARE(toString(MembershipCard::statusOf(Membership{.status = status}).second), toString(tone));
    }

    // The name line joins the reader's name and the number, and disappears when both are missing.
    // The reply also has no expiry and no limit, so the whole list of details is empty.
    // openSignedIn is not used because it signs in the account with its name.
    void noNumberAndNoNameLeaveNoNameLine()
    {
        app->fake.reply(get, subscriptions, FakeReply::json(200, answer(Json::array({Json{{"status", "active"}}}))));
        User nameless = readerAccount();
        nameless.name.reset();
        signIn(nameless);
        MyLibrariesScreen* screen = app->open();
        // Stops the test when no card arrives; the next line takes the first card and must not run
        // on an empty list.
        QVERIFY(waitUntil([&] { return screen->cards().size() == 1; }));
        QCOMPARE(screen->cards().first()->detailLines(), QStringList());
    }

    void anEmptyAnswerShowsTheEmptyStateBeforeTheExploreCard()
    {
        MyLibrariesScreen* screen = openSignedIn(Json::array());
        QVERIFY(screen->emptyState());
        QCOMPARE(screen->emptyState()->title(), QStringLiteral("You haven’t joined a library yet"));
        QCOMPARE(screen->emptyState()->message(),
                 QStringLiteral("Find a library near you and choose a membership plan at the desk."));
        QVERIFY(!screen->emptyState()->actionButton());
        QVERIFY(screen->exploreCard()->isVisible());
        // The two widgets may have different parents, so both corners are mapped into the window
        // before their heights are compared.
        QVERIFY(screen->emptyState()->mapTo(&app->window, QPoint()).y()
                < screen->exploreCard()->mapTo(&app->window, QPoint()).y());
    }

    // Goes through three loads: a failure with nothing shown, a success, and a failure over a
    // shown card. The replies are swapped between loads, and the service's own message becomes the
    // toast.
    void aFailedLoadKeepsWhatIsShown()
    {
        app->fake.reply(get, subscriptions, FakeReply::json(422, Json{{"message", "Memberships offline"}}));
        signIn(readerAccount());
        MyLibrariesScreen* screen = app->open();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), QStringLiteral("Memberships offline"));
        QVERIFY(app->toast()->isError());
        // Neither cards nor the empty state before a first answer: the headings and
        // the explore card only.
        QVERIFY(screen->cards().isEmpty());
        QVERIFY(!screen->emptyState());
        QVERIFY(screen->exploreCard()->isVisible());

        app->fake.reply(get, subscriptions, FakeReply::json(200, answer(Json::array({membership()}))));
        runTask(screen->load());
        settle();
        QCOMPARE(screen->cards().size(), 1);
        // This refusal follows a good answer, so the card count must stay 1; clearing the list at
        // the start of a refresh or on an error would fail here.
        app->fake.reply(get, subscriptions, FakeReply::json(422, Json{{"message", "Memberships offline"}}));
        runTask(screen->load());
        settle();
        QCOMPARE(screen->cards().size(), 1);
    }

    // The fake dialog is put in the container before the sign-in, so the 401 finds it in place of
    // the real one.
    void aRefusedSessionShowsTheSessionDialog()
    {
        auto dialog = std::make_shared<FakeSessionDialog>();
        app->container.set(sessionDialogPresenterProvider, dialog);
        app->fake.reply(get, subscriptions, FakeReply::json(401, Json{{"message", "Unauthenticated."}}));
        signIn(readerAccount());
        app->open();
        QVERIFY(waitUntil([&] { return dialog->shown == 1; }));
        // The wait above ends at the first dialog. Letting the remaining work run and comparing
        // again catches a second one for the same refusal.
        settle();
        QCOMPARE(dialog->shown, 1);
        // Gives the dialog an answer before cleanup() takes the window down.
        dialog->answer(false);
        settle();
    }

    // Loads follow the account's id, whatever page is on top: a renamed account only
    // shows its new name, a sign-out sends nothing, another account loads its own list
    // and never shows the list of the one before.
    void loadsFollowTheAccount()
    {
        MyLibrariesScreen* screen = openSignedIn(Json::array({membership()}));
        QCOMPARE(loads(), 1);
        // A page on top changes nothing.
        app->navigator->pushNamed(RouteNames::membershipCard,
                                  QVariant::fromValue(MembershipCardArgs{.membership = Membership{}}));
        settle();

        User renamed = readerAccount();
        renamed.name = QStringLiteral("Sara Ahmed");
        // The id is unchanged, so no request follows, yet the card's first line takes the new name
        // from the provider.
        app->container.set(currentUserProvider, renamed);
        settle();
        QCOMPARE(loads(), 1);
        QCOMPARE(screen->cards().first()->detailLines().first(), QStringLiteral("Sara Ahmed · ZRV-000123"));

        // An empty optional is the signed-out state. The gate comes back although another page
        // lies on top.
        app->container.set(currentUserProvider, std::optional<User>());
        settle();
        QCOMPARE(loads(), 1);
        QVERIFY(screen->showsSignInGate());

        // The second account's request is left hanging on purpose: with no answer to replace the
        // old list, empty cards prove that the first account's list was dropped when the account
        // changed.
        app->fake.reply(get, subscriptions, FakeReply::neverAnswer());
        User other{.id = QStringLiteral("77"), .name = QStringLiteral("Ali Raza")};
        app->container.set(currentUserProvider, other);
        QVERIFY(waitUntil([&] { return loads() == 2; }));
        QVERIFY(!screen->showsSignInGate());
        QVERIFY(screen->cards().isEmpty());
        // Neither the sign-out nor the new account pushed or removed a page; the stack is the one
        // the test built.
        QCOMPARE(routeNames(*app->navigator), (QStringList{tabRoute, RouteNames::membershipCard}));
    }

    void buttonsLeadToTheirPages()
    {
        // Coordinates are added because the directions link is built from them, latitude first:
        // 31.5 and 74.3 give "31.5,74.3".
        Json library = {
            {"id", 7}, {"name", "Quaid Library"}, {"location", "Mall Road"}, {"latitude", 31.5}, {"longitude", 74.3}};
        MyLibrariesScreen* screen = openSignedIn(Json::array({membership("ZRV-9", library)}));
        MembershipCard* card = screen->cards().first();

        card->directionsButton()->click();
        QCOMPARE(app->services.links->opened().size(), 1);
        QCOMPARE(QUrlQuery(app->services.links->opened().first()).queryItemValue(QStringLiteral("destination")),
                 QStringLiteral("31.5,74.3"));

        // The name as it is at the tap.
        User renamed = readerAccount();
        renamed.name = QStringLiteral("Sara Ahmed");
        app->container.set(currentUserProvider, renamed);
        settle();
        // The card is looked up again and the earlier pointer left alone, since the new name may
        // have rebuilt the cards.
        screen->cards().first()->viewMembershipButton()->click();
        settle();
        const RouteSettings top = app->navigator->currentRoute();
        QCOMPARE(top.name, RouteNames::membershipCard);
        const auto args = top.arguments.value<MembershipCardArgs>();
        QCOMPARE(args.membership.cardNumber, std::optional<QString>(QStringLiteral("ZRV-9")));
        QCOMPARE(args.memberName, std::optional<QString>(QStringLiteral("Sara Ahmed")));
        // Each visited page is popped before the next button is pressed, so the screen is on top
        // again and currentRoute() tells of that button alone.
        app->navigator->pop();
        settle();

        screen->cards().first()->browseButton()->click();
        settle();
        QCOMPARE(app->navigator->currentRoute().name, RouteNames::libraryDetail);
        // The library's id travels as a qint64, the numeric form the detail route gets as its
        // argument.
        QCOMPARE(app->navigator->currentRoute().arguments, QVariant::fromValue(qint64(7)));
        app->navigator->pop();
        settle();

        screen->exploreCard()->click();
        settle();
        QCOMPARE(app->navigator->currentRoute().name, RouteNames::libraryDirectory);
    }

    void browseDoesNothingWithoutANumericId_data()
    {
        QTest::addColumn<Json>("library");
        QTest::newRow("no id") << Json{{"name", "Quaid"}};
        QTest::newRow("text id") << Json{{"id", "quaid"}, {"name", "Quaid"}};
    }

    // Neither a missing id nor one that is not a number can name a library, so the tap must leave
    // the stack with "/home" alone and not open a detail page without an id.
    void browseDoesNothingWithoutANumericId()
    {
        QFETCH(Json, library);
        MyLibrariesScreen* screen = openSignedIn(Json::array({membership("ZRV-1", library)}));
        screen->cards().first()->browseButton()->click();
        settle();
        QCOMPARE(routeNames(*app->navigator), QStringList{tabRoute});
    }
};

// QTEST_MAIN supplies main() and runs the private slots. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and has no header.
QTEST_MAIN(TestMyLibrariesScreen)
#include "tst_my_libraries_screen.moc"
