/*
 * Opens the profile form in the staff area's own page stack and compares its fields, toasts,
 * recorded requests and the signed-in user with what each case expects. init() builds the window
 * and registers a picker that returns whatever path a test has set. open() waits for the first
 * GET, so that its answer does not land on top of what a test types next; tests about the time
 * before that answer push the page themselves with a delayed reply. One test swaps the staff
 * window for the reader's tab.
 */
#include <QtTest>

#include "models/content_page_type.h"
#include "platform/image_picker.h"
#include "platform/platform_services.h"
#include "providers/account_state.h"
#include "providers/shell_state.h"
#include "support/reader_tab_window.h"
#include "support/session_fixture.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/account/profile/profile_screen.h"
#include "views/staff/more/staff_more_tab.h"
#include "views/staff/more/staff_profile_screen.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/loading_widget.h"
#include "widgets/headers.h"
#include "widgets/menu_tile.h"
#include "widgets/page_scaffolds.h"
#include "widgets/sign_in_gate.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

// Lets Json travel in a QVariant, which addColumn<Json>() and QFETCH need.
Q_DECLARE_METATYPE(Json)

namespace {

// An image picker that hands back a prepared file, or nothing as a cancelled dialog does.
class FakeImagePicker : public ImagePicker
{
public:
    // Set by the test before it opens the sheet; nullopt stands for a cancelled dialog.
    std::optional<QString> path;
    // Kept so that tests can check how often the picker was asked, and with what quality and
    // width.
    QList<ImagePickRequest> requests;
    bool hasCamera() const override { return false; }
    // Records the request and answers without suspending, so no dialog and no delay comes between
    // the choice and the upload.
    QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest request) override
    {
        requests.append(request);
        co_return path;
    }
};

// Points to the local machine, so an attempt to load the picture stays off the network.
const QString photoUrl = QStringLiteral("http://127.0.0.1:1/me.jpg");

// The phone is a Json so that a test can pass null. An empty photo also becomes null, not an empty
// string. The answer holds no staff data, which lets saves() check that the signed-in user keeps
// theirs.
Json profileAnswer(const QString& name, const Json& phone, const QString& photo = QString())
{
    return {{"success", true},
            {"message", "OK"},
            {"data",
             {{"id", 42},
              {"name", name.toStdString()},
              {"email", "sara@example.com"},
              {"phone", phone},
              {"profile_image_url", photo.isEmpty() ? Json(nullptr) : Json(photo.toStdString())}}}};
}

// Replaces a field's text from the keyboard.
void retype(AppTextField* field, const QString& text)
{
    // Uses key events, as a user would. The Backspace is needed on its own, because typing an
    // empty text would leave the old one selected and in place.
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), text);
}

}  // namespace

