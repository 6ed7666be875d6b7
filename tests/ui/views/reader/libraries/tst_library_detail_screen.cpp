/*
 * Drives a library's page inside a whole app window whose service answers are canned, then checks
 * what the page shows, which requests went out and which routes were opened. init() builds a fresh
 * window for each case, with one reply per part of the page and a fixed clock. A case changes a
 * reply before it calls open(), because the page sends its requests while opening. open() returns
 * once the page has left its loading state, and from then on screen() and content() can be read.
 * The event card test at the end builds its card alone, without the page.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "models/discovery_route_args.h"
#include "models/membership_route_args.h"
#include "providers/discovery_state.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "support/app_window_fixture.h"
#include "support/fixed_time_zone.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/clock.h"
#include "views/reader/events/event_card.h"
#include "views/reader/libraries/library_detail_body.h"
#include "views/reader/libraries/library_detail_screen.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/detail_parts.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"
#include "widgets/tap_card.h"

#include <QLabel>
#include <QUrlQuery>

// Lets Json values sit in the data tables below and be read back with QFETCH. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Json)

namespace {

const QString get = QStringLiteral("GET");
const QString libraryPath = QStringLiteral("libraries/7");
const QString booksPath = QStringLiteral("books");
const QString eventsPath = QStringLiteral("events");
const QString plansPath = QStringLiteral("libraries/7/plans");
const QString membershipsPath = QStringLiteral("me/subscriptions");
// Starts at the root and has no version part, unlike the relative paths above, so the two kinds
// can't be swapped when a reply is registered.
const QString systemContentPath = QStringLiteral("/api/system/content");

// Wraps data in the envelope of a successful answer. A null meta leaves the key out altogether, so
// the page meets a body without "meta" and not one where it is null.
Json ok(const Json& data, const Json& meta = nullptr)
{
    Json body = {{"success", true}, {"data", data}};
    if (!meta.is_null())
        body["meta"] = meta;
    return body;
}

FakeReply refusal(int status)
{
    return FakeReply::json(status, Json{{"success", false}, {"message", "Refused"}});
}

// The contact values are untidy on purpose of the checks: the phone has brackets, blanks and a
// hyphen, and the email is padded. The id goes out as text, which lets a case send one that is not
// a number. There is no map_link, so directions have to come from the two coordinates.
Json centralLibrary(const char* id = "7")
{
    return {{"id", id},
            {"name", "Central Library"},
            {"type", "public"},
            {"city", "Lahore"},
            {"country", "Pakistan"},
            {"location", "Mall Road"},
            {"phone", "+92 (42) 111-222"},
            {"email", "  desk@central.example  "},
            {"latitude", 31.56},
            {"longitude", 74.31},
            {"available_copies_count", 1}};
}

Json books(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back({{"id", i}, {"title", "Book " + std::to_string(i)}, {"author", "Author"}});
    return list;
}

// Three plans of different shape: one with price, currency, days and limit, one that costs 0, and
// one that has no currency or limit and gives its length as a value with a unit.
// thePlansReadAsTheServiceGivesThem checks the text made from each.
Json plans()
{
    return Json::array(
        {{{"id", 3},
          {"name", "Monthly"},
          {"price", 500},
          {"currency", "PKR"},
          {"duration_days", 30},
          {"borrowing_limit", 3}},
         {{"id", 4}, {"name", "Day pass"}, {"price", 0}, {"duration_days", 1}, {"borrowing_limit", 1}},
         {{"id", 5}, {"name", "Half year"}, {"price", 2500}, {"duration_value", 6}, {"duration_type", "months"}}});
}

// A membership names its library by id, and the default "7" is the library that open() shows. A
// null expiry leaves expires_at out, which stands for a membership without an end.
Json membership(const char* status, const char* libraryId = "7", const Json& expires = nullptr)
{
    Json item = {{"id", 90}, {"status", status}, {"library", {{"id", libraryId}, {"name", "Central Library"}}}};
    if (!expires.is_null())
        item["expires_at"] = expires;
    return item;
}

// Each part of an Urdu line reads in its own direction.
QString isolated(const QString& text)
{
    // U+2068 opens a first-strong isolate and U+2069 closes it. The pair is invisible but counts
    // in a string comparison, so an expected Urdu text must carry it too.
    return QChar(0x2068) + text + QChar(0x2069);
}

// Searches the whole tree below root. A missing label and an empty one both give an empty string,
// so a test that needs to tell them apart has to look for the label itself.
QString labelText(QWidget* root, const char* name)
{
    auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

}  // namespace

// A library's page in the root stack over the fake service: each part of its bundle
// failing on its own, the reader's standing, joining, the feedback call and the
// event cards.
class TestLibraryDetailScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;

    // Looked up afresh on each call, since the page exists only after its route is pushed. Before
    // that the result is null.
    LibraryDetailScreen* screen() const
    {
        return app->window.findChild<LibraryDetailScreen*>(QStringLiteral("libraryDetailScreen"));
    }
    // Null without a page and also while the page has no library to show, for instance after a
    // failed load. Waits that span a reload therefore test it on each poll.
    LibraryDetailBody* content() const { return screen() ? screen()->content() : nullptr; }
    // Requests for the library itself stand for loads of the whole bundle: 1 after open(), 2 after
    // a retry or a reload.
    qsizetype libraryLoads() const { return app->fake.requestsTo(get, libraryPath).size(); }

    // The default argument is a qint64, the numeric form of the route argument;
    // aTextArgumentNamesTheLibrary passes text in its place.
    void open(const QVariant& argument = QVariant::fromValue(qint64(7)))
    {
        app->navigator->pushNamed(RouteNames::libraryDetail, argument);
        // Waits for any outcome, not just success: NotFound and Error end the wait as well, which
        // is what the failure cases need. The null check comes first because the page may not be
        // in the tree on the first polls.
        QVERIFY(waitUntil([&] {
            return screen() && screen()->body()->shows() != AsyncDetailBody::Shows::Loading
                && screen()->body()->shows() != AsyncDetailBody::Shows::Nothing;
        }));
        settle();
    }

    // May be called before open(), so that the first bundle includes the memberships, or
    // afterwards, to see an open page react to the new session.
    void signIn() { storeSignedInSession(app->container, QStringLiteral("reader-token")); }

private Q_SLOTS:
    // In the POSIX notation the sign counts westward, so "PKT-5" is five hours ahead of UTC. A
    // start at 13:00Z is thus expected as 6:00 PM.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    // Qt Test runs this before each data row too, so no row sees the requests, routes or replies
    // of the one before.
    void init()
    {
        useKitTheme();
        // Holds the present at noon UTC on 18 December 2026. The membership dates are chosen
        // around it: 1 December 2026 has passed and 1 June 2027 is still to come.
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch(); });
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1280, 900);
        // These are the standing replies. A test that registers another reply for the same path
        // counts on the later one being used.
        app->fake.reply(get, libraryPath, FakeReply::json(200, ok(centralLibrary())));
        // The total equals the number of rows sent, so nothing is left over and the page has no
        // reason for its "Showing" line.
        app->fake.reply(get, booksPath, FakeReply::json(200, ok(books(3), {{"pagination", {{"total", 3}}}})));
        app->fake.reply(get, eventsPath,
                        FakeReply::json(200, ok(Json::array({{{"id", 11}, {"title", "Poetry evening"}}}))));
        app->fake.reply(get, plansPath, FakeReply::json(200, ok(plans())));
        // An empty list makes a signed-in reader a non-member unless a test says otherwise.
        app->fake.reply(get, membershipsPath, FakeReply::json(200, ok(Json::array())));
    }

    // The window goes before the fixed clock does, so nothing in it can read another time while it
    // is being taken down.
    void cleanup()
    {
        settle();
        app.reset();
        Clock::setSource({});
    }

    // Signs in first because a guest's page does not ask for memberships. Each query is compared
    // as whole text, so a renamed, added or reordered parameter fails the test.
    void theBundleAsksForEachPart()
    {
        signIn();
        open();
        QCOMPARE(app->fake.requestsTo(get, booksPath).first().queryText(),
                 QStringLiteral("library_id=7&per_page=10&sort=title"));
        QCOMPARE(app->fake.requestsTo(get, eventsPath).first().queryText(),
                 QStringLiteral("library_id=7&upcoming=true&per_page=10"));
        QCOMPARE(app->fake.requestsTo(get, plansPath).size(), 1);
        // The request does not name the library, so the page has to find its own among the
        // memberships returned.
        QCOMPARE(app->fake.requestsTo(get, membershipsPath).first().queryText(), QStringLiteral("per_page=100"));
        QCOMPARE(screen()->header()->title(), QStringLiteral("Library"));
        QCOMPARE(labelText(content(), "libraryName"), QStringLiteral("Central Library"));
        QCOMPARE(labelText(content(), "librarySubtitle"), QStringLiteral("Public · Lahore, Pakistan"));
        // The two counts come from different replies: 3 is the total in the books' pagination, 1
        // is the library's available_copies_count, which also calls for the singular "copy".
        QCOMPARE(content()->catalogueBadges(), (QStringList{"3 titles in the catalog", "1 copy available"}));
        QCOMPARE(content()->bookRows().size(), 3);
        QVERIFY(!content()->findChild<QLabel*>(QStringLiteral("showingLine")));
        QCOMPARE(content()->eventCards().size(), 1);
    }

    // Every part but the library itself falls back on its own.
    void eachPartFallsBackOnItsOwn_data()
    {
        // Each row names the path to fail, the status it fails with and the object name of the
        // label that takes the part's place. An empty name means that no label is looked for.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("books") << booksPath << 500 << "noBooks";
        QTest::newRow("events") << eventsPath << 500 << "noEvents";
        // Plans have two fallbacks, told apart by status: 401 gives a note with a sign-in button,
        // 500 just says that there are none.
        QTest::newRow("plans, 401: sign in to see them") << plansPath << 401 << "plansSignInNote";
        QTest::newRow("plans, 500: none to show") << plansPath << 500 << "noPlans";
        QTest::newRow("membership") << membershipsPath << 500 << "";
    }

    void eachPartFallsBackOnItsOwn()
    {
        QFETCH(QString, failing);
        QFETCH(int, status);
        QFETCH(QString, expected);
        // Without a session the memberships would not be requested, and the row that fails them
        // would check nothing.
        signIn();
        app->fake.reply(get, membershipsPath, FakeReply::json(200, ok(Json::array({membership("active")}))));
        // Must come after the membership reply above: in the "membership" row both are for the
        // same path, and the refusal has to be the one that stands.
        app->fake.reply(get, failing,
                        failing == plansPath && status == 401
                            ? FakeReply::json(401, Json{{"message", "Sign in to see plans"}})
                            : refusal(status));
        open();
        QVERIFY(content());
        // The page itself stands; the other parts are as the service gave them.
        QCOMPARE(content()->bookRows().size(), failing == booksPath ? 0 : 3);
        QCOMPARE(content()->catalogueBadges().first(),
                 failing == booksPath ? QStringLiteral("0 titles in the catalog")
                                      : QStringLiteral("3 titles in the catalog"));
        QCOMPARE(content()->browseButton() != nullptr, failing != booksPath);
        QCOMPARE(content()->eventCards().size(), failing == eventsPath ? 0 : 1);
        QCOMPARE(content()->planCards().size(), failing == plansPath ? 0 : 3);
        // The button follows the status of the plans answer and not the session: the reader is
        // signed in here and still gets it on a 401.
        QCOMPARE(content()->plansSignInButton() != nullptr, failing == plansPath && status == 401);
        QCOMPARE(content()->membershipBadge(),
                 failing == membershipsPath ? QString() : QStringLiteral("You’re a member"));
        if (!expected.isEmpty())
            QVERIFY(content()->findChild<QLabel*>(expected));
        // A refused plans request is not a refused session.
        QVERIFY(app->container.read(currentUserProvider).has_value());
    }

    void theLibraryItselfFailsThePage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("retry");
        // A missing library is final, so no retry is offered; a server error may pass, so its view
        // has a button.
        QTest::newRow("404") << 404 << "This library is no longer available." << false;
        QTest::newRow("500") << 500 << "Couldn’t load this library." << true;
    }

    void theLibraryItselfFailsThePage()
    {
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(bool, retry);
        // Refuses just the first request. The standing reply from init() is left for the retry,
        // which is how the second load can succeed.
        app->fake.replyOnce(get, libraryPath, refusal(status));
        open();
        QCOMPARE(screen()->body()->shows(),
                 status == 404 ? AsyncDetailBody::Shows::NotFound : AsyncDetailBody::Shows::Error);
        QCOMPARE(screen()->body()->stateView()->title(), title);
        QCOMPARE(screen()->body()->stateView()->actionButton() != nullptr, retry);
        // A 404 has no button, and the click below would go through a null pointer.
        if (!retry)
            return;
        screen()->body()->stateView()->actionButton()->click();
        QVERIFY(waitUntil([&] { return content() != nullptr; }));
        QCOMPARE(libraryLoads(), 2);
    }

    // In these rows joining is offered exactly when no badge is expected: a member or a waiting
    // applicant has nothing to join.
    void theReadersStanding_data()
    {
        QTest::addColumn<Json>("memberships");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("joinOffered");
        // The two dates differ in form as well: one is a full UTC timestamp, the other a bare
        // date, and both have to be understood as an expiry.
        const Json past = "2026-12-01T00:00:00Z";
        const Json future = "2027-06-01";
        QTest::newRow("approved, no expiry: a member")
            << Json::array({membership("approved")}) << "You’re a member" << false;
        QTest::newRow("active, expires later")
            << Json::array({membership("active", "7", future)}) << "You’re a member" << false;
        // The status still says active, but the date has passed, and the date decides.
        QTest::newRow("active, expired") << Json::array({membership("active", "7", past)}) << "" << true;
        QTest::newRow("pending") << Json::array({membership("pending")}) << "Membership request pending" << false;
        QTest::newRow("expired") << Json::array({membership("expired")}) << "" << true;
        // The id "70" begins with "7", so comparing ids by prefix would wrongly take this for a
        // membership of the shown library.
        QTest::newRow("another library's membership") << Json::array({membership("active", "70")}) << "" << true;
    }

    void theReadersStanding()
    {
        QFETCH(Json, memberships);
        QFETCH(QString, badge);
        QFETCH(bool, joinOffered);
        signIn();
        app->fake.reply(get, membershipsPath, FakeReply::json(200, ok(memberships)));
        open();
        QCOMPARE(content()->membershipBadge(), badge);
        QCOMPARE(content()->joinButton() != nullptr, joinOffered);
        if (joinOffered)
            QCOMPARE(content()->joinButton()->label(), QStringLiteral("Join this library"));
        for (TapCard* card : content()->planCards())
            QCOMPARE(card->isTappable(), joinOffered);
        // A member's plan card does nothing when clicked.
        QTest::mouseClick(content()->planCards().first(), Qt::LeftButton);
        // Gives a click time to take effect, so that a count of 1 means nothing was opened and not
        // that it is still to come. With joining offered, the page opened by the card makes it 2.
        settle();
        QCOMPARE(app->routes().size(), joinOffered ? 2 : 1);
    }

    void thePlansReadAsTheServiceGivesThem()
    {
        open();
        QStringList shown;
        for (TapCard* card : content()->planCards())
            shown << labelText(card, "planName") + QLatin1Char('|') + labelText(card, "planPrice") + QLatin1Char('|')
                    + labelText(card, "planDetails");
        // A price of 0 reads "Free", and without a currency the bare number is grouped, 2500 as
        // "2,500". A limit of 1 gives "book" in the singular. The third plan has neither
        // duration_days nor a limit, and its details are empty.
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("Monthly|PKR 500|30 days · up to 3 books at a time"),
                              QStringLiteral("Day pass|Free|1 day · up to 1 book at a time"),
                              QStringLiteral("Half year|2,500|")}));
        // This test does not sign in, so the button names the sign-in step; a signed-in reader
        // sees "Join this library".
        QCOMPARE(content()->joinButton()->label(), QStringLiteral("Sign in to join"));
    }

    // Both ways of joining must end at the login page for a guest, not at the subscribe page.
    void aGuestJoinsBySigningIn_data()
    {
        QTest::addColumn<bool>("plan");
        QTest::newRow("a plan") << true;
        QTest::newRow("the join button") << false;
    }

    void aGuestJoinsBySigningIn()
    {
        QFETCH(bool, plan);
        open();
        if (plan)
            QTest::mouseClick(content()->planCards().first(), Qt::LeftButton);
        else
            content()->joinButton()->click();
        QVERIFY(waitUntil([&] { return app->routes().size() == 2; }));
        QCOMPARE(app->routes().last(), RouteNames::login);
    }

    // The subscribe page reports a request sent with true: the bundle loads again and
    // the new pending membership shows. Any other result changes nothing.
    void aSentRequestReloadsThePage_data()
    {
        // The result is a QVariant so that its type can vary. The text "true" would convert to a
        // true bool, so its row shows that a real bool is required.
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("nothing") << QVariant() << false;
        QTest::newRow("the text true") << QVariant(QStringLiteral("true")) << false;
    }

    void aSentRequestReloadsThePage()
    {
        QFETCH(QVariant, result);
        QFETCH(bool, reloads);
        signIn();
        open();
        // Clicks the second card, whose plan has id 4, so the argument checked below proves which
        // card was used and not merely that one was.
        QTest::mouseClick(content()->planCards().at(1), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return app->routes().size() == 2; }));
        QCOMPARE(app->routes().last(), RouteNames::subscribe);
        // The ids change form on the way: the library's "7" arrives as a number, while the plan's
        // 4 arrives as text. The whole list of three plans goes along with the chosen one.
        const SubscribeArgs args = app->navigator->routes().last().arguments.value<SubscribeArgs>();
        QCOMPARE(args.libraryId, 7);
        QCOMPARE(args.libraryDisplayName, QStringLiteral("Central Library"));
        QCOMPARE(args.plans.size(), 3);
        QCOMPARE(args.planId, std::optional<QString>(QStringLiteral("4")));

        // Set in all rows and before the pop, since the pop is what may start a reload. In the
        // rows that expect none, a stray reload would bring up the pending badge and be noticed.
        app->fake.reply(get, membershipsPath, FakeReply::json(200, ok(Json::array({membership("pending")}))));
        app->navigator->pop(result);
        if (reloads) {
            QVERIFY(waitUntil([&] {
                return content() && content()->membershipBadge() == QLatin1String("Membership request pending");
            }));
            QCOMPARE(libraryLoads(), 2);
        } else {
            settle();
            // There is no change to wait for in these rows, so an unwanted request simply gets 100
            // ms to show itself.
            QTest::qWait(100);
            QCOMPARE(libraryLoads(), 1);
            QCOMPARE(content()->membershipBadge(), QString());
        }
    }

    // The same route as from a plan card, but planId stays an empty optional because no plan was
    // picked.
    void theJoinButtonSendsNoPlan()
    {
        signIn();
        open();
        content()->joinButton()->click();
        QVERIFY(waitUntil([&] { return app->routes().size() == 2; }));
        QCOMPARE(app->navigator->routes().last().arguments.value<SubscribeArgs>().planId, std::optional<QString>());
    }

    // The button needs three things at once: a content answer that succeeds, the flag present and
    // true, and a numeric library id. Each of the last four rows takes away one of them.
    void theFeedbackCallFollowsTheFlag_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("feedback");
        QTest::addColumn<QString>("libraryId");
        QTest::addColumn<bool>("shown");
        QTest::newRow("enabled") << 200 << Json{{"libraries_enabled", true}} << "7" << true;
        QTest::newRow("disabled") << 200 << Json{{"libraries_enabled", false}} << "7" << false;
        QTest::newRow("the key missing") << 200 << Json{{"zarvo_enabled", true}} << "7" << false;
        // The flag in this row is not sent: the test answers a status other than 200 with a plain
        // refusal.
        QTest::newRow("the content failing") << 500 << Json{{"libraries_enabled", true}} << "7" << false;
        QTest::newRow("an id that is not a number") << 200 << Json{{"libraries_enabled", true}} << "central" << false;
    }

    void theFeedbackCallFollowsTheFlag()
    {
        QFETCH(int, status);
        QFETCH(Json, feedback);
        QFETCH(QString, libraryId);
        QFETCH(bool, shown);
        // The bytes behind constData() live until the end of this statement, by which time they
        // have been copied into the Json.
        app->fake.reply(get, libraryPath, FakeReply::json(200, ok(centralLibrary(libraryId.toUtf8().constData()))));
        app->fake.reply(get, systemContentPath,
                        status == 200
                            ? FakeReply::json(200, Json{{"success", true}, {"data", {{"feedback", feedback}}}})
                            : refusal(status));
        open();
        // The content request is not part of what open() waits for. Once it is seen, a fixed pause
        // leaves room for its answer, because the rows that show no button give no sign to wait
        // on.
        QVERIFY(waitUntil([&] { return !app->fake.requestsTo(get, systemContentPath).isEmpty(); }));
        QTest::qWait(200);
        settle();
        QCOMPARE(content()->feedbackButton() != nullptr, shown);
        if (!shown)
            return;
        content()->feedbackButton()->click();
        QCOMPARE(app->routes().last(), RouteNames::feedback);
        const FeedbackArgs args = app->navigator->routes().last().arguments.value<FeedbackArgs>();
        // Comparing whole structs also checks that the fields not named here keep their defaults.
        QCOMPARE(args, (FeedbackArgs{.libraryId = 7, .libraryName = QStringLiteral("Central Library")}));
    }

    void aLongCatalogueShowsItsFirstTen()
    {
        // Counts are grouped as on every other page.
        app->fake.reply(get, booksPath, FakeReply::json(200, ok(books(10), {{"pagination", {{"total", 1250}}}})));
        open();
        // Ten rows arrive but the pagination says 1250, so the line and the badge must take the
        // total from there: 10 of 1,250.
        QCOMPARE(content()->bookRows().size(), 10);
        QCOMPARE(labelText(content(), "showingLine"), QStringLiteral("Showing 10 of 1,250 titles"));
        QCOMPARE(content()->catalogueBadges().first(), QStringLiteral("1,250 titles in the catalog"));
        content()->browseButton()->click();
        QCOMPARE(app->routes().last(), RouteNames::books);
        QCOMPARE(app->navigator->routes().last().arguments.value<BooksArgs>(),
                 (BooksArgs{.libraryId = 7, .libraryName = QStringLiteral("Central Library")}));
    }

    // The target number picks what is clicked: 0 the first book row, 1 the event card, 2 the
    // button inside that card. The last two must lead to the same page with the same argument.
    void rowsAndCardsOpenTheirPages_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        // The book's id travels as text although the service sent the number 1, while an event's
        // id travels as a qint64.
        QTest::newRow("a title") << 0 << RouteNames::bookDetail << QVariant(QStringLiteral("1"));
        QTest::newRow("an event") << 1 << RouteNames::eventDetail << QVariant::fromValue(qint64(11));
        QTest::newRow("an event's View Event") << 2 << RouteNames::eventDetail << QVariant::fromValue(qint64(11));
    }

    void rowsAndCardsOpenTheirPages()
    {
        QFETCH(int, target);
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        open();
        if (target == 0)
            QTest::mouseClick(content()->bookRows().first(), Qt::LeftButton);
        else if (target == 1)
            QTest::mouseClick(content()->eventCards().first(), Qt::LeftButton);
        else
            content()->eventCards().first()->viewButton()->click();
        QCOMPARE(app->routes().last(), route);
        QCOMPARE(app->navigator->routes().last().arguments, argument);
    }

    void contactGoesThroughTheLinkLauncher()
    {
        open();
        auto* phone = content()->findChild<DetailRow*>(QStringLiteral("phoneRow"));
        auto* email = content()->findChild<DetailRow*>(QStringLiteral("emailRow"));
        QVERIFY(phone->isTappable() && email->isTappable());
        QTest::mouseClick(phone, Qt::LeftButton);
        QTest::mouseClick(email, Qt::LeftButton);
        content()->directionsButton()->click();
        // The launcher keeps the addresses in the order of the clicks: phone, email, directions.
        const QList<QUrl>& opened = app->services.links->opened();
        QCOMPARE(opened.size(), 3);
        // "+92 (42) 111-222" loses its blanks, brackets and hyphen and keeps the plus sign; the
        // email below loses the blanks around it.
        QCOMPARE(opened[0].toString(), QStringLiteral("tel:+9242111222"));
        QCOMPARE(opened[1].toString(), QStringLiteral("mailto:desk@central.example"));
        QCOMPARE(opened[2].host(), QStringLiteral("www.google.com"));
        QCOMPARE(QUrlQuery(opened[2]).queryItemValue(QStringLiteral("destination")), QStringLiteral("31.56,74.31"));
    }

    void aMapLinkOfAnotherSchemeIsRefused()
    {
        Json refused = centralLibrary();
        // The reply still has both coordinates, so this also shows that a given map_link is not
        // quietly replaced by a route to them when it is refused.
        refused["map_link"] = "javascript:alert(1)";
        app->fake.reply(get, libraryPath, FakeReply::json(200, ok(refused)));
        open();
        content()->directionsButton()->click();
        QVERIFY(app->services.links->opened().isEmpty());
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), QStringLiteral("Couldn’t open maps on this device."));
    }

    void theAddressHidesWhenItIsThePlace()
    {
        Json same = centralLibrary();
        // The same text as city and country joined, so showing it as an address too would repeat
        // the place. The count of 1 below checks that it appears once.
        same["location"] = "Lahore, Pakistan";
        app->fake.reply(get, libraryPath, FakeReply::json(200, ok(same)));
        open();
        QStringList rows;
        // Hidden rows are passed over, since a row may exist in the tree without being shown.
        for (DetailRow* row : content()->findChildren<DetailRow*>())
            if (row->isVisible())
                rows << row->value();
        QVERIFY(!rows.contains(QStringLiteral("Mall Road")));
        QCOMPARE(rows.count(QStringLiteral("Lahore, Pakistan")), 1);
    }

    void aTextArgumentNamesTheLibrary()
    {
        open(QVariant(QStringLiteral("7")));
        QCOMPARE(screen()->libraryId(), 7);
        QVERIFY(content());
    }

    void signingInReloadsTheBundle()
    {
        open();
        // The guest's bundle leaves the memberships out, so the single request counted below can
        // only come from signing in.
        QCOMPARE(app->fake.requestsTo(get, membershipsPath).size(), 0);
        signIn();
        QVERIFY(waitUntil([&] { return app->fake.requestsTo(get, membershipsPath).size() == 1 && content(); }));
        // A second wait is needed because a request is recorded before its answer has reached the
        // page, so the button may still have the guest's label.
        QVERIFY(waitUntil([&] {
            return content() && content()->joinButton()
                && content()->joinButton()->label() == QLatin1String("Join this library");
        }));
    }

    // The card's date block, time line and pills, in Pakistan's time.
    void theEventCard_data()
    {
        QTest::addColumn<Json>("event");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("timeLine");
        QTest::addColumn<QStringList>("pills");
        // The base of the rows below: 13:00 to 15:00 UTC is 6 to 8 PM at five hours ahead, on a
        // Saturday. Each variant copies it and changes what its row is about. With no fee given it
        // counts as free.
        const Json evening = {
            {"id", 1}, {"title", "Poetry"}, {"start_at", "2026-12-19T13:00:00Z"}, {"end_at", "2026-12-19T15:00:00Z"}};
        Json paid = evening;
        paid["is_free"] = false;
        paid["fee"] = {{"amount", 1500.5}, {"currency", "PKR"}};
        paid["available_seats"] = 10;
        Json allDay = evening;
        allDay["is_all_day"] = true;
        allDay["start_at"] = "2027-01-02";
        // Ten seats get a pill in the row above and eleven get none here, so the two rows hold the
        // limit from both sides. The end time kept from the base plays no part in an all-day line.
        allDay["available_seats"] = 11;
        Json late = evening;
        late["start_at"] = "2026-12-31T20:30:00Z";  // New Year's Day in Karachi
        // Without an end the line gives a single time. 20:30 UTC is 1:30 AM on the next day
        // locally, which moves the day, the month and the year.
        late.erase("end_at");
        late["my_registration_status"] = "CONFIRMED";
        // The reader's own registration comes before the full state: the expected pill is
        // "Registered", and the capitals of the status don't matter.
        late["is_full"] = true;
        Json pendingFull = evening;
        pendingFull["my_registration_status"] = "pending";
        pendingFull["is_full"] = true;
        Json closed = evening;
        closed["registration_available"] = false;
        // A rejected registration gets no pill of its own, so the closed one shows, and the last
        // free seat is not announced either.
        closed["my_registration_status"] = "rejected";
        closed["available_seats"] = 1;
        // "soon" can't be read as a date, so the date block and the time line stay empty. Zero
        // seats is not announced as a number left.
        Json undated = {{"id", 2}, {"title", "Someday"}, {"start_at", "soon"}, {"available_seats", 0}};
        QTest::newRow("free, evening") << evening << "en"
                                       << "DEC"
                                       << "19"
                                       << "Saturday · 6:00 PM–8:00 PM" << QStringList{"Free"};
        QTest::newRow("paid, ten seats") << paid << "en"
                                         << "DEC"
                                         << "19"
                                         << "Saturday · 6:00 PM–8:00 PM"
                                         << QStringList{"PKR 1,500.50", "10 seats left"};
        QTest::newRow("all day, eleven seats") << allDay << "en"
                                               << "JAN"
                                               << "2"
                                               << "Saturday · All day" << QStringList{"Free"};
        QTest::newRow("registered, full, crossing into a new year")
            << late << "en"
            << "JAN"
            << "1"
            << "Friday · 1:30 AM" << QStringList{"Free", "Registered"};
        QTest::newRow("pending on a full event")
            << pendingFull << "en"
            << "DEC"
            << "19"
            << "Saturday · 6:00 PM–8:00 PM" << QStringList{"Free", "Pending approval"};
        QTest::newRow("closed, a rejected registration")
            << closed << "en"
            << "DEC"
            << "19"
            << "Saturday · 6:00 PM–8:00 PM" << QStringList{"Free", "Registration closed"};
        QTest::newRow("not a date, no seats") << undated << "en"
                                              << ""
                                              << ""
                                              << "" << QStringList{"Free"};
        // Month, weekday and seats are translated while the clock times and the fee keep their
        // Latin form, so the two parts of the time line are isolated from each other.
        QTest::newRow("Urdu") << paid << "ur" << QStringLiteral("دسمبر") << "19"
                              << isolated(QStringLiteral("ہفتہ")) + QStringLiteral(" · ")
                + isolated(QStringLiteral("6:00 PM–8:00 PM"))
                              << QStringList{"PKR 1,500.50", QStringLiteral("10 نشستیں باقی")};
    }

    void theEventCard()
    {
        QFETCH(Json, event);
        QFETCH(QString, language);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, timeLine);
        QFETCH(QStringList, pills);
        AppLocalizations::install(AppLocalizations::load(language));
        // Runs on each way out, also when a failed QCOMPARE returns early, so later rows start in
        // English. The card is declared after it and is therefore destroyed first, still in its
        // own language.
        const auto english = qScopeGuard([] { AppLocalizations::install(AppLocalizations::load(u"en")); });
        EventCard card(app->container.read(imageLoaderProvider), Event::fromJson(event));
        QCOMPARE(card.dateBlock() ? card.dateBlock()->monthText() : QString(), month);
        QCOMPARE(card.dateBlock() ? card.dateBlock()->dayText() : QString(), day);
        // The line is worked out from the event the card holds and is not read from a label.
        QCOMPARE(EventCardTexts::timeLine(card.shownEvent()), timeLine);
        QCOMPARE(card.pillTexts(), pills);
    }
};

// QTEST_MAIN supplies main(). The moc file is included below because a Q_OBJECT class declared in
// a .cpp file needs its meta-object code in the same translation unit.
QTEST_MAIN(TestLibraryDetailScreen)
#include "tst_library_detail_screen.moc"
