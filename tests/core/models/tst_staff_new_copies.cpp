/*
 * Pins the JSON body that StaffNewCopies::toJson() builds: the order of its keys, which keys are
 * left out, and how texts are trimmed, split, shortened or turned into numbers. Several slots take
 * the filled-in struct from described(), change one member and look at the body again, so a
 * difference points at that member. Bodies are compared as dumped text or as key lists, because
 * order counts. The splitting of authors and the shortening of descriptions are also tested
 * directly, through the functions that do them.
 */
#include "models/staff/staff_new_copies.h"

#include <QtTest>

// Declares Json as a metatype for the "sent" column of years_data(). The macro has to stand at
// global scope, which is why it comes before the unnamed namespace.
Q_DECLARE_METATYPE(Json)

namespace {

// The body's keys in the order they are written.
QStringList keysOf(const Json& body)
{
    // The body must be a JSON object, since it.key() throws for an array's elements.
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// Every detail filled in, as after a lookup that found details online.
StaffNewCopies described()
{
    // The blanks around the accession number, title, ISBN and publisher are there to be trimmed.
    // One copy is asked for because the accession number is dropped for more. No genericBookId is
    // set, as that would replace the descriptive keys.
    return StaffNewCopies{.shelfId = 12,
                          .copies = 1,
                          .condition = QStringLiteral("Fair"),
                          .accessionNumber = QStringLiteral("  AC-7  "),
                          .title = QStringLiteral("  Basti "),
                          .authors = QStringLiteral("Intizar Husain, Frances Pritchett"),
                          .isbn = QStringLiteral(" 9781590177099 "),
                          .publisher = QStringLiteral(" NYRB "),
                          .year = QStringLiteral("2012"),
                          .materialTypeId = 1,
                          .languageId = 4,
                          .description = QStringLiteral("A novel of memory."),
                          .pageCount = 232,
                          .coverImageUrl = QStringLiteral("https://covers.example.org/basti.jpg"),
                          .googleBookId = QStringLiteral("g-77")};
}

// Comparing dumps makes key order and number type count, and a failed QCOMPARE prints both texts.
QString dumped(const Json& value)
{
    return QString::fromStdString(value.dump());
}

// The count is in UTF-16 units, the same measure as the 500 limit that descriptions() checks.
QString repeated(QChar c, qsizetype times)
{
    return QString(times, c);
}

}  // namespace

class TestStaffNewCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detailsGoInTheServicesOrder()
    {
        const Json body = described().toJson();
        // The parentheses around the list keep its commas from being read as further macro
        // arguments.
        QCOMPARE(keysOf(body),
                 (QStringList{"shelf_id", "copies", "condition", "accession_number", "title", "author_names", "isbn",
                              "publisher", "publication_year", "material_type_id", "language_id", "description",
                              "page_count", "cover_image_url", "google_book_id"}));
        // The outer list becomes an object because its elements are pairs that start with a text.
        // The author list holds two plain texts instead of such pairs, so it stays an array. The
        // year, a text in the struct, is expected as the number 2012.
        const Json expected{{"shelf_id", 12},           {"copies", 1},
                            {"condition", "Fair"},      {"accession_number", "AC-7"},
                            {"title", "Basti"},         {"author_names", {"Intizar Husain", "Frances Pritchett"}},
                            {"isbn", "9781590177099"},  {"publisher", "NYRB"},
                            {"publication_year", 2012}, {"material_type_id", 1},
                            {"language_id", 4},         {"description", "A novel of memory."},
                            {"page_count", 232},        {"cover_image_url", "https://covers.example.org/basti.jpg"},
                            {"google_book_id", "g-77"}};
        QCOMPARE(dumped(body), dumped(expected));
        // Reading through [] on a const Json needs the key to exist, which the key list above has
        // already shown.
        QVERIFY(body["shelf_id"].is_number_integer());
    }

    void aCatalogueTitleSendsItsIdAlone()
    {
        StaffNewCopies copies = described();
        // An id of a known title takes the place of the title, authors, ISBN and the other
        // details, even though the struct still holds them.
        copies.genericBookId = 88;
        QCOMPARE(keysOf(copies.toJson()),
                 (QStringList{"shelf_id", "copies", "condition", "accession_number", "generic_book_id"}));
        // An accession number goes out with a single copy only: with 3 copies the key disappears
        // while the member keeps its text.
        copies.copies = 3;
        QCOMPARE(keysOf(copies.toJson()), (QStringList{"shelf_id", "copies", "condition", "generic_book_id"}));
        QCOMPARE(dumped(copies.toJson()),
                 QStringLiteral(R"({"shelf_id":12,"copies":3,"condition":"Fair","generic_book_id":88})"));
    }

