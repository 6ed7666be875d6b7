#pragma once

// What the core asks of the interface. Core code never navigates and never shows
// anything: where a service decides that the user must go somewhere else (the session
// expired, staff access appeared or ended, a staff member leaves the reader screens)
// it emits here, and the interface's one coordinator acts on the window's root stack.
#include "toolkit/provider.h"

#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <memory>

class AppRequests : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces the whole root stack with `route`.
    void restartAt(const QString& route) { Q_EMIT restartRequested(route); }
    // A short message at the bottom of the window.
    void notify(const QString& message, bool isError = false) { Q_EMIT noticeRequested(message, isError); }

    // Whether an interface listens: without one a request has nowhere to go.
    bool isAttached() const { return isSignalConnected(QMetaMethod::fromSignal(&AppRequests::restartRequested)); }

Q_SIGNALS:
    void restartRequested(const QString& route);
    void noticeRequested(const QString& message, bool isError);
};

inline const Provider<std::shared_ptr<AppRequests>> appRequestsProvider{
    "appRequestsProvider", [](Ref&) { return std::make_shared<AppRequests>(); }};
