/*
 * Exercises SessionExpiry on its own, with a fake dialog and a recorder in place of the interface.
 * A test hands a rejected token to report, or calls show directly, and then follows the result
 * through the dialog count, isShowing, the stored session and the recorded restarts. Setting
 * autoAnswer makes the dialog answer itself; left unset, the dialog stays up until the test calls
 * answer.
 */
#include <QtTest>

#include "network/session_expiry.h"
#include "support/app_requests_recorder.h"
#include "support/fake_platform_services.h"
#include "support/fake_session_dialog.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "toolkit/uncaught_errors.h"
#include "utils/session_store.h"

class TestSessionExpiry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<FakeSessionDialog> dialog;
    std::unique_ptr<AppRequestsRecorder> ui;
    QStringList uncaught;

    SessionExpiry& expiry() { return *container->read(sessionExpiryProvider); }

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<FakePlatformServices>();
        container = std::make_unique<ProviderContainer>();
        dialog = std::make_shared<FakeSessionDialog>();
        ui = std::make_unique<AppRequestsRecorder>(*container);
        container->set(sessionDialogPresenterProvider, dialog);
        uncaught.clear();
        // Collects errors that no caller receives; failedSignOutIsReportedAndFreesTheDialog
        // depends on it.
        setUncaughtErrorHandler([this](const QString& error, const QString&) { uncaught << error; });
        storeSignedInSession(*container, QStringLiteral("tok-1"));
    }

    void cleanup()
    {
        // The handler captures this object, so it is removed before anything is taken down.
        setUncaughtErrorHandler({});
        container.reset();
        dialog.reset();
        ui.reset();
        services.reset();
    }

    void okSignsOutAndOpensOnlySignIn()
    {
        dialog->autoAnswer = true;
        runTask(expiry().report(QStringLiteral("tok-1")));

        QCOMPARE(dialog->shown, 1);
        QCOMPARE(dialog->lastTitle, QStringLiteral("Session Expired"));
        QCOMPARE(dialog->lastMessage, QStringLiteral("Your session has expired. Please log in again."));
        // The session is checked only after isShowing has turned false, when the sign-out is over.
        QVERIFY(waitUntil([this] { return !expiry().isShowing(); }));
        QVERIFY(sessionIsCleared(*services, *container));
        QCOMPARE(ui->restarts, QStringList{QStringLiteral("/login")});
        QVERIFY(uncaught.isEmpty());

        // Signed in again, a rejected token shows the dialog again.
        storeSignedInSession(*container, QStringLiteral("tok-2"));
        runTask(expiry().report(QStringLiteral("tok-2")));
        QCOMPARE(dialog->shown, 2);
        QVERIFY(waitUntil([this] { return !expiry().isShowing(); }));
    }

    // The reports are spawned, not awaited, since the dialog stays open. The later show returns
    // although nobody has answered: while a dialog is up, another call neither opens a second one
    // nor waits for the first.
    void requestsFailingTogetherShowOneDialog()
    {
        for (int i = 0; i < 3; ++i)
            spawn(expiry().report(QStringLiteral("tok-1")));
        QVERIFY(waitUntil([this] { return dialog->shown == 1; }));
        QTest::qWait(20);

        // Also a screen that reached the expired state while the dialog is up.
        runTask(expiry().show());
        QCOMPARE(dialog->shown, 1);

        dialog->answer(true);
        QVERIFY(waitUntil([this] { return !expiry().isShowing(); }));
        QCOMPARE(dialog->shown, 1);
        QVERIFY(sessionIsCleared(*services, *container));
    }

    void staleTokenShowsNothing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("signed in again meanwhile") << QStringLiteral("tok-2");
        QTest::newRow("signed out meanwhile") << QString();
    }

    // The reported token is compared with the stored one. A report for "tok-1" while "tok-2" or
    // nothing is stored belongs to a session that has already ended, and acting on it would sign
    // out the newer one.
    void staleTokenShowsNothing()
    {
        QFETCH(QString, stored);
        if (stored.isEmpty())
            runTask(container->read(sessionStoreProvider)->removeAccessToken());
        else
            runTask(container->read(sessionStoreProvider)->setAccessToken(stored));

        runTask(expiry().report(QStringLiteral("tok-1")));
        QCOMPARE(dialog->shown, 0);
        QVERIFY(!expiry().isShowing());
    }

    // Without an interface the report ends without a dialog and leaves isShowing false. If it
    // stayed set, the later report would be taken for a repeat and show nothing.
    void nothingIsShownWithoutAnInterface()
    {
        ui.reset();
        runTask(expiry().report(QStringLiteral("tok-1")));
        QCOMPARE(dialog->shown, 0);
        QVERIFY(!expiry().isShowing());

        // Once the interface is up a later failure shows the dialog.
        ui = std::make_unique<AppRequestsRecorder>(*container);
        dialog->autoAnswer = true;
        runTask(expiry().report(QStringLiteral("tok-1")));
        QCOMPARE(dialog->shown, 1);
        QVERIFY(waitUntil([this] { return !expiry().isShowing(); }));
    }

    // Only an answer of true signs out. After false the token remains and no restart is asked for,
    // yet the dialog is free again, so the next show raises the count to 2.
    void dialogClosedAnotherWayKeepsTheSession()
    {
        dialog->autoAnswer = false;
        runTask(expiry().show());
        QVERIFY(!expiry().isShowing());
        QCOMPARE(runTask(container->read(sessionStoreProvider)->getAccessToken()),
                 std::optional<QString>(QStringLiteral("tok-1")));
        QVERIFY(ui->restarts.isEmpty());

        dialog->autoAnswer = true;
        runTask(expiry().show());
        QCOMPARE(dialog->shown, 2);
    }

    // A token that cannot be deleted must not leave the user stuck: the error goes to the uncaught
    // handler, while the login flag is still cleared, sign-in still opens and isShowing returns to
    // false.
    void failedSignOutIsReportedAndFreesTheDialog()
    {
        dialog->autoAnswer = true;
        services->credentials->setFailing(true);
        runTask(expiry().show());
        QVERIFY(waitUntil([this] { return !expiry().isShowing(); }));

        QCOMPARE(uncaught.size(), 1);
        QVERIFY2(uncaught.first().contains(QStringLiteral("token")), qPrintable(uncaught.first()));
        QVERIFY(!runTask(container->read(sessionStoreProvider)->getIsLoggedIn()));
        QCOMPARE(ui->restarts, QStringList{QStringLiteral("/login")});
    }
};

QTEST_GUILESS_MAIN(TestSessionExpiry)
#include "tst_session_expiry.moc"
