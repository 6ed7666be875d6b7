/*
 * Drives the add-copies page inside the staff shell: looking up an ISBN, filling in the form,
 * choosing a rack and a photo, and saving. The fake service plays the server, so a test sets the
 * answers first, opens the page with open(), acts through its widgets and then reads both the page
 * and the recorded requests. The helpers wait for each asynchronous step to end, because the next
 * one depends on its result. What a save sends follows from the last valid lookup: a catalogue
 * match goes as an id, anything else as the form's fields. The later tests cover refused requests
 * and what becomes of the page after a successful save.
 */
#include <QtTest>

#include "models/staff/staff_route_args.h"
#include "platform/image_picker.h"
#include "platform/platform_services.h"
#include "route/route_names.h"
#include "support/hardware_keyboard.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/circulation/add_copy/staff_add_copy_parts.h"
#include "views/staff/circulation/add_copy/staff_add_copy_screen.h"
#include "views/staff/circulation/staff_copy_screen.h"
#include "views/staff/circulation/staff_scan_screen.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

// The lookup answers and server errors travel as test data columns, which need Json known to the
// meta-type system. Declared at global scope, as the macro requires.
Q_DECLARE_METATYPE(Json)

namespace {

// An image picker that hands back a prepared file, as a user choosing one would.
class FakeImagePicker : public ImagePicker
{
public:
    // Has to be set before the pick is started, since pickImage() hands back whatever is here at
    // that moment.
    QString path;
    // The helper below therefore takes its picture through the gallery button.
    bool hasCamera() const override { return false; }
    // Finishes at once without a dialog. The result holds a value even for an empty path, so this
    // picker cannot play a cancelled choice.
    QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest) override { co_return path; }
};

// "BOOK" is neither first nor in lower case, so a default of id 2 shows that the name was matched
// regardless of case and not just taken from the top.
const Json bookTypes = Json::array(
    {Json{{"id", 1}, {"name", "Magazine"}}, Json{{"id", 2}, {"name", "BOOK"}}, Json{{"id", 3}, {"name", "Map"}}});
const Json languages = Json::array({Json{{"id", 4}, {"name", "Urdu"}}, Json{{"id", 5}, {"name", "English"}}});

// The answers of the ISBN lookup.
Json matchAnswer(bool withCover, qint64 held = 2)
{
    // A match is known by its title object. The id 88 is what a save sends as generic_book_id in
    // place of the form's fields.
    Json title = {{"id", 88}, {"title", "Basti"}, {"authors", {"Intizar Husain"}}};
    // With a cover of its own the page hides its cover section, so both variants are needed.
    if (withCover)
        title["cover_url"] = "http://127.0.0.1:1/basti.jpg";
    return Json{{"title", title}, {"copies_in_my_libraries", held}};
}

Json detailsAnswer()
{
    // Metadata without a catalogue id: the page fills its form from it. The last entries of the
    // expected bodies, such as page_count and google_book_id, come from here and not from anything
    // typed.
    return Json{{"metadata",
                 {{"title", "Aag ka Darya"},
                  {"authors", {"Qurratulain Hyder", "Nadeem Aslam"}},
                  {"publisher", "Sang-e-Meel"},
                  {"publication_year", 1959},
                  {"description", "A river of fire."},
                  {"page_count", 412},
                  {"cover_image_url", "http://127.0.0.1:1/darya.jpg"},
                  {"google_book_id", "g-9"}}},
                {"providers_available", true}};
}

Json nothingAnswer(bool providers)
{
    // The metadata is null either way. The flag tells "nothing found" from "lookup unavailable",
    // which differ in their note.
    return Json{{"metadata", nullptr}, {"providers_available", providers}};
}

// Compares bodies as text, so the order of the keys counts as well as their values. A request
// without a JSON body gives an empty string and so fails against any expected body.
QString dumped(const std::optional<Json>& json)
{
    return json ? QString::fromStdString(json->dump()) : QString();
}

}  // namespace

