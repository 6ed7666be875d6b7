/*
 * Opens the book catalogue in a full application window and checks the requests it sends and what
 * it shows in return. init() builds a new window for each test, replaces the category and language
 * providers with in-memory lists and registers a default answer for the books path. A test may
 * register other answers, calls open(), acts through the page's own controls, waits until loading
 * has ended and then compares the recorded queries with the texts on the page. In the data-driven
 * tests a slot ending in _data fills the columns, which the slot of the same name fetches by
 * column name.
 */
#include <QtTest>

#include "models/discovery_route_args.h"
#include "network/data_exception.h"
#include "repository/catalog_repository.h"
#include "support/app_window_fixture.h"
#include "support/option_picker_driver.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "views/reader/catalogue/book_list_tile.h"
#include "views/reader/catalogue/books_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/message_state_view.h"
#include "widgets/option_picker.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/paged_list_view.h"
#include "widgets/search_field.h"

#include <QLineEdit>
#include <QListView>

namespace {

// Answers are registered and loads are counted under this one path, so the two cannot drift apart.
const QString booksPath = QStringLiteral("/api/v1/books");

// Carries no category and no copy counts, so tests about those parts of a row build their own
// book.
Json bookJson(qint64 id, const std::string& title)
{
    return {{"id", id}, {"title", title}, {"author", "Someone"}};
}

// The total is given apart from the books, so a page can hold fewer books than it reports: init()
// serves 2 books with a total of 42 on 3 pages.
Json page(const Json& books, qint64 total, qint64 lastPage = 1)
{
    return {
        {"success", true}, {"data", books}, {"meta", {{"pagination", {{"last_page", lastPage}, {"total", total}}}}}};
}

// The ids return in the expected queries: choosing History must send category_id=8, choosing Urdu
// language_id=2. The order counts too, since the picker test expects Fiction before History.
const QList<CatalogOption> categories{CatalogOption{.id = 3, .name = QStringLiteral("Fiction")},
                                      CatalogOption{.id = 8, .name = QStringLiteral("History")}};
const QList<CatalogOption> languages{CatalogOption{.id = 1, .name = QStringLiteral("English")},
                                     CatalogOption{.id = 2, .name = QStringLiteral("Urdu")}};

// The query without filters, which the rows below use as a tail: "category_id=8&" + allTitles. Its
// page=1 is what proves that a changed filter starts again from the first page.
const QString allTitles = QStringLiteral("sort=title&page=1&per_page=20");

}  // namespace

// The catalogue in the application's root stack, over the fake service.
class TestBooksScreen : public QObject
{
    Q_OBJECT

private:
    // Set by init() and emptied by cleanup(). The helpers below dereference it, so they work only
    // between the two.
    std::unique_ptr<AppWindowFixture> app;
    // Counts failed reads as well, because the provider raises it before it throws.
    int categoryLoads = 0;
    // Read each time the provider runs, so a test can switch the failure on and off while the page
    // is open.
    bool categoriesFail = false;

    // Searched afresh on each call and null while no catalogue page exists, which cleanup() relies
    // on.
    BooksScreen* screen() const { return app->window.findChild<BooksScreen*>(); }
    // Holds requests for books alone, so anything else the application asks for does not disturb
    // the counts.
    QList<RecordedRequest> loads() const { return app->fake.requestsTo(QStringLiteral("GET"), booksPath); }
    QStringList queries() const { return queryTexts(loads()); }
    // Null while no picker is open; tests wait for it to appear and to go away again.
    OptionPickerSheet* picker() const { return openPicker(&app->window); }

    // Waits first for the page and then for its first load. The second wait wants exactly one book
    // request, so this can be called once per test and before anything else has loaded books.
    void open(const QVariant& argument = QVariant())
    {
        app->navigator->pushNamed(QStringLiteral("/books"), argument);
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
        QVERIFY(waitUntil([&] { return loads().size() == 1 && screen()->books()->isLoaded(); }));
        settle();
    }

    // The steps "category:" and "language:" pass an empty label, which stands for a picker closed
    // without a choice.
    void choose(AppChoiceChip* chip, const QString& label) { QVERIFY(chooseInPicker(&app->window, chip, label)); }

