/*
 * Checks how route names and arguments turn into route descriptions and then into widgets. One
 * group of tests feeds names and arguments to the generator and compares the resulting
 * description; another goes to the route table itself and checks each row's argument rule and the
 * class of the screen it builds. The last tests turn descriptions into navigator pages to look at
 * the error text and the sign-in frame. All of them share one provider container, whose server
 * address is pointed at a closed local port before the first test runs.
 */
#include <QtTest>
#include <QApplication>

#include "env/server_address.h"
#include "models/auth_args.h"
#include "models/content_page_type.h"
#include "models/discovery_route_args.h"
#include "models/membership_route_args.h"
#include "models/staff/staff_places.h"
#include "models/staff/staff_copy.h"
#include "models/staff/staff_route_args.h"
#include "route/deep_link_target.h"
#include "route/desktop_auth_frame.h"
#include "route/error_page.h"
#include "route/route_generator.h"
#include "route/route_table.h"
#include "support/fake_platform_services.h"
#include "support/network_helpers.h"
#include "toolkit/provider.h"
#include "views/account/sign_in/desktop_staff_only_screen.h"
#include "widgets/app_label.h"

using Kind = RouteDescription::Kind;
// Lets a Kind travel as a column of a data table: addColumn and QFETCH go through Qt's metatype
// system.
Q_DECLARE_METATYPE(RouteDescription::Kind)

namespace {

// One line of the hand-written copy of the route table. It is kept apart from the table so that a
// changed rule or type there fails a test instead of changing the expectation with it.
struct ExpectedRule
{
    QString name;
    ArgumentRule rule;
    // An invalid type stands for a row that names no single argument type, as with Ignored and
    // Splash.
    QMetaType type;
};

// The argument rule of every route, written out once.
const QList<ExpectedRule>& expectedRules()
{
    using R = ArgumentRule;
    // A default-constructed QMetaType is invalid, which is what such a row's argumentType is
    // compared with.
    static const QMetaType untyped;
    // Built on the first call and handed out by reference after that. A new route needs a line
    // here too, or everyRouteHasItsRuleWrittenOut fails.
    static const QList<ExpectedRule> rules{
        {QStringLiteral("/"), R::Splash, untyped},
        {QStringLiteral("/onboarding"), R::Ignored, untyped},
        {QStringLiteral("/login"), R::Defaulted, QMetaType::fromType<AuthArgs>()},
        {QStringLiteral("/register"), R::Defaulted, QMetaType::fromType<AuthArgs>()},
        {QStringLiteral("/verify_email"), R::Defaulted, QMetaType::fromType<AuthArgs>()},
        {QStringLiteral("/forgot_password"), R::Defaulted, QMetaType::fromType<AuthArgs>()},
        {QStringLiteral("/reset_password"), R::Defaulted, QMetaType::fromType<AuthArgs>()},
        {QStringLiteral("/change_password"), R::Ignored, untyped},
        {QStringLiteral("/home"), R::Ignored, untyped},
        {QStringLiteral("/library_directory"), R::Ignored, untyped},
        {QStringLiteral("/area_selection"), R::OrNone, QMetaType::fromType<QString>()},
        {QStringLiteral("/location_unavailable"), R::Ignored, untyped},
        {QStringLiteral("/feedback"), R::Defaulted, QMetaType::fromType<FeedbackArgs>()},
        {QStringLiteral("/content_page"), R::Defaulted, QMetaType::fromType<ContentPageType>()},
        {QStringLiteral("/library_detail"), R::Identifier, QMetaType::fromType<qint64>()},
        {QStringLiteral("/book_detail"), R::AnyValue, QMetaType::fromType<QString>()},
        {QStringLiteral("/books"), R::Defaulted, QMetaType::fromType<BooksArgs>()},
        {QStringLiteral("/marketplace"), R::Ignored, untyped},
        {QStringLiteral("/marketplace_listing"), R::Identifier, QMetaType::fromType<qint64>()},
        {QStringLiteral("/request_owner"), R::Ignored, untyped},
        {QStringLiteral("/event_detail"), R::Identifier, QMetaType::fromType<qint64>()},
        {QStringLiteral("/my_registrations"), R::Ignored, untyped},
        {QStringLiteral("/notifications"), R::Ignored, untyped},
        {QStringLiteral("/membership_card"), R::Required, QMetaType::fromType<MembershipCardArgs>()},
        {QStringLiteral("/subscribe"), R::Required, QMetaType::fromType<SubscribeArgs>()},
        {QStringLiteral("/staff_home"), R::Ignored, untyped},
        {QStringLiteral("/staff_profile"), R::Ignored, untyped},
        {QStringLiteral("/staff_library_detail"), R::Identifier, QMetaType::fromType<qint64>()},
        {QStringLiteral("/staff_library_form"), R::OrNone, QMetaType::fromType<StaffManagedLibrary>()},
        {QStringLiteral("/staff_room"), R::Required, QMetaType::fromType<StaffRoomArgs>()},
        {QStringLiteral("/staff_place_form"), R::Required, QMetaType::fromType<StaffPlaceFormArgs>()},
        {QStringLiteral("/staff_revenue"), R::Ignored, untyped},
        {QStringLiteral("/staff_send_notification"), R::Ignored, untyped},
        {QStringLiteral("/staff_scan"), R::Defaulted, QMetaType::fromType<StaffScanArgs>()},
        {QStringLiteral("/staff_copy"), R::Required, QMetaType::fromType<StaffCopyArgs>()},
        {QStringLiteral("/staff_issue"), R::Required, QMetaType::fromType<StaffCopy>()},
        {QStringLiteral("/staff_add_copy"), R::Ignored, untyped},
        {QStringLiteral("/staff_members"), R::Ignored, untyped},
    };
    // The list is static, so the reference stays good after the call and callers can loop over it
    // directly.
    return rules;
}

}  // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace. The rule column of everyRowKeepsItsArgumentRule depends on it.
Q_DECLARE_METATYPE(ArgumentRule)

