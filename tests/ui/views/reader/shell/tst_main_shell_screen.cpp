/*
 * Drives the reader shell in a real window over a fake service and checks three things from
 * outside: the route stack, the selected tab index and the widgets the shell has built. Tests put
 * their state into the container's providers first, then push the shell's route, because its start
 * step acts on what it finds there. After that they change providers, click the bar or send a back
 * action, let the event loop settle, and compare. The window and its container are made anew for
 * each test function and data row, so nothing set in one run reaches the next.
 */
#include <QtTest>

#include "providers/area_state.h"
#include "providers/shell_state.h"
#include "support/navigator_test_helpers.h"
#include "support/row_routed_window.h"
#include "support/sample_accounts.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "views/account/profile/profile_screen.h"
#include "views/reader/shell/main_shell_screen.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/staff_reader_notice.h"

#include <QMouseEvent>

namespace {

using Kind = DeepLinkKind;

// What a tab shows: the screen a stand-in names, "notice:<title>" for the staff
// notice, "ProfileScreen", or "" while it is not built.
QString shownIn(QWidget* tab)
{
    // A null tab is one the shell has not built yet, and it gives an empty string rather than a
    // crash.
    if (!tab)
        return {};
    // Notices are told apart by title, since My Books and My Library share one class and the class
    // name alone would not show which is in place.
    if (auto* notice = qobject_cast<StaffReaderNotice*>(tab))
        return QStringLiteral("notice:") + notice->title();
    return QString::fromLatin1(tab->metaObject()->className());
}

}  // namespace

// Lets the enum travel through the QVariant cells of a data table, for addColumn and QFETCH. It
// has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(DeepLinkKind)

// The reader shell from its own route row, over the fake service: the start step with
// its pending links and the staff rule, the back action, and tabs built only when
// first selected.
class TestMainShellScreen : public QObject
{
    Q_OBJECT

private:
    // Built in init and dropped in cleanup. Helpers other than shell() use it without a check, so
    // they may run only between those two.
    std::unique_ptr<RowRoutedWindow> app;

    // Gives null when the top page is not the shell, for instance after a back has closed it or a
    // link has opened a page above it.
    MainShellScreen* shell() const
    {
        return app ? qobject_cast<MainShellScreen*>(app->navigator->currentPage()) : nullptr;
    }
    // Oldest page first: after openShell with nothing pushed on top, this is "/change_password",
    // "/home".
    QStringList routes() const { return routeNames(*app->navigator); }
    // Reads the shared index rather than the widget, so it still answers once the shell is gone
    // from the stack.
    int selected() const { return app->container.read(navigationIndexProvider); }

    // The shell over a page of its own, as the sign-in flow leaves it, after its start step.
    void openShell(const std::optional<User>& user, bool memberView = false)
    {
        // Account and member view must be in place before the push, since the start step decides
        // on them whether a staff member may stay.
        app->container.set(currentUserProvider, user);
        app->container.set(staffMemberViewProvider, memberView);
        // The page underneath gives the back action somewhere to land; without it the closing of
        // the route could not be seen in the stack.
        app->navigator->pushNamed(QStringLiteral("/change_password"));
        app->navigator->pushNamed(QStringLiteral("/home"));
        settle();
    }

