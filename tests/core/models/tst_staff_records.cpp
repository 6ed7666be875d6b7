/*
 * Reads the staff-side records from JSON: people, copies, loans, borrowers, memberships, scan
 * results, ISBN lookups and book options. For the larger records one slot compares a full answer
 * with an expected struct, and others feed missing or misshapen values to pin the fallbacks. Those
 * fallbacks differ between records, so a change in one reader should not be copied to another
 * without looking here. Times are compared in local time, which works because initTestCase() fixes
 * the zone before the other slots run.
 */
#include "models/staff/staff_book_options.h"
#include "models/staff/staff_borrower.h"
#include "models/staff/staff_copy.h"
#include "models/staff/staff_isbn_lookup.h"
#include "models/staff/staff_loan.h"
#include "models/staff/staff_membership.h"
#include "models/staff/staff_person.h"
#include "models/staff/staff_scan_result.h"
#include "support/fixed_time_zone.h"

#include <QtTest>

using OptionalText = std::optional<QString>;

namespace {

// A typed empty value, since a test row accepts only values of its column's exact type.
const OptionalText none;

Json parsed(const char* text)
{
    return Json::parse(text);
}

// The result depends on the zone in force when it is called, so it must not be used before
// initTestCase() has run, for instance in a static constant.
QDateTime localTime(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

}  // namespace

// Local time is UTC+5 throughout.
class TestStaffRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other slots and their data. Zone texts of this kind count
    // hours west of Greenwich, so the minus sign means five hours ahead of universal time.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    void personInitials_data()
    {
        QTest::addColumn<OptionalText>("name");
        QTest::addColumn<QString>("initials");
        // Initials come out in upper case even when the name is typed in lower case.
        QTest::newRow("two words") << OptionalText("ayesha khan") << QStringLiteral("AK");
        // Any run of blanks or tabs parts the words, and the middle word gives no initial: Ali,
        // Raza, Malik becomes AM.
        QTest::newRow("three words: first and last") << OptionalText("Ali  Raza\tMalik") << QStringLiteral("AM");
        // A single word gives one initial; it is not used as both first and last.
        QTest::newRow("one word") << OptionalText("  zara ") << QStringLiteral("Z");
        // A name of blanks has no words and ends up with the same "?" as a missing name.
        QTest::newRow("blanks only") << OptionalText(" \t\n ") << QStringLiteral("?");
        QTest::newRow("no name") << none << QStringLiteral("?");
        // Letters without upper and lower case pass through unchanged, and the initials keep the
        // order of the words.
        QTest::newRow("Urdu") << OptionalText(QStringLiteral("عائشہ خان")) << QStringLiteral("عخ");
        // This letter takes two UTF-16 units, so taking the first QChar of the word would give
        // half a letter.
        QTest::newRow("letter outside the basic plane stays whole")
            << OptionalText(QStringLiteral("\U0001D4D0lex Bo")) << QStringLiteral("\U0001D4D0B");
        // The accent is a character of its own after the e. It has to stay with its letter, and
        // the letter is still raised to upper case.
        QTest::newRow("letter with its mark stays whole")
            << OptionalText(QStringLiteral("e\u0301lan")) << QStringLiteral("E\u0301");
    }
    void personInitials()
    {
        QFETCH(OptionalText, name);
        QFETCH(QString, initials);
        QCOMPARE(StaffPerson{.name = name}.initials(), initials);
    }

    void personIsReadTolerantly()
    {
        // Each value here has an unusual form: the id is a text, the name an object, the email
        // empty and the phone a number. They give 12, the object's name, none and the digits as
        // text.
        const StaffPerson person = StaffPerson::fromJson(parsed(
            R"({"id": "12", "name": {"name": "Sara"}, "email": "", "phone": 3001234567, "profile_image_url": "p.png"})"));
        QCOMPARE(
            person,
            (StaffPerson{12, QStringLiteral("Sara"), none, QStringLiteral("3001234567"), QStringLiteral("p.png")}));
        // fromJson() gives a default person for something that is not an object, while maybe()
        // gives none. An empty object is still a person to maybe(), so the kind of value decides
        // there and not its content.
        QCOMPARE(StaffPerson::fromJson(parsed("[1]")), StaffPerson());
        QCOMPARE(StaffPerson::maybe(parsed(R"("Sara")")), std::nullopt);
        QCOMPARE(StaffPerson::maybe(parsed("{}")), StaffPerson());
    }

