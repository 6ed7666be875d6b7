/*
 * Fills the three password fields, presses the button or Return, and compares field errors,
 * toasts, the route stack and the requests recorded by the fake service. Tests call open() before
 * they touch a widget, because the lookups start from the navigator's current page. A fake answer
 * is set before the click that needs it. The local checks show at once, while answers of the
 * service come later, so tests wait for a visible sign of them before comparing.
 */
#include <QtTest>

#include "providers/shell_state.h"
#include "support/app_window_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/sample_accounts.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "views/account/profile/change_password_screen.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/notes.h"
#include "widgets/text_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace {

// Method and path are shared by the prepared answers and the request lookups. The path is
// relative: the recorded request carries it as "/api/v1/me/password".
const QString put = QStringLiteral("PUT");
const QString passwordPath = QStringLiteral("me/password");

// For literals beyond ASCII: the Urdu texts, the curly apostrophe in "don’t" and the ellipsis in
// "Saving…".
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

// The change of password in the application's root stack, over the staff home, against
// the fake service through the real request routine.
class TestChangePasswordScreen : public QObject
{
    Q_OBJECT

private:
    // Built anew by init() for each test and each data row, so recorded requests, routes and
    // toasts do not carry over from one to the next.
    std::unique_ptr<AppWindowFixture> app;

    // Searches the page on top of the stack only. The lookups below use the result unchecked, so
    // they may run only while the change of password is the current page.
    ChangePasswordScreen* screen() const
    {
        return findByName<ChangePasswordScreen>(app->navigator->currentPage(), QStringLiteral("changePasswordScreen"));
    }
    PasswordField* field(const QString& name) const { return screen()->findChild<PasswordField*>(name); }
    PasswordField* current() const { return field(QStringLiteral("currentPasswordField")); }
    PasswordField* fresh() const { return field(QStringLiteral("newPasswordField")); }
    PasswordField* confirmation() const { return field(QStringLiteral("confirmPasswordField")); }
    AppButton* update() const { return screen()->findChild<AppButton*>(QStringLiteral("updatePasswordButton")); }
    QAbstractButton* back() const { return screen()->findChild<QAbstractButton*>(QStringLiteral("backButton")); }
    // A field without an error gives an empty string. One comparison of the list, in the order
    // current, new, confirmation, therefore also proves that the other fields show nothing.
    QStringList errors() const
    {
        return {current()->errorText().value_or(QString()), fresh()->errorText().value_or(QString()),
                confirmation()->errorText().value_or(QString())};
    }

    // The staff home goes in first so that leaving the page has somewhere to return to;
    // onStaffHome() depends on it.
    void open()
    {
        app->navigator->pushNamed(QStringLiteral("/staff_home"));
        app->navigator->pushNamed(QStringLiteral("/change_password"));
        QVERIFY(screen());
    }

    // The key goes to a focused editor, not to the page, so Escape is tried from where a user
    // would be typing.
    void pressEscape()
    {
        current()->lineEdit()->setFocus();
        QTest::keyClick(current()->lineEdit(), Qt::Key_Escape);
    }

    // typeInto() adds to what a field already holds, so this expects fields that are still empty.
    void fillIn(const QString& now, const QString& next, const QString& again)
    {
        typeInto(current(), now);
        typeInto(fresh(), next);
        typeInto(confirmation(), again);
    }

    void save() { QTest::mouseClick(update(), Qt::LeftButton); }

