/*
 * Checks the sign-in rules in three parts: the messages of the form fields, the stack changes on
 * the way to and from the sign-in page, and the return from the reader view to the staff area. The
 * navigation tests push named routes, call AuthFlow with the top page as context and compare the
 * names left on the stack. User and member-view state is kept in the provider container, and the
 * member view also in the preferences, so tests that change it check both places.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "models/auth_args.h"
#include "providers/shell_state.h"
#include "route/auth_flow.h"
#include "route/root_coordinator.h"
#include "support/fake_platform_services.h"
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/staff_reader_notice.h"

#include <QLabel>

namespace {

// The preference that is stored beside staffMemberViewProvider. Tests set both, since clearing
// just one would leave the two disagreeing.
const QString memberViewKey = QStringLiteral("staff_member_view");

// Selects the validator a fieldChecks row is meant for, so that one table can serve all four.
enum class Check
{
    Email,
    CurrentPassword,
    NewPassword,
    ConfirmPassword
};

User reader()
{
    return User{.id = QStringLiteral("42"), .email = QStringLiteral("sara@example.com")};
}

// Same id and email as reader(), so the staff profile alone is what makes finish() take the other
// path.
User staffMember(bool mustChangePassword)
{
    User user = reader();
    user.staff = StaffProfile{.role = QStringLiteral("owner"), .mustChangePassword = mustChangePassword};
    return user;
}

}  // namespace

// Needed for Check to be a test data column. The macro specialises a Qt template and so has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Check)

class TestAuthFlow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<Navigator> navigator;

    // The stack as given, the last page on top; gives the top page.
    QWidget* openStack(const QStringList& routes)
    {
        for (const QString& route : routes)
            navigator->pushNamed(route);
        return navigator->currentPage();
    }

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<FakePlatformServices>();
        container = std::make_unique<ProviderContainer>();
        navigator = std::make_unique<Navigator>(labelledPage);
    }

    void cleanup()
    {
        // Pages can hold a reference to the container, as the staff notice does, so the navigator
        // goes first and the services last.
        navigator.reset();
        container.reset();
        services.reset();
    }

    // --- field checks

    void fieldChecks_data()
    {
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<std::optional<QString>>("expected");

        // An absent value. In the text column it is a field without any input, and in the expected
        // column it means that the input is accepted.
        const auto none = std::optional<QString>();
        const auto text = [](const char* value) { return std::optional<QString>(QString::fromUtf8(value)); };
        const QString en = QStringLiteral("en");
        const QString ur = QStringLiteral("ur");

        QTest::newRow("email: none") << Check::Email << en << none << none << text("Enter your email address.");
        // A blank email counts as missing, not as malformed, and so gets the first message.
        QTest::newRow("email: blank") << Check::Email << en << text("   ") << none << text("Enter your email address.");
        QTest::newRow("email: blank, Urdu")
            << Check::Email << ur << text("") << none << text("اپنا ای میل ایڈریس درج کریں۔");
        // Outer spaces and line ends are ignored, while the rows below show that white space
        // inside the address is refused.
        QTest::newRow("email: spaces around") << Check::Email << en << text("  sara@example.com \n") << none << none;
        QTest::newRow("email: no full stop after @")
            << Check::Email << en << text("sara@example") << none << text("Enter a valid email address.");
        QTest::newRow("email: invalid, Urdu")
            << Check::Email << ur << text("sara@example") << none << text("درست ای میل ایڈریس درج کریں۔");
        QTest::newRow("email: two @") << Check::Email << en << text("sara@home@example.com") << none
                                      << text("Enter a valid email address.");
        QTest::newRow("email: space inside")
            << Check::Email << en << text("sara khan@example.com") << none << text("Enter a valid email address.");
        QTest::newRow("email: no-break space inside")
            << Check::Email << en << text("sara\u00a0khan@example.com") << none << text("Enter a valid email address.");
        // Each line would be a valid address by itself, so the check has to cover the whole text
        // and not stop at a line end.
        QTest::newRow("email: two lines")
            << Check::Email << en << text("a@b.co\nc@d.co") << none << text("Enter a valid email address.");
        QTest::newRow("email: nothing before @")
            << Check::Email << en << text("@example.com") << none << text("Enter a valid email address.");
        QTest::newRow("email: upper case") << Check::Email << en << text("SARA@EXAMPLE.COM") << none << none;

        QTest::newRow("current: none") << Check::CurrentPassword << en << none << none << text("Password is required.");
        QTest::newRow("current: empty, Urdu")
            << Check::CurrentPassword << ur << text("") << none << text("پاس ورڈ درکار ہے۔");
        // Passwords are not trimmed as emails are: a single space is a password that was entered.
        QTest::newRow("current: spaces count") << Check::CurrentPassword << en << text(" ") << none << none;

        QTest::newRow("new: empty") << Check::NewPassword << en << text("") << none << text("Enter a password.");
        QTest::newRow("new: empty, Urdu") << Check::NewPassword << ur << none << none << text("پاس ورڈ درج کریں۔");
        QTest::newRow("new: 7 characters")
            << Check::NewPassword << en << text("abcdefg") << none << text("Use at least 8 characters.");
        QTest::newRow("new: 7 characters, Urdu")
            << Check::NewPassword << ur << text("abcdefg") << none << text("کم از کم 8 حروف استعمال کریں۔");
        // The lower limit itself is accepted: 7 characters fail and 8 pass.
        QTest::newRow("new: 8 characters") << Check::NewPassword << en << text("abcdefgh") << none << none;
        QTest::newRow("new: 8 spaces") << Check::NewPassword << en << text("        ") << none << none;
        // Length is counted in UTF-16 units. Each of these emoji takes two, so 4 x 2 = 8 just
        // reaches the minimum, while a count of visible characters would give 4 and refuse it.
        QTest::newRow("new: 4 emoji are 8 code units") << Check::NewPassword << en << text("😀😀😀😀") << none << none;

        // An empty repeat also differs from the password, but the request to re-enter it comes
        // before the mismatch message.
        QTest::newRow("confirm: empty") << Check::ConfirmPassword << en << text("") << text("secret-12")
                                        << text("Re-enter your password.");
        QTest::newRow("confirm: empty, Urdu")
            << Check::ConfirmPassword << ur << none << text("secret-12") << text("پاس ورڈ دوبارہ درج کریں۔");
        QTest::newRow("confirm: differs in case")
            << Check::ConfirmPassword << en << text("Secret-12") << text("secret-12") << text("Passwords don’t match.");
        // The repeat is compared exactly, so a trailing space that would be ignored in an email is
        // a mismatch here.
        QTest::newRow("confirm: trailing space") << Check::ConfirmPassword << en << text("secret-12 ")
                                                 << text("secret-12") << text("Passwords don’t match.");
        QTest::newRow("confirm: differs, Urdu")
            << Check::ConfirmPassword << ur << text("x") << text("secret-12") << text("پاس ورڈ ایک جیسے نہیں ہیں۔");
        QTest::newRow("confirm: same") << Check::ConfirmPassword << en << text("secret-12") << text("secret-12")
                                       << none;
    }

    void fieldChecks()
    {
        QFETCH(Check, check);
        QFETCH(QString, language);
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QString>, password);
        QFETCH(std::optional<QString>, expected);
        const AppLocalizations& l10n = AppLocalizations::load(language);

        // Stays empty unless the chosen validator returns a message. The password column is read
        // only by the confirm check.
        std::optional<QString> message;
        switch (check) {
        case Check::Email:
            message = AuthFlow::validateEmail(l10n, text);
            break;
        case Check::CurrentPassword:
            message = AuthFlow::validateCurrentPassword(l10n, text);
            break;
        case Check::NewPassword:
            message = AuthFlow::validateNewPassword(l10n, text);
            break;
        case Check::ConfirmPassword:
            message = AuthFlow::validateConfirmPassword(l10n, text, password);
            break;
        }
        QCOMPARE(message, expected);
    }

    // --- the way to the sign-in page

    void toSignIn_data()
    {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("fromOnboarding");

        // Here the splash lies under other pages and is kept; it is dropped only in the row where
        // it would be the page directly below /login.
        QTest::newRow("from a library page") << QStringList{"/", "/home", "/library_detail"}
                                             << QStringList{"/", "/home", "/library_detail", "/login"} << false;
        // /verify_email, /forgot_password and the old /login are removed before the new /login is
        // pushed, so going back leads straight to the library page.
        QTest::newRow("over sign-in pages above a library page")
            << QStringList{"/home", "/library_detail", "/login", "/forgot_password", "/verify_email"}
            << QStringList{"/home", "/library_detail", "/login"} << false;
        QTest::newRow("splash as the only page") << QStringList{"/"} << QStringList{"/login"} << false;
        // Onboarding stays below and is also reported in the arguments, the one row where
        // fromOnboarding is true.
        QTest::newRow("onboarding below")
            << QStringList{"/onboarding", "/register"} << QStringList{"/onboarding", "/login"} << true;
        // With nothing but sign-in pages there is no page to return to, so /login becomes the
        // whole stack.
        QTest::newRow("first page is a sign-in page")
            << QStringList{"/login", "/forgot_password", "/reset_password"} << QStringList{"/login"} << false;
        QTest::newRow("unnamed page below") << QStringList{"", "/login"} << QStringList{"/login"} << false;
    }

    void toSignIn()
    {
        QFETCH(QStringList, stack);
        QFETCH(QStringList, expected);
        QFETCH(bool, fromOnboarding);
        QWidget* context = openStack(stack);

        AuthFlow::toSignIn(context, QStringLiteral("/events"), QStringLiteral("sara@example.com"));

        QCOMPARE(routeNames(*navigator), expected);
        const auto args = navigator->currentRoute().arguments.value<AuthArgs>();
        // The whole struct is compared, so a field that is not named here must still have its
        // default value.
        QCOMPARE(args,
                 (AuthArgs{.email = QStringLiteral("sara@example.com"),
                           .continueTo = QStringLiteral("/events"),
                           .fromOnboarding = fromOnboarding}));
    }

    // --- where a signed-in user goes

    void finishForAReader_data()
    {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<std::optional<QString>>("continueTo");
        QTest::addColumn<QStringList>("expected");

        const auto none = std::optional<QString>();
        QTest::newRow("back to the library page") << QStringList{"/home", "/library_detail", "/login", "/verify_email"}
                                                  << none << QStringList{"/home", "/library_detail"};
        // The library page stays underneath, so going back from /my_books leads to where the
        // reader was before signing in.
        QTest::newRow("back to the library page, then on")
            << QStringList{"/home", "/library_detail", "/login"} << std::optional<QString>(QStringLiteral("/my_books"))
            << QStringList{"/home", "/library_detail", "/my_books"};
        QTest::newRow("from onboarding") << QStringList{"/onboarding", "/login"} << none << QStringList{"/home"};
        // The splash is not a page to return to. /home takes its place first, and /events goes on
        // top of it.
        QTest::newRow("from the splash, then on")
            << QStringList{"/", "/login"} << std::optional<QString>(QStringLiteral("/events"))
            << QStringList{"/home", "/events"};
        QTest::newRow("sign-in page first") << QStringList{"/login", "/verify_email"} << none << QStringList{"/home"};
    }

    void finishForAReader()
    {
        QFETCH(QStringList, stack);
        QFETCH(std::optional<QString>, continueTo);
        QFETCH(QStringList, expected);
        QWidget* context = openStack(stack);

        AuthFlow::finish(context, *container, reader(), continueTo);

        QCOMPARE(routeNames(*navigator), expected);
        // The user has to be stored as well as the stack changed, or the pages would open without
        // an account.
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(reader()));
    }

    void finishForStaff_data()
    {
        QTest::addColumn<bool>("mustChangePassword");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("password fine") << false << QStringList{"/staff_home"};
        // The staff home is opened in both rows, and the password page goes on top of it rather
        // than in its place.
        QTest::newRow("password must change") << true << QStringList{"/staff_home", "/change_password"};
    }

    void finishForStaff()
    {
        QFETCH(bool, mustChangePassword);
        QFETCH(QStringList, expected);
        // The member view starts switched on in memory and in the preferences, so the checks below
        // prove that signing in turns it off.
        container->set(staffMemberViewProvider, true);
        services->preferences->setBoolean(memberViewKey, true);
        QWidget* context = openStack({"/home", "/library_detail", "/login"});

        // A staff member's continueTo is ignored: /my_books does not appear in either expected
        // stack, and the reader pages below are gone too.
        AuthFlow::finish(context, *container, staffMember(mustChangePassword), QStringLiteral("/my_books"));

        QCOMPARE(routeNames(*navigator), expected);
        // The page takes no argument: it is the one the profile opens.
        QVERIFY(!navigator->currentRoute().arguments.isValid());
        QCOMPARE(container->read(currentUserProvider), std::optional<User>(staffMember(mustChangePassword)));
        QCOMPARE(container->read(staffMemberViewProvider), false);
        // The provider is already false when finish() returns, but the stored preference may be
        // removed a little later, so this check waits.
        QVERIFY(waitUntil([this] { return !services->preferences->contains(memberViewKey); }));
    }

    // --- back to the staff area

    void noticeLeadsBackToTheStaffArea()
    {
        useKitTheme();
        // The notice sits in the reader shell's own stack, inside the root stack.
        navigator = std::make_unique<Navigator>([this](const RouteSettings& route) -> NavigatorPage {
            // Only the shell route gets a nested navigator. The other routes keep plain labelled
            // pages, as in the rest of the tests.
            if (route.name != QStringLiteral("/reader_shell"))
                return labelledPage(route);
            // The inner builder shows the notice for whatever tab is pushed. It reads the
            // container through this each time it runs, so the container has to outlive the shell.
            auto shell = std::make_unique<Navigator>([this](const RouteSettings& tab) -> NavigatorPage {
                return {tab, std::make_unique<StaffReaderNotice>(*container, QStringLiteral("My Books"))};
            });
            shell->pushNamed(QStringLiteral("/my_books"));
            return {route, std::move(shell)};
        });
        container->set(staffMemberViewProvider, true);
        services->preferences->setBoolean(memberViewKey, true);
        openStack({"/staff_home", "/staff_settings", "/reader_shell"});
        // Has to exist before the click. As a local it is destroyed when the test function ends,
        // before cleanup() deletes the navigator it was given.
        RootCoordinator coordinator(*container, navigator.get(), navigator.get());
        // Two levels down: the root's top page is the shell, and the shell's top page is the
        // notice.
        auto* shell = qobject_cast<Navigator*>(navigator->currentPage());
        auto* notice = qobject_cast<StaffReaderNotice*>(shell->currentPage());
        QCOMPARE(notice->title(), QStringLiteral("My Books"));

        // The click leads to the removal of the shell together with the notice, so neither pointer
        // may be used after this.
        notice->messageView()->actionButton()->click();

        // The root stack is what must change, not the shell's own: /staff_settings and the shell
        // both go. The preference is checked without a wait below, so it must be cleared by the
        // time the stack has changed.
        QVERIFY(waitUntil([this] { return routeNames(*navigator) == QStringList{"/staff_home"}; }));
        QCOMPARE(container->read(staffMemberViewProvider), false);
        QVERIFY(!services->preferences->contains(memberViewKey));
    }
};

QTEST_MAIN(TestAuthFlow)
#include "tst_auth_flow.moc"