    // Replaces the text by real key strokes and submits it with Return. It returns without waiting
    // for the answer, so the caller picks the wait: waitIdle() in most tests, a count of requests
    // where the answer must still be under way.
    void search(const QString& text)
    {
        QLineEdit* field = screen()->searchField()->lineEdit();
        field->setFocus();
        field->clear();
        // Taken after clear(), so the comparison below measures the typing and nothing else.
        const qsizetype before = loads().size();
        QTest::keyClicks(field, text);
        // Typing alone sends nothing.
        settle();
        QCOMPARE(loads().size(), before);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Passes at once when no load is running, so it also suits steps that are expected to send
    // nothing.
    void waitIdle()
    {
        QVERIFY(waitUntil([&] { return !screen()->books()->isLoading(); }));
        settle();
    }

private Q_SLOTS:
    // The provider overrides and the default answer are in place before a test opens the page, so
    // the first load already meets them.
    void init()
    {
        categoryLoads = 0;
        categoriesFail = false;
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1280, 800);
        // Captures the test object so that each run sees the current flag and raises the counter.
        // The body is a coroutine: the exception is kept in the task and reaches the code that
        // awaits it.
        app->container.overrideWith(bookCategoriesProvider, [this](Ref&) -> QCoro::Task<QList<CatalogOption>> {
            ++categoryLoads;
            if (categoriesFail)
                throw DataException(0, QStringLiteral("Please check your internet connection"));
            co_return categories;
        });
        app->container.overrideWith(bookLanguagesProvider,
                                    [](Ref&) -> QCoro::Task<QList<CatalogOption>> { co_return languages; });
        // Two books on the page but a total of 42, so the count line can show which of the two
        // numbers it uses.
        app->fake.reply(QStringLiteral("GET"), booksPath,
                        FakeReply::json(200, page(Json::array({bookJson(1, "Dune"), bookJson(2, "Emma")}), 42, 3)));
    }

    // Runs after a failed test too, when the page may never have opened; hence the check for null
    // before waiting.
    void cleanup()
    {
        if (screen())
            waitIdle();
        settle();
        // The window goes before the theme returns to English, so the change meets no live page.
        app.reset();
        useKitTheme(QStringLiteral("en"));
    }

