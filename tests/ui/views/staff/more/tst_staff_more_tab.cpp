/*
 * Runs Qt Test cases on the staff More tab inside a whole staff area, with a fake service standing
 * in for the network. For each test function and data row, init() builds a new fixture and
 * cleanup() destroys it, so requests, routes and stored tokens never carry over. A case usually
 * calls openMore() first, which prepares the user, the window width and the tab index; the other
 * helpers rely on the tab it brings up. The case then clicks a real button and checks the outcome
 * from outside: the route stacks, the recorded requests, the opened links, the toast or the
 * session. As much of the work finishes later through the event loop, waits stand between a click
 * and its checks.
 */
#include <QtTest>

#include "models/content_page_type.h"
#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "support/crash_recorder.h"
#include "support/hardware_keyboard.h"
#include "support/navigator_test_helpers.h"
#include "support/session_fixture.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/account/profile/profile_screen.h"
#include "views/staff/more/staff_more_tab.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_tabs.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "widgets/app_drawer.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/loading_widget.h"
#include "widgets/menu_tile.h"

#include <QLineEdit>

namespace {

// The lists hold tile object names in the order the tab shows them. Tests join them with + and
// compare the result as a whole, so a moved tile fails just as a missing one does.
const QStringList accountEntries{QStringLiteral("editProfileEntry"), QStringLiteral("changePasswordEntry")};
const QStringList wideWork{QStringLiteral("membersEntry"), QStringLiteral("revenueEntry"),
                           QStringLiteral("sendNotificationEntry")};
// These two appear only in the narrow layout, and only for a user with libraries; they sit between
// the work entries and the website entries.
const QStringList narrowOnly{QStringLiteral("scanEntry"), QStringLiteral("addBooksEntry")};
const QStringList websiteEntries{QStringLiteral("importBooksEntry"), QStringLiteral("labelsEntry"),
                                 QStringLiteral("stocktakeEntry"), QStringLiteral("activityLogsEntry"),
                                 QStringLiteral("settingsEntry")};
const QStringList legalEntries{QStringLiteral("termsEntry"), QStringLiteral("privacyEntry")};

// The two widths must stay on opposite sides of the layout breakpoint: at 1280 the tab has no scan
// entry, at 820 it has one.
constexpr int wideWidth = 1280;
constexpr int narrowWidth = 820;

}  // namespace

// The More tab in the staff area over the fake service: its entries for each kind of
// staff member and layout, where each leads, the website links and signing out.
class TestStaffMoreTab : public QObject
{
    Q_OBJECT

private:
    // Both are rebuilt by init(). The recorder is created before the fixture and released after
    // it, so it is there for the fixture's whole life, start-up and teardown included.
    std::unique_ptr<StaffCirculationFixture> app;
    std::unique_ptr<CrashRecorder> crashes;

    // Finds the tab anew on each call, so no pointer goes stale when the area is rebuilt. It gives
    // null while there is no shell or when the content at index 4 is another type, which lets wait
    // conditions poll it.
    StaffMoreTab* tab() const
    {
        return app->shell() ? qobject_cast<StaffMoreTab*>(app->shell()->tabs()->content(4)) : nullptr;
    }
    // Reads the names in tile order. The tab is used unchecked, so openMore() must have succeeded
    // first.
    QStringList shownEntries() const
    {
        QStringList names;
        for (MenuTile* tile : tab()->tiles())
            names.append(tile->objectName());
        return names;
    }
    AppButton* dialogButton(const QString& name) const { return findByName<AppButton>(&app->window, name); }

    // Puts the staff area on the More tab. The user is changed before the tab is selected, so the
    // tab comes up with the right libraries, and the new width is also in place by then. The wait
    // asks for visibility, not mere existence, because the tests click what is on screen.
    void openMore(bool withLibraries, int width)
    {
        User user = *app->container.read(currentUserProvider);
        if (!withLibraries)
            user.staff->libraries.clear();
        app->container.set(currentUserProvider, user);
        app->window.resize(width, 800);
        app->container.set(staffNavigationIndexProvider, 4);
        QVERIFY(waitUntil([&] { return tab() && tab()->isVisible(); }));
        settle();
    }

