/*
 * Checks the records behind finding libraries and books: list queries, library lists, a book's
 * page, help and legal texts, marketplace listings and catalogue filters. Requests are compared as
 * exact JSON text, so the order of keys matters as well as their values. Answers are fed in with
 * mixed types and missing parts to fix which key wins and which default applies. Richer records
 * also shrink to a plain Book through asBook, and the tests state what is carried over.
 */
#include "models/book.h"
#include "models/catalog.h"
#include "models/library.h"
#include "models/marketplace_listing.h"
#include "models/system_content.h"

#include <QtTest>

// Makes these types known to Qt's meta-type system, through which addColumn, newRow and QFETCH
// pass the column values.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(BookFilters)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

Json parsed(const char* text)
{
    return Json::parse(text);
}

}  // namespace

// The library lists' queries and answers, and a book's page with its holdings.
class TestDiscoveryRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queries_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("query");
        // A generic lambda lets one table hold two request types. The request is serialized here,
        // while the rows are built, and the test function only compares two byte arrays.
        const auto row = [](const char* name, const auto& request, const char* query) {
            QTest::newRow(name) << QByteArray::fromStdString(request.toJson().dump()) << QByteArray(query);
        };

        // The expected keys are not in alphabetical order, so the JSON type has to keep them in
        // the order they were inserted.
        row("home in a city", HomeRequest{.cityId = 4}, R"({"city_id":4,"sort":"name","per_page":50})");
        row("home everywhere", HomeRequest{}, R"({"city_id":null,"sort":"name","per_page":50})");
        // A nearby search needs both coordinates. With the longitude missing, the latitude and the
        // radius are dropped and the city is used.
        row("home with only a latitude is a city query", HomeRequest{.latitude = 31.5, .radiusKm = 5, .cityId = 4},
            R"({"city_id":4,"sort":"name","per_page":50})");
        // The radius is held within 1 to 100 km: 0 is sent as 1, and 250 in the next row as 100.
        // With both coordinates present the city is left out entirely.
        row("home nearby, radius 0 sends 1",
            HomeRequest{.latitude = 31.5, .longitude = 74.25, .radiusKm = 0, .cityId = 4},
            R"({"latitude":31.5,"longitude":74.25,"radius_km":1,"sort":"distance","per_page":50})");
        row("home nearby, radius 250 sends 100", HomeRequest{.latitude = 31.5, .longitude = 74.25, .radiusKm = 250},
            R"({"latitude":31.5,"longitude":74.25,"radius_km":100,"sort":"distance","per_page":50})");
        // A missing radius stays null and is not filled with the lower limit. Only a given number
        // is brought into range.
        row("home nearby without a radius", HomeRequest{.latitude = 31.5, .longitude = 74.25},
            R"({"latitude":31.5,"longitude":74.25,"radius_km":null,"sort":"distance","per_page":50})");
        // A search of nothing but spaces is sent as null. The directory asks for 100 entries per
        // page where the home list asks for 50.
        row("directory in a city, blank search",
            LibraryDirectoryRequest{.cityId = 4, .searchText = QStringLiteral("   ")},
            R"({"city_id":4,"search":null,"sort":"name","per_page":100})");
        // Without coordinates there is nothing to measure a distance from, so the chosen
        // "distance" is overridden by "name".
        row("directory search trimmed, chosen sort ignored",
            LibraryDirectoryRequest{.searchText = QStringLiteral("  main "), .sort = QStringLiteral("distance")},
            R"({"city_id":null,"search":"main","sort":"name","per_page":100})");
        // A nearby directory query leaves out the search text as well as the city, even though
        // both are set here.
        row("directory nearby without a sort",
            LibraryDirectoryRequest{
                .latitude = 1.5, .longitude = 2.5, .radiusKm = 500, .cityId = 4, .searchText = QStringLiteral("main")},
            R"({"latitude":1.5,"longitude":2.5,"radius_km":100,"sort":"distance","per_page":100})");
        // With coordinates the chosen sort is respected, and "distance" is only the default. The
        // radius of -3 is raised to 1.
        row("directory nearby by name",
            LibraryDirectoryRequest{.latitude = 1.5, .longitude = 2.5, .radiusKm = -3, .sort = QStringLiteral("name")},
            R"({"latitude":1.5,"longitude":2.5,"radius_km":1,"sort":"name","per_page":100})");
    }

    void queries()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, query);
        QCOMPARE(written, query);
    }

    void listAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<bool>>("success");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<qint64>("total");

        // The paging total of 9 wins over the two libraries listed, because the page may hold just
        // a part of them.
        QTest::newRow("list with paging")
            << QByteArray(R"({"success":true,"data":[{"name":"A"},{"name":"B"}],"meta":{"pagination":{"total":9}}})")
            << std::optional<bool>(true) << QStringList{"A", "B"} << qint64(9);
        // "status" stands in for the missing "success". The stray number 3 still becomes a library
        // without a name, so the count is 2.
        QTest::newRow("no paging: the count") << QByteArray(R"({"status":false,"data":[{"name":"A"},3]})")
                                              << std::optional<bool>(false) << QStringList{"A", ""} << qint64(2);
        // An object is not a list of libraries, so no names are read, but the paging total is
        // still taken from "meta".
        QTest::newRow("data an object, paging total")
            << QByteArray(R"({"data":{"name":"A"},"meta":{"pagination":{"total":4}}})") << std::optional<bool>()
            << QStringList{} << qint64(4);
        QTest::newRow("nothing") << QByteArray(R"({"data":{"name":"A"}})") << std::optional<bool>() << QStringList{}
                                 << qint64(0);
    }

    void listAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<bool>, success);
        QFETCH(QStringList, names);
        QFETCH(qint64, total);
        const LibraryDirectoryResponse answer = LibraryDirectoryResponse::fromJson(Json::parse(body.toStdString()));
        QCOMPARE(answer.success, success);
        QStringList read;
        for (const Library& library : answer.data.libraries)
            read.append(library.name.value_or(QString()));
        QCOMPARE(read, names);
        QCOMPARE(answer.data.total(), total);
        // The home answer must read the same body into equal data, so a change to how either
        // response reads its list shows up here.
        QCOMPARE(HomeResponse::fromJson(Json::parse(body.toStdString())).data, answer.data);
    }

    void bookDetailReadsEveryField()
    {
        // The adjoining literals are joined into one JSON text. It mixes numbers with numeric
        // texts, and plain names with objects, to show that both forms are accepted.
        const BookDetail detail = BookDetail::fromJson(parsed(
            R"({)"
            R"("id": 99, "generic_book_id": 12, "title": "Basti", "authors": ["Intizar Husain", {"name": "Tr. F. Pritchett"}, ""],)"
            R"("isbn": "978", "description": "A novel", "edition": "2nd", "publication_year": "1979", "page_count": 230,)"
            "\"cover_url\": \"https://img.example/b.png\", \"publisher\": {\"name\": \"Sang-e-Meel\"}, \"category\": "
            "\"Fiction\","
            R"("language": {"title": "Urdu"}, "original_language": "Urdu", "material_type": {"label": "Book"},)"
            R"("classifications": [{"scheme": {"code": "DDC"}, "number": "891.4393"}, {"number": "PK2200"}, {"scheme": {}}],)"
            R"("availability": {"total_copies": 5, "available_copies": "2", "libraries_count": 3},)"
            R"("is_wishlisted": "yes", "average_rating": "4.5", "ratings_count": 8,)"
            R"("holdings": [{"library": {"id": 3, "name": "City Library", "city": "Lahore", "country": "Pakistan"},)"
            R"("total_copies": 2, "available_copies": 1},)"
            R"({"total_copies": 4}])"
            R"(})"));
        QCOMPARE(detail.id, QStringLiteral("99"));
        QCOMPARE(detail.title, QStringLiteral("Basti"));
        // Authors may be plain texts or objects with a "name". The empty text at the end is
        // dropped.
        QCOMPARE(detail.authors, (QStringList{"Intizar Husain", "Tr. F. Pritchett"}));
        QCOMPARE(detail.publicationYear, 1979);
        QCOMPARE(detail.pageCount, 230);
        // The display name is found under different keys: "name" for the publisher, "title" for
        // the language and "label" for the material type.
        QCOMPARE(detail.publisher, QStringLiteral("Sang-e-Meel"));
        QCOMPARE(detail.language, QStringLiteral("Urdu"));
        QCOMPARE(detail.materialType, QStringLiteral("Book"));
        // Each entry gives its scheme code, if it has one, followed by its number. The entries are
        // joined by a middle dot, and the third, having neither part, adds no trailing separator.
        QCOMPARE(detail.classification, QStringLiteral("DDC 891.4393 · PK2200"));
        // The totals come from the "availability" block and are not added up from the holdings,
        // whose 2 and 4 copies would make 6.
        QCOMPARE(detail.copiesTotal, 5);
        QCOMPARE(detail.availableCopies, 2);
        QCOMPARE(detail.librariesCount, 3);
        // The text "yes" is accepted as a true flag.
        QVERIFY(detail.wishlisted);
        QCOMPARE(detail.averageRating, 4.5);
        QCOMPARE(detail.ratingsCount, 8);
        QCOMPARE(detail.holdings.size(), 2);
        // The nested library object is flattened into the holding, so the reader of a holding
        // needs no second record.
        QCOMPARE(detail.holdings[0],
                 (BookHolding{.libraryId = 3,
                              .libraryName = QStringLiteral("City Library"),
                              .city = QStringLiteral("Lahore"),
                              .country = QStringLiteral("Pakistan"),
                              .copiesTotal = 2,
                              .availableCopies = 1}));
        // Without a library object the counts stay.
        QCOMPARE(detail.holdings[1], (BookHolding{.copiesTotal = 4}));
        const Book book = detail.asBook();
        QCOMPARE(book.id, QStringLiteral("99"));
        QCOMPARE(book.author, QStringLiteral("Intizar Husain, Tr. F. Pritchett"));
        QCOMPARE(book.coverUrl, QStringLiteral("https://img.example/b.png"));
        // The page has an ISBN, "978", but the short form does not receive it. Code that needs the
        // ISBN has to keep the detail record.
        QCOMPARE(book.isbn, std::nullopt);
    }

    void bookDetailDefaults_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not an object") << QByteArray(R"("book")");
        // The three fields have the wrong JSON type: text for a map, a map for a list, a number
        // for a list. Each must fall back to its default without spoiling the rest.
        QTest::newRow("empty object") << QByteArray(
            R"({"availability": "none", "holdings": {}, "classifications": 4})");
    }

    void bookDetailDefaults()
    {
        QFETCH(QByteArray, body);
        const BookDetail detail = BookDetail::fromJson(Json::parse(body.toStdString()));
        // Comparing with a default-constructed record covers all the fields that its equality
        // looks at. The checks below spell out a few of the defaults.
        QCOMPARE(detail, BookDetail{});
        QVERIFY(!detail.wishlisted);
        QCOMPARE(detail.classification, QString());
        QCOMPARE(detail.asBook().author, QString());
    }

    void bookDetailIdOrder()
    {
        // The detail reads "id" first, unlike the short form.
        const Json value = parsed(R"({"generic_book_id": 12, "id": 99})");
        QCOMPARE(BookDetail::fromJson(value).id, QStringLiteral("99"));
        QCOMPARE(Book::fromJson(value).id, QStringLiteral("12"));
        // "generic_book_id" still serves as the detail's id when "id" is missing.
        QCOMPARE(BookDetail::fromJson(parsed(R"({"generic_book_id": 12})")).id, QStringLiteral("12"));
    }

    void systemContentAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("status");
        QTest::addColumn<QStringList>("titles");  // of terms, privacy, help, about; "-" for none
        QTest::addColumn<bool>("programFeedback");
        QTest::addColumn<bool>("libraryFeedback");

        // The answer counts as successful unless it says otherwise. A page given as plain text is
        // not a document, so the privacy page is reported as missing.
        QTest::newRow("no status means success")
            << QByteArray(R"({"data":{"terms_conditions":{"title":"Terms"},"privacy_policy":"text, not a document"}})")
            << true << QStringList{"Terms", "-", "-", "-"} << false << false;
        // "system_content" is an alternative place for the pages when there is no "data". The
        // false "success" is read into the status.
        QTest::newRow("system_content without data")
            << QByteArray(R"({"success":false,"system_content":{"help_support":{"title":"Help"}}})") << false
            << QStringList{"-", "-", "Help", "-"} << false << false;
        // The two blocks are not merged. Once "data" is present the help page in "system_content"
        // is ignored, so its slot shows "-".
        QTest::newRow("data wins over system_content") << QByteArray(
            R"({"data":{"about_zarvo":{"title":"About"}},"system_content":{"help_support":{"title":"Help"}}})")
                                                       << true << QStringList{"-", "-", "-", "About"} << false << false;
        // "yes" and "1" count as true, and the library switch, which is absent, defaults to false.
        QTest::newRow("switches read tolerantly")
            << QByteArray(R"({"status":"yes","data":{"feedback":{"zarvo_enabled":"1"}}})") << true
            << QStringList{"-", "-", "-", "-"} << true << false;
        QTest::newRow("data not an object")
            << QByteArray(R"({"data":[1,2]})") << true << QStringList{"-", "-", "-", "-"} << false << false;
    }

    void systemContentAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, status);
        QFETCH(QStringList, titles);
        QFETCH(bool, programFeedback);
        QFETCH(bool, libraryFeedback);
        const SystemContentResponse answer = SystemContentResponse::fromJson(Json::parse(body.toStdString()));
        QCOMPARE(answer.status, status);
        QStringList read;
        // The order of this list must match the order of the titles in the rows: terms, privacy,
        // help, about.
        for (const ContentPageType type :
             {ContentPageType::Terms, ContentPageType::Privacy, ContentPageType::Help, ContentPageType::About}) {
            const std::optional<ContentDocument> document = answer.data.page(type);
            // "-" marks a missing page, while a page without a title would give an empty text. The
            // two cases stay distinct.
            read.append(document ? document->title.value_or(QString()) : QStringLiteral("-"));
        }
        QCOMPARE(read, titles);
        QCOMPARE(answer.data.feedback.programFeedback, programFeedback);
        QCOMPARE(answer.data.feedback.libraryFeedback, libraryFeedback);
        // Written and read again, the answer is the same.
        QCOMPARE(SystemContentResponse::fromJson(answer.toJson()), answer);
    }

    void contentDocumentFields()
    {
        // "content" is preferred to "body" and is written back under the name "html", so the
        // reader's and the writer's keys differ.
        const ContentDocument help = ContentDocument::fromJson(
            parsed(R"({"title":"Help","content":"<p>Ask</p>","body":"other","email":"  ","hours":"Mon–Fri 9–5"})"));
        QCOMPARE(help.html, QStringLiteral("<p>Ask</p>"));
        // The e-mail is only spaces and does not count. The opening hours alone are enough to make
        // it a contact.
        QVERIFY(help.hasContact());
        // The blank e-mail is written back as it was received: hasContact ignores it, but the
        // stored value is not trimmed. The dashes stay as UTF-8 and are not escaped.
        QCOMPARE(QByteArray::fromStdString(help.toJson().dump()),
                 QByteArray(R"({"title":"Help","html":"<p>Ask</p>","email":"  ","hours":"Mon–Fri 9–5"})"));
        QVERIFY(!ContentDocument::fromJson(parsed(R"({"email":"   "})")).hasContact());
        QVERIFY(!ContentDocument{}.hasContact());
    }

    void listingReadsNestedObjects()
    {
        // The parts of a listing are spread over nested objects for the copy, the book, the
        // library, the city and the contact. The record is flat, so these checks show which object
        // feeds which field.
        const MarketplaceListing listing = MarketplaceListing::fromJson(parsed(
            R"({"id":5,"price":"450.00","currency":"PKR","description":"Clean copy",)"
            R"("physical_copy":{"condition":"good","call_number":"891.43 HUS"},)"
            R"("book":{"id":12,"title":"Basti","authors":["Intizar Husain",12,{"name":"F. Pritchett"},"",true,null,["x"]],)"
            R"("cover_url":"/covers/basti.png","isbn":"111","isbn_13":"978","publisher":{"name":"Sang-e-Meel"}},)"
            R"("library":{"id":3,"name":"City Library","location":"Mall Road"},"city":{"name":"Lahore"},)"
            R"("contact":{"email":"desk@city.pk","phone":"042"}})"));
        QCOMPARE(listing.id, 5);
        // The price arrives as text and is held as a number.
        QCOMPARE(listing.price, 450.0);
        QCOMPARE(listing.condition, QStringLiteral("good"));
        QCOMPARE(listing.callNumber, QStringLiteral("891.43 HUS"));
        QCOMPARE(listing.bookId, QStringLiteral("12"));
        // Only non-empty texts and objects with a name count as authors. The number 12, the empty
        // text, true, null and the nested list are skipped.
        QCOMPARE(listing.authors, (QStringList{"Intizar Husain", "F. Pritchett"}));
        // The cover was given as a path beginning with a slash and must come out as a full
        // address. Just the start and the end are checked, so the test does not depend on which
        // host is put in front.
        QVERIFY(listing.coverUrl && listing.coverUrl->startsWith(QLatin1String("http")));
        QVERIFY(listing.coverUrl->endsWith(QLatin1String("/covers/basti.png")));
        // "isbn_13" wins over "isbn" when both are present.
        QCOMPARE(listing.isbn, QStringLiteral("978"));
        QCOMPARE(listing.publisher, QStringLiteral("Sang-e-Meel"));
        QCOMPARE(listing.libraryId, 3);
        QCOMPARE(listing.libraryName, QStringLiteral("City Library"));
        QCOMPARE(listing.libraryLocation, QStringLiteral("Mall Road"));
        QCOMPARE(listing.city, QStringLiteral("Lahore"));
        QCOMPARE(listing.contactEmail, QStringLiteral("desk@city.pk"));
        // The listing's own cover is used in the expected value because its host is not fixed by
        // this test. The two authors are joined with a comma.
        QCOMPARE(listing.asBook(),
                 (Book{.id = QStringLiteral("12"),
                       .title = QStringLiteral("Basti"),
                       .author = QStringLiteral("Intizar Husain, F. Pritchett"),
                       .coverUrl = listing.coverUrl}));
    }

    void listingCoverAndCondition_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("cover");
        QTest::addColumn<std::optional<QString>>("condition");
        using Text = std::optional<QString>;

        // A cover ending in ".svg" is discarded. The listing's own "condition" of "fair" takes
        // precedence over the copy's "good", which serves as the fallback.
        QTest::newRow("svg cover dropped, own condition wins")
            << QByteArray("{\"condition\":\"fair\",\"physical_copy\":{\"condition\":\"good\"},\"book\":{\"cover_url\":"
                          "\"https://x.pk/a.svg\"}}")
            << Text() << Text("fair");
        // The ending is matched with regard to case, and against the whole address: neither ".SVG"
        // nor ".svg?v=2" counts as an SVG ending.
        QTest::newRow("upper-case SVG kept")
            << QByteArray("{\"book\":{\"cover_url\":\"https://x.pk/a.SVG\"}}") << Text("https://x.pk/a.SVG") << Text();
        QTest::newRow("svg with a query kept") << QByteArray("{\"book\":{\"cover_url\":\"https://x.pk/a.svg?v=2\"}}")
                                               << Text("https://x.pk/a.svg?v=2") << Text();
        // A book given as text and a copy given as a list are both treated as absent.
        QTest::newRow("book a text") << QByteArray(R"({"book":"Basti","physical_copy":[]})") << Text() << Text();
    }

    void listingCoverAndCondition()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, cover);
        QFETCH(std::optional<QString>, condition);
        const MarketplaceListing listing = MarketplaceListing::fromJson(Json::parse(body.toStdString()));
        QCOMPARE(listing.coverUrl, cover);
        QCOMPARE(listing.condition, condition);
    }

    void listingOfNothing()
    {
        // A body that is not an object gives a default listing. A book given as text is likewise
        // no obstacle to calling asBook.
        QCOMPARE(MarketplaceListing::fromJson(parsed("[1]")), MarketplaceListing{});
        QCOMPARE(MarketplaceListing::fromJson(parsed(R"({"book":"Basti"})")).asBook().author, QString());
    }

    void catalogueFilters_data()
    {
        QTest::addColumn<BookFilters>("filters");
        QTest::addColumn<QByteArray>("query");

        const CatalogOption history{.id = 4, .name = QStringLiteral("History")};
        const CatalogOption urdu{.id = 2, .name = QStringLiteral("Urdu")};
        const BookFilters chosen{.search = QStringLiteral("old"),
                                 .category = history,
                                 .language = urdu,
                                 .libraryId = 7,
                                 .libraryName = QStringLiteral("Central"),
                                 .availableOnly = true};

        // Even with nothing chosen the sort, the page and the page size are sent.
        QTest::newRow("defaults") << BookFilters{} << QByteArray(R"({"sort":"title","page":1,"per_page":20})");
        QTest::newRow("everything chosen")
            << chosen
            << QByteArray(
                   R"({"search":"old","category_id":4,"language_id":2,"library_id":7,"availability":"available",)"
                   R"("sort":"title","page":1,"per_page":20})");
        // Passing an empty option is different from not naming the field: the first clears the
        // category, the second keeps it. The language, library and search show the second case.
        QTest::newRow("category cleared, the rest kept")
            << chosen.copyWith({.category = std::optional<CatalogOption>()})
            << QByteArray(R"({"search":"old","language_id":2,"library_id":7,"availability":"available",)"
                          R"("sort":"title","page":1,"per_page":20})");
        // Clearing the library has its own switch. The new search is only spaces, so it is not
        // sent, and it does not leave the earlier "old" in place either.
        QTest::newRow("library cleared, new blank search")
            << chosen.copyWith({.search = QStringLiteral("   "), .clearLibrary = true})
            << QByteArray(
                   R"({"category_id":4,"language_id":2,"availability":"available","sort":"title","page":1,"per_page":20})");
        // Turning availability off removes the key instead of sending an opposite value.
        QTest::newRow("search trimmed, availability off")
            << BookFilters{}.copyWith({.search = QStringLiteral("  war  "), .language = urdu, .availableOnly = false})
            << QByteArray(R"({"search":"war","language_id":2,"sort":"title","page":1,"per_page":20})");
    }

    void catalogueFilters()
    {
        QFETCH(BookFilters, filters);
        // The query is built for page 1, which is why each expected text contains "page":1. The
        // page is an argument and not part of the filters.
        QFETCH(QByteArray, query);
        // Null entries are not sent: the query as it goes out.
        const Json written = filters.toQuery(1);
        Json sent = Json::object();
        // The entries are copied in their existing order, so the result can be compared as text
        // with the expected query.
        for (const auto& [key, value] : written.items()) {
            if (!value.is_null())
                sent[key] = value;
        }
        QCOMPARE(QByteArray::fromStdString(sent.dump()), query);
    }

    void catalogueOptionsEqualById()
    {
        // Two options with the same id are equal even if their names differ, so a translated or
        // renamed option is still recognised as the chosen one.
        QCOMPARE((CatalogOption{.id = 4, .name = QStringLiteral("History")}),
                 (CatalogOption{.id = 4, .name = QStringLiteral("Tarikh")}));
        QVERIFY(!(CatalogOption{.id = 4} == CatalogOption{.id = 5}));
        const BookFilters withLibrary{.libraryId = 7, .libraryName = QStringLiteral("Central")};
        // An empty set of changes must leave the filters as they were, including the library's id
        // and name.
        QCOMPARE(withLibrary.copyWith({}), withLibrary);
        // Clearing must remove the library's name along with its id; a name left behind would
        // differ from the default filters.
        QCOMPARE(withLibrary.copyWith({.clearLibrary = true}), BookFilters{});
    }
};

QTEST_GUILESS_MAIN(TestDiscoveryRecords)
#include "tst_discovery_records.moc"