    void emptyDetailsAreLeftOut()
    {
        // Two copies are asked for, so the accession number is dropped for the count and not for
        // being empty. The condition is not set and comes out as "Good". Authors made of commas
        // give an empty list, which is still sent as [], while the blank ISBN loses its key.
        const StaffNewCopies bare{.shelfId = 5,
                                  .copies = 2,
                                  .accessionNumber = QStringLiteral("kept only for one"),
                                  .title = QStringLiteral("Untitled"),
                                  .authors = QStringLiteral(" , ,"),
                                  .isbn = QStringLiteral("   "),
                                  .year = QString(),
                                  .description = QString(),
                                  .coverImageUrl = QString(),
                                  .googleBookId = QString()};
        const Json body = bare.toJson();
        QCOMPARE(keysOf(body), (QStringList{"shelf_id", "copies", "condition", "title", "author_names"}));
        QCOMPARE(
            dumped(body),
            QStringLiteral(R"({"shelf_id":5,"copies":2,"condition":"Good","title":"Untitled","author_names":[]})"));
    }

    void anOwnPhotoReplacesTheLookedUpCover()
    {
        StaffNewCopies copies = described();
        // The flag takes out the cover address alone; the rest of the looked-up details, such as
        // the Google book id, are still sent.
        copies.withOwnPhoto = true;
        const Json body = copies.toJson();
        QVERIFY(!body.contains("cover_image_url"));
        QVERIFY(body.contains("google_book_id"));
    }

    void authorNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Splitting at the commas gives four pieces, of which the second and the last are blank
        // and dropped; the others lose their outer blanks.
        QTest::newRow("two, an empty piece and a trailing comma")
            << "Umera Ahmed, , Bano Qudsia," << QStringList{"Umera Ahmed", "Bano Qudsia"};
        QTest::newRow("one") << "  Saadat Hasan Manto  " << QStringList{"Saadat Hasan Manto"};
        QTest::newRow("blank") << "   " << QStringList{};
        QTest::newRow("commas only") << ",,," << QStringList{};
        // The names are not sorted, so the order typed is the order sent.
        QTest::newRow("order kept") << "B,A,C" << QStringList{"B", "A", "C"};
    }

    void authorNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(staffAuthorNames(text), names);
    }

    void descriptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        // The ellipsis is a single UTF-16 unit, so a shortened text has at most 497 + 1 = 498
        // units.
        const QString ellipsis(QChar(0x2026));
        const QString face = QStringLiteral("\U0001F600");  // two UTF-16 units
        // Exactly 500 units is still within the limit; cutting starts at 501.
        QTest::newRow("500 units: whole") << repeated('a', 500) << repeated('a', 500);
        QTest::newRow("501 units: 497 and an ellipsis") << repeated('a', 501) << repeated('a', 497) + ellipsis;
        QTest::newRow("short") << "A novel."
                               << "A novel.";
        // The 497th unit is the first half of a pair: the pair goes whole or not at all.
        QTest::newRow("a pair across the cut")
            << repeated('a', 496) + face + repeated('b', 10) << repeated('a', 496) + ellipsis;
        // The pair fills units 496 and 497, so it fits whole before the cut and the result has 495
        // + 2 + 1 = 498 units.
        QTest::newRow("a pair just before the cut")
            << repeated('a', 495) + face + repeated('b', 10) << repeated('a', 495) + face + ellipsis;
        // 498 + 2 = 500 units, so nothing is cut. A limit counted in characters would see 499
        // here.
        QTest::newRow("500 units ending in a pair") << repeated('a', 498) + face << repeated('a', 498) + face;
    }

    void descriptions()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        const QString shortened = staffShortDescription(text);
        QCOMPARE(shortened, sent);
        QVERIFY(shortened.size() <= 500);
        // Half a pair cannot be written as UTF-8 and turns into a replacement character, so the
        // text would come back changed.
        QVERIFY2(QString::fromUtf8(shortened.toUtf8()) == shortened, "no half of a pair is left");

        // The same text goes through toJson() as well, to show that the body carries the shortened
        // form.
        StaffNewCopies copies = described();
        copies.description = text;
        QCOMPARE(QString::fromStdString(copies.toJson()["description"].get<std::string>()), sent);
    }

    void years_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<Json>("sent");
        // The column holds the expected JSON value. A null Json() in it stands for a key that must
        // be missing, not for a null that is sent.
        QTest::newRow("four digits") << "1999" << Json(1999);
        QTest::newRow("blanks around") << " 2004 " << Json(2004);
        QTest::newRow("empty") << "" << Json();
        // A year that is not wholly a number is dropped; the leading 19 is not taken from "19x9".
        QTest::newRow("not a number") << "19x9" << Json();
    }

    void years()
    {
        QFETCH(QString, year);
        QFETCH(Json, sent);
        StaffNewCopies copies = described();
        copies.year = year;
        const Json body = copies.toJson();
        // The null case must be told apart first, because [] on a const Json may not be used with
        // a missing key.
        if (sent.is_null())
            QVERIFY(!body.contains("publication_year"));
        else
            QCOMPARE(dumped(body["publication_year"]), dumped(sent));
    }
};

QTEST_GUILESS_MAIN(TestStaffNewCopies)
#include "tst_staff_new_copies.moc"
