#include <QtTest>

#include "models/staff/staff_route_args.h"
#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "support/app_window_fixture.h"
#include "support/hardware_keyboard.h"
#include "support/navigator_test_helpers.h"
#include "support/option_picker_driver.h"
#include "support/sample_accounts.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/async.h"
#include "toolkit/desktop_requests.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/common/staff_barcode_listener.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_tabs.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_builder.h"
#include "widgets/loading_widget.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Counts the key presses a widget receives, and ignores them so they travel on.
class KeyCounter : public QObject
{
public:
    explicit KeyCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

}  // namespace

// The scanner listener in the real staff area at 1280 x 800, over the fake service,
// fed keys the way the platform delivers them: with time stamps and key positions.
class TestStaffBarcodeListener : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;
    std::unique_ptr<HardwareKeyboard> keyboard;

    StaffShellScreen* shell() const { return qobject_cast<StaffShellScreen*>(app->navigator->currentPage()); }
    Navigator* pages() const { return shell()->pages(); }
    QStringList pageRoutes() const { return routeNames(*pages()); }
    std::optional<QString> openedScan() const
    {
        const RouteSettings top = pages()->currentRoute();
        if (top.name != QStringLiteral("/staff_scan"))
            return std::nullopt;
        return top.arguments.value<StaffScanArgs>().code;
    }
    QWidget* tabArea() const { return shell()->tabs()->content(0); }

    // A widget placed on the Dashboard tab, as a screen would place it.
    template <class W>
    W* place(W* widget)
    {
        widget->setParent(tabArea());
        tabArea()->layout()->addWidget(widget);
        widget->show();
        return widget;
    }

    AppTextField* placeField()
    {
        auto* field = place(new AppTextField({.label = QStringLiteral("Search")}));
        field->lineEdit()->setFocus();
        return field;
    }

    void noFocus()
    {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QVERIFY(!QApplication::focusWidget());
    }

    // Until the held keys have been delivered.
    void afterTheHold()
    {
        QVERIFY(waitUntil([this] { return !shell()->scanner()->holdsKeys(); }));
        settle();
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1280, 800);
        app->container.set(currentUserProvider, staffAccount());
        app->navigator->pushNamed(QStringLiteral("/staff_home"));
        QVERIFY(shell());
        QVERIFY(waitUntil([this] { return shell()->scanner()->isActive(); }));
        keyboard = std::make_unique<HardwareKeyboard>(app->window.windowHandle());
    }

    void cleanup()
    {
        keyboard.reset();
        app.reset();
    }

    void aBurstWithNothingFocusedOpensTheScan()
    {
        noFocus();
        keyboard->type(QStringLiteral("AB12\n"));
        QCOMPARE(openedScan(), std::optional<QString>(QStringLiteral("AB12")));
        QCOMPARE(pageRoutes(), (QStringList{"/", "/staff_scan"}));
    }

    void aScanOpensAboveWhateverPageIsOpen()
    {
        pages()->pushNamed(QStringLiteral("/staff_members"));
        keyboard->type(QStringLiteral("CD34\n"));
        QCOMPARE(pageRoutes(), (QStringList{"/", "/staff_members", "/staff_scan"}));
        // The scan screen's own field has the focus now: the next label goes into it,
        // not to a second scan screen.
        keyboard->type(QStringLiteral("EF56\n"));
        QCOMPARE(pageRoutes(), (QStringList{"/", "/staff_members", "/staff_scan"}));
    }

    // The scanner sends positions: under the Urdu (Pakistan) layout "AB12" arrives as
    // "آ.12", and Caps Lock (no Shift) does not make a difference.
    void theCodeIsReadByKeyPosition_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("code");
        QTest::newRow("US") << "AB12\n"
                            << ""
                            << "AB12";
        QTest::newRow("Urdu layout") << "AB12\n" << QStringLiteral("آ.12\r") << "AB12";
        QTest::newRow("Caps Lock on, no Shift") << "ab12\n"
                                                << "AB12\r"
                                                << "ab12";
    }

    void theCodeIsReadByKeyPosition()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, code);
        noFocus();
        keyboard->typeAs(keys, shown);
        QCOMPARE(openedScan(), std::optional<QString>(code));
    }

    void theKeypadEnterEndsAScanAndRepeatsDoNotType()
    {
        noFocus();
        keyboard->type(QStringLiteral("AB"));
        keyboard->send(QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, HardwareKeyboard::scanCodeOf('b'), "B", true);
        keyboard->wait(10);
        keyboard->type(QStringLiteral("12"));
        keyboard->send(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier,
                       HardwareKeyboard::scanCodeOfKey(Qt::Key_Enter), "\r");
        // The repeat was a person's: the held keys went out and the rest is too short.
        QCOMPARE(openedScan(), std::nullopt);
        keyboard->send(QEvent::KeyRelease, Qt::Key_Enter, Qt::KeypadModifier,
                       HardwareKeyboard::scanCodeOfKey(Qt::Key_Enter), "\r");
        keyboard->wait(200);
        keyboard->type(QStringLiteral("AB12"));
        keyboard->send(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier,
                       HardwareKeyboard::scanCodeOfKey(Qt::Key_Enter), "\r");
        QCOMPARE(openedScan(), std::optional<QString>(QStringLiteral("AB12")));
    }

    // A focused button: a person's Space still presses it, after the hold; a scanned
    // label (with its spaces and Enter) or a short burst never does.
    void aFocusedButtonIsNotPressedByABurst_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("a lone Space presses it") << " " << QStringList{"/", "/staff_add_copy"};
        QTest::newRow("a label with spaces scans") << " AB12 \n" << QStringList{"/", "/staff_scan"};
        QTest::newRow("a short burst does nothing") << "ABC\n" << QStringList{"/"};
        QTest::newRow("a person's slow keys reach it") << "x" << QStringList{"/"};
    }

    void aFocusedButtonIsNotPressedByABurst()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, routes);
        auto* addBooks = shell()->findChild<QAbstractButton*>(QStringLiteral("addBooksButton"));
        addBooks->setFocus(Qt::TabFocusReason);
        keyboard->type(keys);
        afterTheHold();
        QCOMPARE(pageRoutes(), routes);
    }

    void aFocusedChipKeepsItsSelection()
    {
        auto* chip = place(new AppChoiceChip(QStringLiteral("Active"), false));
        connect(chip, &QAbstractButton::clicked, chip, [chip] { chip->setSelected(!chip->isSelected()); });
        chip->setFocus(Qt::TabFocusReason);
        keyboard->type(QStringLiteral(" AB12 \n"));
        afterTheHold();
        QVERIFY(!chip->isSelected());
        QCOMPARE(openedScan(), std::optional<QString>(QStringLiteral("AB12")));
        pages()->pop();
        chip->setFocus(Qt::TabFocusReason);
        keyboard->wait(500);
        keyboard->type(QStringLiteral(" "));
        QVERIFY(waitUntil([chip] { return chip->isSelected(); }));
    }

    void aBurstBegunOutsideAFieldIsReadWhole()
    {
        auto* field = place(new AppTextField({.label = QStringLiteral("Search")}));
        noFocus();
        keyboard->type(QStringLiteral("AB"));
        field->lineEdit()->setFocus();
        keyboard->type(QStringLiteral("12\n"));
        QCOMPARE(openedScan(), std::optional<QString>(QStringLiteral("AB12")));
        QCOMPARE(field->text(), QString());
    }

    void aBurstBegunInAFieldGoesToThatField()
    {
        AppTextField* field = placeField();
        keyboard->type(QStringLiteral("AB"));
        noFocus();
        keyboard->type(QStringLiteral("12\n"));
        QCOMPARE(field->text(), QStringLiteral("AB12"));
        QCOMPARE(openedScan(), std::nullopt);
    }

    void aFocusedFieldGetsTheCharacters()
    {
        AppTextField* field = placeField();
        keyboard->type(QStringLiteral("AB12\n"));
        QCOMPARE(field->text(), QStringLiteral("AB12"));
        QCOMPARE(pageRoutes(), QStringList{"/"});
    }

    void refreshAndSearchShortcutsWorkInAFieldToo()
    {
        placeField();
        const int refreshes = DesktopRefresh::requests();
        const int searches = DesktopSearch::requests();
        keyboard->press(Qt::Key_F5);
        QCOMPARE(DesktopRefresh::requests(), refreshes + 1);
        // Ctrl+R and Ctrl+F by the keys' positions, whatever the layout types there.
        keyboard->send(QEvent::KeyPress, 0x691, Qt::ControlModifier, HardwareKeyboard::scanCodeOf('r'), "\x12");
        keyboard->send(QEvent::KeyRelease, 0x691, Qt::ControlModifier, HardwareKeyboard::scanCodeOf('r'), "\x12");
        QCOMPARE(DesktopRefresh::requests(), refreshes + 2);
        keyboard->send(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier,
                       HardwareKeyboard::scanCodeOf('f'), "\x06");
        QCOMPARE(DesktopSearch::requests(), searches + 1);
        // Auto-repeat does not raise them again.
        keyboard->send(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, HardwareKeyboard::scanCodeOfKey(Qt::Key_F5),
                       QString(), true);
        QCOMPARE(DesktopRefresh::requests(), refreshes + 2);
    }

    void escapeLeavesTheFieldThenClosesThePage()
    {
        pages()->pushNamed(QStringLiteral("/change_password"));
        auto* field = pages()->currentPage()->findChild<QLineEdit*>();
        field->setFocus();
        keyboard->press(Qt::Key_Escape);
        QVERIFY(!field->hasFocus());
        QCOMPARE(pageRoutes(), (QStringList{"/", "/change_password"}));
        keyboard->press(Qt::Key_Escape);
        QCOMPARE(pageRoutes(), QStringList{"/"});
        // With only the tabs left Escape is not used, and travels on.
        auto* counter = new KeyCounter(shell());
        keyboard->press(Qt::Key_Escape);
        QCOMPARE(counter->presses, 1);
    }

    // Covered by a dialog, another root page or the busy overlay, every key passes.
    void nothingIsReadWhileTheAreaIsCovered_data()
    {
        QTest::addColumn<QString>("cover");
        QTest::newRow("dialog") << "dialog";
        QTest::newRow("root page") << "root page";
        QTest::newRow("busy overlay") << "busy";
    }

    void nothingIsReadWhileTheAreaIsCovered()
    {
        QFETCH(QString, cover);
        if (cover == QStringLiteral("busy")) {
            auto& signIn = app->container.notifier(apiAuthNotifierProvider);
            auto state = signIn.state();
            state.state = States::Loading;
            signIn.setState(state);
            QVERIFY(shell()->busyOverlay()->isLoading());
        } else if (cover == QStringLiteral("dialog"))
            spawn(DialogBuilder::confirm(shell(), QStringLiteral("Delete?"), QString(), QStringLiteral("Delete"),
                                         QStringLiteral("Keep"), AppIcon::Delete));
        else
            app->navigator->pushNamed(QStringLiteral("/content_page"));
        auto* counter = new KeyCounter(&app->window);
        keyboard->type(QStringLiteral("AB12"));
        QCOMPARE(counter->presses, 4);  // delivered at once, not held
        if (cover == QStringLiteral("root page")) {
            keyboard->type(QStringLiteral("\n"));
            app->navigator->pop();
            QCOMPARE(pageRoutes(), QStringList{"/"});
        } else {
            QCOMPARE(pageRoutes(), QStringList{"/"});
        }
    }

    void aSheetOverThePagesSwallowsTheBurst()
    {
        std::optional<QString> chosen;
        Outcome picked;
        capture(showOptionPicker(
                    shell(), [](const QString& s) { return s; }, QStringList{"East", "West"},
                    QStringLiteral("Switch library")),
                picked);
        QVERIFY(OverlayHost::find(shell())->hasOpenOverlay());
        keyboard->type(QStringLiteral("AB12\n"));
        afterTheHold();
        QVERIFY2(!picked.done, "the scanned Enter chose nothing");
        QCOMPARE(pageRoutes(), QStringList{"/"});
        keyboard->press(Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return picked.done; }));
    }

    // A picker long enough to have a search field, at the wide layout: Escape in the
    // field closes the picker, as it does in the narrow layout.
    void escapeInASheetsFieldClosesTheSheet()
    {
        QStringList libraries;
        for (int i = 1; i <= 9; ++i)
            libraries << QStringLiteral("Library %1").arg(i);
        Outcome picked;
        capture(showOptionPicker(
                    shell(), [](const QString& s) { return s; }, libraries, QStringLiteral("Switch library")),
                picked);
        // A picker left open would answer after this test has gone.
        const auto closeLeftOpen = qScopeGuard([this] {
            if (OptionPickerSheet* left = openPicker(&app->window))
                OverlayHost::find(shell())->close(left);
        });
        QVERIFY(waitUntil([&] { return openPicker(&app->window) != nullptr; }));
        auto* search = openPicker(&app->window)->findChild<QLineEdit*>();
        QVERIFY(search);
        search->setFocus();
        QVERIFY(waitUntil([&] { return search->hasFocus(); }));
        keyboard->press(Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return picked.done; }));
        QVERIFY(!openPicker(&app->window));
        QCOMPARE(pageRoutes(), QStringList{"/"});
    }

    // The thread is busy in the middle of a burst, so the hold's timer comes due before
    // the keys typed meanwhile are read: their own time stamps keep them in the burst.
    void aBusyMomentDoesNotSplitABurst()
    {
        noFocus();
        keyboard->type(QStringLiteral("AB"));
        QThread::msleep(StaffBarcodeListener::holdMs + 60);
        // The overdue timer runs first; the rest of the burst, typed 10 ms apart on
        // the keyboard's clock, arrives after it.
        QCoreApplication::processEvents();
        keyboard->type(QStringLiteral("12\n"));
        QCOMPARE(openedScan(), std::optional<QString>(QStringLiteral("AB12")));
    }

    // A burst's consumed press whose release went elsewhere (a dialog came up, another
    // window took the keys) leaves nothing to swallow a later release of that key:
    // a person's Space still presses the focused button.
    void aReleaseMissedMeanwhileSwallowsNoLaterOne_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("a dialog") << "dialog";
        QTest::newRow("another window") << "window";
    }

    void aReleaseMissedMeanwhileSwallowsNoLaterOne()
    {
        QFETCH(QString, away);
        noFocus();
        const quint32 space = HardwareKeyboard::scanCodeOf(QLatin1Char(' '));
        keyboard->type(QStringLiteral("AB12"));
        keyboard->send(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, space, QStringLiteral(" "));
        keyboard->wait(10);
        keyboard->send(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, QStringLiteral("\r"));
        QCOMPARE(openedScan(), std::optional<QString>(QStringLiteral("AB12")));

        std::unique_ptr<QWidget> other;
        if (away == QLatin1String("dialog")) {
            spawn(DialogBuilder::confirm(shell(), QStringLiteral("Delete?"), QString(), QStringLiteral("Delete"),
                                         QStringLiteral("Keep"), AppIcon::Delete));
            QVERIFY(OverlayHost::find(shell())->hasOpenDialog());
            keyboard->send(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, space, QStringLiteral(" "));
            keyboard->send(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 36, QStringLiteral("\r"));
            OverlayHost::find(shell())->close(OverlayHost::find(shell())->topOverlay());
        } else {
            other = std::make_unique<QWidget>();
            other->show();
            QVERIFY(QTest::qWaitForWindowExposed(other.get()));
            HardwareKeyboard elsewhere(other->windowHandle());
            elsewhere.send(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, space, QStringLiteral(" "));
            elsewhere.send(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 36, QStringLiteral("\r"));
            other.reset();
            app->window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&app->window));
        }
        settle();
        pages()->pop();
        QCOMPARE(pageRoutes(), QStringList{"/"});
        auto* addBooks = shell()->findChild<QAbstractButton*>(QStringLiteral("addBooksButton"));
        addBooks->setFocus(Qt::TabFocusReason);
        keyboard->wait(500);
        keyboard->type(QStringLiteral(" "));
        afterTheHold();
        QCOMPARE(pageRoutes(), (QStringList{"/", "/staff_add_copy"}));
    }

    // Qt offers a key to the filter again for each widget it travels through, and a
    // held key comes back once more when it is delivered: it still arrives once.
    void eachKeyIsJudgedOnce()
    {
        auto* plain = place(new QWidget);
        plain->setFocusPolicy(Qt::StrongFocus);
        plain->setFocus();
        auto* own = new KeyCounter(plain);
        auto* parent = new KeyCounter(tabArea());
        keyboard->type(QStringLiteral("x"));
        afterTheHold();
        QCOMPARE(own->presses, 1);
        QCOMPARE(parent->presses, 1);
    }

    void theNarrowLayoutHasNoListener()
    {
        app->window.resize(899, 800);
        QVERIFY(waitUntil([this] { return !shell()->scanner()->isActive(); }));
        noFocus();
        keyboard->type(QStringLiteral("AB12\n"));
        QCOMPARE(pageRoutes(), QStringList{"/"});
        app->window.resize(900, 800);
        QVERIFY(waitUntil([this] { return shell()->scanner()->isActive(); }));
    }
};

QTEST_MAIN(TestStaffBarcodeListener)
#include "tst_staff_barcode_listener.moc"