class TestRouteGenerator : public QObject
{
    Q_OBJECT
    FakePlatformServices services;

    // An argument the row takes: an instance of its type, an id, or any text.
    static QVariant acceptedArgument(const RouteRow& row)
    {
        // Ids get a value of their own here; the other typed rules are content with a default-made
        // instance of their type.
        switch (row.rule) {
        case ArgumentRule::Identifier:
            // A plain int, not the qint64 the row declares: the row's own conversion is left to do
            // its part.
            return QVariant(7);
        case ArgumentRule::AnyValue:
            return QVariant(QStringLiteral("7"));
        default:
            // Gives a default-constructed value of the row's type. A row without a type, such as
            // an Ignored one or the splash, gets an invalid QVariant, meaning no argument.
            return row.argumentType.isValid() ? QVariant(row.argumentType) : QVariant();
        }
    }

    // Must stay ahead of routes, which takes it in its initialiser: members are built in the order
    // they are declared and destroyed in reverse.
    ProviderContainer container;
    RouteGenerator routes{container};

private Q_SLOTS:
    // The screens built here ask the service for their data; nobody answers.
    void initTestCase() { container.read(serverAddressProvider)->useServerBaseUrl(closedLoopbackBaseUrl()); }

    // Each row is one request and the description expected for it. Error rows leave the recorded
    // name and the screen empty.
    void table_data()
    {
        // The values streamed into each row below must follow this order and these types; string
        // literals are taken as QString.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("recordedName");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariant>("screenArgument");
        QTest::addColumn<bool>("framed");

        // An invalid QVariant serves on both sides: as a request without an argument and as a
        // screen opened without one.
        const QVariant none;
        // An id may come as a number or as text; 12 and "12" must both reach the screen as the
        // number 12.
        QTest::newRow("library id integer") << "/library_detail" << QVariant(12) << Kind::Screen << "/library_detail"
                                            << "LibraryDetailScreen" << QVariant(qint64(12)) << false;
        QTest::newRow("library id text") << "/library_detail" << QVariant(QStringLiteral("12")) << Kind::Screen
                                         << "/library_detail"
                                         << "LibraryDetailScreen" << QVariant(qint64(12)) << false;
        // Text that is not a number is refused rather than read as 0.
        QTest::newRow("library id letters") << "/library_detail" << QVariant(QStringLiteral("abc")) << Kind::Error << ""
                                            << "" << none << false;
        // A fraction is refused too, not cut down to 12.
        QTest::newRow("library id decimal") << "/library_detail" << QVariant(12.5) << Kind::Error << ""
                                            << "" << none << false;
        QTest::newRow("library id missing") << "/library_detail" << none << Kind::Error << ""
                                            << "" << none << false;
        // This route takes its id as text, so the number 42 reaches the screen as "42". Only a
        // missing argument is an error.
        QTest::newRow("book id integer becomes text")
            << "/book_detail" << QVariant(42) << Kind::Screen << "/book_detail"
            << "BookDetailScreen" << QVariant(QStringLiteral("42")) << false;
        QTest::newRow("book id missing") << "/book_detail" << none << Kind::Error << ""
                                         << "" << none << false;
        // A Required route wants a value of its own type, so a bare id is as wrong as nothing at
        // all.
        QTest::newRow("issue needs a copy") << "/staff_issue" << QVariant(7) << Kind::Error << ""
                                            << "" << none << false;
        // An empty copy is enough: the rule goes by the argument's type, not by what it holds.
        QTest::newRow("issue with a copy")
            << "/staff_issue" << QVariant::fromValue(StaffCopy{}) << Kind::Screen << "/staff_issue"
            << "StaffIssueScreen" << QVariant::fromValue(StaffCopy{}) << false;
        // The other Required routes, each opened without an argument. The route's name doubles as
        // the row's tag.
        for (const char* required :
             {"/membership_card", "/subscribe", "/staff_room", "/staff_place_form", "/staff_copy"})
            QTest::newRow(required) << required << none << Kind::Error << ""
                                    << "" << none << false;
        // The text is not a ContentPageType, so the Defaulted rule puts the default page in its
        // place. The word "terms" is not looked up.
        QTest::newRow("content page from text is about")
            << "/content_page" << QVariant(QStringLiteral("terms")) << Kind::Screen << "/content_page"
            << "ContentPageScreen" << QVariant::fromValue(ContentPageType::About) << false;
        QTest::newRow("scan without argument") << "/staff_scan" << none << Kind::Screen << "/staff_scan"
                                               << "StaffScanScreen" << QVariant::fromValue(StaffScanArgs{}) << false;
        QTest::newRow("area text") << "/area_selection" << QVariant(QStringLiteral("Lahore")) << Kind::Screen
                                   << "/area_selection"
                                   << "AreaSelectionScreen" << QVariant(QStringLiteral("Lahore")) << false;
        // An OrNone route drops an argument of another type and still opens. QVariant could turn 3
        // into "3", but that must not happen here.
        QTest::newRow("area other kind") << "/area_selection" << QVariant(3) << Kind::Screen << "/area_selection"
                                         << "AreaSelectionScreen" << none << false;
        // Defaulted without an argument: the screen gets default AuthArgs, not an empty variant.
        QTest::newRow("login framed with default args") << "/login" << none << Kind::Screen << "/login"
                                                        << "LoginScreen" << QVariant::fromValue(AuthArgs{}) << true;
        QTest::newRow("password change ignores an argument")
            << "/change_password" << QVariant(true) << Kind::Screen << "/change_password"
            << "ChangePasswordScreen" << none << false;
        QTest::newRow("staff home never framed") << "/staff_home" << none << Kind::Screen << "/staff_home"
                                                 << "StaffShellScreen" << none << false;
        // These names are in the route table, yet the generator answers them with the staff-only
        // notice. The description records the notice's name instead of the requested one, and the
        // argument 5 is dropped.
        for (const char* readerEntry : {"/home", "/onboarding", "/register"})
            QTest::newRow(readerEntry) << readerEntry << QVariant(5) << Kind::Screen << "/desktop_staff_only"
                                       << "DesktopStaffOnlyScreen" << none << true;
        // The name recorded by the rows above cannot be asked for directly; it is no row of the
        // table.
        QTest::newRow("notice by name is no route") << "/desktop_staff_only" << none << Kind::Error << ""
                                                    << "" << none << false;
        QTest::newRow("names are case-sensitive") << "/Login" << none << Kind::Error << ""
                                                  << "" << none << false;
        // A public link names no screen. Its parsed target travels in screenArgument, and the
        // recorded name stays empty.
        QTest::newRow("events link") << "/events" << none << Kind::PublicLink << ""
                                     << "" << QVariant::fromValue(DeepLinkTarget{DeepLinkKind::Events}) << false;
        // The token comes from the link's path and the email from its query, with %40 decoded to
        // @.
        AuthArgs reset;
        reset.token = QStringLiteral("abc");
        reset.email = QStringLiteral("a@b.pk");
        // The recorded name is the route's, with an underscore, not the link's with its hyphen, so
        // the token does not end up in it.
        QTest::newRow("reset link") << "/reset-password/abc?email=a%40b.pk" << none << Kind::ResetLink
                                    << "/reset_password"
                                    << "" << QVariant::fromValue(reset) << true;
    }

