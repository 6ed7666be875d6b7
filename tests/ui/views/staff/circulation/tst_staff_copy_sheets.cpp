/*
 * Opens the staff return, edit and move sheets inside a running staff area and checks what each
 * one sends, shows and closes with. Replies are set on a fake service first, then a sheet is
 * opened, driven through its widgets, and judged by the recorded requests and by the outcome it
 * closed with. The window, the simulated keyboard and that outcome are shared by the tests, and
 * the first two are built anew around each test or data row. Request bodies are compared as dumped
 * text, so the order of keys and the form of numbers count as well as the values.
 */
#include <QtTest>

#include "models/staff/staff_copy.h"
#include "models/staff/staff_route_args.h"
#include "route/route_names.h"
#include "support/hardware_keyboard.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/circulation/staff_copy_sheets.h"
#include "views/common/staff_sheet.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QClipboard>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>

// Lets the edit rows carry a whole copy as a Json column, since addColumn and QFETCH pass values
// by meta type.
Q_DECLARE_METATYPE(Json)

// The return, edit and move sheets over the staff area, against the fake service.
class TestStaffCopySheets : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StaffCirculationFixture> app;
    // Built on the window handle of the fixture, so it has to go before the fixture does.
    std::unique_ptr<HardwareKeyboard> keys;
    // Filled in by the spawned task when a sheet closes. While done is false the sheet is still
    // open; a done outcome without a valid value means it closed with no result.
    Outcome closed;

    OverlayHost* overlays() const { return OverlayHost::of(&app->window); }

    // Opens a sheet as the copy page does and records what it closes with.
    template <class Sheet, class... Args>
    Sheet* open(Args&&... args)
    {
        // Clears the outcome of an earlier sheet, or a wait on closed.done could succeed before
        // this sheet has closed.
        closed = Outcome();
        auto sheet = std::make_unique<Sheet>(app->container, std::forward<Args>(args)...);
        // The plain pointer is taken before ownership moves to the overlay. It is good only while
        // the sheet lives, so tests must not use it once the sheet has closed.
        Sheet* shown = sheet.get();
        // The task is left running because it ends only when the sheet closes; settle then lets
        // the sheet appear before the test touches it.
        spawn(capture(showStaffSheet(app->pages()->currentPage(), std::move(sheet)), closed), QStringLiteral("test"));
        settle();
        return shown;
    }

    // Gives the POSTs recorded for exactly this path. Tests that read element [0] first wait for
    // something that can only follow a sent request.
    QList<RecordedRequest> posts(const QString& path) const
    {
        return app->fake.requestsTo(QStringLiteral("POST"), path);
    }

    static StaffCopy loaned() { return StaffCopy::fromJson(loanedCopyJson()); }

