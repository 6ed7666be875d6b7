/*
 * Drives the screen on which staff write a notification to a library's members, inside an
 * application window over a fake service. open() sets the account and the selected library, pushes
 * the screen and waits for the first history load; fill() types the texts and sendEnds() clicks
 * and waits. Sending and history share one path and differ by method, POST and GET, so the tests
 * count the two apart: a send that succeeds brings a second history load, a refused one does not.
 * Further tests check the detail line under Urdu and the length limits without opening the screen.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "support/app_window_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "views/staff/dashboard/staff_send_notification_screen.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/paged_list_view.h"
#include "widgets/text_fields.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

// QTest::addColumn accepts only types known to the meta-type system, and the selected library is
// such a column below.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// An owner whose libraries are the part that varies; what the chooser offers follows from this
// list.
Json account(const Json& libraries)
{
    return {{"id", 42},
            {"name", "Sara Khan"},
            {"email", "sara@example.com"},
            {"staff", {{"role", "owner"}, {"libraries", libraries}}}};
}

const Json twoLibraries = Json::array({{{"id", 7}, {"name", "Central"}}, {{"id", 8}, {"name", "East"}}});

// Says it is page 1 of 1 whatever it holds, so the history has no reason to ask for a second page
// and the request counts stay predictable.
Json historyPage(const Json& items)
{
    return {
        {"success", true}, {"data", items}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", items.size()}}}};
}

Json sentAnswer(qint64 recipients)
{
    return {{"success", true}, {"data", {{"title", "Closed"}, {"body", "Friday"}, {"recipients_count", recipients}}}};
}

}  // namespace

// The send-notification screen in the application's root stack, over the fake service.
class TestStaffSendNotificationScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;

    // Gives null once the screen has been popped, which cleanup() relies on.
    StaffSendNotificationScreen* screen() const { return app->window.findChild<StaffSendNotificationScreen*>(); }
    QList<RecordedRequest> sends() const
    {
        return app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("owner/notifications"));
    }
    QList<RecordedRequest> historyLoads() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/notifications"));
    }

    void open(const Json& libraries, std::optional<qint64> selected = std::nullopt)
    {
        // User and selection are set before the push, so the screen finds them when it is built.
        app->container.set(currentUserProvider, User::fromJson(account(libraries)));
        app->container.set(selectedStaffLibraryIdProvider, selected);
        app->navigator->pushNamed(QStringLiteral("/staff_send_notification"));
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
        // Waiting for the first load gives the tests a fixed start: one history request made and
        // answered, so a second one must come from a send.
        QVERIFY(waitUntil([&] { return historyLoads().size() == 1 && screen()->historyPages()->isLoaded(); }));
    }

    void fill(const QString& title, const QString& message)
    {
        typeInto(screen()->titleField(), title);
        // Line breaks have no key of their own here: the text goes in as an edit.
        auto* editor = qobject_cast<QPlainTextEdit*>(screen()->messageField()->editor());
        // Inserting at the cursor goes through the editor's document, as a user's edit would, and
        // takes line breaks along with the rest.
        editor->setFocus();
        editor->insertPlainText(message);
    }

    // Also returns true when the checks refuse the input, since sending then does not begin. A
    // caller has to look at sends() to learn whether a request went out.
    bool sendEnds()
    {
        screen()->sendButton()->click();
        return waitUntil([&] { return !screen()->isSending(); });
    }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1280, 800);
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        // The defaults are an empty history and a send that reaches 2 members; a test replaces
        // whichever it needs to be different.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/notifications"),
                        FakeReply::json(200, historyPage(Json::array())));
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/notifications"),
                        FakeReply::json(201, sentAnswer(2)));
    }

    void cleanup()
    {
        // Both the send and the history load are left to finish before the window is destroyed. A
        // test that has closed the screen itself has nothing to wait for here.
        if (screen())
            QVERIFY(waitUntil([&] { return !screen()->isSending() && !screen()->historyPages()->isLoading(); }));
        settle();
        app.reset();
    }

    void theChoiceAndTheChecks_data()
    {
        QTest::addColumn<Json>("libraries");
        QTest::addColumn<std::optional<qint64>>("selected");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("choosable");
        QTest::addColumn<QStringList>("errors");  // library, title, message
        QTest::addColumn<bool>("sent");
        // A null text in the errors column stands for no message, matching value_or(QString()) in
        // the test.
        const QString none;
        // Id 99 is not among the account's libraries. With a single library there is nothing to
        // choose, so Central is taken and the chooser cannot be opened.
        QTest::newRow("one library is chosen, whatever is selected")
            << Json::array({{{"id", 7}, {"name", "Central"}}}) << std::optional<qint64>(99) << "Closed"
            << "Friday"
            << "Central" << false << QStringList{none, none, none} << true;
        QTest::newRow("no library: every send asks for one")
            << Json::array() << std::optional<qint64>() << "Closed"
            << "Friday"
            << "Choose a library" << false << QStringList{"Choose a library first", none, none} << false;
        QTest::newRow("two, the selected one") << twoLibraries << std::optional<qint64>(8) << "Closed"
                                               << "Friday"
                                               << "East" << true << QStringList{none, none, none} << true;
        // All three checks fail together and each shows its message; the first does not hold back
        // the others. The title of two blanks counts as empty.
        QTest::newRow("two, all selected: none chosen, with field messages")
            << twoLibraries << std::optional<qint64>() << "  "
            << ""
            << "Choose a library" << true << QStringList{"Choose a library first", "Enter a title", "Enter a message"}
            << false;
        QTest::newRow("blanks are no message")
            << twoLibraries << std::optional<qint64>(7) << "Closed"
            << " \n "
            << "Central" << true << QStringList{none, none, "Enter a message"} << false;
        // The hint here is only the lack of a name to show: library 3 is chosen all the same, and
        // the send goes out without an error.
        QTest::newRow("a library without a name reads as a hint")
            << Json::array({{{"id", 3}, {"name", ""}}}) << std::optional<qint64>() << "Closed"
            << "Friday"
            << "Choose a library" << false << QStringList{none, none, none} << true;
    }

    void theChoiceAndTheChecks()
    {
        QFETCH(Json, libraries);
        QFETCH(std::optional<qint64>, selected);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QFETCH(bool, choosable);
        QFETCH(QStringList, errors);
        QFETCH(bool, sent);
        open(libraries, selected);
        QCOMPARE(screen()->chooser()->shownLabel(), shown);
        QCOMPARE(screen()->chooser()->isChoosable(), choosable);
        fill(title, message);
        QVERIFY(sendEnds());
        QCOMPARE(screen()->libraryError().value_or(QString()), errors[0]);
        QCOMPARE(screen()->titleField()->errorText().value_or(QString()), errors[1]);
        QCOMPARE(screen()->messageField()->errorText().value_or(QString()), errors[2]);
        // Reads as "something was sent" equals the expected value. For a refused input it holds at
        // once, as sendEnds() has already returned by then.
        QVERIFY(waitUntil([&] { return !sends().isEmpty() == sent; }));
        if (!sent)
            QCOMPARE(screen()->titleField()->text(), title);
    }

    void theTrimmedTextIsSentThenTheFormEmpties_data()
    {
        QTest::addColumn<qint64>("recipients");
        QTest::addColumn<QString>("toast");
        QTest::newRow("0") << qint64(0) << "Sent to 0 members";
        QTest::newRow("1") << qint64(1) << "Sent to 1 member";
        QTest::newRow("2") << qint64(2) << "Sent to 2 members";
    }

    void theTrimmedTextIsSentThenTheFormEmpties()
    {
        QFETCH(qint64, recipients);
        QFETCH(QString, toast);
        // Replaces the answer of init() so that the number of recipients, and with it the wording
        // of the toast, comes from the data row.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/notifications"),
                        FakeReply::json(201, sentAnswer(recipients)));
        open(twoLibraries, 8);
        fill(QStringLiteral("  Closed  "), QStringLiteral("\n Friday \n"));
        // The history answers late: sending lasts until its first page is in.
        app->fake.reply(
            QStringLiteral("GET"), QStringLiteral("owner/notifications"),
            FakeReply::json(200, historyPage(Json::array({{{"title", "Closed"}, {"recipients_count", recipients}}})))
                .withDelay(200));
        screen()->sendButton()->click();
        // Checked straight after the click, with no waiting: the button has to change in the same
        // step.
        QVERIFY(screen()->isSending());
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("Sending…"));
        QVERIFY(!screen()->sendButton()->leadingIcon());
        // The second history request shows that the send itself has been answered, yet the screen
        // still counts as sending until that page arrives.
        QVERIFY(waitUntil([&] { return historyLoads().size() == 2; }));
        QVERIFY(screen()->isSending());
        QVERIFY(waitUntil([&] { return !screen()->isSending(); }));
        // Compares the exact bytes: the id is a number, and the blanks and line breaks around both
        // texts are gone.
        QCOMPARE(sends().first().body, QByteArray(R"({"library_id":8,"title":"Closed","body":"Friday"})"));
        QCOMPARE(historyLoads().last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(screen()->titleField()->text(), QString());
        QCOMPARE(screen()->messageField()->text(), QString());
        QVERIFY(app->toast());
        QCOMPARE(app->toast()->text(), toast);
        QVERIFY(!app->toast()->isError());
        // The one entry comes from the reload, as the list was empty before.
        QCOMPARE(screen()->historyPages()->items().size(), 1);
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("Send now"));
        QVERIFY(screen()->sendButton()->isEnabled());
    }

    void failuresKeepWhatWasTyped_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("libraryError");
        QTest::addColumn<QString>("toast");
        // An error for library_id belongs to the chooser and is shown there, without a toast.
        // Errors for other fields go into the toast, with the field's own text in place of the
        // general "Invalid.".
        QTest::newRow("rejected library")
            << FakeReply::json(422, Json{{"message", "Invalid."}, {"errors", {{"library_id", {"Not your library."}}}}})
            << "Not your library."
            << "";
        QTest::newRow("other field errors")
            << FakeReply::json(422, Json{{"message", "Invalid."}, {"errors", {{"title", {"Too long."}}}}}) << ""
            << "Too long.";
        // For status 500 the server's own text, "Boom", is not shown; a fixed wording takes its
        // place.
        QTest::newRow("server error") << FakeReply::json(500, Json{{"message", "Boom"}}) << ""
                                      << "Internal server error";
        // A 200 whose body has no data does not count as sent, so the form must not be emptied.
        QTest::newRow("success without data") << FakeReply::json(200, Json{{"success", true}}) << ""
                                              << "Something went wrong";
    }

    void failuresKeepWhatWasTyped()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, libraryError);
        QFETCH(QString, toast);
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/notifications"), reply);
        open(twoLibraries, 7);
        fill(QStringLiteral("Closed"), QStringLiteral("Friday"));
        QVERIFY(sendEnds());
        QCOMPARE(screen()->libraryError().value_or(QString()), libraryError);
        if (toast.isEmpty()) {
            QVERIFY(!app->toast());
        } else {
            QVERIFY(app->toast() && app->toast()->isError());
            QCOMPARE(app->toast()->text(), toast);
        }
        // Library, title and message are all still there, so the user can send again without
        // retyping.
        QCOMPARE(screen()->library()->id, 7);
        QCOMPARE(screen()->titleField()->text(), QStringLiteral("Closed"));
        QCOMPARE(screen()->messageField()->text(), QStringLiteral("Friday"));
        // Still the one load from open(): a failed send adds nothing to the history, so nothing is
        // reloaded.
        QCOMPARE(historyLoads().size(), 1);
        QVERIFY(screen()->sendButton()->isEnabled());
    }

    void aFailedHistoryStillEndsTheSend()
    {
        open(twoLibraries, 7);
        fill(QStringLiteral("Closed"), QStringLiteral("Friday"));
        // Replaced after open(), so the first load succeeds and the one that follows the send
        // fails.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/notifications"),
                        FakeReply::json(500, Json::object()));
        QVERIFY(sendEnds());
        QCOMPARE(historyLoads().size(), 2);
        // The failure shows in the history list, while the send itself has ended as usual.
        QVERIFY(screen()->historyPages()->errorText());
    }

    // An English library name and an English "AM" keep their places in an Urdu line.
    void theDetailLineIsolatesItsPartsInUrdu()
    {
        StaffSentNotification sent{.libraryName = QStringLiteral("East Wing"), .recipientsCount = 2};
        // In English the parts are joined plainly, with no direction marks.
        QCOMPARE(sentNotificationDetail(sent), QStringLiteral("East Wing · 2 recipients"));
        AppLocalizations::install(AppLocalizations::load(u"ur"));
        const auto english = qScopeGuard([] { AppLocalizations::install(AppLocalizations::load(u"en")); });
        // U+2068 opens an isolate that takes its direction from its own first strong character,
        // and U+2069 closes it. Wrapped like this, an English name cannot pull the neighbouring
        // separator or number out of place.
        const QString fsi(QChar(0x2068));
        const QString pdi(QChar(0x2069));
        // The leading U+200F is a right-to-left mark. It is the line's first strong character, so
        // the line as a whole runs from the right even though the name after it is English.
        QCOMPARE(sentNotificationDetail(sent),
                 QChar(0x200F) + fsi + QStringLiteral("East Wing") + pdi + QStringLiteral(" · ") + fsi
                     + QStringLiteral("2 وصول کنندگان") + pdi);
        // Read right to left, the library first, though its name is English.
        QCOMPARE(naturalDirection(sentNotificationDetail(sent)), Qt::RightToLeft);
        sent.sentAt = QDateTime(QDate(2026, 12, 18), QTime(7, 51));
        const QString withTime = sentNotificationDetail(sent);
        // With a time there are three parts, library, recipients and time, each in its own
        // isolate.
        QCOMPARE(withTime.count(fsi), 3);
        QVERIFY(withTime.endsWith(pdi));
    }

    void lengthLimitsCutOnWholeCharacters_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        const QString book = QString::fromUtf8("\xF0\x9F\x93\x9A");  // one character, two UTF-16 units
        QTest::newRow("under") << 5 << "abc"
                               << "abc";
        QTest::newRow("at") << 3 << "abc"
                            << "abc";
        QTest::newRow("over") << 3 << "abcd"
                              << "abc";
        // The limit counts characters, not UTF-16 units: "ab" and the book are 3 characters in 4
        // units. Cutting by units would leave half of the pair behind.
        QTest::newRow("a pair at the edge stays whole")
            << 3 << QString(QStringLiteral("ab") + book + QStringLiteral("c")) << QString(QStringLiteral("ab") + book);
        // The limit of 2 is used up by "a" and the first book, so the second book is dropped with
        // both of its units.
        QTest::newRow("a pair past the edge goes whole")
            << 2 << QString(QStringLiteral("a") + book + book) << QString(QStringLiteral("a") + book);
        QTest::newRow("nothing allowed") << 0 << "abc"
                                         << "";
    }

    void lengthLimitsCutOnWholeCharacters()
    {
        QFETCH(int, limit);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        // lengthLimit() returns a function, which is applied here without any field.
        QCOMPARE(InputFormatters::lengthLimit(limit)(text), kept);
    }

    void pastedTextStopsAtTheLimits()
    {
        open(twoLibraries, 7);
        // Ten characters more than the title may hold, so that the paste is cut to 120 and not
        // refused as a whole.
        QApplication::clipboard()->setText(QString(130, QLatin1Char('t')));
        QLineEdit* title = screen()->titleField()->lineEdit();
        title->setFocus();
        title->paste();
        QCOMPARE(screen()->titleField()->text().size(), 120);
        // The book is the 500th character and takes up units 500 and 501. It has to stay whole
        // while the two letters after it go.
        QApplication::clipboard()->setText(QString(499, QLatin1Char('m')) + QString::fromUtf8("\xF0\x9F\x93\x9A")
                                           + QStringLiteral("mm"));
        auto* message = qobject_cast<QPlainTextEdit*>(screen()->messageField()->editor());
        message->setFocus();
        message->paste();
        QCOMPARE(screen()->messageField()->text(),
                 QString(499, QLatin1Char('m')) + QString::fromUtf8("\xF0\x9F\x93\x9A"));
    }

    void closingWhileSendingTouchesNothing()
    {
        open(twoLibraries, 7);
        fill(QStringLiteral("Closed"), QStringLiteral("Friday"));
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/notifications"),
                        FakeReply::json(201, sentAnswer(3)).withDelay(200));
        screen()->sendButton()->click();
        // Waits until the request has reached the service; the answer is still 200 ms away when
        // the screen is popped.
        QVERIFY(waitUntil([&] { return sends().size() == 1; }));
        app->navigator->pop();
        // Outlasts the delayed answer, which now finds its screen closed: no toast appears and the
        // history is not asked for again.
        QTest::qWait(400);
        QVERIFY(!app->toast());
        QCOMPARE(historyLoads().size(), 1);
    }
};

QTEST_MAIN(TestStaffSendNotificationScreen)
#include "tst_staff_send_notification_screen.moc"
