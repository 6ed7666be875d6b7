#pragma once

// All navigation goes by route name. The generator turns a name and its argument
// into a description of the page (which screen, with what argument, framed or not)
// without making widgets, so the table and its rules can be checked as data; the
// navigator then makes the page from the description.
#include "toolkit/navigator.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ProviderContainer;

struct RouteDescription
{
    enum class Kind
    {
        Screen,  // a screen of the table
        ResetLink,  // a password-reset link: the reset page once start-up is done
        PublicLink,  // a public-website link: handed to the reader area
        Error,  // no such route
    };

    Kind kind = Kind::Error;
    QString name;  // the name the stack records; empty for unnamed routes
    QVariant arguments;  // the route's argument as the stack records it
    QString screen;  // the screen class, for Kind::Screen
    std::function<std::unique_ptr<QWidget>(ProviderContainer&, const QVariant&)> build;  // makes it
    QVariant screenArgument;  // what the screen receives
    bool framed = false;  // shown inside DesktopAuthFrame
    QString errorText;  // for Kind::Error
};

class RouteGenerator
{
public:
    explicit RouteGenerator(ProviderContainer& container) : m_container(container) { }

    // A description for every name and argument, with the desktop rules applied.
    RouteDescription generateRoute(const RouteSettings& settings) const;
    // The application always starts on the splash; a start link becomes its argument.
    QList<RouteDescription> generateInitialRoutes(const QString& initialRouteName) const;

    // Makes the page of a description.
    NavigatorPage makePage(const RouteDescription& route) const;
    // The factory for a Navigator: generateRoute, then makePage.
    Navigator::PageFactory pageFactory() const;

private:
    ProviderContainer& m_container;
};
