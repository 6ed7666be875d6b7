#include <QtTest>

#include "providers/account_state.h"
#include "providers/membership_activity_state.h"
#include "providers/owner_application_state.h"
#include "providers/sign_in_state.h"
#include "providers/staff_state.h"
#include "support/fake_platform_services.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "views/common/busy_overlay.h"
#include "widgets/buttons.h"
#include "widgets/loading_widget.h"

#include <QLineEdit>

#include <functional>

namespace {

using SetState = std::function<void(ProviderContainer&, States)>;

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
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    AppButton* button = new AppButton(QStringLiteral("Save"), AppButtonStyle::Primary, &window);
    LoadingWidget* overlay = addBusyOverlay(container, &window);
    int clicks = 0;

    Screen()
    {
        window.resize(400, 300);
        field->setGeometry(10, 10, 200, 30);
        button->setGeometry(10, 60, 200, 40);
        QObject::connect(button, &QAbstractButton::clicked, &window, [this] { ++clicks; });
    }
};

}  // namespace

Q_DECLARE_METATYPE(SetState)

class TestLoadingWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    void coversWhileAWatchedRequestLoads_data()
    {
        QTest::addColumn<SetState>("setState");
        QTest::addColumn<bool>("covers");
        QTest::newRow("sign-in") << stateOf(apiAuthNotifierProvider) << true;
        QTest::newRow("my books") << stateOf(apiMyBooksNotifierProvider) << true;
        QTest::newRow("my libraries") << stateOf(apiMyLibrariesNotifierProvider) << true;
        QTest::newRow("profile") << stateOf(apiProfileNotifierProvider) << true;
        QTest::newRow("owner application") << stateOf(apiRequestOwnerNotifierProvider) << true;
        QTest::newRow("staff dashboard") << stateOf(apiStaffDashboardNotifierProvider) << false;
    }

    void coversWhileAWatchedRequestLoads()
    {
        QFETCH(SetState, setState);
        QFETCH(bool, covers);
        Screen screen;
        QVERIFY(showActive(screen.window));
        screen.field->setFocus();

        setState(screen.container, States::Loading);
        QCOMPARE(screen.overlay->isVisible(), covers);
        QCOMPARE(screen.overlay->isLoading(), covers);

        // Neither typing nor tabbing back into the field reaches it.
        for (int tab = 0; tab < 2; ++tab) {
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : &screen.window, QStringLiteral("a"));
            if (covers)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen.window, Qt::Key_Tab);
        }
        QTest::mouseClick(screen.button, Qt::LeftButton);
        QCOMPARE(screen.field->text(), covers ? QString() : QStringLiteral("aa"));
        QCOMPARE(screen.clicks, covers ? 0 : 1);

        setState(screen.container, States::Error);
        QVERIFY2(!screen.overlay->isVisible(), "the overlay goes at once");
        QTest::mouseClick(screen.button, Qt::LeftButton);
        QCOMPARE(screen.clicks, covers ? 1 : 2);
    }

    void staysUntilTheLastRequestEnds()
    {
        Screen screen;
        QVERIFY(showActive(screen.window));
        stateOf(apiAuthNotifierProvider)(screen.container, States::Loading);
        stateOf(apiProfileNotifierProvider)(screen.container, States::Loading);

        stateOf(apiAuthNotifierProvider)(screen.container, States::Data);
        QVERIFY(screen.overlay->isVisible());
        QVERIFY(!screen.button->isEnabled());

        stateOf(apiProfileNotifierProvider)(screen.container, States::Idle);
        QVERIFY(!screen.overlay->isVisible());
        QVERIFY(screen.button->isEnabled());
        QVERIFY(screen.field->isEnabled());
    }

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

    void followsTheSizeOfItsScreen()
    {
        Screen screen;
        QVERIFY(showActive(screen.window));
        screen.window.resize(500, 420);
        QCOMPARE(screen.overlay->geometry(), QRect(0, 0, 500, 420));
    }
};

QTEST_MAIN(TestLoadingWidget)
#include "tst_loading_widget.moc"
