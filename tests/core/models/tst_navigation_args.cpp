/*
 * Checks the auth argument record in three uses: copying it with some fields replaced, cutting it
 * down to its journey and carrying it in a QVariant. The helper everything() gives the fields it
 * sets values that differ from the defaults, so one that is lost or wrongly kept shows up in a
 * comparison.
 */
#include <QtTest>

#include "models/auth_args.h"
#include "models/content_page_type.h"

namespace {

AuthArgs everything()
{
    AuthArgs args;
    args.email = QStringLiteral("sara@example.com");
    args.password = QStringLiteral("secret-1");
    args.token = QStringLiteral("reset-9");
    args.codeJustSent = true;
    args.continueTo = QStringLiteral("/events");
    args.forPasswordReset = true;
    args.fromOnboarding = true;
    return args;
}

}  // namespace

class TestNavigationArgs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyWithReplacesOnlyWhatIsGiven()
    {
        const AuthArgs args = everything();
        QCOMPARE(args.copyWith({}), args);

        // The flag goes from true to false, so copyWith has to tell a given false from a field
        // that was not given.
        const AuthArgs changed = args.copyWith({.email = QStringLiteral("new@example.com"), .codeJustSent = false});
        QCOMPARE(changed.email, std::optional<QString>(QStringLiteral("new@example.com")));
        QCOMPARE(changed.codeJustSent, false);
        QCOMPARE(changed.password, args.password);
        QCOMPARE(changed.token, args.token);
        QCOMPARE(changed.forPasswordReset, true);
        QCOMPARE(changed.continueTo, args.continueTo);
        QCOMPARE(changed.fromOnboarding, true);
    }

    void journeyKeepsOnlyWhereTheFlowCameFromAndLeads()
    {
        // Everything left unset here must be back at its default after journey(), the email,
        // password and token included.
        AuthArgs expected;
        expected.continueTo = QStringLiteral("/events");
        expected.fromOnboarding = true;
        QCOMPARE(everything().journey(), expected);
        QCOMPARE(AuthArgs().journey(), AuthArgs());
    }

    void argumentsTravelInRouteVariants()
    {
        const QVariant auth = QVariant::fromValue(everything());
        QVERIFY(auth.canConvert<AuthArgs>());
        QCOMPARE(auth.value<AuthArgs>(), everything());
        // An unrelated value such as a number must be refused, not turned into default arguments.
        QVERIFY(!QVariant(5).canConvert<AuthArgs>());

        const QVariant page = QVariant::fromValue(ContentPageType::Privacy);
        QCOMPARE(page.value<ContentPageType>(), ContentPageType::Privacy);
    }
};

QTEST_GUILESS_MAIN(TestNavigationArgs)
#include "tst_navigation_args.moc"
