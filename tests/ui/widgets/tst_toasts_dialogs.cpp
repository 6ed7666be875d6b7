/*
 * Drives toasts and modal dialogs in a real window, with synthetic clicks and key presses, and
 * checks what the user sees and what the caller gets back. Each test builds its own Page, opens a
 * toast or dialog on it, and reaches the result through the window's overlay host. Dialogs are
 * coroutine tasks: capture() starts one and records its end in an Outcome, act() then answers the
 * dialog, and the test reads the Outcome. The installed language is the state shared between
 * tests, so it is put back to English after each one.
 */
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "l10n/app_localizations.h"
#include "toolkit/overlay_host.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/dialog_builder.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// A window with a control of its own beneath the overlays.
struct Page
{
    // Declared before the field, because members are built in this order and the field takes the
    // window as its parent.
    QWidget window;
    // Owned by the window through Qt's parent link, so it is gone as soon as the window is.
    QLineEdit* field;

    Page() : field(new QLineEdit(&window))
    {
        window.resize(640, 480);
        field->setObjectName(QStringLiteral("pageField"));
    }
    OverlayHost* host() { return OverlayHost::of(&window); }
    // Asked afresh on each call, so the answer changes as dialogs open and close, and is null once
    // none is left.
    QWidget* dialog() { return host()->topOverlay(); }
    // Looks only inside the top dialog, so equal button names in a dialog beneath it are not
    // picked up.
    AppButton* button(const QString& name) { return findByName<AppButton>(dialog(), name); }
};