private Q_SLOTS:
    // QtTest runs this before each test and each data row. Setting the theme again also undoes the
    // Urdu one that a test may have left behind.
    void init()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        keys = std::make_unique<HardwareKeyboard>(app->window.windowHandle());
    }

    void cleanup()
    {
        keys.reset();
        app.reset();
    }

    // Rows pair a typed fine with the body it must lead to. Blank and zero amounts count as no
    // fine, so both fine keys are left out. A comma works as a decimal sign, so ",5" is sent as
    // 0.5 and " 12,50 " as 12.5. "1,000" is refused like "12.345", not taken for one or a
    // thousand.
    void fines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("paidRowShown");
        QTest::addColumn<QString>("body");  // empty: refused, nothing sent
        QTest::newRow("empty") << "" << false << false << R"({"condition":"Good"})";
        // The paid control is clicked here although its row is hidden. The flag must have no
        // effect without a fine, so no fine_status is sent.
        QTest::newRow("zero") << "0" << true << false << R"({"condition":"Good"})";
        QTest::newRow("0.00") << "0.00" << false << false << R"({"condition":"Good"})";
        QTest::newRow("a point alone") << "." << false << false << R"({"condition":"Good"})";
        QTest::newRow(",5 unpaid") << ",5" << false << true
                                   << R"({"condition":"Good","fine_amount":0.5,"fine_status":"unpaid"})";
        QTest::newRow("5. paid") << "5." << true << true
                                 << R"({"condition":"Good","fine_amount":5.0,"fine_status":"paid"})";
        QTest::newRow("12,50 with blanks")
            << " 12,50 " << true << true << R"({"condition":"Good","fine_amount":12.5,"fine_status":"paid"})";
        QTest::newRow("1,000") << "1,000" << false << false << "";
        QTest::newRow("1.2.3") << "1.2.3" << false << false << "";
        QTest::newRow("12.345") << "12.345" << false << false << "";
    }

    void fines()
    {
        QFETCH(QString, typed);
        QFETCH(bool, paid);
        QFETCH(bool, paidRowShown);
        QFETCH(QString, body);
        // Set for the refused rows too, so a request sent by mistake would be answered and
        // recorded and not fail in some other way.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return"),
                        FakeReply::json(200, envelope({{"copy", copyJson()}})));
        auto* sheet = open<StaffReturnSheet>(loaned());
        typeInto(sheet->fineField(), typed);
        // Checked right after typing and before the paid click: the row depends on the amount in
        // the field, not on confirming.
        QCOMPARE(sheet->finePaidRow()->isVisible(), paidRowShown);
        if (paid)
            sheet->finePaid()->click();
        sheet->confirmButton()->click();
        if (body.isEmpty()) {
            // There is no closing to wait for here, so the event loop gets a turn; a request sent
            // by mistake then has time to be recorded before the count is taken.
            settle();
            QCOMPARE(sheet->fineField()->errorText().value_or(QString()),
                     QStringLiteral("Enter the fine as a number, for example 150 or 12.50."));
            // The refused text stays exactly as typed, so it can be corrected in place.
            QCOMPARE(sheet->fineField()->text(), typed);
            QVERIFY(!sheet->finePaidRow()->isVisible());
            QCOMPARE(posts(QStringLiteral("owner/copies/41/return")).size(), 0);
            return;
        }
        QVERIFY(waitUntil([&] { return closed.done; }));
        QCOMPARE(QString::fromStdString(posts(QStringLiteral("owner/copies/41/return"))[0].json()->dump()), body);
        // The sheet closes with the copy parsed from the reply, which is what the page receives.
        QCOMPARE(closed.value.value<StaffCopy>().id, 41);
    }

    void theFineRefusalIsInUrduToo()
    {
        // Switched before the sheet is opened, so the sheet is built under the Urdu theme; the
        // next init sets the default again.
        useKitTheme(QStringLiteral("ur"));
        auto* sheet = open<StaffReturnSheet>(loaned());
        typeInto(sheet->fineField(), QStringLiteral("1.2.3"));
        sheet->confirmButton()->click();
        QCOMPARE(sheet->fineField()->errorText().value_or(QString()),
                 QStringLiteral("جرمانہ ہندسوں میں لکھیں، مثلاً 150 یا 12.50۔"));
    }

    void thePaidFlagOutlivesAHiddenRowAndLostShowsItsNote()
    {
        auto* sheet = open<StaffReturnSheet>(loaned());
        typeInto(sheet->fineField(), QStringLiteral("20"));
        sheet->finePaid()->click();
        // Emptying the field hides the paid row. Typing 30 afterwards brings it back with the flag
        // still set from the time the fine was 20.
        sheet->fineField()->lineEdit()->selectAll();
        QTest::keyClick(sheet->fineField()->lineEdit(), Qt::Key_Backspace);
        QVERIFY(!sheet->finePaidRow()->isVisible());
        typeInto(sheet->fineField(), QStringLiteral("30"));
        QVERIFY(sheet->finePaidRow()->isVisible());
        QVERIFY(sheet->finePaid()->value());

        QVERIFY(!sheet->lostNote()->isVisible());
        // Chip 3 is the Lost condition. Choosing chip 1 afterwards must both hide the note and
        // deselect chip 3, as only one condition holds at a time.
        sheet->conditionChips()[3]->click();
        QCOMPARE(sheet->condition(), QStringLiteral("Lost"));
        QVERIFY(sheet->lostNote()->isVisible());
        sheet->conditionChips()[1]->click();
        QVERIFY(!sheet->lostNote()->isVisible());
        QVERIFY(sheet->conditionChips()[1]->isSelected());
        QVERIFY(!sheet->conditionChips()[3]->isSelected());
    }

    // The paid row a typed fine adds grows the sheet: the confirm button stays in view
    // without scrolling.
    void aFineRowGrowsTheSheet()
    {
        auto* sheet = open<StaffReturnSheet>(loaned());
        StaffSheetFrame* frame = nullptr;
        // The frame is put around the sheet when it is shown, so it is found by climbing the
        // parents from the sheet.
        for (QWidget* up = sheet; up && !frame; up = up->parentWidget())
            frame = qobject_cast<StaffSheetFrame*>(up);
        QVERIFY(frame);
        const int before = frame->height();
        typeInto(sheet->fineField(), QStringLiteral("20"));
        // The new height comes from a layout pass, which needs the event loop to run before it can
        // be measured.
        settle();
        QVERIFY(sheet->finePaidRow()->isVisible());
        // The frame grows by exactly the row's height plus one layout spacing, the gap the newly
        // visible row adds.
        QCOMPARE(frame->height(), before + sheet->finePaidRow()->height() + sheet->layout()->spacing());
        // A scroll bar maximum of 0 means the content fits the viewport entirely.
        QCOMPARE(frame->scrollArea()->verticalScrollBar()->maximum(), 0);
        auto* confirm = findByName<QWidget>(sheet, QStringLiteral("staffConfirmReturn"));
        // Brings the button's rectangle into viewport coordinates, so that contains() tests the
        // whole button and not just its corner.
        const QRect shown(confirm->mapTo(frame->scrollArea()->viewport(), QPoint(0, 0)), confirm->size());
        QVERIFY(frame->scrollArea()->viewport()->rect().contains(shown));
    }

    void aLoanIdGoesToTheLoansPath()
    {
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/loans/9/return"),
                        FakeReply::json(200, envelope({{"copy", copyJson()}})));
        // With a loan id the return goes to loan 9 and the path of copy 41 stays unused, though
        // the same copy is passed in.
        auto* sheet = open<StaffReturnSheet>(loaned(), std::optional<qint64>(9));
        sheet->confirmButton()->click();
        QVERIFY(waitUntil([&] { return closed.done; }));
        QCOMPARE(posts(QStringLiteral("owner/loans/9/return")).size(), 1);
        QCOMPARE(posts(QStringLiteral("owner/copies/41/return")).size(), 0);
    }

    // Both failures show the service's message in the sheet. The 401 also brings up the session
    // dialog once, while the 422 must not.
    void returnFailuresStayInTheSheet_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("422") << 422 << 0;
        QTest::newRow("401") << 401 << 1;
    }

    void returnFailuresStayInTheSheet()
    {
        QFETCH(int, status);
        QFETCH(int, dialogs);
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return"),
                        FakeReply::json(status, {{"message", "Not this time."}}));
        auto* sheet = open<StaffReturnSheet>(loaned());
        sheet->noteField()->editor()->setFocus();
        QTest::keyClicks(sheet->noteField()->editor(), QStringLiteral("Spine loose"));
        sheet->confirmButton()->click();
        // Read straight after the click with no event loop in between, so the busy label and the
        // disabled button must be set before click() returns. The disabled state also stops a
        // second press from sending again.
        QCOMPARE(sheet->confirmButton()->label(), QStringLiteral("Saving…"));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        // The button becoming enabled again marks the failure as handled; the settle after it
        // leaves time for the session dialog to be shown before it is counted.
        QVERIFY(waitUntil([&] { return sheet->confirmButton()->isEnabled(); }));
        settle();
        QCOMPARE(sheet->errorLabel()->text(), QStringLiteral("Not this time."));
        QCOMPARE(sheet->confirmButton()->label(), QStringLiteral("Confirm return"));
        // The typed note survives the failure, so a retry does not need it entered again.
        QCOMPARE(sheet->noteField()->text(), QStringLiteral("Spine loose"));
        QVERIFY(!closed.done);
        QCOMPARE(app->sessionDialog->shown, dialogs);
    }

    void aSheetDismissedWhileSendingStillRefreshes()
    {
        // The delay keeps the reply pending long enough for Escape to arrive while the return is
        // still being sent.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return"),
                        FakeReply::json(200, envelope({{"copy", copyJson()}})).withDelay(300));
        auto* sheet = open<StaffReturnSheet>(loaned());
        sheet->confirmButton()->click();
        QVERIFY(waitUntil([&] { return posts(QStringLiteral("owner/copies/41/return")).size() == 1; }));
        // Counted before the sheet is dismissed because the dashboard may have been loaded
        // already; only a rise above this number shows a refresh.
        const qsizetype before = app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/dashboard")).size();
        QTest::keyClick(overlays()->topOverlay(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return closed.done; }));
        // Dismissal gives no copy even though the return was sent, so the refresh checked next
        // cannot come from the closing value.
        QVERIFY(!closed.value.isValid());
        QVERIFY(waitUntil([&] {
            return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/dashboard")).size() > before;
        }));
    }

    // A sheet belongs to its page: when the page leaves, the sheet closes first, so a
    // paste queued behind Alt+Left (or the page's replacement) lands in a closed sheet,
    // and nothing is sent.
    void aSheetClosesWithItsPageAndAPasteOnTheWayLandsSafely_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Alt+Left takes the page back") << false;
        QTest::newRow("the page is replaced") << true;
    }

    void aSheetClosesWithItsPageAndAPasteOnTheWayLandsSafely()
    {
        QFETCH(bool, replaced);
        // Puts a page on top of the first one, so that there is a page to go back from or to
        // replace.
        app->pages()->pushNamed(RouteNames::staffScan,
                                QVariant::fromValue(StaffScanArgs{.intent = StaffScanIntent::ReturnCopy}));
        settle();
        // Taken before the sheet opens, as the target for the Alt+Left event.
        QWidget* page = app->topPage();
        auto* sheet = open<StaffReturnSheet>(loaned());
        // A QPointer turns null when its widget is destroyed, which lets the end of the test check
        // that the sheet is gone without touching a dangling pointer.
        const QPointer<QWidget> note = sheet->noteField()->editor();
        note->setFocus();
        QVERIFY(waitUntil([&] { return note->hasFocus(); }));
        QGuiApplication::clipboard()->setText(QStringLiteral("Returned by a friend"));

        // Both keys are queued before either is delivered: the paste arrives while the
        // page is closing.
        if (!replaced)
            QCoreApplication::postEvent(page, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier));
        // postEvent only queues the key and takes ownership of it. In the replacement case the
        // page is swapped right after this, before the event loop runs, so the paste is still
        // waiting when the sheet is told to close.
        QCoreApplication::postEvent(note, new QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier));
        if (replaced)
            app->pages()->pushReplacementNamed(RouteNames::staffScan,
                                               QVariant::fromValue(StaffScanArgs{.intent = StaffScanIntent::Issue}));
        settle();
        QVERIFY2(closed.done, "the sheet closes with its page");
        QVERIFY(!closed.value.isValid());
        QVERIFY(!overlays()->hasOpenOverlay());
        QVERIFY2(!note, "the closed sheet is gone once the paste is delivered");
        QCOMPARE(posts(QStringLiteral("owner/copies/41/return")).size(), 0);
        // Going back leaves the first page alone, 1 route; a replacement leaves the first page and
        // the new one, 2 routes.
        QCOMPARE(app->pageRoutes().size(), replaced ? 2 : 1);
    }

    void aScannedLabelNeverConfirms()
    {
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return"),
                        FakeReply::json(200, envelope({{"copy", copyJson()}})));
        auto* sheet = open<StaffReturnSheet>(loaned());
        // Confirm must hold the focus first. Otherwise the scanned Return would miss the button
        // and the test would pass without proving anything.
        QVERIFY(waitUntil([&] { return sheet->confirmButton()->hasFocus(); }));
        // A burst of keys ending in Return, as a label scanner types it. That Return must not
        // count as a press of the focused button.
        keys->type(QStringLiteral("B-41\n"), 10);
        settle();
        // Extra time for a confirmation that might be triggered late, before checking that none
        // was sent.
        QTest::qWait(100);
        QCOMPARE(posts(QStringLiteral("owner/copies/41/return")).size(), 0);
        QVERIFY(!closed.done);
        // The pause separates the next Return from the burst. Pressed by itself it confirms, which
        // shows that the guard does not block ordinary keyboard use.
        keys->wait(200);
        keys->press(Qt::Key_Return);
        QVERIFY(waitUntil([&] { return closed.done; }));
        QCOMPARE(posts(QStringLiteral("owner/copies/41/return")).size(), 1);
    }

    // An empty chip name means that chip is not clicked, while an empty accession is typed as such
    // and must be sent as null. Condition is sent even when unchanged; status is sent only when it
    // differs from the copy's own.
    void editBodies_data()
    {
        QTest::addColumn<Json>("copy");
        QTest::addColumn<QString>("statusChip");
        QTest::addColumn<QString>("conditionChip");
        QTest::addColumn<QString>("accession");
        QTest::addColumn<QString>("body");
        // A copy marked on_loan but without an active loan still gets status chips, yet none
        // matches its status. "LOST" in capitals matches no condition chip either, so an untouched
        // save leaves out both keys instead of guessing a value.
        Json onLoanWithoutLoan = copyJson();
        onLoanWithoutLoan["status"] = "on_loan";
        onLoanWithoutLoan["condition"] = "LOST";
        QTest::newRow("unchanged") << copyJson() << ""
                                   << ""
                                   << "AC-9"
                                   << R"({"condition":"Good","accession_number":"AC-9","call_number":"813.54 HER"})";
        QTest::newRow("status and condition")
            << copyJson() << "lost"
            << "Damaged"
            << " AC-10 "
            << R"({"status":"lost","condition":"Damaged","accession_number":"AC-10","call_number":"813.54 HER"})";
        QTest::newRow("same status is not sent")
            << copyJson() << "available"
            << ""
            << ""
            << R"({"condition":"Good","accession_number":null,"call_number":"813.54 HER"})";
        QTest::newRow("on loan: no status")
            << loanedCopyJson() << ""
            << "Fair"
            << "AC-9"
            << R"({"condition":"Fair","accession_number":"AC-9","call_number":"813.54 HER"})";
        QTest::newRow("none chosen at first") << onLoanWithoutLoan << ""
                                              << ""
                                              << "AC-9"
                                              << R"({"accession_number":"AC-9","call_number":"813.54 HER"})";
        QTest::newRow("a status chosen later")
            << onLoanWithoutLoan << "in_use"
            << ""
            << "AC-9"
            << R"({"status":"in_use","accession_number":"AC-9","call_number":"813.54 HER"})";
    }

    void editBodies()
    {
        QFETCH(Json, copy);
        QFETCH(QString, statusChip);
        QFETCH(QString, conditionChip);
        QFETCH(QString, accession);
        QFETCH(QString, body);
        app->fake.reply(QStringLiteral("PUT"), QStringLiteral("owner/copies/41"),
                        FakeReply::json(200, envelope({{"copy", copyJson()}})));
        auto* sheet = open<StaffEditCopySheet>(StaffCopy::fromJson(copy));
        // The status choice is missing exactly when the copy has an active loan; the status of a
        // lent copy is not changed from this sheet.
        QCOMPARE(sheet->statusChips().isEmpty(), copy["active_loan"].is_object());
        // Chips are found by object name, so a row must name one the sheet really builds: the
        // result is used at once.
        if (!statusChip.isEmpty())
            sheet->findChild<AppChoiceChip*>(QStringLiteral("staffChoice_") + statusChip)->click();
        if (!conditionChip.isEmpty())
            sheet->findChild<AppChoiceChip*>(QStringLiteral("staffChoice_") + conditionChip)->click();
        sheet->accessionField()->setText(accession);
        sheet->saveButton()->click();
        QVERIFY(waitUntil([&] { return closed.done; }));
        QCOMPARE(QString::fromStdString(
                     app->fake.requestsTo(QStringLiteral("PUT"), QStringLiteral("owner/copies/41"))[0].json()->dump()),
                 body);
    }

    void editFailuresShowTheFieldMessage()
    {
        // Three messages compete here: the general one, one for status and one for the accession
        // number. The sheet must show the accession one.
        app->fake.reply(
            QStringLiteral("PUT"), QStringLiteral("owner/copies/41"),
            FakeReply::json(422,
                            {{"message", "The given data was invalid."},
                             {"errors", {{"status", {"Bad status."}}, {"accession_number", {"Already used."}}}}}));
        auto* sheet = open<StaffEditCopySheet>(StaffCopy::fromJson(copyJson()));
        sheet->saveButton()->click();
        QVERIFY(waitUntil([&] { return sheet->errorLabel()->isVisible(); }));
        QCOMPARE(sheet->errorLabel()->text(), QStringLiteral("Already used."));
        QVERIFY(sheet->saveButton()->isEnabled());
        QCOMPARE(sheet->saveButton()->label(), QStringLiteral("Save"));
        QCOMPARE(app->sessionDialog->shown, 0);

        // The second save meets a 401. The dialog count was 0 after the 422, so reaching 1 can
        // only come from this reply.
        app->fake.reply(QStringLiteral("PUT"), QStringLiteral("owner/copies/41"),
                        FakeReply::json(401, {{"message", "Unauthenticated."}}));
        sheet->saveButton()->click();
        QVERIFY(waitUntil([&] { return app->sessionDialog->shown == 1; }));
    }

    void moveNeedsARackAndSendsTheTrimmedReason()
    {
        // The picker's options come from a chain of ids: library 7 gives room 3, and room 3 gives
        // shelf 13, the id the move must send.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/libraries/7/rooms"),
                        FakeReply::json(200, {{"data", Json::array({Json{{"id", 3}, {"name", "Reading room"}}})}}));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/rooms/3/shelves"),
                        FakeReply::json(200, {{"data", Json::array({Json{{"id", 13}, {"name", "B-1"}}})}}));
        Json moved = copyJson();
        moved["shelf"] = Json{{"id", 13}, {"name", "B-1"}};
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/move"),
                        FakeReply::json(200, envelope({{"copy", moved}})));
        auto* sheet = open<StaffMoveCopySheet>(StaffCopy::fromJson(copyJson()));
        QVERIFY(!sheet->moveButton()->isEnabled());
        // Opens the rack picker and either takes its first option or closes it without a choice.
        // It returns only once the picker is off the top and the sheet has had time to take in the
        // result.
        const auto chooseRack = [&](bool pickIt) {
            sheet->rackCard()->click();
            QVERIFY(waitUntil([&] { return qobject_cast<OptionPickerSheet*>(overlays()->topOverlay()); }));
            auto* picker = qobject_cast<OptionPickerSheet*>(overlays()->topOverlay());
            if (pickIt) {
                picker->list()->setCurrentIndex(picker->list()->model()->index(0, 0));
                QTest::keyClick(picker->list(), Qt::Key_Return);
            } else {
                overlays()->close(picker);
            }
            QVERIFY(waitUntil([&] { return !qobject_cast<OptionPickerSheet*>(overlays()->topOverlay()); }));
            settle();
        };
        chooseRack(true);
        // The label joins library, room and shelf, so equal shelf names in different rooms can be
        // told apart.
        QCOMPARE(sheet->rackLabel()->text(), QStringLiteral("Central · Reading room · B-1"));
        QVERIFY(sheet->moveButton()->isEnabled());
        // A cancelled pick keeps the earlier choice.
        chooseRack(false);
        QCOMPARE(sheet->chosen()->shelf.id, 13);
        QVERIFY(sheet->moveButton()->isEnabled());
        // A reason of blanks only is empty after trimming, so the body holds shelf_id alone with
        // no reason key.
        typeInto(sheet->reasonField(), QStringLiteral("   "));
        sheet->moveButton()->click();
        QVERIFY(waitUntil([&] { return closed.done; }));
        QCOMPARE(QString::fromStdString(posts(QStringLiteral("owner/copies/41/move"))[0].json()->dump()),
                 QStringLiteral(R"({"shelf_id":13})"));
    }

    void moveFailuresOnlyShowTheMessage()
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/libraries/7/rooms"),
                        FakeReply::json(200, {{"data", Json::array({Json{{"id", 3}, {"name", "Reading room"}}})}}));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/rooms/3/shelves"),
                        FakeReply::json(200, {{"data", Json::array({Json{{"id", 13}, {"name", "B-1"}}})}}));
        // For a 401 the move sheet shows its own session text in place of the service's
        // "Unauthenticated.", unlike the return sheet, which shows the message it was sent.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/move"),
                        FakeReply::json(401, {{"message", "Unauthenticated."}}));
        auto* sheet = open<StaffMoveCopySheet>(StaffCopy::fromJson(copyJson()));
        sheet->rackCard()->click();
        QVERIFY(waitUntil([&] { return qobject_cast<OptionPickerSheet*>(overlays()->topOverlay()); }));
        auto* picker = qobject_cast<OptionPickerSheet*>(overlays()->topOverlay());
        picker->list()->setCurrentIndex(picker->list()->model()->index(0, 0));
        QTest::keyClick(picker->list(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return sheet->moveButton()->isEnabled(); }));
        // The blanks around the reason are cut off, so "  Reshelving  " is sent as "Reshelving".
        typeInto(sheet->reasonField(), QStringLiteral("  Reshelving  "));
        sheet->moveButton()->click();
        QVERIFY(waitUntil([&] { return sheet->errorLabel()->isVisible(); }));
        QCOMPARE(sheet->errorLabel()->text(), QStringLiteral("Session expired, please log in again"));
        QCOMPARE(QString::fromStdString(posts(QStringLiteral("owner/copies/41/move"))[0].json()->dump()),
                 QStringLiteral(R"({"shelf_id":13,"reason":"Reshelving"})"));
        // A failed move leaves the sheet open, with no outcome passed to the page.
        QVERIFY(!closed.done);
    }
};

// The test class is declared in a .cpp file, so its generated moc code has to be included after it
// here for Q_OBJECT to link.
QTEST_MAIN(TestStaffCopySheets)
#include "tst_staff_copy_sheets.moc"