    void copyReadsEveryField()
    {
        // A copy's "title" is an object that holds the book's details, and these are lifted into
        // members of the copy itself. Library, room and shelf are likewise reduced to their names.
        // The flags come as 0, "yes" and "TRUE", and the year as a text, to cover the forms that
        // are accepted.
        const StaffCopy copy = StaffCopy::fromJson(parsed(R"({
            "id": 41, "barcode": "B-41", "accession_number": "A/41", "call_number": "823 AUS",
            "status": "on_loan", "status_label": "On loan", "condition": "fair",
            "title": {"title": "Emma", "authors": ["Jane Austen", "", 7, null, {"name": "Ed."}],
                      "isbn": "978-0", "publisher": "Penguin", "publication_year": "1815", "cover_url": "c.jpg"},
            "library": {"id": 1, "name": "Central"}, "room": {"id": 2, "name": "Fiction"},
            "shelf": {"id": 3, "name": "R-3"},
            "active_loan": {"borrower": {"id": 9, "name": "Ali"}, "issued_at": "2024-03-01",
                            "due_at": "2024-03-05T09:30:00Z", "is_overdue": "yes",
                            "return_requested_at": "2024-03-04 10:00"},
            "can_issue": 0, "can_return": "TRUE"})"));
        // Members that are left out stand at their defaults, so the comparison also shows that
        // nothing else was filled in. A date without a time becomes midnight, and a blank between
        // date and time works like the letter T.
        const StaffCopy expected{
            .id = 41,
            .barcode = QStringLiteral("B-41"),
            .accessionNumber = QStringLiteral("A/41"),
            .callNumber = QStringLiteral("823 AUS"),
            .status = QStringLiteral("on_loan"),
            .statusLabel = QStringLiteral("On loan"),
            .condition = QStringLiteral("fair"),
            .title = QStringLiteral("Emma"),
            // An empty text and a null are dropped; a number gives its text, an object its name.
            .authors = {QStringLiteral("Jane Austen"), QStringLiteral("7"), QStringLiteral("Ed.")},
            .isbn = QStringLiteral("978-0"),
            .publisher = QStringLiteral("Penguin"),
            .publicationYear = 1815,
            .coverUrl = QStringLiteral("c.jpg"),
            .libraryName = QStringLiteral("Central"),
            .roomName = QStringLiteral("Fiction"),
            .shelfName = QStringLiteral("R-3"),
            .activeLoan = StaffCopyLoan{
                .borrower = StaffPerson{.id = 9, .name = QStringLiteral("Ali")},
                .issuedAt = localTime(2024, 3, 1, 0, 0),
                // The same instant, held in local time.
                .dueAt = localTime(2024, 3, 5, 14, 30),
                .isOverdue = true,
                .returnRequestedAt = localTime(2024, 3, 4, 10, 0),
            },
            .canIssue = false,
            .canReturn = true,
        };
        QCOMPARE(copy, expected);
        // Comparing two QDateTime values compares the instant, so a time kept in universal time
        // would pass the check above. This line makes sure that it was converted.
        QCOMPARE(copy.activeLoan->dueAt->timeSpec(), Qt::LocalTime);
        QCOMPARE(copy.location(), QStringLiteral("Central · Fiction · R-3"));
    }

