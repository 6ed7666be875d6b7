#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class Logger;
class ProviderContainer;
class RouteGenerator;
class Navigator;

// The running application: the one provider container for the life of the process,
// the route table and the root window with its page stack.
class ZarvoApplication
{
public:
    // Fills window (top-level, without a layout) with the application, or a window of
    // its own when none is given. The application owns what it puts in the window: its
    // end takes every child of the window with it, before the container goes.
    explicit ZarvoApplication(const QString& initialRoute, QWidget* window = nullptr);
    ~ZarvoApplication();

    QWidget& window() { return *m_window; }
    Navigator& navigator() { return *m_navigator; }
    ProviderContainer& container() { return *m_container; }

private:
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<RouteGenerator> m_routes;
    std::unique_ptr<QWidget> m_ownWindow;  // goes before the container, after its content
    QPointer<QWidget> m_window;
    Navigator* m_navigator = nullptr;
};

// The application's entry. Needs a running GuardedApplication and the platform
// services registered. Brings up the process-wide services in their fixed order and
// gives the application in window (see ZarvoApplication), or in a window of its own
// built but not shown. arguments are the program's command-line arguments after its
// name; the first, when there is one, is the link the program was started with.
std::unique_ptr<ZarvoApplication> startApplication(const QStringList& arguments = {}, QWidget* window = nullptr);
