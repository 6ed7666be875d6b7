/*
 * Drives the staff copy page in a window against scripted server answers, and checks the requests
 * it sends, the sheets, toasts and routes that follow, and what it shows while a load is pending,
 * late or failed. Qt Test runs the private slots one after another, each with a new fixture and a
 * fixed clock. A typical test scripts the replies for copy 41, pushes the copy route, waits for
 * the detail load, then clicks or types and compares the outcome. Replies may change midway
 * through a test: a request gets the reply in force when it is sent, so tests wait for one load to
 * go out before scripting the next. The rack tests call the picker directly, without the copy
 * page.
 */
#include <QtTest>

#include "models/staff/staff_loan.h"
#include "models/staff/staff_route_args.h"
#include "platform/image_picker.h"
#include "platform/platform_services.h"
#include "route/route_names.h"
#include "support/accessibility_events.h"
#include "support/hardware_keyboard.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/async.h"
#include "toolkit/clock.h"
#include "toolkit/desktop_requests.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/circulation/staff_copy_actions.h"
#include "views/staff/circulation/staff_copy_screen.h"
#include "views/staff/circulation/staff_copy_sheets.h"
#include "views/staff/circulation/staff_scan_screen.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_tabs.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

// Both types are columns of the autoActions table, and Qt Test stores and fetches column values
// through the meta-type system, so they have to be declared before the class uses them.
Q_DECLARE_METATYPE(StaffCopyAutoAction)
Q_DECLARE_METATYPE(Json)

namespace {

// An image picker that hands back a prepared file, as a user choosing one would.
class FakeImagePicker : public ImagePicker
{
public:
    QString path;
    int picks = 0;
    // With no camera the photo sheet must leave out its camera button, which aCoverPhotoIsUploaded
    // checks.
    bool hasCamera() const override { return false; }
    // Ignores the request's options and finishes without suspending, so the upload starts as soon
    // as the page awaits the choice.
    QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest) override
    {
        ++picks;
        co_return path;
    }
};

StaffCopy copyOf(const Json& json)
{
    return StaffCopy::fromJson(json);
}

}  // namespace

// The copy page in the wide staff area over the fake service.
class TestStaffCopyScreen : public QObject
{
    Q_OBJECT

private:
    // Must exist before the keyboard, which is built on this fixture's window.
    std::unique_ptr<StaffCirculationFixture> app;
    std::unique_ptr<HardwareKeyboard> keys;

    StaffCopyScreen* copyPage() const { return app->top<StaffCopyScreen>(); }
    OverlayHost* overlays() const { return OverlayHost::of(&app->window); }
    // Finds a sheet by type inside the topmost overlay only, so a sheet covered by another one is
    // not found. The result is null when no overlay is open. Because findChild looks at
    // descendants and not at the overlay itself, rackPicking casts the overlay directly instead.
    template <class Sheet>
    Sheet* sheet() const
    {
        QWidget* top = overlays()->hasOpenOverlay() ? overlays()->topOverlay() : nullptr;
        return top ? top->findChild<Sheet*>() : nullptr;
    }

