/*
 * Drives the staff library form, for creating and for editing, through real key presses and
 * clicks, with a fake service answering its requests. A test first registers the replies it needs
 * on the fixture, then opens the form by route, fills it in, saves, and waits until the fake has
 * recorded the request or the screen has changed. It then checks the recorded method, path and
 * body, and what the form, the toast and the page stack show. The fixture is built anew for every
 * test, so replies and recorded requests do not carry over. The field rules are checked apart from
 * this, by calling the validators directly.
 */
#include <QtTest>

#include "models/staff/staff_route_args.h"
#include "platform/image_picker.h"
#include "platform/platform_services.h"
#include "providers/staff_state.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/library/staff_library_detail_screen.h"
#include "views/staff/library/staff_library_form_screen.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/option_picker.h"

#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

// Lets a Json value travel in a QVariant, which the "body" column of bodies_data and its QFETCH
// need.
Q_DECLARE_METATYPE(Json)

namespace {

// An image picker that hands back a prepared file, as a user choosing one would.
class FakeImagePicker : public ImagePicker
{
public:
    // Must be set before the picker is used. It is returned as a filled optional even when empty,
    // so this fake cannot play a user who cancels.
    QString path;
    bool hasCamera() const override { return false; }
    QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest) override { co_return path; }
};

// These two paths serve both to register replies and to count saves, so a reply and its count
// cannot drift apart.
const QString created = QStringLiteral("owner/libraries");
const QString seven = QStringLiteral("owner/libraries/7");

// The default ids match Pakistan (1) and Lahore (11) in citiesJson. Passing std::nullopt for one
// or both gives a library with incomplete ids, while the city name stays "Lahore" in either case.
StaffManagedLibrary editedLibrary(std::optional<qint64> countryId = 1, std::optional<qint64> cityId = 11)
{
    return StaffManagedLibrary{.id = 7,
                               .name = QStringLiteral("Central"),
                               .type = QStringLiteral("private"),
                               .description = QStringLiteral("Old reading room"),
                               .location = QStringLiteral("12 Mall Road"),
                               .countryId = countryId,
                               .cityId = cityId,
                               .city = QStringLiteral("Lahore"),
                               .contactPhone = QStringLiteral("042 111"),
                               .canEdit = true};
}

// The name differs from what the tests type, so a form that took over the answer would show
// "Saved". The id decides what follows a create: the detail page opens with it.
Json savedJson(qint64 id)
{
    return Json{{"id", id}, {"name", "Saved"}, {"can_edit", true}};
}

// Lahore (11) comes before Karachi (12) here, while the picker sorts by name. Row 0 is therefore
// Karachi with id 12, and row 1 is Lahore with id 11.
Json citiesJson()
{
    return Json{{"data",
                 {{"countries",
                   Json::array({Json{{"id", 1},
                                     {"name", "Pakistan"},
                                     {"city_options",
                                      Json::array({Json{{"id", 11}, {"name", "Lahore"}},
                                                   Json{{"id", 12}, {"name", "Karachi"}}})}}})}}}};
}

}  // namespace

