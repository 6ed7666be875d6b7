#pragma once

#include <QStringList>

#include <memory>

class QWidget;
class StartedApplication;

// Loads the application's module (application_entry.cpp) from the program's own folder
// and starts the application in the window. Throws, saying why, when the module cannot
// be loaded or the application cannot start.
std::unique_ptr<StartedApplication> startApplicationModule(QWidget& window, const QStringList& arguments);
