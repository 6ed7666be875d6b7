/*
 * Drives the bottom and top bars with clicks and keys in a small window and checks the signals,
 * focus, accessible names and positions that result. Signal handlers append to local lists, so one
 * comparison checks both the order and the number of signals. Tests of a lone bar go through
 * place, those that need neighbours for Tab build the window themselves, and the pushed bar runs
 * inside a real Navigator with its own container. Language rows set the theme before the bar is
 * built.
 */
#include <QtTest>

#include "platform/haptic_feedback.h"
#include "providers/shell_state.h"
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/app_top_bar.h"

#include <QAccessible>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// The reader's bars: what a tap gives (the click only on a change of tab), keyboard
// travel along the bottom bar in both directions, the pushed pages' bar going back to
// the reader area, and the top bar's buttons.
class TestMemberBars : public QObject
{
    Q_OBJECT

private:
    // Owns the bar under test through Qt's parent link; the pushed bar's test uses a Navigator
    // instead.
    std::unique_ptr<QWidget> window;

    // A window holding only the bar, shown and active so that keys reach it.
    template <class Bar>
    Bar* place(Bar* bar)
    {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        // The stretch takes the spare height and pushes the bar to the bottom. Adding the bar to
        // the layout also makes it a child of the window, which then owns it.
        column->addStretch(1);
        column->addWidget(bar);
        window->resize(600, 300);
        showActive(*window);
        settle();
        return bar;
    }

private Q_SLOTS:
    // Runs before every test and row, so a language set by one row does not carry over to the
    // next.
    void init() { useKitTheme(); }
    void cleanup() { window.reset(); }

    void onlyAChangeOfTabClicks()
    {
        QList<int> taps;
        auto* bar = place(new AppBottomNavBar(2));
        connect(bar, &AppBottomNavBar::tapped, bar, [&](int index) { taps << index; });
        // The counter belongs to the class, not to this bar, and may not start at zero, so the
        // test compares differences.
        const int before = HapticFeedback::selectionClicks();

        // Tab 2 is already selected: the tap is still reported, but gives no haptic click.
        bar->tabs()[2]->click();
        QCOMPARE(taps, QList<int>{2});
        QCOMPARE(HapticFeedback::selectionClicks(), before);

        // Moving from tab 2 to tab 4 is a change, so the count rises by exactly one.
        bar->tabs()[4]->click();
        QCOMPARE(taps, (QList<int>{2, 4}));
        QCOMPARE(HapticFeedback::selectionClicks(), before + 1);
    }

    void tabsAreAnnouncedWithTheirSelection()
    {
        auto* bar = place(new AppBottomNavBar(1));
        const QStringList labels{"Home", "My Books", "My Library", "Events", "Profile"};
        for (int i = 0; i < labels.size(); ++i) {
            QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(bar->tabs()[i]);
            QCOMPARE(tab->role(), QAccessible::Button);
            QCOMPARE(tab->text(QAccessible::Name), labels[i]);
            // The state's flags are bit-fields, so the value is turned into a plain bool before it
            // is compared.
            QCOMPARE(bool(tab->state().selected), i == 1);
        }
    }

    void keyboardMovesAlongTheTabsAsDrawn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("towardsEnd");

