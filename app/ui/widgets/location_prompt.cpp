/*
 * Obtains the device position through a chain of checks, dialogs and trips to the settings, run as
 * one coroutine. The access state decides the path: switched-off services are dealt with first, a
 * permanent refusal second, and the position is read only once access is ready. The page may
 * vanish during a wait, so it is held weakly and checked again before each dialog. Exceptions are
 * reported here and end in an empty result.
 */
#include "widgets/location_prompt.h"

#include "l10n/app_localizations.h"
#include "platform/location_service.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/dialog_builder.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace {

using std::chrono::milliseconds;

struct SettingsWaits
{
    milliseconds returnLimit;
    milliseconds settleDelay;
};

bool stillAsking(const QPointer<QWidget>& asking)
{
    // The weak pointer turns null when the page is deleted, so it is tested before the navigator
    // is given the widget.
    return asking && Navigator::isRouted(asking);
}

// Until the application is active again (the user came back from the settings) or the
// limit passes, then the settle delay. The listener and timers belong to this frame, so
// they go with it however the wait ends.
QCoro::Task<void> waitUntilBack(SettingsWaits waits)
{
    QObject listener;
    Completer<void> back;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &listener,
                     [back](Qt::ApplicationState state) mutable {
                         // Other states, such as inactive while the settings window is in front,
                         // leave the wait running.
                         if (state == Qt::ApplicationActive)
                             back.complete();
                     });
    QTimer::singleShot(waits.returnLimit, &listener, [back]() mutable { back.complete(); });
    co_await back;
    Completer<void> settled;
    // This delay follows both outcomes, the return of the user and the limit running out.
    QTimer::singleShot(waits.settleDelay, &listener, [settled]() mutable { settled.complete(); });
    co_await settled;
}

QCoro::Task<bool> askToTurnOnServices(QWidget* context)
{
    return DialogBuilder::confirm(
        context, tr2(QStringLiteral("Turn on location"), QStringLiteral("لوکیشن آن کریں")),
        tr2(QStringLiteral("Location services are off on this device. Turn them on to find libraries near you."),
            QStringLiteral("اس ڈیوائس پر لوکیشن سروسز بند ہیں۔ اپنے قریب لائبریریاں تلاش کرنے کے لیے انہیں آن کریں۔")),
        tr2(QStringLiteral("Turn on"), QStringLiteral("آن کریں")),
        tr2(QStringLiteral("Not now"), QStringLiteral("ابھی نہیں")), AppIcon::LocationOn);
}

QCoro::Task<bool> askToAllowAccess(QWidget* context)
{
    return DialogBuilder::confirm(
        context, tr2(QStringLiteral("Allow location access"), QStringLiteral("لوکیشن تک رسائی کی اجازت دیں")),
        tr2(QStringLiteral(
                "ZARVO isn’t allowed to use your location. Allow it in Settings to find libraries near you."),
            QStringLiteral("ZARVO کو آپ کی لوکیشن استعمال کرنے کی اجازت نہیں۔ اپنے قریب لائبریریاں تلاش کرنے کے لیے "
                           "سیٹنگز میں اجازت دیں۔")),
        tr2(QStringLiteral("Open settings"), QStringLiteral("سیٹنگز کھولیں")),
        tr2(QStringLiteral("Not now"), QStringLiteral("ابھی نہیں")), AppIcon::LocationOn);
}

}  // namespace

QCoro::Task<LocationPromptResult> LocationPrompt::currentPosition(QWidget* context, ProviderContainer& container)
{
    const QPointer<QWidget> asking(context);
    try {
        // Everything from the container is read now: it may be gone after a wait.
        const std::shared_ptr<LocationService> service = container.read(locationServiceProvider);
        const SettingsWaits waits{container.read(settingsReturnLimitProvider),
                                  container.read(settingsSettleDelayProvider)};

        LocationAccess access = co_await service->access();
        if (access == LocationAccess::ServiceOff) {
            // The page can have gone while access was being read, and a dialog needs it as its
            // context.
            if (!stillAsking(asking))
                co_return LocationPromptResult{.dismissed = true};
            if (!co_await askToTurnOnServices(asking))
                co_return LocationPromptResult{.dismissed = true};
            // When the settings could not be opened there is nothing to wait for, and access is
            // read again at once.
            if (service->openLocationSettings())
                co_await waitUntilBack(waits);
            access = co_await service->access();
        }
        // Not an else branch: once services are on, the second reading may reveal a permanent
        // refusal, so one call can show both dialogs.
        if (access == LocationAccess::DeniedForever) {
            if (!stillAsking(asking))
                co_return LocationPromptResult{.dismissed = true};
            if (!co_await askToAllowAccess(asking))
                co_return LocationPromptResult{.dismissed = true};
            if (service->openAppSettings())
                co_await waitUntilBack(waits);
            // Asking again could only repeat the refusal.
            access = co_await service->access(false);
        }
        // Services still off or access still refused ends here with dismissed left false, which
        // lets the caller tell it from a user who declined a dialog.
        if (access != LocationAccess::Ready)
            co_return LocationPromptResult{};
        co_return LocationPromptResult{.position = co_await service->readPosition()};
    } catch (...) {
        reportUncaughtError(std::current_exception(), QStringLiteral("LocationPrompt::currentPosition"));
        co_return LocationPromptResult{};
    }
}
