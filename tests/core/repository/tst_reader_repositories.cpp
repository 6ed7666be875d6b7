/*
 * Tests what the reader's repositories do around a request: joining two answers, walking pages,
 * and turning odd or partial answers into values or failures. The zone and clock are fixed once
 * for the whole class, since the borrowed tab's counts depend on the current time; each test gets
 * its own fixture and session. Tests script the fake with a fixed reply, a one-time reply or a
 * function that looks at the request, then run the call and check both the result and the requests
 * recorded. Where an error is to be reported, a CrashRecorder is set up before the call.
 */
#include <QtTest>

#include "network/data_exception.h"
#include "repository/events_repository.h"
#include "repository/member_actions_repository.h"
#include "repository/my_books_repository.h"
#include "repository/notifications_repository.h"
#include "repository/request_owner_repository.h"
#include "support/crash_recorder.h"
#include "support/fixed_time_zone.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "toolkit/clock.h"

#include <functional>

namespace {

// 15 June 2024, 12:00 in Karachi.
const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::LocalTime);

// The status is "active" even for loans served in the overdue half, so a test cannot lean on it to
// tell the halves apart. The id doubles as the book title.
Json loan(const char* id, const char* dueAt)
{
    return Json{{"loan_id", id}, {"status", "active"}, {"due_at", dueAt}, {"book", {{"title", id}}}};
}

// Keeps the order of the loans, which is what the caller checks. A loan without an id gives an
// empty text, so the list keeps its length and a missing id shows up.
QStringList idsOf(const QList<Loan>& loans)
{
    QStringList ids;
    for (const Loan& entry : loans)
        ids.append(entry.id.value_or(QString()));
    return ids;
}

// One page of the wishlist together with the number of the last page, which tells the search how
// far to go.
Json wishlistPage(Json entries, int lastPage)
{
    return Json{{"data", std::move(entries)}, {"meta", {{"pagination", {{"last_page", lastPage}}}}}};
}

using Upload = std::function<QCoro::Task<void>(ProviderContainer&, QString)>;

}  // namespace

// Needed for the table column of upload calls; it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Upload)