    // Takes "escape" or "alt-left"; any other word sends the mouse back button. A QVERIFY failing
    // in here leaves only this helper, so the calling test runs on to its next check.
    void back(const QString& how)
    {
        MainShellScreen* screen = shell();
        QVERIFY(screen);
        if (how == QLatin1String("escape")) {
            QTest::keyClick(screen, Qt::Key_Escape);
        } else if (how == QLatin1String("alt-left")) {
            QTest::keyClick(screen, Qt::Key_Left, Qt::AltModifier);
        } else {
            // Sent straight to the shell rather than through the window, with the global point
            // worked out from the same local (5, 5) so that both positions agree.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), screen->mapToGlobal(QPointF(5, 5)),
                              Qt::BackButton, Qt::BackButton, Qt::NoModifier);
            QApplication::sendEvent(screen, &press);
        }
        settle();
    }

    // The staff area opened: its first requests are let through, so none is still
    // waiting when the window goes.
    bool staffAreaOpened()
    {
        // An exact match on a single route: the staff area must have replaced the whole stack, not
        // been pushed on top of the shell.
        if (!waitUntil([&] { return routes() == QStringList{QStringLiteral("/staff_home")}; }))
            return false;
        // Until nothing new was asked for a while (the fake answers at once).
        for (int rounds = 0; rounds < 20; ++rounds) {
            // Compares the request count before and after each 150 ms wait: 3 then 5 means go
            // round again, 5 then 5 means quiet. Twenty rounds bound the wait at about three
            // seconds.
            const qsizetype asked = app->fake.requests().size();
            QTest::qWait(150);
            if (app->fake.requests().size() == asked)
                return true;
        }
        // Still asking after the last round, which counts as a failure for the caller's QVERIFY.
        return false;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function, and before each row of one that has data.
    void init()
    {
        useKitTheme();
        app = std::make_unique<RowRoutedWindow>(QStringLiteral("/home"));
        app->window.resize(480, 860);
    }

    // Runs after a failed test too, so the window is destroyed before the next init builds
    // another.
    void cleanup() { app.reset(); }

    // Each row gives a link and where it must end: the selected tab and the full route stack,
    // bottom page first.
    void pendingLinks_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("stack");

        const QStringList shell{QStringLiteral("/change_password"), QStringLiteral("/home")};
        const QStringList directory = shell + QStringList{QStringLiteral("/library_directory")};
        QTest::newRow("library directory") << Kind::LibraryDirectory << std::optional<qint64>() << 0 << directory;
        // Ends on the same tab and stack as the row above; what sets it apart is the area filter,
        // checked in the test body.
        QTest::newRow("libraries of a city") << Kind::CityLibraries << std::optional<qint64>(7) << 0 << directory;
        // The shell leaves it for Home, whose own first step opens it.
        QTest::newRow("a library: Home opens it")
            << Kind::Library << std::optional<qint64>(5) << 0 << shell + QStringList{QStringLiteral("/library_detail")};
        // Expects no page above the shell: only the tab changes, from the 2 set beforehand to 0.
        QTest::newRow("nearby libraries") << Kind::NearbyLibraries << std::optional<qint64>() << 0 << shell;
        QTest::newRow("events") << Kind::Events << std::optional<qint64>() << 3 << shell;
        QTest::newRow("an event: Events opens it")
            << Kind::Event << std::optional<qint64>(9) << 3 << shell + QStringList{QStringLiteral("/event_detail")};
    }

    void pendingLinks()
    {
        QFETCH(Kind, kind);
        QFETCH(std::optional<qint64>, id);
        QFETCH(int, tab);
        QFETCH(QStringList, stack);
        // A filter with no area and a distance of 25, so the checks can tell whether the link
        // changed the area, the distance or both.
        const AreaFilter before = AreaFilter{}.copyWith(25);
        app->container.set(selectedAreaProvider, before);
        // Starts on tab 2, which no row expects, so ending on 0 or 3 proves that the link moved
        // the selection.
        app->container.set(navigationIndexProvider, 2);
        // Every kind carries the name, though only the city row expects it to turn up in the
        // filter.
        const DeepLinkTarget link{.kind = kind, .id = id, .name = QStringLiteral("New Town")};
        app->container.set(pendingDeepLinkProvider, link);
        openShell(readerAccount());

        // Waits rather than compares at once, since a page opened by Home or Events comes from
        // that tab's own first step, after the shell's.
        QVERIFY(waitUntil([&] { return routes() == stack; }));
        QCOMPARE(selected(), tab);
        // A link is used up once followed; left pending, it could be followed again.
        QCOMPARE(app->container.read(pendingDeepLinkProvider), std::nullopt);
        const AreaFilter area = app->container.read(selectedAreaProvider);
        // City 7 becomes an area with id "city:7", cityId 7 and the link's name. What the link
        // does not carry stays empty, the library count is 0, and the distance of 25 set before is
        // kept.
        if (kind == Kind::CityLibraries) {
            QVERIFY(area.area);
            QCOMPARE(area.area->id, QStringLiteral("city:7"));
            QCOMPARE(area.area->cityId, std::optional<qint64>(7));
            QCOMPARE(area.area->name, std::optional<QString>(QStringLiteral("New Town")));
            QCOMPARE(area.area->region, std::optional<QString>());
            QVERIFY(!area.area->latitude && !area.area->longitude);
            QCOMPARE(area.area->librariesCount, std::optional<qint64>(0));
            QCOMPARE(area.distanceKm, 25);
            QCOMPARE(area.cityId(), std::optional<qint64>(7));
        } else {
            // The other kinds must leave the reader's chosen area exactly as it was.
            QCOMPARE(area, before);
        }
    }

    // The shell's first step runs before Home's: Home never sees the link it leaves.
    void aStaffMemberNotBrowsingGoesBackToTheStaffArea()
    {
        const DeepLinkTarget link{.kind = Kind::Library, .id = 5};
        app->container.set(pendingDeepLinkProvider, link);
        // Member view stays at its default of false here, which is what sends the staff member
        // away.
        openShell(staffAccount());
        QVERIFY(staffAreaOpened());
        QCOMPARE(routes(), QStringList{QStringLiteral("/staff_home")});
        // The link is still pending and unchanged, and no request for library 5 went out: had Home
        // taken its first step with it, at least one of these would fail.
        QCOMPARE(app->container.read(pendingDeepLinkProvider), std::optional<DeepLinkTarget>(link));
        QVERIFY(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("libraries/5")).isEmpty());
        QCOMPARE(selected(), 0);
    }

    void aStaffMemberBrowsingSeesTheNoticesAndTheBar()
    {
        openShell(staffAccount(), true);
        MainShellScreen* screen = shell();
        QVERIFY(screen);
        QCOMPARE(routes(), (QStringList{QStringLiteral("/change_password"), QStringLiteral("/home")}));
        QVERIFY(screen->memberViewBar()->isVisible());
        QStringList shown;
        for (int index = 0; index < MainShellScreen::tabCount; ++index) {
            // Clicks the bar's own button instead of setting the index, so the path from the bar
            // to the shown tab is covered as well.
            screen->bottomBar()->tabs()[index]->click();
            settle();
            QCOMPARE(screen->currentIndex(), index);
            shown.append(shownIn(screen->tab(index)));
        }
        // Only tabs 1 and 2 give way to a notice; Home, Events and Profile are the screens
        // themselves.
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("HomeScreen"), QStringLiteral("notice:My Books"),
                              QStringLiteral("notice:My Library"), QStringLiteral("EventsScreen"),
                              QStringLiteral("ProfileScreen")}));

        // The bar goes back to the staff area.
        screen->memberViewBar()->click();
        QVERIFY(staffAreaOpened());
        // Leaving through the bar also ends member view, so the staff rule applies again the next
        // time the shell opens.
        QCOMPARE(app->container.read(staffMemberViewProvider), false);
    }

    // A guest is a shell with no user at all, and must get the same tabs as a reader.
    void readerTabsForAReaderOrAGuest_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::newRow("reader") << false;
        QTest::newRow("guest") << true;
    }

    void readerTabsForAReaderOrAGuest()
    {
        QFETCH(bool, guest);
        // The reader is wrapped in an optional because nullopt and a plain User have no common
        // type for the conditional.
        openShell(guest ? std::nullopt : std::optional<User>(readerAccount()));
        MainShellScreen* screen = shell();
        QVERIFY(!screen->memberViewBar()->isVisible());
        // The index passes over 1 and 2 without settling in between, yet both tabs are expected to
        // be built, not just the last one selected.
        for (int index = 1; index < 4; ++index)
            app->container.set(navigationIndexProvider, index);
        settle();
        QCOMPARE(shownIn(screen->tab(1)), QStringLiteral("MyBooksScreen"));
        QCOMPARE(shownIn(screen->tab(2)), QStringLiteral("MyLibrariesScreen"));
        QCOMPARE(shownIn(screen->tab(3)), QStringLiteral("EventsScreen"));
    }

    // The row's "staff" flag also turns member view on, since a staff member without it would not
    // stay in the shell. From any tab but Home, back leads to Home; from Home it leaves the shell.
    void back_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("tabAfter");
        QTest::addColumn<QStringList>("stackAfter");

        const QStringList open{QStringLiteral("/change_password"), QStringLiteral("/home")};
        const QStringList closed{QStringLiteral("/change_password")};
        const QStringList staffArea{QStringLiteral("/staff_home")};
        QTest::newRow("reader on Events: Home") << false << 3 << "escape" << 0 << open;
        QTest::newRow("reader on Profile: Home") << false << 4 << "alt-left" << 0 << open;
        QTest::newRow("reader on Home: the route closes") << false << 0 << "mouse" << 0 << closed;
        QTest::newRow("staff on My Books: Home") << true << 1 << "escape" << 0 << open;
        QTest::newRow("staff on Home: the staff area") << true << 0 << "alt-left" << 0 << staffArea;
    }

    // The test proper, which Qt Test runs because it is a slot without arguments; the helper of
    // the same name takes the way of going back.
    void back()
    {
        QFETCH(bool, staff);
        QFETCH(int, tab);
        QFETCH(QString, how);
        QFETCH(int, tabAfter);
        QFETCH(QStringList, stackAfter);
        app->container.set(navigationIndexProvider, tab);
        openShell(staff ? staffAccount() : readerAccount(), staff);
        // With no link pending, opening the shell keeps the tab that was already selected.
        QCOMPARE(selected(), tab);
        back(how);
        // Only the row ending in the staff area needs its requests let through before the window
        // goes.
        if (stackAfter == QStringList{QStringLiteral("/staff_home")})
            QVERIFY(staffAreaOpened());
        QVERIFY(waitUntil([&] { return routes() == stackAfter; }));
        QCOMPARE(selected(), tabAfter);
    }

    // The same key twice in one shell: the first press only moves from tab 3 to 0 and keeps the
    // stack, the second closes the route.
    void aReaderGoesHomeThenLeaves()
    {
        app->container.set(navigationIndexProvider, 3);
        openShell(readerAccount());
        back(QStringLiteral("escape"));
        QCOMPARE(selected(), 0);
        QCOMPARE(routes(), (QStringList{QStringLiteral("/change_password"), QStringLiteral("/home")}));
        back(QStringLiteral("escape"));
        QCOMPARE(routes(), QStringList{QStringLiteral("/change_password")});
    }

    // Opening the shell builds Home alone and sends nothing for the other tabs; a tab
    // once built is kept as it is.
    void tabsAreBuiltWhenFirstSelectedAndKept()
    {
        openShell(readerAccount());
        MainShellScreen* screen = shell();
        QCOMPARE(screen->visitedTabs(), QSet<int>{0});
        for (int index = 1; index < MainShellScreen::tabCount; ++index)
            QVERIFY(!screen->tab(index));
        // Home asks for its libraries; nothing else is asked for.
        QVERIFY(waitUntil([&] { return !app->fake.requests().isEmpty(); }));
        // Leaves time for a late request from another tab to show up; checking right after the
        // first one could miss it.
        QTest::qWait(100);
        for (const RecordedRequest& request : app->fake.requests())
            QVERIFY2(request.path.endsWith(QLatin1String("/libraries"))
                         || request.path.endsWith(QLatin1String("/libraries/nearby")),
                     qPrintable(request.path));

        app->container.set(navigationIndexProvider, 2);
        settle();
        // A QPointer turns null when its widget is deleted, so a rebuilt tab fails the comparison
        // below even if it lands at the same address.
        QPointer<QWidget> library = screen->tab(2);
        QVERIFY(library && library->isVisible());
        // Leaves the tab and returns to it; the widget must survive being deselected.
        app->container.set(navigationIndexProvider, 0);
        app->container.set(navigationIndexProvider, 2);
        settle();
        QCOMPARE(screen->tab(2), library.data());
        QCOMPARE(screen->visitedTabs(), (QSet<int>{0, 2}));
        QVERIFY(!screen->tab(4));
    }

    // A tab already built is swapped when the account changes, while one not yet built stays
    // unbuilt.
    void tabsOneAndTwoFollowTheAccount()
    {
        openShell(readerAccount());
        MainShellScreen* screen = shell();
        app->container.set(navigationIndexProvider, 1);
        settle();
        QCOMPARE(shownIn(screen->tab(1)), QStringLiteral("MyBooksScreen"));
        QVERIFY(!screen->memberViewBar()->isVisible());

        // Set before the account, so there is no moment with a staff member who is not browsing.
        app->container.set(staffMemberViewProvider, true);
        app->container.set(currentUserProvider, staffAccount());
        settle();
        QCOMPARE(shownIn(screen->tab(1)), QStringLiteral("notice:My Books"));
        // The replacement goes into the tab that is open, so it has to be shown and not merely
        // created.
        QVERIFY(screen->tab(1)->isVisible());
        QVERIFY(!screen->tab(2));  // never selected: still not built
        QVERIFY(screen->memberViewBar()->isVisible());

        // Only the account changes here: signing out alone must bring the reader's screen back and
        // hide the bar.
        app->container.set(currentUserProvider, std::nullopt);
        settle();
        QCOMPARE(shownIn(screen->tab(1)), QStringLiteral("MyBooksScreen"));
        QVERIFY(!screen->memberViewBar()->isVisible());
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because a Q_OBJECT class
// defined in a .cpp file has its meta-object code compiled in with it.
QTEST_MAIN(TestMainShellScreen)
#include "tst_main_shell_screen.moc"
