/*
 * Drives the staff scan screen with simulated hardware-keyboard input and checks the request it
 * sends, the page it opens or the value it hands back. Most tests follow one path: answerScan()
 * sets the fake service's reply, openScan() pushes the screen, keys types a code ended by a
 * newline, and waitUntil() polls the recorded requests or isBusy() before the page stack is
 * compared. The reply has to be set before the code is entered, because the newline submits it.
 * init() builds a new fixture for each test and data row, so request counts and page stacks start
 * afresh. ISBN extraction and titles are also checked by calling their functions directly.
 */
#include <QtTest>

#include "models/staff/staff_route_args.h"
#include "route/route_names.h"
#include "support/hardware_keyboard.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "utils/staff_isbn.h"
#include "views/staff/circulation/staff_scan_screen.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "widgets/app_label.h"
#include "widgets/custom_toast.h"
#include "widgets/text_fields.h"

#include <QLineEdit>

// Lets the two enums be stored in a QVariant, which the test-data columns of answers_data() and
// their QFETCH need.
Q_DECLARE_METATYPE(StaffCopyAutoAction)
Q_DECLARE_METATYPE(StaffScanIntent)

// The scan screen in the wide staff area over the fake service.
class TestStaffScanScreen : public QObject
{
    Q_OBJECT

private:
    // Declared before keys, so that plain member destruction would also drop keys first; keys is
    // made from this fixture's window.
    std::unique_ptr<StaffCirculationFixture> app;
    std::unique_ptr<HardwareKeyboard> keys;

    // Gives null once a page of another type is on top, which answers() uses as the sign that the
    // scan page has gone.
    StaffScanScreen* scan() const { return app->top<StaffScanScreen>(); }

    // Drops the result of pushNamed(), so tests that need the value the page returns push it
    // themselves and capture that.
    StaffScanScreen* openScan(const StaffScanArgs& args = {})
    {
        app->pages()->pushNamed(RouteNames::staffScan, QVariant::fromValue(args));
        settle();
        return scan();
    }

    // Reads the fake's record of requests, so a test can prove both that one scan was sent and
    // that none was.
    QList<RecordedRequest> scans() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/scan"));
    }

    void answerScan(const FakeReply& reply)
    {
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/scan"), reply);
    }

