/*
 * Drives the staff area's shared widgets inside a real app window and checks what they show, what
 * they write to the app's container and which requests they send. Before each test, init() builds
 * a new window, stores a session, puts an owner of two libraries into currentUserProvider and
 * opens /staff_home, so that shell() has a page to find. Many tests then put a widget on the first
 * tab with place(), act on it with simulated mouse and keys, and compare the outcome. Effects that
 * arrive through the event loop need settle() or waitUntil() before they are read. Tests that need
 * the shell itself in Urdu set the theme first and then open /staff_home again, so the page is
 * built under it.
 */
#include <QtTest>

#include "network/data_exception.h"
#include "network/session_expiry.h"
#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "support/app_window_fixture.h"
#include "support/navigator_test_helpers.h"
#include "support/sample_accounts.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_shared_controls.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_sidebar.h"
#include "views/staff/shell/staff_tabs.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/app_label.h"
#include "widgets/brand_marks.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/option_picker.h"

#include <QAccessible>
#include <QImage>
#include <QListView>
#include <QVBoxLayout>

namespace {

// A session-expired dialog that counts how often it is shown and stays up.
class CountingSessionDialog : public SessionDialogPresenter
{
public:
    // Counts requests to show the dialog, and closing one does not lower it, so two dialogs up at
    // once would read as 2.
    int shown = 0;
    // The coroutine suspends on a completer until closeAll() answers it, so the caller sees a
    // dialog that is still open. The copy in m_open and the local completer must stand for the
    // same result, since one is completed and the other awaited.
    QCoro::Task<bool> showSessionExpired(QString, QString) override
    {
        ++shown;
        Completer<bool> never;
        // Stored before the co_await: from there on the coroutine is suspended, and closeAll() can
        // reach it only through this list.
        m_open.push_back(never);
        co_return co_await never.future();
    }

    // Closes the dialogs still up, as a tap outside would.
    void closeAll()
    {
        for (Completer<bool>& open : m_open)
            open.complete(false);
        // Emptied so that a second call does not complete the same completers again.
        m_open.clear();
    }

private:
    // One completer for each dialog still waiting for its answer.
    std::vector<Completer<bool>> m_open;
};

// The role is fixed to owner, and only the libraries and the right to create one vary. Tests of
// other roles build their StaffProfile themselves.
StaffProfile ownerOf(QList<StaffLibrary> libraries, bool mayCreate = true)
{
    return StaffProfile{.role = QStringLiteral("owner"),
                        .libraries = libraries,
                        .permissions = StaffPermissions{.canCreateLibrary = mayCreate}};
}

// The ids are what selectedStaffLibraryIdProvider holds: choosing East must store 8. The tests use
// 99 for an id that neither library has.
const StaffLibrary central{.id = 7, .name = QStringLiteral("Central")};
const StaffLibrary east{.id = 8, .name = QStringLiteral("East")};

}  // namespace

// The staff area's shared controls, on a page of the real staff area at 1280 x 800.
class TestStaffControls : public QObject
{
    Q_OBJECT

private:
    // Made anew by init() and released by cleanup(), so nothing set in its container reaches the
    // next test. The helpers below use it unchecked and work only between those two calls.
    std::unique_ptr<AppWindowFixture> app;

    // Looked up at each call because some tests replace the page with pushNamedAndRemoveAll(),
    // after which a stored pointer could be stale. It is null when the current page is of another
    // type.
    StaffShellScreen* shell() const { return qobject_cast<StaffShellScreen*>(app->navigator->currentPage()); }
    QWidget* page() const { return shell()->tabs()->content(0); }

    // Replaces the whole user in the container and leaves the stored session alone. A test may
    // call it again after init() to change the libraries or the role.
    void signIn(const StaffProfile& profile)
    {
        User user = staffAccount();
        user.name = QStringLiteral("Amina Qureshi");
        user.staff = profile;
        app->container.set(currentUserProvider, user);
    }

    // Hands the widget to the first tab's page, which then owns and deletes it. Qt shows a widget
    // added to a visible parent's layout through a queued call, so without settle() the caller
    // would find it invisible and without its final geometry.
    template <class W>
    W* place(W* widget)
    {
        widget->setParent(page());
        page()->layout()->addWidget(widget);
        settle();
        return widget;
    }

    // Looks only at the topmost overlay: a picker covered by another overlay counts as absent, as
    // does a shell without an overlay host.
    OptionPickerSheet* picker() const
    {
        const OverlayHost* host = OverlayHost::find(shell());
        return host ? qobject_cast<OptionPickerSheet*>(host->topOverlay()) : nullptr;
    }

