#include "utils/crash_reporter.h"

#include "firebase_options.h"

#include <QDebug>
#include <exception>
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
    try
    {
        DefaultFirebaseOptions::currentPlatform();
        // A platform with options would start Firebase here; this edition has none.
    }
    catch (const std::exception& error)
    {
        qDebug().noquote() << QStringLiteral("Firebase is not configured for this platform. (")
                                  + QString::fromUtf8(error.what()) + QLatin1Char(')');
    }
}

void CrashReporter::recordError(const QString& error, const QString& stack,
                                const std::optional<QString>& reason, bool fatal)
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
