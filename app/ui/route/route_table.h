#pragma once

// The route table: one typed row per route name, carrying how the route's argument is
// checked and how its screen is made, so that a name is written once (RouteNames) and
// a screen class is named by its type. A screen that is not built yet is an explicit
// placeholder row: it opens a page naming the screen.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ProviderContainer;

// How a route treats its argument.
enum class ArgumentRule
{
    Ignored,  // the argument is ignored
    Defaulted,  // an instance of the type, else the default
    Required,  // an instance of the type, else the error route
    OrNone,  // an instance of the type, else none
    Identifier,  // an integer, or text that parses as one; else the error route
    AnyValue,  // anything but none, given to the screen as text
    Splash,  // AuthArgs or DeepLinkTarget or none
};

struct RouteRow
{
    using Builder = std::function<std::unique_ptr<QWidget>(ProviderContainer&, const QVariant& argument)>;

    QString name;
    QString screen;  // the screen's class name
    ArgumentRule rule = ArgumentRule::Ignored;
    QMetaType argumentType{};  // for the rules that look at the type
    QVariant defaultArgument{};  // for ArgumentRule::Defaulted
    Builder build;  // makes the screen from the checked argument

    // The argument the screen receives under the row's rule; none when the route is
    // an error.
    std::optional<QVariant> screenArgument(const QVariant& argument) const;
};

// Every row, in a fixed order.
const QList<RouteRow>& routeTable();
// The row of a route name; null when there is none (names are case-sensitive).
const RouteRow* findRoute(const QString& name);
