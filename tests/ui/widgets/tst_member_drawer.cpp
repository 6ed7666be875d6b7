/*
 * Opens the member drawer over the library directory page in a full application window with a fake
 * service, then checks its entries, where they lead and how sign-out ends. Tests first script the
 * service's answers and the signed-in user, then call openDrawer, and where the system content
 * matters they wait for contentSettled. The helpers search the window afresh on every call,
 * because the drawer comes and goes during a test. Results are read from the navigator's routes,
 * the stored session, the recorded requests and the crash recorder, which init sets up anew for
 * each row.
 */
#include <QtTest>

#include "models/auth_args.h"
#include "models/content_page_type.h"
#include "env/server_address.h"
#include "providers/shell_state.h"
#include "repository/system_content_repository.h"
#include "support/app_window_fixture.h"
#include "support/crash_recorder.h"
#include "support/network_helpers.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "widgets/app_drawer.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"

#include <memory>

namespace {

// Guest means that no current user is set; the other kinds differ in their staff profile alone.
enum class Account
{
    Guest,
    Reader,
    Owner,
    Librarian
};
// How the request for the system content turns out: still under way, failed, or answered with the
// feedback flag off or on.
enum class Content
{
    Loading,
    Failed,
    FlagOff,
    FlagOn
};

// Reader gets no staff profile. Guest would get the same user as Reader, so a test of a guest must
// leave the current user unset instead of calling this.
User userFor(Account account)
{
    User user{.id = QStringLiteral("42"),
              .name = QStringLiteral("Ayesha Khan"),
              .email = QStringLiteral("ayesha@example.org")};
    if (account == Account::Owner)
        user.staff = StaffProfile{.role = QStringLiteral("owner")};
    if (account == Account::Librarian)
        user.staff = StaffProfile{.role = QStringLiteral("librarian")};
    return user;
}

// Only the first flag varies. The second stays true, so a drawer that followed the wrong one would
// show the feedback entry in the "flag off" rows and fail.
Json contentAnswer(bool feedback)
{
    return Json{{"data", {{"feedback", {{"zarvo_enabled", feedback}, {"libraries_enabled", true}}}}}};
}

const QString contentPath = QStringLiteral("/api/system/content");

}  // namespace

// Makes the two enums usable as column types in the test tables.
Q_DECLARE_METATYPE(Account)
Q_DECLARE_METATYPE(Content)