// The add-copies page in the wide staff area over the fake service.
class TestStaffAddCopyScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StaffCirculationFixture> app;
    // Built on the fixture's window, so it goes before the fixture in cleanup().
    std::unique_ptr<HardwareKeyboard> keys;

    OverlayHost* overlays() const { return OverlayHost::of(&app->window); }
    // Reads the record afresh at each call, so it can be used as a condition in a wait. The list
    // covers the current test alone, as init() makes a new service.
    QList<RecordedRequest> lookups() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/catalog/isbn"));
    }
    QList<RecordedRequest> saves() const
    {
        return app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("owner/copies"));
    }

    // Sets the answer for the lookups that follow. A delay keeps a lookup running long enough for
    // a test to act in between.
    void answerLookup(const Json& data, int delayMs = 0)
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/catalog/isbn"),
                        FakeReply::json(200, envelope(data)).withDelay(delayMs));
    }

    // The listed copies decide what a success does: the page opens the first one, or just closes
    // when there is none.
    void answerSave(const Json& copies, int delayMs = 0)
    {
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies"),
                        FakeReply::json(201, envelope({{"copies", copies}})).withDelay(delayMs));
    }

    // Serves the options and one room with one rack, opens the page and waits until it is ready
    // for input. The rack's id 12 is the shelf_id in the expected bodies. Returns null when the
    // page is not on top or its default type does not arrive, so callers check the result before
    // using it.
    StaffAddCopyScreen* open(const Json& types = bookTypes)
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/book-options"),
                        FakeReply::json(200, envelope({{"material_types", types}, {"languages", languages}})));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/libraries/7/rooms"),
                        FakeReply::json(200, {{"data", Json::array({Json{{"id", 3}, {"name", "Reading room"}}})}}));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/rooms/3/shelves"),
                        FakeReply::json(200, {{"data", Json::array({Json{{"id", 12}, {"name", "A-3"}}})}}));
        app->pages()->pushNamed(RouteNames::staffAddCopy);
        settle();
        auto* page = app->top<StaffAddCopyScreen>();
        // The default type comes with the options, after the page is up; a save before that would
        // lack material_type_id. Without types no default will come, so the wait is satisfied at
        // once.
        if (page && !waitUntil([&] { return page->materialType().has_value() || types.empty(); }))
            return nullptr;
        return page;
    }

    // Replaces the text and looks it up, returning when the page is idle again, whatever the
    // outcome. A failed check in a helper like this ends the helper and marks the test as failed,
    // but does not leave the calling test.
    void lookUp(StaffAddCopyScreen* page, const QString& isbn)
    {
        page->isbnField()->setText(isbn);
        page->lookUpButton()->click();
        // This works because the page counts as looking up from the click on; if that began later,
        // the wait would pass before the lookup had started.
        QVERIFY(waitUntil([&] { return !page->isLookingUp(); }));
        settle();
    }

    // Goes through the picker as a user would. The options of the rack are loaded when needed,
    // hence the wait for the sheet before its list is touched.
    void chooseRack(StaffAddCopyScreen* page)
    {
        page->rackCard()->click();
        QVERIFY(waitUntil([&] { return qobject_cast<OptionPickerSheet*>(overlays()->topOverlay()); }));
        auto* picker = qobject_cast<OptionPickerSheet*>(overlays()->topOverlay());
        // The fixture has a single rack, so the first row is the one with id 12.
        picker->list()->setCurrentIndex(picker->list()->model()->index(0, 0));
        QTest::keyClick(picker->list(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return page->rack().has_value(); }));
        settle();
    }

    void choosePhoto(StaffAddCopyScreen* page, const QString& path)
    {
        auto picker = std::make_shared<FakeImagePicker>();
        picker->path = path;
        // Registered before the buttons are pressed, because the page asks the platform for its
        // picker when a picture is wanted.
        PlatformServices::registerImagePicker(picker);
        page->coverPicker()->pickButton()->click();
        QVERIFY(waitUntil([&] { return overlays()->hasOpenOverlay(); }));
        // Found by object name inside the top overlay, so a button of the page below cannot be
        // taken by mistake.
        auto* gallery = overlays()->topOverlay()->findChild<QAbstractButton*>(QStringLiteral("staffPhotoGallery"));
        QVERIFY(gallery);
        gallery->click();
        QVERIFY(waitUntil([&] { return page->ownPhoto().has_value(); }));
        settle();
    }

    // Saves and waits until the request is in (or the page refused to send).
    void saveAndWait(StaffAddCopyScreen* page, qsizetype expectedSaves)
    {
        page->saveButton()->click();
        QVERIFY(waitUntil([&] { return saves().size() == expectedSaves; }));
        // A successful save may have replaced the page, which would leave the pointer dangling.
        // The left side is tested first, so the page is asked only while an add-copies page is on
        // top.
        QVERIFY(waitUntil([&] { return !app->top<StaffAddCopyScreen>() || !page->isSaving(); }));
        settle();
    }

