#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;
class StartedApplication;

// The one function the application's module exports, which the program's first part
// calls once the window's first frame is on the display. Registers the platform
// services and starts the application in the window; gives nullptr, and why in
// failure, when it cannot start. Throws nothing.
extern "C" Q_DECL_EXPORT StartedApplication* zarvoStartApplication(QWidget& window, const QStringList& arguments,
                                                                   QString& failure) noexcept;

using ApplicationEntry = decltype(&zarvoStartApplication);
inline constexpr const char* applicationEntryName = "zarvoStartApplication";
