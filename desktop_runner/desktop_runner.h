#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include "started_application.h"

#include <functional>
#include <memory>

class QWidget;

// The life of the desktop program, from the command line to its exit code.
namespace DesktopRunner {

// Where the window opens and how small it may get, in logical pixels: Qt's scaling
// turns them into the screen's pixels.
inline constexpr QPoint windowOrigin{10, 10};
inline constexpr QSize windowSize{1280, 800};
inline constexpr QSize minimumWindowSize{960, 640};
// Room left below the window for the title bar the window manager adds above it.
inline constexpr int titleBarAllowance = 40;

// Where the window opens within a screen's free area: at windowOrigin and windowSize,
// made smaller on a smaller screen (a 1366 x 768 laptop) so that its bottom is not
// off the screen, but never smaller than minimumWindowSize.
QRect initialGeometry(const QRect& availableArea);

// Starts the application from the program's arguments in the window, which is on
// screen with its first frame: gives the started application, or none when it cannot
// start. May throw.
using ApplicationStart
    = std::function<std::unique_ptr<StartedApplication>(QWidget& window, const QStringList& arguments)>;

// The arguments after the program's name, in order, each read as UTF-8; one that is not
// valid UTF-8 becomes "" rather than a text with replacement characters.
QStringList programArguments(int argc, char* argv[]);

// Runs the program: starts Qt with the program's name alone (so no argument can act
// as one of Qt's own options), shows the window with the splash's backdrop and, once
// that first frame is on the display, hands the window and every argument to start;
// then runs until the window is closed. Returns 0 after the window closed; 1, with one
// line on standard error, when the application could not be started.
int run(int argc, char* argv[], const ApplicationStart& start);

}  // namespace DesktopRunner
