/*
 * Opens the staff area in a real window, drives it by clicks, keys, back requests and resizes, and
 * checks where each leads. Two stacks matter: the root one, read through app->routes(), and the
 * area's own, read through pageRoutes(), whose first route "/" holds the tabs. The selected tab
 * lives in a provider, so tests both set it there and read it back after a click. init builds a
 * fresh application with a staff account and dashboard answers, open sizes the window and pushes
 * the area, and cleanup waits for the dashboard before tearing down.
 */
#include <QtTest>

#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "support/app_window_fixture.h"
#include "support/hardware_keyboard.h"
#include "support/navigator_test_helpers.h"
#include "support/sample_accounts.h"
#include "support/staff_dashboard_answers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "views/staff/dashboard/staff_dashboard_screen.h"
#include "views/staff/more/staff_more_tab.h"
#include "views/staff/common/staff_barcode_listener.h"
#include "views/staff/common/staff_layout.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_sidebar.h"
#include "views/staff/shell/staff_tabs.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/brand_marks.h"
#include "widgets/headers.h"
#include "widgets/page_scaffolds.h"
#include "widgets/text_fields.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

// The staff area in the application's root stack, over the fake service.
class TestStaffShellScreen : public QObject
{
    Q_OBJECT

private:
    // Made anew by init and dropped by cleanup, so no route, tab or signed-in user passes from one
    // test to the next.
    std::unique_ptr<AppWindowFixture> app;

    // Null whenever another page is on top of the root stack, as after the area has been left. The
    // helpers below go through it unchecked, so they need an opened area.
    StaffShellScreen* shell() const { return qobject_cast<StaffShellScreen*>(app->navigator->currentPage()); }
    Navigator* pages() const { return shell()->pages(); }
    QStringList pageRoutes() const { return routeNames(*pages()); }
    // Read from the provider and not from a widget, so a check on it shows that a click reached
    // the shared state.
    int tab() const { return app->container.read(staffNavigationIndexProvider); }

    // The size is set before the push, so the area is laid out for that width from the start and
    // does not cross the breakpoint on the way.
    void open(int width, int height = 800)
    {
        app->window.resize(width, height);
        app->navigator->pushNamed(QStringLiteral("/staff_home"));
        QVERIFY(shell());
        settle();
    }