    // Picks a row of the open picker by its text, using the keyboard. A QVERIFY that fails in here
    // marks the test as failed but returns only from this helper, so the calling test runs on.
    void choose(const QString& label)
    {
        // A click on the switcher need not have opened the sheet by the time it returns, so wait
        // for it before reading its labels.
        QVERIFY(waitUntil([this] { return picker(); }));
        const QStringList labels = picker()->visibleLabels();
        // The position among the visible labels is used as the model row, which relies on both
        // having the same order. A label that is not listed gives -1 and stops at the check below.
        const int row = int(labels.indexOf(label));
        QVERIFY(row >= 0);
        QListView* list = picker()->list();
        // Return acts on the current row, so this has to come before the key.
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        // Waits until the sheet has gone, so that a second choose() cannot find the old one.
        QVERIFY(waitUntil([this] { return !picker(); }));
    }

    // Drags from the card's centre by dx pixels, negative to the left, in four equal moves. On a
    // card 600 wide with dx = -300 the pointer starts at x = 300, passes 225, 150 and 75, and is
    // released at 0.
    void dragCard(StaffPlaceCard* card, int dx)
    {
        const QPoint start(card->width() / 2, card->height() / 2);
        QTest::mousePress(card, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 4; ++step) {
            // Qt describes a move during a drag with no button as its cause and the left button as
            // held; without the held button the card could not tell it from hovering.
            QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx * step / 4, 0)),
                             card->mapToGlobal(QPointF(start + QPoint(dx * step / 4, 0))), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            // Delivered at once and not queued, so the card has handled all four moves before the
            // release arrives.
            QApplication::sendEvent(card, &move);
        }
        QTest::mouseRelease(card, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

private Q_SLOTS:
    // Sets up in dependency order: theme, window and size, session, user, and only then the page
    // that reads them.
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
        // Wide enough for the wide layout; the tests of narrow layouts shrink the window to 800
        // themselves.
        app->window.resize(1280, 800);
        storeSignedInSession(app->container, QStringLiteral("t-1"));
        signIn(ownerOf({central, east}));
        app->navigator->pushNamed(QStringLiteral("/staff_home"));
        // When this fails, Qt Test skips the test function, so the tests can use shell() without a
        // null check.
        QVERIFY(shell());
    }

    // Qt Test runs this after a failed test too, so a test that stopped under Urdu does not leave
    // that language to the next one.
    void cleanup()
    {
        useKitTheme();
        app.reset();
    }

    // --- the sidebar

    void theSidebarFooterShowsWhoIsSignedIn_data()
    {
        // The name is optional because an account may have none; the footer then shows an empty
        // name and empty initials.
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("roleLabel");
        QTest::newRow("owner") << std::optional<QString>("Amina Qureshi") << "owner"
                               << "AQ"
                               << "Library owner";
        // A name of one word gives a single initial.
        QTest::newRow("librarian") << std::optional<QString>("Bilal") << "librarian"
                                   << "B"
                                   << "Librarian";
        // A role other than owner reads as "Librarian", even one the footer has no label for.
        QTest::newRow("no name, another role") << std::optional<QString>() << "assistant"
                                               << ""
                                               << "Librarian";
    }

    void theSidebarFooterShowsWhoIsSignedIn()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, role);
        QFETCH(QString, initials);
        QFETCH(QString, roleLabel);
        User user = staffAccount();
        user.name = name;
        user.staff = StaffProfile{.role = role};
        // The labels are read right after this with no settle() between, so the footer has to
        // follow the provider within the call.
        app->container.set(currentUserProvider, user);
        StaffSidebar* sidebar = shell()->sidebar();
        QCOMPARE(sidebar->findChild<AppLabel*>(QStringLiteral("sidebarInitials"))->text(), initials);
        QCOMPARE(sidebar->findChild<AppLabel*>(QStringLiteral("sidebarUserName"))->text(), name.value_or(QString()));
        QCOMPARE(sidebar->findChild<AppLabel*>(QStringLiteral("sidebarRole"))->text(), roleLabel);
    }

    void theSidebarTilesAreNamedButtonsWithTheirSelection()
    {
        // Set through the provider and not by a click, to show that the tiles follow the shared
        // index.
        app->container.set(staffNavigationIndexProvider, 2);
        const QList<StaffNavTile*> tiles = shell()->sidebar()->tiles();
        for (int i = 0; i < tiles.size(); ++i)
            QCOMPARE(tiles[i]->isSelected(), i == 2);
        // Asks for what a screen reader would get: the role, the name and the selected state,
        // which a tile drawn only by colour would not tell.
        QAccessibleInterface* loans = QAccessible::queryAccessibleInterface(tiles[2]);
        QCOMPARE(loans->role(), QAccessible::Button);
        QCOMPARE(loans->text(QAccessible::Name), QStringLiteral("Loans"));
        QVERIFY(loans->state().selected);
        auto* refresh = shell()->findChild<QAbstractButton*>(QStringLiteral("sidebarRefreshButton"));
        QCOMPARE(refresh->accessibleName(), QStringLiteral("Refresh (F5)"));
        // The key goes to a focused tile, as it would for someone who tabs to it. Space must move
        // the shared index from 2 to 3.
        tiles[3]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tiles[3], Qt::Key_Space);
        QCOMPARE(app->container.read(staffNavigationIndexProvider), 3);
    }

    void theSidebarStandsAtTheRightUnderUrdu()
    {
        // The language comes before the new /staff_home, so the sidebar is built and laid out from
        // right to left.
        useKitTheme(QStringLiteral("ur"));
        app->navigator->pushNamedAndRemoveAll(QStringLiteral("/staff_home"));
        settle();
        QVERIFY(shell()->sidebar()->geometry().left() > shell()->width() / 2);
        QCOMPARE(shell()->findChild<QAbstractButton*>(QStringLiteral("sidebarRefreshButton"))->accessibleName(),
                 QStringLiteral("ریفریش (F5)"));
    }

    // A label stands on its icon's line in both languages: Nastaliq letters, whose
    // tall strokes and hanging tails reach far from their words' body, are placed by
    // their ink.
    void theSidebarLabelsStandOnTheirIconsLine_data()
    {
        QTest::addColumn<QString>("language");
        // Chooses the widget under test: a navigation tile when true, a shortcut button when
        // false.
        QTest::addColumn<bool>("tile");
        QTest::newRow("shortcut, English") << "en" << false;
        QTest::newRow("shortcut, Urdu") << "ur" << false;
        QTest::newRow("tab, English") << "en" << true;
        QTest::newRow("tab, Urdu") << "ur" << true;
    }
    void theSidebarLabelsStandOnTheirIconsLine()
    {
        QFETCH(QString, language);
        QFETCH(bool, tile);
        useKitTheme(language);
        const bool urdu = language == QLatin1String("ur");
        std::unique_ptr<QWidget> button;
        // The fill colour and the side padding differ between the two kinds. Both must match what
        // the widget paints, or the ink would be looked for in the wrong place or against the
        // wrong colour.
        QColor background;
        int padding = 0;
        if (tile) {
            button = std::make_unique<StaffNavTile>(NavBarItem{AppIcon::Bookmarks, AppIcon::BookmarkBorder,
                                                               urdu ? QStringLiteral("اجرا") : QStringLiteral("Loans")},
                                                    true);
            background = argb(0xFFF4FAF9);
            padding = 12;
        } else {
            button = std::make_unique<StaffSidebarAction>(
                AppIcon::QrCodeScanner,
                urdu ? QStringLiteral("جاری کرنے کے لیے اسکین کریں") : QStringLiteral("Scan to issue"), true);
            background = AppColors::gold;
            padding = 14;
        }
        // Set by hand because the button stands alone, with no parent to take a direction from.
        button->setLayoutDirection(urdu ? Qt::RightToLeft : Qt::LeftToRight);
        // At a height of 44 the middle line is y = 22, the value the icon is held to below.
        button->resize(220, 44);
        // Renders the button into a picture without showing it on screen.
        const QImage picture = button->grab().toImage();
        constexpr int icon = 22;
        const int width = picture.width();
        // The icon's column is at the left under English and at the right under Urdu. For a tile
        // in a picture 220 wide, the icon spans x = 12 to 34 in English, and in Urdu starts at 220
        // - 12 - 22 = 186.
        const QRect iconArea(urdu ? width - padding - icon : padding, 0, icon, picture.height());
        // The rest of the width between the paddings, less a gap of 4 so that no icon ink is
        // counted as text. For an English tile it starts at 12 + 22 + 4 = 38 and is 220 - 24 - 22
        // - 4 = 170 wide.
        const QRect labelArea = urdu ? QRect(padding, 0, width - 2 * padding - icon - 4, picture.height())
                                     : QRect(padding + icon + 4, 0, width - 2 * padding - icon - 4, picture.height());
        const qreal iconLine = inkCentre(picture, iconArea, background).y();
        // Checked first, since the label is compared with the icon and not with the button: both
        // could be off by the same amount.
        QVERIFY(qAbs(iconLine - 22) <= 1);
        const qreal labelCentre = inkCentre(picture, labelArea, background).y();
        QVERIFY2(qAbs(labelCentre - iconLine) <= inkCentreTolerance,
                 qPrintable(QStringLiteral("label %1, icon %2").arg(labelCentre).arg(iconLine)));
    }

    // The selected "More" tab changes its fill, not its figure.
    void theSelectedMoreTabIsItsGlyphFilled()
    {
        const NavBarItem more = staffTabItems().at(4);
        QCOMPARE(more.icon, AppIcon::GridView);
        QCOMPARE(more.activeIcon, solidIcon(AppIcon::GridView));
    }

    // --- the switcher

    void theSwitcherShowsWithTwoLibraries_data()
    {
        QTest::addColumn<QList<StaffLibrary>>("libraries");
        QTest::addColumn<std::optional<qint64>>("selected");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("label");
        // Two separate rules are at work: the number of libraries decides whether the switcher is
        // visible, and the selected id decides its label. An id that matches no library falls back
        // to "All libraries".
        QTest::newRow("one library") << QList<StaffLibrary>{central} << std::optional<qint64>() << false
                                     << "All libraries";
        QTest::newRow("two, none chosen")
            << QList<StaffLibrary>{central, east} << std::optional<qint64>() << true << "All libraries";
        QTest::newRow("two, East chosen")
            << QList<StaffLibrary>{central, east} << std::optional<qint64>(8) << true << "East";
        QTest::newRow("a library no longer listed")
            << QList<StaffLibrary>{central, east} << std::optional<qint64>(99) << true << "All libraries";
    }

    void theSwitcherShowsWithTwoLibraries()
    {
        QFETCH(QList<StaffLibrary>, libraries);
        QFETCH(std::optional<qint64>, selected);
        QFETCH(bool, shown);
        QFETCH(QString, label);
        signIn(ownerOf(libraries));
        app->container.set(selectedStaffLibraryIdProvider, selected);
        auto* switcher = place(new StaffLibrarySwitcher(app->container, false));
        QCOMPARE(switcher->isVisible(), shown);
        QCOMPARE(switcher->shownLabel(), label);
        // The spoken name carries the current choice as well as the action.
        QCOMPARE(switcher->accessibleName(), QStringLiteral("Switch library: ") + label);
    }

    void choosingALibrarySelectsItAndReloadsTheDashboard()
    {
        // The dashboard keeps its notifier while it is shown.
        const Subscription dashboard
            = app->container.watch(apiStaffDashboardNotifierProvider, nullptr, [](const auto&) {});
        // Made after the subscription, which must last to the end of the test for the notifier to
        // stay alive between the choices.
        auto* switcher = place(new StaffLibrarySwitcher(app->container, true));
        // Counts every dashboard request so far, so the steps below expect running totals of 1, 1
        // and 2.
        const auto dashboards
            = [this] { return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/dashboard")).size(); };
        switcher->click();
        choose(QStringLiteral("East"));
        QCOMPARE(app->container.read(selectedStaffLibraryIdProvider), std::optional<qint64>(8));
        QVERIFY(waitUntil([&] { return dashboards() == 1; }));
        QCOMPARE(switcher->shownLabel(), QStringLiteral("East"));

        // The one already selected changes nothing and loads nothing.
        switcher->click();
        choose(QStringLiteral("East"));
        // An unwanted request would need time to go out. Waiting for a count of 1 would prove
        // nothing here, as it is 1 already.
        settle();
        QCOMPARE(dashboards(), 1);

        switcher->click();
        choose(QStringLiteral("All libraries"));
        // "All libraries" is stored as no id at all, not as a special number.
        QCOMPARE(app->container.read(selectedStaffLibraryIdProvider), std::nullopt);
        QVERIFY(waitUntil([&] { return dashboards() == 2; }));
    }

    void allLibrariesWhenTheSelectionIsGoneChangesNothing()
    {
        // With an id that no library has, the switcher already reads "All libraries". Choosing
        // that entry therefore counts as choosing the current one: 99 stays stored and nothing is
        // loaded.
        app->container.set(selectedStaffLibraryIdProvider, 99);
        auto* switcher = place(new StaffLibrarySwitcher(app->container, false));
        switcher->click();
        choose(QStringLiteral("All libraries"));
        settle();
        QCOMPARE(app->container.read(selectedStaffLibraryIdProvider), std::optional<qint64>(99));
        QVERIFY(app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/dashboard")).isEmpty());
    }

    // --- the library box

    void theLabelIsWholeWhereverItFits_data()
    {
        // The ids 9 and 10 belong to two libraries that the test adds to the signed-in owner. Urdu
        // rows are there because its script needs different widths from English.
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<qint64>>("selected");
        QTest::newRow("English, all libraries") << "en" << std::optional<qint64>();
        QTest::newRow("Urdu, all libraries") << "ur" << std::optional<qint64>();
        QTest::newRow("Urdu, an Urdu name") << "ur" << std::optional<qint64>(9);
        QTest::newRow("a long English name") << "en" << std::optional<qint64>(10);
    }

    void theLabelIsWholeWhereverItFits()
    {
        QFETCH(QString, language);
        QFETCH(std::optional<qint64>, selected);
        // Language, page, user and selection are all in place before the switcher is made, so its
        // first size hint is already for the final label.
        useKitTheme(language);
        app->navigator->pushNamedAndRemoveAll(QStringLiteral("/staff_home"));
        signIn(ownerOf({central, east, StaffLibrary{.id = 9, .name = QStringLiteral("مرکزی لائبریری")},
                        StaffLibrary{.id = 10, .name = QStringLiteral("Allama Iqbal Town Community Reading Room")}}));
        app->container.set(selectedStaffLibraryIdProvider, selected);
        auto* switcher = place(new StaffLibrarySwitcher(app->container, false));
        // The box keeps the width it asks for and is not stretched across the page by the layout.
        QCOMPARE(switcher->width(), switcher->sizeHint().width());
        QVERIFY(!switcher->isLabelCut());
        // A narrower row cuts it.
        switcher->setFixedWidth(switcher->sizeHint().width() - 24);
        // Taking 24 pixels from the hint must already cut the label, which shows that the hint
        // holds no large spare width.
        QVERIFY(switcher->isLabelCut());
    }

    void theLibraryBoxIsOneLookEverywhere_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("route");  // a page pushed over the tab
        QTest::addColumn<bool>("onDark");
        // Six places in two languages make twelve rows, named like "books, ur".
        for (const char* language : {"en", "ur"}) {
            const auto row
                = [language](const char* place) -> QTestData& { return QTest::addRow("%s, %s", place, language); };
            // An empty route means the tab itself is the page looked at. Of the six places only
            // the dashboard has its box on a dark ground.
            row("dashboard") << language << 0 << "" << true;
            row("books") << language << 1 << "" << false;
            row("loans") << language << 2 << "" << false;
            row("members") << language << 0 << "/staff_members" << false;
            row("revenue") << language << 0 << "/staff_revenue" << false;
            row("send notification") << language << 0 << "/staff_send_notification" << false;
        }
    }

    void theLibraryBoxIsOneLookEverywhere()
    {
        QFETCH(QString, language);
        QFETCH(int, tab);
        QFETCH(QString, route);
        QFETCH(bool, onDark);
        useKitTheme(language);
        app->navigator->pushNamedAndRemoveAll(QStringLiteral("/staff_home"));
        app->container.set(staffNavigationIndexProvider, tab);
        // Pushed on the shell's own navigator and not on the app's, so the shell remains the app's
        // current page and shell() still finds it.
        if (!route.isEmpty())
            shell()->pages()->pushNamed(route);
        // Hidden boxes are left out, since a tab that is not shown or a page covered by another
        // may hold a box of its own.
        const auto shown = [this] {
            QList<StaffLibraryBox*> boxes = shell()->findChildren<StaffLibraryBox*>();
            boxes.removeIf([](const StaffLibraryBox* box) { return !box->isVisible(); });
            return boxes;
        };
        // Exactly one: none would mean the page is not up yet, two that another page is still
        // showing.
        QVERIFY(waitUntil([&] { return shown().size() == 1; }));
        settle();
        StaffLibraryBox* box = shown().first();
        QCOMPARE(box->height(), int(StaffLibraryBox::boxHeight));
        QCOMPARE(box->width(), box->sizeHint().width());
        QVERIFY(!box->isLabelCut());
        QCOMPARE(box->isOnDark(), onDark);
        // At the start of its row: the left under English, the right under Urdu.
        const QRect row = box->parentWidget()->layout()->contentsRect();
        if (language == QLatin1String("ur"))
            QCOMPARE(box->geometry().right(), row.right());
        else
            QCOMPARE(box->geometry().left(), row.left());
    }

    // --- the header, the no-library view, the tile rows

    void theHeaderShowsTheWordmarkOnlyWhenNarrow()
    {
        auto* header = place(new StaffTabHeader(QStringLiteral("Library"), QStringLiteral("Your rooms and racks")));
        QVERIFY(!header->wordmark()->isVisible());
        // The breakpoint lies between 800 and 1280. Going back to 1280 afterwards shows that the
        // wordmark also hides again, not only that it can appear.
        app->window.resize(800, 800);
        settle();
        QVERIFY(header->wordmark()->isVisible());
        app->window.resize(1280, 800);
        settle();
        QVERIFY(!header->wordmark()->isVisible());
    }

    void theNoLibraryViewByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("mayCreate");
        QTest::addColumn<QString>("message");
        QTest::newRow("owner who may create")
            << "owner" << true << "Create your first library to start managing books, loans and members.";
        QTest::newRow("librarian without the right")
            << "librarian" << false << "You don't have a library yet. Ask your library owner to add one.";
    }

    void theNoLibraryViewByRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, mayCreate);
        QFETCH(QString, message);
        // No libraries are given, so the list is empty, which is the case this view is for.
        signIn(StaffProfile{.role = role, .permissions = StaffPermissions{.canCreateLibrary = mayCreate}});
        auto* view = place(new StaffNoLibraryView(app->container));
        auto* state = view->findChild<MessageStateView*>();
        QCOMPARE(state->title(), QStringLiteral("No library yet"));
        QCOMPARE(state->message(), message);
        // Without the right to create a library there is no button at all, not a disabled one.
        QCOMPARE(state->actionButton() != nullptr, mayCreate);
        if (mayCreate) {
            state->actionButton()->click();
            // The form opens inside the shell's own navigator, with the staff area still around
            // it.
            QCOMPARE(shell()->pages()->currentRoute().name, QStringLiteral("/staff_library_form"));
        }
    }

    void tileRowsFollowTheBreakpoint()
    {
        QList<QWidget*> tiles;
        // The second tile is taller, so equal heights in the first row can only come from
        // stretching the first tile from its 60 to the height of the other.
        for (int height : {60, 90, 60}) {
            auto* tile = new QWidget;
            tile->setMinimumHeight(height);
            tiles << tile;
        }
        auto* rows = place(new StaffTileRows(tiles, 12));
        QCOMPARE(rows->rows().size(), 2);
        // Three tiles in rows of two leave the last row without a partner, which is reported as
        // null.
        QCOMPARE(rows->rows().last().second, nullptr);
        settle();
        QCOMPARE(tiles[0]->width(), tiles[1]->width());
        QCOMPARE(tiles[0]->height(), tiles[1]->height());  // as tall as the taller
        QCOMPARE(tiles[2]->width(), tiles[0]->width());  // beside an empty half
        // QRect::right() is the last pixel inside, one less than x plus width, hence the extra 1.
        // A tile at 0 with width 100 has right() 99, and its neighbour at 112 gives 112 - 99 - 1 =
        // 12.
        QCOMPARE(tiles[1]->x() - tiles[0]->geometry().right() - 1, 12);

        app->window.resize(800, 800);
        settle();
        // The narrow window puts one tile in each row. The same StaffTileRows object has to
        // rearrange itself, as nothing is rebuilt here.
        QCOMPARE(rows->rows().size(), 3);
        QCOMPARE(tiles[0]->width(), rows->width());
        QCOMPARE(tiles[1]->y() - tiles[0]->geometry().bottom() - 1, 12);
    }

    // --- list and place controls

    void aRefusedLoadOpensOneSessionDialog()
    {
        auto dialog = std::make_shared<CountingSessionDialog>();
        // Set before the error views are placed, because they can ask for the dialog as soon as
        // they are up.
        app->container.set(sessionDialogPresenterProvider, dialog);
        const auto refused = std::make_exception_ptr(DataException(401, QStringLiteral("Unauthenticated.")));
        int retries = 0;
        auto* first = place(new StaffLoadError(app->container, refused, [&] { ++retries; }));
        // A second view with the same refusal, as when two parts of a page fail together. It must
        // not open a dialog of its own while the first is still up.
        place(new StaffLoadError(app->container, refused, [] {}));
        QCOMPARE(first->view()->title(), QStringLiteral("Couldn't load this."));
        QCOMPARE(first->view()->message(), QStringLiteral("Unauthenticated."));
        QVERIFY(waitUntil([&] { return dialog->shown == 1; }));
        // Gives a second dialog time to appear; the wait above ends as soon as the first one is
        // counted.
        settle();
        QCOMPARE(dialog->shown, 1);
        // Trying again works while the dialog is still open.
        first->view()->actionButton()->click();
        QCOMPARE(retries, 1);
        // Answers the waiting coroutine and lets it finish while the window and the test's locals
        // still exist.
        dialog->closeAll();
        settle();
    }

    void aFailureOfAnotherKindHasNoTextAndNoDialog()
    {
        auto dialog = std::make_shared<CountingSessionDialog>();
        app->container.set(sessionDialogPresenterProvider, dialog);
        // An exception that is not a DataException shows no message: "boom" is internal text and
        // must not reach the page.
        auto* error
            = place(new StaffLoadError(app->container, std::make_exception_ptr(std::runtime_error("boom")), [] {}));
        QCOMPARE(error->view()->message(), QString());
        QCOMPARE(error->view()->actionButton()->text(), QStringLiteral("Try again"));
        // The check for no dialog means something only after pending work has had its chance to
        // run.
        settle();
        QCOMPARE(dialog->shown, 0);
    }

    void countsAndBadges_data()
    {
        QTest::addColumn<QString>("language");
        // A missing rack count and a count of 0 differ: the first gives no rack chip, the second
        // gives "0 Racks". The books chip is there in every row, and highlighted once there is at
        // least one book.
        QTest::addColumn<std::optional<int>>("racks");
        QTest::addColumn<int>("books");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("no rack count, no books")
            << "en" << std::optional<int>() << 0 << QStringList{"0 Books"} << false;
        QTest::newRow("one book") << "en" << std::optional<int>() << 1 << QStringList{"1 Book"} << true;
        QTest::newRow("racks and books") << "en" << std::optional<int>(1) << 12 << QStringList{"1 Rack", "12 Books"}
                                         << true;
        QTest::newRow("no racks") << "en" << std::optional<int>(0) << 3 << QStringList{"0 Racks", "3 Books"} << true;
        QTest::newRow("thousands in plain digits")
            << "en" << std::optional<int>(1250) << 12000 << QStringList{"1250 Racks", "12000 Books"} << true;
        QTest::newRow("Urdu") << "ur" << std::optional<int>(2) << 1
                              << QStringList{QStringLiteral("2 ریک"), QStringLiteral("1 کتاب")} << true;
    }

    void countsAndBadges()
    {
        QFETCH(QString, language);
        QFETCH(std::optional<int>, racks);
        QFETCH(int, books);
        QFETCH(QStringList, labels);
        QFETCH(bool, highlighted);
        // Comes before the chips are built, so their texts are made in that language.
        useKitTheme(language);
        StaffCountChips chips(racks, books);
        QCOMPARE(chips.labels(), labels);
        QCOMPARE(chips.booksHighlighted(), highlighted);
    }

    void statusBadges_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("closed") << "closed"
                                << "Closed";
        // Only the first letter is raised: "pending_review" becomes "Pending_review", with its
        // underscore kept. An empty status stays empty.
        QTest::newRow("snake case keeps the rest") << "pending_review"
                                                   << "Pending_review";
        QTest::newRow("empty") << ""
                               << "";
    }

    void statusBadges()
    {
        QFETCH(QString, status);
        QFETCH(QString, shown);
        QCOMPARE(StaffStatusBadge(status).text(), shown);
    }

    void aSectionHeaderWithoutAnActionIsDisabled()
    {
        // Three cases: no label gives no button, a label without a callback gives a disabled
        // button, and a label with a callback gives one that runs it.
        StaffSectionHeader none(QStringLiteral("Rooms"));
        QVERIFY(!none.actionButton());
        StaffSectionHeader disabled(QStringLiteral("Rooms"), QStringLiteral("Add Room"));
        QVERIFY(!disabled.actionButton()->isEnabled());
        int added = 0;
        StaffSectionHeader enabled(QStringLiteral("Rooms"), QStringLiteral("Add Room"), [&] { ++added; });
        enabled.actionButton()->click();
        QCOMPARE(added, 1);
    }

    void aCardShowsOnlyItsNonBlankLines()
    {
        int taps = 0;
        // Without onTap the card has no chevron and takes no tap. Lines made only of spaces, or
        // null, get no label.
        auto* inert = place(new StaffPlaceCard({.title = QStringLiteral("Fiction"),
                                                .lines = {QStringLiteral("  "), QString()},
                                                .onEdit = [] {},
                                                .editTooltip = QStringLiteral("Edit Room")}));
        QVERIFY(inert->findChildren<AppLabel*>(QStringLiteral("placeLine")).isEmpty());
        QVERIFY(!inert->hasChevron());
        QTest::mouseClick(inert, Qt::LeftButton);
        inert->setFocus();
        QTest::keyClick(inert, Qt::Key_Return);
        QCOMPARE(taps, 0);
        // The title is joined to the tooltip, so that a screen reader can tell the edit buttons of
        // several cards apart.
        QCOMPARE(inert->editButton()->accessibleName(), QStringLiteral("Edit Room: Fiction"));

        // Blankness is judged on the trimmed text, but the text itself is kept: " Ground floor"
        // stays with its leading space, while the empty line is dropped.
        auto* card = place(new StaffPlaceCard({.title = QStringLiteral("Fiction"),
                                               .lines = {QStringLiteral(" Ground floor"), QStringLiteral("")},
                                               .onTap = [&] { ++taps; },
                                               .onEdit = [] {}}));
        const QList<AppLabel*> lines = card->findChildren<AppLabel*>(QStringLiteral("placeLine"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first()->text(), QStringLiteral(" Ground floor"));  // shown untrimmed
        QVERIFY(card->hasChevron());
        QTest::mouseClick(card, Qt::LeftButton);
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, Qt::Key_Space);
        // One tap from the mouse and one from the Space key.
        QCOMPARE(taps, 2);
    }

    // The service's name and description read in their own direction on an Urdu page:
    // an English description keeps its full stop at its end, and starts at the right.
    void aPlaceCardsServiceTextReadsInItsOwnDirectionUnderUrdu()
    {
        useKitTheme(QStringLiteral("ur"));
        auto* card = place(new StaffPlaceCard(
            {.title = QStringLiteral("Reading room"),
             .lines = {QStringLiteral("Quiet study and the reference collection."), QStringLiteral("زمینی منزل")},
             .onEdit = [] {}}));
        const QList<AppLabel*> lines = card->findChildren<AppLabel*>(QStringLiteral("placeLine"));
        QCOMPARE(lines.size(), 2);
        // The title and the first line are English, the second line is Urdu. AlignAbsolute makes
        // the right side mean the right in both directions; without it Qt mirrors AlignRight in a
        // right-to-left widget.
        for (AppLabel* label : {card->findChild<AppLabel*>(QStringLiteral("placeTitle")), lines[0]}) {
            QCOMPARE(label->layoutDirection(), Qt::LeftToRight);
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute);
        }
        QCOMPARE(lines[1]->layoutDirection(), Qt::RightToLeft);
    }

    // A swipe from the end towards the start past the threshold asks for the
    // deletion; the card goes only when it is confirmed. Under Urdu the start is
    // the right.
    void swipingACardAway_data()
    {
        QTest::addColumn<QString>("language");
        // Positive means towards the start in either language, and the test turns it into left or
        // right. On a card 600 wide the threshold lies between 100, which is too short, and 300,
        // which is enough.
        QTest::addColumn<int>("towardsStart");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("gone");
        QTest::newRow("past the threshold, confirmed") << "en" << 300 << true << true << true;
        QTest::newRow("past the threshold, refused") << "en" << 300 << false << true << false;
        QTest::newRow("short of it") << "en" << 100 << true << false << false;
        QTest::newRow("the wrong way") << "en" << -300 << true << false << false;
        QTest::newRow("Urdu, left to right") << "ur" << 300 << true << true << true;
    }

    void swipingACardAway()
    {
        QFETCH(QString, language);
        QFETCH(int, towardsStart);
        QFETCH(bool, confirm);
        QFETCH(bool, asked);
        QFETCH(bool, gone);
        useKitTheme(language);
        // The page is opened again after the language is set, so the card is placed in a page of
        // the right direction.
        app->navigator->pushNamedAndRemoveAll(QStringLiteral("/staff_home"));
        settle();
        int askedCount = 0;
        QString dismissed;
        // The callback holds the test's locals by reference, so the deletion has to be over before
        // the test returns; the wait after the drag sees to that.
        auto* card = place(new StaffPlaceCard({.title = QStringLiteral("Rack A"),
                                               .onEdit = [] {},
                                               .onDelete = [&]() -> QCoro::Task<bool> {
                                                   ++askedCount;
                                                   co_return confirm;
                                               },
                                               .dismissKey = QStringLiteral("shelf-3")}));
        connect(card, &StaffPlaceCard::dismissed, card, [&](const QString& key) { dismissed = key; });
        // A fixed width keeps the distances comparable between runs: 300 is half the card, and a
        // drag from its centre ends at its edge.
        card->setFixedWidth(600);
        settle();
        const bool rtl = language == QStringLiteral("ur");
        // Under English the start is the left, so 300 becomes dx = -300 and the wrong way, -300,
        // becomes +300. Under Urdu 300 stays +300.
        dragCard(card, rtl ? towardsStart : -towardsStart);
        // The swipe ends in one of two ways: the card is hidden, or it is back at offset 0 with no
        // deletion under way. Checking the offset alone could end the wait while the answer is
        // still pending.
        QVERIFY(waitUntil([&] { return card->isHidden() || (!card->isDeleting() && card->dragOffset() == 0); }));
        QCOMPARE(askedCount, asked ? 1 : 0);
        QCOMPARE(card->isHidden(), gone);
        // The signal carries the card's dismissKey, and is sent only for a card that went.
        QCOMPARE(dismissed, gone ? QStringLiteral("shelf-3") : QString());
    }

    void theDeleteKeyAsksTheSameWay()
    {
        int asked = 0;
        auto* card = place(new StaffPlaceCard({.title = QStringLiteral("Rack A"),
                                               .onEdit = [] {},
                                               .onDelete = [&]() -> QCoro::Task<bool> {
                                                   ++asked;
                                                   co_return true;
                                               },
                                               .dismissKey = QStringLiteral("shelf-3")}));
        // The key needs no drag, but asks through the same onDelete and hides the card on a yes.
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, Qt::Key_Delete);
        QVERIFY(waitUntil([&] { return card->isHidden(); }));
        QCOMPARE(asked, 1);
    }

    // --- the bottom bar and the wordmark

    void theBottomBar()
    {
        QList<int> taps;
        // Three tabs with the middle one, index 1, selected.
        AppBottomNavBar bar(defaultNavBarItems().mid(0, 3), 1);
        connect(&bar, &AppBottomNavBar::tapped, &bar, [&](int index) { taps << index; });
        bar.resize(600, bar.height());
        bar.show();
        settle();
        QCOMPARE(bar.tabs().size(), 3);
        // The first and last tab share the 600 pixels equally, though their labels differ.
        QCOMPARE(bar.tabs()[0]->width(), bar.tabs()[2]->width());
        bar.tabs()[1]->click();  // the selected one still reports
        bar.tabs()[2]->click();
        QCOMPARE(taps, (QList<int>{1, 2}));
        // Tab 2 was clicked last, yet tab 1 is still selected: a click only reports, and whoever
        // uses the bar must call setCurrentIndex() to move the selection.
        QVERIFY2(bar.tabs()[1]->isSelected(), "the bar keeps no index of its own");
        // An index past the last tab is accepted and leaves no tab selected.
        bar.setCurrentIndex(7);
        for (NavBarTab* tab : bar.tabs())
            QVERIFY(!tab->isSelected());
        QCOMPARE(QAccessible::queryAccessibleInterface(bar.tabs()[0])->text(QAccessible::Name), QStringLiteral("Home"));
    }

    void theWordmarkTakesOnlyTheWidthItNeeds()
    {
        const ZarvoWordmark small(16);
        // Made without a size, to pin the default word size at 22 below.
        const ZarvoWordmark large;
        QVERIFY(small.sizeHint().width() < large.sizeHint().width());
        QCOMPARE(large.wordSize(), 22.0);
        QCOMPARE(WhiteLogo(34).sizeHint().height(), 34);
    }
};

QTEST_MAIN(TestStaffControls)
#include "tst_staff_controls.moc"
