#include "route/screens.h"

#include "route/placeholder_page.h"
#include "toolkit/provider.h"

#include <QHash>

#include <functional>

namespace {
using ScreenBuilder = std::function<std::unique_ptr<QWidget>(ProviderContainer&, const QVariant&)>;

// The screens that exist, by class name.
const QHash<QString, ScreenBuilder>& builders()
{
    static const QHash<QString, ScreenBuilder> map = {};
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
