/*
 * Exercises the notifications inbox end to end: loading per account, opening, swiping away,
 * keyboard use, marking all read, and the texts of a tile. init() builds a fresh window with a
 * stored session, a fake handler that serves the inbox field, and a live watcher of the unread
 * count. A test signs in if it needs another account, registers replies for its changes and calls
 * open(). Most changes appear on screen before the service answers, so tests compare the list at
 * once and then wait for the request. Page loads and unread counts share one path and are told
 * apart by their query.
 */
#include <QtTest>

#include "providers/discovery_state.h"
#include "providers/shell_state.h"
#include "support/app_window_fixture.h"
#include "theme/app_colors.h"
#include "support/fixed_time_zone.h"
#include "support/sample_accounts.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/async.h"
#include "toolkit/clock.h"
#include "views/reader/notifications/notification_tile.h"
#include "views/reader/notifications/notifications_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/paged_list_view.h"
#include "widgets/sign_in_gate.h"

#include <QMouseEvent>

namespace {

// Also the stem of the paths for single notifications, such as "/5/read", and for "/read-all".
const QString inboxPath = QStringLiteral("me/notifications");
// 18 Dec 2026, 17:00 in Karachi.
const QDateTime fixedNow(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);

// The title and body are made from the id, so a test can tell tiles apart. An unread one has an
// explicit null as its read time; a read one has 17 December, a day before the fixed time, so an
// overwritten read time can be noticed.
Json notificationJson(const std::string& id, const std::string& type, bool read = false, Json data = Json::object())
{
    Json value = {{"id", id},
                  {"type", type},
                  {"title", "Title " + id},
                  {"message", "Body of " + id},
                  {"data", data},
                  {"created_at", "2026-12-18T09:05:00Z"}};
    value["read_at"] = read ? Json("2026-12-17T10:00:00Z") : Json(nullptr);
    return value;
}

// With the default last page of 1 the list has nothing more to fetch, and the total equals the
// number of items sent.
Json pageJson(const Json& items, qint64 lastPage = 1)
{
    return {{"success", true},
            {"data", items},
            {"meta", {{"pagination", {{"current_page", 1}, {"last_page", lastPage}, {"total", items.size()}}}}}};
}

// A refusal in the service's shape; its message is the text the tests later expect in a toast or
// in the list's error.
FakeReply failure(int status, const std::string& message)
{
    return FakeReply::json(status, {{"success", false}, {"message", message}});
}

}  // namespace

// The inbox in the application's root stack, over the fake service, at a fixed time
// in Pakistan time (UTC+5).
class TestNotificationsScreen : public QObject
{
    Q_OBJECT

private:
    // Replaced in init() for each test, which starts the request record and the navigator afresh.
    std::unique_ptr<AppWindowFixture> app;
    // The fake handler reads this at each request, not when it is installed, so a test can change
    // the inbox between two loads.
    Json inbox;
    QObject bellWatcher;
    // Keeps the unread count watched, so that a recount shows up as a new request. It belongs to
    // the container inside app and is released before app in cleanup().
    Subscription bell;

    // Searched for on each call and null until the page has been pushed. The helpers below use it
    // without a check, so they are called after open().
    NotificationsScreen* screen() const { return app->window.findChild<NotificationsScreen*>(); }
    PagedListView* list() const { return screen()->list(); }
    const QList<AppNotification>& items() const { return screen()->notifications()->items(); }
    // The ids in list order, so one comparison covers which tiles are there and where they stand.
    QStringList ids() const
    {
        QStringList texts;
        for (const AppNotification& item : items())
            texts << item.id;
        return texts;
    }