    // Only brings up the confirmation dialog; no sign-out request goes out until confirmDialog()
    // presses the confirming button.
    void pressSignOut() { tab()->signOutButton()->click(); }
    // Waits for the named dialog button and clicks it. It returns false when the button never
    // appears, so that the calling test can fail on its own line through QVERIFY.
    bool confirmDialog(const char* button)
    {
        if (!waitUntil([&] { return dialogButton(QString::fromLatin1(button)) != nullptr; }))
            return false;
        dialogButton(QString::fromLatin1(button))->click();
        return true;
    }
    // Lists the sign-out requests since init(), which makes a count of 1 mean that this very test
    // sent one.
    QList<RecordedRequest> signOuts() const
    {
        return app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("auth/logout"));
    }

private Q_SLOTS:
    void init()
    {
        // Applied for each row, so the theme of an Urdu row does not reach the test that follows.
        useKitTheme();
        crashes = std::make_unique<CrashRecorder>();
        app = std::make_unique<StaffCirculationFixture>();
        // These are the default replies. A test that needs another answer registers its own for
        // the same method and path before it clicks.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("auth/logout"),
                        FakeReply::json(200, Json{{"success", true}}));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("me"),
                        FakeReply::json(200, Json{{"success", true}, {"data", Json::object()}}));
    }

    void cleanup()
    {
        // A test may stop while the credential store is still set to fail. The store is mended and
        // pending work is given time to finish before the fixture goes away.
        app->services.credentials->setFailing(false);
        settle();
        app.reset();
        crashes.reset();
    }

    void entriesPerLibrariesAndWidth_data()
    {
        QTest::addColumn<bool>("withLibraries");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("entries");
        // With libraries the wide tab has 2 + 3 + 5 + 2 = 12 entries and the narrow one 14.
        // Without a library 4 remain, at either width.
        QTest::newRow("libraries, wide: the sidebar scans and adds books")
            << true << wideWidth << accountEntries + wideWork + websiteEntries + legalEntries;
        QTest::newRow("libraries, narrow: scan and add books here")
            << true << narrowWidth << accountEntries + wideWork + narrowOnly + websiteEntries + legalEntries;
        QTest::newRow("no library, wide") << false << wideWidth << accountEntries + legalEntries;
        QTest::newRow("no library, narrow") << false << narrowWidth << accountEntries + legalEntries;
    }

    void entriesPerLibrariesAndWidth()
    {
        QFETCH(bool, withLibraries);
        QFETCH(int, width);
        QFETCH(QStringList, entries);
        openMore(withLibraries, width);
        QCOMPARE(shownEntries(), entries);
        // Signing out and the card do not depend on libraries or width: the same name, email and
        // role are expected in all the rows, even when the library list is empty.
        QVERIFY(tab()->signOutButton()->isVisible());
        QCOMPARE(tab()->card()->shownName(), QStringLiteral("Sara Khan"));
        QCOMPARE(tab()->card()->shownEmail(), QStringLiteral("sara@example.com"));
        QCOMPARE(tab()->card()->shownRole(), QStringLiteral("Library owner"));
    }

    // Under Urdu the group titles keep their look at a size the Nastaliq letters can
    // be read at, and the role takes the full pill; English keeps the small ones.
    void urduGroupTitlesAndRoleAreReadable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qreal>("titleSize");
        QTest::addColumn<qreal>("roleSize");
        // The sizes use the _sp literal, so they scale with the screen like the widgets' own
        // sizes.
        QTest::newRow("English") << "en" << qreal(11.5_sp) << qreal(9.5_sp);
        QTest::newRow("Urdu") << "ur" << qreal(13_sp) << qreal(11_sp);
    }

    void urduGroupTitlesAndRoleAreReadable()
    {
        QFETCH(QString, language);
        QFETCH(qreal, titleSize);
        QFETCH(qreal, roleSize);
        // The language has to be chosen before the tab is opened and its labels are measured.
        useKitTheme(language);
        openMore(true, wideWidth);
        auto* title = tab()->findChild<AppLabel*>(QStringLiteral("accountGroupTitle"));
        QVERIFY(title);
        // The expected size goes through appTextStyle() too, so both sides are font point sizes
        // after the same conversion. The badge reports its raw size and is compared directly.
        QCOMPARE(title->font().pointSizeF(), appTextStyle(titleSize).font.pointSizeF());
        auto* role = tab()->findChild<PillBadge*>(QStringLiteral("profileCardRole"));
        QVERIFY(role);
        QCOMPARE(role->fontSize(), roleSize);
    }

    // Here the tab stays open while the width and then the user change, so it must rebuild its
    // entries by itself.
    void theEntriesFollowTheBreakpointAndTheLibraries()
    {
        openMore(true, wideWidth);
        QVERIFY(!tab()->tile(QStringLiteral("scanEntry")));
        app->window.resize(narrowWidth, 800);
        QVERIFY(waitUntil([&] { return tab()->tile(QStringLiteral("scanEntry")) != nullptr; }));
        // The window is still narrow at this point, yet scan and add books must go as well: having
        // no library outweighs the layout.
        User user = *app->container.read(currentUserProvider);
        user.staff->libraries.clear();
        app->container.set(currentUserProvider, user);
        settle();
        QCOMPARE(shownEntries(), accountEntries + legalEntries);
    }

    void whereEachEntryLeads_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        // An invalid QVariant stands for a route opened without an argument.
        const QVariant none;
        QTest::newRow("card's edit button") << "profileCardEditButton" << wideWidth << "/staff_profile" << none;
        QTest::newRow("edit profile") << "editProfileEntry" << wideWidth << "/staff_profile" << none;
        QTest::newRow("change password") << "changePasswordEntry" << wideWidth << "/change_password" << none;
        QTest::newRow("members") << "membersEntry" << wideWidth << "/staff_members" << none;
        QTest::newRow("revenue") << "revenueEntry" << wideWidth << "/staff_revenue" << none;
        QTest::newRow("send notification")
            << "sendNotificationEntry" << wideWidth << "/staff_send_notification" << none;
        QTest::newRow("send notification, narrow")
            << "sendNotificationEntry" << narrowWidth << "/staff_send_notification" << none;
        QTest::newRow("scan, narrow: copy mode, any intent") << "scanEntry" << narrowWidth << "/staff_scan" << none;
        QTest::newRow("add books, narrow") << "addBooksEntry" << narrowWidth << "/staff_add_copy" << none;
        QTest::newRow("terms") << "termsEntry" << wideWidth << "/content_page"
                               << QVariant::fromValue(ContentPageType::Terms);
        QTest::newRow("privacy, narrow") << "privacyEntry" << narrowWidth << "/content_page"
                                         << QVariant::fromValue(ContentPageType::Privacy);
    }

    void whereEachEntryLeads()
    {
        QFETCH(QString, entry);
        QFETCH(int, width);
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        openMore(true, width);
        // Looked up as a plain button by object name, because one row names the card's edit
        // button, which is not among the tiles.
        auto* button = findByName<QAbstractButton>(tab(), entry);
        QVERIFY(button);
        button->click();
        settle();
        // The staff area's own stack: the root stack keeps only the staff area.
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/staff_home")});
        QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), route}));
        const RouteSettings opened = app->pages()->currentRoute();
        // Comparing the types first also proves that a row with no argument really passed none, as
        // both sides then have the invalid type. The values are compared only when there is one to
        // read.
        QCOMPARE(opened.arguments.metaType(), argument.metaType());
        if (argument.isValid())
            QCOMPARE(opened.arguments.value<ContentPageType>(), argument.value<ContentPageType>());
        // No entry may end the session as a side effect.
        QVERIFY(app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("auth/logout")).isEmpty());
    }

    // Every page the tab opens is left by Escape (after a first one leaves a focused
    // field), Alt+Left and the mouse's back button, in both layouts.
    void backGesturesLeaveEveryPushedPage_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("gesture");
        const QStringList entries{QStringLiteral("editProfileEntry"), QStringLiteral("changePasswordEntry"),
                                  QStringLiteral("membersEntry"), QStringLiteral("termsEntry")};
        // 4 entries, 2 widths and 3 gestures give 24 rows, with names such as "membersEntry, 820,
        // Alt+Left".
        for (const QString& entry : entries) {
            for (const int width : {wideWidth, narrowWidth}) {
                for (const char* gesture : {"Escape", "Alt+Left", "mouse back"})
                    QTest::addRow("%s, %d, %s", qPrintable(entry), width, gesture)
                        << entry << width << QString::fromLatin1(gesture);
            }
        }
    }

    void backGesturesLeaveEveryPushedPage()
    {
        QFETCH(QString, entry);
        QFETCH(int, width);
        QFETCH(QString, gesture);
        // Gives the members page an empty list to load. It must be registered before the click
        // that opens the page.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/memberships"),
                        FakeReply::json(200, Json{{"data", Json::array()}}));
        openMore(true, width);
        findByName<QAbstractButton>(tab(), entry)->click();
        QVERIFY(waitUntil([&] { return app->pageRoutes().size() == 2 && app->topPage()->isVisible(); }));
        // The profile loads first, under the area's busy overlay.
        if (entry == QLatin1String("editProfileEntry"))
            QVERIFY(waitUntil(
                [&] { return !app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("me")).isEmpty(); }));
        // The overlay is hidden before loading starts too, so this check alone could pass too
        // early for the profile. That is why the request is awaited first there.
        QVERIFY(waitUntil([&] { return !app->shell()->busyOverlay()->isVisible(); }));
        settle();
        HardwareKeyboard keyboard(app->window.windowHandle());
        QWidget* page = app->topPage();
        // In the wide layout a first Escape only leaves a focused field.
        const int tries = gesture == QLatin1String("Escape") && width == wideWidth ? 2 : 1;
        // Stops as soon as the page is gone. If the first Escape already closes it, the stack has
        // 1 route and no second Escape is sent to the tab underneath.
        for (int i = 0; i < tries && app->pageRoutes().size() == 2; ++i) {
            if (gesture == QLatin1String("Escape")) {
                keyboard.press(Qt::Key_Escape);
            } else if (gesture == QLatin1String("Alt+Left")) {
                keyboard.press(Qt::Key_Left, Qt::AltModifier);
            } else {
                // The press goes to the focused widget when that lies inside the page, otherwise
                // to the page itself. Starting at a focused field shows that the field does not
                // keep the back button to itself.
                QWidget* target = QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget())
                    ? QApplication::focusWidget()
                    : page;
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)),
                                  Qt::BackButton, Qt::BackButton, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
            }
            settle();
        }
        QCOMPARE(app->pageRoutes(), QStringList{QStringLiteral("/")});
        // Escape closes the page; a back request also returns to the Dashboard tab.
        QCOMPARE(app->container.read(staffNavigationIndexProvider), gesture == QLatin1String("Escape") ? 4 : 0);
    }

    // Backspace, which some keyboard schemes also count as Back, deletes in a field.
    void backspaceInAFieldKeepsThePage()
    {
        openMore(true, narrowWidth);
        tab()->tile(QStringLiteral("changePasswordEntry"))->click();
        QVERIFY(waitUntil([&] { return app->pageRoutes().size() == 2 && app->topPage()->isVisible(); }));
        // A guarded pointer turns null if the page is destroyed, so the later check can tell a
        // closed page from a wrong text without touching a dead field.
        const QPointer<QLineEdit> field = app->topPage()->findChild<QLineEdit*>();
        QVERIFY(field);
        field->setFocus();
        // Keys go to the focused widget, so typing has to wait until the field really has the
        // focus.
        QVERIFY(waitUntil([&] { return field->hasFocus(); }));
        HardwareKeyboard keyboard(app->window.windowHandle());
        keyboard.type(QStringLiteral("ab"));
        keyboard.send(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, 22, QStringLiteral("\b"));
        keyboard.send(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier, 22, QStringLiteral("\b"));
        settle();
        QCOMPARE(app->pageRoutes(), (QStringList{QStringLiteral("/"), QStringLiteral("/change_password")}));
        QVERIFY(field);
        // "ab" less one character is "a". This proves the key reached the field and deleted there;
        // the route check alone would also pass if the key had been lost.
        QCOMPARE(field->text(), QStringLiteral("a"));
    }

    void aWebsiteEntryOpensItsPageAndSaysWhenItCannot()
    {
        openMore(true, wideWidth);
        tab()->tile(QStringLiteral("stocktakeEntry"))->click();
        // The expected address keeps only the scheme and authority, port included, of the
        // service's base URL. Any path in the base is dropped before the website path is added.
        const QUrl base = app->fake.baseUrl();
        const QString origin = base.scheme() + QStringLiteral("://") + base.authority();
        // Compares the whole list, so a link opened twice would fail.
        QCOMPARE(app->services.links->opened(), QList<QUrl>{QUrl(origin + QStringLiteral("/stocktakes"))});
        QVERIFY(!app->toast());

        // The attempt is still recorded when opening fails, so the address can be checked along
        // with the error toast.
        app->services.links->setSucceeds(false);
        tab()->tile(QStringLiteral("labelsEntry"))->click();
        QCOMPARE(app->services.links->opened().last(), QUrl(origin + QStringLiteral("/inventory/barcode-qr-labels")));
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QVERIFY(app->toast()->isError());
        QCOMPARE(app->toast()->text(), QStringLiteral("Couldn’t open this on your device."));
        QCOMPARE(app->pageRoutes(), QStringList{QStringLiteral("/")});
    }

    void signOutRefusedChangesNothing()
    {
        openMore(true, wideWidth);
        pressSignOut();
        QVERIFY(confirmDialog("cancelButton"));
        settle();
        // Something that must not happen cannot be waited for, so a fixed pause gives a late
        // request or route change the time to show up before the checks.
        QTest::qWait(100);
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/staff_home")});
        QVERIFY(signOuts().isEmpty());
        QCOMPARE(storedToken(app->services), std::optional<QString>(QStringLiteral("t-1")));
        QVERIFY(app->container.read(currentUserProvider));
    }

    void signOutConfirmed_data()
    {
        // Sign-out can start from the tab or from the profile page pushed inside the staff area;
        // both must end in the same state.
        QTest::addColumn<bool>("fromProfile");
        QTest::addColumn<int>("width");
        QTest::newRow("the tab, wide") << false << wideWidth;
        QTest::newRow("the tab, narrow") << false << narrowWidth;
        QTest::newRow("the profile in the staff area's stack") << true << wideWidth;
    }

    void signOutConfirmed()
    {
        QFETCH(bool, fromProfile);
        QFETCH(int, width);
        openMore(true, width);
        QAbstractButton* signOut = tab()->signOutButton();
        if (fromProfile) {
            tab()->tile(QStringLiteral("editProfileEntry"))->click();
            QVERIFY(waitUntil([&] { return app->top<ProfileScreen>() && app->top<ProfileScreen>()->isVisible(); }));
            // From here the profile's own row replaces the tab's button, and the rest of the test
            // is shared.
            signOut = app->top<ProfileScreen>()->row(QStringLiteral("signOutRow"));
        }
        QVERIFY(signOut);
        signOut->click();
        QVERIFY(confirmDialog("confirmButton"));

        // The root stack must be exactly the sign-in page. Leaving the staff area beneath it would
        // give two routes and fail.
        QVERIFY(waitUntil([&] { return app->routes() == QStringList{QStringLiteral("/login")}; }));
        QCOMPARE(signOuts().size(), 1);
        // The request must still carry the old token, so it has to be made before the session is
        // cleared.
        QCOMPARE(signOuts().first().header("Authorization"), QByteArray("Bearer t-1"));
        QVERIFY(sessionIsCleared(app->services, app->container));
        QVERIFY(!app->toast() || !app->toast()->isError());
        // The next staff sign-in starts on the Dashboard.
        QCOMPARE(app->container.read(staffNavigationIndexProvider), 0);
    }

    void aFailedCleanUpIsShownAndTheNextSignOutFinishesIt()
    {
        openMore(true, wideWidth);
        // The store starts failing only while the request is being answered. Until then the
        // session works as usual, so the failure hits the clean-up after the service has accepted
        // the sign-out.
        app->fake.on(QStringLiteral("POST"), QStringLiteral("auth/logout"), [this](const RecordedRequest&) {
            // The service takes the sign-out, then the keychain refuses to forget the token.
            app->services.credentials->setFailing(true);
            return FakeReply::json(200, Json{{"success", true}});
        });
        pressSignOut();
        QVERIFY(confirmDialog("confirmButton"));
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QVERIFY(app->toast()->isError());
        QVERIFY(!app->toast()->text().isEmpty());
        // Exactly one report with this reason is expected; on failure the message lists the
        // reasons that were recorded.
        QVERIFY2(crashes->reasons().count(QStringLiteral("Sign out")) == 1, qPrintable(crashes->reasons().join(", ")));
        // No sign-in page: the staff area stays, reset to its first tab with the user.
        QTest::qWait(100);
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/staff_home")});
        // The token is still stored, which is what leaves something for the second sign-out to
        // finish.
        QVERIFY(storedToken(app->services));
        // The area has moved to its first tab, so More must be selected again before its button
        // can be pressed.
        app->container.set(staffNavigationIndexProvider, 4);
        QVERIFY(waitUntil([&] { return tab()->isVisible(); }));

        // The store works again; the second press signs out, whoever the tab shows.
        app->services.credentials->setFailing(false);
        // Replaces the handler above, which would otherwise make the store fail again during the
        // second request.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("auth/logout"),
                        FakeReply::json(200, Json{{"success", true}}));
        pressSignOut();
        QVERIFY(confirmDialog("confirmButton"));
        QVERIFY(waitUntil([&] { return app->routes() == QStringList{QStringLiteral("/login")}; }));
        QVERIFY(sessionIsCleared(app->services, app->container));
    }
};

// Supplies main() with an application object and runs the private slots. As the class is declared
// in a source file, its generated moc code has to be included after it.
QTEST_MAIN(TestStaffMoreTab)
#include "tst_staff_more_tab.moc"
