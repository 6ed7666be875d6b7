/*
 * Drives the onboarding page in a shown window and checks its layout, its buttons and its Urdu
 * texts. Apart from the route-name test, the tests go through open(), which sizes the window
 * before pushing the route, and then look widgets up by object name on the navigator's current
 * page. The window and the navigator are rebuilt around each test, so a click is judged by the
 * route stack and the onboarding_seen preference it leaves behind.
 */
#include <QtTest>

#include "models/auth_args.h"
#include "support/navigator_test_helpers.h"
#include "support/row_routed_window.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "views/account/sign_in/onboarding_screen.h"
#include "views/account/sign_in/desktop_staff_only_screen.h"
#include "views/account/sign_in/login_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"

#include <QAccessible>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString onboarding = QStringLiteral("/onboarding");

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

// The onboarding through its own route row (its name shows the staff-only notice on
// the desktop), over the rest of the route table, in a shown window.
class TestOnboardingScreen : public QObject
{
    Q_OBJECT

private:
    // Owns the window and the navigator that the raw pointer below borrows; that pointer is valid
    // from init() until cleanup().
    std::unique_ptr<RowRoutedWindow> service;
    Navigator* navigator = nullptr;

    // Searched afresh on each call, because navigation changes the current page. button()
    // dereferences the result, so it needs the onboarding to be the current page.
    OnboardingScreen* screen() const
    {
        return findByName<OnboardingScreen>(navigator->currentPage(), QStringLiteral("onboardingScreen"));
    }
    AppButton* button(const QString& name) const { return screen()->findChild<AppButton*>(name); }
    bool seen() const { return service->services.preferences->contains(QStringLiteral("onboarding_seen")); }

    void open(int width = 480)
    {
        service->window.resize(width, 800);
        navigator->pushNamed(onboarding);
        QVERIFY(screen());
        settle();
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        service = std::make_unique<RowRoutedWindow>(onboarding);
        navigator = service->navigator;
    }

    void cleanup() { service.reset(); }

    void theRouteNameShowsTheStaffOnlyNotice()
    {
        // A second navigator with the plain page factory, free of the special row the window uses.
        // findChild() skips the page itself, hence the cast as the other accepted case.
        Navigator table(service->generator.pageFactory());
        table.pushNamed(onboarding);
        QVERIFY(table.currentPage()->findChild<DesktopStaffOnlyScreen*>()
                || qobject_cast<DesktopStaffOnlyScreen*>(table.currentPage()));
    }

    void sideBySideFrom900_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }

    void sideBySideFrom900()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        open(width);
        QWidget* picture = screen()->findChild<QWidget*>(QStringLiteral("onboardingPicture"));
        QWidget* panel = screen()->findChild<QScrollArea*>(QStringLiteral("onboardingPanel"));
        QCOMPARE(screen()->isWide(), sideBySide);
        if (sideBySide) {
            QCOMPARE(panel->width(), 480);
            // QRect::right() is the last column inside the picture, hence the + 1: in a 900 wide
            // window a picture over x = 0 to 419 meets a 480 wide panel that starts at 420.
            QCOMPARE(picture->geometry().right() + 1, panel->geometry().left());
            QCOMPARE(panel->height(), screen()->height());
        } else {
            QCOMPARE(panel->width(), screen()->width());
            QCOMPARE(picture->geometry().bottom() + 1, panel->geometry().top());
            QVERIFY(picture->height() > 0);
        }
        // Decoration only: assistive technology does not see the picture.
        QVERIFY(QAccessible::queryAccessibleInterface(picture)->state().invisible);
    }

    void actionsStoreTheFlagFirst_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QStringList>("routes");
        // The whole stack expected after the click: the first two buttons push over the
        // onboarding, the two browse buttons replace it.
        QTest::newRow("sign in") << "signInButton" << QStringList{"/onboarding", "/login"};
        QTest::newRow("create account") << "createAccountButton" << QStringList{"/onboarding", "/desktop_staff_only"};
        QTest::newRow("browse") << "browseButton" << QStringList{"/desktop_staff_only"};
        QTest::newRow("browse as guest") << "browseAsGuestButton" << QStringList{"/desktop_staff_only"};
    }

    void actionsStoreTheFlagFirst()
    {
        QFETCH(QString, buttonName);
        QFETCH(QStringList, routes);
        open();
        QVERIFY(!seen());
        bool seenWhenNavigating = false;
        // Connected after open(), so the push of the onboarding itself is not recorded. The lambda
        // reads the preference at the moment the page changes, so a button that navigates first
        // and stores later fails.
        connect(navigator, &Navigator::currentChanged, this, [&] { seenWhenNavigating = seen(); });

        QTest::mouseClick(button(buttonName), Qt::LeftButton);

        QVERIFY(waitUntil([&] { return routeNames(*navigator) == routes; }));
        QVERIFY(seenWhenNavigating);
        if (buttonName == QStringLiteral("signInButton")) {
            const AuthArgs args = navigator->currentRoute().arguments.value<AuthArgs>();
            QVERIFY(args.fromOnboarding);
            // Comparing the whole value also catches any other argument being filled in.
            QCOMPARE(args, AuthArgs{.fromOnboarding = true});
        }
    }

    void urdu()
    {
        // The language must be set before open(), which builds the page with its texts.
        useKitTheme(QStringLiteral("ur"));
        open();
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(button(QStringLiteral("createAccountButton"))->label(), text("اکاؤنٹ بنائیں"));
        QCOMPARE(screen()->findChild<AppLabel*>(QStringLiteral("onboardingTitle"))->text(),
                 text("آپ کی لائبریری،\nآپ کی جیب میں۔"));
        // English-only texts stay English, left to right.
        QCOMPARE(button(QStringLiteral("browseButton"))->label(), QStringLiteral("Browse without an account"));
        QCOMPARE(button(QStringLiteral("browseButton"))->layoutDirection(), Qt::LeftToRight);
    }
};

QTEST_MAIN(TestOnboardingScreen)
#include "tst_onboarding_screen.moc"