// The profile as the staff area's "/staff_profile" over the fake service: what it
// shows, what it saves, photo changes and their failures, and leaving mid-request.
class TestProfileScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StaffCirculationFixture> app;
    // Shared with PlatformServices: the page asks the registered picker, while the tests set its
    // path and read its requests here.
    std::shared_ptr<FakeImagePicker> picker;
    QTemporaryDir folder;

    // Null while another page is on top, so waits check it before they use it.
    ProfileScreen* profile() const { return app->top<ProfileScreen>(); }
    QList<RecordedRequest> requests(const char* method, const char* path) const
    {
        return app->fake.requestsTo(QString::fromLatin1(method), QString::fromLatin1(path));
    }
    OverlayHost* overlays() const { return OverlayHost::of(&app->window); }
    // Null while no sheet is open or the sheet lacks that choice, so it can be polled, and can
    // also prove that a choice is not offered.
    QAbstractButton* sheetChoice(const QString& name) const
    {
        return overlays()->hasOpenOverlay() ? overlays()->topOverlay()->findChild<QAbstractButton*>(name) : nullptr;
    }
    // Empty without a toast, which lets waits poll the text. To prove that there is no toast,
    // tests ask app->toast() itself.
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }

    void open(const Json& answer = profileAnswer(QStringLiteral("Sara Khan"), "+92 300 1234567"))
    {
        // Set before the page is pushed, because the page asks for the profile as it opens.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("me"), FakeReply::json(200, answer));
        app->pages()->pushNamed(QStringLiteral("/staff_profile"));
        QVERIFY(waitUntil([&] { return profile() && profile()->isVisible(); }));
        // The first answer fills the fields and is what Cancel returns to, so tests start only
        // once it is there.
        QVERIFY(waitUntil([&] { return profile()->lastAnswer().has_value(); }));
        settle();
    }

    // Opens the photo sheet and picks a choice by name.
    bool choosePhoto(const QString& choice)
    {
        profile()->avatar()->click();
        // The sheet does not have to be there right after the click. If it never comes, false lets
        // the caller's QVERIFY fail in the test itself.
        if (!waitUntil([&] { return sheetChoice(choice) != nullptr; }))
            return false;
        sheetChoice(choice)->click();
        return true;
    }

    // Writes a real JPEG into the temporary folder. Its name matters: the upload is expected to
    // carry "me.jpg".
    QString preparedPhoto()
    {
        const QString path = folder.filePath(QStringLiteral("me.jpg"));
        QImage(40, 40, QImage::Format_RGB32).save(path, "JPEG");
        return path;
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        // A new picker for each test, so the count of its requests starts at zero.
        picker = std::make_shared<FakeImagePicker>();
        PlatformServices::registerImagePicker(picker);
    }

    void cleanup()
    {
        // A photo request still running is given time to end while its page exists. The test of
        // the reader's tab has already dropped app, hence the check for null.
        if (app && profile())
            QVERIFY(waitUntil([&] { return !profile()->isPhotoBusy(); }));
        settle();
        app.reset();
        picker.reset();
    }

    void fieldsFromTheStoredUserThenFromTheService()
    {
        // The delay leaves time to see the fields as filled from the stored user. The two names
        // differ, "Sara Khan" and "Sara K. Khan", so each check shows where its text came from.
        app->fake.reply(
            QStringLiteral("GET"), QStringLiteral("me"),
            FakeReply::json(200, profileAnswer(QStringLiteral("Sara K. Khan"), "0300 1234567")).withDelay(300));
        app->pages()->pushNamed(QStringLiteral("/staff_profile"));
        QVERIFY(waitUntil([&] { return profile() && profile()->isVisible(); }));
        QCOMPARE(profile()->nameField()->text(), QStringLiteral("Sara Khan"));
        QCOMPARE(profile()->emailField()->text(), QStringLiteral("sara@example.com"));
        // The stored user brings no phone; the number appears only with the answer.
        QCOMPARE(profile()->phoneField()->text(), QString());
        QVERIFY(!profile()->showsGate());
        QVERIFY(profile()->row(QStringLiteral("backToStaffRow")));
        QVERIFY(profile()->emailField()->lineEdit()->isReadOnly());

        QVERIFY(waitUntil([&] { return profile()->nameField()->text() == QLatin1String("Sara K. Khan"); }));
        QCOMPARE(profile()->phoneField()->text(), QStringLiteral("0300 1234567"));
        QCOMPARE(requests("GET", "me").size(), 1);
        QVERIFY2(!app->toast(), "loading says nothing");
        // Loading fills the form only. The signed-in user keeps the stored name until something is
        // saved.
        QCOMPARE(app->container.read(currentUserProvider)->name, std::optional<QString>(QStringLiteral("Sara Khan")));
    }

    void saves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("phoneError");
        QTest::addColumn<Json>("body");  // null: nothing sent
        // An empty expected error means that the field must show none.
        const QString none;
        const QString invalidPhone = QStringLiteral("Please enter a valid phone number.");
        // Blanks alone do not count as a name. The empty phone draws no error, so a phone is not
        // required.
        QTest::newRow("blank name") << "   "
                                    << ""
                                    << "Please enter your full name." << none << Json();
        // Five characters but only four digits: the hyphen does not help to make up a number.
        QTest::newRow("four digits and a hyphen") << "Sara"
                                                  << "12-34" << none << invalidPhone << Json();
        QTest::newRow("brackets without digits") << "Sara"
                                                 << "()" << none << invalidPhone << Json();
        QTest::newRow("a hyphen alone") << "Sara"
                                        << "-" << none << invalidPhone << Json();
        // The name loses its outer blanks. The phone has nothing left after trimming, so it is
        // sent as null, not as an empty string.
        QTest::newRow("blank phone is sent as null")
            << "  Sara Ahmed "
            << "   " << none << none << Json{{"name", "Sara Ahmed"}, {"phone", nullptr}};
        // Only the outer blanks go; the inner ones, the brackets and the hyphen are sent as typed.
        QTest::newRow("a full number as typed, trimmed")
            << "Sara"
            << " +92 (300) 123-4567 " << none << none << Json{{"name", "Sara"}, {"phone", "+92 (300) 123-4567"}};
        QTest::newRow("seven digits") << "Sara"
                                      << "1234567" << none << none << Json{{"name", "Sara"}, {"phone", "1234567"}};
    }

    void saves()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, nameError);
        QFETCH(QString, phoneError);
        QFETCH(Json, body);
        open();
        // Prepared for the refused rows too, though they must never use it.
        app->fake.reply(QStringLiteral("PATCH"), QStringLiteral("me"),
                        FakeReply::json(200, profileAnswer(QStringLiteral("Sara Ahmed"), nullptr)));
        retype(profile()->nameField(), name);
        profile()->phoneField()->setText(phone);
        profile()->saveButton()->click();
        settle();
        QCOMPARE(profile()->nameField()->errorText().value_or(QString()), nameError);
        QCOMPARE(profile()->phoneField()->errorText().value_or(QString()), phoneError);
        // For the refused rows, the pause gives a request sent by mistake time to be recorded
        // before its absence is checked.
        if (body.is_null()) {
            QTest::qWait(100);
            QVERIFY(requests("PATCH", "me").isEmpty());
            return;
        }
        QVERIFY(waitUntil([&] { return toastText() == QLatin1String("Profile updated."); }));
        QCOMPARE(requests("PATCH", "me").size(), 1);
        // The whole body is compared, so the form may send the name and the phone and nothing
        // else, such as the read-only email.
        QCOMPARE(requests("PATCH", "me").first().json(), std::optional<Json>(body));
        // The signed-in user takes the answer; the staff part stays.
        const std::optional<User> user = app->container.read(currentUserProvider);
        // The name comes from the answer, not from the field: the rows that type "Sara" also end
        // with "Sara Ahmed".
        QCOMPARE(user->name, std::optional<QString>(QStringLiteral("Sara Ahmed")));
        QVERIFY(user->isStaff());
    }

    void enterInThePhoneSavesOnce()
    {
        open();
        app->fake.reply(QStringLiteral("PATCH"), QStringLiteral("me"),
                        FakeReply::json(200, profileAnswer(QStringLiteral("Sara Khan"), "+92 300 1234567")));
        // Counts how often the signed-in user is set, as a second write would not show in the
        // form.
        int updates = 0;
        auto counter = app->container.listen(
            currentUserProvider, nullptr, [&](const std::optional<User>*, const std::optional<User>&) { ++updates; });
        profile()->phoneField()->lineEdit()->setFocus();
        // Return in the phone field saves without the button.
        QTest::keyClick(profile()->phoneField()->lineEdit(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return toastText() == QLatin1String("Profile updated."); }));
        QCOMPARE(requests("PATCH", "me").size(), 1);
        // One save must set the signed-in user exactly once.
        QCOMPARE(updates, 1);
    }

    void thePhoneTakesOnlyItsCharacters()
    {
        open();
        QLineEdit* editor = profile()->phoneField()->lineEdit();
        editor->setFocus();
        editor->clear();
        // The "a" and the "x" are dropped one by one, while the plus, digits, blank, brackets and
        // hyphen stay.
        QTest::keyClicks(editor, QStringLiteral("+9a2 (3)-x"));
        QCOMPARE(editor->text(), QStringLiteral("+92 (3)-"));
        editor->clear();
        // Pasted text is filtered, not refused: the letters, colon, dot and slash go, and the
        // blank after the colon stays in front of the plus.
        pasteWithKeyboard(editor, QStringLiteral("tel: +92.300/123"));
        QCOMPARE(editor->text(), QStringLiteral(" +92300123"));
    }

    void failedUpdatesKeepTheText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("toast");
        // The toast takes the most exact text allowed: a fixed sentence for a 500, the field's
        // "Too long." before the general "Invalid" for a 422.
        QTest::newRow("500") << 500 << Json{{"message", "Server error"}} << "Internal server error";
        QTest::newRow("422") << 422 << Json{{"message", "Invalid"}, {"errors", {{"name", {"Too long."}}}}}
                             << "Too long.";
        // Status 200 is not enough: a "success" of false makes the answer a refusal. Its message
        // is shown, or a general sentence if it has none.
        QTest::newRow("refused with a message")
            << 200 << Json{{"success", false}, {"message", "Not now."}} << "Not now.";
        QTest::newRow("refused without a message") << 200 << Json{{"success", false}} << "Something went wrong";
    }

    void failedUpdatesKeepTheText()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(QString, toast);
        open();
        app->fake.reply(QStringLiteral("PATCH"), QStringLiteral("me"), FakeReply::json(status, answer));
        // Both values differ from the loaded profile, so a form that reset itself after the
        // failure would be noticed.
        retype(profile()->nameField(), QStringLiteral("Sara Typed"));
        profile()->phoneField()->setText(QStringLiteral("0300 7654321"));
        profile()->saveButton()->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), toast);
        QVERIFY(app->toast()->isError());
        QCOMPARE(profile()->nameField()->text(), QStringLiteral("Sara Typed"));
        QCOMPARE(profile()->phoneField()->text(), QStringLiteral("0300 7654321"));
        // A failed update must not reach the signed-in user either.
        QCOMPARE(app->container.read(currentUserProvider)->name, std::optional<QString>(QStringLiteral("Sara Khan")));
    }

    void cancelBeforeAndAfterTheFirstAnswer()
    {
        // The delay leaves time to type and press Cancel before the form has any answer to return
        // to.
        app->fake.reply(
            QStringLiteral("GET"), QStringLiteral("me"),
            FakeReply::json(200, profileAnswer(QStringLiteral("Sara Khan"), "0300 1234567")).withDelay(400));
        app->pages()->pushNamed(QStringLiteral("/staff_profile"));
        QVERIFY(waitUntil([&] { return profile() && profile()->isVisible(); }));
        retype(profile()->nameField(), QStringLiteral("Before"));
        profile()->cancelButton()->click();
        // Without an answer, Cancel has nothing to restore and leaves the typed text alone.
        QCOMPARE(profile()->nameField()->text(), QStringLiteral("Before"));

        QVERIFY(waitUntil([&] { return profile()->lastAnswer().has_value(); }));
        retype(profile()->nameField(), QStringLiteral("After"));
        profile()->phoneField()->setText(QStringLiteral("1"));
        // Now Cancel restores the last answer. The phone proves the source: "0300 1234567" came
        // only from the service.
        profile()->cancelButton()->click();
        QCOMPARE(profile()->nameField()->text(), QStringLiteral("Sara Khan"));
        QCOMPARE(profile()->phoneField()->text(), QStringLiteral("0300 1234567"));
    }

    // An answer without a success flag is no refusal, as everywhere.
    void photoChosenThenRemoved_data()
    {
        QTest::addColumn<bool>("flagged");
        QTest::newRow("answers say success") << true;
        QTest::newRow("answers without a flag") << false;
    }
    void photoChosenThenRemoved()
    {
        QFETCH(bool, flagged);
        // Builds the answers for both halves of the test; the second row drops the "success" key
        // entirely instead of setting it to false.
        const auto photoAnswer = [flagged](const QString& photo) {
            Json answer = profileAnswer(QStringLiteral("Sara Khan"), nullptr, photo);
            if (!flagged)
                answer.erase("success");
            return answer;
        };
        open();
        QVERIFY(!profile()->avatar()->showsPhoto());
        picker->path = preparedPhoto();
        // The delay keeps the upload running long enough for the avatar's busy state to be seen.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("me"),
                        FakeReply::json(200, photoAnswer(photoUrl)).withDelay(200));
        QVERIFY2(choosePhoto(QStringLiteral("choosePhotoChoice")), "no photo yet: only the choice to add one");
        QVERIFY(waitUntil([&] { return profile()->avatar()->isBusy(); }));
        QVERIFY(waitUntil([&] { return toastText() == QLatin1String("Profile photo updated."); }));
        // The picker is asked once, and the quality and width limit are part of that request, so
        // the photo is to be reduced before the upload.
        QCOMPARE(picker->requests.size(), 1);
        QCOMPARE(picker->requests.first().quality, 85);
        QCOMPARE(picker->requests.first().maxWidth, 1200);
        const auto uploads = requests("POST", "me");
        QCOMPARE(uploads.size(), 1);
        // The photo travels as a form part named "avatar". Its presence is checked first, because
        // the next line uses it unchecked.
        QVERIFY(uploads.first().part(QStringLiteral("avatar")));
        QCOMPARE(uploads.first().part(QStringLiteral("avatar"))->fileName, QStringLiteral("me.jpg"));
        QVERIFY(profile()->avatar()->showsPhoto());
        QVERIFY(!profile()->isPhotoBusy());
        // The new photo also reaches the signed-in user, not just this page.
        QCOMPARE(app->container.read(currentUserProvider)->photoUrl, std::optional<QString>(photoUrl));

        app->fake.reply(QStringLiteral("DELETE"), QStringLiteral("me/avatar"),
                        FakeReply::json(200, photoAnswer(QString())));
        // This choice is offered now that the profile has a photo; the sheet of a profile without
        // one lacks it.
        QVERIFY(choosePhoto(QStringLiteral("removePhotoChoice")));
        QVERIFY(waitUntil([&] { return toastText() == QLatin1String("Profile photo removed."); }));
        QCOMPARE(requests("DELETE", "me/avatar").size(), 1);
        QVERIFY(!profile()->avatar()->showsPhoto());
        // The null in the answer clears the stored photo; nullopt is expected, not an empty
        // address.
        QCOMPARE(app->container.read(currentUserProvider)->photoUrl, std::nullopt);
    }

    void photoFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("toast");
        // As with the form, a "success" of false is a failure even under status 200.
        QTest::newRow("refused with a message")
            << 200 << Json{{"success", false}, {"message", "Too large."}} << "Too large.";
        QTest::newRow("refused without one") << 200 << Json{{"success", false}} << "Something went wrong";
        // The avatar's own error is shown ahead of the general message and of the error of another
        // field.
        QTest::newRow("an avatar field error first")
            << 422
            << Json{{"message", "Invalid"}, {"errors", {{"name", {"Other."}}, {"avatar", {"Must be an image."}}}}}
            << "Must be an image.";
        QTest::newRow("a server failure") << 500 << Json{{"message", "Server error"}} << "Internal server error";
    }

    void photoFailures()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(QString, toast);
        // Opened with a photo, so that the failed replacement has something to leave in place.
        open(profileAnswer(QStringLiteral("Sara Khan"), nullptr, photoUrl));
        // A copy taken before the upload, to compare the whole user afterwards and not the photo
        // alone.
        const User before = *app->container.read(currentUserProvider);
        picker->path = preparedPhoto();
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("me"), FakeReply::json(status, answer));
        QVERIFY(choosePhoto(QStringLiteral("choosePhotoChoice")));
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), toast);
        QVERIFY(app->toast()->isError());
        // Waited for separately, so the test does not depend on whether the toast or the end of
        // the busy state comes first.
        QVERIFY(waitUntil([&] { return !profile()->isPhotoBusy(); }));
        QVERIFY(profile()->avatar()->showsPhoto());
        // The last answer must keep the old photo as well, since the form falls back on it.
        QCOMPARE(profile()->lastAnswer()->data.profileImageUrl, std::optional<QString>(photoUrl));
        QCOMPARE(*app->container.read(currentUserProvider), before);
    }

    void dismissingTheSheetOrThePickerSendsNothing()
    {
        open();
        profile()->avatar()->click();
        QVERIFY(waitUntil([&] { return sheetChoice(QStringLiteral("choosePhotoChoice")) != nullptr; }));
        QVERIFY2(!sheetChoice(QStringLiteral("removePhotoChoice")), "no photo to remove");
        // Closes the sheet without a choice; the key goes to the overlay itself.
        QTest::keyClick(overlays()->topOverlay(), Qt::Key_Escape);
        // The first sheet must be gone, or choosePhoto() below could find its button in place of
        // the new sheet's.
        QVERIFY(waitUntil([&] { return !overlays()->hasOpenOverlay(); }));

        picker->path = std::nullopt;
        QVERIFY(choosePhoto(QStringLiteral("choosePhotoChoice")));
        // Proves that the picker was reached. Without this, a missing upload could mean that the
        // choice did nothing.
        QVERIFY(waitUntil([&] { return picker->requests.size() == 1; }));
        settle();
        QVERIFY(!profile()->isPhotoBusy());
        QVERIFY(requests("POST", "me").isEmpty());
        // A cancelled picker is no failure, so the user is told nothing.
        QVERIFY(!app->toast());
    }

    void closingThePageMidUploadDropsTheAnswer()
    {
        open();
        picker->path = preparedPhoto();
        app->fake.reply(
            QStringLiteral("POST"), QStringLiteral("me"),
            FakeReply::json(200, profileAnswer(QStringLiteral("Sara Khan"), nullptr, photoUrl)).withDelay(300));
        QVERIFY(choosePhoto(QStringLiteral("choosePhotoChoice")));
        // Closing waits until the service has the upload, so the page goes while the answer is
        // still pending.
        QVERIFY(waitUntil([&] { return requests("POST", "me").size() == 1; }));
        app->pages()->pop();
        QVERIFY(waitUntil([&] { return !profile(); }));
        // Longer than the 300 ms of the answer, so it has arrived before its effects are ruled
        // out.
        QTest::qWait(500);
        QVERIFY(!app->toast());
        QCOMPARE(app->pageRoutes(), QStringList{QStringLiteral("/")});
    }

    void theRowsOpenTheirPagesInTheStaffAreasStack_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("page");  // the content page's kind, or -1 for none
        // The change of password takes no argument, which -1 stands for. The other two rows share
        // one route and differ only in the kind of page passed along.
        QTest::newRow("change password") << "changePasswordRow"
                                         << "/change_password" << -1;
        QTest::newRow("terms") << "termsRow"
                               << "/content_page" << int(ContentPageType::Terms);
        QTest::newRow("privacy") << "privacyRow"
                                 << "/content_page" << int(ContentPageType::Privacy);
    }

    void theRowsOpenTheirPagesInTheStaffAreasStack()
    {
        QFETCH(QString, row);
        QFETCH(QString, route);
        QFETCH(int, page);
        open();
        profile()->row(row)->click();
        settle();
        // The root stack still holds the staff home alone: the new page opens inside the staff
        // area, over the profile.
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/staff_home")});
        QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/staff_profile"), route}));
        const QVariant argument = app->pages()->currentRoute().arguments;
        // Checks both ways: a content page must receive its kind, and the change of password must
        // receive no argument at all.
        QCOMPARE(argument.isValid(), page >= 0);
        if (page >= 0)
            QCOMPARE(int(argument.value<ContentPageType>()), page);
    }

    // As the reader's tab the screen lays its own busy overlay: what is typed while the
    // profile loads reaches no field, so the answer overwrites nothing typed, and Save
    // pressed again while the update runs sends no second one.
    void readerTabIsCoveredWhileItsRequestsRun()
    {
        // The staff window is dropped before the reader's window is built; cleanup() allows for
        // this.
        app.reset();
        ReaderTabWindow tab([](ProviderContainer& container) { return new ProfileScreen(container); });
        storeSignedInSession(tab.container, QStringLiteral("reader-token"));
        tab.fake.reply(QStringLiteral("GET"), QStringLiteral("me"),
                       FakeReply::json(200, profileAnswer(QStringLiteral("Sara Khan"), "0300 1234567")).withDelay(400));
        tab.open();
        auto* screen = tab.window.findChild<ProfileScreen*>();
        QVERIFY(screen);
        // Reads the provider's state anew on each call, so it serves both to wait for the start of
        // a request and to wait for its end.
        const auto loading = [&] { return tab.container.read(apiProfileNotifierProvider).state == States::Loading; };
        QVERIFY(waitUntil(loading));
        auto* overlay = screen->findChild<LoadingWidget*>();
        QVERIFY(overlay && overlay->isLoading());
        QTest::mouseClick(screen->nameField()->editor(), Qt::LeftButton);
        QTest::keyClicks(screen->nameField()->editor(), QStringLiteral("Sara"));
        // Still empty before the answer, so neither the click nor the keys got through the
        // overlay.
        QCOMPARE(screen->nameField()->text(), QString());
        QVERIFY(waitUntil([&] { return !loading(); }));
        QCOMPARE(screen->nameField()->text(), QStringLiteral("Sara Khan"));

        // The first update is sent and not yet answered when the next clicks come: they
        // reach no button, and what is typed meanwhile reaches no field.
        tab.fake.reply(
            QStringLiteral("PATCH"), QStringLiteral("me"),
            FakeReply::json(200, profileAnswer(QStringLiteral("Sara Khan"), "0300 1234567")).withDelay(1500));
        // Counts clicks at the button itself. The number of requests alone could not tell a
        // covered button from a save that ignores a second click.
        QSignalSpy saves(screen->saveButton(), &QAbstractButton::clicked);
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        // The repeated clicks must come after the first update has reached the service, not before
        // it has started.
        QVERIFY(
            waitUntil([&] { return !tab.fake.requestsTo(QStringLiteral("PATCH"), QStringLiteral("me")).isEmpty(); }));
        QVERIFY(loading() && overlay->isLoading());
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QTest::mouseDClick(screen->saveButton(), Qt::LeftButton);
        QTest::mouseClick(screen->nameField()->editor(), Qt::LeftButton);
        QTest::keyClicks(screen->nameField()->editor(), QStringLiteral(" Ali"));
        // Still loading, so the clicks and keys above all fell within the 1500 ms of the update;
        // otherwise the checks below would prove nothing.
        QVERIFY(loading());
        QCOMPARE(saves.count(), 1);
        QCOMPARE(screen->nameField()->text(), QStringLiteral("Sara Khan"));
        QVERIFY(waitUntil([&] { return !loading(); }));
        settle();
        // Counted again after the update has ended, in case a held-back click had sent a second
        // one late.
        QCOMPARE(tab.fake.requestsTo(QStringLiteral("PATCH"), QStringLiteral("me")).size(), 1);
    }

    // The staff page's header holds its one title; the form's own heading and wordmark
    // stay hidden.
    void theStaffPageShowsItsTitleOnce()
    {
        open();
        QCOMPARE(app->top<StaffProfileScreen>()->header()->title(), QStringLiteral("Edit profile"));
        QVERIFY(!profile()->heading()->isVisible());
        const QList<QLabel*> labels = app->window.findChildren<QLabel*>();
        // Only visible labels count, since the form's heading exists but is hidden. Case is
        // ignored, so a title in capitals would count as a second one.
        const auto titles = std::count_if(labels.begin(), labels.end(), [](const QLabel* label) {
            return label->isVisible()
                && label->text().compare(QStringLiteral("Edit profile"), Qt::CaseInsensitive) == 0;
        });
        QCOMPARE(titles, 1);
    }

    // Wide, the form keeps to the staff pages' column while the page scrolls at the
    // edge of the staff area, not in the middle of the window.
    void theFormKeepsToTheColumnAndScrollsAtThePagesEdge()
    {
        open();
        auto* page = profile()->findChild<ScrollingPage*>(QStringLiteral("profileFormPage"));
        // Both rectangles are mapped to the window, because widgets with different parents have no
        // coordinates in common.
        const QRect scroll(page->mapTo(&app->window, QPoint(0, 0)), page->size());
        const QRect pages(app->pages()->mapTo(&app->window, QPoint(0, 0)), app->pages()->size());
        QCOMPARE(scroll.right(), pages.right());
        // An upper bound for the column: a form stretched over a wide window would exceed it.
        QVERIFY(profile()->nameField()->width() < 720);
        const int nameLeft = profile()->nameField()->mapTo(&app->window, QPoint(0, 0)).x();
        const int headerLeft
            = app->top<StaffProfileScreen>()->header()->backButton()->mapTo(&app->window, QPoint(0, 0)).x();
        // The left edges of the name field and the back button may differ by up to 12 pixels. On
        // failure both positions are printed.
        QVERIFY2(qAbs(nameLeft - headerLeft) <= 12, qPrintable(QStringLiteral("%1 %2").arg(nameLeft).arg(headerLeft)));
    }

    // Terms and Privacy look the same here as on the More tab.
    void theDocumentRowsHaveTheMoreTabsIcons()
    {
        open();
        // Icons of the More tab by object name, taken from its own table, so a change of icon
        // there is noticed here.
        QHash<QString, AppIcon> moreIcons;
        for (const StaffMoreGroup& group : staffMoreGroups(true, true))
            for (const StaffMoreEntry& entry : group.entries)
                moreIcons.insert(entry.objectName, entry.icon);
        QCOMPARE(profile()->row(QStringLiteral("termsRow"))->icon(), moreIcons.value(QStringLiteral("termsEntry")));
        QCOMPARE(profile()->row(QStringLiteral("privacyRow"))->icon(), moreIcons.value(QStringLiteral("privacyEntry")));
    }

    void aUserResetBySignOutSeesTheGate()
    {
        open();
        // Clears the user alone and leaves the page open. The gate is checked without waiting, so
        // the form has to give way within this call.
        app->container.set(currentUserProvider, std::optional<User>());
        QVERIFY(profile()->showsGate());
        QCOMPARE(profile()->gate()->title(), QStringLiteral("Sign in to manage your account"));
    }
};

QTEST_MAIN(TestProfileScreen)
#include "tst_profile_screen.moc"
