/*
 * Runs the staff repository's operations against a scripted fake service and checks what was sent,
 * what came back, what was recorded as an error and what was stored. The table tests carry the
 * operation itself as a column, so one test body drives many rows: it scripts a reply, runs the
 * coroutine to its end, then inspects the recorded request or the outcome. The reply has to be
 * scripted before the operation starts. QTest calls init and cleanup around each row, so a row
 * starts with a new service fixture and a session holding token t-1. The upload files live longer,
 * because the data functions need their paths before init has run.
 */
#include <QtTest>

#include "network/data_exception.h"
#include "repository/staff_repository.h"
#include "support/crash_recorder.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

#include <QTemporaryDir>

#include <functional>

namespace {

// The preferences entry that the tests read directly, past the session store. It has to be the key
// under which the store keeps the account: with another key, the comparisons of the value before
// and after a call would hold whatever the call wrote.
const QString userDataKey = QStringLiteral("user_data");

// The account that auth/me answers with. The doubled braces after "staff" make its value an object
// holding role; single braces would make an array of two strings. The e-mail counts too: an
// account without one is not accepted.
Json freshAccount()
{
    return Json{{"id", 42}, {"name", "Sara Khan"}, {"email", "sara@example.com"}, {"staff", {{"role", "owner"}}}};
}

// One operation of the repository, its result dropped.
using Call = std::function<QCoro::Task<void>(StaffRepository&)>;
using Query = QList<QPair<QString, QString>>;
using OptionalText = std::optional<QString>;

// Takes the task by value so that this coroutine's frame owns it until it finishes. An exception
// from the operation passes through the await, which the failure tests depend on.
template <class T>
QCoro::Task<void> dropResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Erases the result type, so operations that yield lists, pages, copies or nothing fit the one
// Call column. The operation is copied into the closure because it runs long after the data
// function has returned; for the same reason the rows capture their JSON and paths by value.
template <class F>
Call call(F operation)
{
    return [operation](StaffRepository& repository) { return dropResult(operation(repository)); };
}

// Malformed text throws, so a slip in a row's JSON shows up while the table is being built and not
// as a puzzling mismatch later.
Json parsed(const char* text)
{
    return Json::parse(text);
}

// Builds the success envelope around the data. The default is an empty object and not null, since
// some operations, such as apiScan, refuse an answer whose data is not an object.
Json okAnswer(Json data = Json::object())
{
    return Json{{"success", true}, {"data", std::move(data)}};
}

}  // namespace

// An operation whose result the test describes in a few words.
using Summary = std::function<QCoro::Task<QString>(StaffRepository&)>;

// Makes the two callable types known to Qt's meta-type system, through which QTest creates and
// fetches column values. The macro specializes a Qt template, so it has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Summary)

// Every request of the staff interface and how its answer is read, through the real
// request routine against the fake service.
class TestStaffRepository : public QObject
{
    Q_OBJECT

public:
    // The files are written once for the whole run. This cannot move to init, because
    // requests_data copies the two paths into its rows before init is called for the first of
    // them.
    TestStaffRepository()
    {
        coverPath = writeFile(QStringLiteral("cover.jpg"), "JPEG");
        photoPath = writeFile(QStringLiteral("front.png"), "PNG");
    }

private:
    // Replaced for each row, so request counts and stored values start afresh.
    std::unique_ptr<ServiceFixture> fixture;
    // Removed from disk together with this object, so the uploads outlive each fixture that reads
    // them.
    QTemporaryDir files;
    QString coverPath;
    QString photoPath;

    // Returns the full path. The file is closed, and so flushed, when the local object goes out of
    // scope, before a caller can read it.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(files.filePath(name));
        // A short write counts as a failure too. QVERIFY cannot be used here: it leaves with a
        // plain return, which a function returning a string does not allow. qFatal ends the run
        // instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write a test file");
        return file.fileName();
    }

    // Looked up anew on each use, because the container belongs to the current fixture. The
    // reference must not be kept past cleanup.
    StaffRepository& repository() { return *fixture->container.read(staffRepository); }
    // Gives the raw stored text, so a before and after comparison notices a change even if it
    // would parse to the same account.
    std::optional<QString> storedUserData() const { return fixture->services.preferences->string(userDataKey); }