private Q_SLOTS:
    // Runs before each test function and each data row. The fixture must exist before the
    // keyboard, which takes its window handle; a shell that isn't wide fails the test here, before
    // its body runs.
    void init()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        QVERIFY(app->shell() && app->shell()->isWide());
        keys = std::make_unique<HardwareKeyboard>(app->window.windowHandle());
    }

    // The keyboard goes first because it was built on the window that the fixture owns.
    void cleanup()
    {
        keys.reset();
        app.reset();
    }

    void isbnExtraction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("isbn");
        QTest::newRow("ISBN-13 with hyphens") << "978-0-441-01359-3"
                                              << "9780441013593";
        QTest::newRow("ISBN-13 with spaces") << " 979 10 90636 07 1 "
                                             << "9791090636071";
        // Eighteen digits: the first thirteen are the ISBN and the last five, 51299, are dropped.
        QTest::newRow("a price add-on falls away") << "978044101359351299"
                                                   << "9780441013593";
        // The check character comes back in upper case, so one book doesn't yield two spellings.
        QTest::newRow("ISBN-10 lower-case x") << "0-8044-2957-x"
                                              << "080442957X";
        // For 978044101359 the weighted sum is 97, so the correct last digit is 3. The 0 here is
        // still accepted and returned as read.
        QTest::newRow("a wrong check digit still counts") << "9780441013590"
                                                          << "9780441013590";
        QTest::newRow("eleven digits") << "12345678901"
                                       << "";
        // The first ten characters, 123456789X, would pass the ISBN-10 check (sum 220, a multiple
        // of 11), but the extra 1 after them means nothing may be extracted.
        QTest::newRow("ten inside a longer run") << "123456789X1"
                                                 << "";
        QTest::newRow("letters") << "B-41"
                                 << "";
    }

    void isbnExtraction()
    {
        QFETCH(QString, text);
        QFETCH(QString, isbn);
        // An absent result is turned into an empty string, so an empty isbn column means that no
        // ISBN was found.
        QCOMPARE(staffIsbnFrom(text).value_or(QString()), isbn);
    }

    // The intent changes the title in the default mode, while the Member and Isbn rows leave the
    // intent at its default and get their titles from the mode.
    void titlesAndTheFocusedField_data()
    {
        QTest::addColumn<StaffScanArgs>("args");
        QTest::addColumn<QString>("title");
        QTest::newRow("default") << StaffScanArgs{} << "Scan a book";
        QTest::newRow("return") << StaffScanArgs{.intent = StaffScanIntent::ReturnCopy} << "Scan to return";
        QTest::newRow("issue") << StaffScanArgs{.intent = StaffScanIntent::Issue} << "Scan to issue";
        QTest::newRow("member") << StaffScanArgs{.mode = StaffScanMode::Member} << "Scan membership card";
        QTest::newRow("isbn") << StaffScanArgs{.mode = StaffScanMode::Isbn} << "Scan ISBN barcode";
    }

    void titlesAndTheFocusedField()
    {
        QFETCH(StaffScanArgs, args);
        QFETCH(QString, title);
        QCOMPARE(staffScanTitle(args), title);
        StaffScanScreen* screen = openScan(args);
        QVERIFY(screen);
        // Focus is polled rather than read once, since it can arrive after the page has been
        // pushed.
        QVERIFY(waitUntil([&] { return screen->lineEdit()->hasFocus(); }));
    }

    // The route column names the page expected directly above the root; "/staff_scan" there means
    // the scan failed and the screen stayed open. The error column is compared only in that case.
    void answers_data()
    {
        QTest::addColumn<StaffScanIntent>("intent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("route");
        QTest::addColumn<StaffCopyAutoAction>("action");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("toast");
        const QByteArray copy = QByteArray::fromStdString(envelope({{"copy", copyJson()}}).dump());
        const Json shelf = {{"name", "A-3"}, {"room", {{"id", 3}, {"name", "Reading room"}}}, {"library", {{"id", 7}}}};
        const QByteArray rack = QByteArray::fromStdString(envelope({{"shelf", shelf}}).dump());
        Json shelfWithoutRoom = shelf;
        // Removes the whole room object, so both its id and its name are missing while the shelf
        // and library remain.
        shelfWithoutRoom.erase("room");
        const QByteArray rackWithoutRoom = QByteArray::fromStdString(envelope({{"shelf", shelfWithoutRoom}}).dump());
        const QByteArray both = QByteArray::fromStdString(envelope({{"copy", copyJson()}, {"shelf", shelf}}).dump());
        // Both keys are present but null, which has to count as no match just as a missing key
        // does.
        const QByteArray neither = QByteArray::fromStdString(envelope({{"copy", nullptr}, {"shelf", nullptr}}).dump());
        const QString nothing = QStringLiteral("Nothing in your libraries matches this code.");
        const auto none = StaffCopyAutoAction::None;
        QTest::newRow("copy, any") << StaffScanIntent::Any << 200 << copy << "/staff_copy" << none << ""
                                   << "";
        QTest::newRow("copy, issue") << StaffScanIntent::Issue << 200 << copy << "/staff_copy"
                                     << StaffCopyAutoAction::Issue << ""
                                     << "";
        QTest::newRow("copy, return") << StaffScanIntent::ReturnCopy << 200 << copy << "/staff_copy"
                                      << StaffCopyAutoAction::ReturnCopy << ""
                                      << "";
        // The toast joins the shelf name "A-3" and the room name, since the page that opens is the
        // room's and not the rack's own.
        QTest::newRow("rack") << StaffScanIntent::Any << 200 << rack << "/staff_room" << none << ""
                              << "Rack A-3 · Reading room";
        // The room page is opened with a room id, so a shelf without one ends in the same message
        // as no match.
        QTest::newRow("rack without a room id")
            << StaffScanIntent::Any << 200 << rackWithoutRoom << "/staff_scan" << none << nothing << "";
        // When the answer holds both, the copy wins and no rack toast is expected.
        QTest::newRow("both: the copy") << StaffScanIntent::Any << 200 << both << "/staff_copy" << none << ""
                                        << "";
        QTest::newRow("neither") << StaffScanIntent::Any << 200 << neither << "/staff_scan" << none << nothing << "";
        // The server's own "No match" is replaced by the fixed text, unlike the 409 row, where the
        // server's message is shown as it came.
        QTest::newRow("404") << StaffScanIntent::Any << 404 << QByteArray(R"({"message":"No match"})") << "/staff_scan"
                             << none << nothing << "";
        QTest::newRow("409") << StaffScanIntent::Any << 409 << QByteArray(R"({"message":"The catalogue is down."})")
                             << "/staff_scan" << none << "The catalogue is down."
                             << "";
    }

    // Types the same code for every row and lets the reply alone decide the outcome, then checks
    // the arguments given to the page that opened, or the state of the screen that stayed.
    void answers()
    {
        QFETCH(StaffScanIntent, intent);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, route);
        QFETCH(StaffCopyAutoAction, action);
        QFETCH(QString, error);
        QFETCH(QString, toast);
        answerScan(FakeReply::text(status, answer, "application/json"));
        StaffScanScreen* screen = openScan(StaffScanArgs{.intent = intent});
        QVERIFY(screen);
        keys->type(QStringLiteral("B-41\n"), 80);
        // The request count is tested first because the screen is also not busy before the code is
        // sent. After that, either the page has been replaced (scan() is null) or it has stopped
        // being busy.
        QVERIFY(waitUntil([&] { return scans().size() == 1 && (!scan() || !scan()->isBusy()); }));
        settle();
        // The copy page may go on to its own action (the issue page, a toast).
        QCOMPARE(app->pageRoutes().mid(0, 2), (QStringList{QStringLiteral("/"), route}));
        if (route == QLatin1String("/staff_copy")) {
            // Pops issue pages until another route is on top, so that the arguments read next are
            // those of the copy page even when the issue action has moved on.
            app->pages()->popUntil(
                [](const RouteSettings& settings) { return settings.name != RouteNames::staffIssue; });
            const auto args = app->pages()->currentRoute().arguments.value<StaffCopyArgs>();
            QCOMPARE(args.copyId, 41);
            QCOMPARE(args.copy->title, QStringLiteral("Dune"));
            QVERIFY(args.autoAction == action);
        }
        if (route == QLatin1String("/staff_room")) {
            const auto args = app->pages()->currentRoute().arguments.value<StaffRoomArgs>();
            QCOMPARE(args.libraryId, 7);
            QCOMPARE(args.roomId, 3);
        }
        // After a failure the field must be empty, focused and not busy, so the next code can be
        // scanned without touching the screen.
        if (route == QLatin1String("/staff_scan")) {
            QCOMPARE(scan()->errorLabel()->text(), error);
            QVERIFY(!scan()->isBusy());
            QVERIFY(scan()->lineEdit()->text().isEmpty());
            QVERIFY(waitUntil([&] { return scan()->lineEdit()->hasFocus(); }));
        }
        if (route != QLatin1String("/staff_copy"))
            QCOMPARE(app->toast() ? app->toast()->text() : QString(), toast);
    }

    // A 401 is left to the session dialog: the screen shows no error of its own and remains busy.
    void aRefusedTokenShowsOneDialogAndStaysBusy()
    {
        answerScan(FakeReply::json(401, {{"message", "Unauthenticated."}}));
        StaffScanScreen* screen = openScan();
        keys->type(QStringLiteral("B-41\n"), 80);
        QVERIFY(waitUntil([&] { return app->sessionDialog->shown >= 1; }));
        settle();
        // Leaves time for a second dialog to appear; the wait above ends at the first one and
        // could not show a duplicate.
        QTest::qWait(100);
        QCOMPARE(app->sessionDialog->shown, 1);
        QVERIFY(screen->isBusy());
        QVERIFY(screen->errorLabel()->text().isEmpty());
    }

    void theRequestCarriesTheWholeCodeUnchanged()
    {
        answerScan(FakeReply::json(404, {{"message", "No match"}}));
        StaffScanScreen* screen = openScan();
        QVERIFY(screen);
        // Holds +, & and #, which have a meaning of their own in a URL, and runs to 53 characters
        // (8 plus 45 sevens), so a badly encoded or shortened code would not compare equal.
        const QString code = QStringLiteral("A+B &#1 ") + QString(45, QLatin1Char('7'));
        keys->type(code + QStringLiteral("\n"), 80);
        QVERIFY(waitUntil([&] { return scans().size() == 1; }));
        QCOMPARE(scans()[0].queryValue(QStringLiteral("code")), code.trimmed());
        // Lets the reply land before cleanup() takes the fixture down.
        QVERIFY(waitUntil([&] { return !screen->isBusy(); }));
    }

    // The key presses stand for AB12 while the text they produce is in another script; the request
    // must carry the former, so the typed text alone can't be the source of the code.
    void urduLayoutKeysGiveTheLabel()
    {
        answerScan(FakeReply::json(404, {{"message", "No match"}}));
        StaffScanScreen* screen = openScan();
        keys->typeAs(QStringLiteral("AB12\n"), QStringLiteral("آ.12\n"), 10);
        QVERIFY(waitUntil([&] { return scans().size() == 1; }));
        QCOMPARE(scans()[0].queryValue(QStringLiteral("code")), QStringLiteral("AB12"));
        QVERIFY(waitUntil([&] { return !screen->isBusy(); }));
    }

    // Three spaces trim to nothing, so Enter sends no request, and the stack keeps its two pages,
    // the root and the scan screen.
    void aBlankEnterAsksNothing()
    {
        StaffScanScreen* screen = openScan();
        keys->type(QStringLiteral("   \n"), 200);
        settle();
        QCOMPARE(scans().size(), 0);
        QVERIFY(screen->lineEdit()->hasFocus());
        QCOMPARE(app->pageRoutes().size(), 2);
    }

    // The code comes in the route arguments and nothing is typed. The padded "  B-41 " is sent
    // trimmed, and the final stack of two pages shows that the copy page replaces the scan page
    // instead of covering it.
    void aHardwareCodeIsResolvedAfterTheFirstFrame()
    {
        answerScan(FakeReply::json(200, envelope({{"copy", copyJson()}})));
        app->pages()->pushNamed(RouteNames::staffScan,
                                QVariant::fromValue(StaffScanArgs{.code = QStringLiteral("  B-41 ")}));
        QVERIFY(waitUntil([&] { return app->pageRoutes().constLast() == QLatin1String("/staff_copy"); }));
        QCOMPARE(scans().size(), 1);
        QCOMPARE(scans()[0].queryValue(QStringLiteral("code")), QStringLiteral("B-41"));
        QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/staff_copy")}));
    }

    void aBurstWhileBusyAsksNothingAndOpensNothing()
    {
        // The delay must outlast the wait, the second burst and settle() below; otherwise the copy
        // page would already be open when the stack is first compared.
        answerScan(FakeReply::json(200, envelope({{"copy", copyJson()}})).withDelay(500));
        StaffScanScreen* screen = openScan();
        keys->type(QStringLiteral("B-41\n"), 10);
        QVERIFY(waitUntil([&] { return screen->isBusy(); }));
        keys->wait(200);
        keys->type(QStringLiteral("XY99\n"), 10);
        settle();
        QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/staff_scan")}));
        QVERIFY2(screen->lineEdit()->hasFocus(), "the busy field keeps the focus");
        QVERIFY(screen->lineEdit()->text().isEmpty());
        QVERIFY(waitUntil([&] { return app->pageRoutes().constLast() == QLatin1String("/staff_copy"); }));
        settle();
        // Checked after the first answer has been handled, so a second code that was queued
        // instead of dropped would show up as another request.
        QCOMPARE(scans().size(), 1);
        QCOMPARE(app->pageRoutes().size(), 2);
    }

    // The scan page stays in the stack beneath the newer one, so its pointer remains usable. Its
    // answer ends the busy state but must neither open the copy page nor remove anything.
    void aLateAnswerUnderANewerPageChangesNothing()
    {
        answerScan(FakeReply::json(200, envelope({{"copy", copyJson()}})).withDelay(400));
        StaffScanScreen* screen = openScan();
        keys->type(QStringLiteral("B-41\n"), 10);
        QVERIFY(waitUntil([&] { return screen->isBusy(); }));
        app->pages()->pushNamed(RouteNames::staffRevenue);
        QVERIFY(waitUntil([&] { return !screen->isBusy(); }, 3000));
        settle();
        QCOMPARE(app->pageRoutes(),
                 (QStringList{QStringLiteral("/"), QStringLiteral("/staff_scan"), QStringLiteral("/staff_revenue")}));
    }

    void aMembershipCardGoesBackTrimmed()
    {
        Outcome outcome;
        // The page's result arrives through the awaited push, so it is captured into outcome,
        // whose done flag turns true once the page has gone back with a value.
        spawn(capture(app->pages()->pushNamed(RouteNames::staffScan,
                                              QVariant::fromValue(StaffScanArgs{.mode = StaffScanMode::Member})),
                      outcome),
              QStringLiteral("test"));
        settle();
        keys->type(QStringLiteral("  sara@example.com \n"), 80);
        QVERIFY(waitUntil([&] { return outcome.done; }));
        QCOMPARE(outcome.value.toString(), QStringLiteral("sara@example.com"));
        // In member mode the text itself is the result, so the scan service is not asked.
        QCOMPARE(scans().size(), 0);
    }

    // Uses one open page for both codes: eleven digits are refused with an error and leave it
    // ready, then the hyphenated ISBN closes it and returns the thirteen bare digits.
    void anIsbnGoesBackOrIsRefused()
    {
        Outcome outcome;
        spawn(capture(app->pages()->pushNamed(RouteNames::staffScan,
                                              QVariant::fromValue(StaffScanArgs{.mode = StaffScanMode::Isbn})),
                      outcome),
              QStringLiteral("test"));
        settle();
        keys->type(QStringLiteral("12345678901\n"), 80);
        settle();
        QCOMPARE(scan()->errorLabel()->text(),
                 QStringLiteral("That code isn't an ISBN. Scan the barcode on the back cover."));
        QVERIFY(!scan()->isBusy());
        keys->type(QStringLiteral("978-0-441-01359-3\n"), 80);
        QVERIFY(waitUntil([&] { return outcome.done; }));
        QCOMPARE(outcome.value.toString(), QStringLiteral("9780441013593"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestStaffScanScreen)
#include "tst_staff_scan_screen.moc"