    void copyDefaults_data()
    {
        // Every row must give exactly the same record as an empty object does.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << QByteArray("{}");
        // A plain text is not accepted as a copy's title, as the title is looked for inside an
        // object.
        QTest::newRow("title as plain text") << QByteArray(R"({"title": "Emma"})");
        // A text or number in place of a block is ignored, so "Central" does not become the
        // library's name here.
        QTest::newRow("nested blocks not objects") << QByteArray(
            R"({"title": ["Emma"], "library": "Central", "room": 2, "shelf": "R-3", "active_loan": "yes"})");
        // A word that is neither yes nor no, and a null, leave the flags at their defaults.
        QTest::newRow("flags that are not flags") << QByteArray(R"({"can_issue": "maybe", "can_return": null})");
    }
    void copyDefaults()
    {
        QFETCH(QByteArray, json);
        const StaffCopy copy = StaffCopy::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(copy, StaffCopy());
        // Without any part the location is an empty text, with no separators left over.
        QCOMPARE(copy.location(), QString());
    }

    void copyLocation_data()
    {
        QTest::addColumn<OptionalText>("library");
        QTest::addColumn<OptionalText>("room");
        QTest::addColumn<OptionalText>("shelf");
        QTest::addColumn<QString>("location");
        // The separator stands only between parts that are there, so a missing room leaves no
        // double dot.
        QTest::newRow("library and rack, no room")
            << OptionalText("Central") << none << OptionalText("R-3") << QStringLiteral("Central · R-3");
        // An empty text counts as missing when the parts are joined.
        QTest::newRow("empty room skipped")
            << OptionalText("Central") << OptionalText("") << OptionalText("R-3") << QStringLiteral("Central · R-3");
        QTest::newRow("rack only") << none << none << OptionalText("R-3") << QStringLiteral("R-3");
        QTest::newRow("nothing") << none << none << none << QString();
    }
    void copyLocation()
    {
        QFETCH(OptionalText, library);
        QFETCH(OptionalText, room);
        QFETCH(OptionalText, shelf);
        QFETCH(QString, location);
        QCOMPARE((StaffCopy{.libraryName = library, .roomName = room, .shelfName = shelf}).location(), location);
    }

    void dates_data()
    {
        QTest::addColumn<QByteArray>("dueAt");
        QTest::addColumn<QDateTime>("expected");  // invalid: none
        // 09:30 universal time plus five hours is 14:30 local time.
        QTest::newRow("universal time") << QByteArray(R"("2024-03-05T09:30:00Z")") << localTime(2024, 3, 5, 14, 30);
        // 09:30 at two hours ahead is 07:30 universal time, which is 12:30 local time.
        QTest::newRow("other offset") << QByteArray(R"("2024-03-05T09:30:00+02:00")") << localTime(2024, 3, 5, 12, 30);
        // Without a zone the time is taken as already local and is not shifted. Seconds may be
        // missing as well.
        QTest::newRow("no zone is local") << QByteArray(R"("2024-03-05T09:30")") << localTime(2024, 3, 5, 9, 30);
        QTest::newRow("date only") << QByteArray(R"("2024-03-05")") << localTime(2024, 3, 5, 0, 0);
        QTest::newRow("not a date") << QByteArray(R"("next week")") << QDateTime();
        // A day that does not exist gives no date; it does not roll over into March.
        QTest::newRow("no such day") << QByteArray(R"("2024-02-30")") << QDateTime();
        // A number is not read as seconds since 1970, so it gives no date.
        QTest::newRow("number") << QByteArray("1709631000") << QDateTime();
        QTest::newRow("null") << QByteArray("null") << QDateTime();
    }
    void dates()
    {
        QFETCH(QByteArray, dueAt);
        QFETCH(QDateTime, expected);
        // The row's bare JSON value is set after the key, so texts carry their own quotes in the
        // row.
        const StaffLoan loan = StaffLoan::fromJson(Json::parse(("{\"due_at\": " + dueAt + "}").toStdString()));
        // An invalid QDateTime in the row has to become an empty optional first, because the loan
        // holds no value at all when the date cannot be read.
        QCOMPARE(loan.dueAt, expected.isValid() ? std::optional(expected) : std::nullopt);
        if (loan.dueAt)
            QCOMPARE(loan.dueAt->timeSpec(), Qt::LocalTime);
    }

