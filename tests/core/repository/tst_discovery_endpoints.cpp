/*
 * Checks the discovery repositories in two directions: the request that a call sends, and the
 * value that it makes of a scripted answer. The table in sendsItsRequest_data() serves two tests,
 * one signed in and one as a guest, so a new row is checked for its token handling in both. The
 * answer tests script a reply on the fake first, run the call to its end and then compare the
 * result. Qt Test runs init() and cleanup() around every data row, so replies, recorded requests
 * and the stored session do not carry over from one row to the next.
 */
#include <QtTest>

#include "network/data_exception.h"
#include "repository/book_detail_repository.h"
#include "repository/catalog_repository.h"
#include "repository/home_repository.h"
#include "repository/library_detail_repository.h"
#include "repository/library_directory_repository.h"
#include "repository/marketplace_repository.h"
#include "repository/system_content_repository.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"

#include <functional>

namespace {

using Call = std::function<QCoro::Task<void>(ProviderContainer&)>;

// How a call treats the stored token.
enum class Auth
{
    None,
    // Differs from Required only for a guest: the call still goes out, just without the header.
    Optional,
    Required
};

// Returns a reference to the repository, not the pointer, so it must not outlive the container. In
// the rows below the container belongs to the fixture and outlives the call.
template <class R>
auto& repo(ProviderContainer& container, const R& provider)
{
    return *container.read(provider);
}

// Runs the call; a refusal of the fake (nothing is scripted) is not the point here.
void runIgnoringRefusal(const Call& call, ProviderContainer& container)
{
    // The request is recorded even when the fake refuses it, so the caller can still look at it.
    // Only DataException is dropped; an exception of another type fails the test.
    try {
        runTask(call(container));
    } catch (const DataException&) { }
}

// For answers with status 200 only; rows that need another status build their FakeReply
// themselves.
FakeReply answer(const Json& body)
{
    return FakeReply::json(200, body);
}

// A library without a name gives an empty text instead of being skipped, so the list keeps its
// length and a missing name shows up in the comparison.
QStringList namesOf(const QList<Library>& libraries)
{
    QStringList names;
    for (const Library& library : libraries)
        names.append(library.name.value_or(QString()));
    return names;
}

}  // namespace

// Qt Test keeps table cells as meta-type values, so both types must be declared before addColumn
// and QFETCH use them. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Auth)

// The discovery calls through the real request routine against the fake service: what
// goes out, where, with or without the token; and how their answers are read.
class TestDiscoveryEndpoints : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can build a new fixture for every row.
    std::unique_ptr<ServiceFixture> fixture;

    FakeService& fake() { return fixture->fake; }
    ProviderContainer& container() { return fixture->container; }

    // The token is the one that sendsItsRequest() expects after "Bearer". A test that does not
    // call this runs as a guest.
    void signIn() { storeSignedInSession(container(), QStringLiteral("t-1")); }

