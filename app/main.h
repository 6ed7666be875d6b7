#pragma once

#include <QWidget>

#include <memory>

// The application's entry. Needs a running GuardedApplication and the platform
// services registered; brings up the process-wide services in their fixed order and
// gives the root window, not yet shown.
std::unique_ptr<QWidget> startApplication();
