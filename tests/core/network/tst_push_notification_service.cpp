/*
 * Calls the push service's operations with a signed-in session in place and checks that nothing
 * comes of them: no request, no changed credential, no restart and no crash report.
 */
#include <QtTest>

#include "network/push_notification_service.h"
#include "providers/shell_state.h"
#include "support/app_requests_recorder.h"
#include "support/crash_recorder.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "utils/crash_reporter.h"

// This edition never brings Firebase up: the push service must stay inert, also for a
// signed-in user, and leave the session as it found it.
class TestPushNotificationService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyOperationReturnsAtOnceWithoutEffect()
    {
        // The checks below mean something only while Firebase is not up.
        QVERIFY(!firebaseReady());
        ServiceFixture fixture;
        auto& services = fixture.services;
        auto& service = fixture.fake;
        auto& container = fixture.container;
        storeSignedInSession(container, QStringLiteral("token-1"));
        // Taken after the sign-in, so the later comparison covers the push calls alone.
        const auto credentialsBefore = services.credentials->entries();
        CrashRecorder crashes;

        AppRequestsRecorder ui(container);
        FirebaseNotificationService::init(container);
        FirebaseNotificationService::requestPermission();
        QCoro::Task<void> tasks[]
            = {FirebaseNotificationService::syncToken(), FirebaseNotificationService::unregister(),
               FirebaseNotificationService::forgetDevice()};
        // Checked before the event loop runs again, so a task that had to wait would still be
        // unfinished here.
        for (const auto& task : tasks)
            QVERIFY2(task.isReady(), "finished without waiting for anything");

        // Gives work started in the background time to show up.
        QTest::qWait(50);
        QCOMPARE(service.requestCount(), 0);
        QCOMPARE(services.credentials->entries(), credentialsBefore);
        QVERIFY(container.read(currentUserProvider));
        QVERIFY(ui.restarts.isEmpty());
        QVERIFY(crashes.errors().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPushNotificationService)
#include "tst_push_notification_service.moc"