private Q_SLOTS:
    void init() { fixture = std::make_unique<ServiceFixture>(); }
    void cleanup() { fixture.reset(); }

    void sendsItsRequest_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("rawPath");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Auth>("auth");

        // Qt Test compares the type of each streamed cell with its column, so the plain literals
        // are converted here. The path stays in bytes because its percent-encoding is part of what
        // is checked.
        const auto row = [](const char* name, const char* method, const char* path, const char* query, const char* body,
                            Auth auth, Call call) {
            QTest::newRow(name) << call << QString::fromLatin1(method) << QByteArray(path) << QString::fromUtf8(query)
                                << QByteArray(body) << auth;
        };

        row("home in a city", "GET", "/api/v1/libraries", "city_id=4&sort=name&per_page=50", "", Auth::None,
            [](ProviderContainer& c) { return finished(repo(c, homeRepository).apiHome({.cityId = 4})); });
        // One coordinate alone is no position: the call falls back to the plain list and the
        // latitude is not sent.
        row("home with only a latitude", "GET", "/api/v1/libraries", "sort=name&per_page=50", "", Auth::None,
            [](ProviderContainer& c) { return finished(repo(c, homeRepository).apiHome({.latitude = 31.5})); });
        // With both coordinates the call changes to the nearby path and sorts by distance instead
        // of by name.
        row("home nearby", "GET", "/api/v1/libraries/nearby",
            "latitude=31.5&longitude=74.25&radius_km=5&sort=distance&per_page=50", "", Auth::None,
            [](ProviderContainer& c) {
                return finished(repo(c, homeRepository).apiHome({.latitude = 31.5, .longitude = 74.25, .radiusKm = 5}));
            });
        // The same path as in the "library page" row, but this repository insists on a token while
        // the other one takes it if there is one.
        row("home's library", "GET", "/api/v1/libraries/7", "", "", Auth::Required,
            [](ProviderContainer& c) { return finished(repo(c, homeRepository).apiLibrary(7)); });
        row("unread count", "GET", "/api/v1/me/notifications", "status=unread&per_page=1", "", Auth::Required,
            [](ProviderContainer& c) { return finished(repo(c, homeRepository).apiUnreadNotifications()); });
        // The search text is trimmed before it is sent: " main " becomes search=main.
        row("directory in a city", "GET", "/api/v1/libraries", "city_id=4&search=main&sort=name&per_page=100", "",
            Auth::None, [](ProviderContainer& c) {
                return finished(repo(c, libraryDirectoryRepository)
                                    .apiLibraryDirectory({.cityId = 4, .searchText = QStringLiteral(" main ")}));
            });
        // The search text is missing from the nearby query. It is applied to the answer instead,
        // which nearbyDirectoryIsFilteredHere() checks.
        row("directory nearby", "GET", "/api/v1/libraries/nearby",
            "latitude=31.5&longitude=74.25&radius_km=25&sort=distance&per_page=100", "", Auth::None,
            [](ProviderContainer& c) {
                return finished(repo(c, libraryDirectoryRepository)
                                    .apiLibraryDirectory({.latitude = 31.5,
                                                          .longitude = 74.25,
                                                          .radiusKm = 25,
                                                          .searchText = QStringLiteral("main")}));
            });
        row("library page", "GET", "/api/v1/libraries/7", "", "", Auth::Optional,
            [](ProviderContainer& c) { return finished(repo(c, libraryDetailRepository).apiLibrary(7)); });
        row("library's books", "GET", "/api/v1/books", "library_id=7&per_page=10&sort=title", "", Auth::Optional,
            [](ProviderContainer& c) { return finished(repo(c, libraryDetailRepository).apiBooks(7)); });
        row("library's events", "GET", "/api/v1/events", "library_id=7&upcoming=true&per_page=10", "", Auth::Optional,
            [](ProviderContainer& c) { return finished(repo(c, libraryDetailRepository).apiEvents(7)); });
        row("library's plans", "GET", "/api/v1/libraries/7/plans", "", "", Auth::Optional,
            [](ProviderContainer& c) { return finished(repo(c, libraryDetailRepository).apiPlans(7)); });
        // The library id 7 does not appear in the request: the user's whole list is asked for, and
        // the match is made on the answer.
        row("own membership", "GET", "/api/v1/me/subscriptions", "per_page=100", "", Auth::Required,
            [](ProviderContainer& c) { return finished(repo(c, libraryDetailRepository).apiMyMembership(7)); });
        row("book page", "GET", "/api/v1/books/12", "", "", Auth::Optional,
            [](ProviderContainer& c) { return finished(repo(c, bookDetailRepository).apiBook(QStringLiteral("12"))); });
        // The id must not be able to change the path or add a query. In "../me?page=2#x" the slash
        // becomes %2F, the question mark %3F, the equals sign %3D and the hash %23, while the dots
        // stay as they are.
        row("book id with / ? and # stays one segment", "GET", "/api/v1/books/..%2Fme%3Fpage%3D2%23x", "", "",
            Auth::Optional, [](ProviderContainer& c) {
                return finished(repo(c, bookDetailRepository).apiBook(QStringLiteral("../me?page=2#x")));
            });
        row("system content (legacy)", "GET", "/api/system/content", "", "", Auth::None,
            [](ProviderContainer& c) { return finished(repo(c, systemContentRepository).apiSystemContent()); });

        row("categories", "GET", "/api/v1/base-data/categories", "per_page=100", "", Auth::Optional,
            [](ProviderContainer& c) { return finished(repo(c, catalogRepository).apiCategories()); });
        row("languages", "GET", "/api/v1/base-data/languages", "per_page=100", "", Auth::Optional,
            [](ProviderContainer& c) { return finished(repo(c, catalogRepository).apiLanguages()); });
        // Of the category only the id is sent, availableOnly becomes availability=available, and
        // the page number comes from the second argument.
        row("catalogue page", "GET", "/api/v1/books",
            "search=war&category_id=4&library_id=7&availability=available&sort=title&page=2&per_page=20", "",
            Auth::Optional, [](ProviderContainer& c) {
                return finished(repo(c, catalogRepository)
                                    .apiBooks({.search = QStringLiteral(" war "),
                                               .category = CatalogOption{.id = 4},
                                               .libraryId = 7,
                                               .availableOnly = true},
                                              2));
            });
        // Empty braces still give sort=newest, so that value is the default of the filters and not
        // something the caller has to set.
        row("marketplace, default filters", "GET", "/api/marketplace", "sort=newest&page=1&per_page=20", "", Auth::None,
            [](ProviderContainer& c) { return finished(repo(c, marketplaceRepository).apiListings({}, 1)); });
        // A search of three blanks is empty after trimming, and the parameter is then left out
        // instead of being sent without a value.
        row("marketplace, blank search in a city", "GET", "/api/marketplace",
            "city_id=4&sort=price_low&page=3&per_page=20", "", Auth::None, [](ProviderContainer& c) {
                return finished(
                    repo(c, marketplaceRepository)
                        .apiListings(
                            {.search = QStringLiteral("   "), .cityId = 4, .sort = QStringLiteral("price_low")}, 3));
            });
        // The sort order has a default, so it must be emptied explicitly to disappear from the
        // query.
        row("marketplace search", "GET", "/api/marketplace", "search=war&page=1&per_page=20", "", Auth::None,
            [](ProviderContainer& c) {
                return finished(repo(c, marketplaceRepository)
                                    .apiListings({.search = QStringLiteral(" war "), .sort = std::nullopt}, 1));
            });
        row("listing", "GET", "/api/marketplace/5", "", "", Auth::None,
            [](ProviderContainer& c) { return finished(repo(c, marketplaceRepository).apiListing(5)); });
        // E-mail and message are not set, and their keys are missing from the body instead of
        // being sent as null.
        row("request to buy, phone only", "POST", "/api/marketplace/5/purchase-requests", "",
            R"({"full_name":"Sara Khan","phone":"0300"})", Auth::None, [](ProviderContainer& c) {
                return finished(repo(c, marketplaceRepository)
                                    .apiRequestToBuy(
                                        5, {.fullName = QStringLiteral("Sara Khan"), .phone = QStringLiteral("0300")}));
            });
        row("request to buy, everything", "POST", "/api/marketplace/5/purchase-requests", "",
            R"({"full_name":"S","email":"s@x.pk","phone":"1","message":"Hi"})", Auth::None, [](ProviderContainer& c) {
                return finished(repo(c, marketplaceRepository)
                                    .apiRequestToBuy(5,
                                                     {.fullName = QStringLiteral("S"),
                                                      .email = QStringLiteral("s@x.pk"),
                                                      .phone = QStringLiteral("1"),
                                                      .message = QStringLiteral("Hi")}));
            });
        // The order of the keys is fixed by the repository and not by the caller: device is given
        // before message here but comes after it in the body. Bodies are compared byte for byte,
        // so that order counts.
        row("feedback about the program", "POST", "/api/v1/feedback", "",
            R"({"category":"suggestion","message":"Please add dark mode","device":"Linux 6.1"})", Auth::Optional,
            [](ProviderContainer& c) {
                return finished(repo(c, feedbackRepository)
                                    .apiSendFeedback({.category = QStringLiteral("suggestion"),
                                                      .device = QStringLiteral("Linux 6.1"),
                                                      .message = QStringLiteral("Please add dark mode")}));
            });
        // An empty device is left out like one that was never given. The two raw literals are
        // joined into one body.
        row("feedback about a library", "POST", "/api/v1/feedback", "",
            R"({"library_id":7,"category":"praise","rating":5,"message":"Lovely staff","contact_name":"Sara",)"
            R"("contact_email":"s@x.pk"})",
            Auth::Optional, [](ProviderContainer& c) {
                return finished(repo(c, feedbackRepository)
                                    .apiSendFeedback({.category = QStringLiteral("praise"),
                                                      .contactEmail = QStringLiteral("s@x.pk"),
                                                      .contactName = QStringLiteral("Sara"),
                                                      .device = QString(),
                                                      .libraryId = 7,
                                                      .message = QStringLiteral("Lovely staff"),
                                                      .rating = 5}));
            });
    }

    // Signed in: the token goes with required and optional calls, never with the others.
    void sendsItsRequest()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QByteArray, rawPath);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QFETCH(Auth, auth);
        // Done for every row, including those that must not send a token; only with a stored
        // session can a header sent by mistake show up.
        signIn();

        runIgnoringRefusal(call, container());

        // Exactly one request: neither storing the session nor a refused call may cause another.
        QCOMPARE(fake().requestCount(), 1);
        const RecordedRequest sent = fake().lastRequest();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.rawPath(), rawPath);
        // The query is compared as a whole, so the order of its parameters counts and an
        // unexpected extra one fails the row.
        QCOMPARE(sent.queryText(), query);
        QCOMPARE(sent.body, body);
        QCOMPARE(sent.header("Authorization"), auth == Auth::None ? QByteArray() : QByteArray("Bearer t-1"));
    }

    // Qt Test finds a table by the name of the test plus "_data", so the shared rows need this
    // second slot.
    void guestSendsNoToken_data() { sendsItsRequest_data(); }

    // A guest: optional and unauthorised calls go without a token; a required one fails
    // at once with 401 and sends nothing.
    void guestSendsNoToken()
    {
        QFETCH(Call, call);
        QFETCH(Auth, auth);
        if (auth == Auth::Required) {
            try {
                runTask(call(container()));
                QFAIL("expected a DataException");
            } catch (const DataException& failure) {
                QCOMPARE(failure.statusCode(), 401);
                QCOMPARE(failure.message(), QStringLiteral("Session expired, please log in again"));
            }
            // The 401 above was therefore raised on this side; the service was never asked.
            QCOMPARE(fake().requestCount(), 0);
            return;
        }
        runIgnoringRefusal(call, container());
        QCOMPARE(fake().requestCount(), 1);
        // Stricter than the comparison in sendsItsRequest(): the header has to be absent, not
        // merely empty.
        QVERIFY(!fake().lastRequest().hasHeader("Authorization"));
    }

    void nearbyDirectoryIsFilteredHere_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("nearby");
        QTest::addColumn<QStringList>("names");
        // Where the list is filtered here, the total is the number of matches; otherwise it is the
        // 40 that the service reports.
        QTest::addColumn<qint64>("total");

        // Name, location: "Mainland Reading Room" / -, "Reading Room" / "Main Boulevard", "Archive" / "Mall Road".
        QTest::newRow("any case, trimmed")
            << QStringLiteral("  Main  ") << true << QStringList{"Mainland Reading Room", "Reading Room"} << qint64(2);
        // Name and location are searched as one text joined by a blank: "Reading Room Main
        // Boulevard" contains "room main" when case is ignored. "Mainland Reading Room" has the
        // words in the other order and does not match.
        QTest::newRow("across the blank")
            << QStringLiteral("room main") << true << QStringList{"Reading Room"} << qint64(1);
        QTest::newRow("nothing matches") << QStringLiteral("zzz") << true << QStringList{} << qint64(0);
        QTest::newRow("no search: the service's list and paging")
            << QString() << true << QStringList{"Mainland Reading Room", "Reading Room", "Archive"} << qint64(40);
        // None of the three entries contains "zzz", yet all of them stay: outside a nearby search
        // the answer is taken as it comes.
        QTest::newRow("not nearby: the service has searched")
            << QStringLiteral("zzz") << false << QStringList{"Mainland Reading Room", "Reading Room", "Archive"}
            << qint64(40);
    }

    void nearbyDirectoryIsFilteredHere()
    {
        QFETCH(QString, search);
        QFETCH(bool, nearby);
        QFETCH(QStringList, names);
        QFETCH(qint64, total);
        // Nested braces follow the JSON library's rule that a list of pairs starting with a text
        // is an object. That makes data an array of three objects here.
        const Json body = {{"success", true},
                           {"message", "Found"},
                           {"data",
                            {{{"name", "Mainland Reading Room"}},
                             {{"name", "Reading Room"}, {"location", "Main Boulevard"}},
                             {{"name", "Archive"}, {"address", "Mall Road"}}}},
                           {"meta", {{"pagination", {{"total", 40}, {"last_page", 2}}}}}};
        // Both paths give the same body, so a difference between the rows comes from what the
        // repository does with it.
        fake().reply(QStringLiteral("GET"), QStringLiteral("libraries/nearby"), answer(body));
        fake().reply(QStringLiteral("GET"), QStringLiteral("libraries"), answer(body));
        LibraryDirectoryRequest request{.searchText = search};
        // Both coordinates are set together, because one alone would not select the nearby path.
        if (nearby) {
            request.latitude = 31.5;
            request.longitude = 74.25;
        }

        const LibraryDirectoryResponse response
            = runTask(container().read(libraryDirectoryRepository)->apiLibraryDirectory(request));

        QCOMPARE(namesOf(response.data.libraries), names);
        QCOMPARE(response.data.total(), total);
        QCOMPARE(response.success, std::optional<bool>(true));
        QCOMPARE(response.message, std::optional<QString>(QStringLiteral("Found")));
        // The last page is compared only in the row without a search, where list and paging are
        // both passed on unchanged.
        if (search.isEmpty())
            QCOMPARE(response.data.pagination->lastPage, std::optional<qint64>(2));
    }

    void libraryBooksTotal_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("books");
        QTest::addColumn<qint64>("total");

        // The reported total wins over the length of the list: two books on this page, 57 in all.
        QTest::newRow("paging total") << QByteArray(
            R"({"data":[{"id":1},{"id":2}],"meta":{"pagination":{"total":57}}})")
                                      << 2 << qint64(57);
        // Without paging the total falls back to the number of books read, here 3.
        QTest::newRow("meta without paging")
            << QByteArray(R"({"data":[{"id":1},{"id":2},{"id":3}],"meta":{}})") << 3 << qint64(3);
        // A single object in place of the list is not read as one book. It gives an empty page,
        // and no exception.
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1}})") << 0 << qint64(0);
    }

    void libraryBooksTotal()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, books);
        QFETCH(qint64, total);
        fake().reply(QStringLiteral("GET"), QStringLiteral("books"), answer(Json::parse(body.toStdString())));
        const LibraryBooks page = runTask(container().read(libraryDetailRepository)->apiBooks(7));
        QCOMPARE(page.books.size(), books);
        QCOMPARE(page.total, total);
    }

    void ownMembershipMatchesTheLibraryId_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("membershipId");  // empty: none

        // Ids are compared as text, so "07" is not library 7 although its number is equal, while
        // the JSON number 7 does match. Both b and c belong to library 7, and the first of them is
        // returned.
        QTest::newRow("7, not 07") << QByteArray(
            R"({"data":[{"id":"a","library":{"id":"07"}},{"id":"b","library":{"id":7}},{"id":"c","library":{"id":7}}]})")
                                   << QStringLiteral("b");
        QTest::newRow("no match") << QByteArray(R"({"data":[{"id":"a","library":{"id":8}}]})") << QString();
        // The object names library 7, but outside a list it is not looked at.
        QTest::newRow("not a list") << QByteArray(R"({"data":{"id":"a","library":{"id":7}}})") << QString();
    }

    void ownMembershipMatchesTheLibraryId()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, membershipId);
        // This call requires a token; as a guest it would fail with 401 before reaching the
        // scripted reply.
        signIn();
        fake().reply(QStringLiteral("GET"), QStringLiteral("me/subscriptions"),
                     answer(Json::parse(body.toStdString())));
        const std::optional<Membership> membership
            = runTask(container().read(libraryDetailRepository)->apiMyMembership(7));
        QCOMPARE(membership ? membership->subscriptionId.value_or(QString()) : QString(), membershipId);
    }

    void plansForMembersOnly_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("plans");  // -1: none
        QTest::addColumn<int>("status");  // of the failure; 0: none

        QTest::newRow("listed") << answer(Json{{"data", {{{"id", 1}}, {{"id", 2}}}}}) << 2 << 0;
        // An empty list, which is not the same as no list: 0 here against -1 in the next row.
        QTest::newRow("data not a list") << answer(Json{{"data", {{"id", 1}}}}) << 0 << 0;
        // A 401 is an expected answer for this call and becomes an empty optional instead of an
        // exception.
        QTest::newRow("401: none") << FakeReply::json(401, Json{{"message", "Sign in to see plans."}}) << -1 << 0;
        // The call throws in this row, so its plans value of 0 is never compared.
        QTest::newRow("500 fails") << FakeReply::json(500, Json::object()) << 0 << 500;
    }

    void plansForMembersOnly()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, plans);
        QFETCH(int, status);
        fake().reply(QStringLiteral("GET"), QStringLiteral("libraries/7/plans"), reply);
        try {
            const auto read = runTask(container().read(libraryDetailRepository)->apiPlans(7));
            // Reached only if the call returned. A row that expects a failure therefore fails here
            // when no exception comes, as 500 is not 0.
            QCOMPARE(status, 0);
            QCOMPARE(read ? int(read->size()) : -1, plans);
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), status);
        }
    }

    void libraryOfAnAnswerWithoutData()
    {
        // An empty array where an object is expected gives a default-constructed Library and no
        // exception.
        fake().reply(QStringLiteral("GET"), QStringLiteral("libraries/7"), answer(Json{{"data", Json::array()}}));
        QCOMPARE(runTask(container().read(libraryDetailRepository)->apiLibrary(7)), Library{});
    }

    void marketplacePages_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("lastPage");
        QTest::addColumn<qint64>("total");

        // Here the paging stands beside the list inside data, whereas the catalogue answers below
        // carry it in meta.
        QTest::newRow("paging inside data")
            << QByteArray(R"({"data":{"listings":[{"id":1},{"id":2}],"pagination":{"last_page":4,"total":70}}})") << 2
            << qint64(4) << qint64(70);
        // The test asks for page 2, so without paging the last page is taken to be 2, and the
        // total is the 3 listings read.
        QTest::newRow("no paging: this page is the last")
            << QByteArray(R"({"data":{"listings":[{"id":1},{"id":2},{"id":3}]}})") << 3 << qint64(2) << qint64(3);
        // Nothing is read from meta: the listing there is not counted, and its total of 9 is
        // ignored in favour of 0.
        QTest::newRow("list under meta: an empty page")
            << QByteArray(R"({"data":{},"meta":{"listings":[{"id":1}],"pagination":{"total":9}}})") << 0 << qint64(2)
            << qint64(0);
        QTest::newRow("not an object") << QByteArray(R"([{"id":1}])") << 0 << qint64(2) << qint64(0);
    }

    void marketplacePages()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(qint64, lastPage);
        QFETCH(qint64, total);
        // Paths under /api/v1 are given to the fake in short form, such as "books"; this one lies
        // outside it and is given in full with a leading slash.
        fake().reply(QStringLiteral("GET"), QStringLiteral("/api/marketplace"),
                     FakeReply::json(200, Json::parse(body.toStdString())));
        // The rows without paging rely on the 2 passed here; changing it changes their expected
        // last page.
        const PageResult<MarketplaceListing> page
            = runTask(container().read(marketplaceRepository)->apiListings({}, 2));
        QCOMPARE(page.items.size(), items);
        QCOMPARE(page.lastPage, lastPage);
        QCOMPARE(page.total, total);
    }

    void answersWithoutAMessageGiveEmptyText()
    {
        // An answer with success but no message counts as done and gives an empty text, while the
        // feedback call below hands on the text it receives.
        fake().reply(QStringLiteral("POST"), QStringLiteral("/api/marketplace/5/purchase-requests"),
                     answer(Json{{"success", true}}));
        fake().reply(QStringLiteral("POST"), QStringLiteral("feedback"), answer(Json{{"message", "Thanks!"}}));
        QCOMPARE(
            runTask(container().read(marketplaceRepository)->apiRequestToBuy(5, {.fullName = QStringLiteral("S")})),
            QString());
        QCOMPARE(runTask(container().read(feedbackRepository)->apiSendFeedback({.category = QStringLiteral("other")})),
                 QStringLiteral("Thanks!"));
    }

    void catalogueOptionsNeedIdAndName()
    {
        // Two of six entries survive. The text "4" is read as the number 4, and 6.0 as 6 with its
        // title used as the name. Dropped are 5 for its missing name, Poetry for its missing id,
        // the bare text "Drama", and Art because "x" is not a number.
        fake().reply(QStringLiteral("GET"), QStringLiteral("base-data/categories"),
                     answer(Json::parse(R"({"data":[{"id":"4","name":"History"},{"id":5},{"name":"Poetry"},)"
                                        R"({"id":6.0,"title":"Science"},"Drama",{"id":"x","name":"Art"}]})")));
        const QList<CatalogOption> options = runTask(container().read(catalogRepository)->apiCategories());
        // Checked first because QCOMPARE leaves the slot on a mismatch, so the index accesses
        // below never run past the end of a shorter list.
        QCOMPARE(options.size(), 2);
        QCOMPARE(options[0].id, 4);
        QCOMPARE(options[0].name, QStringLiteral("History"));
        QCOMPARE(options[1].id, 6);
        QCOMPARE(options[1].name, QStringLiteral("Science"));
    }

    void cataloguePaging_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("lastPage");
        QTest::addColumn<qint64>("total");

        QTest::newRow("paging in meta") << QByteArray(
            R"({"data":[{"id":1}],"meta":{"pagination":{"last_page":9,"total":170}}})")
                                        << 1 << qint64(9) << qint64(170);
        // Page 3 is asked for, so 3 becomes the last page. The total is 2, the number of books on
        // this page alone, not a sum over the earlier pages.
        QTest::newRow("no meta: this page is the last")
            << QByteArray(R"({"data":[{"id":1},{"id":2}]})") << 2 << qint64(3) << qint64(2);
        // The page number still sets the last page when no book could be read.
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1}})") << 0 << qint64(3) << qint64(0);
    }

    void cataloguePaging()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(qint64, lastPage);
        QFETCH(qint64, total);
        fake().reply(QStringLiteral("GET"), QStringLiteral("books"), answer(Json::parse(body.toStdString())));
        // Empty braces mean no filters; the 3 is the page that the rows without paging expect back
        // as the last one.
        const PageResult<Book> page = runTask(container().read(catalogRepository)->apiBooks({}, 3));
        QCOMPARE(page.items.size(), items);
        QCOMPARE(page.lastPage, lastPage);
        QCOMPARE(page.total, total);
    }
};

// The slots run under a QCoreApplication, so there is an event loop but no need for a display. The
// moc output is included at the end because the Q_OBJECT class is defined in a source file and
// must be known before it.
QTEST_GUILESS_MAIN(TestDiscoveryEndpoints)
#include "tst_discovery_endpoints.moc"