private Q_SLOTS:
    void init()
    {
        // Set before the window is built. Called without a language, it also returns to English
        // should a test have stopped in Urdu.
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        // The tests are written for the wide layout, so a narrow shell fails here and not in some
        // later, less obvious check.
        QVERIFY(app->shell() && app->shell()->isWide());
        keys = std::make_unique<HardwareKeyboard>(app->window.windowHandle());
    }

    void cleanup()
    {
        // The keyboard holds the window's handle, so it goes before the fixture that owns the
        // window.
        keys.reset();
        app.reset();
    }

    // --- Opening and the ISBN

    void aScannerBurstLandsInTheFocusedField()
    {
        answerLookup(detailsAnswer());
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        QVERIFY2(page->isbnField()->lineEdit()->hasFocus(), "the ISBN field has the focus on opening");
        // An Urdu layout gives other letters at the scanner's keys; the field reads the
        // keys by position, and an ISBN-10 may end in X.
        keys->typeAs(QStringLiteral("059035342X"), QStringLiteral("۰۵۹۰۳۵۳۴۲ش"), 5);
        // The field shows the characters of the key positions, although the events carried Urdu
        // digits and a letter in place of X.
        QCOMPARE(page->isbnField()->text(), QStringLiteral("059035342X"));
        // Return ends the burst and must start the lookup without a click.
        keys->press(Qt::Key_Return);
        QVERIFY(waitUntil([&] { return lookups().size() == 1; }));
        QCOMPARE(lookups()[0].queryValue(QStringLiteral("isbn")), QStringLiteral("059035342X"));
        QVERIFY(waitUntil([&] { return page->lookupResult().has_value(); }));
    }

    // The ISBN field with its scan button, "Look up" beside it and the fields below
    // stand at one height.
    void theIsbnRowAndTheFieldsShareOneHeight()
    {
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        // The title field gives the measure for the others; no fixed pixel value is expected, so
        // the theme may change it.
        const int height = page->titleField()->boxHeight();
        QCOMPARE(page->isbnField()->boxHeight(), height);
        QCOMPARE(page->lookUpButton()->height(), height);
        QCOMPARE(page->materialTypeField()->boxHeight(), height);
        QCOMPARE(page->yearField()->boxHeight(), height);
    }

    void aBlankIsbnSendsNothing()
    {
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        // Blanks count as no ISBN once trimmed. Both ways of starting a lookup are tried, since
        // each could miss that check.
        page->isbnField()->setText(QStringLiteral("   "));
        page->lookUpButton()->click();
        QTest::keyClick(page->isbnField()->lineEdit(), Qt::Key_Return);
        settle();
        QVERIFY(lookups().isEmpty());
        QVERIFY(!page->isLookingUp());
    }

    // --- The lookup's outcomes and what each sends

    void lookupOutcomes_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("coverShown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        // The form as typed before the lookup: a title, a year, and the default type.
        const QString typedBody = QString::fromStdString(Json{
            {"shelf_id", 12},
            {"copies", 1},
            {"condition", "Good"},
            {"title", "Typed"},
            {"author_names", Json::array()},
            {"isbn", "9789690000001"},
            {"publication_year", 2001},
            {"material_type_id", 2}}.dump());
        // Nothing typed is sent: the title and the year stay in the hidden form while the body
        // names the book by its id. Without a cover in the catalogue the cover section stays, so
        // that a photo can be added.
        QTest::newRow("a catalogue match")
            << matchAnswer(false) << true << QString() << true << "Typed"
            << QStringLiteral(R"({"shelf_id":12,"copies":1,"condition":"Good","generic_book_id":88})");
        // The match brings its own cover, so the section for adding one is hidden. The body is the
        // same as without it.
        QTest::newRow("a match with its cover")
            << matchAnswer(true) << true << QString() << false << "Typed"
            << QStringLiteral(R"({"shelf_id":12,"copies":1,"condition":"Good","generic_book_id":88})");
        // What was found replaces what was typed: "Typed" becomes "Aag ka Darya" and 2001 becomes
        // 1959. Material type 2 stays, because the lookup gives none.
        QTest::newRow("details found") << detailsAnswer() << false << "Details found. Check them and save." << true
                                       << "Aag ka Darya"
                                       << QString::fromStdString(Json{
                                              {"shelf_id", 12},
                                              {"copies", 1},
                                              {"condition", "Good"},
                                              {"title", "Aag ka Darya"},
                                              {"author_names", {"Qurratulain Hyder", "Nadeem Aslam"}},
                                              {"isbn", "9789690000001"},
                                              {"publisher", "Sang-e-Meel"},
                                              {"publication_year", 1959},
                                              {"material_type_id", 2},
                                              {"description", "A river of fire."},
                                              {"page_count", 412},
                                              {"cover_image_url", "http://127.0.0.1:1/darya.jpg"},
                                              {"google_book_id",
                                               "g-9"}}.dump());
        // With nothing found the typed values are kept and sent, together with the ISBN that was
        // looked up.
        QTest::newRow("nothing found") << nothingAnswer(true) << false
                                       << "No details found for this ISBN. Fill in the title below." << true << "Typed"
                                       << typedBody;
        // Sends the same body as "nothing found"; the two rows differ in the note alone.
        QTest::newRow("lookup unavailable")
            << nothingAnswer(false) << false << "Book lookup is unavailable right now. Fill in the details below."
            << true << "Typed" << typedBody;
    }

    void lookupOutcomes()
    {
        QFETCH(Json, answer);
        QFETCH(bool, panel);
        QFETCH(QString, note);
        QFETCH(bool, coverShown);
        QFETCH(QString, title);
        QFETCH(QString, body);
        answerLookup(answer);
        answerSave(Json::array({copyJson(90)}));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        // Typed before the lookup, so that each row shows whether its outcome keeps or replaces
        // the form's values.
        page->titleField()->setText(QStringLiteral("Typed"));
        page->yearField()->setText(QStringLiteral("2001"));
        // The blanks around the number must be gone in the query and in the saved body.
        lookUp(page, QStringLiteral(" 9789690000001 "));
        QCOMPARE(lookups()[0].queryValue(QStringLiteral("isbn")), QStringLiteral("9789690000001"));
        QCOMPARE(page->matchPanel() != nullptr, panel);
        if (panel)
            QCOMPARE(page->matchPanel()->countLabel()->text(),
                     QStringLiteral("2 of this book in your libraries. This adds more."));
        // The form and the match panel exclude each other: a book is saved either by its id or by
        // its fields.
        QCOMPARE(page->detailsSection()->isVisible(), !panel);
        QCOMPARE(page->coverSection()->isVisible(), coverShown);
        QCOMPARE(page->lookupNote() ? page->lookupNote()->text() : QString(), note);
        QCOMPARE(page->titleField()->text(), title);
        chooseRack(page);
        saveAndWait(page, 1);
        // The whole body is compared, so an additional or missing key fails as well.
        QCOMPARE(dumped(saves()[0].json()), body);
    }

    void theMatchCountsWhatTheLibrariesHold_data()
    {
        QTest::addColumn<qint64>("held");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("urdu");
        // Zero has a sentence of its own; 1 gives "another" and larger counts give "more". The
        // Urdu verb changes between one and several too.
        QTest::newRow("none") << qint64(0) << "None of this book in your libraries yet. This adds the first one."
                              << QStringLiteral("یہ کتاب ابھی آپ کی لائبریریوں میں نہیں۔ یہ پہلی شامل کرے گا۔");
        QTest::newRow("one") << qint64(1) << "1 of this book in your libraries. This adds another."
                             << QStringLiteral("یہ کتاب آپ کی لائبریریوں میں 1 ہے۔ یہ ایک اور شامل کرے گا۔");
        QTest::newRow("three") << qint64(3) << "3 of this book in your libraries. This adds more."
                               << QStringLiteral("یہ کتاب آپ کی لائبریریوں میں 3 ہیں۔ یہ مزید شامل کرے گا۔");
    }

    void theMatchCountsWhatTheLibrariesHold()
    {
        QFETCH(qint64, held);
        QFETCH(QString, english);
        QFETCH(QString, urdu);
        // The text is a function of the count and the current language, so no page is opened for
        // it.
        QCOMPARE(staffCatalogueCountText(held), english);
        useKitTheme(QStringLiteral("ur"));
        QCOMPARE(staffCatalogueCountText(held), urdu);
        // Back to English for whatever runs next.
        useKitTheme();
    }

    void notThisBookShowsTheFormAndSendsIt()
    {
        // The match with a cover is used because it hides the cover section; its return after the
        // button is then visible.
        answerLookup(matchAnswer(true));
        answerSave(Json::array({copyJson(90)}));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        lookUp(page, QStringLiteral("9789690000001"));
        QVERIFY(!page->coverSection()->isVisible());
        // Turns the match down: from here on the book is a new title, and the form has to be
        // filled in by hand.
        page->matchPanel()->notThisButton()->click();
        settle();
        QVERIFY(!page->matchPanel());
        QVERIFY(page->detailsSection()->isVisible());
        QVERIFY(page->coverSection()->isVisible());
        QVERIFY2(page->titleField()->text().isEmpty(), "nothing is copied from the match");
        typeInto(page->titleField(), QStringLiteral("Another Basti"));
        chooseRack(page);
        saveAndWait(page, 1);
        const QString sent = dumped(saves()[0].json());
        // With the id still in the body the server would add copies of the very book that was
        // turned down.
        QVERIFY(!sent.contains(QLatin1String("generic_book_id")));
        QVERIFY(sent.contains(QLatin1String(R"("title":"Another Basti")")));
    }

    void aFailedLookupAfterAMatchDropsIt()
    {
        answerLookup(matchAnswer(false));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        lookUp(page, QStringLiteral("9789690000001"));
        QVERIFY(page->usesMatch());
        // From now on the lookup fails. Asking for the same ISBN again is possible because the
        // first lookup has ended.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/catalog/isbn"),
                        FakeReply::json(422, {{"message", "Lookup broke"}}));
        lookUp(page, QStringLiteral("9789690000001"));
        // Had the match stayed, a save would still use id 88 although the latest lookup gave no
        // result.
        QVERIFY(!page->usesMatch());
        QVERIFY(!page->matchPanel());
        QVERIFY(page->detailsSection()->isVisible());
        QVERIFY(page->errorBanner()->isVisible());
        QCOMPARE(page->errorBanner()->message(), QStringLiteral("Lookup broke"));
    }

    // --- Latest lookup wins; the ISBN owns its result

    void onlyTheLatestLookupCounts()
    {
        // The first answer (a match) comes after the second (details).
        int asked = 0;
        // Answers by order of arrival: the first request gets the match after 500 ms, later ones
        // get the details at once. The older answer thus comes last.
        app->fake.on(QStringLiteral("GET"), QStringLiteral("owner/catalog/isbn"), [&asked](const RecordedRequest&) {
            return ++asked == 1 ? FakeReply::json(200, envelope(matchAnswer(false))).withDelay(500)
                                : FakeReply::json(200, envelope(detailsAnswer()));
        });
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        page->isbnField()->setText(QStringLiteral("9789690000001"));
        page->lookUpButton()->click();
        QVERIFY(page->isLookingUp());
        QVERIFY2(!page->lookUpButton()->isEnabled(), "Look up waits while its lookup runs");
        QVERIFY(page->scanButton()->isEnabled());
        // Enter on the same ISBN asks nothing again: its answer is on its way.
        QTest::keyClick(page->isbnField()->lineEdit(), Qt::Key_Return);
        // Leaves time for a second request to show up, if Return had sent one.
        QTest::qWait(100);
        QCOMPARE(lookups().size(), 1);
        // Another ISBN starts a second one all the same.
        page->isbnField()->setText(QStringLiteral("9789690000002"));
        QTest::keyClick(page->isbnField()->lineEdit(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return lookups().size() == 2; }));
        QVERIFY(waitUntil([&] { return page->lookupResult().has_value(); }));
        // Lasts beyond the 500 ms of the first answer, so that it has come in before the checks
        // below.
        QTest::qWait(700);
        QVERIFY2(!page->usesMatch(), "the older answer is dropped");
        QCOMPARE(page->titleField()->text(), QStringLiteral("Aag ka Darya"));
        // The late answer must not upset the busy state either: the page is idle and the button
        // usable again.
        QVERIFY(!page->isLookingUp());
        QVERIFY(page->lookUpButton()->isEnabled());
    }

    void aScannedIsbnIsLookedUpAtOnce()
    {
        answerLookup(matchAnswer(false));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        page->scanButton()->click();
        QVERIFY(waitUntil([&] { return app->top<StaffScanScreen>() != nullptr; }));
        // The scan page is told to read an ISBN and not to act on what it finds, so that the
        // number comes back to this page.
        QVERIFY(app->top<StaffScanScreen>()->args().mode == StaffScanMode::Isbn);
        QVERIFY(app->top<StaffScanScreen>()->args().intent == StaffScanIntent::Any);
        // Closing the scan page with a value stands for a successful scan. The page has to take it
        // over and start the lookup without a click.
        app->pages()->pop(QVariant(QStringLiteral("9789690000001")));
        QVERIFY(waitUntil([&] { return page->usesMatch(); }));
        QCOMPARE(page->isbnField()->text(), QStringLiteral("9789690000001"));
        QCOMPARE(lookups().size(), 1);
    }

    void anEditedIsbnDropsTheResult_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::newRow("a match") << matchAnswer(true);
        QTest::newRow("details") << detailsAnswer();
    }

    void anEditedIsbnDropsTheResult()
    {
        QFETCH(Json, answer);
        // Both kinds of result are tried, because a match leaves the form empty while details fill
        // it.
        answerLookup(answer);
        answerSave(Json::array({copyJson(90)}));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        lookUp(page, QStringLiteral("9789690000001"));
        QVERIFY(page->lookupResult());
        // Blanks around it change nothing: the trimmed ISBN is the same.
        page->isbnField()->lineEdit()->setFocus();
        // Moves the cursor to the end without selecting, so that the keys below change the last
        // characters and do not replace the whole number.
        page->isbnField()->lineEdit()->end(false);
        QTest::keyClick(page->isbnField()->lineEdit(), Qt::Key_Space);
        QVERIFY(page->lookupResult());
        QTest::keyClick(page->isbnField()->lineEdit(), Qt::Key_Backspace);
        // The first Backspace took the blank away; this one removes the final 1, and the 2 typed
        // next makes the number 9789690000002.
        QTest::keyClick(page->isbnField()->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(page->isbnField()->lineEdit(), QStringLiteral("2"));
        QVERIFY(!page->lookupResult());
        QVERIFY(!page->matchPanel());
        QVERIFY(!page->lookupNote());
        QVERIFY(page->detailsSection()->isVisible());
        // After a match the title is still empty and a save would be refused; after details it is
        // already filled.
        if (page->titleField()->text().isEmpty())
            page->titleField()->setText(QStringLiteral("Typed"));
        chooseRack(page);
        saveAndWait(page, 1);
        const QString sent = dumped(saves()[0].json());
        QVERIFY(sent.contains(QLatin1String(R"("isbn":"9789690000002")")));
        // In this test these values can come only from the dropped answer. Sent with the new ISBN
        // they would describe another book.
        for (const char* key : {"generic_book_id", "description", "page_count", "cover_image_url", "google_book_id"})
            QVERIFY2(!sent.contains(QLatin1String(key)), key);
    }

    void anAnswerForAnIsbnNoLongerTypedIsDropped()
    {
        // The delay keeps the answer on its way while the field is changed.
        answerLookup(matchAnswer(false), 400);
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        page->isbnField()->setText(QStringLiteral("9789690000001"));
        page->lookUpButton()->click();
        page->isbnField()->setText(QStringLiteral("9789690000009"));
        // The lookup does end, but its answer belongs to the number ending in 1 while the field
        // now ends in 9, so nothing of it is shown.
        QVERIFY(waitUntil([&] { return !page->isLookingUp(); }));
        QVERIFY(!page->lookupResult());
        QVERIFY(!page->usesMatch());
    }

    // --- The form's own rules

    void theMaterialTypeDefault_data()
    {
        QTest::addColumn<Json>("types");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("\"book\" in any case") << bookTypes << "BOOK";
        // Neither name is "book", so the first type in the server's order is taken.
        QTest::newRow("else the first") << Json::array(
            {Json{{"id", 1}, {"name", "Magazine"}}, Json{{"id", 3}, {"name", "Map"}}})
                                        << "Magazine";
        QTest::newRow("no types") << Json::array() << QString();
    }

    void theMaterialTypeDefault()
    {
        QFETCH(Json, types);
        QFETCH(QString, chosen);
        StaffAddCopyScreen* page = open(types);
        QVERIFY(page);
        // With no types open() does not wait for the options, so this gives them time to arrive.
        settle();
        QCOMPARE(page->materialType() ? page->materialType()->name : QString(), chosen);
        QCOMPARE(page->materialTypeField()->text(), chosen);
        // Unlike the type, the language starts unchosen, as a wrong guess would be saved
        // unnoticed.
        QVERIFY(!page->language());
    }

    void thePickersWorkFromTheKeyboard()
    {
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        // The field has to open its picker from the focus and Return alone, without the mouse.
        page->languageField()->editor()->setFocus();
        QTest::keyClick(page->languageField()->editor(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return qobject_cast<OptionPickerSheet*>(overlays()->topOverlay()); }));
        auto* picker = qobject_cast<OptionPickerSheet*>(overlays()->topOverlay());
        QCOMPARE(picker->visibleLabels(), (QStringList{"Urdu", "English"}));
        // Row 1 is "English". Taking the second row shows that the chosen one counts and not just
        // the first.
        picker->list()->setCurrentIndex(picker->list()->model()->index(1, 0));
        QTest::keyClick(picker->list(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return page->language().has_value(); }));
        QCOMPARE(page->languageField()->text(), QStringLiteral("English"));
        // The condition chips answer Space.
        AppChoiceChip* fair = page->conditionChips().at(1);
        fair->setFocus();
        QTest::keyClick(fair, Qt::Key_Space);
        QCOMPARE(page->condition(), QStringLiteral("Fair"));
        QVERIFY(fair->isSelected());
        // The chips are exclusive: choosing "Fair" must clear the first one.
        QVERIFY(!page->conditionChips().at(0)->isSelected());
    }

    void validation_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("titleError");
        QTest::addColumn<QString>("yearError");
        // Blanks count as a missing title. The empty year gives no error, so the year may be left
        // out.
        QTest::newRow("no title") << "  "
                                  << ""
                                  << "Required" << QString();
        QTest::newRow("three digits") << "Basti"
                                      << "198" << QString() << "Use 4 digits";
        // Both messages appear in one go; the first error does not end the check.
        QTest::newRow("both") << ""
                              << "1"
                              << "Required"
                              << "Use 4 digits";
    }

    void validation()
    {
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, titleError);
        QFETCH(QString, yearError);
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        // With a rack chosen, only the title and the year can stop the save.
        chooseRack(page);
        page->titleField()->setText(title);
        page->yearField()->setText(year);
        // Nothing is checked while typing.
        QVERIFY(!page->titleField()->errorText());
        page->saveButton()->click();
        settle();
        QCOMPARE(page->titleField()->errorText().value_or(QString()), titleError);
        QCOMPARE(page->yearField()->errorText().value_or(QString()), yearError);
        // The page has to catch these errors itself, before anything is sent.
        QVERIFY(saves().isEmpty());
    }

    void theYearTakesFourDigitsAtMost()
    {
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        // The letter and the dash are dropped, which leaves 1, 9, 7, 4 and 5; the fifth digit no
        // longer fits, so 1974 remains.
        typeInto(page->yearField(), QStringLiteral("19a7-45"));
        QCOMPARE(page->yearField()->text(), QStringLiteral("1974"));
    }

    void noRackNoRequest()
    {
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        // A valid title leaves the rack as the one thing missing.
        page->titleField()->setText(QStringLiteral("Basti"));
        page->saveButton()->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), QStringLiteral("Choose the Rack for the new books."));
        QVERIFY(app->toast()->isError());
        settle();
        QVERIFY(saves().isEmpty());
    }

    void theStepper()
    {
        answerSave(Json::array({copyJson(90), copyJson(91), copyJson(92)}));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        StaffCountStepper* stepper = page->stepper();
        // One copy is the least, so the stepper cannot go down from the start.
        QVERIFY(!stepper->minusButton()->isEnabled());
        QCOMPARE(stepper->minusButton()->accessibleName(), QStringLiteral("One fewer"));
        QCOMPARE(stepper->plusButton()->accessibleName(), QStringLiteral("One more"));
        QCOMPARE(page->saveButton()->label(), QStringLiteral("Add 1 book"));
        // An accession number belongs to one copy. It is typed here to see what becomes of it when
        // the count goes to two and back.
        page->accessionField()->setText(QStringLiteral("AC-1"));
        stepper->plusButton()->click();
        QCOMPARE(page->copies(), 2);
        QCOMPARE(page->saveButton()->label(), QStringLiteral("Add 2 books"));
        QVERIFY(!page->accessionField()->isVisibleTo(page));
        stepper->minusButton()->click();
        QCOMPARE(page->copies(), 1);
        QVERIFY(page->accessionField()->isVisibleTo(page));
        QVERIFY2(page->accessionField()->text().isEmpty(), "the number of one copy does not come back");
        // Space on a focused button steps; up to 50 and no further.
        stepper->plusButton()->setFocus();
        QTest::keyClick(stepper->plusButton(), Qt::Key_Space);
        QVERIFY(waitUntil([&] { return page->copies() == 2; }));
        // From 2 it takes 48 clicks to reach 50. The limit of 60 keeps the loop finite even if the
        // button were never disabled.
        for (int i = 0; i < 60 && stepper->plusButton()->isEnabled(); ++i)
            stepper->plusButton()->click();
        QCOMPARE(page->copies(), 50);
        QVERIFY(!stepper->plusButton()->isEnabled());
        // A disabled button cannot keep the focus, so at the upper end it has to pass to the other
        // one.
        QVERIFY2(stepper->minusButton()->hasFocus(), "the keyboard stays on the stepper");
        stepper->minusButton()->click();
        QCOMPARE(page->copies(), 49);
        while (page->copies() > 3)
            stepper->minusButton()->click();
        page->titleField()->setText(QStringLiteral("Basti"));
        chooseRack(page);
        saveAndWait(page, 1);
        const Json sent = *saves()[0].json();
        QCOMPARE(sent["copies"].get<int>(), 3);
        // Several copies cannot share one number, so the key is left out altogether and not sent
        // empty.
        QVERIFY(!sent.contains("accession_number"));
    }

    // --- The photo

    void anOwnPhotoGoesAsAFormPart()
    {
        // Removes the folder when the test ends, after the save has been answered.
        QTemporaryDir folder;
        const QString photo = folder.filePath(QStringLiteral("cover.jpg"));
        QImage(40, 60, QImage::Format_RGB32).save(photo, "JPEG");
        // The details bring an online cover, so the test shows that an own photo takes its place.
        answerLookup(detailsAnswer());
        answerSave(Json::array({copyJson(90)}));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        lookUp(page, QStringLiteral("9789690000001"));
        QCOMPARE(page->coverPicker()->noteLabel()->text(),
                 QStringLiteral("Cover from the online lookup. Take a photo to use your own instead."));
        choosePhoto(page, photo);
        QCOMPARE(page->coverPicker()->noteLabel()->text(), QStringLiteral("This photo will be the book's cover."));
        QVERIFY(page->coverPicker()->removeButton());
        chooseRack(page);
        saveAndWait(page, 1);
        const RecordedRequest sent = saves()[0];
        // With a file the same fields go as form parts and not as JSON. The authors become one
        // part each under author_names[], and cover_image_url is missing because the photo
        // replaces it, while google_book_id stays.
        QCOMPARE(sent.formParts(),
                 (QStringList{"shelf_id=12", "copies=1", "condition=Good", "title=Aag ka Darya",
                              "author_names[]=Qurratulain Hyder", "author_names[]=Nadeem Aslam", "isbn=9789690000001",
                              "publisher=Sang-e-Meel", "publication_year=1959", "material_type_id=2",
                              "description=A river of fire.", "page_count=412", "google_book_id=g-9",
                              "cover_image@cover.jpg"}));
    }

    void aRemovedPhotoIsNotSent()
    {
        QTemporaryDir folder;
        const QString photo = folder.filePath(QStringLiteral("cover.jpg"));
        QImage(40, 60, QImage::Format_RGB32).save(photo, "JPEG");
        answerSave(Json::array({copyJson(90)}));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        choosePhoto(page, photo);
        page->coverPicker()->removeButton()->click();
        settle();
        QVERIFY(!page->ownPhoto());
        QCOMPARE(page->coverPicker()->noteLabel()->text(),
                 QStringLiteral("No cover yet. A photo helps members find the book."));
        page->titleField()->setText(QStringLiteral("Basti"));
        chooseRack(page);
        saveAndWait(page, 1);
        // Without a photo the page goes back to a plain JSON body with no form parts.
        QVERIFY(saves()[0].parts.isEmpty());
        QVERIFY(saves()[0].json());
    }

    void aPhotoThatCannotBeReadAtSaveTime()
    {
        QTemporaryDir folder;
        const QString photo = folder.filePath(QStringLiteral("cover.jpg"));
        QImage(40, 60, QImage::Format_RGB32).save(photo, "JPEG");
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        choosePhoto(page, photo);
        page->titleField()->setText(QStringLiteral("Basti"));
        chooseRack(page);
        // The file disappears between choosing and saving, when the page holds no more than its
        // path.
        QVERIFY(QFile::remove(photo));
        page->saveButton()->click();
        settle();
        QVERIFY(saves().isEmpty());
        // The page has to be usable again after this failure, though no request was sent whose
        // answer could end the saving state.
        QVERIFY(!page->isSaving());
        QVERIFY(page->saveButton()->isEnabled());
        QVERIFY(page->errorBanner()->isVisible());
        QCOMPARE(page->errorBanner()->message(),
                 QStringLiteral("The cover photo can no longer be read. Choose it again or remove it."));
        // The choice is kept, so the librarian can still remove it or pick another file.
        QCOMPARE(page->ownPhoto(), std::optional<QString>(photo));
        QVERIFY(page->coverPicker()->removeButton());
    }

    // --- Failures

    void saveFailures_data()
    {
        QTest::addColumn<Json>("lookup");
        QTest::addColumn<Json>("errors");
        QTest::addColumn<QString>("titleError");
        QTest::addColumn<QString>("rackError");
        QTest::addColumn<QString>("banner");
        // Both fields are on screen, so each shows its own message and the banner stays hidden.
        QTest::newRow("under their fields")
            << nothingAnswer(true) << Json{{"title", {"Too long."}}, {"shelf_id", {"This Rack is full."}}}
            << "Too long."
            << "This Rack is full." << QString();
        // The match hides the title field and "series" has none, so neither message has a place of
        // its own. The banner joins the messages of one field with a comma and puts each field on
        // a line.
        QTest::newRow("a field not on screen: the banner has the whole text")
            << matchAnswer(false) << Json{{"title", {"Too long.", "Odd."}}, {"series", {"Unknown."}}} << QString()
            << QString() << "Too long., Odd.\nUnknown.";
        // A null value stands for an answer without an errors key; the general message is all
        // there is to show.
        QTest::newRow("no field errors") << nothingAnswer(true) << Json() << QString() << QString()
                                         << "The given data was invalid.";
    }

    void saveFailures()
    {
        QFETCH(Json, lookup);
        QFETCH(Json, errors);
        QFETCH(QString, titleError);
        QFETCH(QString, rackError);
        QFETCH(QString, banner);
        answerLookup(lookup);
        Json answer{{"message", "The given data was invalid."}};
        // The key is left out for null, so that the page meets an answer that does not have it and
        // not one with an empty value.
        if (!errors.is_null())
            answer["errors"] = errors;
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies"), FakeReply::json(422, answer));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        lookUp(page, QStringLiteral("9789690000001"));
        // Needed where the form is shown. With a match the text goes into the hidden field and is
        // not sent.
        page->titleField()->setText(QStringLiteral("Basti"));
        chooseRack(page);
        saveAndWait(page, 1);
        QCOMPARE(page->titleField()->errorText().value_or(QString()), titleError);
        QCOMPARE(page->rackError()->isVisible() ? page->rackError()->text() : QString(), rackError);
        QCOMPARE(page->errorBanner()->isVisible() ? page->errorBanner()->message() : QString(), banner);
        QCOMPARE(page->errorBanner()->title(), QStringLiteral("Couldn't add the book"));
        QVERIFY(!page->isSaving());
        QCOMPARE(page->saveButton()->label(), QStringLiteral("Add 1 book"));
        // A validation error must not be taken for an expired session.
        QCOMPARE(app->sessionDialog->shown, 0);
        // An edit takes the field's message and the banner away.
        if (page->detailsSection()->isVisible()) {
            typeInto(page->titleField(), QStringLiteral("!"));
            QVERIFY(!page->titleField()->errorText());
        } else {
            // With a match the title field is hidden, so the accession field, still on screen,
            // takes the edit. An edit anywhere in the form must clear the banner.
            typeInto(page->accessionField(), QStringLiteral("A"));
        }
        QVERIFY(!page->errorBanner()->isVisible());
    }

    void lookupFailures_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("isbnError");
        QTest::addColumn<QString>("banner");
        QTest::newRow("an ISBN error goes under the field")
            << Json{{"message", "Invalid."}, {"errors", {{"isbn", {"Not a valid ISBN."}}}}} << "Not a valid ISBN."
            << QString();
        // "code" has no field here, so the banner shows its text. The specific message is
        // preferred to the general "Invalid.".
        QTest::newRow("an error of no field on screen")
            << Json{{"message", "Invalid."}, {"errors", {{"code", {"Unknown code."}}}}} << QString() << "Unknown code.";
        // With no field errors at all the general message is used.
        QTest::newRow("a message alone") << Json{{"message", "Too many lookups."}} << QString() << "Too many lookups.";
    }

    void lookupFailures()
    {
        QFETCH(Json, answer);
        QFETCH(QString, isbnError);
        QFETCH(QString, banner);
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/catalog/isbn"), FakeReply::json(422, answer));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        // The page sends the short number and leaves judging it to the server; otherwise none of
        // these answers would be seen.
        lookUp(page, QStringLiteral("12345"));
        QCOMPARE(page->isbnField()->errorText().value_or(QString()), isbnError);
        QCOMPARE(page->errorBanner()->isVisible() ? page->errorBanner()->message() : QString(), banner);
        QVERIFY(!page->lookupResult());
        // Typing in the field takes the message away.
        typeInto(page->isbnField(), QStringLiteral("6"));
        QVERIFY(!page->isbnField()->errorText());
        QVERIFY(!page->errorBanner()->isVisible());
    }

    void aRefusedTokenOnSaveOpensTheExpiryDialog()
    {
        // A 401 means that the token itself is refused, which is handled by the session dialog.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies"),
                        FakeReply::json(401, {{"message", "Unauthenticated."}}));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        page->titleField()->setText(QStringLiteral("Basti"));
        chooseRack(page);
        saveAndWait(page, 1);
        QVERIFY(waitUntil([&] { return app->sessionDialog->shown == 1; }));
        settle();
        // Checked again after settling, so that a second dialog opened a little later would be
        // noticed.
        QCOMPARE(app->sessionDialog->shown, 1);
        QVERIFY(!page->isSaving());
    }

    // --- Success

    void successReplacesThisPage()
    {
        answerSave(Json::array({copyJson(90), copyJson(91)}));
        // The copy page loads its own data when it opens, so its answer must be ready before the
        // save.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies/90"),
                        FakeReply::json(200, envelope({{"copy", copyJson(90)}, {"recent_loans", Json::array()}})));
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        // Taken with the page open, so its last entry is the page that the success has to replace.
        const QStringList before = app->pageRoutes();
        page->titleField()->setText(QStringLiteral("Basti"));
        chooseRack(page);
        saveAndWait(page, 1);
        QVERIFY(waitUntil([&] { return app->top<StaffCopyScreen>() != nullptr; }));
        // Two copies were added and the first in the answer, 90, is the one opened.
        QCOMPARE(app->top<StaffCopyScreen>()->args().copyId, 90);
        QStringList expected = before;
        // The stack keeps its depth: going back from the copy leads to where the librarian was
        // before, not to the old form.
        expected.last() = QStringLiteral("/staff_copy");
        QCOMPARE(app->pageRoutes(), expected);
        QCOMPARE(app->toast()->text(), QStringLiteral("2 books added"));
        QVERIFY(!app->toast()->isError());
    }

    void aPageOpenedAboveStaysOnTop()
    {
        // The delay leaves time to open another page before the answer comes.
        answerSave(Json::array({copyJson(90)}), 400);
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        const QStringList before = app->pageRoutes();
        page->titleField()->setText(QStringLiteral("Basti"));
        chooseRack(page);
        page->saveButton()->click();
        QVERIFY(waitUntil([&] { return saves().size() == 1 || page->isSaving(); }));
        // The librarian opens the scan page while the save runs.
        app->pages()->pushNamed(RouteNames::staffScan);
        settle();
        QVERIFY(waitUntil([&] { return app->pageRoutes().contains(QStringLiteral("/staff_copy")); }));
        QStringList expected = before;
        // The copy page takes the place of the form below the scan page, so the success does not
        // disturb what the librarian is doing on top.
        expected.last() = QStringLiteral("/staff_copy");
        expected << QStringLiteral("/staff_scan");
        QCOMPARE(app->pageRoutes(), expected);
        QVERIFY(app->top<StaffScanScreen>());
    }

    void noCopyListedClosesThePage()
    {
        // A success that names no copy leaves the page nothing to open.
        answerSave(Json::array());
        StaffAddCopyScreen* page = open();
        QVERIFY(page);
        QStringList before = app->pageRoutes();
        page->titleField()->setText(QStringLiteral("Basti"));
        chooseRack(page);
        saveAndWait(page, 1);
        QVERIFY(waitUntil([&] { return !app->pageRoutes().contains(QStringLiteral("/staff_add_copy")); }));
        // The form is closed and nothing takes its place, so the stack is one shorter. The toast
        // still gives the count from the answer, here 0.
        before.removeLast();
        QCOMPARE(app->pageRoutes(), before);
        QCOMPARE(app->toast()->text(), QStringLiteral("0 books added"));
    }
};

QTEST_MAIN(TestStaffAddCopyScreen)
#include "tst_staff_add_copy_screen.moc"