    // The inbox's pages, apart from the bells' unread counts.
    QList<RecordedRequest> pageLoads() const
    {
        QList<RecordedRequest> loads;
        for (const RecordedRequest& request : app->fake.requestsTo(QStringLiteral("GET"), inboxPath)) {
            // An unread count asks the same path with a "status" item in its query, while a page
            // load has none.
            if (!request.hasQueryItem(QStringLiteral("status")))
                loads << request;
        }
        return loads;
    }
    // Whatever is not a page load is an unread count, so the two numbers add up to all GET
    // requests on the inbox path.
    qsizetype bellCounts() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), inboxPath).size() - pageLoads().size();
    }
    qsizetype requestsTo(const QString& method, const QString& path) const
    {
        return app->fake.requestsTo(method, path).size();
    }
    // Empty when no toast is up, so it can be polled and also compared to prove that nothing was
    // shown.
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }

    // Changes just the user; init() has already stored the token. Passing the same id again counts
    // as the same account, another id as a new one.
    void signIn(const User& user = readerAccount())
    {
        app->container.set(currentUserProvider, std::optional<User>(user));
    }

    void open(const Json& notifications)
    {
        // The handler has to know the list before the push, because opening the page may start the
        // load at once.
        inbox = notifications;
        app->navigator->pushNamed(QStringLiteral("/notifications"));
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
        // A guest's inbox never loads, so waiting for a loaded list would run into the timeout.
        // For a signed-in user, loaded and no longer loading must both hold.
        if (app->container.read(currentUserProvider))
            QVERIFY(waitUntil(
                [&] { return screen()->notifications()->isLoaded() && !screen()->notifications()->isLoading(); }));
        settle();
    }

    QPoint middleOf(qsizetype record) const { return list()->recordRect(record).center(); }

    // The click goes to the viewport, because a scroll area takes its mouse events there and
    // recordRect() is used in the same coordinates.
    void click(qsizetype record) { QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, middleOf(record)); }

    // Presses a tile, drags it sideways by dx in steps, and lets go.
    void drag(qsizetype record, int dx)
    {
        QWidget* viewport = list()->viewport();
        const QPoint start = middleOf(record);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // Four even steps make a movement and not a jump: a dx of -400 visits -100, -200, -300 and
        // -400. The last step meets the point where the button is released.
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = start + QPoint(dx * step / 4, 0);
            // The event is built by hand so that it says the left button is held: no button
            // changed, but the left one is down. Without that the tile would see a hover and not a
            // drag.
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

    // Goes to the first record with Home and then down one key press at a time, as a user would.
    // The current row is turned back into a record before comparing, because the model's rows and
    // the records are numbered separately.
    void focusRecord(qsizetype record)
    {
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Home);
        for (qsizetype i = 0; i < record; ++i)
            QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(list()->listModel()->recordOf(list()->currentIndex().row()), record);
    }