// The library form in the staff area over the fake service.
class TestStaffLibraryForm : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init can build it and cleanup can destroy it around each test, while
    // the test object itself lives for the whole run.
    std::unique_ptr<StaffCirculationFixture> app;
    // Lives as long as the test object, so a photo written here is still on disk when the form
    // reads it for the upload. Later tests write over the same file name.
    QTemporaryDir folder;

    // Looks up the top page on each call instead of keeping a pointer, because a save can remove
    // or replace the form. It gives null while another kind of page is on top, which the waits
    // rely on.
    StaffLibraryFormScreen* form() const { return app->top<StaffLibraryFormScreen>(); }
    OverlayHost* overlays() const { return OverlayHost::of(&app->window); }

    // Without a library an invalid QVariant is passed, which opens the form for creating; with one
    // it opens for editing. The result of the push is dropped here, so editClosesWithTrue pushes
    // the page itself.
    void openForm(const std::optional<StaffManagedLibrary>& library)
    {
        app->pages()->pushNamed(QStringLiteral("/staff_library_form"),
                                library ? QVariant::fromValue(*library) : QVariant());
        QVERIFY(waitUntil([&] { return form() && form()->isVisible(); }));
    }

    // The picker lists the cities by name: Karachi, then Lahore.
    void pickCity(int row)
    {
        form()->cityField()->lineEdit()->setFocus();
        QTest::keyClick(form()->cityField()->lineEdit(), Qt::Key_Space);
        // The sheet may appear only after the city list has been fetched, so its arrival is
        // awaited. The cast also makes sure that the overlay on top is the picker and not another
        // one.
        QVERIFY(waitUntil([&] { return qobject_cast<OptionPickerSheet*>(overlays()->topOverlay()) != nullptr; }));
        auto* picker = qobject_cast<OptionPickerSheet*>(overlays()->topOverlay());
        picker->list()->setCurrentIndex(picker->list()->model()->index(row, 0));
        QTest::keyClick(picker->list(), Qt::Key_Return);
        // Callers read the field's text straight after this, so the sheet has to be gone and the
        // choice taken over first.
        QVERIFY(waitUntil([&] { return !overlays()->hasOpenOverlay(); }));
    }

    void pickPhoto()
    {
        const QString photo = folder.filePath(QStringLiteral("front.jpg"));
        // A real JPEG is written, so the form has an existing, readable picture to show and send.
        QImage(64, 36, QImage::Format_RGB32).save(photo, "JPEG");
        auto picker = std::make_shared<FakeImagePicker>();
        picker->path = photo;
        // Registered before the clicks, so that the gallery entry gets this file and opens no
        // system dialog.
        PlatformServices::registerImagePicker(picker);
        form()->photoBlock()->pickButton()->click();
        QVERIFY(waitUntil([&] { return overlays()->hasOpenOverlay(); }));
        overlays()->topOverlay()->findChild<QAbstractButton*>(QStringLiteral("staffPhotoGallery"))->click();
        // The picker answers through a coroutine, so the path may be set only some time after the
        // click.
        QVERIFY(waitUntil([&] { return form()->photoPath().has_value(); }));
    }

    // Walks through all recorded requests and keeps the latest match. Without a match it returns a
    // default RecordedRequest, so callers wait for saves() to reach the expected count first.
    RecordedRequest lastSave() const
    {
        RecordedRequest last;
        for (const RecordedRequest& request : app->fake.requests()) {
            // Comparing the end of the path allows for a prefix before it. A read of
            // "owner/libraries/40" matches neither ending, and the check for GET leaves out reads
            // of the same two paths.
            const bool library = request.path.endsWith(QLatin1String("owner/libraries"))
                || request.path.endsWith(QLatin1String("owner/libraries/7"));
            if (library && request.method != QLatin1String("GET"))
                last = request;
        }
        return last;
    }
    // Adds up the three ways a save can go out: POST for a new library, PUT for a plain edit, and
    // POST to the library's own path for an edit with a new photo. Failed saves count too, since
    // requests are counted and not answers.
    qsizetype saves() const
    {
        return app->fake.requestsTo(QStringLiteral("POST"), created).size()
            + app->fake.requestsTo(QStringLiteral("POST"), seven).size()
            + app->fake.requestsTo(QStringLiteral("PUT"), seven).size();
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. The city list is answered
    // by default, so only a test about its failure has to replace that reply.
    void init()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"), FakeReply::json(200, citiesJson()));
    }

    void cleanup()
    {
        // Lets outstanding events and answers run out while the window and the fake service still
        // exist; only then is the fixture destroyed.
        settle();
        app.reset();
    }

    // --- the rules

    void validation_data()
    {
        // Each row names a validator, its input and the expected message. An empty message means
        // that the value is accepted.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString tooLong = QStringLiteral("Use 255 characters or fewer.");
        const QString link = QStringLiteral("Enter a full link starting with https://");
        const QString mail = QStringLiteral("Enter a valid email address.");
        const QString phone = QStringLiteral("Please enter a valid phone number.");
        // The raw text is 257 characters long, but the limit applies after trimming: 255 remain
        // and pass, while the 256 of the next row do not.
        QTest::newRow("name of 255 after trimming") << "name"
                                                    << " " + QString(255, 'a') + " "
                                                    << "";
        QTest::newRow("name of 256") << "name" << QString(256, 'a') << tooLong;
        QTest::newRow("name of blanks") << "name"
                                        << "   "
                                        << "Please enter your library’s name.";
        QTest::newRow("phone of 20") << "phone" << QString(20, '1') << "";
        QTest::newRow("phone of 21") << "phone" << QString(21, '1') << phone;
        QTest::newRow("phone empty") << "phone"
                                     << ""
                                     << "";
        // The link is optional, and a value of blanks alone counts as empty, unlike in the name,
        // where blanks are refused.
        QTest::newRow("link empty") << "link"
                                    << " "
                                    << "";
        QTest::newRow("link https") << "link"
                                    << "https://maps.app.goo.gl/x1"
                                    << "";
        QTest::newRow("link http") << "link"
                                   << "http://maps.example.com"
                                   << "";
        // The scheme is matched without regard to case, and a host without a dot is enough.
        QTest::newRow("link scheme in capitals") << "link"
                                                 << "HTTPS://x"
                                                 << "";
        QTest::newRow("link without scheme") << "link"
                                             << "maps.example.com/x" << link;
        QTest::newRow("link of another scheme") << "link"
                                                << "ftp://maps.example.com" << link;
        QTest::newRow("link without host") << "link"
                                           << "https://" << link;
        QTest::newRow("e-mail empty") << "email"
                                      << ""
                                      << "";
        // Blanks around the address are ignored, while one inside it, as in the next row, makes it
        // invalid.
        QTest::newRow("e-mail") << "email"
                                << " desk@central.org "
                                << "";
        QTest::newRow("e-mail with a blank") << "email"
                                             << "desk @central.org" << mail;
        QTest::newRow("e-mail without @") << "email"
                                          << "desk.central.org" << mail;
        QTest::newRow("e-mail without a dot after @") << "email"
                                                      << "desk@central" << mail;
        QTest::newRow("e-mail with two @") << "email"
                                           << "a@b@c.org" << mail;
    }

    // Picks the validator by the field's name; whatever is not name, phone or link goes to the
    // e-mail rule, so a row for a new field needs its own branch here.
    void validation()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        std::optional<QString> result;
        if (field == QLatin1String("name"))
            result = validateLibraryName(value);
        else if (field == QLatin1String("phone"))
            result = validateLibraryPhone(value);
        else if (field == QLatin1String("link"))
            result = validateLibraryMapLink(value);
        else
            result = validateLibraryEmail(value);
        // The validators return no value for valid input. Mapping that to an empty string lets one
        // comparison serve valid and invalid rows alike.
        QCOMPARE(result.value_or(QString()), message);
    }

    // Two fields are wrong at once: the name is missing and the link has no scheme. Both must show
    // their message, and the focus goes to the name, the first of the two.
    void anInvalidFormSendsNothingAndFocusesItsFirstMessage()
    {
        openForm(std::nullopt);
        typeInto(form()->mapLinkField(), QStringLiteral("maps.example.com"));
        form()->saveButton()->click();
        // Gives a wrongly started request time to be recorded; otherwise the count of zero below
        // would prove little.
        settle();
        QCOMPARE(form()->nameField()->errorText(),
                 std::optional<QString>(QStringLiteral("Please enter your library’s name.")));
        QCOMPARE(form()->mapLinkField()->errorText(),
                 std::optional<QString>(QStringLiteral("Enter a full link starting with https://")));
        // The focus sits on the line edit inside the field, so the field is checked as an ancestor
        // and not as the focused widget itself.
        QVERIFY(form()->nameField()->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(saves(), 0);
        QVERIFY(!form()->isSaving());
    }

    // --- what is sent

    void bodies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Json>("body");
        // Empty text fields are sent as explicit nulls, whereas the city and country keys are left
        // out altogether when they are not known. The rows below tell these two cases apart.
        const Json null = nullptr;
        QTest::newRow("create") << "create"
                                << "POST"
                                << "owner/libraries"
                                << Json{{"name", "North Branch"}, {"type", "public"}, {"description", null},
                                        {"location", null},       {"map_link", null}, {"contact_email", null},
                                        {"contact_phone", null}};
        QTest::newRow("create with a city picked")
            << "create city"
            << "POST"
            << "owner/libraries" << Json{{"name", "North Branch"}, {"type", "private"}, {"description", null},
                                         {"location", null},       {"map_link", null},  {"contact_email", null},
                                         {"contact_phone", null},  {"country_id", 1},   {"city_id", 12}};
        QTest::newRow("edit: both ids sent again")
            << "edit"
            << "PUT"
            << "owner/libraries/7"
            << Json{{"name", "Central"},          {"type", "private"}, {"description", "Old reading room"},
                    {"location", "12 Mall Road"}, {"map_link", null},  {"contact_email", null},
                    {"contact_phone", "042 111"}, {"country_id", 1},   {"city_id", 11}};
        // The library has city 11 but no country. The ids travel as a pair, so neither key may
        // appear in the body.
        QTest::newRow("edit with one id only: neither")
            << "one id"
            << "PUT"
            << "owner/libraries/7"
            << Json{{"name", "Central"},          {"type", "private"}, {"description", "Old reading room"},
                    {"location", "12 Mall Road"}, {"map_link", null},  {"contact_email", null},
                    {"contact_phone", "042 111"}};
    }

    // Opens the form in the way the row's kind says, saves, and compares the single recorded
    // request with the row. Both create kinds share the prefix "create", which selects the
    // answer's id: 40 for them and 7 for edits.
    void bodies()
    {
        QFETCH(QString, kind);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Json, body);
        app->fake.reply(method, path, FakeReply::json(200, envelope(savedJson(kind.startsWith("create") ? 40 : 7))));
        if (kind.startsWith(QLatin1String("create"))) {
            openForm(std::nullopt);
            // The blanks around the name must be trimmed, as the expected body holds "North
            // Branch".
            typeInto(form()->nameField(), QStringLiteral("  North Branch "));
            if (kind == QLatin1String("create city")) {
                form()->typeChip(QStringLiteral("private"))->setFocus();
                QTest::keyClick(form()->typeChip(QStringLiteral("private")), Qt::Key_Space);
                // Row 0 is Karachi, so the body must hold city_id 12 together with country_id 1,
                // the country that lists it.
                pickCity(0);
                QCOMPARE(form()->cityField()->text(), QStringLiteral("Karachi"));
            }
        } else {
            openForm(kind == QLatin1String("edit") ? editedLibrary() : editedLibrary(std::nullopt, 11));
        }
        form()->saveButton()->click();
        QVERIFY(waitUntil([&] { return saves() == 1; }));
        const RecordedRequest sent = lastSave();
        QCOMPARE(sent.method, method);
        QVERIFY(sent.path.endsWith(path));
        // The dumped texts are compared, so a key holding null differs from a missing key. A
        // request without a readable JSON body falls back to an empty Json, which equals none of
        // the rows.
        QCOMPARE(sent.json().value_or(Json()).dump(), body.dump());
    }

    // A chosen file turns the save into a multipart form, sent by POST to the library's own path.
    // Only that reply is registered, where a plain edit would use PUT.
    void aNewPhotoGoesAsAFormByPostAlsoWhenEditing()
    {
        app->fake.reply(QStringLiteral("POST"), seven, FakeReply::json(200, envelope(savedJson(7))));
        // Without ids, no country or city part is expected in the form. The library has no picture
        // either, hence "Add photo" as the first label.
        openForm(editedLibrary(std::nullopt, std::nullopt));
        QCOMPARE(form()->photoBlock()->pickButton()->label(), QStringLiteral("Add photo"));
        pickPhoto();
        QCOMPARE(form()->photoBlock()->shows(), QStringLiteral("file"));
        QCOMPARE(form()->photoBlock()->pickButton()->label(), QStringLiteral("Change photo"));
        QVERIFY(form()->photoBlock()->undoButton()->isVisible());
        form()->saveButton()->click();
        QVERIFY(waitUntil([&] { return saves() == 1; }));
        const RecordedRequest sent = lastSave();
        QCOMPARE(sent.method, QStringLiteral("POST"));
        // Fields appear as name=value and the file as name@filename. A form part cannot carry
        // null, so the empty link and e-mail are sent as empty text.
        QCOMPARE(sent.formParts(),
                 (QStringList{"name=Central", "type=private", "description=Old reading room", "location=12 Mall Road",
                              "map_link=", "contact_email=", "contact_phone=042 111", "image@front.jpg"}));
    }

    // Undo must bring back the library's own picture, not an empty block, and the save must return
    // to the plain PUT used when no file is chosen.
    void undoDropsTheChosenPhoto()
    {
        app->fake.reply(QStringLiteral("PUT"), seven, FakeReply::json(200, envelope(savedJson(7))));
        StaffManagedLibrary library = editedLibrary();
        // With an image URL the block starts out as "picture" and the button already reads "Change
        // photo", so undo has a state to return to.
        library.imageUrl = QStringLiteral("http://127.0.0.1:1/central.jpg");
        openForm(library);
        QCOMPARE(form()->photoBlock()->shows(), QStringLiteral("picture"));
        QCOMPARE(form()->photoBlock()->pickButton()->label(), QStringLiteral("Change photo"));
        pickPhoto();
        form()->photoBlock()->undoButton()->click();
        QVERIFY(!form()->photoPath());
        QCOMPARE(form()->photoBlock()->shows(), QStringLiteral("picture"));
        QVERIFY(!form()->photoBlock()->undoButton()->isVisible());
        form()->saveButton()->click();
        QVERIFY(waitUntil([&] { return saves() == 1; }));
        QCOMPARE(lastSave().method, QStringLiteral("PUT"));
    }

    // --- after the answer

    void fieldErrorsShowUnderTheirFieldsAndKeepTheForm()
    {
        // Each key belongs to a place in the form. "library_city" goes to the city field, although
        // the form sends the city as city_id, and "image" goes to the photo block.
        Json errors{{"name", {"The name has already been taken."}},
                    {"library_city", {"Pick a city where libraries may open."}},
                    {"map_link", {"The map link is not reachable."}},
                    {"image", {"The image must be a picture."}}};
        app->fake.reply(QStringLiteral("POST"), created,
                        FakeReply::json(422, Json{{"message", "The given data was invalid."}, {"errors", errors}}));
        openForm(std::nullopt);
        typeInto(form()->nameField(), QStringLiteral("Taken"));
        typeInto(form()->mapLinkField(), QStringLiteral("https://maps.example.com/x"));
        pickCity(1);
        pickPhoto();
        form()->saveButton()->click();
        // The request is recorded before its answer has been handled, so the count alone is not
        // enough; the form must also have left its saving state before the messages are read.
        QVERIFY(waitUntil([&] { return saves() == 1 && !form()->isSaving(); }));
        settle();
        QCOMPARE(form()->nameField()->errorText(),
                 std::optional<QString>(QStringLiteral("The name has already been taken.")));
        QCOMPARE(form()->cityField()->errorText(),
                 std::optional<QString>(QStringLiteral("Pick a city where libraries may open.")));
        QCOMPARE(form()->mapLinkField()->errorText(),
                 std::optional<QString>(QStringLiteral("The map link is not reachable.")));
        QCOMPARE(form()->photoBlock()->errorText(),
                 std::optional<QString>(QStringLiteral("The image must be a picture.")));
        QVERIFY2(!app->toast(), "field errors show no toast");
        // Four places show an error, and the focus goes to the name, the first of them.
        QVERIFY(form()->nameField()->isAncestorOf(QApplication::focusWidget()));
        // Everything typed and chosen stays for another try.
        QCOMPARE(form()->nameField()->text(), QStringLiteral("Taken"));
        QCOMPARE(form()->cityField()->text(), QStringLiteral("Lahore"));
        QVERIFY(form()->photoPath());
        QVERIFY(form()->saveButton()->isEnabled());
        QCOMPARE(form()->saveButton()->label(), QStringLiteral("Create library"));

        // Typing in the name drops the service's messages: the next save checks anew.
        app->fake.reply(QStringLiteral("POST"), created, FakeReply::json(200, envelope(savedJson(40))));
        typeInto(form()->nameField(), QStringLiteral(" Two"));
        form()->saveButton()->click();
        QVERIFY(waitUntil([&] { return saves() == 2; }));
    }

    // A 500 names no field, so the failure goes to an error toast. Its text is the app's own
    // wording, not the "Server Error" from the body. Type and e-mail are changed first to prove
    // that edits survive the failure.
    void aFailureWithoutFieldsIsAToast()
    {
        app->fake.reply(QStringLiteral("PUT"), seven, FakeReply::json(500, Json{{"message", "Server Error"}}));
        openForm(editedLibrary());
        form()->typeChip(QStringLiteral("public"))->click();
        typeInto(form()->emailField(), QStringLiteral("desk@central.org"));
        form()->saveButton()->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QVERIFY(app->toast()->isError());
        QCOMPARE(app->toast()->text(), QStringLiteral("Internal server error"));
        QVERIFY(!form()->isSaving());
        QCOMPARE(form()->type(), QStringLiteral("public"));
        QCOMPARE(form()->emailField()->text(), QStringLiteral("desk@central.org"));
        QCOMPARE(form()->emailField()->errorText(), std::nullopt);
        QCOMPARE(app->pageRoutes().last(), QStringLiteral("/staff_library_form"));
    }

    void createLeavesNoFormOnTheStack()
    {
        app->fake.reply(QStringLiteral("POST"), created, FakeReply::json(201, envelope(savedJson(40))));
        // After a create the detail page opens and reads the library by the new id, so this reply
        // must be in place before the save.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/libraries/40"),
                        FakeReply::json(200, envelope(savedJson(40))));
        openForm(std::nullopt);
        typeInto(form()->nameField(), QStringLiteral("North Branch"));
        form()->saveButton()->click();
        // Checked straight after the click, with no wait between: the button has to change its
        // label and lock at once, which keeps a second click from sending another create.
        QCOMPARE(form()->saveButton()->label(), QStringLiteral("Saving…"));
        QVERIFY(!form()->saveButton()->isEnabled());
        QVERIFY(waitUntil([&] { return app->top<StaffLibraryDetailScreen>() != nullptr; }));
        // The detail page has taken the form's place, so going back from it leads to the root and
        // not to a filled-in form.
        QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/staff_library_detail")}));
        QCOMPARE(app->pages()->currentRoute().arguments, QVariant::fromValue(qint64(40)));
        QCOMPARE(app->toast()->text(), QStringLiteral("Library created."));
    }

    void editClosesWithTrue()
    {
        app->fake.reply(QStringLiteral("PUT"), seven, FakeReply::json(200, envelope(savedJson(7))));
        // Stays empty until the push completes, so a page that closes without a value can still be
        // told from one that has not closed.
        std::optional<QVariant> result;
        // The navigator, the library and the target are passed as parameters and not captured: a
        // coroutine keeps its parameters in its own frame, while captures would be gone with the
        // temporary lambda after the first suspension. The library is taken by value for the same
        // reason.
        spawn(
            [](Navigator* pages, const StaffManagedLibrary library, std::optional<QVariant>& out) -> QCoro::Task<void> {
                out = co_await pages->pushNamed(QStringLiteral("/staff_library_form"), QVariant::fromValue(library));
            }(app->pages(), editedLibrary(), result),
            QStringLiteral("test"));
        QVERIFY(waitUntil([&] { return form() && form()->isVisible(); }));
        form()->saveButton()->click();
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        // True tells the page that opened the form that something was saved.
        QCOMPARE(*result, QVariant(true));
        QCOMPARE(app->toast()->text(), QStringLiteral("Changes saved."));
        QCOMPARE(app->pageRoutes(), QStringList{QStringLiteral("/")});
    }

    // The sidebar's Scan opens a page above the form while it saves: the answer
    // takes the form's own page, and the scan page stays on top.
    void theAnswerActsOnTheFormsOwnPage_data()
    {
        QTest::addColumn<bool>("creating");
        QTest::addColumn<QStringList>("routes");
        // When creating, the detail page takes the form's place below the scan page; when editing,
        // the form is removed from beneath it.
        QTest::newRow("create") << true << QStringList{"/", "/staff_library_detail", "/staff_scan"};
        QTest::newRow("edit") << false << QStringList{"/", "/staff_scan"};
    }

    void theAnswerActsOnTheFormsOwnPage()
    {
        QFETCH(bool, creating);
        QFETCH(QStringList, routes);
        // The delay of 300 ms keeps the save open long enough for the scan page to be pushed
        // before the answer arrives.
        app->fake.reply(creating ? QStringLiteral("POST") : QStringLiteral("PUT"), creating ? created : seven,
                        FakeReply::json(200, envelope(savedJson(creating ? 40 : 7))).withDelay(300));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/libraries/40"),
                        FakeReply::json(200, envelope(savedJson(40))));
        openForm(creating ? std::nullopt : std::optional(editedLibrary()));
        if (creating)
            typeInto(form()->nameField(), QStringLiteral("North Branch"));
        form()->saveButton()->click();
        QVERIFY(form()->isSaving());
        app->shell()->findChild<QAbstractButton*>(QStringLiteral("scanToIssueButton"))->click();
        QCOMPARE(app->pageRoutes().constLast(), QStringLiteral("/staff_scan"));
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        // The toast may come before the page stack has come to rest, so the routes are read only
        // after settling.
        settle();
        QCOMPARE(app->pageRoutes(), routes);
        // The top route must still be the scan page that was opened, with its own arguments, and
        // not a new page put in its place.
        QVERIFY(app->pages()->currentRoute().arguments.value<StaffScanArgs>().intent == StaffScanIntent::Issue);
    }

    // A refusal whose field errors belong to no field the form shows still says why,
    // with the first such field's first message, and keeps what was typed.
    void fieldErrorsOfNoShownFieldAreAToast()
    {
        // "type" comes first here, though it would sort after "owner", so the order in which the
        // keys are written decides which message is expected. It also has two messages, of which
        // only the first may appear.
        Json errors{{"type", {"The selected type is invalid.", "Pick public or private."}},
                    {"owner", {"Owners may run two libraries."}}};
        app->fake.reply(QStringLiteral("PUT"), seven,
                        FakeReply::json(422, Json{{"message", "The given data was invalid."}, {"errors", errors}}));
        openForm(editedLibrary());
        typeInto(form()->emailField(), QStringLiteral("desk@central.org"));
        form()->saveButton()->click();
        QVERIFY(waitUntil([&] { return saves() == 1 && !form()->isSaving(); }));
        settle();
        QVERIFY(app->toast());
        QVERIFY(app->toast()->isError());
        QCOMPARE(app->toast()->text(), QStringLiteral("The selected type is invalid."));
        QCOMPARE(form()->emailField()->text(), QStringLiteral("desk@central.org"));
        QCOMPARE(form()->nameField()->text(), QStringLiteral("Central"));
        QCOMPARE(form()->type(), QStringLiteral("private"));
        QVERIFY(form()->saveButton()->isEnabled());
        QCOMPARE(app->pageRoutes().constLast(), QStringLiteral("/staff_library_form"));
    }

    // Leaving the form must not cancel what follows an accepted save: the page below still
    // reloads, but no toast appears for a form that is gone.
    void aSaveAcceptedAfterLeavingStillRefreshes()
    {
        app->fake.reply(QStringLiteral("PUT"), seven, FakeReply::json(200, envelope(savedJson(7))).withDelay(300));
        openForm(editedLibrary());
        // Lets the reads caused by opening finish before they are counted; a late one would
        // otherwise pass for the reload after the save.
        settle();
        const qsizetype accountReads = app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("auth/me")).size();
        form()->saveButton()->click();
        // Makes sure the request has gone out before the page is popped, while its delayed answer
        // is still to come.
        QVERIFY(waitUntil([&] { return saves() == 1; }));
        app->pages()->pop();
        settle();
        QCOMPARE(app->pageRoutes(), QStringList{QStringLiteral("/")});
        // The dashboard's reload re-reads the account first.
        QVERIFY(waitUntil([&] {
            return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("auth/me")).size() > accountReads;
        }));
        QVERIFY2(!app->toast(), "silently");
    }

    void aCityListThatFailsSaysSo()
    {
        // Replaces the good reply from init. "auth/base-data2" fails as well, so the city list
        // cannot be had from either path.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"),
                        FakeReply::json(500, Json{{"message", "x"}}));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data2"),
                        FakeReply::json(500, Json{{"message", "x"}}));
        openForm(editedLibrary());
        form()->cityField()->lineEdit()->setFocus();
        QTest::keyClick(form()->cityField()->lineEdit(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), QStringLiteral("Couldn't load this."));
        // A failed load must open no empty picker and must leave the city that the library came
        // with.
        QVERIFY(!overlays()->hasOpenOverlay());
        QCOMPARE(form()->cityField()->text(), QStringLiteral("Lahore"));
        // The next try asks again.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"), FakeReply::json(200, citiesJson()));
        // Only "auth/base-data" has been mended, and picking now works, so the earlier failure was
        // not remembered as the result.
        pickCity(0);
        QCOMPARE(form()->cityField()->text(), QStringLiteral("Karachi"));
    }

    void enterMovesToTheNextOneLineField()
    {
        openForm(std::nullopt);
        // The order of this list is the order expected of Return. The city field is not part of
        // it, as Return opens its picker there.
        const QList<AppTextField*> chain{form()->nameField(), form()->addressField(), form()->mapLinkField(),
                                         form()->emailField(), form()->phoneField()};
        chain.first()->lineEdit()->setFocus();
        for (int i = 1; i < chain.size(); ++i) {
            // Return goes to whichever widget has the focus, not to a fixed field, so a wrong step
            // shows at once, with the name of the field that should have been reached. Four
            // presses cover the five fields.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY2(chain[i]->isAncestorOf(QApplication::focusWidget()), qPrintable(chain[i]->objectName()));
        }
        // Moving between fields with Return must not submit the form; Return in the last field is
        // not tried here.
        QCOMPARE(saves(), 0);
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots as tests.
// The moc file is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestStaffLibraryForm)
#include "tst_staff_library_form.moc"