    void loanReadsItsCopyBlock()
    {
        // Details of the lent copy sit in the "copy" block and are lifted into the loan. The
        // borrower is given as a plain text, the id of the copy and the days overdue as texts, and
        // the overdue flag as 1.
        const StaffLoan loan = StaffLoan::fromJson(parsed(R"({
            "id": 5, "state": "return_requested", "issued_at": "2024-03-01T10:00:00+05:00",
            "returned_at": null, "return_requested_at": "2024-03-04", "is_overdue": 1, "days_overdue": "3",
            "condition_in": "Good", "borrower": "Ali",
            "copy": {"id": "41", "title": "Emma", "authors": "Jane Austen", "cover_url": "c.jpg",
                     "library": {"id": 1, "name": "Central"}, "shelf": {"name": "R-3"}}})"));
        // No borrower is set here: the plain text "Ali" is not taken as a person. The null return
        // date is likewise left out and expected to be none.
        const StaffLoan expected{
            .id = 5,
            .state = QStringLiteral("return_requested"),
            .issuedAt = localTime(2024, 3, 1, 10, 0),
            .returnRequestedAt = localTime(2024, 3, 4, 0, 0),
            .isOverdue = true,
            .daysOverdue = 3,
            .conditionIn = QStringLiteral("Good"),
            .copyId = 41,
            .title = QStringLiteral("Emma"),
            // Authors that are not a list give none.
            .coverUrl = QStringLiteral("c.jpg"),
            .libraryName = QStringLiteral("Central"),
            .shelfName = QStringLiteral("R-3"),
        };
        QCOMPARE(loan, expected);
        // Unlike a copy's, a loan's title is a plain text: an object gives its name.
        QCOMPARE(StaffLoan::fromJson(parsed(R"({"copy": {"title": {"title": "Emma"}}})")).title, OptionalText("Emma"));
        // A bare "41" is not taken as the copy's id; without an object the loan stays at its
        // defaults.
        QCOMPARE(StaffLoan::fromJson(parsed(R"({"copy": "41"})")), StaffLoan());
    }