// Closes (or tries to close) the top dialog: by a button's object name, by Escape
// from wherever the focus is, or by a click on the scrim beside the dialog.
void act(Page& page, const QString& how)
{
    // Key events go to the application's focus widget, so tests that use this path activate the
    // window first with showActive(). Any word other than "escape" and "scrim" is taken as a
    // button name.
    if (how == QLatin1String("escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (how == QLatin1String("scrim"))
        QTest::mouseClick(page.host(), Qt::LeftButton, {}, QPoint(5, 5));
    else
        QTest::mouseClick(page.button(how), Qt::LeftButton);
}

// The question the staff screens ask before deleting a room.
QCoro::Task<bool> askToDeleteRoom(QWidget* context)
{
    // The result is true only for the confirm button; cancelling, dismissing or having no window
    // all give false.
    return DialogBuilder::confirm(context, QStringLiteral("Delete room?"), QStringLiteral("Its racks go with it."),
                                  QStringLiteral("Delete"), QStringLiteral("Cancel"), AppIcon::Info);
}

// Counts the calls of a dialog's action and notes whether one came while the dialog
// was still open (an action runs only after its dialog has closed).
struct ActionSpy
{
    int calls = 0;
    // Once true it stays true, so a single early call among several is still noticed at the end of
    // the test.
    bool calledWhileOpen = false;

    // The returned function keeps a pointer to this spy and a reference to the page, so both must
    // outlive the dialog's task. Tests declare them before the task, which is therefore destroyed
    // first.
    std::function<void()> action(Page& page)
    {
        return [this, &page] {
            ++calls;
            calledWhileOpen = calledWhileOpen || page.host()->hasOpenOverlay();
        };
    }
};

QString labelText(QWidget* dialog, const QString& name)
{
    // A missing label becomes a readable text such as "<missing title>", so the comparison fails
    // with a clear message instead of crashing on a null pointer.
    auto* label = findByName<AppLabel>(dialog, name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

}  // namespace

// Qt Test runs the private slots in turn; a slot whose name ends in _data supplies the rows for
// the slot of the same name, which then runs once per row.
class TestToastsAndDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }
    // Runs after every row, failed ones included, so an Urdu row cannot leave its language behind
    // for the English texts expected elsewhere.
    void cleanup() { AppLocalizations::install(AppLocalizations::load(QStringLiteral("en"))); }

    // A new message takes the old one's place at once and never waits behind it;
    // the page keeps its focus and its clicks.
    void secondToastReplacesTheFirstAtOnce()
    {
        Page page;
        QVERIFY(showActive(page.window));
        page.field->setFocus();
        // The context is a control inside the window, not the window itself; the toast must still
        // land in the window's own host.
        CustomToast::showSnack(page.field, QStringLiteral("Book issued successfully"));
        // A guarded pointer, because the first toast is deleted during the test and its end is
        // checked below.
        QPointer<QWidget> first = page.host()->currentToast();
        QVERIFY(first && first->isVisible());

        CustomToast::showSnack(page.field, QStringLiteral("The copy is already on loan."), true);
        // At this moment the old toast is hidden but still exists; its deletion comes later, from
        // the event loop.
        QVERIFY(!first.isNull() && !first->isVisible());
        auto* second = qobject_cast<ToastMessage*>(page.host()->currentToast());
        QVERIFY(second && second->isVisible());
        QCOMPARE(second->text(), QStringLiteral("The copy is already on loan."));
        // Keeps the event loop running until the deferred deletion has happened; only then is the
        // count of toasts below meaningful.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(page.window.findChildren<ToastMessage*>().size(), 1);

        QVERIFY(page.field->hasFocus());
        QTest::mouseClick(page.field, Qt::LeftButton);
        QTest::keyClicks(page.field, QStringLiteral("abc"));
        QCOMPARE(page.field->text(), QStringLiteral("abc"));
    }

    void toastColourTellsFailureFromNews_data()
    {
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QColor>("background");
        QTest::newRow("news") << false << QColor(argb(0xFF1A5A61));
        QTest::newRow("failure") << true << QColor(argb(0xFFC0392B));
    }
    void toastColourTellsFailureFromNews()
    {
        QFETCH(bool, isError);
        QFETCH(QColor, background);
        Page page;
        page.window.show();
        // A service message is shown as it came, markup and all.
        const QString message = QStringLiteral("<b>Not allowed</b> & closed");
        CustomToast::showSnack(&page.window, message, isError);
        auto* toast = qobject_cast<ToastMessage*>(page.host()->currentToast());
        QVERIFY(toast);
        QCOMPARE(toast->background(), background);
        QCOMPARE(toast->text(), message);
        // Needed beside the text comparison: text() returns the same string even when a label
        // renders its markup.
        QCOMPARE(findByName<AppLabel>(toast, QStringLiteral("toastText"))->textFormat(), Qt::PlainText);
        // It sits at the bottom of the window, inside it.
        QVERIFY(toast->geometry().bottom() < page.window.height());
        // With the page's height of 480, the top edge must lie below 240 and the bottom edge above
        // 480.
        QVERIFY(toast->geometry().top() > page.window.height() / 2);
    }

    // Each message goes after the usual time, counted from when it was shown: a
    // replacement does not inherit what was left of the old one's time.
    void toastGoesAfterItsOwnDisplayTime()
    {
        Page page;
        page.window.show();
        CustomToast::showSnack(&page.window, QStringLiteral("first"));
        // Lets half of the first toast's time pass, so that a timer carried over to the second
        // would run out too soon.
        QTest::qWait(CustomToast::displayDurationMs / 2);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        CustomToast::showSnack(&page.window, QStringLiteral("second"));
        // Now a full display time plus 500 ms has passed since the first toast, but only half plus
        // 500 ms since the second. With a duration of 4000 that is 4500 against 2500, so a toast
        // still showing proves the time was restarted. This works only for durations above 1000
        // ms.
        QTest::qWait(CustomToast::displayDurationMs / 2 + 500);
        QVERIFY(page.host()->currentToast());
        QVERIFY(
            QTest::qWaitFor([&] { return page.host()->currentToast() == nullptr; }, CustomToast::displayDurationMs));
        // A coarse timer may fire up to 5 % early.
        QVERIFY(sinceSecond.elapsed() >= CustomToast::displayDurationMs * 95 / 100);
        // With no toast and no dialog left, the host hides itself and no longer covers the page.
        QVERIFY(!page.host()->isVisible());
    }

    void nothingIsShownWithoutAWindow()
    {
        // There is nothing to compare here: the call passes by returning normally.
        CustomToast::showSnack(nullptr, QStringLiteral("lost"));
        // Without a window the question counts as declined, so a caller never deletes on an answer
        // nobody gave.
        QCOMPARE(runTask(askToDeleteRoom(nullptr)), false);
        int confirmed = 0;
        runTask(DialogBuilder::showSignOutDialog(nullptr, [&] { ++confirmed; }));
        QCOMPARE(confirmed, 0);
        // Here false means that the notice was not acknowledged, the same answer as when its
        // window disappears.
        QCOMPARE(runTask(WindowSessionDialog(nullptr).showSessionExpired({}, {})), false);
    }

    void confirmAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirm button") << "confirmButton" << true;
        QTest::newRow("cancel button") << "cancelButton" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("click outside") << "scrim" << false;
    }
    void confirmAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        Page page;
        QVERIFY(showActive(page.window));
        Outcome outcome;
        // The task runs up to the open dialog and stops there, which is why the dialog can be
        // checked at once while the outcome is still not done.
        auto running = capture(askToDeleteRoom(page.field), outcome);
        QVERIFY(page.dialog());
        QVERIFY(!outcome.done);
        act(page, how);
        // Nothing waits between the answer and this check: the task must have finished by the time
        // act() returns.
        QVERIFY(outcome.done);
        QCOMPARE(outcome.value.toBool(), answer);
        QVERIFY(!page.host()->hasOpenOverlay());
    }

    void logoutDialogSignsOutOnlyThroughItsButton_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("signOuts");
        // The number is how often the sign-out action must run; the three refusals end the task
        // just the same, with no call.
        QTest::newRow("sign out button") << "confirmButton" << 1;
        QTest::newRow("no button") << "cancelButton" << 0;
        QTest::newRow("click outside") << "scrim" << 0;
        QTest::newRow("Escape") << "escape" << 0;
    }
    void logoutDialogSignsOutOnlyThroughItsButton()
    {
        QFETCH(QString, how);
        QFETCH(int, signOuts);
        Page page;
        QVERIFY(showActive(page.window));
        ActionSpy signOut;
        Outcome outcome;
        auto running = capture(DialogBuilder::showSignOutDialog(&page.window, signOut.action(page)), outcome);
        act(page, how);
        QVERIFY(outcome.done);
        QCOMPARE(signOut.calls, signOuts);
        QVERIFY2(!signOut.calledWhileOpen, "the dialog closes before the sign-out starts");
    }

    void signOutTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");  // title, message, cancel, confirm
        QTest::newRow("en") << "en"
                            << QStringList{QStringLiteral("Sign out"),
                                           QStringLiteral("Do you want to sign out of ZARVO?"), QStringLiteral("No"),
                                           QStringLiteral("Sign out")};
        QTest::newRow("ur") << "ur"
                            << QStringList{QStringLiteral("سائن آؤٹ"),
                                           QStringLiteral("کیا آپ ZARVO سے سائن آؤٹ کرنا چاہتے ہیں؟"),
                                           QStringLiteral("نہیں"), QStringLiteral("سائن آؤٹ")};
    }
    void signOutTextsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        // Installed before the dialog is opened, so that its texts are looked up in the row's
        // language.
        AppLocalizations::install(AppLocalizations::load(language));
        Page page;
        page.window.show();
        auto running = DialogBuilder::showSignOutDialog(&page.window, [] {});
        QCOMPARE(labelText(page.dialog(), QStringLiteral("title")), texts[0]);
        QCOMPARE(labelText(page.dialog(), QStringLiteral("message")), texts[1]);
        QCOMPARE(page.button(QStringLiteral("cancelButton"))->label(), texts[2]);
        QCOMPARE(page.button(QStringLiteral("confirmButton"))->label(), texts[3]);
        // Closes the dialog through the host instead of a button, so no overlay is open when the
        // page is destroyed.
        page.host()->close(page.dialog());
    }

    // Not dismissible: "OK" is the only way out. Dismissible: Escape and a click
    // outside close it too, without the action. The action runs once, after closing.
    void oneButtonNotice_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("actions");
        QTest::newRow("fixed: OK") << false << "okButton" << true << 1;
        // For this row the dialog stays open with 0 calls after Escape; the later press of OK then
        // brings the count to 1.
        QTest::newRow("fixed: Escape ignored") << false << "escape" << false << 0;
        QTest::newRow("fixed: click outside ignored") << false << "scrim" << false << 0;
        QTest::newRow("dismissible: OK") << true << "okButton" << true << 1;
        QTest::newRow("dismissible: Escape") << true << "escape" << true << 0;
        QTest::newRow("dismissible: click outside") << true << "scrim" << true << 0;
    }
    void oneButtonNotice()
    {
        QFETCH(bool, dismissible);
        QFETCH(QString, how);
        QFETCH(bool, closes);
        QFETCH(int, actions);
        Page page;
        QVERIFY(showActive(page.window));
        ActionSpy spy;
        Outcome outcome;
        auto running = capture(DialogBuilder::showUpdateOrSessionDialog(
                                   &page.window, QStringLiteral("Update available"),
                                   QStringLiteral("Restart to update."), spy.action(page), dismissible),
                               outcome);
        act(page, how);
        QCOMPARE(outcome.done, closes);
        QCOMPARE(page.host()->hasOpenOverlay(), !closes);
        QCOMPARE(spy.calls, actions);
        // An ignored attempt must leave the dialog usable, so these rows go on to close it
        // properly.
        if (!closes) {
            // Still open, and still answering.
            QVERIFY(page.button(QStringLiteral("okButton"))->hasFocus());
            act(page, QStringLiteral("okButton"));
            QVERIFY(outcome.done);
            QCOMPARE(spy.calls, 1);
        }
        // Checked last, so it covers both the first attempt and the later press of OK.
        QVERIFY(!spy.calledWhileOpen);
    }

    void okRunsItsActionOnceHoweverOftenItIsPressed()
    {
        Page page;
        QVERIFY(showActive(page.window));
        ActionSpy spy;
        auto running = DialogBuilder::showUpdateOrSessionDialog(&page.window, QStringLiteral("Request submitted"),
                                                                QString(), spy.action(page));
        // Guarded, because the first click closes the dialog and may destroy the button with it.
        QPointer<AppButton> ok = page.button(QStringLiteral("okButton"));
        ok->click();
        // Either course is fine: a button that is gone cannot be pressed again, and one that still
        // exists must not run the action a second time.
        if (ok)
            ok->click();
        QCOMPARE(spy.calls, 1);
        // Runs the task to its end before the page goes; a task can only be moved, not copied.
        runTask(std::move(running));
    }

    // The texts are English in both languages; only "OK" closes it, and then the
    // presenter session expiry awaits completes.
    void sessionExpiredNotice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ur") << "ur";
    }
    void sessionExpiredNotice()
    {
        QFETCH(QString, language);
        AppLocalizations::install(AppLocalizations::load(language));
        Page page;
        QVERIFY(showActive(page.window));
        WindowSessionDialog presenter(&page.window);
        Outcome outcome;
        auto running = capture(presenter.showSessionExpired({}, {}), outcome);
        // Kept so that the later comparison proves this very dialog survived, not that another
        // took its place.
        QWidget* dialog = page.dialog();
        QVERIFY(dialog);
        QCOMPARE(labelText(dialog, QStringLiteral("title")), QStringLiteral("Session Expired"));
        QCOMPARE(labelText(dialog, QStringLiteral("message")),
                 QStringLiteral("Your session has expired. Please log in again."));
        QCOMPARE(page.button(QStringLiteral("okButton"))->label(), QStringLiteral("OK"));

        act(page, QStringLiteral("escape"));
        act(page, QStringLiteral("scrim"));
        // OK is the only button, so Tab has to come back to it instead of moving on to the page's
        // field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(page.dialog(), dialog);
        QVERIFY(!outcome.done);
        QCOMPARE(QApplication::focusWidget(), page.button(QStringLiteral("okButton")));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(outcome.done);
        QVERIFY(!page.host()->hasOpenOverlay());
    }

    // When the window goes with the notice still up, "OK" was never pressed: the
    // presenter says so rather than letting session expiry sign out as if it were.
    void sessionPresenterSaysNoWhenTheWindowGoesFirst()
    {
        // Held by pointer so that the window can be destroyed in the middle of the test, while the
        // task is still waiting.
        auto page = std::make_unique<Page>();
        page->window.show();
        // The presenter outlives the field it was given, so it has to cope with its context
        // disappearing.
        WindowSessionDialog presenter(page.get()->field);
        auto presented = presenter.showSessionExpired({}, {});
        QVERIFY(page->dialog());
        // Destroys the window together with its field while the notice is still unanswered.
        page.reset();
        // The waiting task must still complete; if it hung, session expiry would wait forever on a
        // window that no longer exists.
        QCOMPARE(runTask(std::move(presented)), false);
    }

    void requestSubmittedNotice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("serviceMessage");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Qt Test converts these literals from UTF-8 into the QString columns, which lets the Urdu
        // texts below be written directly.
        QTest::newRow("service message") << "en"
                                         << "Your application is under review."
                                         << "Request submitted"
                                         << "Your application is under review.";
        // A lone space counts as no message, so the standard text in the current language takes
        // its place; a real service message is shown unchanged.
        QTest::newRow("blank: en") << "en"
                                   << " "
                                   << "Request submitted"
                                   << "We’ll review your request and get back to you.";
        QTest::newRow("blank: ur") << "ur"
                                   << ""
                                   << "درخواست جمع ہو گئی"
                                   << "ہم آپ کی درخواست کا جائزہ لے کر آپ سے رابطہ کریں گے۔";
    }
    void requestSubmittedNotice()
    {
        QFETCH(QString, language);
        QFETCH(QString, serviceMessage);
        QFETCH(QString, title);
        QFETCH(QString, message);
        AppLocalizations::install(AppLocalizations::load(language));
        Page page;
        QVERIFY(showActive(page.window));
        ActionSpy reset;
        Outcome outcome;
        auto running = capture(
            DialogBuilder::showRequestSubmittedDialog(&page.window, serviceMessage, reset.action(page)), outcome);
        QCOMPARE(labelText(page.dialog(), QStringLiteral("title")), title);
        QCOMPARE(labelText(page.dialog(), QStringLiteral("message")), message);
        // This notice can be dismissed: a click outside ends the task but leaves the action
        // uncalled.
        act(page, QStringLiteral("scrim"));
        QVERIFY(outcome.done);
        QCOMPARE(reset.calls, 0);
    }

    // The safe answer has the focus first; Tab and Shift+Tab go round the dialog's
    // buttons and never reach the page beneath.
    void tabGoesRoundTheDialogsButtons()
    {
        Page page;
        QVERIFY(showActive(page.window));
        Outcome outcome;
        auto running = capture(askToDeleteRoom(&page.window), outcome);
        AppButton* cancel = page.button(QStringLiteral("cancelButton"));
        AppButton* confirm = page.button(QStringLiteral("confirmButton"));
        QCOMPARE(QApplication::focusWidget(), cancel);
        // Starting on cancel, Tab goes to confirm and then wraps to cancel; Shift+Tab wraps back
        // to confirm and then returns to cancel.
        const QList<std::pair<Qt::Key, AppButton*>> steps{
            {Qt::Key_Tab, confirm}, {Qt::Key_Tab, cancel}, {Qt::Key_Backtab, confirm}, {Qt::Key_Backtab, cancel}};
        for (const auto& [key, expected] : steps) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        // Moving the focus must not answer the question by itself.
        QVERIFY(!outcome.done);
        page.host()->close(page.dialog());
    }

    void keyboardActivatesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        // Presses of Tab before the key. The focus starts on cancel, so 0 is cancel, 1 is confirm
        // and 2 is cancel again after a full round.
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Return on cancel") << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("Return on confirm") << int(Qt::Key_Return) << 1 << true;
        QTest::newRow("Enter on confirm") << int(Qt::Key_Enter) << 1 << true;
        QTest::newRow("Space on confirm") << int(Qt::Key_Space) << 1 << true;
        QTest::newRow("Space on cancel") << int(Qt::Key_Space) << 2 << false;
    }
    void keyboardActivatesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, tabs);
        QFETCH(bool, answer);
        Page page;
        QVERIFY(showActive(page.window));
        Outcome outcome;
        auto running = capture(askToDeleteRoom(&page.window), outcome);
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The key travels through the table as an int and becomes a Qt::Key again here. It goes to
        // whichever button the Tabs reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(outcome.done);
        QCOMPARE(outcome.value.toBool(), answer);
    }

    // Every button can be found by tests and is named for assistive technology.
    void everyButtonHasANameAndAnAccessibleName()
    {
        Page page;
        page.window.show();
        // Three dialogs are opened without answering any, so they lie on top of one another and
        // the loop below takes them from the top.
        auto confirm = askToDeleteRoom(&page.window);
        auto logout = DialogBuilder::showSignOutDialog(&page.window, [] {});
        auto notice = DialogBuilder::showSessionExpiredDialog(&page.window);
        int buttons = 0;
        // Each pass closes the dialog it has checked, which uncovers the next one; without that
        // the loop would never end.
        while (QWidget* dialog = page.dialog()) {
            QVERIFY(!dialog->objectName().isEmpty());
            QVERIFY(!dialog->accessibleName().isEmpty());
            for (AppButton* button : dialog->findChildren<AppButton*>()) {
                QVERIFY(!button->objectName().isEmpty());
                // A screen reader must announce the same words that are visible on the button.
                QCOMPARE(button->accessibleName(), button->label());
                ++buttons;
            }
            page.host()->close(dialog);
        }
        // Two buttons in the question, two in the sign-out dialog and one in the notice make 5.
        // The total also shows that the loop did visit all three dialogs.
        QCOMPARE(buttons, 5);
    }
};

// Supplies main() with a QApplication, which widgets need. The include after it brings in the
// meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestToastsAndDialogs)
#include "tst_toasts_dialogs.moc"
