/*
 * Turns a route name with its argument into a description, and a description into a page widget.
 * Staff-only names are caught first; other names go through the static table, then through the
 * link parsers, and end at the error route when nothing matches. A row's rule decides which
 * argument the screen gets or whether the request fails. Building is a separate step, which also
 * wraps framed pages, and the page factory joins the two for the navigator. Descriptions hold
 * plain values, so they can be made and inspected without creating a widget.
 */
#include "route/route_generator.h"

#include "models/auth_args.h"
#include "models/content_page_type.h"
#include "models/discovery_route_args.h"
#include "models/membership_route_args.h"
#include "models/staff/staff_copy.h"
#include "models/staff/staff_places.h"
#include "models/staff/staff_route_args.h"
#include "route/deep_link_target.h"
#include "route/desktop_auth_frame.h"
#include "route/error_page.h"
#include "route/deep_links.h"
#include "route/public_link_pages.h"
#include "route/route_names.h"
#include "route/screens.h"

#include <QHash>

#include <optional>

namespace {

// How a route treats its argument.
enum class Rule
{
    Ignored,     // the argument is ignored
    Defaulted,   // an instance of the type, else the default
    Required,    // an instance of the type, else the error route
    OrNone,      // an instance of the type, else none
    Identifier,  // an integer, or text that parses as one; else the error route
    AnyValue,    // anything but none, given to the screen as text
    Splash,      // AuthArgs or DeepLinkTarget or none
};

struct Row
{
    Rule rule = Rule::Ignored;
    // Compared for equality with the argument's type: a value that could merely be converted does
    // not match. Rows made by plain() leave it invalid.
    QMetaType type;
    // Filled for Defaulted rows and left invalid for the others.
    QVariant defaultValue;
    QString screen;
};

// Builds a row whose rule checks for a T. The default value matters under Rule::Defaulted alone;
// without one given, a default-constructed T is used, so T must be default-constructible and known
// to QMetaType.
template <class T>
Row row(Rule rule, const char* screen, T defaultValue = T())
{
    return Row{rule, QMetaType::fromType<T>(),
               rule == Rule::Defaulted ? QVariant::fromValue(defaultValue) : QVariant(), QString::fromLatin1(screen)};
}
// A row without a type. It suits the rules that never read row.type: Ignored, Identifier, AnyValue
// and Splash.
Row plain(Rule rule, const char* screen) { return Row{rule, QMetaType(), QVariant(), QString::fromLatin1(screen)}; }

// Built on the first call and shared from then on. Names match exactly, and a name that
// isStaffOnlyName() accepts is answered by generateRoute() before this table is asked. The screen
// texts are the keys that buildScreen() looks up, so both sides must be changed together.
const QHash<QString, Row>& table()
{
    static const QHash<QString, Row> rows = {
        {QStringLiteral("/"), plain(Rule::Splash, "SplashScreen")},
        {QStringLiteral("/onboarding"), plain(Rule::Ignored, "OnboardingScreen")},
        {QStringLiteral("/login"), row<AuthArgs>(Rule::Defaulted, "LoginScreen")},
        {QStringLiteral("/register"), row<AuthArgs>(Rule::Defaulted, "RegisterScreen")},
        {QStringLiteral("/verify_email"), row<AuthArgs>(Rule::Defaulted, "EmailVerificationScreen")},
        {QStringLiteral("/forgot_password"), row<AuthArgs>(Rule::Defaulted, "ForgotPasswordScreen")},
        {QStringLiteral("/reset_password"), row<AuthArgs>(Rule::Defaulted, "ResetPasswordScreen")},
        {QStringLiteral("/change_password"), plain(Rule::Ignored, "ChangePasswordScreen")},
        {QStringLiteral("/home"), plain(Rule::Ignored, "MainShellScreen")},
        {QStringLiteral("/library_directory"), plain(Rule::Ignored, "LibraryDirectoryScreen")},
        {QStringLiteral("/area_selection"), row<QString>(Rule::OrNone, "AreaSelectionScreen")},
        {QStringLiteral("/location_unavailable"), plain(Rule::Ignored, "LocationUnavailableScreen")},
        {QStringLiteral("/feedback"), row<FeedbackArgs>(Rule::Defaulted, "FeedbackScreen")},
        {QStringLiteral("/content_page"), row<ContentPageType>(Rule::Defaulted, "ContentPageScreen", ContentPageType::About)},
        {QStringLiteral("/library_detail"), plain(Rule::Identifier, "LibraryDetailScreen")},
        {QStringLiteral("/book_detail"), plain(Rule::AnyValue, "BookDetailScreen")},
        {QStringLiteral("/books"), row<BooksArgs>(Rule::Defaulted, "BooksScreen")},
        {QStringLiteral("/marketplace"), plain(Rule::Ignored, "MarketplaceScreen")},
        {QStringLiteral("/marketplace_listing"), plain(Rule::Identifier, "ListingDetailScreen")},
        {QStringLiteral("/request_owner"), plain(Rule::Ignored, "RequestOwnerScreen")},
        {QStringLiteral("/event_detail"), plain(Rule::Identifier, "EventDetailScreen")},
        {QStringLiteral("/my_registrations"), plain(Rule::Ignored, "MyRegistrationsScreen")},
        {QStringLiteral("/notifications"), plain(Rule::Ignored, "NotificationsScreen")},
        {QStringLiteral("/membership_card"), row<MembershipCardArgs>(Rule::Required, "MembershipCardScreen")},
        {QStringLiteral("/subscribe"), row<SubscribeArgs>(Rule::Required, "SubscribeScreen")},
        {QStringLiteral("/staff_home"), plain(Rule::Ignored, "StaffShellScreen")},
        {QStringLiteral("/staff_profile"), plain(Rule::Ignored, "StaffProfileScreen")},
        {QStringLiteral("/staff_library_detail"), plain(Rule::Identifier, "StaffLibraryDetailScreen")},
        {QStringLiteral("/staff_library_form"), row<StaffManagedLibrary>(Rule::OrNone, "StaffLibraryFormScreen")},
        {QStringLiteral("/staff_room"), row<StaffRoomArgs>(Rule::Required, "StaffRoomScreen")},
        {QStringLiteral("/staff_place_form"), row<StaffPlaceFormArgs>(Rule::Required, "StaffPlaceFormScreen")},
        {QStringLiteral("/staff_revenue"), plain(Rule::Ignored, "StaffRevenueScreen")},
        {QStringLiteral("/staff_send_notification"), plain(Rule::Ignored, "StaffSendNotificationScreen")},
        {QStringLiteral("/staff_scan"), row<StaffScanArgs>(Rule::Defaulted, "StaffScanScreen")},
        {QStringLiteral("/staff_copy"), row<StaffCopyArgs>(Rule::Required, "StaffCopyScreen")},
        {QStringLiteral("/staff_issue"), row<StaffCopy>(Rule::Required, "StaffIssueScreen")},
        {QStringLiteral("/staff_add_copy"), plain(Rule::Ignored, "StaffAddCopyScreen")},
        {QStringLiteral("/staff_members"), plain(Rule::Ignored, "StaffMembersScreen")},
    };
    return rows;
}

bool isStaffOnlyName(const QString& name)
{
    return name == RouteNames::home || name == RouteNames::onboarding || name == RouteNames::registration;
}

RouteDescription errorRoute(const QString& requestedName)
{
    // The requested name goes into the text alone; route.name stays empty, so the page is not
    // recorded under a name that has no route.
    RouteDescription route;
    route.kind = RouteDescription::Kind::Error;
    route.errorText = QStringLiteral("No route defined for \"%1\"").arg(requestedName);
    return route;
}

// An integer passes unchanged; anything else is read through its text form, the way a
// link or a number typed as text arrives. A decimal never names an id.
std::optional<qint64> identifierOf(const QVariant& argument)
{
    switch (argument.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return argument.toLongLong();
    // A floating-point value is refused even when it is whole, such as 7.0. An absent argument has
    // UnknownType and ends here too.
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UnknownType:
        return std::nullopt;
    default:
        break;
    }
    // The text "42" gives 42, while "42.5", "abc" and an empty text leave ok false and give none.
    bool ok = false;
    const qint64 id = argument.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The screen's argument under the row's rule; none when the route is an error.
std::optional<QVariant> screenArgument(const Row& row, const QVariant& argument)
{
    // Two kinds of "nothing" must be kept apart: an empty optional sends the caller to the error
    // route, while an optional holding an invalid QVariant opens the screen without an argument.
    switch (row.rule) {
    case Rule::Ignored:
        return QVariant();
    case Rule::Defaulted:
        // A wrong type is replaced without an error: text passed to "/login" opens the screen with
        // a default AuthArgs.
        return argument.metaType() == row.type ? argument : row.defaultValue;
    case Rule::Required:
        if (argument.metaType() == row.type)
            return argument;
        return std::nullopt;
    case Rule::OrNone:
        return argument.metaType() == row.type ? argument : QVariant();
    case Rule::Identifier:
        // The screen receives a qint64 whatever form the id came in, so the text "17" and the int
        // 17 look the same to it.
        if (const auto id = identifierOf(argument))
            return QVariant::fromValue(*id);
        return std::nullopt;
    case Rule::AnyValue:
        if (!argument.isValid() || argument.isNull())
            return std::nullopt;
        // Numbers are turned into text here, so an int 17 reaches the screen as "17".
        return QVariant(argument.toString());
    case Rule::Splash:
        // Both types pass unchanged, and the screen tells them apart by type. Other arguments are
        // dropped, so the splash route cannot fail over its argument.
        if (argument.metaType() == QMetaType::fromType<AuthArgs>() || argument.metaType() == QMetaType::fromType<DeepLinkTarget>())
            return argument;
        return QVariant();
    }
    // Each rule returns inside the switch; this satisfies the function's return for a value
    // outside the enum.
    return std::nullopt;
}

// The table itself, with its lookup of link names.
RouteDescription fromTable(const RouteSettings& settings)
{
    // The table goes before the link parsers, so a name listed there is never read as a link.
    const auto found = table().constFind(settings.name);
    if (found == table().constEnd()) {
        if (const auto reset = DeepLinks::resetPassword(settings.name)) {
            RouteDescription route;
            route.kind = RouteDescription::Kind::ResetLink;
            // Unlike a public link, a reset link gets a route name. generateRoute() compares it
            // with the sign-in pages to decide on the frame, so clearing it would also rule out
            // framing.
            route.name = QStringLiteral("/reset_password");
            route.arguments = QVariant::fromValue(*reset);
            route.screenArgument = route.arguments;
            return route;
        }
        if (const auto target = DeepLinks::publicPageOrSection(settings.name)) {
            RouteDescription route;
            route.kind = RouteDescription::Kind::PublicLink;
            // Name and arguments stay unset; the target travels in screenArgument, which
            // makePage() hands to the dispatcher.
            route.screenArgument = QVariant::fromValue(*target);
            return route;
        }
        return errorRoute(settings.name);
    }
    const std::optional<QVariant> argument = screenArgument(*found, settings.arguments);
    if (!argument)
        return errorRoute(settings.name);
    RouteDescription route;
    route.kind = RouteDescription::Kind::Screen;
    route.name = settings.name;
    // The caller's original argument is kept for the page's settings, while screenArgument holds
    // the checked form. For "/library_detail" with the text "17", arguments stays "17" and
    // screenArgument becomes the number 17.
    route.arguments = settings.arguments;
    route.screen = found->screen;
    route.screenArgument = *argument;
    return route;
}

}  // namespace

RouteDescription RouteGenerator::generateRoute(const RouteSettings& settings) const
{
    // The desktop edition is for library staff: the reader area's entry, onboarding
    // and registration lead to the staff-only notice.
    if (isStaffOnlyName(settings.name)) {
        RouteDescription route;
        route.kind = RouteDescription::Kind::Screen;
        route.name = RouteNames::staffOnly;
        route.arguments = settings.arguments;
        route.screen = QStringLiteral("DesktopStaffOnlyScreen");
        // Set by hand, as this branch returns before the sign-in check below. The screen argument
        // stays empty, though the caller's arguments are kept in the settings.
        route.framed = true;
        return route;
    }
    RouteDescription route = fromTable(settings);
    // Link and error descriptions have no name, so they are never framed.
    if (RouteNames::signInPages.contains(route.name))
        route.framed = true;
    return route;
}

QList<RouteDescription> RouteGenerator::generateInitialRoutes(const QString& initialRouteName) const
{
    // The link is not opened directly but given to the splash route as its argument. A password
    // reset is tried before a public target, and a link neither parser accepts leaves the argument
    // invalid, which opens the plain splash screen.
    QVariant argument;
    if (const auto reset = DeepLinks::resetPassword(initialRouteName))
        argument = QVariant::fromValue(*reset);
    else if (const auto target = DeepLinks::publicPageOrSection(initialRouteName))
        argument = QVariant::fromValue(*target);
    // ZarvoApplication takes the first entry without checking, so the list must not be empty. It
    // pushes that entry's name and screenArgument, which the splash rule accepts again unchanged.
    return {generateRoute({RouteNames::splash, argument})};
}

NavigatorPage RouteGenerator::makePage(const RouteDescription& route) const
{
    std::unique_ptr<QWidget> page;
    switch (route.kind) {
    case RouteDescription::Kind::Screen:
        page = buildScreen(m_container, route.screen, route.screenArgument);
        break;
    case RouteDescription::Kind::ResetLink:
        // The callback builds the real reset page later and captures this, so the generator must
        // outlive the screen.
        page = std::make_unique<ResetLinkScreen>(m_container, route.screenArgument.value<AuthArgs>(),
                                                 [this](const AuthArgs& arguments) {
                                                     return buildScreen(m_container, QStringLiteral("ResetPasswordScreen"),
                                                                        QVariant::fromValue(arguments));
                                                 });
        break;
    case RouteDescription::Kind::PublicLink:
        page = std::make_unique<PublicLinkDispatcher>(m_container, route.screenArgument.value<DeepLinkTarget>());
        break;
    case RouteDescription::Kind::Error:
        page = std::make_unique<ErrorPage>(route.errorText);
        break;
    }
    // The frame takes over the finished page, so this has to come after the switch has built it.
    if (route.framed)
        page = std::make_unique<DesktopAuthFrame>(std::move(page));
    // The settings carry the original arguments rather than screenArgument, so generating the
    // route again from them applies the same rule to the same input.
    return NavigatorPage{RouteSettings{route.name, route.arguments}, std::move(page)};
}

Navigator::PageFactory RouteGenerator::pageFactory() const
{
    // The function holds a bare this pointer. ZarvoApplication meets the lifetime rule by deleting
    // the window's content, navigator included, before its members are destroyed.
    return [this](const RouteSettings& settings) { return makePage(generateRoute(settings)); };
}
