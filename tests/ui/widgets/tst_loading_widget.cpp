/*
 * Checks that the busy overlay covers a screen while a request it watches is loading and gives the
 * screen back when that ends. No request is sent by the tests: stateOf writes a States value
 * straight into a notifier of the screen's own container, and the overlay must have reacted by the
 * next line, with no wait between. Screen bundles the services, that container and a window with
 * two controls, and is built afresh for every test function and data row. Tests that look at focus
 * or send keys call showActive first, because an inactive window has no focus widget.
 */
#include <QtTest>

#include "providers/account_state.h"
#include "providers/area_state.h"
#include "providers/discovery_state.h"
#include "providers/membership_activity_state.h"
#include "providers/owner_application_state.h"
#include "providers/sign_in_state.h"
#include "providers/staff_state.h"
#include "support/fake_platform_services.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "views/common/busy_overlay.h"
#include "widgets/buttons.h"
#include "toolkit/overlay_host.h"
#include "widgets/custom_toast.h"
#include "widgets/loading_widget.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

using SetState = std::function<void(ProviderContainer&, States)>;

// Copies the notifier's current model, replaces its state and sets the copy, so the model's other
// fields keep their values. The closure holds the provider by reference, so the provider must
// outlive it.
template <class P>
SetState stateOf(const P& provider)
{
    return [&provider](ProviderContainer& container, States state) {
        auto& notifier = container.notifier(provider);
        auto model = notifier.state();
        model.state = state;
        notifier.setState(model);
    };
}

// A screen with a field and a button under its overlay.
struct Screen
{
    FakePlatformServices services;  // the watched notifiers reach the session store
    ProviderContainer container;
    // Declared after the container, so it is destroyed first and its children go while the
    // container still exists. It must also stay above the field and the button, whose initialisers
    // take its address.
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    AppButton* button = new AppButton(QStringLiteral("Save"), AppButtonStyle::Primary, &window);
    LoadingWidget* overlay = addBusyOverlay(container, &window);
    int clicks = 0;

    Screen()
    {
        // There is no layout: the field spans y 10 to 40 and the button y 60 to 100, so they do
        // not overlap and a click on the button's centre cannot hit the field.
        window.resize(400, 300);
        field->setGeometry(10, 10, 200, 30);
        button->setGeometry(10, 60, 200, 40);
        QObject::connect(button, &QAbstractButton::clicked, &window, [this] { ++clicks; });
    }
};

}  // namespace

// Lets the test table store these types in its columns. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(SetState)
Q_DECLARE_METATYPE(States)

class TestLoadingWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    // Fourteen watched notifiers with two endings each give 28 rows, and the staff dashboard adds
    // the 29th.
    void coversWhileAWatchedRequestLoads_data()
    {
        QTest::addColumn<SetState>("setState");
        QTest::addColumn<bool>("covers");
        QTest::addColumn<States>("ending");
        const QList<std::pair<const char*, SetState>> watched{
            {"sign-in", stateOf(apiAuthNotifierProvider)},
            {"home", stateOf(apiHomeNotifierProvider)},
            {"my books", stateOf(apiMyBooksNotifierProvider)},
            {"my libraries", stateOf(apiMyLibrariesNotifierProvider)},
            {"events", stateOf(apiEventsNotifierProvider)},
            {"profile", stateOf(apiProfileNotifierProvider)},
            {"owner application", stateOf(apiRequestOwnerNotifierProvider)},
            {"library directory", stateOf(apiLibraryDirectoryNotifierProvider)},
            {"area selection", stateOf(apiAreaSelectionNotifierProvider)},
            {"registration", stateOf(apiRegisterNotifierProvider)},
            {"e-mail verification", stateOf(apiEmailVerificationNotifierProvider)},
            {"forgotten password", stateOf(apiForgotPasswordNotifierProvider)},
            {"password reset", stateOf(apiResetPasswordNotifierProvider)},
            {"event registration", stateOf(apiEventRegistrationNotifierProvider)},
        };
        // One setter serves both rows, giving names such as "home, then error"; success and
        // failure must both lift the overlay.
        for (const auto& [name, setState] : watched) {
            QTest::addRow("%s, then data", name) << setState << true << States::Data;
            QTest::addRow("%s, then error", name) << setState << true << States::Error;
        }
        // The counter-case: this notifier loads too, but the overlay must ignore it, so typing and
        // clicking go on working.
        QTest::newRow("staff dashboard") << stateOf(apiStaffDashboardNotifierProvider) << false << States::Data;
    }

    void coversWhileAWatchedRequestLoads()
    {
        QFETCH(SetState, setState);
        QFETCH(bool, covers);
        QFETCH(States, ending);
        Screen screen;
        QVERIFY(showActive(screen.window));
        // Focus is set before the load, so that in the uncovered row the typed letters have a
        // target.
        screen.field->setFocus();

        setState(screen.container, States::Loading);
        QCOMPARE(screen.overlay->isVisible(), covers);
        QCOMPARE(screen.overlay->isLoading(), covers);

        // Neither typing nor tabbing back into the field reaches it.
        for (int tab = 0; tab < 2; ++tab) {
            // The focus widget is looked up again for each key because a Tab may have moved it.
            // When nothing has focus the key goes to the window, as keyClicks needs a widget.
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : &screen.window,
                             QStringLiteral("a"));
            // Tab is pressed only when covered. In the uncovered row it would move focus out of
            // the field, and the second letter would be lost from the expected "aa".
            if (covers)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen.window,
                                Qt::Key_Tab);
        }
        QTest::mouseClick(screen.button, Qt::LeftButton);
        QCOMPARE(screen.field->text(), covers ? QString() : QStringLiteral("aa"));
        QCOMPARE(screen.clicks, covers ? 0 : 1);

        // The overlay is checked straight after the state changes, with no event loop run between,
        // so a delayed hide would fail here.
        setState(screen.container, ending);
        QVERIFY2(!screen.overlay->isVisible(), "the overlay goes at once");
        // A second click shows the button answers again: the count goes from 0 to 1 in covered
        // rows and from 1 to 2 in the uncovered one.
        QTest::mouseClick(screen.button, Qt::LeftButton);
        QCOMPARE(screen.clicks, covers ? 1 : 2);
    }

    void givesTheKeyboardBackWhenItGoes_data()
    {
        QTest::addColumn<bool>("fieldHadFocus");
        QTest::newRow("to the field that had it") << true;
        QTest::newRow("to the screen's own choice") << false;
    }

    void givesTheKeyboardBackWhenItGoes()
    {
        QFETCH(bool, fieldHadFocus);
        Screen screen;
        // The proxy is what the screen chooses for itself: focus given to the window lands in the
        // field.
        screen.window.setFocusProxy(screen.field);
        QVERIFY(showActive(screen.window));
        if (fieldHadFocus)
            screen.field->setFocus();
        else
            screen.button->setFocus();
        // A page opened while its first request runs: the overlay takes the keyboard.
        auto& notifier = screen.container.notifier(apiEmailVerificationNotifierProvider);
        // The same copy of the model is used for both changes, so only its state differs between
        // loading and data.
        auto model = notifier.state();
        model.state = States::Loading;
        notifier.setState(model);
        QVERIFY(screen.overlay->hasFocus());
        // The button had focus before the load. Hidden now, it cannot take focus back, so the
        // overlay has to fall back on the window's proxy.
        if (!fieldHadFocus)
            screen.button->hide();

        model.state = States::Data;
        notifier.setState(model);

        // Both rows end in the field: in one because it had focus before, in the other through the
        // proxy.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(screen.field));
        QTest::keyClicks(screen.field, QStringLiteral("12"));
        QCOMPARE(screen.field->text(), QStringLiteral("12"));
    }

    void staysUntilTheLastRequestEnds()
    {
        Screen screen;
        QVERIFY(showActive(screen.window));
        stateOf(apiAuthNotifierProvider)(screen.container, States::Loading);
        stateOf(apiProfileNotifierProvider)(screen.container, States::Loading);

        // Sign-in has ended but the profile still loads, so the overlay must stay. An overlay that
        // hid on the first ending would fail here.
        stateOf(apiAuthNotifierProvider)(screen.container, States::Data);
        QVERIFY(screen.overlay->isVisible());
        QVERIFY(!screen.button->isEnabled());

        // Idle counts as an ending just as Data and Error do.
        stateOf(apiProfileNotifierProvider)(screen.container, States::Idle);
        QVERIFY(!screen.overlay->isVisible());
        QVERIFY(screen.button->isEnabled());
        QVERIFY(screen.field->isEnabled());
    }

    // The button is disabled before the load. When the overlay goes it may enable again what it
    // disabled itself, here the field, but must leave the button as the screen had set it.
    void leavesControlsDisabledByTheScreenAlone()
    {
        Screen screen;
        screen.button->setEnabled(false);
        QVERIFY(showActive(screen.window));
        stateOf(apiAuthNotifierProvider)(screen.container, States::Loading);
        stateOf(apiAuthNotifierProvider)(screen.container, States::Idle);
        QVERIFY(!screen.button->isEnabled());
        QVERIFY(screen.field->isEnabled());
    }

    // The overlay blocks only its screen: a dialog opened over it, before or during
    // the request, takes the mouse and the keyboard, and a toast shows above it.
    void aDialogAboveStaysUsable_data()
    {
        QTest::addColumn<bool>("openedDuringTheLoad");
        QTest::newRow("opened before") << false;
        QTest::newRow("opened during") << true;
    }

    void aDialogAboveStaysUsable()
    {
        QFETCH(bool, openedDuringTheLoad);
        Screen screen;
        QVERIFY(showActive(screen.window));
        // Filled in when the dialog's task finishes. It is declared outside the lambda because the
        // task goes on after open() has returned.
        Outcome answer;
        auto open = [&] {
            auto dialog = std::make_unique<QWidget>();
            auto* field = new QLineEdit(dialog.get());
            field->setObjectName(QStringLiteral("dialogField"));
            auto* ok = new AppButton(QStringLiteral("OK"), AppButtonStyle::Primary, dialog.get());
            ok->setObjectName(QStringLiteral("dialogOk"));
            auto* column = new QVBoxLayout(dialog.get());
            column->addWidget(field);
            column->addWidget(ok);
            // The plain pointer is taken before the dialog is moved into show(), after which the
            // unique_ptr is empty. It is both the connection's context and the content to close.
            QWidget* content = dialog.get();
            // Closing passes the field's text as the dialog's result, which is how "typed" reaches
            // answer.value below.
            connect(ok, &QAbstractButton::clicked, content,
                    [content, field] { OverlayHost::of(content)->close(content, field->text()); });
            spawn(capture(OverlayHost::of(&screen.window)->show(std::move(dialog)), answer));
            field->setFocus();
        };
        if (!openedDuringTheLoad)
            open();
        stateOf(apiAuthNotifierProvider)(screen.container, States::Loading);
        if (openedDuringTheLoad)
            open();
        QVERIFY(screen.overlay->isVisible());
        CustomToast::showSnack(&screen.window, QStringLiteral("Saved"));

        auto* field = findByName<QLineEdit>(&screen.window, QStringLiteral("dialogField"));
        QVERIFY(field->isEnabled());
        // The keys go to whatever has focus, not to the field by name, so the text also proves
        // that the dialog holds the keyboard.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QCOMPARE(field->text(), QStringLiteral("typed"));
        QTest::mouseClick(findByName<QWidget>(&screen.window, QStringLiteral("dialogOk")), Qt::LeftButton);
        QVERIFY(answer.done);
        QCOMPARE(answer.value.toString(), QStringLiteral("typed"));

        // The toast stays above the overlay; the screen stays blocked.
        OverlayHost* host = OverlayHost::find(&screen.window);
        QVERIFY(host->isVisible());
        // Qt stacks sibling widgets in the order of their parent's child list, later ones on top,
        // so a higher index means the host lies above the overlay.
        QVERIFY(screen.window.children().indexOf(host) > screen.window.children().indexOf(screen.overlay));
        QTest::mouseClick(screen.button, Qt::LeftButton);
        QCOMPARE(screen.clicks, 0);
    }

    // While a screen that carries the overlay is shown, each watched notifier lives on
    // even when nothing else watches it; it goes with the screen.
    void aWatchedNotifierOutlivesTheScreensOwnSubscription()
    {
        auto screen = std::make_unique<Screen>();
        // Stands for the screen's own subscription; its callback does nothing, as only the
        // subscription's lifetime matters.
        auto own = screen->container.watch(apiProfileNotifierProvider, nullptr, [](const auto&) {});
        stateOf(apiProfileNotifierProvider)(screen->container, States::Data);
        own.cancel();
        settle();
        QVERIFY(screen->container.contains(apiProfileNotifierProvider));
        // The Data set earlier is still there after the cancel, so the notifier was kept along
        // with its state.
        QCOMPARE(screen->container.read(apiProfileNotifierProvider).state, States::Data);

        ProviderContainer& container = screen->container;
        // Deleting the overlay alone ends its watching while the container lives on to be asked.
        // Qt takes a deleted child off its parent's list, so the window does not delete it again.
        delete screen->overlay;
        settle();
        QVERIFY(!container.contains(apiProfileNotifierProvider));
    }

    void followsTheSizeOfItsScreen()
    {
        Screen screen;
        QVERIFY(showActive(screen.window));
        // The window grows from 400 by 300, and the overlay must fill it from the top left corner.
        screen.window.resize(500, 420);
        QCOMPARE(screen.overlay->geometry(), QRect(0, 0, 500, 420));
    }
};

QTEST_MAIN(TestLoadingWidget)
#include "tst_loading_widget.moc"