    void borrowerDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("canBorrow");
        QTest::addColumn<qint64>("memberId");
        // Borrowing is allowed unless the answer refuses it, so a missing key gives true.
        QTest::newRow("missing may borrow") << QByteArray("{}") << true << qint64(0);
        // A word that is not understood counts like a missing key and does not block the borrower.
        QTest::newRow("odd word may borrow") << QByteArray(R"({"can_borrow": "later"})") << true << qint64(0);
        // The refusal is understood in any of the forms used here, the word "No" with its capital
        // or, in the next row, the number 0.
        QTest::newRow("no") << QByteArray(R"({"can_borrow": "No", "member": {"id": 4}})") << false << qint64(4);
        // A number is not taken as the member's id, so the member stays a default person with id
        // 0.
        QTest::newRow("member not an object") << QByteArray(R"({"can_borrow": 0, "member": 4})") << false << qint64(0);
    }
    void borrowerDefaults()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, canBorrow);
        QFETCH(qint64, memberId);
        const StaffBorrower borrower = StaffBorrower::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(borrower.canBorrow, canBorrow);
        QCOMPARE(borrower.member.id, memberId);
        // No limit given is kept apart from a limit of 0, while a missing loan count simply
        // becomes 0.
        QCOMPARE(borrower.borrowingLimit, std::nullopt);
        QCOMPARE(borrower.activeLoansCount, 0);
    }

    void borrowerReadsLimits()
    {
        const StaffBorrower borrower = StaffBorrower::fromJson(parsed(
            R"({"member": {"id": 4, "name": "Ali"}, "membership_number": 1007, "borrowing_limit": "3", "active_loans_count": 2.0})"));
        // The number 1007 becomes a text because membership numbers are texts, while "3" and 2.0
        // become whole numbers. The last value is true because the answer has no can_borrow key.
        QCOMPARE(
            borrower,
            (StaffBorrower{StaffPerson{.id = 4, .name = QStringLiteral("Ali")}, QStringLiteral("1007"), 3, 2, true}));
    }

    void membershipReadsEveryField()
    {
        // The plan block is split into a name and a limit, and the payment method keeps its name
        // but loses its id. The amount "12.5" is a text that must be read with its fraction.
        const StaffMembership membership = StaffMembership::fromJson(parsed(R"({
            "id": 8, "status": "approved", "member": {"id": 4, "name": "Ali"}, "library": {"id": 1, "name": "Central"},
            "plan": {"name": "Gold", "borrowing_limit": 5}, "amount": "12.5", "currency": "PKR",
            "payment_method": {"id": 2, "name": "Bank"}, "payment_proof_url": "proof.jpg", "notes": "Paid",
            "membership_number": "M-8", "active_loans_count": 1, "submitted_at": "2024-01-01T00:00:00Z",
            "approved_at": "2024-01-02", "expires_at": "2025-01-02", "can_deactivate": true, "can_reactivate": "false"})"));
        // Midnight in universal time on 1 January is 05:00 local time on the same day, whereas the
        // approval and expiry dates have no time and stay at local midnight. The text "false"
        // counts as false and not as a filled-in value.
        const StaffMembership expected{
            .id = 8,
            .status = QStringLiteral("approved"),
            .member = StaffPerson{.id = 4, .name = QStringLiteral("Ali")},
            .libraryName = QStringLiteral("Central"),
            .planName = QStringLiteral("Gold"),
            .planBorrowingLimit = 5,
            .amount = 12.5,
            .currency = QStringLiteral("PKR"),
            .paymentMethod = QStringLiteral("Bank"),
            .paymentProofUrl = QStringLiteral("proof.jpg"),
            .notes = QStringLiteral("Paid"),
            .membershipNumber = QStringLiteral("M-8"),
            .activeLoansCount = 1,
            .submittedAt = localTime(2024, 1, 1, 5, 0),
            .approvedAt = localTime(2024, 1, 2, 0, 0),
            .expiresAt = localTime(2025, 1, 2, 0, 0),
            .canDeactivate = true,
            .canReactivate = false,
        };
        QCOMPARE(membership, expected);
    }

    void membershipWithoutPlan()
    {
        // A plan given as a plain text leaves the name empty too, since the name is read from
        // inside the block. An amount that is not a number gives 0, so 0 does not prove that the
        // plan is free.
        const StaffMembership membership = StaffMembership::fromJson(parsed(R"({"plan": "Gold", "amount": "free"})"));
        QCOMPARE(membership.planName, none);
        QCOMPARE(membership.planBorrowingLimit, std::nullopt);
        QCOMPARE(membership.amount, 0.0);
        QCOMPARE(membership.member, std::nullopt);
    }

    void scanResult_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasCopy");
        QTest::addColumn<bool>("hasShelf");
        // A null shelf counts as missing, so having the key is not enough.
        QTest::newRow("copy") << QByteArray(R"({"copy": {"id": 41}, "shelf": null})") << true << false;
        QTest::newRow("rack") << QByteArray(R"({"shelf": {"name": "R-3"}})") << false << true;
        QTest::newRow("neither is an object") << QByteArray(R"({"copy": 41, "shelf": "R-3"})") << false << false;
        // An empty object is enough for a block to be present, and both blocks can be present at
        // once. Code that uses a result must therefore decide which of them it looks at first.
        QTest::newRow("both") << QByteArray(R"({"copy": {}, "shelf": {}})") << true << true;
    }
    void scanResult()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasCopy);
        QFETCH(bool, hasShelf);
        const StaffScanResult result = StaffScanResult::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(result.copy.has_value(), hasCopy);
        QCOMPARE(result.shelf.has_value(), hasShelf);
    }

    void scannedShelfTakesIdsFromNestedObjects()
    {
        // The room's id and name and the library's id come from the nested objects; the library's
        // name is not kept.
        const StaffScanResult result = StaffScanResult::fromJson(parsed(
            R"({"shelf": {"name": "R-3", "room": {"id": "2", "name": "Fiction"}, "library": {"id": 1, "name": "Central"}}})"));
        QCOMPARE(result.shelf, (StaffScannedShelf{QStringLiteral("R-3"), 2, QStringLiteral("Fiction"), 1}));
        // Plain numbers in place of the nested objects are ignored. The shelf itself is still
        // present, holding nothing but defaults.
        const StaffScanResult flat = StaffScanResult::fromJson(parsed(R"({"shelf": {"room": 2, "library": "1"}})"));
        QCOMPARE(flat.shelf, StaffScannedShelf());
    }

    void isbnLookupWithNeitherBlock_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("providersAvailable");
        // The sources count as available unless the answer says otherwise.
        QTest::newRow("empty") << QByteArray("{}") << true;
        QTest::newRow("blocks not objects") << QByteArray(R"({"title": "Emma", "metadata": []})") << true;
        QTest::newRow("sources down") << QByteArray(R"({"providers_available": false})") << false;
    }
    void isbnLookupWithNeitherBlock()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, providersAvailable);
        const StaffIsbnLookup lookup = StaffIsbnLookup::fromJson(Json::parse(json.toStdString()));
        // Both blocks are plain members and not optionals, so a missing one shows as a default
        // record. Callers need hasMetadata() to tell whether details were found.
        QCOMPARE(lookup.catalogue, StaffCatalogueTitle());
        QCOMPARE(lookup.catalogue.copiesInMyLibraries, 0);
        QCOMPARE(lookup.metadata, StaffBookMetadata());
        QCOMPARE(lookup.providersAvailable, providersAvailable);
        QVERIFY(!lookup.hasMetadata());
    }

    void isbnLookupReadsBothBlocks()
    {
        // The two blocks carry different titles, authors and covers, so a reader that mixed them
        // up or filled gaps in one from the other would be caught.
        const StaffIsbnLookup lookup = StaffIsbnLookup::fromJson(parsed(R"({
            "title": {"id": 77, "title": "Emma", "authors": ["Jane Austen"], "cover_url": "c.jpg", "copies_in_my_libraries": "2"},
            "metadata": {"title": "Emma: Penguin Classics", "authors": ["J. Austen"], "publisher": "Penguin",
                         "publication_year": 2003, "description": "A novel", "page_count": "474",
                         "cover_image_url": "m.jpg", "google_book_id": "g1"}})"));
        QCOMPARE(lookup.catalogue,
                 (StaffCatalogueTitle{
                     77, QStringLiteral("Emma"), {QStringLiteral("Jane Austen")}, QStringLiteral("c.jpg"), 2}));
        QCOMPARE(lookup.metadata,
                 (StaffBookMetadata{QStringLiteral("Emma: Penguin Classics"),
                                    {QStringLiteral("J. Austen")},
                                    QStringLiteral("Penguin"),
                                    2003,
                                    QStringLiteral("A novel"),
                                    474,
                                    QStringLiteral("m.jpg"),
                                    QStringLiteral("g1")}));
        QVERIFY(lookup.hasMetadata());
        QVERIFY(lookup.providersAvailable);
        // A publisher alone, with an empty title, does not count as having details.
        QVERIFY(
            !StaffIsbnLookup::fromJson(parsed(R"({"metadata": {"title": "", "publisher": "Penguin"}})")).hasMetadata());
    }

    void bookOptionsKeepOnlyObjects()
    {
        // The plain text "DVD" is skipped, while the object without a name is kept, with its id
        // "2" read as a number. The languages are an object instead of a list and give no options.
        const StaffBookOptions options = StaffBookOptions::fromJson(
            parsed(R"({"material_types": [{"id": 1, "name": "Book"}, "DVD", {"id": "2"}], "languages": {"id": 1}})"));
        QCOMPARE(options.materialTypes, (QList<StaffOption>{{1, QStringLiteral("Book")}, {2, QString()}}));
        QVERIFY(options.languages.isEmpty());
        // An option's name is a plain text and not an optional, so a missing name is an empty
        // text. QString treats null and empty as equal, so this holds for either.
        QCOMPARE(StaffOption::fromJson(parsed("{}")).name, QStringLiteral(""));
    }
};

QTEST_GUILESS_MAIN(TestStaffRecords)
#include "tst_staff_records.moc"
