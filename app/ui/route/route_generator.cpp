/*
 * Turns a route name and its argument into a plain description, and a description into a page.
 * generateRoute diverts the staff-only names first, then lets fromTable try the route table, a
 * reset link and a public link in that order, with an error description as the last resort.
 * makePage creates the widgets, choosing by kind. pageFactory chains the two steps and captures
 * the generator by pointer, so the generator must outlive every factory it hands out.
 */
#include "route/route_generator.h"

#include "models/auth_args.h"
#include "route/deep_link_target.h"
#include "route/deep_links.h"
#include "route/desktop_auth_frame.h"
#include "route/error_page.h"
#include "route/public_link_pages.h"
#include "route/route_names.h"
#include "route/route_table.h"
#include "views/account/sign_in/desktop_staff_only_screen.h"

#include <optional>

namespace {

// Tested before the table, so the table's own rows for these names are not reached through
// generateRoute.
bool isStaffOnlyName(const QString& name)
{
    return name == RouteNames::home || name == RouteNames::onboarding || name == RouteNames::registration;
}

RouteDescription errorRoute(const QString& requestedName)
{
    RouteDescription route;
    route.kind = RouteDescription::Kind::Error;
    route.errorText = QStringLiteral("No route defined for \"%1\"").arg(requestedName);
    return route;
}

// The table itself, with its lookup of link names.
RouteDescription fromTable(const RouteSettings& settings)
{
    const RouteRow* found = findRoute(settings.name);
    if (!found) {
        // Links are tried only after a table miss, so a route name wins over a link reading of the
        // same text.
        if (const auto reset = DeepLinks::resetPassword(settings.name)) {
            RouteDescription route;
            route.kind = RouteDescription::Kind::ResetLink;
            route.name = QStringLiteral("/reset_password");
            route.arguments = QVariant::fromValue(*reset);
            route.screenArgument = route.arguments;
            return route;
        }
        if (const auto target = DeepLinks::publicPageOrSection(settings.name)) {
            RouteDescription route;
            route.kind = RouteDescription::Kind::PublicLink;
            route.screenArgument = QVariant::fromValue(*target);
            return route;
        }
        return errorRoute(settings.name);
    }
    const std::optional<QVariant> argument = found->screenArgument(settings.arguments);
    // An empty optional means the row's rule refused the argument; a filled one holding an empty
    // QVariant is valid and means "no argument".
    if (!argument)
        return errorRoute(settings.name);
    RouteDescription route;
    route.kind = RouteDescription::Kind::Screen;
    route.name = settings.name;
    // The stack keeps the argument as it came, while the screen gets the checked one: text "42"
    // for a library is recorded as text but reaches the screen as the integer 42.
    route.arguments = settings.arguments;
    route.screen = found->screen;
    route.build = found->build;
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
        route.screen = QString::fromLatin1(DesktopStaffOnlyScreen::staticMetaObject.className());
        route.build = [](ProviderContainer& container, const QVariant&) -> std::unique_ptr<QWidget> {
            return std::make_unique<DesktopStaffOnlyScreen>(container);
        };
        // Set here because this branch returns before the sign-in check below.
        route.framed = true;
        return route;
    }
    RouteDescription route = fromTable(settings);
    // Link and error descriptions have no name, so they are never framed.
    if (RouteNames::isSignInPage(route.name))
        route.framed = true;
    return route;
}

QList<RouteDescription> RouteGenerator::generateInitialRoutes(const QString& initialRouteName) const
{
    QVariant argument;
    // A start name that neither parser accepts is dropped, and the splash opens without an
    // argument.
    if (const auto reset = DeepLinks::resetPassword(initialRouteName))
        argument = QVariant::fromValue(*reset);
    else if (const auto target = DeepLinks::publicPageOrSection(initialRouteName))
        argument = QVariant::fromValue(*target);
    return {generateRoute({RouteNames::splash, argument})};
}

NavigatorPage RouteGenerator::makePage(const RouteDescription& route) const
{
    std::unique_ptr<QWidget> page;
    switch (route.kind) {
    case RouteDescription::Kind::Screen:
        page = route.build(m_container, route.screenArgument);
        break;
    case RouteDescription::Kind::ResetLink:
        page = std::make_unique<ResetLinkScreen>(
            m_container, route.screenArgument.value<AuthArgs>(), [this](const AuthArgs& arguments) {
                // Runs later, when ResetLinkScreen asks for the page. The row is used without a
                // null check, so resetPassword must stay in the table.
                return findRoute(RouteNames::resetPassword)->build(m_container, QVariant::fromValue(arguments));
            });
        break;
    case RouteDescription::Kind::PublicLink:
        page = std::make_unique<PublicLinkDispatcher>(m_container, route.screenArgument.value<DeepLinkTarget>());
        break;
    case RouteDescription::Kind::Error:
        page = std::make_unique<ErrorPage>(route.errorText);
        break;
    }
    // Wrapping comes last, so the frame takes ownership of whichever page was made.
    if (route.framed)
        page = std::make_unique<DesktopAuthFrame>(std::move(page));
    return NavigatorPage{RouteSettings{route.name, route.arguments}, std::move(page)};
}

Navigator::PageFactory RouteGenerator::pageFactory() const
{
    return [this](const RouteSettings& settings) { return makePage(generateRoute(settings)); };
}