    // Stands for the mouse's Back button. The event is sent straight to the page on top of the
    // area's stack, and sendEvent returns once it is handled, so the caller can check the routes
    // at once.
    void backRequest()
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::BackButton, Qt::BackButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pages()->currentPage(), &press);
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
        // The account must be in place before the area opens. The tests for a reader and for
        // nobody signed in replace it before they call open.
        app->container.set(currentUserProvider, staffAccount());
        // The Dashboard tab is made as soon as the area opens, so its answers have to be ready by
        // then.
        answerStaffDashboard(app->fake);
    }

    void cleanup()
    {
        // Comes before the reset because the wait reads the container, which goes with the
        // application.
        QVERIFY(waitForStaffDashboard(app->container));
        app.reset();
    }

    void theBreakpointIs900_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("900") << 900.0 << true;
        // Just under the limit without being a whole number: rounded first, 899.9 would become 900
        // and count as wide.
        QTest::newRow("899.9") << 899.9 << false;
        QTest::newRow("1280") << 1280.0 << true;
        QTest::newRow("800") << 800.0 << false;
    }

    void theBreakpointIs900()
    {
        QFETCH(qreal, width);
        QFETCH(bool, wide);
        QCOMPARE(isStaffWideWidth(width), wide);
    }

    // The same limit through a real window, whose width is whole: 899 is the last narrow one and
    // 900 the first wide one.
    void wideAndNarrowLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("900 wide") << 900 << true;
        QTest::newRow("899 narrow") << 899 << false;
        QTest::newRow("800 narrow") << 800 << false;
    }

    void wideAndNarrowLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        open(width);
        QCOMPARE(shell()->isWide(), wide);
        // Sidebar and bottom bar take turns: exactly one of them is on screen at either width.
        QCOMPARE(shell()->sidebar()->isVisible(), wide);
        QCOMPARE(shell()->bottomBar()->isVisible(), !wide);
        // The barcode scanner listens in the wide layout only.
        QCOMPARE(shell()->scanner()->isActive(), wide);
        // While narrow the sidebar is hidden and its width is compared with itself, so the fixed
        // width counts for the wide layout alone.
        QCOMPARE(shell()->sidebar()->width(), wide ? StaffSidebar::fixedWidth : shell()->sidebar()->width());
    }

    // The logo sits a little past the sidebar's padding and the refresh button at the
    // far end, on whichever side the page starts.
    void sidebarHeaderFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Urdu") << QStringLiteral("ur");
    }
    void sidebarHeaderFollowsTheLanguage()
    {
        QFETCH(QString, locale);
        // Replaces the theme set by init, and has to do so before open, which builds the sidebar
        // in that language.
        useKitTheme(locale);
        open(1280);
        StaffSidebar* sidebar = shell()->sidebar();
        auto* logo = sidebar->findChild<WhiteLogo*>();
        auto* refresh = sidebar->findChild<QWidget*>(QStringLiteral("sidebarRefreshButton"));
        QVERIFY(logo && refresh);
        // Makes sure the direction really turned for Urdu, so the insets below are measured from
        // the right side there.
        QCOMPARE(logo->parentWidget()->isRightToLeft(), locale == QStringLiteral("ur"));
        // Each part is cut to whole pixels before the sum, as separate margins are. Scaled sizes
        // of 14.6 and 6.6 would give 14 + 6 = 20, where cutting their sum would give 21.
        QCOMPARE(insetFromStart(logo), int(14_w) + int(6_w));
        QCOMPARE(insetFromEnd(refresh), int(14_w));
    }

    void theTabsAreMadeWhenFirstSelected()
    {
        open(1280);
        StaffTabs* tabs = shell()->tabs();
        QVERIFY(qobject_cast<StaffDashboardScreen*>(tabs->content(0)));
        // Starts at 1 because tab 0, the Dashboard, is made on opening.
        for (int i = 1; i < staffTabCount; ++i)
            QVERIFY2(!tabs->content(i), "a tab never selected stays empty");
        // Selecting through the provider, with no click, has to reach both the tabs and the
        // sidebar's tiles. The jump from 0 to 4 also shows that the tabs between are not made
        // along the way.
        app->container.set(staffNavigationIndexProvider, 4);
        QVERIFY(qobject_cast<StaffMoreTab*>(tabs->content(4)));
        QVERIFY(!tabs->content(1) && !tabs->content(2) && !tabs->content(3));
        QVERIFY(shell()->sidebar()->tiles()[4]->isSelected());
        QVERIFY(!shell()->sidebar()->tiles()[0]->isSelected());
        // A tab once shown is kept.
        QWidget* more = tabs->content(4);
        app->container.set(staffNavigationIndexProvider, 0);
        app->container.set(staffNavigationIndexProvider, 4);
        QCOMPARE(tabs->content(4), more);
    }

    // The route "/staff_members" is opened twice, so the stack must be emptied down to "/" and not
    // just back to some page by name.
    void aSidebarTabClosesEveryOpenPageFirst()
    {
        open(1280);
        for (const char* route : {"/staff_members", "/staff_revenue", "/staff_members"})
            pages()->pushNamed(QString::fromLatin1(route));
        shell()->sidebar()->tiles()[3]->click();
        QCOMPARE(pageRoutes(), QStringList{"/"});
        QCOMPARE(tab(), 3);
        pages()->pushNamed(QStringLiteral("/staff_members"));
        // Tab 3 is selected already, so its index does not change here. The open page must close
        // all the same, which means closing cannot depend on a change of tab.
        shell()->sidebar()->tiles()[3]->click();
        QCOMPARE(pageRoutes(), QStringList{"/"});
    }

    void theSidebarShortcutsOpenAboveTheOpenPage()
    {
        open(1280);
        pages()->pushNamed(QStringLiteral("/staff_members"));
        shell()->findChild<QAbstractButton*>(QStringLiteral("scanToReturnButton"))->click();
        QCOMPARE(pageRoutes(), (QStringList{"/", "/staff_members", "/staff_scan"}));
        // The shortcut has to hand over both values: the kind of thing scanned and that the scan
        // is for a return.
        QCOMPARE(pages()->currentRoute().arguments.value<StaffScanArgs>(),
                 (StaffScanArgs{.mode = StaffScanMode::Copy, .intent = StaffScanIntent::ReturnCopy}));
        // Only the scan page goes, and the page that was open before the shortcut is on top again.
        pages()->pop();
        QCOMPARE(pages()->currentRoute().name, QStringLiteral("/staff_members"));
        shell()->findChild<QAbstractButton*>(QStringLiteral("addBooksButton"))->click();
        QCOMPARE(pages()->currentRoute().name, QStringLiteral("/staff_add_copy"));
    }

    void theBottomBarSelectsTabs()
    {
        open(800);
        shell()->bottomBar()->tabs()[2]->click();
        QCOMPARE(tab(), 2);
        QVERIFY(shell()->bottomBar()->tabs()[2]->isSelected());
        // A page opened over the tabs covers the bar too.
        pages()->pushNamed(QStringLiteral("/staff_members"));
        // Checked with no wait between, so the bar has to hide within the push itself, and come
        // back within the pop.
        QVERIFY(!shell()->bottomBar()->isVisible());
        pages()->pop();
        QVERIFY(shell()->bottomBar()->isVisible());
    }

    // A back request: an open page closes, a tab other than the Dashboard gives way
    // to it, and only the Dashboard lets the staff area go.
    void backRequests_data()
    {
        // openPages counts the pages pushed before the request and pagesAfter those left above the
        // tabs. The tabs' own route is in neither.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("openPages");
        QTest::addColumn<int>("tabAfter");
        QTest::addColumn<int>("pagesAfter");
        QTest::addColumn<bool>("areaLeft");
        QTest::newRow("tab 2 selects the dashboard") << 1280 << 2 << 0 << 0 << 0 << false;
        // The two "after" values are not looked at in this row, since the test ends once the area
        // has gone.
        QTest::newRow("dashboard leaves") << 1280 << 0 << 0 << 0 << 0 << true;
        QTest::newRow("a page closes") << 1280 << 0 << 2 << 0 << 1 << false;
        // One request does both: the only open page closes and tab 3 gives way to tab 0.
        QTest::newRow("page and tab in one request") << 1280 << 3 << 1 << 0 << 0 << false;
        QTest::newRow("narrow: tab 1") << 800 << 1 << 0 << 0 << 0 << false;
        QTest::newRow("narrow: a page") << 800 << 0 << 1 << 0 << 0 << false;
    }

    void backRequests()
    {
        QFETCH(int, width);
        QFETCH(int, selected);
        QFETCH(int, openPages);
        QFETCH(int, tabAfter);
        QFETCH(int, pagesAfter);
        QFETCH(bool, areaLeft);
        // Lies under the area in the root stack, so that leaving the area has a page to return to
        // and shows as a change of routes.
        app->navigator->pushNamed(QStringLiteral("/content_page"));
        open(width);
        app->container.set(staffNavigationIndexProvider, selected);
        for (int i = 0; i < openPages; ++i)
            pages()->pushNamed(QStringLiteral("/staff_members"));

        backRequest();
        // Once the area is left, shell() is null, so the checks on its tab and pages must not be
        // reached.
        if (areaLeft) {
            QCOMPARE(app->routes(), QStringList{"/content_page"});
            return;
        }
        QCOMPARE(app->routes(), (QStringList{"/content_page", "/staff_home"}));
        QCOMPARE(tab(), tabAfter);
        // The 1 is the tabs' own route. In the row with two open pages one closes, which leaves 1
        // + 1 = 2 routes.
        QCOMPARE(pages()->routes().size(), 1 + pagesAfter);
    }

    void altLeftIsABackRequest()
    {
        open(1280);
        pages()->pushNamed(QStringLiteral("/staff_members"));
        // Sent to the page and not to the area, so the shortcut has to work from inside an open
        // page.
        QTest::keyClick(pages()->currentPage(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(pageRoutes(), QStringList{"/"});
    }

    // Alt+Left and the Back key go back. Backspace never does, which Windows' key scheme
    // (and the offscreen platform's) counts as Back: a stray one outside a field would
    // close the page, or leave a tab for the Dashboard.
    void onlyTheBackKeysGoBack_data()
    {
        // Key and modifiers travel as plain ints in the table and are turned back into Qt's types
        // where the event is made.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("onTheArea");
        QTest::addColumn<bool>("goesBack");
        QTest::newRow("Backspace on the area") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << true << false;
        QTest::newRow("Backspace on the page's button")
            << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false << false;
        QTest::newRow("Shift+Backspace on the area")
            << int(Qt::Key_Backspace) << int(Qt::ShiftModifier) << true << false;
        QTest::newRow("Alt+Left on the area") << int(Qt::Key_Left) << int(Qt::AltModifier) << true << true;
        QTest::newRow("Alt+Left on the page's button") << int(Qt::Key_Left) << int(Qt::AltModifier) << false << true;
        QTest::newRow("the Back key on the area") << int(Qt::Key_Back) << int(Qt::NoModifier) << true << true;
    }

    void onlyTheBackKeysGoBack()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, onTheArea);
        QFETCH(bool, goesBack);
        open(1280);
        // A tab other than the Dashboard under an open page makes a step back show twice: the page
        // closes and the tab goes from 2 to 0. A key that must do nothing has to leave both alone.
        app->container.set(staffNavigationIndexProvider, 2);
        pages()->pushNamed(QStringLiteral("/staff_members"));
        settle();
        // Either the area itself holds the keyboard, or the back button in the page's header does,
        // which is a control that gets the key first.
        QWidget* target = onTheArea ? static_cast<QWidget*>(shell())
                                    : pages()->currentPage()->findChild<SubPageHeader*>()->backButton();
        target->setFocus(Qt::OtherFocusReason);
        // Focus may arrive only once the window is active, so it is waited for before any key is
        // sent.
        QVERIFY(waitUntil([&] { return target->hasFocus(); }));

        // The keys the platform itself calls Back: Backspace among them under Windows'
        // scheme, which the offscreen platform uses too.
        const QKeyEvent asTyped(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        // Proves the premise of the plain Backspace rows: the platform does match it to Back.
        // Without this they could pass merely because nothing was bound to the key.
        if (key == Qt::Key_Backspace && modifiers == Qt::NoModifier)
            QVERIFY(asTyped.matches(QKeySequence::Back));
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        settle();
        // Routes and tab are checked together, as a wrong step back could show in either.
        QCOMPARE(pageRoutes(), goesBack ? QStringList{"/"} : (QStringList{"/", "/staff_members"}));
        QCOMPARE(tab(), goesBack ? 0 : 2);
    }

    // The keyboard on the area itself, outside the page (where a busy overlay gives it
    // back when the page's own control has gone): Escape still closes the page.
    void escapeOutsideThePageClosesIt_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }

    void escapeOutsideThePageClosesIt()
    {
        QFETCH(int, width);
        open(width);
        pages()->pushNamed(QStringLiteral("/staff_members"));
        // Takes the keyboard out of the page, so Escape does not start from any of the page's own
        // controls.
        shell()->setFocus(Qt::OtherFocusReason);
        QVERIFY(waitUntil([this] { return shell()->hasFocus(); }));
        // Given the window and not a widget, so the key goes wherever the focus is, as a real one
        // would.
        HardwareKeyboard(app->window.windowHandle()).press(Qt::Key_Escape);
        QCOMPARE(pageRoutes(), QStringList{"/"});
        // With only the tabs left it is not used.
        HardwareKeyboard(app->window.windowHandle()).press(Qt::Key_Escape);
        QCOMPARE(app->routes(), QStringList{"/staff_home"});
    }

    void aReaderAccountLandsOnTheStaffOnlyNotice()
    {
        app->container.set(currentUserProvider, readerAccount());
        // A page beneath the area. The notice must end up alone in the root stack, so both the
        // area and this page have to go.
        app->navigator->pushNamed(QStringLiteral("/login"));
        open(1280);
        // open has just found the area on top, so the move to the notice comes after the push and
        // is waited for.
        QVERIFY(waitUntil([this] { return app->routes() == QStringList{"/desktop_staff_only"}; }));
    }

    void nobodySignedInStays()
    {
        // No account at all is a different case from a reader's: the area stays. The settle below
        // gives a redirect time to happen before the routes are checked.
        app->container.set(currentUserProvider, std::nullopt);
        open(1280);
        settle();
        QCOMPARE(app->routes(), QStringList{"/staff_home"});
    }

    // Every pushed page stands in the frame; its kind's width holds while wide only.
    void pagesKeepTheirKindsWidthWhileWide()
    {
        // The form stays open under the list, so both frames can be measured again after the
        // resize.
        open(1280);
        pages()->pushNamed(QStringLiteral("/change_password"));
        auto* form = qobject_cast<StaffPageFrame*>(pages()->currentPage());
        QVERIFY(form);
        QCOMPARE(form->kind(), PageKind::Readable);
        QCOMPARE(form->column().width(), readableColumnWidth);
        pages()->pushNamed(QStringLiteral("/staff_members"));
        auto* list = qobject_cast<StaffPageFrame*>(pages()->currentPage());
        QVERIFY(list);
        QCOMPARE(list->kind(), PageKind::AreaWide);
        // The list's column takes its full width only if the area's stack has that much room, and
        // otherwise fills the stack.
        QCOMPARE(list->column().width(), qMin(listColumnWidth, pages()->width()));
        app->window.resize(800, 800);
        settle();
        // While narrow the kind no longer matters: each column is as wide as its frame, also for
        // the form covered by the list.
        QCOMPARE(form->column().width(), form->width());
        QCOMPARE(list->column().width(), list->width());
    }

    // Crossing 900 keeps every page as it was: typed text, focus, the result a page
    // waits for from the page above it.
    void crossingTheBreakpointKeepsThePages_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("wide to narrow") << 1280 << 800;
        QTest::newRow("narrow to wide") << 800 << 1280;
    }

    void crossingTheBreakpointKeepsThePages()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        open(from);
        app->container.set(staffNavigationIndexProvider, 2);
        // Kept as a pointer, to show later that the tab under the pages is the same widget and was
        // not made again.
        QWidget* loans = shell()->tabs()->content(2);
        Outcome awaited;
        // Collects the result that "/staff_members" is closed with. It is attached before the
        // resize, so the wait itself has to survive the crossing.
        capture(pages()->pushNamed(QStringLiteral("/staff_members")), awaited);
        pages()->pushNamed(QStringLiteral("/change_password"));
        QWidget* form = pages()->currentPage();
        auto* field = form->findChild<AppTextField*>(QStringLiteral("currentPasswordField"));
        // Typing also puts the focus in the field, which is checked after the resize.
        typeInto(field, QStringLiteral("old secret"));

        app->window.resize(to, 800);
        settle();
        QCOMPARE(shell()->isWide(), to >= 900);
        QCOMPARE(pageRoutes(), (QStringList{"/", "/staff_members", "/change_password"}));
        // The same widget and not merely the same route: a page built again would have the right
        // name but an empty field.
        QCOMPARE(pages()->currentPage(), form);
        QCOMPARE(field->text(), QStringLiteral("old secret"));
        QCOMPARE(QApplication::focusWidget(), field->lineEdit());
        QCOMPARE(shell()->tabs()->content(2), loans);
        QCOMPARE(tab(), 2);

        // Back over the limit, so each row crosses it in both directions.
        app->window.resize(from, 800);
        settle();
        QCOMPARE(field->text(), QStringLiteral("old secret"));
        // Takes off the form, so that the next pop closes "/staff_members" and its "done" goes to
        // the captured result.
        pages()->pop();
        pages()->pop(QStringLiteral("done"));
        QVERIFY(waitUntil([&] { return awaited.done; }));
        QCOMPARE(awaited.value.value<QVariant>(), QVariant(QStringLiteral("done")));
    }

    void theSidebarScrollsOnAShortWindow()
    {
        open(1280, 500);
        QScrollArea* scroll = shell()->sidebar()->scrollingPage()->scrollArea();
        // The rest means something only if the content is taller than the window, so that is made
        // sure of first.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        // Keyboard travel to the footer's last control brings it into view.
        auto* last = shell()->findChild<QAbstractButton*>(QStringLiteral("addBooksButton"));
        last->setFocus(Qt::TabFocusReason);
        settle();
        // The button's place in the viewport's own coordinates. Being contained means it is in
        // view as a whole and not just by an edge.
        const QRect shown = QRect(last->mapTo(scroll->viewport(), QPoint()), last->size());
        QVERIFY(scroll->viewport()->rect().contains(shown));
    }
};

QTEST_MAIN(TestStaffShellScreen)
#include "tst_staff_shell_screen.moc"
