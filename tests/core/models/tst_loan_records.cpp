/*
 * Checks how loan, wishlist and book JSON turns into records, and how status, overdue and due-soon
 * facts follow from the due date, the status text and the service's own flags. The day-based facts
 * depend on today, so initTestCase fixes the time zone and the clock before any test runs, and
 * cleanupTestCase removes the clock source afterwards. The table-driven tests take their rows from
 * the matching _data functions. The tab tests go one level up, from a whole answer to a filtered,
 * ordered list with its summary.
 */
#include <QtTest>

#include "models/book.h"
#include "models/loan.h"
#include "support/fixed_time_zone.h"
#include "toolkit/clock.h"

namespace {

// 8 March 2024, 12:00 in Karachi (five hours ahead of UTC).
const QDateTime now(QDate(2024, 3, 8), QTime(12, 0), Qt::LocalTime);

Json parsed(const QByteArray& text)
{
    return Json::parse(text.toStdString());
}

// A loan without an id adds an empty string, so the result keeps one entry per loan and a missing
// id shows up in the comparison.
QStringList idsOf(const QList<Loan>& loans)
{
    QStringList ids;
    for (const Loan& loan : loans)
        ids.append(loan.id.value_or(QString()));
    return ids;
}

}  // namespace

// Loans and wishlist entries under a fixed clock in Pakistan time (UTC+5).
class TestLoanRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // In this POSIX notation the sign is reversed: PKT-5 means five hours ahead of UTC.
        // Without a fixed zone, the expected day counts would depend on the machine running the
        // tests.
        useFixedTimeZone("PKT-5");
        Clock::setSource([] { return now.toMSecsSinceEpoch(); });
    }
    void cleanupTestCase() { Clock::setSource({}); }

    void derivedFacts_data()
    {
        // An empty dueInDays means no usable due date, which is different from 0, meaning due
        // today.
        QTest::addColumn<QByteArray>("loan");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<bool>("dueSoon");
        QTest::addColumn<std::optional<qint64>>("dueInDays");
        using Days = std::optional<qint64>;
        // 20:00 UTC on 10 March is 01:00 on 11 March here: three calendar days away.
        QTest::newRow("20:00 UTC counts from the local date")
            << QByteArray(R"({"due_at": "2024-03-10T20:00:00Z"})") << "due_soon" << false << true << Days(3);
        // Three days is the last value inside the due-soon window: 11 minus 8 gives 3. The next
        // row, with 4, falls outside it. These rows also show due_at, due_date and due_on being
        // read as the same fact.
        QTest::newRow("due in 3 days") << QByteArray(R"({"due_date": "2024-03-11"})") << "due_soon" << false << true
                                       << Days(3);
        QTest::newRow("due in 4 days") << QByteArray(R"({"due_on": "2024-03-12"})") << "on_loan" << false << false
                                       << Days(4);
        QTest::newRow("due today late at night")
            << QByteArray(R"({"due_at": "2024-03-08T23:59:00+05:00"})") << "due_soon" << false << true << Days(0);
        // Overdue and due soon exclude each other here: a loan that is one day late reports only
        // overdue.
        QTest::newRow("due yesterday") << QByteArray(R"({"due_at": "2024-03-07"})") << "overdue" << true << false
                                       << Days(-1);
        // The service flag beats the date. Once overdue is ruled out, -1 still counts as due soon,
        // because the window has an upper limit of 3 days but no lower one.
        QTest::newRow("service says not overdue, due yesterday")
            << QByteArray(R"({"due_at": "2024-03-07", "overdue": false})") << "due_soon" << false << true << Days(-1);
        // The status text alone makes the loan overdue, whatever its letter case, even though the
        // due date is 31 days ahead (23 left in March plus 8 in April).
        QTest::newRow("status Overdue, due next month")
            << QByteArray(R"({"status": "Overdue", "due_at": "2024-04-08"})") << "overdue" << true << false << Days(31);
        // The order of precedence is service flag, then status text, then date. The text "0" reads
        // as false and cancels the overdue status, which leaves on_loan.
        QTest::newRow("status overdue, service flag false")
            << QByteArray(R"({"status": "overdue", "is_overdue": "0", "due_at": "2024-04-08"})") << "on_loan" << false
            << false << Days(31);
        QTest::newRow("service says due soon") << QByteArray(R"({"due_at": "2024-04-08", "is_due_soon": true})")
                                               << "due_soon" << false << true << Days(31);
        // The flag works in both directions: one day ahead would be due soon by date, but an
        // explicit false turns that off.
        QTest::newRow("service says not due soon") << QByteArray(R"({"due_at": "2024-03-09", "is_due_soon": false})")
                                                   << "on_loan" << false << false << Days(1);
        // A return date outranks the status text and stops the loan from being overdue. The day
        // count is still worked out: 1 February to 8 March is 36 days in a leap year.
        QTest::newRow("returned with status active")
            << QByteArray(R"({"status": "active", "returned_at": "2024-03-01", "due_at": "2024-02-01"})") << "returned"
            << false << false << Days(-36);
        // status() and isOverdue() can differ: the requested return decides the status, while the
        // loan stays overdue by 7 days.
        QTest::newRow("return requested, past due")
            << QByteArray(R"({"status": "return_requested", "due_at": "2024-03-01"})") << "return_requested" << true
            << false << Days(-7);
        QTest::newRow("return requested by date")
            << QByteArray(R"({"return_requested_at": "2024-03-07", "due_at": "2024-05-01"})") << "return_requested"
            << false << false << Days(54);
        // Text that is not a date behaves like a missing due date: no day count, and neither
        // overdue nor due soon.
        QTest::newRow("due date not a date")
            << QByteArray(R"({"due_at": "soon"})") << "on_loan" << false << false << Days();
        QTest::newRow("no due date") << QByteArray(R"({"status": "active"})") << "on_loan" << false << false << Days();
    }

    void derivedFacts()
    {
        QFETCH(QByteArray, loan);
        QFETCH(QString, status);
        QFETCH(bool, overdue);
        QFETCH(bool, dueSoon);
        QFETCH(std::optional<qint64>, dueInDays);
        const Loan record = Loan::fromJson(parsed(loan));
        QCOMPARE(record.status(), status);
        QCOMPARE(record.isOverdue(), overdue);
        QCOMPARE(record.isDueSoon(), dueSoon);
        QCOMPARE(record.dueInDays(), dueInDays);
    }

    void loanAliasesAndNestedPlaces()
    {
        // The values sit under alternative keys and in nested objects: the library name comes from
        // physical_copy, the due date from new_due_at and the borrowing date from issued_at. The
        // status is lower-cased and numeric ids become text.
        const Loan loan = Loan::fromJson(parsed(R"({"id": 77, "loan_status": "ACTIVE",
            "generic_book": {"generic_book_id": 12, "title": "Basti", "authors": ["Intizar Husain"]},
            "physical_copy": {"barcode": "C-1", "library": {"name": "Central"}},
            "issued_at": "2024-03-01", "new_due_at": "2024-03-15", "renewal_count": "1", "remaining_renewals": 2})"));
        QCOMPARE(loan.id, std::optional<QString>(QStringLiteral("77")));
        QCOMPARE(loan.serverStatus, std::optional<QString>(QStringLiteral("active")));
        QCOMPARE(loan.book->id, std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(loan.book->author, std::optional<QString>(QStringLiteral("Intizar Husain")));
        QCOMPARE(loan.libraryDisplayName, std::optional<QString>(QStringLiteral("Central")));
        QCOMPARE(loan.barcode, std::optional<QString>(QStringLiteral("C-1")));
        QCOMPARE(loan.borrowedOn, std::optional<QString>(QStringLiteral("2024-03-01")));
        QCOMPARE(loan.dueOn, std::optional<QString>(QStringLiteral("2024-03-15")));
        QCOMPARE(loan.renewalsUsed, std::optional<qint64>(1));

        const Loan named = Loan::fromJson(parsed(R"({"library": "Branch", "copy": {"barcode": "C-2"}})"));
        QCOMPARE(named.libraryDisplayName, std::optional<QString>(QStringLiteral("Branch")));
        QCOMPARE(named.barcode, std::optional<QString>(QStringLiteral("C-2")));
        QCOMPARE(Loan::fromJson(parsed(R"({"library_name": "Old"})")).libraryDisplayName,
                 std::optional<QString>(QStringLiteral("Old")));
        // Even input that is not an object yields a loan with a book present, though its fields
        // may be empty.
        QVERIFY(Loan::fromJson(parsed(R"([1])")).book.has_value());
    }

    void wishlistEntries()
    {
        // The entry's own id 5 stays apart from the catalogue id 12, which goes to the book.
        // added_at is stored in borrowedOn. The past due_at is there to show that a wishlist entry
        // ignores it: no day count and not overdue.
        const Loan flat = Loan::fromWishlistJson(parsed(R"({"id": 5, "title": "Basti", "generic_book_id": 12,
            "added_at": "2024-02-01", "due_at": "2024-01-01"})"));
        QCOMPARE(flat.id, std::optional<QString>(QStringLiteral("5")));
        QCOMPARE(flat.book->title, std::optional<QString>(QStringLiteral("Basti")));
        QCOMPARE(flat.book->id, std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(flat.borrowedOn, std::optional<QString>(QStringLiteral("2024-02-01")));
        QCOMPARE(flat.status(), QStringLiteral("wishlist"));
        QVERIFY(!flat.isOverdue() && !flat.isReturned() && !flat.isActiveLoan());
        QCOMPARE(flat.dueInDays(), std::nullopt);

        const Loan nested
            = Loan::fromWishlistJson(parsed(R"({"wishlist_item_id": 7, "book": {"id": 3, "title": "Udaas Naslain"}})"));
        QCOMPARE(nested.id, std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(nested.book->title, std::optional<QString>(QStringLiteral("Udaas Naslain")));
    }

    void tabs_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<std::optional<LoanSummary>>("summary");
        // Six loans cover each case relative to 8 March: one late, one due tomorrow, one due in 32
        // days, one undated, one returned by date and one returned by status alone.
        const QByteArray mixed = R"({"data": {"loans": [
            {"loan_id": "late", "due_at": "2024-03-01"}, {"loan_id": "back", "returned_at": "2024-03-02"},
            {"loan_id": "undated"}, {"loan_id": "soon", "due_at": "2024-03-09"},
            {"loan_id": "later", "due_at": "2024-04-09"}, {"loan_id": "gone", "status": "returned"}]}})";
        // Dropping "back" and "gone" leaves four loans. The summary's borrowed count includes the
        // late and the due-soon loan, so its three numbers overlap and do not add up to a total.
        QTest::newRow("borrowed: active by due date, undated last")
            << QStringLiteral("borrowed") << mixed
            << QStringList{QStringLiteral("late"), QStringLiteral("soon"), QStringLiteral("later"),
                           QStringLiteral("undated")}
            << std::optional<LoanSummary>(LoanSummary{.borrowed = 4, .dueSoonCount = 1, .overdue = 1});
        // The summary is computed from the whole answer before the tab's filter matters, so it
        // still counts the four active loans that this tab does not list.
        QTest::newRow("history: returned ones in answer order, summary of all")
            << QStringLiteral("history") << mixed << QStringList{QStringLiteral("back"), QStringLiteral("gone")}
            << std::optional<LoanSummary>(LoanSummary{.borrowed = 4, .dueSoonCount = 1, .overdue = 1});
        QTest::newRow("wishlist: no summary")
            << QStringLiteral("wishlist")
            << QByteArray(R"({"data": [{"wishlist_item_id": 1}, {"wishlist_item_id": 2}]})")
            << QStringList{QStringLiteral("1"), QStringLiteral("2")} << std::optional<LoanSummary>();
        // A missing list is not an error. The summary is present with zeros, unlike the wishlist
        // tab, where it is absent altogether.
        QTest::newRow("no list: empty, summary of zeros")
            << QStringLiteral("borrowed") << QByteArray(R"({"data": {"x": 1}})") << QStringList()
            << std::optional<LoanSummary>(LoanSummary{});
    }

    void tabs()
    {
        QFETCH(QString, tab);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, items);
        QFETCH(std::optional<LoanSummary>, summary);
        // The tab is passed in next to the body, and it decides which items are kept: the same
        // mixed body gives four loans for borrowed and two for history.
        const MyBooksResponse answer = MyBooksResponse::fromJson(parsed(body), tab);
        QCOMPARE(idsOf(answer.data.items), items);
        QCOMPARE(answer.data.summary, summary);
    }

    void requestQueries()
    {
        QCOMPARE(MyBooksRequest{}.toJson(), (Json{{"per_page", 100}}));
        QCOMPARE(MyBooksRequest{.tab = QStringLiteral("history")}.toJson(),
                 (Json{{"per_page", 100}, {"status", "returned"}}));
        // A status passed to toJson replaces the one derived from the tab, so history sends
        // "overdue" here instead of "returned".
        QCOMPARE(MyBooksRequest{.tab = QStringLiteral("history")}.toJson(QStringLiteral("overdue")),
                 (Json{{"per_page", 100}, {"status", "overdue"}}));
    }

    void writersRoundTrip()
    {
        const MyBooksResponse answer = MyBooksResponse::fromJson(
            parsed(R"({"success": true, "data": [{"loan_id": "1", "status": "active", "due_at": "2024-03-09",
                "book": {"id": 4, "title": "Basti"}, "library": {"name": "Central"}, "barcode": "C-1", "overdue": false}],
                "meta": {"pagination": {"total": 1}}})"),
            QStringLiteral("borrowed"));
        // The writer puts the loans under data.items, while the reader takes them from data itself
        // or data.loans. The list is therefore moved up one level before it is read again.
        const MyBooksResponse again = MyBooksResponse::fromJson(
            [&] {
                Json written = answer.toJson();
                written["data"] = written["data"]["items"];
                return written;
            }(),
            QStringLiteral("borrowed"));
        QCOMPARE(again.data.items, answer.data.items);
        // The loan is due on 9 March, one day ahead, so it counts once as borrowed and once as due
        // soon.
        QCOMPARE(answer.toJson()["data"]["summary"], (Json{{"borrowed", 1}, {"due_soon", 1}, {"overdue", 0}}));
        QCOMPARE(answer.toJson()["data"]["pagination"]["total"], Json(1));
    }

    void bookFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Book>("expected");
        // Authors may be plain text or objects with a name. Blank entries are skipped before
        // joining, which gives "A, B", and the single author field is used only when the list
        // yields nothing, as the next row shows.
        QTest::newRow("authors joined, catalogue id first")
            << QByteArray(R"({"generic_book_id": 12, "id": 99, "name": "Basti", "authors": ["A", {"name": "B"}, ""],
                            "author": "ignored", "category": {"name": "Novels"}, "isbn_13": "978"})")
            << Book{.id = QStringLiteral("12"),
                    .title = QStringLiteral("Basti"),
                    .author = QStringLiteral("A, B"),
                    .category = QStringLiteral("Novels"),
                    .isbn = QStringLiteral("978")};
        QTest::newRow("empty authors, author text")
            << QByteArray(R"({"authors": [], "author": "C"})") << Book{.author = QStringLiteral("C")};
        // Once an availability object exists, the copy counts come from it alone. The top-level 5
        // is not used as a fallback, so copiesTotal stays empty.
        QTest::newRow("availability hides the top level")
            << QByteArray(R"({"total_copies": 5, "availability": {"available_copies": 2}})")
            << Book{.availableCopies = 2};
        // The total is the sum over the libraries: 3, plus 4 sent as text, plus nothing for the
        // entry without a count, makes 7. An empty list leaves the total unset instead of 0.
        QTest::newRow("total from holding libraries")
            << QByteArray(R"({"holding_libraries": [{"total_copies": 3}, {"total_copies": "4"}, {}]})")
            << Book{.copiesTotal = 7};
        QTest::newRow("no holding libraries") << QByteArray(R"({"holding_libraries": []})") << Book{};
        // A null cover_url counts as absent, so the next key is tried.
        QTest::newRow("cover image when no cover url")
            << QByteArray(R"({"cover_url": null, "cover_image": "https:\/\/cdn.example.com/c.png"})")
            << Book{.coverUrl = QStringLiteral("https://cdn.example.com/c.png")};
        QTest::newRow("not an object") << QByteArray(R"("Basti")") << Book{};
    }

    void bookFields()
    {
        QFETCH(QByteArray, json);
        QFETCH(Book, expected);
        // Whole books are compared, so a field that a row does not name is expected to keep its
        // default value.
        QCOMPARE(Book::fromJson(parsed(json)), expected);
    }
};

QTEST_GUILESS_MAIN(TestLoanRecords)
#include "tst_loan_records.moc"