private Q_SLOTS:
    // "PKT-5" is POSIX notation for UTC+5, where the sign counts westwards. 09:05 UTC therefore
    // appears as 2:05 PM in the texts below.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    // The order matters: clock and theme before the window, then the session and the handler, and
    // the watcher last, so that its first count finds both a token and an answer.
    void init()
    {
        useKitTheme();
        Clock::setSource([] { return fixedNow.toMSecsSinceEpoch(); });
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(900, 800);
        storeSignedInSession(app->container, QStringLiteral("reader-token"));
        inbox = Json::array();
        app->fake.on(QStringLiteral("GET"), inboxPath, [this](const RecordedRequest& request) {
            // The unread count gets its own short answer and not the inbox, so a recount never
            // looks like a list. Its value stays 0 because the tests count requests and not the
            // number shown.
            if (request.queryValue(QStringLiteral("status")) == QLatin1String("unread"))
                return FakeReply::json(200, {{"success", true}, {"data", Json::array()}, {"unread_count", 0}});
            return FakeReply::json(200, pageJson(inbox));
        });
        // A bell that shows the unread count, as the reader tabs' top bar does.
        bell = app->container.watch(unreadNotificationsCountProvider, &bellWatcher, [](const AsyncValue<int>&) {});
    }

    // The watcher goes first, while its container still exists. Then pending work runs, and the
    // window is dropped before the clock returns to real time.
    void cleanup()
    {
        bell = Subscription();
        settle();
        app.reset();
        Clock::setSource({});
        useKitTheme();
    }

    // --- loading ---------------------------------------------------------------

    // A guest sees the prompt and nothing is asked for; each account that signs in gets
    // its own list, also while another page lies on top; the same account again does not.
    void loadsForEachSignedInAccount()
    {
        // Signs out explicitly, and the inbox holds a notification, so a load made by mistake
        // would be both counted and seen.
        app->container.set(currentUserProvider, std::optional<User>());
        open(Json::array({notificationJson("1", "custom_message")}));
        QCOMPARE(pageLoads().size(), 0);
        QVERIFY(screen()->gate()->isVisible());
        QCOMPARE(screen()->gate()->title(), QStringLiteral("Sign in to see your notifications"));
        QVERIFY(!screen()->markAllReadButton()->isVisible());

        signIn();
        QTRY_COMPARE(pageLoads().size(), 1);
        // The whole query is compared, which fixes the first page and the page size of 20.
        QCOMPARE(pageLoads().first().queryText(), QStringLiteral("page=1&per_page=20"));
        QVERIFY(pageLoads().first().header("Authorization").startsWith("Bearer "));
        QTRY_COMPARE(ids(), QStringList{QStringLiteral("1")});
        QVERIFY(list()->isVisible());
        QVERIFY(screen()->markAllReadButton()->isVisible());

        // The same account re-read (a new name) keeps its list.
        User renamed = readerAccount();
        renamed.name = QStringLiteral("Sara K.");
        signIn(renamed);
        settle();
        QCOMPARE(pageLoads().size(), 1);

        // Another account, while a page covers the inbox.
        app->navigator->pushNamed(QStringLiteral("/books"));
        settle();
        // The new list is set before the account changes, since the sign-in may ask for it at
        // once.
        inbox = Json::array({notificationJson("9", "loan_due"), notificationJson("8", "loan_due")});
        User other = readerAccount();
        other.id = QStringLiteral("77");
        signIn(other);
        QTRY_COMPARE(ids(), (QStringList{QStringLiteral("9"), QStringLiteral("8")}));

        // Signing out shows the prompt again and loads nothing.
        app->navigator->pop();
        app->container.set(currentUserProvider, std::optional<User>());
        settle();
        QVERIFY(screen()->gate()->isVisible());
        // One load for each of the two accounts; the rename and the sign-out added none.
        QCOMPARE(pageLoads().size(), 2);
    }

    // Both messages live in the list's footer and are found by object name. An empty inbox has
    // nothing to mark, so the button is off.
    void emptyAndFailedFirstPage()
    {
        open(Json::array());
        auto* empty = list()->footerWidget()->findChild<MessageStateView*>(QStringLiteral("pagedListEmpty"));
        QVERIFY(empty);
        QCOMPARE(empty->title(), QStringLiteral("No notifications yet"));
        QVERIFY(!screen()->markAllReadButton()->isEnabled());

        // Takes the place of the handler from init(), so later requests to this path fail, unread
        // counts included.
        app->fake.on(QStringLiteral("GET"), inboxPath,
                     [](const RecordedRequest&) { return failure(422, "Server is unavailable"); });
        // The reset is started without waiting for it to end, and the next line polls until the
        // error view appears. The error text is read after that, when it has a value.
        spawn(screen()->notifications()->reset());
        QTRY_VERIFY(list()->footerWidget()->findChild<MessageStateView*>(QStringLiteral("pagedListError")));
        QCOMPARE(*screen()->notifications()->errorText(), QStringLiteral("Server is unavailable"));
    }

    // --- opening ---------------------------------------------------------------

    void opensItsTarget_data()
    {
        // "data" is JSON written as text and parsed in the test, which keeps the rows short. An
        // empty argument stands for a route that carries none.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("route");  // empty: stays on the list
        QTest::addColumn<QString>("argument");

        QTest::newRow("event") << "event_reminder"
                               << R"({"event_id": 15})" << false << "/event_detail"
                               << "15";
        // The id may come as a number or as text; both lead to the same event.
        QTest::newRow("event, id as text") << "event_cancelled"
                                           << R"({"event_id": "15"})" << false << "/event_detail"
                                           << "15";
        QTest::newRow("event without id") << "event_reminder"
                                          << "{}" << false << ""
                                          << "";
        // Text counts as an id only when all of it is a number, so "15a" is not cut down to 15 and
        // the reader stays on the list.
        QTest::newRow("event, id not a number") << "event_reminder"
                                                << R"({"event_id": "15a"})" << false << ""
                                                << "";
        QTest::newRow("new title") << "book_added"
                                   << R"({"generic_book_id": 7})" << false << "/book_detail"
                                   << "7";
        // Each type looks for its own key: a new title ignores an event's id.
        QTest::newRow("new title without id") << "book_added"
                                              << R"({"event_id": 7})" << false << ""
                                              << "";
        // The same notice leads staff to the members page and leaves a reader on the list, since
        // the target depends on the account as well as on the type.
        QTest::newRow("membership request, staff") << "subscription_requested"
                                                   << "{}" << true << "/staff_members"
                                                   << "";
        QTest::newRow("membership request, reader") << "subscription_requested"
                                                    << "{}" << false << ""
                                                    << "";
        QTest::newRow("event, staff") << "event_reminder"
                                      << R"({"event_id": 3})" << true << "/event_detail"
                                      << "3";
        // A loan notice leads nowhere even though it carries an id.
        QTest::newRow("loan") << "loan_due_soon"
                              << R"({"loan_id": 4})" << false << ""
                              << "";
        QTest::newRow("message") << "custom_message"
                                 << "{}" << true << ""
                                 << "";
    }

    // A tap marks an unread notification read at once, tells the service, and goes to
    // what it is about; a notification without a target keeps the reader on the list.
    void opensItsTarget()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(bool, staff);
        QFETCH(QString, route);
        QFETCH(QString, argument);
        signIn(staff ? staffAccount() : readerAccount());
        app->fake.reply(QStringLiteral("PATCH"), inboxPath + QStringLiteral("/5/read"),
                        FakeReply::json(200, {{"success", true}}));
        open(Json::array({notificationJson("5", type.toStdString(), false, parseJson(data.toUtf8()).value())}));

        click(0);
        // Compared straight after the click, with no waiting: the tile turns read before the
        // service has answered. The time given is the fixed clock's.
        QVERIFY(!items().at(0).isUnread());
        QCOMPARE(items().at(0).readAt->toMSecsSinceEpoch(), fixedNow.toMSecsSinceEpoch());
        if (route.isEmpty()) {
            QCOMPARE(app->navigator->currentRoute().name, QStringLiteral("/notifications"));
        } else {
            QCOMPARE(app->navigator->currentRoute().name, route);
            QCOMPARE(app->navigator->currentRoute().arguments.toString(), argument);
        }
        // The request goes out in its own time, so it is polled for, and it must be sent whether
        // or not the tap opened a page.
        QTRY_COMPARE(requestsTo(QStringLiteral("PATCH"), inboxPath + QStringLiteral("/5/read")), 1);
    }

    void markingReadOnOpen_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("patches");
        QTest::addColumn<int>("bellCounts");  // after the first
        // The last number is added to the one count made at start: a confirmed change gives 1 + 1
        // = 2 counts, a refused one stays at 1, and a notification already read sends nothing.
        QTest::newRow("unread, confirmed") << false << 200 << 1 << 1;
        QTest::newRow("unread, refused") << false << 500 << 1 << 0;
        QTest::newRow("already read") << true << 200 << 0 << 0;
    }

    // Read at once on screen; a refusal is silent and the tile stays read; the bells
    // count again only after the service confirmed.
    void markingReadOnOpen()
    {
        QFETCH(bool, read);
        QFETCH(int, status);
        QFETCH(int, patches);
        QFETCH(int, bellCounts);
        const QString patchPath = inboxPath + QStringLiteral("/5/read");
        app->fake.reply(QStringLiteral("PATCH"), patchPath,
                        status == 200 ? FakeReply::json(200, {{"success", true}})
                                      : failure(status, "Could not mark it"));
        open(Json::array({notificationJson("5", "loan_due_soon", read)}));
        // Waits for the watcher's first count before the tap, so that a later count can be put
        // down to the tap.
        QTRY_COMPARE(this->bellCounts(), 1);

        click(0);
        QVERIFY(!items().at(0).isUnread());
        QTRY_COMPARE(requestsTo(QStringLiteral("PATCH"), patchPath), patches);
        settle();
        // Allows a late recount or toast time to arrive; without it the comparisons below could
        // pass too early.
        QTest::qWait(50);
        // The local column value hides the method of the same name, so the method is called
        // through this.
        QCOMPARE(this->bellCounts(), 1 + bellCounts);
        QVERIFY(!items().at(0).isUnread());
        QCOMPARE(toastText(), QString());
        QCOMPARE(app->navigator->currentRoute().name, QStringLiteral("/notifications"));
    }

    // A platform-plan notice re-reads the account, even though it leads nowhere.
    void platformPlanRefreshesTheAccount()
    {
        open(Json::array(
            {notificationJson("5", "owner_request_approved", true), notificationJson("6", "loan_due", true)}));
        // The ordinary notice is opened first and must not ask for the account. The one request
        // seen later then belongs to the platform notice. Both are already read, which keeps
        // marking out of the test.
        click(1);
        settle();
        QCOMPARE(requestsTo(QStringLiteral("GET"), QStringLiteral("auth/me")), 0);
        click(0);
        QTRY_COMPARE(requestsTo(QStringLiteral("GET"), QStringLiteral("auth/me")), 1);
        QCOMPARE(app->navigator->currentRoute().name, QStringLiteral("/notifications"));
    }

    // --- deleting --------------------------------------------------------------

    void swipeDeletes_data()
    {
        // Shares and not pixels, so the drags keep their meaning at any window width. The quarter
        // pull goes in the deleting direction but stops short, which separates the threshold from
        // the direction.
        QTest::addColumn<QString>("language");
        QTest::addColumn<qreal>("share");  // of the tile's width, positive to the right
        QTest::addColumn<bool>("deleted");
        QTest::newRow("left to right: to the left") << "en" << -0.6 << true;
        QTest::newRow("left to right: to the right") << "en" << 0.6 << false;
        QTest::newRow("left to right: a short pull") << "en" << -0.25 << false;
        QTest::newRow("Urdu: to the right") << "ur" << 0.6 << true;
        QTest::newRow("Urdu: to the left") << "ur" << -0.6 << false;
    }

    // Dragged from its end towards its start past the threshold, a tile goes and the
    // service is told; any other drag slides it back. A swipe opens nothing.
    void swipeDeletes()
    {
        QFETCH(QString, language);
        QFETCH(qreal, share);
        QFETCH(bool, deleted);
        useKitTheme(language);
        app->fake.reply(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/1"),
                        FakeReply::json(200, {{"success", true}}));
        open(Json::array({notificationJson("1", "custom_message", true), notificationJson("2", "loan_due", true)}));

        // For a tile 800 pixels wide, a share of -0.6 is a drag of 480 pixels to the left and
        // -0.25 one of 200.
        drag(0, int(share * list()->recordRect(0).width()));
        if (deleted) {
            // The tile is gone as soon as the button is released; the request and the toast follow
            // and are waited for.
            QCOMPARE(ids(), QStringList{QStringLiteral("2")});
            QTRY_COMPARE(requestsTo(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/1")), 1);
            QTRY_COMPARE(toastText(),
                         language == QLatin1String("ur") ? QStringLiteral("اطلاع حذف کر دی گئی")
                                                         : QStringLiteral("Notification deleted"));
        } else {
            // The tile slides back over some time, so the offset is polled until it is 0. Only
            // then do the order and the absence of a request mean anything.
            QTRY_COMPARE(list()->swipeOffset(), 0.0);
            settle();
            QCOMPARE(ids(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
            QCOMPARE(requestsTo(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/1")), 0);
        }
        QCOMPARE(app->navigator->currentRoute().name, QStringLiteral("/notifications"));
    }

    // The tile leaves at once; when the service refuses it comes back where it was,
    // and the refusal shows.
    void failedDeleteRestoresTheTile()
    {
        // The refusal is held back for 200 milliseconds, which leaves time to see the list without
        // the tile before it returns.
        app->fake.reply(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/2"),
                        failure(422, "Could not delete it").withDelay(200));
        open(Json::array(
            {notificationJson("1", "loan_due"), notificationJson("2", "loan_due"), notificationJson("3", "loan_due")}));
        const qsizetype bellBefore = bellCounts();

        // remove() takes a position and not an id: position 1 is notification "2". The list is
        // compared at once, before the refusal can arrive.
        spawn(screen()->remove(1));
        QCOMPARE(ids(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
        QTRY_COMPARE(ids(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QTRY_COMPARE(toastText(), QStringLiteral("Could not delete it"));
        QVERIFY(app->toast()->isError());
        // The notification was unread, but nothing changed at the service, so the bells have no
        // reason to count again.
        QCOMPARE(bellCounts(), bellBefore);
        // The service's total is the service's.
        QCOMPARE(screen()->notifications()->total(), 3);
    }

    // Two deletions at once: the one refused comes back at the end when its old place
    // is gone; only an unread one confirmed makes the bells count again.
    void failedDeleteAfterTheListShrank()
    {
        // This refusal must arrive after both other deletions have gone through, hence the longer
        // delay; an earlier one would find its neighbours still there.
        app->fake.reply(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/3"),
                        failure(422, "Not yours").withDelay(300));
        app->fake.reply(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/1"),
                        FakeReply::json(200, {{"success", true}}));
        app->fake.reply(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/2"),
                        FakeReply::json(200, {{"success", true}}));
        open(Json::array({notificationJson("1", "loan_due", true), notificationJson("2", "loan_due"),
                          notificationJson("3", "loan_due")}));
        QTRY_COMPARE(bellCounts(), 1);

        // Positions shift with each removal. From 1, 2, 3, removing position 2 takes "3", position
        // 0 then takes "1", and position 0 again takes "2". When "3" is refused its old position 2
        // no longer exists in the empty list, so it is added at the end.
        spawn(screen()->remove(2));
        spawn(screen()->remove(0));  // read: the bells stay as they are
        QTRY_COMPARE(requestsTo(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/1")), 1);
        settle();
        // Notification "1" was already read, so its confirmed deletion leaves the unread count as
        // it was and no request is made.
        QCOMPARE(bellCounts(), 1);
        spawn(screen()->remove(0));  // unread
        QTRY_COMPARE(bellCounts(), 2);
        QCOMPARE(ids(), QStringList());
        QTRY_COMPARE(ids(), QStringList{QStringLiteral("3")});
        QTRY_COMPARE(toastText(), QStringLiteral("Not yours"));
    }

    // --- the keyboard ------------------------------------------------------------

    // Enter opens the focused tile; Delete deletes it, and the next one takes the focus.
    void keyboardOpensAndDeletes()
    {
        // Both requests get an answer up front, because the two keys are pressed one after the
        // other on the same list.
        app->fake.reply(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/1"),
                        FakeReply::json(200, {{"success", true}}));
        app->fake.reply(QStringLiteral("PATCH"), inboxPath + QStringLiteral("/2/read"),
                        FakeReply::json(200, {{"success", true}}));
        open(Json::array({notificationJson("1", "loan_due", true),
                          notificationJson("2", "event_reminder", false, {{"event_id", 15}})}));
        QVERIFY(list()->focusPolicy() & Qt::TabFocus);
        // What a screen reader hears for a tile: title, body and local time joined as sentences.
        QCOMPARE(list()->recordDelegate()->rowAccessibleText(1),
                 QStringLiteral("Title 2. Body of 2. 18 Dec · 2:05 PM"));

        focusRecord(0);
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(ids(), QStringList{QStringLiteral("2")});
        // Notification "2" has moved up to position 0 and holds the focus, so the Return key below
        // needs no new focusing and opens its event.
        QCOMPARE(list()->listModel()->recordOf(list()->currentIndex().row()), 0);
        QTRY_COMPARE(requestsTo(QStringLiteral("DELETE"), inboxPath + QStringLiteral("/1")), 1);

        QTest::keyClick(list(), Qt::Key_Return);
        QCOMPARE(app->navigator->currentRoute().name, QStringLiteral("/event_detail"));
        QCOMPARE(app->navigator->currentRoute().arguments.toLongLong(), 15);
        QTRY_COMPARE(requestsTo(QStringLiteral("PATCH"), inboxPath + QStringLiteral("/2/read")), 1);
    }

    // --- marking all read ----------------------------------------------------------

    void markAllRead_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("confirmed") << 200;
        QTest::newRow("refused") << 422;
    }

    // Confirmed: every loaded one turns read and the bells count again. Refused: the
    // refusal shows and nothing changes.
    void markAllRead()
    {
        // The list mixes unread and read notifications, so it shows both that unread ones change
        // and that earlier read times are kept.
        QFETCH(int, status);
        app->fake.reply(QStringLiteral("POST"), inboxPath + QStringLiteral("/read-all"),
                        status == 200 ? FakeReply::json(200, {{"success", true}}) : failure(status, "Try again later"));
        open(Json::array({notificationJson("1", "loan_due"), notificationJson("2", "loan_due", true),
                          notificationJson("3", "custom_message")}));
        QTRY_COMPARE(bellCounts(), 1);
        AppButton* button = screen()->markAllReadButton();
        QVERIFY(button->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        // The second click comes before the first request is answered and must not send another;
        // the count of one request below proves it.
        QTest::mouseClick(button, Qt::LeftButton);  // while the first runs
        QTRY_VERIFY(!toastText().isEmpty());
        QCOMPARE(requestsTo(QStringLiteral("POST"), inboxPath + QStringLiteral("/read-all")), 1);
        if (status == 200) {
            for (const AppNotification& item : items())
                QVERIFY(!item.isUnread());
            QCOMPARE(items().at(1).readAt->date(), QDate(2026, 12, 17));  // read before stays as it was
            QCOMPARE(toastText(), QStringLiteral("All notifications marked as read"));
            QTRY_COMPARE(bellCounts(), 2);
            // Nothing unread is left among the loaded notifications, so the button switches itself
            // off. After a refusal it stays on for another try.
            QVERIFY(!button->isEnabled());
        } else {
            QCOMPARE(toastText(), QStringLiteral("Try again later"));
            QVERIFY(app->toast()->isError());
            // Positions 0 and 2 were unread at the start; position 1 was read already and would
            // prove nothing.
            QVERIFY(items().at(0).isUnread() && items().at(2).isUnread());
            QCOMPARE(bellCounts(), 1);
            QVERIFY(button->isEnabled());
        }
    }

    // Only the loaded notifications count: unread ones on later pages do not enable it.
    void markAllReadFollowsTheLoadedOnes()
    {
        open(Json::array({notificationJson("1", "loan_due", true)}));
        AppButton* button = screen()->markAllReadButton();
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->look().foreground, AppColors::hint);
        // Clearing the read time makes the notification unread without a request, and the button
        // follows the edit by itself. Its text colour is checked too, since it changes along with
        // the enabled state.
        screen()->notifications()->editItems([](QList<AppNotification>& list) { list[0].readAt.reset(); });
        QVERIFY(button->isEnabled());
        QCOMPARE(button->look().foreground, AppColors::primary);
    }

    // --- the tile ------------------------------------------------------------------

    void iconByType_data()
    {
        // Icons are kept as integers, so the enum needs no meta-type declaration for the data
        // table and both sides compare as plain numbers.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("icon");
        QTest::newRow("event") << "event_registered" << int(AppIcon::Event);
        QTest::newRow("new title") << "book_added" << int(AppIcon::MenuBook);
        // An overdue loan has an icon of its own, while other loan notices share the book icon
        // with new titles. The exact type must win over the general one.
        QTest::newRow("overdue loan") << "loan_overdue" << int(AppIcon::Schedule);
        QTest::newRow("other loan") << "loan_due_soon" << int(AppIcon::MenuBook);
        QTest::newRow("membership") << "membership_expiring" << int(AppIcon::Badge);
        QTest::newRow("subscription") << "subscription_approved" << int(AppIcon::Badge);
        QTest::newRow("message") << "custom_message" << int(AppIcon::MailOutline);
        QTest::newRow("marketplace") << "marketplace_request" << int(AppIcon::ReceiptLong);
        QTest::newRow("platform upgrade") << "platform_upgrade_done" << int(AppIcon::WorkspacePremium);
        // Types are compared with their case: a capital letter makes the type unknown, and unknown
        // or empty types get the plain bell.
        QTest::newRow("case differs") << "Event_reminder" << int(AppIcon::NotificationsNone);
        QTest::newRow("unknown") << "" << int(AppIcon::NotificationsNone);
    }

    void iconByType()
    {
        QFETCH(QString, type);
        QFETCH(int, icon);
        QCOMPARE(int(notificationIcon(type)), icon);
    }

    // The time is the local one, written the same in both languages; none without one.
    void timeText()
    {
        // The service's time is turned into local time before it is stored here: 09:05 UTC becomes
        // 14:05, written 2:05 PM.
        AppNotification notification{.createdAt = QDateTime(QDate(2026, 12, 18), QTime(9, 5), Qt::UTC).toLocalTime()};
        QCOMPARE(notificationTimeText(notification), QStringLiteral("18 Dec · 2:05 PM"));
        useKitTheme(QStringLiteral("ur"));
        QCOMPARE(notificationTimeText(notification), QStringLiteral("18 Dec · 2:05 PM"));
        notification.createdAt.reset();
        QCOMPARE(notificationTimeText(notification), QString());
    }

    // Under Urdu the page mirrors; the two-language texts are Urdu and the prompt stays
    // English.
    void urduTexts()
    {
        useKitTheme(QStringLiteral("ur"));
        open(Json::array({notificationJson("1", "loan_due")}));
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(screen()->findChild<SubPageHeader*>()->title(), QStringLiteral("اطلاعات"));
        QCOMPARE(screen()->markAllReadButton()->text(), QStringLiteral("سب پڑھی ہوئی کریں"));
        // The gate exists while a user is signed in, so its message can be read before it is
        // shown; its visibility is checked after the sign-out.
        QCOMPARE(
            screen()->gate()->message(),
            QStringLiteral("Loan reminders, membership updates and library messages appear here once you sign in."));
        app->container.set(currentUserProvider, std::optional<User>());
        settle();
        QVERIFY(screen()->gate()->isVisible());
        auto* title = screen()->gate()->findChild<AppLabel*>(QStringLiteral("title"));
        // The English title keeps its own left-to-right direction inside the mirrored page, so its
        // punctuation does not move to the wrong end.
        QCOMPARE(title->layoutDirection(), Qt::LeftToRight);
    }
};

// Supplies main() and runs the private slots; the generated moc code is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestNotificationsScreen)
#include "tst_notifications_screen.moc"
