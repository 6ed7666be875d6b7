#include "route/screens.h"

#include "models/auth_args.h"
#include "models/change_password_args.h"
#include "route/placeholder_page.h"
#include "toolkit/provider.h"
#include "views/login/login_screen.h"
#include "views/profile/change_password_screen.h"

#include <QHash>

#include <functional>

namespace {
using ScreenBuilder = std::function<std::unique_ptr<QWidget>(ProviderContainer&, const QVariant&)>;

// The screens that exist, by class name.
const QHash<QString, ScreenBuilder>& builders()
{
    static const QHash<QString, ScreenBuilder> map = {
        {QStringLiteral("LoginScreen"),
         [](ProviderContainer& container, const QVariant& argument) -> std::unique_ptr<QWidget> {
             return std::make_unique<LoginScreen>(container, argument.value<AuthArgs>());
         }},
        {QStringLiteral("ChangePasswordScreen"),
         [](ProviderContainer& container, const QVariant& argument) -> std::unique_ptr<QWidget> {
             return std::make_unique<ChangePasswordScreen>(container, argument.value<ChangePasswordArgs>());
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
    return std::make_unique<PlaceholderPage>(screen);
}