    // Where the catalogue starts: the whole network, or the library it was opened for.
    void theFirstPage_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("query");
        // Needed beside the text column: a hidden chip and the chip of an unnamed library both
        // read "Library".
        QTest::addColumn<bool>("libraryChipShown");
        QTest::addColumn<QString>("libraryChip");
        QTest::newRow("no argument") << QVariant() << allTitles << false << "Library";
        // A plain string is not a BooksArgs, so the page opens on the whole catalogue and "7" is
        // not taken for a library id.
        QTest::newRow("another kind of argument") << QVariant(QStringLiteral("7")) << allTitles << false << "Library";
        QTest::newRow("a library with its name")
            << QVariant::fromValue(BooksArgs{.libraryId = 7, .libraryName = QStringLiteral("Central Library")})
            << "library_id=7&sort=title&page=1&per_page=20" << true << "Central Library";
        // With an id and no name the library still filters the list, while the chip falls back to
        // its general label.
        QTest::newRow("a library without a name") << QVariant::fromValue(BooksArgs{.libraryId = 7})
                                                  << "library_id=7&sort=title&page=1&per_page=20" << true << "Library";
    }

    void theFirstPage()
    {
        QFETCH(QVariant, argument);
        QFETCH(QString, query);
        QFETCH(bool, libraryChipShown);
        QFETCH(QString, libraryChip);
        open(argument);
        // Compares the complete list, so a needless second request at the start would fail here as
        // well.
        QCOMPARE(queries(), QStringList{query});
        QCOMPARE(screen()->libraryChip()->isVisible(), libraryChipShown);
        QCOMPARE(screen()->libraryChip()->text(), libraryChip);
        // The library counts as a filter, so a page opened for one offers "Clear" from the start.
        QCOMPARE(screen()->clearButton()->isVisible(), libraryChipShown);
        QCOMPARE(screen()->categoryChip()->text(), QStringLiteral("Category"));
        QCOMPARE(screen()->languageChip()->text(), QStringLiteral("Language"));
        // The service's total, not the number loaded.
        QVERIFY(screen()->countLine()->isVisible());
        QCOMPARE(screen()->countLine()->text(), QStringLiteral("42 titles"));
    }

    // One change of the filters, one request from page 1 with the new query; a choice
    // that changes nothing sends nothing.
    void queryPerFilter_data()
    {
        QTest::addColumn<bool>("fromLibrary");  // opened for library 7, "Central"
        // Small commands that queryPerFilter() runs in order. "search:", "category:" and
        // "language:" take the text after the colon as their value; the others are clicks on a
        // chip or button.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("queries");  // after the first
        QTest::addColumn<QString>("categoryChip");
        QTest::addColumn<QString>("languageChip");
        QTest::addColumn<QString>("searchText");
        // The blanks are cut from the query but stay in the field: typing "  dune " sends
        // search=dune, and the field still holds "  dune ".
        QTest::newRow("a search, trimmed")
            << false << QStringList{"search:  dune "} << QStringList{"search=dune&" + allTitles} << "Category"
            << "Language"
            << "  dune ";
        // Submitting blanks does send a request, though its query equals that of the first page.
        QTest::newRow("a search of blanks has no search key")
            << false << QStringList{"search:   "} << QStringList{allTitles} << "Category"
            << "Language"
            << "   ";
        // The clear button of the field sends its request by itself, without Return.
        QTest::newRow("clearing the search") << false << QStringList{"search:dune", "clear search"}
                                             << QStringList{"search=dune&" + allTitles, allTitles} << "Category"
                                             << "Language"
                                             << "";
        QTest::newRow("available now, on and off")
            << false << QStringList{"available", "available"}
            << QStringList{"availability=available&" + allTitles, allTitles} << "Category"
            << "Language"
            << "";
        // Filters add up: the second request still carries the category chosen in the first step.
        QTest::newRow("a category and a language")
            << false << QStringList{"category:History", "language:Urdu"}
            << QStringList{"category_id=8&" + allTitles, "category_id=8&language_id=2&" + allTitles} << "History"
            << "Urdu"
            << "";
        QTest::newRow("the same category again sends nothing")
            << false << QStringList{"category:Fiction", "category:Fiction"} << QStringList{"category_id=3&" + allTitles}
            << "Fiction"
            << "Language"
            << "";
        QTest::newRow("any while none is chosen sends nothing")
            << false << QStringList{"category:Any", "language:Any"} << QStringList{} << "Category"
            << "Language"
            << "";
        // Closing a picker sets its filter to none. With none chosen before, nothing changes and
        // nothing is sent; the next row has a choice to lose and so expects a request.
        QTest::newRow("the picker closed while none is chosen sends nothing")
            << false << QStringList{"category:", "language:"} << QStringList{} << "Category"
            << "Language"
            << "";
        QTest::newRow("the category picker closed clears the category")
            << false << QStringList{"category:Fiction", "category:"}
            << QStringList{"category_id=3&" + allTitles, allTitles} << "Category"
            << "Language"
            << "";
        // Closing one picker touches its own filter only: category_id=3 is still there after the
        // language has gone.
        QTest::newRow("the language picker closed clears the language")
            << false << QStringList{"category:Fiction", "language:English", "language:"}
            << QStringList{"category_id=3&" + allTitles, "category_id=3&language_id=1&" + allTitles,
                           "category_id=3&" + allTitles}
            << "Fiction"
            << "Language"
            << "";
        QTest::newRow("any clears a language") << false << QStringList{"language:English", "language:Any"}
                                               << QStringList{"language_id=1&" + allTitles, allTitles} << "Category"
                                               << "Language"
                                               << "";
        // The page's first query held library_id=7. That load is cut from the comparison, so the
        // one query left is the one without it.
        QTest::newRow("the library chip drops the library")
            << true << QStringList{"library"} << QStringList{allTitles} << "Category"
            << "Language"
            << "";
        // The keys keep a fixed order whatever the order of the steps: "available" comes before
        // the category here, yet category_id stands before availability. Clearing drops category,
        // language, library and availability in a single request.
        QTest::newRow("clear keeps the search and drops the rest")
            << true << QStringList{"search:war", "available", "category:Fiction", "language:Urdu", "clear filters"}
            << QStringList{"search=war&library_id=7&" + allTitles,
                           "search=war&library_id=7&availability=available&" + allTitles,
                           "search=war&category_id=3&library_id=7&availability=available&" + allTitles,
                           "search=war&category_id=3&language_id=2&library_id=7&availability=available&" + allTitles,
                           "search=war&" + allTitles}
            << "Category"
            << "Language"
            << "war";
    }

    void queryPerFilter()
    {
        QFETCH(bool, fromLibrary);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, queries);
        QFETCH(QString, categoryChip);
        QFETCH(QString, languageChip);
        QFETCH(QString, searchText);
        open(fromLibrary ? QVariant::fromValue(BooksArgs{.libraryId = 7, .libraryName = QStringLiteral("Central")})
                         : QVariant());
        for (const QString& step : steps) {
            // Everything after the first colon with its blanks kept: "search:  dune " gives "
            // dune ". A step without a colon gives an empty text.
            const QString value = step.section(QLatin1Char(':'), 1);
            // The last branch takes whatever is left as a language choice, so a new kind of step
            // needs its own branch above it.
            if (step.startsWith(QLatin1String("search:")))
                search(value);
            else if (step == QLatin1String("clear search"))
                screen()->searchField()->clearButton()->click();
            else if (step == QLatin1String("available"))
                screen()->availableChip()->click();
            else if (step == QLatin1String("library"))
                screen()->libraryChip()->click();
            else if (step == QLatin1String("clear filters"))
                screen()->clearButton()->click();
            else if (step.startsWith(QLatin1String("category:")))
                choose(screen()->categoryChip(), value);
            else
                choose(screen()->languageChip(), value);
            // Each step's load ends before the next begins, so the requests line up with the
            // steps.
            waitIdle();
        }
        // The fetched column hides the method of the same name, hence this->. mid(1) leaves out
        // the load made by open().
        QCOMPARE(this->queries().mid(1), queries);
        QCOMPARE(screen()->categoryChip()->text(), categoryChip);
        // The chip reads "Category" only while none is chosen, so the expected label also tells
        // whether it must look selected.
        QCOMPARE(screen()->categoryChip()->isSelected(), categoryChip != QLatin1String("Category"));
        QCOMPARE(screen()->languageChip()->text(), languageChip);
        QCOMPARE(screen()->searchField()->lineEdit()->text(), searchText);
        // "Clear" shows only while something besides the search narrows the list.
        const BookFilters& filters = screen()->filters();
        QCOMPARE(screen()->clearButton()->isVisible(),
                 bool(filters.category || filters.language || filters.libraryId || filters.availableOnly));
        QCOMPARE(screen()->libraryChip()->isVisible(), filters.libraryId.has_value());
    }

    void thePickersOfferAnyFirstAndMarkTheChoice()
    {
        open();
        // Chosen beforehand so that the picker opens with something to mark.
        choose(screen()->categoryChip(), QStringLiteral("History"));
        waitIdle();
        screen()->categoryChip()->click();
        QVERIFY(waitUntil([&] { return picker() != nullptr; }));
        QCOMPARE(picker()->visibleLabels(), (QStringList{"Any", "Fiction", "History"}));
        // "Any" takes row 0 and pushes the categories down by one: History, at index 1 in the
        // list, is at row 2.
        QVERIFY(picker()->list()->model()->index(2, 0).data(OptionListModel::MarkedRole).toBool());
        QVERIFY(!picker()->list()->model()->index(0, 0).data(OptionListModel::MarkedRole).toBool());
        // Closed without a choice: the category goes.
        QTest::keyClick(picker()->list(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return picker() == nullptr; }));
        waitIdle();
        QVERIFY(!screen()->filters().category);
        // The list was read once and kept.
        QCOMPARE(categoryLoads, 1);
    }

    void optionsThatFailToLoadAreAskedForAgain()
    {
        open();
        // Set after open() and still in time, because the page reads the categories only when the
        // chip is clicked.
        categoriesFail = true;
        screen()->categoryChip()->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), QStringLiteral("Couldn’t load this list. Check your connection and try again."));
        QVERIFY(app->toast()->isError());
        QVERIFY(!picker());
        // Still only the load from open(): a list that failed to load changes no filter.
        QCOMPARE(loads().size(), 1);
        categoriesFail = false;
        // Compared below by "more than", since what matters is that a further read happens and not
        // how many.
        const int failedLoads = categoryLoads;
        choose(screen()->categoryChip(), QStringLiteral("Fiction"));
        QVERIFY(categoryLoads > failedLoads);
        waitIdle();
        QCOMPARE(loads().last().queryValue(QStringLiteral("category_id")), QStringLiteral("3"));
    }

    // A slow answer for the filters of before never shows once newer filters were asked for.
    void aLateAnswerForOldFiltersIsDropped()
    {
        open();
        // Registered after open(), so the first page still comes from the default answer. From
        // here the answer depends on the request: without a category it is "Old" after 700 ms,
        // with one it is "New" after 50 ms, so the older request finishes last.
        app->fake.on(QStringLiteral("GET"), booksPath, [](const RecordedRequest& request) {
            // The newer filters add a category to the search.
            const bool old = !request.hasQueryItem(QStringLiteral("category_id"));
            FakeReply reply = FakeReply::json(200, page(Json::array({bookJson(old ? 7 : 8, old ? "Old" : "New")}), 1));
            reply.delayMs = old ? 700 : 50;
            return reply;
        });
        search(QStringLiteral("old"));
        // The load from open() and the search make two. Waiting for them ensures that the old
        // request has left before the category changes.
        QVERIFY(app->fake.waitForRequests(2));
        choose(screen()->categoryChip(), QStringLiteral("Fiction"));
        // The first page held 2 books, so a count of 1 shows that a later answer has arrived.
        QVERIFY(waitUntil([&] { return screen()->books()->isLoaded() && screen()->books()->itemCount() == 1; }));
        QCOMPARE(screen()->books()->items().first().title, std::optional<QString>("New"));
        // Long enough for the old answer to have come.
        QTest::qWait(900);
        QCOMPARE(screen()->books()->itemCount(), 1);
        QCOMPARE(screen()->books()->items().first().title, std::optional<QString>("New"));
        QCOMPARE(screen()->countLine()->text(), QStringLiteral("1 title"));
        // The first page, the search and the category; the dropped answer causes no further
        // request.
        QCOMPARE(loads().size(), 3);
    }

    // The empty list asks for another search only when there is one to change.
    void theEmptyView_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing narrows the list") << QStringList{} << "";
        // A search of blanks sends the same query as no search, yet it counts as something to
        // change, so the hint appears.
        QTest::newRow("a search of blanks") << QStringList{"search:   "} << "Try another search or clear the filters.";
        QTest::newRow("available now") << QStringList{"available"} << "Try another search or clear the filters.";
    }

    void theEmptyView()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        // Replaces the default answer before the page opens. It has no paging data, so the total
        // comes from the empty list.
        app->fake.reply(QStringLiteral("GET"), booksPath, FakeReply::json(200, {{"data", Json::array()}}));
        open();
        for (const QString& step : steps) {
            if (step.startsWith(QLatin1String("search:")))
                search(step.section(QLatin1Char(':'), 1));
            else
                screen()->availableChip()->click();
            waitIdle();
        }
        // The empty view sits in the footer of the list and is found by its object name.
        auto* empty = qobject_cast<MessageStateView*>(
            screen()->list()->footerWidget()->findChild<MessageStateView*>(QStringLiteral("pagedListEmpty")));
        QVERIFY(empty);
        QCOMPARE(empty->title(), QStringLiteral("No books found"));
        QCOMPARE(empty->message(), message);
        QVERIFY(!screen()->countLine()->isVisible());
    }

    void aTitleOpensItsPageByItsId()
    {
        // The first book has no id and the second has 31, so one list covers both a row that leads
        // nowhere and one that opens.
        app->fake.reply(
            QStringLiteral("GET"), booksPath,
            FakeReply::json(200, {{"data", Json::array({Json{{"title", "No id"}}, bookJson(31, "Dune")})}}));
        open();
        // An answer without paging is one page whose total is what it holds.
        QCOMPARE(screen()->countLine()->text(), QStringLiteral("2 titles"));
        QVERIFY(!screen()->books()->hasMorePages());
        PagedListView* list = screen()->list();
        // Raises the list's signal directly for the book without an id; the single route checked
        // below shows that no page was pushed.
        Q_EMIT list->recordActivated(0, 0);
        settle();
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/books")});
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->recordRect(1).center());
        QVERIFY(waitUntil([&] { return app->routes().size() == 2; }));
        QCOMPARE(app->routes().last(), QStringLiteral("/book_detail"));
        // The id travels as text: the number 31 in the answer becomes the string "31" in the
        // route's argument.
        QCOMPARE(app->navigator->currentRoute().arguments, QVariant(QStringLiteral("31")));
    }

    // What a row tells, in both languages: the availability badge only for a title
    // with copies, in the plural form of the total.
    void rowsTellTheirTitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Json>("book");
        QTest::addColumn<QString>("text");
        const Json base{{"id", 1}, {"title", "Dune"}, {"author", "Frank Herbert"}, {"category", "Fiction"}};
        // Copies the base book before adding the counts, so the rows do not influence one another.
        const auto with = [&](qint64 total, qint64 available) {
            Json book = base;
            book["total_copies"] = total;
            book["available_copies"] = available;
            return book;
        };
        QTest::newRow("no copies, no badge") << "en" << with(0, 0) << "Dune, Frank Herbert, Fiction";
        QTest::newRow("none of three free") << "en" << with(3, 0) << "Dune, Frank Herbert, Fiction, On loan · 3 copies";
        QTest::newRow("the one copy on loan") << "en" << with(1, 0) << "Dune, Frank Herbert, Fiction, On loan · 1 copy";
        // The total of 3 picks the plural although one copy is free; the next row, with a total of
        // 1, has the singular.
        QTest::newRow("one of three free")
            << "en" << with(3, 1) << "Dune, Frank Herbert, Fiction, 1 of 3 copies available";
        QTest::newRow("the one copy free")
            << "en" << with(1, 1) << "Dune, Frank Herbert, Fiction, 1 of 1 copy available";
        QTest::newRow("Urdu, none free") << "ur" << with(3, 0) << "Dune, Frank Herbert, Fiction, مستعار · 3 نسخے";
        QTest::newRow("Urdu, one copy") << "ur" << with(1, 0) << "Dune, Frank Herbert, Fiction, مستعار · 1 نسخہ";
        // Urdu names the total first, so 2 free copies of 5 read as 5 and then 2, the reverse of
        // the English order.
        QTest::newRow("Urdu, two of five")
            << "ur" << with(5, 2) << "Dune, Frank Herbert, Fiction, 5 میں سے 2 نسخے دستیاب";
        QTest::newRow("Urdu, one of one")
            << "ur" << with(1, 1) << "Dune, Frank Herbert, Fiction, 1 میں سے 1 نسخہ دستیاب";
    }

    void rowsTellTheirTitle()
    {
        QFETCH(QString, language);
        QFETCH(Json, book);
        QFETCH(QString, text);
        // Chosen before the page opens, so the row is built in that language from the beginning.
        useKitTheme(language);
        app->fake.reply(QStringLiteral("GET"), booksPath, FakeReply::json(200, {{"data", Json::array({book})}}));
        open();
        // The accessible text joins the parts of the row with commas, so one comparison covers
        // title, author, category and badge.
        QCOMPARE(screen()->list()->recordDelegate()->rowAccessibleText(0), text);
    }

    // Under Urdu the page mirrors, and its English-only texts stay English.
    void urduMirrorsAndKeepsEnglishTexts()
    {
        useKitTheme(QStringLiteral("ur"));
        open();
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(screen()->categoryChip()->text(), QStringLiteral("Category"));
        QCOMPARE(screen()->availableChip()->text(), QStringLiteral("Available now"));
        QCOMPARE(screen()->countLine()->text(), QStringLiteral("42 titles"));
        // The English line reads left to right, placed at the start of the Urdu page.
        QCOMPARE(screen()->countLine()->layoutDirection(), Qt::LeftToRight);
        // The label itself runs left to right, so its alignment is not mirrored; the right edge,
        // where an Urdu page starts, has to be set outright.
        QVERIFY(screen()->countLine()->alignment().testFlag(Qt::AlignRight));
    }
};

// Supplies main() with an application object. The .moc include below is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestBooksScreen)
#include "tst_books_screen.moc"