    // Compares the whole root stack: false while the page is still open, and false as well if more
    // than that one page was closed.
    bool onStaffHome() const { return app->routes() == QStringList{QStringLiteral("/staff_home")}; }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
        // This token has to come back in the header: the success test expects "Bearer t-1".
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        // The staff area underneath keeps only staff.
        app->container.set(currentUserProvider, staffAccount());
    }

    void cleanup()
    {
        // Closing the page lets the staff home load its dashboard. That load must end before the
        // fixture goes, since it works with the fixture's container and fake service.
        waitForStaffDashboard(app->container);
        app.reset();
    }

    // --- the local checks

    void localChecksSendNothing_data()
    {
        // Both lists run current, new, confirmation. An empty expected entry means that the field
        // must show no error.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all empty") << "en" << QStringList{"", "", ""}
                                   << QStringList{"Password is required.", "Enter a password.",
                                                  "Re-enter your password."};
        // One character below the limit. The confirmation repeats the same seven characters, so
        // the length is the only complaint.
        QTest::newRow("7 characters") << "en" << QStringList{"old", "1234567", "1234567"}
                                      << QStringList{"", "Use at least 8 characters.", ""};
        // Eight characters are enough, so the length rule is silent and only the differing last
        // character, 8 against 9, is reported, under the confirmation.
        QTest::newRow("confirmation differs") << "en" << QStringList{"old", "12345678", "12345679"}
                                              << QStringList{"", "", text("Passwords don’t match.")};
        // Breaks all three rules in one press: nothing in the first field, seven characters in the
        // second, and a confirmation that has one more.
        QTest::newRow("Urdu") << "ur" << QStringList{"", "1234567", "12345678"}
                              << QStringList{text("پاس ورڈ درکار ہے۔"), text("کم از کم 8 حروف استعمال کریں۔"),
                                             text("پاس ورڈ ایک جیسے نہیں ہیں۔")};
    }

    void localChecksSendNothing()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expected);
        // The language is set before open(), so the page is built with it.
        useKitTheme(language);
        open();
        fillIn(typed[0], typed[1], typed[2]);

        save();

        // Compared without waiting: the local checks finish within the click itself.
        QCOMPARE(errors(), expected);
        // Counts requests to any path, so it also relies on the staff home having asked for
        // nothing while it is covered.
        QCOMPARE(app->fake.requestCount(), 0);
        // The label never moved on to "Saving…", as it does once a change is sent.
        QCOMPARE(update()->label(), QStringLiteral("Update password"));
    }

    void noChecksWhileTyping()
    {
        open();
        // Five characters would fail the length rule on saving, yet no error may appear before the
        // button is pressed.
        typeInto(fresh(), QStringLiteral("short"));
        QCOMPARE(errors(), (QStringList{"", "", ""}));
    }

    // --- success

    void successLeavesWithTheServiceMessage_data()
    {
        // The service's own message goes into the toast; an answer without one falls back to the
        // page's "Password updated."
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("with a message") << FakeReply::json(
            200, Json{{"success", true}, {"message", "Your password has been changed."}})
                                        << "Your password has been changed.";
        QTest::newRow("without a message") << FakeReply::json(200, Json{{"success", true}}) << "Password updated.";
    }

    void successLeavesWithTheServiceMessage()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        open();
        // The answer is set after open() and before save(), so it is in place when the request
        // arrives.
        app->fake.reply(put, passwordPath, reply);
        // Eight blanks pass the length rule and travel as typed.
        fillIn(QStringLiteral(" old "), QStringLiteral("        "), QStringLiteral("        "));

        save();

        QVERIFY(waitUntil([this] { return onStaffHome(); }));
        // The staff home then loads its dashboard: the change is the last PUT.
        const RecordedRequest request = app->fake.requestsTo(put, QStringLiteral("me/password")).last();
        QCOMPARE(request.method, put);
        QCOMPARE(request.path, QStringLiteral("/api/v1/me/password"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-1"));
        // The body is compared byte for byte. This fixes the names and order of the keys and shows
        // that nothing is trimmed: " old " keeps both its blanks.
        QCOMPARE(request.body,
                 QByteArray(R"({"current_password":" old ","password":"        ",)"
                            R"("password_confirmation":"        "})"));
        // The page has already closed here, so the toast has to outlive the page that caused it.
        QVERIFY(app->toast());
        QCOMPARE(app->toast()->text(), toast);
        QVERIFY(!app->toast()->isError());
    }

    void savingShowsAndSendsOnce()
    {
        open();
        // The delay keeps the request open long enough to look at the button and to press Return a
        // second time.
        app->fake.reply(put, passwordPath, FakeReply::json(200, Json{{"success", true}}).withDelay(300));
        fillIn(QStringLiteral("old"), QStringLiteral("brand new 1"), QStringLiteral("brand new 1"));

        // Return in the last field saves, just as the button does.
        QTest::keyClick(confirmation()->lineEdit(), Qt::Key_Return);
        QCOMPARE(update()->label(), text("Saving…"));
        QVERIFY(!update()->isEnabled());
        // The disabled button does not cover this way in, as the key goes to the field. The page
        // itself has to ignore a second Return while the first request runs.
        QTest::keyClick(confirmation()->lineEdit(), Qt::Key_Return);

        QVERIFY(waitUntil([this] { return onStaffHome(); }));
        // Only the PUTs to this path are counted, because the staff home sends requests of its own
        // once it shows again.
        QCOMPARE(app->fake.requestsTo(put, passwordPath).size(), 1);
    }

    void pageClosedMeanwhileDropsTheAnswer()
    {
        open();
        app->fake.reply(put, passwordPath, FakeReply::json(200, Json{{"success", true}}).withDelay(200));
        fillIn(QStringLiteral("old"), QStringLiteral("brand new 1"), QStringLiteral("brand new 1"));
        save();
        // Removes the whole stack while the answer is still 200 ms away, so the page is gone when
        // it arrives.
        app->navigator->pushNamedAndRemoveAll(QStringLiteral("/login"));

        // Without proof that the request went out, a missing toast would say nothing about a
        // dropped answer.
        QVERIFY(app->fake.waitForRequests(1));
        // Twice the delay of the answer, so it has come in by the time the toast is looked for.
        QTest::qWait(400);
        QVERIFY2(!app->toast(), "a closed page shows nothing");
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/login")});
    }

    // --- failures

    void serviceFieldMessagesShowUnderTheirFields_data()
    {
        // The key that the service uses in "errors". Both rows send the same sentence, so only
        // this key decides where it shows: "password" puts it under the new password.
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("current password")
            << QByteArray("current_password") << QStringList{"The current password is incorrect.", "", ""};
        QTest::newRow("new password") << QByteArray("password")
                                      << QStringList{"", "The current password is incorrect.", ""};
    }

    void serviceFieldMessagesShowUnderTheirFields()
    {
        QFETCH(QByteArray, field);
        QFETCH(QStringList, expected);
        open();
        app->fake.reply(
            put, passwordPath,
            FakeReply::json(422,
                            Json{{"message", "Invalid."},
                                 {"errors", {{field.toStdString(), {"The current password is incorrect."}}}}}));
        // These values pass the local checks; otherwise no request would be sent and the service's
        // errors could not appear.
        fillIn(QStringLiteral("wrong one"), QStringLiteral("brand new 1"), QStringLiteral("brand new 1"));

        save();

        // The button is disabled while the request runs, so its return marks the end of the
        // answer's handling.
        QVERIFY(waitUntil([this] { return update()->isEnabled(); }));
        QCOMPARE(errors(), expected);
        QCOMPARE(update()->label(), QStringLiteral("Update password"));
        QVERIFY2(!app->toast(), "field messages are not repeated as a toast");
        // Two routes mean that the page is still open over the staff home.
        QCOMPARE(app->routes().size(), 2);
    }

    void editingDropsTheServiceVerdictAndSavingAgainAsksAgain()
    {
        open();
        // The refusal serves the first request only; the standing answer below then serves the
        // second.
        app->fake.replyOnce(
            put, passwordPath,
            FakeReply::json(422, Json{{"errors", {{"current_password", {"The current password is incorrect."}}}}}));
        app->fake.reply(put, passwordPath, FakeReply::json(200, Json{{"success", true}}));
        fillIn(QStringLiteral("wrong one"), QStringLiteral("brand new 1"), QStringLiteral("brand new 1"));
        save();
        QVERIFY(waitUntil([this] { return current()->errorText().has_value(); }));

        // Added to the text already there, which makes "wrong one!".
        typeInto(current(), QStringLiteral("!"));
        // The sentence stays on show after the edit. It must not count as a failed local check, or
        // the next save would send nothing.
        QCOMPARE(current()->errorText(), std::optional<QString>(QStringLiteral("The current password is incorrect.")));
        save();

        QVERIFY(waitUntil([this] { return onStaffHome(); }));
        // The refused attempt and the accepted one each sent a request.
        QCOMPARE(app->fake.requestsTo(put, passwordPath).size(), 2);
        QCOMPARE(app->fake.lastRequest().json()->at("current_password"), Json("wrong one!"));
    }

    void otherFailuresShowAsAnErrorToast_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        // The answer decides the text: "boom" from a 500 is replaced by a fixed sentence, while
        // the message of a 403 is shown as it came.
        QTest::newRow("server error") << FakeReply::json(500, Json{{"message", "boom"}}) << "Internal server error";
        QTest::newRow("refused with a message")
            << FakeReply::json(403, Json{{"message", "Not allowed."}}) << "Not allowed.";
        // No field of this page shows it, so it must not vanish.
        QTest::newRow("confirmation refused")
            << FakeReply::json(422, Json{{"errors", {{"password_confirmation", {"Mismatch."}}}}}) << "Mismatch.";
    }

    void otherFailuresShowAsAnErrorToast()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        open();
        app->fake.reply(put, passwordPath, reply);
        fillIn(QStringLiteral("old"), QStringLiteral("brand new 1"), QStringLiteral("brand new 1"));

        save();

        QVERIFY(waitUntil([this] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), toast);
        QVERIFY(app->toast()->isError());
        QVERIFY(update()->isEnabled());
        // The fields keep their text after a failure, so the user can try again without typing it
        // anew.
        QCOMPARE(fresh()->text(), QStringLiteral("brand new 1"));
        QCOMPARE(app->routes().size(), 2);
    }

    // --- leaving

    void backAndEscapeCloseThePage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back button") << "back";
        QTest::newRow("Escape") << "Escape";
        // The staff area closes its top page with an Escape shortcut of the window.
        QTest::newRow("Escape taken by the window") << "shortcut";
    }

    void backAndEscapeCloseThePage()
    {
        QFETCH(QString, how);
        // Exists in all three rows but is enabled only for "shortcut", where the window takes
        // Escape before the field sees it. Being local, it is destroyed before cleanup() destroys
        // its parent window.
        QShortcut closeTop(QKeySequence(Qt::Key_Escape), &app->window);
        closeTop.setEnabled(how == QStringLiteral("shortcut"));
        connect(&closeTop, &QShortcut::activated, app->navigator, [this] { app->navigator->maybePop(); });
        open();

        if (how == QStringLiteral("back"))
            QTest::mouseClick(back(), Qt::LeftButton);
        else
            pressEscape();

        // Exactly one page may close. Were Escape handled by both the shortcut and the page, the
        // staff home would be at risk too.
        QVERIFY(onStaffHome());
    }

    // Nothing keeps the user on the page, not even a change that keeps failing.
    void refusedChangeStillLetsTheUserLeave()
    {
        open();
        // An empty answer, so the toast has to come from the status alone.
        app->fake.reply(put, passwordPath, FakeReply::json(500, Json()));
        fillIn(QStringLiteral("old"), QStringLiteral("brand new 1"), QStringLiteral("brand new 1"));
        save();
        QVERIFY(waitUntil([this] { return app->toast() != nullptr; }));
        QVERIFY(back()->isVisibleTo(screen()));

        pressEscape();

        QVERIFY(onStaffHome());
    }

    // --- keyboard and names

    void keyboardGoesThroughTheFieldsToTheButton()
    {
        open();
        // The page puts the focus in its first field on opening; the walk below starts there.
        QCOMPARE(QApplication::focusWidget(), current()->lineEdit());
        // Each field's eye toggle sits in it: the keyboard reaches it before the next field.
        for (QWidget* next : {static_cast<QWidget*>(current()->toggle()), fresh()->editor(),
                              static_cast<QWidget*>(fresh()->toggle()), confirmation()->editor(),
                              static_cast<QWidget*>(confirmation()->toggle()), static_cast<QWidget*>(update())}) {
            // The key goes to whichever widget has the focus now, so one wrong stop fails at once.
            // Six Tabs lead from the first editor to the button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Enter in the first two fields moves on.
        current()->lineEdit()->setFocus();
        QTest::keyClick(current()->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), fresh()->lineEdit());
        // Return in the first field must only move the focus, never save.
        QCOMPARE(app->fake.requestCount(), 0);
    }

    void textsInBothLanguages_data()
    {
        // Labels and hints run current, new, confirmation. The first label is English in both
        // rows, and the first hint is empty in both.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("hints");
        QTest::addColumn<QString>("helper");
        QTest::newRow("English") << "en" << QStringList{"Current password", "New password", "Confirm new password"}
                                 << QStringList{"", "Create a password", "Re-enter your password"}
                                 << "Use at least 8 characters.";
        QTest::newRow("Urdu") << "ur"
                              << QStringList{"Current password", text("نیا پاس ورڈ"), text("نئے پاس ورڈ کی تصدیق کریں")}
                              << QStringList{"", text("پاس ورڈ بنائیں"), text("پاس ورڈ دوبارہ درج کریں")}
                              << text("کم از کم 8 حروف استعمال کریں۔");
    }

    void textsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, hints);
        QFETCH(QString, helper);
        useKitTheme(language);
        open();

        const QList<PasswordField*> fields{current(), fresh(), confirmation()};
        for (int i = 0; i < fields.size(); ++i) {
            // The labels are checked through the accessible names, so this also covers what a
            // screen reader announces.
            QCOMPARE(fields[i]->lineEdit()->accessibleName(), labels[i]);
            QCOMPARE(fields[i]->lineEdit()->placeholderText(), hints[i]);
        }
        // The length hint belongs to the new password and reaches assistive tools as that field's
        // description.
        QCOMPARE(fresh()->lineEdit()->accessibleDescription(), helper);
        // These exist in English only.
        QCOMPARE(screen()->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Change password"));
        QCOMPARE(update()->label(), QStringLiteral("Update password"));
        QCOMPARE(update()->accessibleName(), QStringLiteral("Update password"));
        QCOMPARE(screen()->findChild<InfoNote*>()->text(),
                 QStringLiteral("For your security, ZARVO signs you out on your other devices after a password change. "
                                "This device stays signed in."));
        QVERIFY(!back()->accessibleName().isEmpty());
    }
};

// Supplies main() with an application object and runs the private slots. The class is declared in
// a .cpp, so its generated moc code has to be included below.
QTEST_MAIN(TestChangePasswordScreen)
#include "tst_change_password_screen.moc"