    void table()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, argument);
        QFETCH(Kind, kind);
        QFETCH(QString, recordedName);
        QFETCH(QString, screen);
        QFETCH(QVariant, screenArgument);
        QFETCH(bool, framed);

        // The braces build the route settings from the name and argument, just as a navigation
        // request would carry them.
        const RouteDescription route = routes.generateRoute({name, argument});
        QCOMPARE(route.kind, kind);
        QCOMPARE(route.name, recordedName);
        QCOMPARE(route.framed, framed);
        // An error has no screen to compare. Its text quotes the requested name, which the empty
        // route.name no longer tells.
        if (kind == Kind::Error) {
            QCOMPARE(route.errorText, QStringLiteral("No route defined for \"%1\"").arg(name));
            return;
        }
        QCOMPARE(route.screen, screen);
        QCOMPARE(route.screenArgument, screenArgument);
    }

    // Every row's argument rule and type, as written out above rather than read from the
    // table, tried with no argument, one of its type and one of another kind.
    void everyRowKeepsItsArgumentRule_data()
    {
        // The type column holds the QMetaType itself, so an untyped rule can be passed along as an
        // invalid one.
        QTest::addColumn<QString>("name");
        QTest::addColumn<ArgumentRule>("rule");
        QTest::addColumn<QMetaType>("type");
        for (const ExpectedRule& expected : expectedRules())
            QTest::newRow(qPrintable(expected.name)) << expected.name << expected.rule << expected.type;
    }
    void everyRowKeepsItsArgumentRule()
    {
        QFETCH(QString, name);
        QFETCH(ArgumentRule, rule);
        QFETCH(QMetaType, type);
        const RouteRow* row = findRoute(name);
        // A failed check returns from the test at once, so row is not dereferenced below when the
        // name is unknown.
        QVERIFY(row);
        // Once these two comparisons hold, the written-out rule and the row's agree, and the
        // switch below checks that the row behaves as its rule says.
        QCOMPARE(row->rule, rule);
        QCOMPARE(row->argumentType, type);

        const QVariant none;
        const QVariant otherKind(true);  // never a route's own type, nor a number
        const QVariant ownType = type.isValid() ? QVariant(type) : QVariant();
        // Two kinds of "nothing" must be kept apart: nullopt means the argument is refused and the
        // route is an error, while an optional holding an invalid QVariant means the screen opens
        // without an argument.
        const std::optional<QVariant> withNone = row->screenArgument(none);
        const std::optional<QVariant> withOtherKind = row->screenArgument(otherKind);
        switch (rule) {
        case ArgumentRule::Ignored:
            QCOMPARE(withNone, std::optional(none));
            QCOMPARE(withOtherKind, std::optional(none));
            return;
        case ArgumentRule::Defaulted:
            // Both results are dereferenced next, so they have to hold a value first.
            QVERIFY(withNone && withOtherKind);
            QCOMPARE(withNone->metaType(), type);
            QCOMPARE(withOtherKind->metaType(), type);
            // A refusal becomes an invalid variant through value_or, so it fails this comparison
            // of types instead of reading an empty optional.
            QCOMPARE(row->screenArgument(ownType).value_or(none).metaType(), type);
            return;
        case ArgumentRule::Required:
            QCOMPARE(withNone, std::nullopt);
            QCOMPARE(withOtherKind, std::nullopt);
            QCOMPARE(row->screenArgument(ownType).value_or(none).metaType(), type);
            return;
        // Differs from Required only in what happens to a missing or foreign argument: it becomes
        // no argument instead of an error.
        case ArgumentRule::OrNone:
            QCOMPARE(withNone, std::optional(none));
            QCOMPARE(withOtherKind, std::optional(none));
            QCOMPARE(row->screenArgument(ownType).value_or(none).metaType(), type);
            return;
        // QVariant by itself would convert true to 1, so the refusal has to come from the row
        // looking at the kind of value before converting it.
        case ArgumentRule::Identifier:
            QCOMPARE(withNone, std::nullopt);
            QCOMPARE(withOtherKind, std::nullopt);
            QCOMPARE(row->screenArgument(QVariant(QStringLiteral("12"))), std::optional(QVariant(qint64(12))));
            return;
        // Anything present is turned into text, so even true is taken, as "true".
        case ArgumentRule::AnyValue:
            QCOMPARE(withNone, std::nullopt);
            QCOMPARE(withOtherKind, std::optional(QVariant(QStringLiteral("true"))));
            return;
        // The splash takes either of two types, sign-in arguments or a link's target, which is why
        // its row names no single one. Anything else is dropped and the splash still opens.
        case ArgumentRule::Splash:
            QCOMPARE(withNone, std::optional(none));
            QCOMPARE(withOtherKind, std::optional(none));
            QCOMPARE(row->screenArgument(QVariant::fromValue(AuthArgs{})).value_or(none).metaType(),
                     QMetaType::fromType<AuthArgs>());
            QCOMPARE(row->screenArgument(QVariant::fromValue(DeepLinkTarget{DeepLinkKind::Events}))
                         .value_or(none)
                         .metaType(),
                     QMetaType::fromType<DeepLinkTarget>());
            return;
        }
        // Every case above returns, so this is reached only by a rule that was added without a
        // case here.
        QFAIL("a rule this test does not know");
    }

    // The written-out rules name every route there is, and no other.
    void everyRouteHasItsRuleWrittenOut()
    {
        QStringList written;
        for (const ExpectedRule& expected : expectedRules())
            written.append(expected.name);
        // Hides the generator member of the same name within this test.
        QStringList routes;
        for (const RouteRow& row : routeTable())
            routes.append(row.name);
        // List comparison minds the order, and the order of rows is of no interest here. Sorting
        // keeps duplicates, so a name written twice still shows up as a difference.
        written.sort();
        routes.sort();
        QCOMPARE(routes, written);
    }

    // Covers a start without a link, with a full address and with a bare path. In each case the
    // link must end up as the splash's argument, not as a page of its own.
    void initialRouteIsAlwaysTheSplash_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("argumentType");
        // UnknownType is the type id of an invalid QVariant: a plain start hands the splash no
        // argument.
        QTest::newRow("plain start") << "/" << int(QMetaType::UnknownType);
        QTest::newRow("reset link") << "https://zarvo.app/reset-password/tok" << QMetaType::fromType<AuthArgs>().id();
        QTest::newRow("public link") << "/explore/events/5" << QMetaType::fromType<DeepLinkTarget>().id();
    }

    void initialRouteIsAlwaysTheSplash()
    {
        QFETCH(QString, link);
        QFETCH(int, argumentType);
        const QList<RouteDescription> initial = routes.generateInitialRoutes(link);
        // Checked ahead of first(), which must not be called on an empty list.
        QCOMPARE(initial.size(), 1);
        QCOMPARE(initial.first().name, QStringLiteral("/"));
        QCOMPARE(initial.first().screen, QStringLiteral("SplashScreen"));
        // Only the type is compared; what the link's parts turn into is checked in table().
        QCOMPARE(initial.first().screenArgument.metaType().id(), argumentType);
    }

    // Every row of the table opens its own screen: a typo in a class name cannot hide
    // behind a fallback.
    void everyRowBuildsItsScreen_data()
    {
        QTest::addColumn<QString>("name");
        for (const RouteRow& row : routeTable())
            QTest::newRow(qPrintable(row.name)) << row.name;
    }

    void everyRowBuildsItsScreen()
    {
        QFETCH(QString, name);
        const RouteRow* row = findRoute(name);
        QVERIFY(row);
        // Goes through the row's own conversion, so build gets the argument in the form it would
        // have in the program: the int 7 as a qint64, for example.
        const std::optional<QVariant> argument = row->screenArgument(acceptedArgument(*row));
        QVERIFY(argument);

        // The page has no parent, so the pointer owns it. It has to live through the window check
        // below and is deleted when the test ends.
        const std::unique_ptr<QWidget> page = row->build(container, *argument);
        QVERIFY(page);
        // Building a page shows nothing by itself: a part shown before it had a parent
        // would open as a window of its own and take the focus from the program's.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(QString::fromLatin1(window->metaObject()->className())));
        // className gives the most derived class that has Q_OBJECT. A screen without the macro
        // would answer with its base's name and fail here.
        QCOMPARE(QString::fromLatin1(page->metaObject()->className()), row->screen);
    }

    void errorPageShowsTheRequestedName()
    {
        NavigatorPage page = routes.makePage(routes.generateRoute({QStringLiteral("/nowhere"), {}}));
        // The page carries no route name, as in the error rows of table(), so the requested name
        // is found only in the text.
        QVERIFY(page.settings.name.isEmpty());
        auto* text = page.widget->findChild<AppLabel*>(QStringLiteral("errorText"));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("No route defined for \"/nowhere\""));
    }

    // The two widths sit on either side of the limit: 900 is the first that gets the card.
    void signInPagesSitInACardOnlyOnWideWindows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("framed");
        QTest::newRow("899 wide") << 899 << false;
        QTest::newRow("900 wide") << 900 << true;
    }

    void signInPagesSitInACardOnlyOnWideWindows()
    {
        QFETCH(int, width);
        QFETCH(bool, framed);
        // /home is answered with the staff-only notice, which is a framed route and takes no
        // argument.
        NavigatorPage page = routes.makePage(routes.generateRoute({QStringLiteral("/home"), {}}));
        auto* frame = qobject_cast<DesktopAuthFrame*>(page.widget.get());
        QVERIFY(frame);
        QVERIFY(qobject_cast<DesktopStaffOnlyScreen*>(frame->child()));
        // Sized before it is shown, so the first layout already works with the width under test.
        frame->resize(width, 800);
        frame->show();
        QCOMPARE(frame->isFramed(), framed);
        if (framed) {
            QCOMPARE(frame->child()->width(), 520);
            // QRect's right() is left + width - 1, hence the extra 1. With a window 900 wide and a
            // card of 520, the left edge is at 190 and right() is 709, and 900 - 709 - 1 is 190
            // again: the card is centred.
            QCOMPARE(frame->child()->geometry().left(), width - frame->child()->geometry().right() - 1);
        } else {
            // Below the limit the screen fills the frame to its edges, with no margin.
            QCOMPARE(frame->child()->geometry(), frame->rect());
        }
    }
};

// Supplies main with the QApplication that the widgets built above need.
QTEST_MAIN(TestRouteGenerator)
#include "tst_route_generator.moc"