        // The key that leads towards the last tab: Right where the tabs run left to right, Left
        // where they run right to left.
        QTest::newRow("English") << "en" << int(Qt::Key_Right);
        QTest::newRow("Urdu") << "ur" << int(Qt::Key_Left);
    }

    void keyboardMovesAlongTheTabsAsDrawn()
    {
        QFETCH(QString, language);
        QFETCH(int, towardsEnd);
        useKitTheme(language);
        const auto towardsStart = Qt::Key(towardsEnd == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right);
        QList<int> taps;
        // Built by hand because Tab needs a control before the bar to come from and one after it
        // to go to.
        window = std::make_unique<QWidget>();
        auto* before = new QPushButton(QStringLiteral("before"), window.get());
        auto* bar = new AppBottomNavBar(1, window.get());
        auto* after = new QPushButton(QStringLiteral("after"), window.get());
        auto* column = new QVBoxLayout(window.get());
        column->addWidget(before);
        column->addWidget(bar);
        column->addWidget(after);
        connect(bar, &AppBottomNavBar::tapped, bar, [&](int index) { taps << index; });
        window->resize(600, 300);
        showActive(*window);
        settle();

        // The tabs follow the reading direction.
        const bool rtl = language == QLatin1String("ur");
        // In English the first tab lies left of the last; in Urdu it lies to the right.
        QCOMPARE(bar->tabs()[0]->x() < bar->tabs()[4]->x(), !rtl);

        // Tab enters the bar at its selected tab and leaves it with the next press.
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bar->tabs()[1]);
        // The keys walk from tab 1 to 2, back through 1 to 0, and stay there. Return on 2 and
        // Space on 0 are the only taps, so arrow keys alone must not report one.
        QTest::keyClick(bar->tabs()[1], Qt::Key(towardsEnd));
        QCOMPARE(QApplication::focusWidget(), bar->tabs()[2]);
        QTest::keyClick(bar->tabs()[2], Qt::Key_Return);
        QTest::keyClick(bar->tabs()[2], towardsStart);
        QTest::keyClick(bar->tabs()[1], towardsStart);
        QCOMPARE(QApplication::focusWidget(), bar->tabs()[0]);
        QTest::keyClick(bar->tabs()[0], towardsStart);  // the first stays
        QCOMPARE(QApplication::focusWidget(), bar->tabs()[0]);
        QTest::keyClick(bar->tabs()[0], Qt::Key_Space);
        QCOMPARE(taps, (QList<int>{2, 0}));
        // One press leaves the bar from its first tab, without stopping at the others on the way.
        QTest::keyClick(bar->tabs()[0], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
    }

    void withNoTabSelectedTabStopsAtTheFirst()
    {
        window = std::make_unique<QWidget>();
        auto* before = new QPushButton(QStringLiteral("before"), window.get());
        // Index 9 lies outside the three items, so no tab is selected and Tab has no selected one
        // to enter at.
        auto* bar = new AppBottomNavBar(defaultNavBarItems().mid(0, 3), 9, window.get());
        auto* column = new QVBoxLayout(window.get());
        column->addWidget(before);
        column->addWidget(bar);
        showActive(*window);
        for (NavBarTab* tab : bar->tabs())
            QVERIFY(!tab->isSelected());
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bar->tabs()[0]);
    }

    void pushedBarSelectsTheTabAndGoesBack_data()
    {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QStringList>("after");

        // With no /home in the stack, the bar goes back to the very first page.
        QTest::newRow("to the first page")
            << QStringList{"/desktop_staff_only", "/library_directory", "/area_selection"}
            << QStringList{"/desktop_staff_only"};
        // Here /home is not the first page: the bar must stop there and leave /login beneath it.
        QTest::newRow("to /home") << QStringList{"/login", "/home", "/library_directory", "/area_selection"}
                                  << QStringList{"/login", "/home"};
    }

    void pushedBarSelectsTheTabAndGoesBack()
    {
        QFETCH(QStringList, stack);
        QFETCH(QStringList, after);
        ProviderContainer container;
        PushedScreenBottomNavBar* bar = nullptr;
        // Called for each pushed route. Just /area_selection gets a page with the bar, whose
        // pointer is kept for the test. The container and the pointer are declared before the
        // navigator, so they outlive the pages that use them.
        Navigator navigator([&](const RouteSettings& route) {
            if (route.name != QLatin1String("/area_selection"))
                return labelledPage(route);
            auto page = std::make_unique<QWidget>();
            bar = new PushedScreenBottomNavBar(container, 0, page.get());
            return NavigatorPage{route, std::move(page)};
        });
        for (const QString& route : stack)
            navigator.pushNamed(route);
        navigator.show();
        // The pointer is still null if the page was not built, so this stops the test before it is
        // used.
        QVERIFY(bar);
        QVERIFY(bar->tabs()[0]->isSelected());

        // One click does both: it stores index 3 for the reader area and pops the pushed pages.
        bar->tabs()[3]->click();
        QCOMPARE(container.read(navigationIndexProvider), 3);
        QCOMPARE(routeNames(navigator), after);
    }

    void topBarButtons()
    {
        auto* bar = place(new AppTopBar());
        QStringList pressed;
        connect(bar, &AppTopBar::menuPressed, bar, [&] { pressed << QStringLiteral("menu"); });
        connect(bar, &AppTopBar::notificationsPressed, bar, [&] { pressed << QStringLiteral("notifications"); });
        connect(bar, &AppTopBar::profilePressed, bar, [&] { pressed << QStringLiteral("profile"); });

        QCOMPARE(bar->menuButton()->accessibleName(), QStringLiteral("Open menu"));
        QCOMPARE(bar->notificationsButton()->accessibleName(), QStringLiteral("Notifications"));
        QAccessibleInterface* avatar = QAccessible::queryAccessibleInterface(bar->avatar());
        QCOMPARE(avatar->role(), QAccessible::Button);
        QCOMPARE(avatar->text(QAccessible::Name), QStringLiteral("Profile"));
        // A new bar starts without initials and without the unread mark; the setters below change
        // both.
        QVERIFY(bar->avatar()->initials().isEmpty());
        QVERIFY(!bar->notificationsButton()->hasUnread());

        bar->setInitials(QStringLiteral("AK"));
        bar->setHasUnread(true);
        QCOMPARE(bar->avatar()->initials(), QStringLiteral("AK"));
        QVERIFY(bar->notificationsButton()->hasUnread());

        QTest::mouseClick(bar->menuButton(), Qt::LeftButton);
        QTest::mouseClick(bar->notificationsButton(), Qt::LeftButton);
        QTest::mouseClick(bar->avatar(), Qt::LeftButton);
        // Three clicks in turn must give three signals in the same order, so no button reports
        // twice or in place of another.
        QCOMPARE(pressed, (QStringList{"menu", "notifications", "profile"}));
    }

    // The menu button stands 8 from the edge where the page starts, the avatar 16 from
    // the other, in either direction.
    void topBarEndsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Urdu") << QStringLiteral("ur");
    }
    void topBarEndsFollowTheLanguage()
    {
        QFETCH(QString, locale);
        useKitTheme(locale);
        auto* bar = place(new AppTopBar());
        QCOMPARE(bar->isRightToLeft(), locale == QStringLiteral("ur"));
        // The insets are measured from the reading direction's start and end, not from left and
        // right, so the same numbers hold for both languages.
        QCOMPARE(insetFromStart(bar->menuButton()), int(8_w));
        QCOMPARE(insetFromEnd(bar->avatar()), int(16_w));
    }
};

QTEST_MAIN(TestMemberBars)
#include "tst_member_bars.moc"
