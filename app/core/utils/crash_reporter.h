#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Whether Firebase is up. Every crash-report, analytics and push operation tests it
// first; the desktop edition never brings Firebase up, so it stays false.
bool firebaseReady();

// One call of CrashReporter::recordError.
struct RecordedError
{
    QString error;
    QString stack;
    std::optional<QString> reason;
    bool fatal = false;
};

// One call of CrashReporter::setUser.
struct RecordedUser
{
    std::optional<QString> id;
    std::optional<QString> role;
};

// Lets a test see what the application reports, without any back-end.
struct CrashReporterObserver
{
    std::function<void(const RecordedError&)> onError;
    std::function<void(const RecordedUser&)> onUser;
};

// The one front for crash reports, breadcrumbs and analytics. Off while Firebase
// is not up: then every operation returns at once.
class CrashReporter
{
public:
    // Brings the crash-report back-end up, or says once on the debug console why
    // it stays off. Never throws.
    static void init();

    static void recordError(const QString& error, const QString& stack,
                            const std::optional<QString>& reason = std::nullopt, bool fatal = false);
    // A breadcrumb for the next crash report.
    static void log(const QString& text);
    // The account the reports belong to; none is a guest.
    static void setUser(const std::optional<QString>& id, const std::optional<QString>& role);
    // Route observers for analytics; none while Firebase is off.
    static QList<QObject*> navigatorObservers();

    // For tests: every recordError / setUser call is also handed to the observer.
    // An empty observer removes it. Returns the one it replaces.
    static CrashReporterObserver setObserver(CrashReporterObserver observer);
};