// The rules of the reader's repositories beyond the request itself: the borrowed tab's
// two halves, the wishlist search, uploads whose file cannot be read, the inbox page
// and the staff send.
class TestReaderRepositories : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceFixture> fixture;

    // A default request means the borrowed tab, which asks for me/loans twice: once with
    // status=overdue and once with status=active.
    MyBooksResponse borrowed() { return runTask(fixture->container.read(myBooksRepository)->apiMyBooks({})); }

    QString removeFromWishlist(const QString& bookId)
    {
        return runTask(fixture->container.read(memberActionsRepository)->apiRemoveFromWishlist(bookId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // In this notation the sign is reversed: PKT-5 is five hours ahead of UTC, so noon there
        // is 07:00 UTC.
        useFixedTimeZone("PKT-5");
        // With the time held at noon on 15 June 2024, the due dates in the tests keep their
        // meaning on whatever day the tests run.
        Clock::setSource([] { return now.toMSecsSinceEpoch(); });
    }

    // The clock source is static and would outlast this object, so it is taken out again once the
    // last test is done.
    void cleanupTestCase() { Clock::setSource({}); }

    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        storeSignedInSession(fixture->container, QStringLiteral("t-1"));
    }

    void cleanup() { fixture.reset(); }

    // ---- the borrowed tab: overdue and active loans, asked for at once

    void borrowedJoinsBothHalvesByDueDate()
    {
        // Both halves go to the same address, so the reply has to be chosen by the status in the
        // query. Loan A is served as overdue although it is due on 20 June, later than the fixed
        // day.
        fixture->fake.on(QStringLiteral("GET"), QStringLiteral("me/loans"), [](const RecordedRequest& request) {
            if (request.queryValue(QStringLiteral("status")) == QLatin1String("overdue"))
                return FakeReply::json(200,
                                       Json{{"success", true},
                                            {"message", "Your overdue books"},
                                            {"data", {loan("A", "2024-06-20"), loan("B", "2024-06-10")}},
                                            {"meta", {{"pagination", {{"total", 2}}}}}});
            // This half says success false with another message, so the checks below show which
            // half the joined answer takes them from.
            return FakeReply::json(
                200, Json{{"success", false}, {"message", "active"}, {"data", {loan("C", "2024-06-16")}}});
        });

        const MyBooksResponse answer = borrowed();

        // Sorted across the halves: B is due on the 10th, C on the 16th and A on the 20th. Plain
        // joining would have given A, B, C or C, A, B.
        QCOMPARE(idsOf(answer.data.items),
                 (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
        // Flag and message come from the overdue half.
        QCOMPARE(answer.success, std::optional<bool>(true));
        QCOMPARE(answer.message, std::optional<QString>(QStringLiteral("Your overdue books")));
        // The overdue half did send paging with a total of 2, but that counts one half only, so it
        // is dropped for the joined list.
        QCOMPARE(answer.data.pagination, std::nullopt);
        // Counted by due date against 15 June, not by half: only B is past due, although two loans
        // came in the overdue half. C, due the next day, counts as due soon; A, five days off,
        // does not.
        QCOMPARE(answer.data.summary,
                 std::optional<LoanSummary>(LoanSummary{.borrowed = 3, .dueSoonCount = 1, .overdue = 1}));
        const QList<RecordedRequest> requests
            = fixture->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("me/loans"));
        QCOMPARE(requests.size(), 2);
        for (const RecordedRequest& request : requests)
            QCOMPARE(request.queryValue(QStringLiteral("per_page")), QStringLiteral("100"));
    }

    // Both requests are in flight together: the slow half does not hold back the other.
    void borrowedSendsBothHalvesTogether()
    {
        // The delay is longer than the wait below: if the second request waited for the first
        // answer, it would leave after 2000 ms at the earliest and miss the 1500 ms limit.
        fixture->fake.on(QStringLiteral("GET"), QStringLiteral("me/loans"), [](const RecordedRequest&) {
            return FakeReply::json(200, Json{{"success", true}, {"data", Json::array()}}).withDelay(2000);
        });
        // Declared before the running task, so it is destroyed after it and the task can still
        // write its result here.
        Outcome outcome;
        auto running = capture(fixture->container.read(myBooksRepository)->apiMyBooks({}), outcome);
        QVERIFY(fixture->fake.waitForRequests(2, 1500));
        // Lets the delayed answers arrive before the fixture and the task go away.
        QVERIFY(waitUntil([&] { return outcome.done; }));
    }

    void eitherHalfFailingFailsTheTab_data()
    {
        QTest::addColumn<QString>("failingStatus");
        QTest::newRow("active fails") << QStringLiteral("active");
        QTest::newRow("overdue fails") << QStringLiteral("overdue");
    }

    // The other half answers with a good loan, which must not be shown as if it were the whole
    // tab.
    void eitherHalfFailingFailsTheTab()
    {
        QFETCH(QString, failingStatus);
        fixture->fake.on(QStringLiteral("GET"), QStringLiteral("me/loans"),
                         [failingStatus](const RecordedRequest& request) {
                             if (request.queryValue(QStringLiteral("status")) == failingStatus)
                                 return FakeReply::json(500, Json{{"message", "boom"}});
                             return FakeReply::json(200, Json{{"success", true}, {"data", {loan("A", "2024-06-20")}}});
                         });
        try {
            borrowed();
            QFAIL("the tab must fail as a whole");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), 500);
        }
    }

    // The failure that came first is the tab's, whichever half it was: a quick 500 of the
    // active half is not hidden behind the overdue half's later 401.
    void earlierFailureIsTheTabs_data()
    {
        QTest::addColumn<QString>("quickStatus");
        QTest::addColumn<int>("expected");
        // The active half fails with 500 and the overdue half with 401 in both rows, so the status
        // code alone tells whose failure was passed on.
        QTest::newRow("active fails first") << QStringLiteral("active") << 500;
        QTest::newRow("overdue fails first") << QStringLiteral("overdue") << 401;
    }
    void earlierFailureIsTheTabs()
    {
        QFETCH(QString, quickStatus);
        QFETCH(int, expected);
        // The other half answers well after the quick one.
        const QString slowStatus
            = quickStatus == QLatin1String("active") ? QStringLiteral("overdue") : QStringLiteral("active");
        fixture->fake.on(
            QStringLiteral("GET"), QStringLiteral("me/loans"), [slowStatus](const RecordedRequest& request) {
                const bool active = request.queryValue(QStringLiteral("status")) == QLatin1String("active");
                FakeReply reply = active ? FakeReply::json(500, Json{{"message", "boom"}})
                                         : FakeReply::json(401, Json{{"message", "Not yours"}});
                // withDelay() changes the reply in place, so its result can be ignored. In the row
                // "overdue fails first" the 401 comes at once and the 500 after 300 ms, so 401 is
                // expected.
                if (request.queryValue(QStringLiteral("status")) == slowStatus)
                    reply.withDelay(300);
                return reply;
            });
        try {
            borrowed();
            QFAIL("the tab must fail as a whole");
        } catch (const DataException& failure) {
            QCOMPARE(failure.statusCode(), expected);
        }
    }

    // ---- removing a title from the wishlist

    // The search goes on page after page while the program closes: the repository may go
    // meanwhile, and the removal must not need it.
    void removalOutlivesItsRepository()
    {
        // The short delay on each page makes sure the search is still waiting for an answer when
        // the repository is dropped.
        fixture->fake.on(QStringLiteral("GET"), QStringLiteral("me/wishlist"), [](const RecordedRequest& request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            Json entries = Json::array({{{"generic_book_id", page * 100}, {"wishlist_item_id", page}}});
            // The title sits on the second page, so the search must go on after the repository is
            // gone. Its id is a text, and its item id stands under "id", not "wishlist_item_id";
            // both forms have to be understood.
            if (page == 2)
                entries.push_back({{"generic_book_id", "12"}, {"id", 40}});
            return FakeReply::json(200, wishlistPage(entries, 2)).withDelay(20);
        });
        fixture->fake.reply(QStringLiteral("DELETE"), QStringLiteral("me/wishlist/40"),
                            FakeReply::json(200, Json{{"message", "Removed."}}));
        // Built by hand and not read from the container, so this pointer is the only owner and the
        // reset below really destroys the repository.
        auto repository = std::make_shared<MemberActionsRepository>(fixture->container.read(networkRepositoryProvider));
        QCoro::Task<QString> removal = repository->apiRemoveFromWishlist(QStringLiteral("12"));
        repository.reset();

        QCOMPARE(runTask(std::move(removal)), QStringLiteral("Removed."));
        // Two wishlist pages and the DELETE.
        QCOMPARE(fixture->fake.requestCount(), 3);
    }

    void wishlistSearchWalksThePages()
    {
        fixture->fake.on(QStringLiteral("GET"), QStringLiteral("me/wishlist"), [](const RecordedRequest& request) {
            const int page = request.queryValue(QStringLiteral("page")).toInt();
            // The filler entries have the ids 100, 200 and 300, so the title 12 is matched on page
            // 3 only, and the item to delete is 40.
            Json entries = Json::array({{{"generic_book_id", page * 100}, {"wishlist_item_id", page}}});
            if (page == 3)
                entries.push_back({{"generic_book_id", "12"}, {"id", 40}});
            return FakeReply::json(200, wishlistPage(entries, 3));
        });
        fixture->fake.reply(QStringLiteral("DELETE"), QStringLiteral("me/wishlist/40"),
                            FakeReply::json(200, Json{{"message", "Removed."}}));

        QCOMPARE(removeFromWishlist(QStringLiteral("12")), QStringLiteral("Removed."));

        QStringList pages;
        for (const RecordedRequest& request :
             fixture->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("me/wishlist"))) {
            pages.append(request.queryValue(QStringLiteral("page")));
            QCOMPARE(request.queryValue(QStringLiteral("per_page")), QStringLiteral("100"));
        }
        // Pages are asked for from 1 upwards, each once, and the last page is included.
        QCOMPARE(pages, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(fixture->fake.lastRequest().method, QStringLiteral("DELETE"));
    }

    void titleNotOnTheWishlistSendsNoDelete_data()
    {
        QTest::addColumn<QByteArray>("page");
        // Without paging the first page counts as the last.
        QTest::newRow("no paging") << QByteArray(R"({"data": [{"generic_book_id": 5, "wishlist_item_id": 1}]})");
        // The title matches, but there is no item id to put into the DELETE address, so nothing
        // can be removed.
        QTest::newRow("found without an item id") << QByteArray(R"({"data": [{"generic_book_id": 12}]})");
        QTest::newRow("data not a list") << QByteArray(R"({"data": {"generic_book_id": 12, "id": 3}})");
        // An empty page ends the search whatever the paging claims; otherwise this row would go on
        // asking for up to 900000 pages.
        QTest::newRow("empty page before the last")
            << QByteArray(R"({"data": [], "meta": {"pagination": {"last_page": 900000}}})");
    }

    void titleNotOnTheWishlistSendsNoDelete()
    {
        QFETCH(QByteArray, page);
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("me/wishlist"),
                            FakeReply::json(200, Json::parse(page.toStdString())));

        // A title that is not there is no failure: the caller gets an empty text and no exception.
        QCOMPARE(removeFromWishlist(QStringLiteral("12")), QString());

        // The one request is the first page, so neither another page nor a DELETE followed.
        QCOMPARE(fixture->fake.requestCount(), 1);
    }

    void failedWishlistPageFailsTheRemoval()
    {
        // One-time replies are used up in order: page 1 names a second page and lacks the title,
        // and page 2 then fails.
        fixture->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("me/wishlist"),
                                FakeReply::json(200, wishlistPage(Json::array({{{"generic_book_id", 1}}}), 2)));
        fixture->fake.replyOnce(QStringLiteral("GET"), QStringLiteral("me/wishlist"),
                                FakeReply::json(500, Json::object()));
        QVERIFY_THROWS_EXCEPTION(DataException, removeFromWishlist(QStringLiteral("12")));
        // Only the two pages: after a failed page the search neither retries nor deletes.
        QCOMPARE(fixture->fake.requestCount(), 2);
    }

    // ---- uploads whose file cannot be read: nothing goes out

    void unreadableUploadSendsNothing_data()
    {
        // Each row wraps one call that takes a file, with the path left open, so the test can hand
        // the same unreadable path to all of them.
        QTest::addColumn<Upload>("upload");
        QTest::newRow("membership receipt") << Upload([](ProviderContainer& c, QString path) {
            return finished(c.read(memberActionsRepository)->apiSubscribe(4, 2, QStringLiteral("p-7"), path));
        });
        QTest::newRow("owner screenshot") << Upload([](ProviderContainer& c, QString path) {
            return finished(
                c.read(requestOwnerRepository)
                    ->apiRequestOwner({.packageId = 3, .screenshotPath = path, .libraryName = QStringLiteral("Nook")}));
        });
        QTest::newRow("event payment proof") << Upload([](ProviderContainer& c, QString path) {
            return finished(c.read(eventsRepository)->apiRegister(9, path));
        });
    }

    void unreadableUploadSendsNothing()
    {
        QFETCH(Upload, upload);
        // Has to exist before the call, or the report made during the call would be missed.
        CrashRecorder recorder;
        try {
            runTask(upload(fixture->container, QStringLiteral("/no/such/receipt.jpg")));
            QFAIL("an unreadable file must fail the call");
        } catch (const DataException& failure) {
            // Status 0 and the general message: the failure arose before a request was made, and
            // the caller learns no detail about the file.
            QCOMPARE(failure.statusCode(), 0);
            QCOMPARE(failure.message(), QStringLiteral("Something went wrong"));
        }
        QCOMPARE(fixture->fake.requestCount(), 0);
        // Exactly one report for one failure.
        QCOMPARE(recorder.reasons(), QStringList{QStringLiteral("Unexpected repository error")});
    }

    // ---- answers read by the member actions and the event calls

    void answersWithoutTheirPartsGiveEmptyValues()
    {
        // The doubled braces make data an object with an id, where the call expects a list.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("libraries/4/payment-methods"),
                            FakeReply::json(200, Json{{"data", {{"id", 1}}}}));
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("me/loans/7/renew"),
                            FakeReply::text(204, QByteArray()));
        // The reverse case: one event is asked for and data is a list, which gives a default
        // Event.
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("events/9"),
                            FakeReply::json(200, Json{{"data", Json::array()}}));
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("me/event-registrations"),
                            FakeReply::json(200, Json{{"data", {{"event", {{"id", 1}}}}}}));

        QVERIFY(runTask(fixture->container.read(memberActionsRepository)->apiPaymentMethods(4)).isEmpty());
        QCOMPARE(runTask(fixture->container.read(memberActionsRepository)->apiRenew(QStringLiteral("7"))), QString());
        QCOMPARE(runTask(fixture->container.read(eventsRepository)->apiEvent(9)), Event{});
        QVERIFY(runTask(fixture->container.read(eventsRepository)->apiMyRegistrations()).isEmpty());
    }

    // A registration's answer comes back whatever its flag says; the state judges it.
    void registrationAnswerKeepsItsFlagAndMessage()
    {
        // HTTP 200 with success false must not throw, because the message is needed by whoever
        // shows the result.
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("events/9/registrations"),
                            FakeReply::json(200,
                                            Json{{"success", false},
                                                 {"message", "Event is full."},
                                                 {"data", {{"status", "Pending"}, {"amount", "500"}}}}));

        const EventRegistrationAnswer answer
            = runTask(fixture->container.read(eventsRepository)->apiRegister(9, std::nullopt));

        QCOMPARE(answer.success, std::optional<bool>(false));
        QCOMPARE(answer.message, QStringLiteral("Event is full."));
        // The status is lowered to "pending", and the amount, sent as the text "500", is read as a
        // number.
        QCOMPARE(answer.registration.status, std::optional<QString>(QStringLiteral("pending")));
        QCOMPARE(answer.registration.amount, std::optional<double>(500));
    }

    // ---- notifications

    void inboxPageReadsObjectsAndPaging_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<qint64>("lastPage");
        QTest::addColumn<qint64>("total");
        // The entry "x" is no object and is skipped, which leaves two items. The total stays at
        // the 61 the service gave and is not corrected for that.
        QTest::newRow("paged") << QByteArray(R"({"data": [{"id": 1}, "x", {"id": 2}],
                                                "meta": {"pagination": {"last_page": 4, "total": 61}}})")
                               << 2 << qint64(4) << qint64(61);
        // Without paging data, the page asked for, 2, becomes the last page, and the total is the
        // number of items read, here 3.
        QTest::newRow("no meta ends at this page")
            << QByteArray(R"({"data": [{"id": 1}, {"id": 2}, {"id": 3}]})") << 3 << qint64(2) << qint64(3);
        QTest::newRow("data not a list") << QByteArray(R"({"data": {"id": 1}})") << 0 << qint64(2) << qint64(0);
    }

    void inboxPageReadsObjectsAndPaging()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(qint64, lastPage);
        QFETCH(qint64, total);
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("me/notifications"),
                            FakeReply::json(200, Json::parse(body.toStdString())));

        // The page number 2 matters: it is the fallback that the rows without meta expect as their
        // last page.
        const PageResult<AppNotification> page
            = runTask(fixture->container.read(notificationsRepository)->apiNotifications(2));

        QCOMPARE(page.items.size(), items);
        QCOMPARE(page.lastPage, lastPage);
        QCOMPARE(page.total, total);
    }

    void staffSendReadsTheSentNotification()
    {
        // The answer is a 201, which has to count as a success just as 200 does.
        fixture->fake.reply(
            QStringLiteral("POST"), QStringLiteral("owner/notifications"),
            FakeReply::json(201, Json{{"success", true}, {"data", {{"title", "Closed"}, {"recipients_count", 14}}}}));

        const StaffSentNotification sent
            = runTask(fixture->container.read(notificationsRepository)
                          ->apiStaffSend(QStringLiteral("Body"), 4, QStringLiteral("Closed")));

        QCOMPARE(sent.title, QStringLiteral("Closed"));
        QCOMPARE(sent.recipientsCount, 14);
    }

    // Unlike the reads above, which fall back to empty values, a staff send without a data object
    // is an error even when the service answered 200 or 204.
    void staffSendWithoutDataFails_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("no data") << FakeReply::json(200, Json{{"success", true}});
        QTest::newRow("data is a list") << FakeReply::json(200, Json{{"success", true}, {"data", Json::array()}});
        QTest::newRow("no body") << FakeReply::text(204, QByteArray());
    }

    void staffSendWithoutDataFails()
    {
        QFETCH(FakeReply, reply);
        CrashRecorder recorder;
        fixture->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/notifications"), reply);
        try {
            runTask(fixture->container.read(notificationsRepository)
                        ->apiStaffSend(QStringLiteral("Body"), 4, QStringLiteral("Closed")));
            QFAIL("an answer without the notification must fail");
        } catch (const DataException& failure) {
            // The service's own status is not passed on: the caller sees 0, as for other
            // unexpected errors.
            QCOMPARE(failure.statusCode(), 0);
            QCOMPARE(failure.message(), QStringLiteral("Something went wrong"));
        }
        QCOMPARE(recorder.errors().size(), 1);
        QCOMPARE(recorder.reasons().first(), QStringLiteral("Unexpected repository error"));
        // The detail that names the address goes to the crash report only; the message checked
        // above stays general.
        QVERIFY(
            recorder.errors().first().error.contains(QLatin1String("Missing data in owner/notifications response")));
    }
};

QTEST_GUILESS_MAIN(TestReaderRepositories)
#include "tst_reader_repositories.moc"