    // Sets what the next detail loads of copy 41 receive. Calling it again replaces the answer for
    // later requests, while one already sent keeps its own. A delay holds the answer back, so that
    // a test can look at the page in between.
    void answerDetail(const Json& copy, const Json& loans = Json::array(), int delayMs = 0)
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies/41"),
                        FakeReply::json(200, envelope({{"copy", copy}, {"recent_loans", loans}})).withDelay(delayMs));
    }

    // Pushes the copy route, lets the page settle and returns it. A delayed detail load may still
    // be pending at this point, so callers that need the loaded record wait for the edit button to
    // be enabled.
    StaffCopyScreen* openCopy(const StaffCopyArgs& args)
    {
        app->pages()->pushNamed(RouteNames::staffCopy, QVariant::fromValue(args));
        settle();
        return copyPage();
    }

    // Opens the available copy, issues it through the issue page to Sara Khan and
    // waits for the done sheet; the copy's reload is answered with `reload`.
    StaffCopyScreen* issueToSara(const FakeReply& reload)
    {
        answerDetail(copyJson());
        StaffCopyScreen* page = openCopy(StaffCopyArgs{.copyId = 41, .copy = copyOf(copyJson())});
        // The first load has to be finished before the reply is swapped below, or it could receive
        // the answer meant for the reload. Failures are reported as null because QVERIFY cannot be
        // used in a function that returns a value; the caller checks the result.
        if (!waitUntil([&] { return detailLoads() == 1 && page->editButton()->isEnabled(); }))
            return nullptr;
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies/41"), reload);
        page->primaryButton()->click();
        settle();
        if (app->pageRoutes().constLast() != QLatin1String("/staff_issue"))
            return nullptr;
        // Stands in for what the issue page hands back on success: popping the route with a loan
        // is enough for the copy page to treat the issue as accepted, so no issue request is
        // scripted. The borrower's name and due date here are the ones the done sheet must show.
        const StaffLoan loan{.id = 9,
                             .dueAt = QDateTime(QDate(2024, 7, 24), QTime(12, 0), Qt::UTC),
                             .borrower = StaffPerson{.id = 5, .name = QStringLiteral("Sara Khan")}};
        app->pages()->pop(QVariant::fromValue(loan));
        return waitUntil([&] { return sheet<StaffDoneSheet>() != nullptr; }) ? page : nullptr;
    }

    // Counts the detail requests sent, not the answers received. That is why tests that need the
    // record also wait for the edit button, and why a count of 1 can be reached while a delayed
    // answer is still on its way.
    int detailLoads() const
    {
        return int(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/copies/41")).size());
    }

private Q_SLOTS:
    // Runs before each test and each data row. The clock stands at 12 July 2024, 09:00 UTC, so
    // that nothing shown depends on the day of the run. The fixture comes before the keyboard,
    // which needs the window handle, and the wide shell is required because these tests expect its
    // layout.
    void init()
    {
        useKitTheme();
        Clock::setSource([] { return QDateTime(QDate(2024, 7, 12), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch(); });
        app = std::make_unique<StaffCirculationFixture>();
        QVERIFY(app->shell() && app->shell()->isWide());
        keys = std::make_unique<HardwareKeyboard>(app->window.windowHandle());
    }

    // Releases in reverse order of creation: the keyboard was given the window's handle, so it
    // goes before the fixture that holds the window. The clock source is cleared last, so the
    // fixed time does not leak into the next test.
    void cleanup()
    {
        keys.reset();
        app.reset();
        Clock::setSource({});
    }

    // With only an id there is nothing to show, so for the 300 ms the answer is held back the page
    // has neither a copy nor a primary button. The return action asked for in the arguments is
    // dropped, even though the loaded copy turns out to be on loan.
    void anIdAloneLoadsBeforeShowingAndStartsNothing()
    {
        answerDetail(loanedCopyJson(), Json::array(), 300);
        StaffCopyScreen* page = openCopy(StaffCopyArgs{.copyId = 41, .autoAction = StaffCopyAutoAction::ReturnCopy});
        QVERIFY(page);
        QVERIFY(!page->shownCopy());
        QVERIFY(!page->primaryButton());
        QVERIFY(waitUntil([&] { return page->primaryButton() != nullptr; }));
        QCOMPARE(page->primaryButton()->label(), QStringLiteral("Confirm return"));
        settle();
        QVERIFY2(!overlays()->hasOpenOverlay(), "without a passed copy no action starts");
    }

    // The passed copy is enough for the primary button and its focus, but editing has to wait for
    // the loaded record. The 300 ms delay keeps those two states apart. The last check makes sure
    // that the arrival of the record does not take the focus away.
    void aPassedCopyShowsAtOnceWithThePrimaryFocused()
    {
        answerDetail(copyJson(),
                     Json::array({Json{{"id", 9},
                                       {"issued_at", "2024-05-01T10:00:00Z"},
                                       {"returned_at", "2024-05-20T10:00:00Z"},
                                       {"condition_in", "Fair"},
                                       {"borrower", {{"id", 5}, {"name", "Bilal Ahmed"}}}}}),
                     300);
        StaffCopyScreen* page = openCopy(StaffCopyArgs{.copyId = 41, .copy = copyOf(copyJson())});
        QCOMPARE(page->primaryButton()->label(), QStringLiteral("Issue to a member"));
        QVERIFY(waitUntil([&] { return page->primaryButton() && page->primaryButton()->hasFocus(); }));
        QVERIFY2(!page->editButton()->isEnabled(), "edit waits for the loaded record");
        QVERIFY(!page->coverButton());
        QVERIFY(waitUntil([&] { return page->editButton() && page->editButton()->isEnabled(); }));
        const auto* dates = page->findChild<AppLabel*>(QStringLiteral("staffHistoryDates"));
        QVERIFY(dates);
        // Both dates come from the scripted loan: issued_at 2024-05-01 and returned_at 2024-05-20
        // become one range in the history row.
        QCOMPARE(dates->text(), QStringLiteral("May 1, 2024 – May 20, 2024"));
        QVERIFY(page->primaryButton()->hasFocus());
    }

    // Each row gives a copy and the action asked for. The column opens holds "return sheet", a
    // route name, or nothing when the page should stay as it is; toast holds the expected message,
    // or nothing when none may appear. A refused action therefore has an empty opens and a filled
    // toast.
    void autoActions_data()
    {
        QTest::addColumn<Json>("copy");
        QTest::addColumn<StaffCopyAutoAction>("action");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("toast");
        // Neither on loan nor issuable, so it reaches the refusal that names the status: the label
        // "Lost" is the word that appears in the expected toast.
        Json lost = copyJson();
        lost["status"] = "lost";
        lost["status_label"] = "Lost";
        lost["can_issue"] = false;
        QTest::newRow("return a loaned copy") << loanedCopyJson() << StaffCopyAutoAction::ReturnCopy << "return sheet"
                                              << "";
        QTest::newRow("return a copy not on loan") << copyJson() << StaffCopyAutoAction::ReturnCopy << ""
                                                   << "This book isn't on loan.";
        QTest::newRow("issue an available copy") << copyJson() << StaffCopyAutoAction::Issue << "/staff_issue"
                                                 << "";
        QTest::newRow("issue a loaned copy") << loanedCopyJson() << StaffCopyAutoAction::Issue << ""
                                             << "This book is already on loan.";
        QTest::newRow("issue a lost copy") << lost << StaffCopyAutoAction::Issue << ""
                                           << "This book is Lost and can't be issued.";
        QTest::newRow("none") << loanedCopyJson() << StaffCopyAutoAction::None << ""
                              << "";
    }

    void autoActions()
    {
        QFETCH(Json, copy);
        QFETCH(StaffCopyAutoAction, action);
        QFETCH(QString, opens);
        QFETCH(QString, toast);
        answerDetail(copy);
        openCopy(StaffCopyArgs{.copyId = 41, .copy = copyOf(copy), .autoAction = action});
        settle();
        // Some rows expect nothing to open, so there is no event to wait for. The pause gives an
        // unwanted sheet, route or toast time to appear before the checks.
        QTest::qWait(50);
        QCOMPARE(sheet<StaffReturnSheet>() != nullptr, opens == QLatin1String("return sheet"));
        // The return sheet is an overlay and not a route, so the copy page stays the last route in
        // every row but the one that opens the issue page.
        QCOMPARE(app->pageRoutes().constLast(),
                 opens == QLatin1String("/staff_issue") ? opens : QStringLiteral("/staff_copy"));
        // A missing toast is compared as a null QString, which equals the empty string in the
        // table, so rows without a message also prove that no toast came up.
        QCOMPARE(app->toast() ? app->toast()->text() : QString(), toast);
        if (opens == QLatin1String("/staff_issue"))
            app->pages()->pop();
    }

    // The loan and details cards only show: a screen reader reads what they hold, not
    // a button without a name that does nothing. Every button of the page has a name.
    void theCardsThatOnlyShowAreNotButtons()
    {
        answerDetail(loanedCopyJson());
        StaffCopyScreen* page = openCopy(StaffCopyArgs{.copyId = 41, .copy = copyOf(loanedCopyJson())});
        QVERIFY(waitUntil([&] { return detailLoads() == 1 && page->editButton()->isEnabled(); }));
        settle();
        for (const char* card : {"staffCopyLoanCard", "staffCopyDetails"}) {
            auto* shown = page->findChild<QWidget*>(QLatin1String(card));
            QVERIFY2(shown, card);
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(shown);
            // Grouping lets a screen reader walk into the card's contents; together with no focus
            // and no press action, it keeps the card from being announced as something to
            // activate.
            QCOMPARE(read->role(), QAccessible::Grouping);
            QVERIFY(!read->state().focusable);
            QVERIFY(!read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
        int buttons = 0;
        for (const AccessibleItem& item : accessibleItems(page)) {
            if (item.role != QAccessible::Button)
                continue;
            ++buttons;
            QVERIFY2(!item.name.isEmpty() && item.pressable,
                     qPrintable(item.object ? item.object->objectName() : QStringLiteral("?")));
        }
        // Guards the loop above, which would also pass if the accessible tree held no buttons at
        // all.
        QVERIFY(buttons >= 2);
    }

    // Follows a return from the click to the next scan: primary button, return sheet, POST, done
    // sheet, second detail load, scan page. Each step is awaited before the next, since each sheet
    // exists only once the previous step has finished.
    void aReturnSendsRefreshesAndLeadsToTheNextScan()
    {
        answerDetail(loanedCopyJson());
        Json returned = copyJson();
        // The shelf is set only in the answer to the return, so finding "A-3" in the done sheet's
        // subtitle shows that the sheet is filled from that answer.
        returned["shelf"] = Json{{"id", 12}, {"name", "A-3"}};
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return"),
                        FakeReply::json(200, envelope({{"copy", returned}})));
        StaffCopyScreen* page = openCopy(StaffCopyArgs{.copyId = 41, .copy = copyOf(loanedCopyJson())});
        QVERIFY(waitUntil([&] { return detailLoads() == 1 && page->editButton()->isEnabled(); }));
        page->primaryButton()->click();
        QVERIFY(waitUntil([&] { return sheet<StaffReturnSheet>() != nullptr; }));
        sheet<StaffReturnSheet>()->confirmButton()->click();
        QVERIFY(waitUntil([&] { return sheet<StaffDoneSheet>() != nullptr; }));
        const RecordedRequest sent
            = app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return"))[0];
        // Nothing was chosen in the return sheet, so this is the condition it sends by default,
        // and the body holds no other field.
        QCOMPARE(sent.json()->dump(), std::string(R"({"condition":"Good"})"));
        QCOMPARE(sheet<StaffDoneSheet>()->findChild<AppLabel*>(QStringLiteral("staffDoneTitle"))->text(),
                 QStringLiteral("Return confirmed"));
        QCOMPARE(sheet<StaffDoneSheet>()->findChild<AppLabel*>(QStringLiteral("staffDoneSubtitle"))->text(),
                 QStringLiteral("Central · Reading room · A-3"));
        // The first load came from opening the page; the second is the refresh that follows the
        // accepted return, and it runs while the done sheet is still open.
        QVERIFY(waitUntil([&] { return detailLoads() == 2; }));
        QVERIFY(sheet<StaffDoneSheet>()->scanNextButton()->hasFocus());
        sheet<StaffDoneSheet>()->scanNextButton()->click();
        QVERIFY(waitUntil([&] { return app->pageRoutes().constLast() == QLatin1String("/staff_scan"); }));
        // The copy page is no longer in the stack: going on to the next scan leaves the scan page
        // directly above the tabs, so repeated returns do not pile up pages.
        QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/staff_scan")}));
        QVERIFY(app->pages()->currentRoute().arguments.value<StaffScanArgs>().intent == StaffScanIntent::ReturnCopy);
    }

    // Here the done sheet is opened from the tabs, with no copy page in between. Scan next must
    // then push above the tabs and leave them in place, where after a return on the copy page it
    // takes that page's place.
    void scanNextFromTheTabsPushesAboveThem()
    {
        QWidget* tabs = app->pages()->currentPage();
        // Started without waiting for its result, because the sheet stays open until the test
        // itself presses a button in it.
        spawn(showStaffDoneSheet(tabs, std::nullopt, StaffScanIntent::ReturnCopy, QStringLiteral("Return confirmed")),
              QStringLiteral("test"));
        QVERIFY(waitUntil([&] { return sheet<StaffDoneSheet>() != nullptr; }));
        QVERIFY(!sheet<StaffDoneSheet>()->findChild<AppLabel*>(QStringLiteral("staffDoneSubtitle")));
        sheet<StaffDoneSheet>()->scanNextButton()->click();
        QVERIFY(waitUntil([&] { return app->pageRoutes().size() == 2; }));
        QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/staff_scan")}));
        QCOMPARE(app->shell()->tabs(), tabs);
    }

    void anIssueThroughTheIssuePageShowsItsDoneSheet()
    {
        // The reload after the issue is held back, so the page waits for it.
        QVERIFY(
            issueToSara(FakeReply::json(200, envelope({{"copy", loanedCopyJson()}, {"recent_loans", Json::array()}}))
                            .withDelay(400)));
        QCOMPARE(sheet<StaffDoneSheet>()->findChild<AppLabel*>(QStringLiteral("staffDoneTitle"))->text(),
                 QStringLiteral("Issued to Sara Khan"));
        QCOMPARE(sheet<StaffDoneSheet>()->findChild<AppLabel*>(QStringLiteral("staffDoneSubtitle"))->text(),
                 QStringLiteral("Due Jul 24, 2024"));
        // Checked while the reload is still held back by 400 ms. The primary button stays disabled
        // until the new record arrives and turns it into an enabled "Confirm return".
        QVERIFY2(!copyPage()->primaryButton()->isEnabled(), "the copy from before the issue cannot be issued again");
        QVERIFY(waitUntil(
            [&] {
                return copyPage()->primaryButton()->label() == QLatin1String("Confirm return")
                    && copyPage()->primaryButton()->isEnabled();
            },
            3000));
        sheet<StaffDoneSheet>()->doneButton()->click();
        settle();
        QCOMPARE(app->pageRoutes().constLast(), QStringLiteral("/staff_copy"));
    }

    // The POST answer already carries the returned copy, so a reload that fails with 500 must not
    // undo it. The page goes on showing an available copy that can be issued.
    void aFailedReloadAfterAReturnKeepsTheAnsweredCopy()
    {
        answerDetail(loanedCopyJson());
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return"),
                        FakeReply::json(200, envelope({{"copy", copyJson()}})));
        StaffCopyScreen* page = openCopy(StaffCopyArgs{.copyId = 41, .copy = copyOf(loanedCopyJson())});
        QVERIFY(waitUntil([&] { return detailLoads() == 1 && page->editButton()->isEnabled(); }));
        // Swapped only after the first load has finished, so the failure hits the reload and not
        // the opening of the page.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies/41"),
                        FakeReply::json(500, {{"message", "Down"}}));
        page->primaryButton()->click();
        QVERIFY(waitUntil([&] { return sheet<StaffReturnSheet>() != nullptr; }));
        sheet<StaffReturnSheet>()->confirmButton()->click();
        QVERIFY(waitUntil([&] { return sheet<StaffDoneSheet>() != nullptr; }));
        QVERIFY(waitUntil([&] { return detailLoads() == 2; }));
        settle();
        // The request has been counted, but its failure may still be on the way to the page. The
        // pause lets it arrive before the shown copy is checked.
        QTest::qWait(100);
        QCOMPARE(page->shownCopy()->status, QStringLiteral("available"));
        QCOMPARE(page->primaryButton()->label(), QStringLiteral("Issue to a member"));
        sheet<StaffDoneSheet>()->doneButton()->click();
        settle();
    }

    // The reload after an accepted issue fails: the page shows the copy as the issue's
    // answer tells it, never the available copy from before, and offers no action
    // until a reload succeeds.
    void aFailedReloadAfterAnIssueShowsWhatTheIssueAnswered()
    {
        StaffCopyScreen* page = issueToSara(FakeReply::json(500, {{"message", "Down"}}));
        QVERIFY(page);
        QVERIFY(waitUntil([&] { return detailLoads() == 2; }));
        settle();
        QTest::qWait(100);
        QVERIFY(page->shownCopy()->activeLoan);
        // Sara Khan is known only from the loan popped by the issue page, while the scripted
        // record names Bilal Ahmed. The name therefore tells which source the page is showing: the
        // issue's result here, the reloaded record at the end of the test.
        QCOMPARE(page->shownCopy()->activeLoan->borrower->name, std::optional<QString>(QStringLiteral("Sara Khan")));
        QVERIFY(!page->shownCopy()->canIssue);
        QCOMPARE(page->findChild<PillBadge*>(QStringLiteral("staffCopyStatusPill"))->text(), QStringLiteral("On loan"));
        QCOMPARE(page->primaryButton()->label(), QStringLiteral("Confirm return"));
        QVERIFY(!page->primaryButton()->isEnabled());
        sheet<StaffDoneSheet>()->doneButton()->click();
        settle();

        // A reload that succeeds brings the record and its action.
        answerDetail(loanedCopyJson());
        // Asks for a refresh the way the desktop does, which sends the third detail load. The new
        // answer has to be scripted before this call.
        DesktopRefresh::request();
        QVERIFY(waitUntil(
            [&] { return detailLoads() == 3 && page->primaryButton() && page->primaryButton()->isEnabled(); }));
        QCOMPARE(page->shownCopy()->activeLoan->borrower->name, std::optional<QString>(QStringLiteral("Bilal Ahmed")));
    }

    void aCoverPhotoIsUploaded()
    {
        // Has to outlive the upload: the folder and the photo in it are deleted when this object
        // goes out of scope.
        QTemporaryDir folder;
        const QString photo = folder.filePath(QStringLiteral("cover.jpg"));
        // Only a readable JPEG is needed; the pixels are never set because no check depends on
        // them.
        QImage(40, 60, QImage::Format_RGB32).save(photo, "JPEG");
        const auto picker = std::make_shared<FakeImagePicker>();
        picker->path = photo;
        PlatformServices::registerImagePicker(picker);
        // Without a cover address the page offers its cover button. The unchanged copyJson has a
        // cover and so no button, which is how the checks below tell the two copies apart.
        Json bare = copyJson();
        bare["title"]["cover_url"] = nullptr;
        answerDetail(bare);
        Json covered = copyJson();
        // The 200 ms delay keeps the upload running long enough to see the "Uploading…" label and
        // the disabled button.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/cover"),
                        FakeReply::json(200, envelope(covered)).withDelay(200));
        StaffCopyScreen* page = openCopy(StaffCopyArgs{.copyId = 41, .copy = copyOf(bare)});
        // The first load is answered from the script before the script changes.
        QVERIFY(waitUntil([&] { return detailLoads() == 1; }));
        QVERIFY(page->coverButton());
        page->coverButton()->click();
        QVERIFY(waitUntil([&] { return overlays()->hasOpenOverlay(); }));
        auto* gallery = overlays()->topOverlay()->findChild<QAbstractButton*>(QStringLiteral("staffPhotoGallery"));
        QVERIFY(gallery);
        QVERIFY2(!overlays()->topOverlay()->findChild<QAbstractButton*>(QStringLiteral("staffPhotoCamera")),
                 "no camera on the desktop");
        // The reload is held back: until it comes the page shows the answered copy.
        answerDetail(covered, Json::array(), 600);
        gallery->click();
        QVERIFY(waitUntil([&] { return page->isUploadingCover(); }));
        QCOMPARE(page->coverButton()->label(), QStringLiteral("Uploading…"));
        QVERIFY(!page->coverButton()->isEnabled());
        // The toast follows the upload's answer after about 200 ms, while the reload is held for
        // another 600 ms. The missing cover button below is therefore due to the upload's answer
        // and not to the reload.
        QVERIFY(waitUntil([&] { return app->toast() && app->toast()->text() == QLatin1String("Cover photo added."); }));
        const auto uploads = app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("owner/copies/41/cover"));
        QCOMPARE(uploads.size(), 1);
        QVERIFY(uploads[0].part(QStringLiteral("cover_image")));
        QVERIFY(!page->isUploadingCover());
        QVERIFY2(!page->coverButton(), "the answered copy has its cover");
    }

    // Three answers compete here: the first load, held for 900 ms and still without a cover, then
    // the upload and its reload, both with one. The older answer arrives last and must not replace
    // the newer copy.
    void aLateFirstLoadNeverBringsBackTheCopyFromBeforeAnUpload()
    {
        QTemporaryDir folder;
        const QString photo = folder.filePath(QStringLiteral("cover.jpg"));
        QImage(40, 60, QImage::Format_RGB32).save(photo, "JPEG");
        const auto picker = std::make_shared<FakeImagePicker>();
        picker->path = photo;
        PlatformServices::registerImagePicker(picker);
        Json bare = copyJson();
        bare["title"]["cover_url"] = nullptr;
        // The first load answers long after the upload and the reload have.
        answerDetail(bare, Json::array(), 900);
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/cover"),
                        FakeReply::json(200, envelope(copyJson())));
        StaffCopyScreen* page = openCopy(StaffCopyArgs{.copyId = 41, .copy = copyOf(bare)});
        QVERIFY(waitUntil([&] { return detailLoads() == 1; }));
        // Applies to the reload only. The first load has already been sent and keeps its coverless
        // answer and its delay.
        answerDetail(copyJson());
        page->coverButton()->click();
        QVERIFY(waitUntil([&] { return overlays()->hasOpenOverlay(); }));
        overlays()->topOverlay()->findChild<QAbstractButton*>(QStringLiteral("staffPhotoGallery"))->click();
        QVERIFY(waitUntil([&] { return detailLoads() == 2; }));
        QVERIFY(!page->coverButton());
        // Longer than the 900 ms of the first load, so its answer has certainly come due. Had the
        // page accepted it, the cover button would be back.
        QTest::qWait(1200);
        QVERIFY2(!page->coverButton(), "the late answer of the first load is dropped");
        QVERIFY(page->shownCopy()->coverUrl);
    }

    // Walks through one rack pick from the scripted rooms and shelves to the chosen label, and
    // checks that a second pick cannot run beside it.
    void rackPicking()
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/libraries/7/rooms"),
                        FakeReply::json(200, {{"data", Json::array({Json{{"id", 3}, {"name", "Reading room"}}})}}));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/rooms/3/shelves"),
                        FakeReply::json(200,
                                        {{"data",
                                          Json::array({Json{{"id", 12}, {"name", "A-3"}},
                                                       Json{{"id", 13}, {"name", "B-1"}, {"code", "R-13"}}})}}));
        QWidget* context = app->pages()->currentPage();
        Outcome first;
        std::optional<StaffRackChoice> chosen;
        // The coroutine lambda takes everything as parameters and captures nothing: the closure is
        // a temporary that is gone before the coroutine resumes, while parameters live in its
        // frame. The references point to locals of this test, which waits for done before it
        // returns.
        spawn(
            [](QWidget* where, ProviderContainer& container, std::optional<StaffRackChoice>& out,
               Outcome& done) -> QCoro::Task<void> {
                out = co_await pickStaffRack(where, container);
                done.done = true;
            }(context, app->container, chosen, first),
            QStringLiteral("test"));
        // One library and one room: only the rack is asked.
        QVERIFY(waitUntil([&] { return qobject_cast<OptionPickerSheet*>(overlays()->topOverlay()); }));
        auto* picker = qobject_cast<OptionPickerSheet*>(overlays()->topOverlay());
        // A shelf's code is added to its name only when it has one: the first shelf shows "A-3",
        // the second, with code R-13, shows "B-1 · R-13".
        QCOMPARE(picker->visibleLabels(), (QStringList{QStringLiteral("A-3"), QStringLiteral("B-1 · R-13")}));
        // A second pick while this one runs gives none at once.
        QVERIFY(isStaffRackPickRunning());
        QVERIFY(!runTask(pickStaffRack(context, app->container)));
        // Row 1 is the second shelf, B-1 with id 13. Taking the second row shows that the
        // selection counts and not just the first entry.
        picker->list()->setCurrentIndex(picker->list()->model()->index(1, 0));
        QTest::keyClick(picker->list(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return first.done; }));
        // The label joins library, room and shelf name; the code seen in the picker's list is not
        // part of it.
        QCOMPARE(chosen->label, QStringLiteral("Central · Reading room · B-1"));
        QCOMPARE(chosen->shelf.id, 13);
        QVERIFY(!isStaffRackPickRunning());
    }

    // With an empty room list there is nothing to ask, so the pick ends with no value and a toast
    // that says why. The running mark has to be cleared on this early way out too, or later picks
    // would be turned away.
    void aLibraryWithoutRoomsGivesNone()
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/libraries/7/rooms"),
                        FakeReply::json(200, {{"data", Json::array()}}));
        QVERIFY(!runTask(pickStaffRack(app->pages()->currentPage(), app->container)));
        QCOMPARE(app->toast()->text(), QStringLiteral("This library has no Rooms yet. Add one in the Library tab."));
        QVERIFY(!isStaffRackPickRunning());
    }

    // Goes from a scan through the return to the next scan with keys alone. Key presses go to
    // whichever widget has the focus, so before each Return the test waits until the intended
    // button holds it.
    void keyboardOnlyAfterScanToReturn()
    {
        answerDetail(loanedCopyJson());
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/scan"),
                        FakeReply::json(200, envelope({{"copy", loanedCopyJson()}})));
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return"),
                        FakeReply::json(200, envelope({{"copy", copyJson()}})));
        app->pages()->pushNamed(RouteNames::staffScan,
                                QVariant::fromValue(StaffScanArgs{.intent = StaffScanIntent::ReturnCopy}));
        settle();
        // The newline ends the code and submits it. The return sheet then opens without another
        // key, because the scan page was opened with the intent to return.
        keys->type(QStringLiteral("B-41\n"), 10);
        QVERIFY(waitUntil([&] { return sheet<StaffReturnSheet>() != nullptr; }));
        QVERIFY(waitUntil([&] { return sheet<StaffReturnSheet>()->confirmButton()->hasFocus(); }));
        keys->wait(200);
        keys->press(Qt::Key_Return);
        QVERIFY(waitUntil([&] { return sheet<StaffDoneSheet>() != nullptr; }));
        QVERIFY(waitUntil([&] { return sheet<StaffDoneSheet>()->scanNextButton()->hasFocus(); }));
        keys->wait(200);
        keys->press(Qt::Key_Return);
        QVERIFY(waitUntil([&] { return app->pageRoutes().constLast() == QLatin1String("/staff_scan"); }));
        QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/staff_scan")}));
        // The scan field must hold the focus again, so that the next code can be typed or scanned
        // straight away.
        QVERIFY(waitUntil(
            [&] { return app->top<StaffScanScreen>() && app->top<StaffScanScreen>()->lineEdit()->hasFocus(); }));
        // Return was pressed twice, once for confirming and once for scanning next, and exactly
        // one return may have been sent.
        QCOMPARE(app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("owner/copies/41/return")).size(), 1);
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestStaffCopyScreen)
#include "tst_staff_copy_screen.moc"
