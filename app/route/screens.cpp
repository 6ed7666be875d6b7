/*
 * Creates screen widgets from the class names that the route table stores. A static map gives the
 * builder for each known name, and a name without one gets a placeholder page showing that name.
 * Arguments arrive as QVariant, already checked by the route rules, and are unpacked here into the
 * types the constructors take.
 */
#include "route/screens.h"

#include "models/auth_args.h"
#include "route/deep_link_target.h"
#include "route/placeholder_page.h"
#include "toolkit/provider.h"
#include "views/desktop/desktop_staff_only_screen.h"
#include "views/login/login_screen.h"
#include "views/profile/change_password_screen.h"
#include "views/splash/splash_screen.h"

#include <QHash>

#include <functional>

namespace {
using ScreenBuilder = std::function<std::unique_ptr<QWidget>(ProviderContainer&, const QVariant&)>;

// The argument when it holds a T, else none.
template <class T>
std::optional<T> optionalArgument(const QVariant& argument)
{
    // The type must match exactly; a convertible value gives none.
    return argument.metaType() == QMetaType::fromType<T>() ? std::optional<T>(argument.value<T>()) : std::nullopt;
}

// The screens that exist, by class name.
const QHash<QString, ScreenBuilder>& builders()
{
    static const QHash<QString, ScreenBuilder> map = {
        {QStringLiteral("SplashScreen"),
         [](ProviderContainer& container, const QVariant& argument) -> std::unique_ptr<QWidget> {
             // A QVariant holds one type, so at most one of these two optionals is filled; both
             // are empty on a plain start.
             return std::make_unique<SplashScreen>(container, optionalArgument<AuthArgs>(argument),
                                                   optionalArgument<DeepLinkTarget>(argument));
         }},
        {QStringLiteral("DesktopStaffOnlyScreen"),
         [](ProviderContainer& container, const QVariant&) -> std::unique_ptr<QWidget> {
             return std::make_unique<DesktopStaffOnlyScreen>(container);
         }},
        {QStringLiteral("LoginScreen"),
         [](ProviderContainer& container, const QVariant& argument) -> std::unique_ptr<QWidget> {
             // value() gives a default-constructed AuthArgs when the argument holds nothing
             // convertible, so the screen always gets an instance.
             return std::make_unique<LoginScreen>(container, argument.value<AuthArgs>());
         }},
        // The staff area is not built yet: its stand-in shows who arrived.
        {QStringLiteral("StaffShellScreen"),
         [](ProviderContainer& container, const QVariant&) -> std::unique_ptr<QWidget> {
             auto page = std::make_unique<PlaceholderPage>(QStringLiteral("StaffShellScreen"));
             page->showSignedInUser(container);
             return page;
         }},
        {QStringLiteral("ChangePasswordScreen"),
         [](ProviderContainer& container, const QVariant&) -> std::unique_ptr<QWidget> {
             return std::make_unique<ChangePasswordScreen>(container);
         }},
    };
    return map;
}
}  // namespace

std::unique_ptr<QWidget> buildScreen(ProviderContainer& container, const QString& screen, const QVariant& argument)
{
    const auto builder = builders().constFind(screen);
    if (builder != builders().constEnd())
        return (*builder)(container, argument);
    // The argument is dropped here: the placeholder knows just the screen's name.
    return std::make_unique<PlaceholderPage>(screen);
}
