#include "utils/crash_reporter.h"

#include "firebase_options.h"

#include <QDebug>
#include <utility>

namespace {

CrashReporterObserver& observer()
{
    static CrashReporterObserver value;
    return value;
}

}  // namespace

bool firebaseReady()
{
    return false;
}

void CrashReporter::init()
{
    static bool attempted = false;
    if (attempted)
        return;
    attempted = true;
    // Asked rather than caught, so that no start throws: the first exception of a process
    // reads the program's unwind tables in, half a megabyte that nothing else needs.
    if (!DefaultFirebaseOptions::existForCurrentPlatform()) {
        qDebug().noquote() << QStringLiteral("Firebase is not configured for this platform. (")
                + DefaultFirebaseOptions::unsupportedReason() + QLatin1Char(')');
        return;
    }
    // A platform with options would start Firebase here with currentPlatform(); this
    // edition has none.
}

void CrashReporter::recordError(const QString& error, const QString& stack, const std::optional<QString>& reason,
                                bool fatal)
{
    if (observer().onError)
        observer().onError(RecordedError{error, stack, reason, fatal});
    // The back-end is Firebase's, which this edition never brings up.
}

void CrashReporter::log(const QString& text)
{
    // Breadcrumbs go to Firebase only, which this edition never brings up.
}

void CrashReporter::setUser(const std::optional<QString>& id, const std::optional<QString>& role)
{
    if (observer().onUser)
        observer().onUser(RecordedUser{id, role});
    // The back-end is Firebase's, which this edition never brings up.
}

QList<QObject*> CrashReporter::navigatorObservers()
{
    return {};
}

CrashReporterObserver CrashReporter::setObserver(CrashReporterObserver newObserver)
{
    return std::exchange(observer(), std::move(newObserver));
}