private Q_SLOTS:
    // The token stored here is the one that the Authorization checks expect as "Bearer t-1".
    // Storing it must not send a request, as the tests count from zero.
    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        storeSignedInSession(fixture->container, QStringLiteral("t-1"));
    }

    // Also runs after a failed row, so a failure does not leave its service or session to the next
    // one.
    void cleanup() { fixture.reset(); }

    // A row gives the call first and then the request it must produce. The path is relative to
    // /api/v1/. At most one of json and parts is filled; with both empty the request must have no
    // body at all, which differs from the two-byte body "{}" that some rows expect.
    void requests_data()
    {
        QTest::addColumn<Call>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QByteArray>("json");  // the JSON body; empty for none
        QTest::addColumn<QStringList>("parts");  // the form's parts; empty for none
        const QString get = QStringLiteral("GET");
        const QString post = QStringLiteral("POST");
        const QString put = QStringLiteral("PUT");
        const QString del = QStringLiteral("DELETE");
        const QString cover = coverPath;
        const QString photo = photoPath;
        // Shared by the JSON row and the form row, so both encodings are checked from the same
        // fields. The key order matters: it sets the order of the expected form parts.
        const Json newTitle = parsed(R"({"shelf_id": 3, "copies": 2, "condition": "Good", "title": "Emma",
                                         "author_names": ["Jane Austen", "Fay Weldon"], "publication_year": 1815})");

        // Circulation
        QTest::newRow("scan: the code unchanged, as a query value")
            << call([](StaffRepository& r) { return r.apiScan(QStringLiteral(" ../copies/1?x=2 ")); }) << get
            << "owner/scan" << Query{{"code", " ../copies/1?x=2 "}} << QByteArray() << QStringList();
        // The search text is trimmed from "  emma  " to "emma", whereas the scan code above keeps
        // its spaces. The query is compared as a list, so the order of the pairs is part of the
        // expectation.
        QTest::newRow("copies with every filter")
            << call([](StaffRepository& r) {
                   return r.apiCopies(7, 2, QStringLiteral("  emma  "), QStringLiteral("on_loan"));
               })
            << get << "owner/copies"
            << Query{{"per_page", "25"}, {"page", "2"}, {"library_id", "7"}, {"search", "emma"}, {"status", "on_loan"}}
            << QByteArray() << QStringList();
        // Three spaces trim to an empty text, and the library and status are null, so none of the
        // three adds a pair and just the paging remains.
        QTest::newRow("copies: blank search left out") << call([](StaffRepository& r) {
            return r.apiCopies(std::nullopt, 1, QStringLiteral("   "), std::nullopt);
        }) << get << "owner/copies" << Query{{"per_page", "25"}, {"page", "1"}}
                                                       << QByteArray() << QStringList();
        QTest::newRow("copy") << call([](StaffRepository& r) { return r.apiCopy(41); }) << get << "owner/copies/41"
                              << Query() << QByteArray() << QStringList();
        QTest::newRow("add copies as JSON")
            << call([newTitle](StaffRepository& r) { return r.apiAddCopies(newTitle, std::nullopt); }) << post
            << "owner/copies" << Query() << toJsonBytes(newTitle) << QStringList();
        // Six fields become seven text parts, because the array yields one "author_names[]" part
        // per author, and numbers turn into plain text. The file has to come last: requests()
        // takes the last part as the upload.
        QTest::newRow("add copies with a cover: two authors, two parts")
            << call([newTitle, cover](StaffRepository& r) { return r.apiAddCopies(newTitle, cover); }) << post
            << "owner/copies" << Query() << QByteArray()
            << QStringList{"shelf_id=3",
                           "copies=2",
                           "condition=Good",
                           "title=Emma",
                           "author_names[]=Jane Austen",
                           "author_names[]=Fay Weldon",
                           "publication_year=1815",
                           "cover_image@cover.jpg"};
        QTest::newRow("cover alone") << call([cover](StaffRepository& r) { return r.apiAddCover(41, cover); }) << post
                                     << "owner/copies/41/cover" << Query() << QByteArray()
                                     << QStringList{"cover_image@cover.jpg"};
        // An explicit null is a value and has to reach the body. It is not treated like a blank
        // optional text, whose key is dropped, as the move rows below show.
        QTest::newRow("edit: null clears the accession number")
            << call([](StaffRepository& r) {
                   return r.apiUpdateCopy(
                       41, parsed(R"({"condition": "Fair", "accession_number": null, "call_number": "823 AUS"})"));
               })
            << put << "owner/copies/41" << Query()
            << QByteArray(R"({"condition":"Fair","accession_number":null,"call_number":"823 AUS"})") << QStringList();
        // The reason is trimmed at both ends. The arguments run copy, reason, rack, while the body
        // puts shelf_id first.
        QTest::newRow("move with a reason")
            << call([](StaffRepository& r) { return r.apiMoveCopy(41, QStringLiteral("  rack full "), 9); }) << post
            << "owner/copies/41/move" << Query() << QByteArray(R"({"shelf_id":9,"reason":"rack full"})")
            << QStringList();
        QTest::newRow("move: blank reason left out")
            << call([](StaffRepository& r) { return r.apiMoveCopy(41, QStringLiteral(" "), 9); }) << post
            << "owner/copies/41/move" << Query() << QByteArray(R"({"shelf_id":9})") << QStringList();
        // With copy 41 and loan 5 both given, the path is built from the copy and the loan number
        // appears nowhere in the request.
        QTest::newRow("return by the copy when both are given")
            << call([](StaffRepository& r) { return r.apiReturn(parsed(R"({"condition": "Good"})"), 41, 5); }) << post
            << "owner/copies/41/return" << Query() << QByteArray(R"({"condition":"Good"})") << QStringList();
        // Without a copy the loan number picks the path. The fields pass through as they are, so
        // 150 stays a JSON number.
        QTest::newRow("return by the loan")
            << call([](StaffRepository& r) {
                   return r.apiReturn(
                       parsed(R"({"condition": "Damaged", "fine_amount": 150, "fine_status": "unpaid"})"), std::nullopt,
                       5);
               })
            << post << "owner/loans/5/return" << Query()
            << QByteArray(R"({"condition":"Damaged","fine_amount":150,"fine_status":"unpaid"})") << QStringList();
        // The status leads the query here and is sent even when it is "active". In the copies list
        // it comes last and is left out when null.
        QTest::newRow("loans: the default status is sent too") << call([](StaffRepository& r) {
            return r.apiLoans(std::nullopt, 1, std::nullopt, QStringLiteral("active"));
        }) << get << "owner/loans" << Query{{"status", "active"}, {"per_page", "25"}, {"page", "1"}}
                                                               << QByteArray() << QStringList();
        QTest::newRow("loans with every filter")
            << call([](StaffRepository& r) {
                   return r.apiLoans(7, 3, QStringLiteral(" ali "), QStringLiteral("overdue"));
               })
            << get << "owner/loans"
            << Query{{"status", "overdue"}, {"per_page", "25"}, {"page", "3"}, {"library_id", "7"}, {"search", "ali"}}
            << QByteArray() << QStringList();
        // The arguments are borrower 12, then copy 41, but the body names the copy first. Two
        // distinct numbers make a swap visible. The single-digit month and day check the zero
        // padding.
        QTest::newRow("issue on 2025-03-05, blank notes left out")
            << call([](StaffRepository& r) { return r.apiIssue(12, 41, QDate(2025, 3, 5), QStringLiteral("  ")); })
            << post << "owner/loans" << Query()
            << QByteArray(R"({"copy_id":41,"borrower_id":12,"due_date":"2025-03-05"})") << QStringList();
        // Without a date the due_date key is absent; it is not sent as null.
        QTest::newRow("issue without a date, with notes")
            << call([](StaffRepository& r) { return r.apiIssue(12, 41, std::nullopt, QStringLiteral(" Torn cover ")); })
            << post << "owner/loans" << Query() << QByteArray(R"({"copy_id":41,"borrower_id":12,"notes":"Torn cover"})")
            << QStringList();
        // A card code is trimmed here, unlike the code of a scan or an ISBN. The blank search adds
        // no pair.
        QTest::newRow("borrowers by card") << call([](StaffRepository& r) {
            return r.apiBorrowers(QStringLiteral(" M-77 "), 41, QStringLiteral(" "));
        }) << get << "owner/borrowers" << Query{{"copy_id", "41"}, {"code", "M-77"}}
                                           << QByteArray() << QStringList();
        QTest::newRow("borrowers by name")
            << call([](StaffRepository& r) { return r.apiBorrowers(std::nullopt, 41, QStringLiteral(" sara ")); })
            << get << "owner/borrowers" << Query{{"copy_id", "41"}, {"search", "sara"}} << QByteArray()
            << QStringList();
        // The leading space and the hyphens must arrive as typed.
        QTest::newRow("ISBN unchanged") << call([](StaffRepository& r) {
            return r.apiIsbn(QStringLiteral(" 978-0-14-143958-7"));
        }) << get << "owner/catalog/isbn"
                                        << Query{{"isbn", " 978-0-14-143958-7"}} << QByteArray() << QStringList();
        QTest::newRow("book options") << call([](StaffRepository& r) { return r.apiBookOptions(); }) << get
                                      << "owner/book-options" << Query() << QByteArray() << QStringList();

        // Memberships
        QTest::newRow("memberships: history page 2") << call([](StaffRepository& r) {
            return r.apiMemberships(std::nullopt, 2, std::nullopt, QStringLiteral("history"));
        }) << get << "owner/memberships" << Query{{"tab", "history"}, {"per_page", "25"}, {"page", "2"}}
                                                     << QByteArray() << QStringList();
        // The last argument travels as "tab" and comes first, although the parameter fills the
        // same place as the status of a loan list.
        QTest::newRow("memberships with every filter")
            << call([](StaffRepository& r) {
                   return r.apiMemberships(7, 1, QStringLiteral("ali "), QStringLiteral("pending"));
               })
            << get << "owner/memberships"
            << Query{{"tab", "pending"}, {"per_page", "25"}, {"page", "1"}, {"library_id", "7"}, {"search", "ali"}}
            << QByteArray() << QStringList();
        // The flag true selects approve, and the text "Welcome" must not be sent. The body is
        // still an empty JSON object and not an absent body.
        QTest::newRow("approve sends {} even with notes")
            << call([](StaffRepository& r) { return r.apiMembershipAction(5, true, QStringLiteral("Welcome")); })
            << post << "owner/memberships/5/approve" << Query() << QByteArray("{}") << QStringList();
        QTest::newRow("reject with a reason")
            << call([](StaffRepository& r) { return r.apiMembershipAction(5, false, QStringLiteral("  No proof ")); })
            << post << "owner/memberships/5/reject" << Query() << QByteArray(R"({"notes":"No proof"})")
            << QStringList();
        // Two spaces trim to nothing, so the notes key is dropped; {"notes":""} would fail this
        // row.
        QTest::newRow("reject with a blank reason")
            << call([](StaffRepository& r) { return r.apiMembershipAction(5, false, QStringLiteral("  ")); }) << post
            << "owner/memberships/5/reject" << Query() << QByteArray("{}") << QStringList();
        QTest::newRow("deactivate with a reason")
            << call([](StaffRepository& r) { return r.apiMembershipSetActive(5, false, QStringLiteral("Moved away")); })
            << post << "owner/memberships/5/deactivate" << Query() << QByteArray(R"({"notes":"Moved away"})")
            << QStringList();
        // The flag true picks reactivate and discards the text, in the same way as approving does.
        QTest::newRow("reactivate never sends notes")
            << call([](StaffRepository& r) { return r.apiMembershipSetActive(5, true, QStringLiteral("Back")); })
            << post << "owner/memberships/5/reactivate" << Query() << QByteArray("{}") << QStringList();

        // Libraries, rooms and racks
        const Json library
            = parsed(R"({"name": "Central", "type": "public", "description": null, "location": "Mall Road"})");
        QTest::newRow("libraries") << call([](StaffRepository& r) { return r.apiLibraries(); }) << get
                                   << "owner/libraries" << Query() << QByteArray() << QStringList();
        QTest::newRow("library") << call([](StaffRepository& r) { return r.apiLibrary(7); }) << get
                                 << "owner/libraries/7" << Query() << QByteArray() << QStringList();
        // Two optional arguments decide how a library is saved. With no id it is a POST to the
        // collection, with id 7 a PUT to owner/libraries/7. A photo turns the body into a form,
        // and the method is then POST in both cases.
        QTest::newRow("new library") << call(
            [library](StaffRepository& r) { return r.apiSaveLibrary(library, std::nullopt, std::nullopt); })
                                     << post << "owner/libraries" << Query() << toJsonBytes(library) << QStringList();
        QTest::newRow("library edited") << call([library](StaffRepository& r) {
            return r.apiSaveLibrary(library, 7, std::nullopt);
        }) << put << "owner/libraries/7" << Query()
                                        << toJsonBytes(library) << QStringList();
        // A form has no null, so the null description becomes a part with empty text,
        // "description=". In the JSON rows the same field stays null.
        QTest::newRow("library edited with a photo goes by POST to its path")
            << call([library, photo](StaffRepository& r) { return r.apiSaveLibrary(library, 7, photo); }) << post
            << "owner/libraries/7" << Query() << QByteArray()
            << QStringList{"name=Central", "type=public", "description=", "location=Mall Road", "image@front.png"};
        QTest::newRow("new library with a photo")
            << call([library, photo](StaffRepository& r) { return r.apiSaveLibrary(library, std::nullopt, photo); })
            << post << "owner/libraries" << Query() << QByteArray()
            << QStringList{"name=Central", "type=public", "description=", "location=Mall Road", "image@front.png"};
        QTest::newRow("rooms") << call([](StaffRepository& r) { return r.apiRooms(7); }) << get
                               << "owner/libraries/7/rooms" << Query() << QByteArray() << QStringList();
        QTest::newRow("new room") << call([](StaffRepository& r) {
            return r.apiSaveRoom(parsed(R"({"name": "Fiction", "description": null})"), 7, std::nullopt);
        }) << post << "owner/libraries/7/rooms"
                                  << Query() << QByteArray(R"({"name":"Fiction","description":null})") << QStringList();
        // Once a room id is given, the path is owner/rooms/3 and library 7 no longer plays a part.
        // Only a new room needs its library in the path.
        QTest::newRow("room edited") << call([](StaffRepository& r) {
            return r.apiSaveRoom(parsed(R"({"name": "Fiction"})"), 7, 3);
        }) << put << "owner/rooms/3" << Query()
                                     << QByteArray(R"({"name":"Fiction"})") << QStringList();
        QTest::newRow("room deleted") << call([](StaffRepository& r) { return r.apiDeleteRoom(3); }) << del
                                      << "owner/rooms/3" << Query() << QByteArray() << QStringList();
        QTest::newRow("racks") << call([](StaffRepository& r) { return r.apiShelves(3); }) << get
                               << "owner/rooms/3/shelves" << Query() << QByteArray() << QStringList();
        // The room stands in the path for a new rack, so the body is just the fields that were
        // passed.
        QTest::newRow("new rack without room_id") << call([](StaffRepository& r) {
            return r.apiSaveShelf(parsed(R"({"name": "R-1", "description": null})"), 3, std::nullopt);
        }) << post << "owner/rooms/3/shelves" << Query()
                                                  << QByteArray(R"({"name":"R-1","description":null})")
                                                  << QStringList();
        // Room 3 is passed as an argument, yet the body must keep room_id 4 from the fields: the
        // argument must not overwrite the target of the move.
        QTest::newRow("rack moved to another room") << call([](StaffRepository& r) {
            return r.apiSaveShelf(parsed(R"({"name": "R-1", "description": "Top", "room_id": 4})"), 3, 9);
        }) << put << "owner/shelves/9" << Query() << QByteArray(R"({"name":"R-1","description":"Top","room_id":4})")
                                                    << QStringList();
        QTest::newRow("rack deleted") << call([](StaffRepository& r) { return r.apiDeleteShelf(9); }) << del
                                      << "owner/shelves/9" << Query() << QByteArray() << QStringList();

        // Dashboard, revenue, account
        QTest::newRow("dashboard of all libraries")
            << call([](StaffRepository& r) { return r.apiDashboard(std::nullopt, 30); }) << get << "owner/dashboard"
            << Query{{"period", "30"}} << QByteArray() << QStringList();
        QTest::newRow("dashboard of library 7 over 90 days")
            << call([](StaffRepository& r) { return r.apiDashboard(7, 90); }) << get << "owner/dashboard"
            << Query{{"period", "90"}, {"library_id", "7"}} << QByteArray() << QStringList();
        // Leaves the second argument out to pin its default. The default is sent openly as
        // period=30 and not left for the service to assume.
        QTest::newRow("revenue: 30 days unless told")
            << call([](StaffRepository& r) { return r.apiRevenue(std::nullopt); }) << get << "owner/revenue"
            << Query{{"period", "30"}} << QByteArray() << QStringList();
        // The period of the revenue call is a text, which is what allows "all" here; the dashboard
        // rows pass a number of days.
        QTest::newRow("revenue of library 7 for all time")
            << call([](StaffRepository& r) { return r.apiRevenue(7, QStringLiteral("all")); }) << get << "owner/revenue"
            << Query{{"period", "all"}, {"library_id", "7"}} << QByteArray() << QStringList();
        // The empty data object of the reply holds no account, so the dropped result is empty
        // here. This row is about the request; what happens with an account is tested further
        // down.
        QTest::newRow("account") << call([](StaffRepository& r) { return r.apiRefreshMe(); }) << get << "auth/me"
                                 << Query() << QByteArray() << QStringList();
    }

    // Checks one row of the table. The reply is the same for all rows, a 200 with an empty data
    // object, which is enough for the operations to finish without throwing.
    void requests()
    {
        QFETCH(Call, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Query, query);
        QFETCH(QByteArray, json);
        QFETCH(QStringList, parts);
        // Has to be set before the call, under the method and path the row expects.
        fixture->fake.reply(method, path, FakeReply::json(200, okAnswer()));

        runTask(operation(repository()));

        // Exactly one request: a repeated or additional call would fail here, and lastRequest()
        // below could otherwise hide it.
        QCOMPARE(fixture->fake.requestCount(), 1);
        const RecordedRequest request = fixture->fake.lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, QStringLiteral("/api/v1/") + path);
        QCOMPARE(request.query, query);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-1"));
        // Checked for rows without a form as well, where the list must be empty.
        QCOMPARE(request.formParts(), parts);
        // The bytes of an upload are compared with the file on disk, found by the bare name sent
        // with the part: cover.jpg must carry "JPEG" and front.png "PNG". This works because both
        // lie directly in the temporary directory.
        if (!parts.isEmpty()) {
            QFile file(files.filePath(request.parts.last().fileName));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(request.parts.last().data, file.readAll());
        } else if (json.isEmpty()) {
            QCOMPARE(request.body, QByteArray());
        } else {
            // A comparison of bytes, not of parsed values, so key order, spacing and explicit
            // nulls all count.
            QCOMPARE(request.body, json);
        }
    }

    // Two kinds of failure share this table. A refused request keeps its HTTP status, and its
    // crash record names the request. A 200 answer that cannot be used gives status 0, the general
    // message and the reason "Unexpected repository error".
    void failures_data()
    {
        QTest::addColumn<Call>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<OptionalText>("shelfError");
        QTest::addColumn<QStringList>("recorded");  // error text, then reason, of each crash record

        // The service's own text "Boom" must not reach the message, which is chosen from the
        // status.
        QTest::newRow("500 stays the routine's failure")
            << call([](StaffRepository& r) { return r.apiCopies(std::nullopt, 1, std::nullopt, std::nullopt); })
            << "GET"
            << "owner/copies" << FakeReply::json(500, Json{{"message", "Boom"}}) << 500
            << QStringLiteral("Internal server error") << OptionalText()
            << QStringList{"ClientFailure(badResponse, status 500)", "API GET owner/copies"};
        // The field error is the first text listed under "shelf". It is how the detail of a
        // refusal survives, since the message itself is the general one for status 422.
        QTest::newRow("refused rack delete")
            << call([](StaffRepository& r) { return r.apiDeleteShelf(9); }) << "DELETE"
            << "owner/shelves/9"
            << FakeReply::json(
                   422, parsed(R"({"message": "Cannot delete", "errors": {"shelf": ["Move its 4 copies first."]}})"))
            << 422 << QStringLiteral("Validation errors occurred.") << OptionalText("Move its 4 copies first.")
            << QStringList{"ClientFailure(badResponse, status 422)", "API DELETE owner/shelves/9"};
        QTest::newRow("one record without data")
            << call([](StaffRepository& r) { return r.apiLibrary(7); }) << "GET"
            << "owner/libraries/7" << FakeReply::json(200, Json{{"success", true}}) << 0
            << QStringLiteral("Something went wrong") << OptionalText()
            << QStringList{"Missing data in owner/libraries/7 response", "Unexpected repository error"};
        // Data is present but has the wrong shape: an empty list does not pass for an object.
        QTest::newRow("data object that is a list")
            << call([](StaffRepository& r) { return r.apiScan(QStringLiteral("B-41")); }) << "GET"
            << "owner/scan" << FakeReply::json(200, okAnswer(Json::array())) << 0
            << QStringLiteral("Something went wrong") << OptionalText()
            << QStringList{"Missing data in owner/scan response", "Unexpected repository error"};
        // Null data counts as no data. This operation words its own error text, and the two
        // strings stand for a single record, so reporting it twice would fail the row.
        QTest::newRow("revenue without data is recorded once")
            << call([](StaffRepository& r) { return r.apiRevenue(std::nullopt); }) << "GET"
            << "owner/revenue" << FakeReply::json(200, Json{{"success", true}, {"data", nullptr}}) << 0
            << QStringLiteral("Something went wrong") << OptionalText()
            << QStringList{"Empty revenue response", "Unexpected repository error"};
    }

    void failures()
    {
        QFETCH(Call, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(OptionalText, shelfError);
        QFETCH(QStringList, recorded);
        fixture->fake.reply(method, path, reply);
        // Has to exist before the operation runs in order to collect what it reports.
        CrashRecorder recorder;

        try {
            runTask(operation(repository()));
            // Reached when nothing was thrown. An exception of another type passes the catch
            // below, so it cannot be taken for the expected failure.
            QFAIL("the failure was not thrown");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), status);
            QCOMPARE(failure.message(), message);
            QCOMPARE(failure.fieldError(QStringLiteral("shelf")), shelfError);
        }
        // Flattens the records to two strings each, an absent reason becoming an empty text.
        // Comparing the whole list thus checks the number of records as well as their content.
        QStringList records;
        for (const RecordedError& error : recorder.errors())
            records << error.error << error.reason.value_or(QString());
        QCOMPARE(records, recorded);
    }

    // The named file is not created by any test, so building the form fails before anything is
    // sent. The error still arrives as a DataException with status 0, and its record names the
    // request that was being prepared.
    void unreadablePhotoSendsNothing()
    {
        CrashRecorder recorder;
        try {
            runTask(repository().apiAddCover(41, files.filePath(QStringLiteral("missing.jpg"))));
            QFAIL("the failure was not thrown");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), 0);
            QCOMPARE(failure.message(), QStringLiteral("Something went wrong"));
        }
        QCOMPARE(fixture->fake.requestCount(), 0);
        QCOMPARE(recorder.errors().size(), 1);
        QCOMPARE(recorder.errors().first().reason, OptionalText("API POST owner/copies/41/cover"));
    }

    // Lists, pages and deletes take an answer without a "data" list as empty; the
    // dashboard takes any answer.
    void answersWithoutData_data()
    {
        // Unlike Call, a Summary turns the result into text, so results of different types can be
        // compared in one column. The lambdas are coroutines without captures; they get the
        // repository as a parameter.
        QTest::addColumn<Summary>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("summary");
        QTest::newRow("list") << Summary([](StaffRepository& r) -> QCoro::Task<QString> {
            co_return QStringLiteral("%1 rooms").arg((co_await r.apiRooms(7)).size());
        }) << "GET"
                              << "owner/libraries/7/rooms"
                              << "0 rooms";
        // Shows the fallback of each page field at once: no items, page 1 of 1, a total of 0 and
        // no counts.
        QTest::newRow("page") << Summary([](StaffRepository& r) -> QCoro::Task<QString> {
            const StaffPage<StaffLoan> page
                = co_await r.apiLoans(std::nullopt, 1, std::nullopt, QStringLiteral("active"));
            co_return QStringLiteral("%1 loans, page %2 of %3, total %4, %5 counts")
                .arg(page.items.size())
                .arg(page.page)
                .arg(page.lastPage)
                .arg(page.total)
                .arg(page.stats.size());
        }) << "GET"
                              << "owner/loans"
                              << "0 loans, page 1 of 1, total 0, 0 counts";
        QTest::newRow("delete") << Summary([](StaffRepository& r) -> QCoro::Task<QString> {
            co_await r.apiDeleteRoom(3);
            co_return QStringLiteral("deleted");
        }) << "DELETE"
                                << "owner/rooms/3"
                                << "deleted";
        // Compares with a default-constructed response, so a single field read from the odd body
        // would change the summary.
        QTest::newRow("dashboard body that is a list") << Summary([](StaffRepository& r) -> QCoro::Task<QString> {
            const StaffDashboardResponse response = co_await r.apiDashboard(std::nullopt, 30);
            co_return response == StaffDashboardResponse() ? QStringLiteral("empty response") : QStringLiteral("read");
        }) << "GET"
                                                       << "owner/dashboard"
                                                       << "empty response";
    }

    void answersWithoutData()
    {
        QFETCH(Summary, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, summary);
        // The dashboard row gets a body that is itself a list; the others get an object without
        // "data". Method and path together pick the row.
        const Json body = method == QLatin1String("GET") && path == QLatin1String("owner/dashboard")
            ? parsed(R"([{"success": true}])")
            : Json{{"success", true}};
        fixture->fake.reply(method, path, FakeReply::json(200, body));
        CrashRecorder recorder;

        QCOMPARE(runTask(operation(repository())), summary);
        QCOMPARE(fixture->fake.requestCount(), 1);
        // Such answers count as normal and must leave no crash record, in contrast to the rows of
        // failures_data.
        QVERIFY(recorder.errors().isEmpty());
    }

    // Feeds in answers with content and checks how entries of the wrong type are treated. The
    // replies are scripted one after another on the same fixture, each just before its call.
    void answersAreRead()
    {
        // The title is nested one level down, as title.title. The string between the two loans is
        // skipped and not turned into an empty loan, so of three entries two remain and index 1
        // holds loan 4.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies/41"),
                            FakeReply::json(200, okAnswer(parsed(R"({
            "copy": {"id": 41, "barcode": "B-41", "title": {"title": "Emma", "cover_url": "covers/41.jpg"}},
            "recent_loans": [{"id": 5, "state": "returned"}, "junk", {"id": 4, "state": "returned"}]})"))));
        const StaffCopyDetail detail = runTask(repository().apiCopy(41));
        QCOMPARE(detail.copy.id, 41);
        QCOMPARE(detail.copy.title, OptionalText("Emma"));
        QCOMPARE(detail.loans.size(), 2);
        QCOMPARE(detail.loans.at(1).id, 4);

        // Lenient about the inner copy only.
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/loans/5/return"),
                            FakeReply::json(200, okAnswer()));
        QCOMPARE(runTask(repository().apiReturn(Json::object(), std::nullopt, 5)), StaffCopy());

        // The bare number 2 in the middle is dropped, which moves the copy with id 3 to index 1.
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies"),
                            FakeReply::json(200, okAnswer(parsed(R"({"copies": [{"id": 1}, 2, {"id": 3}]})"))));
        const QList<StaffCopy> added = runTask(repository().apiAddCopies(Json::object(), std::nullopt));
        QCOMPARE(added.size(), 2);
        QCOMPARE(added.at(1).id, 3);
        // Scripts the same method and path again; this reply has to take the place of the one
        // above. Data without a "copies" list reads as an empty list.
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies"), FakeReply::json(200, okAnswer()));
        QVERIFY(runTask(repository().apiAddCopies(Json::object(), std::nullopt)).isEmpty());

        // Here "data" is the list itself and the paging sits beside it in "meta". The answer names
        // no current page, and the page still reads 1, the one asked for.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/memberships"), FakeReply::json(200, parsed(R"({
            "data": [{"id": 8, "status": "pending"}, "junk"],
            "meta": {"pagination": {"last_page": 3, "total": 51}, "stats": {"pending": 4, "active": 2.9, "history": "5"}}})")));
        const StaffPage<StaffMembership> page
            = runTask(repository().apiMemberships(std::nullopt, 1, std::nullopt, QStringLiteral("pending")));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.page, 1);
        QCOMPARE(page.lastPage, 3);
        QCOMPARE(page.total, 51);
        // A count of 2.9 is cut to 2, and the text "5" is not parsed but becomes 0, with its key
        // kept. The extra parentheses keep the macro from splitting the argument at the commas.
        QCOMPARE(page.stats, (QMap<QString, qint64>{{"pending", 4}, {"active", 2}, {"history", 0}}));
    }

    // With neither id there is no path to build. The call must throw before it reaches the
    // network, and the record has the general reason because no request was involved.
    void returnWithoutCopyOrLoanSendsNothing()
    {
        CrashRecorder recorder;
        QVERIFY_THROWS_EXCEPTION(DataException,
                                 runTask(repository().apiReturn(Json::object(), std::nullopt, std::nullopt)));
        QCOMPARE(fixture->fake.requestCount(), 0);
        QCOMPARE(recorder.reasons(), QStringList{QStringLiteral("Unexpected repository error")});
    }

    // The text must have four digits for the year and two each for month and day.
    void dueDatesAreWrittenFromTheirFields_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << QDate(2025, 3, 5) << QStringLiteral("2025-03-05");
        // The year 987 needs a leading zero to fill four digits.
        QTest::newRow("year below 1000") << QDate(987, 12, 31) << QStringLiteral("0987-12-31");
    }
    void dueDatesAreWrittenFromTheirFields()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(staffApiDate(date), text);
    }

    // Follows a good answer through both outcomes: the account is returned to the caller and can
    // be read back from the session store.
    void freshAccountIsReturnedAndStored()
    {
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
                            FakeReply::json(200, Json{{"success", true}, {"data", freshAccount()}}));

        const std::optional<User> user = runTask(repository().apiRefreshMe());

        QCOMPARE(user, std::optional<User>(User::fromJson(freshAccount())));
        // QCOMPARE above leaves the function on a mismatch, so the optional holds a value when it
        // is dereferenced here.
        QVERIFY(user->isStaff());
        // Read back through the store and not taken from the result, which proves that the write
        // had finished when the operation returned.
        QCOMPARE(runTask(fixture->container.read(sessionStoreProvider)->getUserData()), user);
        const RecordedRequest request = fixture->fake.lastRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QCOMPARE(request.path, QStringLiteral("/api/v1/auth/me"));
        QVERIFY(request.query.isEmpty());
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-1"));
    }

    // The bodies fail at different depths: an incomplete account, data of the wrong type, no data,
    // and a body that is not an object. The two lists contain an account with id and e-mail, which
    // must still not be picked out of them.
    void answerWithoutAnAccountStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("account without e-mail")
            << QByteArray(R"({"success": true, "data": {"id": 42, "name": "Sara"}})");
        QTest::newRow("data is a list") << QByteArray(R"({"success": true, "data": [{"id": 42, "email": "a@b.co"}]})");
        QTest::newRow("no data") << QByteArray(R"({"success": true})");
        QTest::newRow("body is a list") << QByteArray(R"([{"id": 42, "email": "a@b.co"}])");
    }

    // An unusable answer yields no account and does not throw, unlike the record lookups in
    // failures_data. The stored text must stay exactly as init left it.
    void answerWithoutAnAccountStoresNothing()
    {
        QFETCH(QByteArray, body);
        const std::optional<QString> before = storedUserData();
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
                            FakeReply::json(200, Json::parse(body.toStdString())));

        QCOMPARE(runTask(repository().apiRefreshMe()), std::nullopt);
        QCOMPARE(storedUserData(), before);
    }

    void answerForAnEndedSessionStoresNothing_data()
    {
        QTest::addColumn<QString>("tokenMeanwhile");  // empty: signed out
        QTest::newRow("signed out") << QString();
        QTest::newRow("another account signed in") << QStringLiteral("t-2");
    }

    // Covers the session changing while the request is under way. The answer holds a complete
    // account, but it belongs to token t-1 and must be neither returned nor stored once that token
    // is gone or replaced.
    void answerForAnEndedSessionStoresNothing()
    {
        QFETCH(QString, tokenMeanwhile);
        const std::optional<QString> before = storedUserData();
        // The handler runs when the request has arrived, so the request has already gone out under
        // the old token. The delayed reply leaves time for the token change to finish first.
        // Capturing locals by reference works because runTask below ends before they go out of
        // scope.
        fixture->fake.on(QStringLiteral("GET"), QStringLiteral("auth/me"), [&](const RecordedRequest&) {
            // The handler is no coroutine and cannot await the store, so the change is started on
            // its own.
            spawn(tokenMeanwhile.isEmpty()
                      ? fixture->container.read(sessionStoreProvider)->removeAccessToken()
                      : fixture->container.read(sessionStoreProvider)->setAccessToken(tokenMeanwhile));
            return FakeReply::json(200, Json{{"success", true}, {"data", freshAccount()}}).withDelay(200);
        });

        QCOMPARE(runTask(repository().apiRefreshMe()), std::nullopt);
        // Holds for the sign-out row too: removing the token alone leaves the stored account text
        // in place.
        QCOMPARE(storedUserData(), before);
    }

    // A failed refresh keeps the service's status for the caller and leaves the stored account as
    // it was.
    void failureArrivesAsDataException()
    {
        const std::optional<QString> before = storedUserData();
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
                            FakeReply::json(500, Json{{"message", "boom"}}));

        try {
            runTask(repository().apiRefreshMe());
            QFAIL("the failure was not thrown");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), 500);
        }
        QCOMPARE(storedUserData(), before);
    }
};

// Provides an application object without a display, which is enough for the event loop the
// coroutines need. The include below brings in the generated meta-object code; it has to follow
// the class, because a class with Q_OBJECT defined in a source file is not visible to that code
// otherwise.
QTEST_GUILESS_MAIN(TestStaffRepository)
#include "tst_staff_repository.moc"