// The drawer over the application's own root stack and the fake service: which entries
// each kind of account sees while the system content loads, fails or arrives, where
// each entry leads, the header's picture and address rules, and signing out.
class TestMemberDrawer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> fixture;
    std::unique_ptr<CrashRecorder> crashes;

    ProviderContainer& container() { return fixture->container; }
    FakeService& fake() { return fixture->fake; }

    // Null when the window holds no drawer. A drawer that has closed may still be found until it
    // is deleted.
    AppDrawer* drawer() const { return fixture->window.findChild<AppDrawer*>(); }

    AppDrawer* openDrawer()
    {
        // Opening is a task that is started and not awaited, so the drawer must be in the window
        // by the time spawn returns; otherwise this returns null.
        spawn(AppDrawer::open(fixture->navigator, container()));
        return drawer();
    }

    // Asks the overlay host, not the drawer, so it also counts other overlays; without a host
    // nothing is open.
    bool drawerOpen() const
    {
        const OverlayHost* host = OverlayHost::find(&fixture->window);
        return host && host->hasOpenOverlay();
    }

    // Names in the order the tiles are drawn up, so comparing the list checks the order as well as
    // the presence of entries.
    QStringList entries() const
    {
        QStringList names;
        for (const DrawerTile* tile : drawer()->tiles())
            names << tile->objectName();
        return names;
    }

    DrawerTile* tile(const QString& name) const { return findByName<DrawerTile>(drawer(), name); }

    // True after success and after failure alike: it says that loading is over, not that content
    // arrived.
    bool contentSettled() { return !container().read(systemContentProvider).isLoading(); }

    AppButton* dialogButton(const QString& name) { return findByName<AppButton>(&fixture->window, name); }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        // Created before the fixture and released after it, so reports made while the window is
        // built or torn down still have a recorder.
        crashes = std::make_unique<CrashRecorder>();
        fixture = std::make_unique<AppWindowFixture>();
        // The default answer has the feedback flag off, and the "flag off" rows rely on it. Tests
        // that need another answer script it again for the same path before opening the drawer.
        fake().reply(QStringLiteral("GET"), contentPath, FakeReply::json(200, contentAnswer(false)));
        // The directory under the drawer asks for its list: an empty one.
        fake().reply(QStringLiteral("GET"), QStringLiteral("libraries"),
                     FakeReply::json(200, Json{{"success", true}, {"data", Json::array()}}));
        // Pushed after its answer is scripted. It is the one page under the drawer, which is why
        // the expected routes start with it.
        fixture->navigator->pushNamed(QStringLiteral("/library_directory"));
    }

    void cleanup()
    {
        // A content load still under way ends before the window goes.
        if (fixture)
            QVERIFY(waitUntil([this] { return contentSettled(); }));
        // The window and its container go before the crash recorder, the reverse of the order in
        // init.
        fixture.reset();
        crashes.reset();
    }

    // Four accounts times four content states give 16 rows. The expected list is put together from
    // groups in display order: a reader with the flag on sees 4 + 1 + 4 + 1 + 1 = 11 entries, a
    // guest with content still loading 4 + 4 + 1 = 9.
    void entriesFollowTheAccountAndTheSystemContent_data()
    {
        QTest::addColumn<Account>("account");
        QTest::addColumn<Content>("content");
        QTest::addColumn<QStringList>("shown");

        const QStringList explore{"nearbyLibrariesEntry", "libraryDirectoryEntry", "booksEntry", "marketplaceEntry"};
        const QStringList help{"helpEntry", "aboutEntry", "termsEntry", "privacyEntry"};
        const QStringList feedback{"feedbackEntry"};
        const QStringList owner{"requestOwnerEntry"};
        const QStringList signOut{"signOutEntry"};
        const std::pair<Content, const char*> contents[] = {{Content::Loading, "loading"},
                                                            {Content::Failed, "failed"},
                                                            {Content::FlagOff, "flag off"},
                                                            {Content::FlagOn, "flag on"}};
        const std::pair<Account, const char*> accounts[] = {{Account::Guest, "guest"},
                                                            {Account::Reader, "reader"},
                                                            {Account::Owner, "owner"},
                                                            {Account::Librarian, "librarian"}};
        for (const auto& [account, accountName] : accounts) {
            for (const auto& [content, contentName] : contents) {
                QStringList shown = explore;
                // Loading and failure count as "off": the entry appears only on a clear yes from
                // the service.
                if (content == Content::FlagOn)
                    shown += feedback;
                shown += help;
                // Accounts that are already staff, owner or librarian, are not offered the owner
                // request.
                if (account == Account::Guest || account == Account::Reader)
                    shown += owner;
                if (account != Account::Guest)
                    shown += signOut;
                QTest::addRow("%s, content %s", accountName, contentName) << account << content << shown;
            }
        }
    }

    void entriesFollowTheAccountAndTheSystemContent()
    {
        QFETCH(Account, account);
        QFETCH(Content, content);
        QFETCH(QStringList, shown);
        // For a guest the user stays unset.
        if (account != Account::Guest)
            container().set(currentUserProvider, userFor(account));
        switch (content) {
        case Content::Loading:
            // The delay of 400 ms keeps the content loading while the entries are compared below.
            // The flag is on, so that the feedback entry can appear later in the same open drawer.
            fake().reply(QStringLiteral("GET"), contentPath, FakeReply::json(200, contentAnswer(true)).withDelay(400));
            break;
        case Content::Failed:
            fake().reply(QStringLiteral("GET"), contentPath, FakeReply::json(500, Json::object()));
            break;
        case Content::FlagOff:
            break;
        case Content::FlagOn:
            fake().reply(QStringLiteral("GET"), contentPath, FakeReply::json(200, contentAnswer(true)));
            break;
        }

        QVERIFY(openDrawer());
        // The loading row must not wait here, or it would compare the list after the answer had
        // come.
        if (content != Content::Loading)
            QVERIFY(waitUntil([this] { return contentSettled(); }));
        QCOMPARE(entries(), shown);

        const bool guest = account == Account::Guest;
        // The header shows either the sign-in button or the avatar, depending on whether there is
        // a user.
        QCOMPARE(drawer()->signInButton() != nullptr, guest);
        QCOMPARE(drawer()->avatar() != nullptr, !guest);
        if (!guest) {
            // A reader has no staff profile and gets the "Member" badge.
            const QString role = account == Account::Owner ? QStringLiteral("Library owner")
                : account == Account::Librarian            ? QStringLiteral("Librarian")
                                                           : QStringLiteral("Member");
            QCOMPARE(drawer()->roleBadge()->text(), role);
        }

        // The second half of the loading row: the drawer stays open, and its list must change by
        // itself when the answer arrives.
        if (content == Content::Loading) {
            // The entry comes in as soon as the answer does.
            QVERIFY(waitUntil([this] { return contentSettled(); }));
            QVERIFY(entries().contains(QStringLiteral("feedbackEntry")));
        }
    }

    void entriesCloseTheDrawerAndOpenTheirPage_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");

        // Wraps the page type as a route argument; the four content entries share one route and
        // differ in this value alone.
        const auto page = [](ContentPageType type) { return QVariant::fromValue(type); };
        QTest::newRow("nearby") << true << "nearbyLibrariesEntry"
                                << "/area_selection" << QVariant();
        // The directory is already the page beneath, and the entry pushes it again, so the
        // expected stack holds the same route twice.
        QTest::newRow("directory") << true << "libraryDirectoryEntry"
                                   << "/library_directory" << QVariant();
        QTest::newRow("books") << true << "booksEntry"
                               << "/books" << QVariant();
        QTest::newRow("marketplace") << true << "marketplaceEntry"
                                     << "/marketplace" << QVariant();
        QTest::newRow("feedback") << true << "feedbackEntry"
                                  << "/feedback" << QVariant();
        QTest::newRow("help") << true << "helpEntry"
                              << "/content_page" << page(ContentPageType::Help);
        QTest::newRow("about") << true << "aboutEntry"
                               << "/content_page" << page(ContentPageType::About);
        QTest::newRow("terms") << true << "termsEntry"
                               << "/content_page" << page(ContentPageType::Terms);
        QTest::newRow("privacy") << true << "privacyEntry"
                                 << "/content_page" << page(ContentPageType::Privacy);
        QTest::newRow("owner request, reader") << true << "requestOwnerEntry"
                                               << "/request_owner" << QVariant();
        // A guest is sent to sign in first, and the argument carries the page to go on to
        // afterwards.
        QTest::newRow("owner request, guest")
            << false << "requestOwnerEntry"
            << "/login" << QVariant::fromValue(AuthArgs{.continueTo = QStringLiteral("/request_owner")});
        QTest::newRow("sign in, guest") << false << "drawerSignInButton"
                                        << "/login" << QVariant();
    }

    void entriesCloseTheDrawerAndOpenTheirPage()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, entry);
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        // The flag is on in every row, because the feedback row needs its entry to exist. The wait
        // below makes sure the entry has come in before the search.
        fake().reply(QStringLiteral("GET"), contentPath, FakeReply::json(200, contentAnswer(true)));
        if (signedIn)
            container().set(currentUserProvider, userFor(Account::Reader));
        QVERIFY(openDrawer());
        QVERIFY(waitUntil([this] { return contentSettled(); }));

        // Searched for as the common button class, since the entry may be a drawer tile or the
        // header's sign-in button.
        auto* control = findByName<QAbstractButton>(drawer(), entry);
        QVERIFY(control);
        control->click();

        QVERIFY(!drawerOpen());
        QCOMPARE(fixture->routes(), (QStringList{QStringLiteral("/library_directory"), route}));
        const QVariant opened = fixture->navigator->currentRoute().arguments;
        // The argument is unwrapped to its real type before the comparison. A row with an empty
        // QVariant demands that the route was opened without arguments.
        if (argument.metaType() == QMetaType::fromType<AuthArgs>())
            QCOMPARE(opened.value<AuthArgs>(), argument.value<AuthArgs>());
        else if (argument.isValid())
            QCOMPARE(opened.value<ContentPageType>(), argument.value<ContentPageType>());
        else
            QVERIFY(!opened.isValid());
    }

    void closeButtonEscapeAndScrimCloseIt_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << "close";
        QTest::newRow("escape") << "escape";
        QTest::newRow("scrim") << "scrim";
    }

    void closeButtonEscapeAndScrimCloseIt()
    {
        QFETCH(QString, way);
        AppDrawer* open = openDrawer();
        QVERIFY(open);
        QCOMPARE(drawer()->closeButton()->accessibleName(), QStringLiteral("Close"));
        QVERIFY(open->isAncestorOf(QApplication::focusWidget()));
        // Focus stays inside while it is open.
        for (int i = 0; i < 30; ++i) {
            // Nobody is signed in, so the drawer has nine tiles plus the sign-in and close
            // buttons. Thirty presses go round these more than twice, past the point where focus
            // could slip out at the end.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(open->isAncestorOf(QApplication::focusWidget()));
        }
        // The scrim is clicked 10 from the window's right edge at half height, clear of the
        // drawer, which opens at the left in English.
        if (way == QLatin1String("close"))
            open->closeButton()->click();
        else if (way == QLatin1String("escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(OverlayHost::find(&fixture->window), Qt::LeftButton, {},
                              QPoint(fixture->window.width() - 10, fixture->window.height() / 2));
        QVERIFY(!drawerOpen());
        // Closing must leave the stack as it was, with no page pushed or popped.
        QCOMPARE(fixture->routes(), QStringList{QStringLiteral("/library_directory")});
    }

    void itOpensAtTheStartEdge_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("nearby");
        QTest::newRow("English: left") << "en"
                                       << "Nearby Libraries";
        QTest::newRow("Urdu: right") << "ur"
                                     << "قریبی لائبریریاں";
    }

    // In Urdu it opens from the right; "Books" has no Urdu form.
    void itOpensAtTheStartEdge()
    {
        QFETCH(QString, language);
        QFETCH(QString, nearby);
        useKitTheme(language);
        // The window was built in init, before the language changed, so it is given the new
        // direction by hand.
        fixture->window.setLayoutDirection(QApplication::layoutDirection());
        AppDrawer* open = openDrawer();
        QVERIFY(open);
        // Lets pending layout work finish before the geometry is read.
        settle();
        QCOMPARE(open->width(), 318);
        QCOMPARE(open->height(), fixture->window.height());
        const int x = open->mapTo(&fixture->window, QPoint(0, 0)).x();
        // The drawer is 318 wide, so in Urdu its left edge lies at the window's width minus 318,
        // and in English at 0.
        QCOMPARE(x, language == QLatin1String("ur") ? fixture->window.width() - 318 : 0);
        QCOMPARE(tile(QStringLiteral("nearbyLibrariesEntry"))->label(), nearby);
        QCOMPARE(tile(QStringLiteral("booksEntry"))->label(), QStringLiteral("Books"));
    }

    void photoAndEmailRules_data()
    {
        QTest::addColumn<std::optional<QString>>("photo");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("showsPhoto");

        // No picture has to arrive from this address: the drawer is checked right after opening,
        // so the form of the address decides.
        QTest::newRow("network photo") << std::optional<QString>(QStringLiteral("http://127.0.0.1:1/me.png"))
                                       << "ayesha@example.org" << true;
        // A path without a scheme and host is not taken as a picture, and the initials stand in.
        QTest::newRow("relative path") << std::optional<QString>(QStringLiteral("storage/me.png"))
                                       << "ayesha@example.org" << false;
        QTest::newRow("no photo, no address") << std::optional<QString>() << "" << false;
    }

    void photoAndEmailRules()
    {
        QFETCH(std::optional<QString>, photo);
        QFETCH(QString, email);
        QFETCH(bool, showsPhoto);
        User user = userFor(Account::Reader);
        user.photoUrl = photo;
        user.email = email;
        container().set(currentUserProvider, user);

        QVERIFY(openDrawer());
        QCOMPARE(drawer()->avatar()->showsPhoto(), showsPhoto);
        // Made from "Ayesha Khan" and expected in every row, with or without a photo.
        QCOMPARE(drawer()->avatar()->initials(), QStringLiteral("AK"));
        // An empty address gives no label at all, not an empty one.
        QCOMPARE(drawer()->emailLabel() != nullptr, !email.isEmpty());
        if (!email.isEmpty())
            QCOMPARE(drawer()->emailLabel()->text(), email);
    }

    void signOutWithTheServiceDownStillEndsOnSignIn()
    {
        storeSignedInSession(container(), QStringLiteral("tok-1"));
        // Points the application at a loopback address where nothing listens, so the sign-out
        // request fails to connect.
        container().read(serverAddressProvider)->useServerBaseUrl(closedLoopbackBaseUrl());
        QVERIFY(openDrawer());
        tile(QStringLiteral("signOutEntry"))->click();
        // The drawer may be deleted or merely hidden by now; both count as closed.
        QVERIFY(!drawer() || !drawer()->isVisible());
        AppButton* confirm = dialogButton(QStringLiteral("confirmButton"));
        QVERIFY(confirm);
        QCOMPARE(confirm->label(), QStringLiteral("Sign out"));
        QCOMPARE(dialogButton(QStringLiteral("cancelButton"))->label(), QStringLiteral("No"));
        confirm->click();

        // The sign-in page must replace the whole stack, so that going back cannot return to a
        // signed-in page.
        QVERIFY(waitUntil([this] { return fixture->routes() == QStringList{QStringLiteral("/login")}; }));
        QVERIFY(sessionIsCleared(fixture->services, container()));
        // An unreachable service is not the user's concern here: the session is cleared locally,
        // no toast appears and no "Sign out" report is made.
        QVERIFY(!fixture->toast());
        QVERIFY2(!crashes->reasons().contains(QStringLiteral("Sign out")), qPrintable(crashes->reasons().join(", ")));
    }

    void noKeepsTheSession()
    {
        storeSignedInSession(container(), QStringLiteral("tok-1"));
        QVERIFY(openDrawer());
        tile(QStringLiteral("signOutEntry"))->click();
        QVERIFY(dialogButton(QStringLiteral("cancelButton")));
        dialogButton(QStringLiteral("cancelButton"))->click();
        settle();
        // The test expects that nothing happens, so it gives a sign-out started by mistake time to
        // show itself before looking.
        QTest::qWait(100);

        QCOMPARE(fixture->routes(), QStringList{QStringLiteral("/library_directory")});
        QCOMPARE(storedToken(fixture->services), std::optional<QString>(QStringLiteral("tok-1")));
        QVERIFY(container().read(currentUserProvider));
        // The service must not have been told either: no logout request was recorded.
        QVERIFY(fake().requestsTo(QStringLiteral("POST"), QStringLiteral("auth/logout")).isEmpty());
    }

    void aFailingLocalCleanUpIsToldAndStillEndsOnSignIn()
    {
        storeSignedInSession(container(), QStringLiteral("tok-1"));
        // The credentials start to fail when the logout request arrives, not before. Storing the
        // session above therefore still works, and the failure strikes the local clean-up that
        // follows the service's answer.
        fake().on(QStringLiteral("POST"), QStringLiteral("auth/logout"), [this](const RecordedRequest&) {
            // The service takes the sign-out, then the keychain refuses to forget the token.
            fixture->services.credentials->setFailing(true);
            return FakeReply::json(200, Json{{"success", true}});
        });
        QVERIFY(openDrawer());
        tile(QStringLiteral("signOutEntry"))->click();
        dialogButton(QStringLiteral("confirmButton"))->click();

        QVERIFY(waitUntil([this] { return fixture->routes() == QStringList{QStringLiteral("/login")}; }));
        QVERIFY(fixture->toast());
        QVERIFY(fixture->toast()->isError());
        QVERIFY(!fixture->toast()->text().isEmpty());
        // Exactly one report is made, and the line below checks that it carries the same text the
        // user was shown.
        QCOMPARE(crashes->reasons(), QStringList{QStringLiteral("Sign out")});
        QCOMPARE(crashes->errors().first().error, fixture->toast()->text());
        // The token is still stored, which proves that the clean-up really failed, yet the user
        // has reached the sign-in page.
        QVERIFY(storedToken(fixture->services));
        // Switched back so that the teardown runs with working credentials.
        fixture->services.credentials->setFailing(false);
    }
};

QTEST_MAIN(TestMemberDrawer)
#include "tst_member_drawer.moc"
