#include <QtTest>

#include "network/session_expiry.h"
#include "support/fake_platform_services.h"
#include "support/fake_session_dialog.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"

class TestSessionExpiry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<FakeSessionDialog> dialog;
    std::unique_ptr<TestRootNavigator> navigation;
    QStringList uncaught;

    SessionExpiry& expiry() { return *container->read(sessionExpiryProvider); }

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<FakePlatformServices>();
        container = std::make_unique<ProviderContainer>();
        dialog = std::make_shared<FakeSessionDialog>();
        navigation = std::make_unique<TestRootNavigator>();
        container->set(sessionDialogPresenterProvider, dialog);
        uncaught.clear();
        setUncaughtErrorHandler([this](const QString& error, const QString&) { uncaught << error; });
        storeSignedInSession(*container, QStringLiteral("tok-1"));
    }

    void cleanup()
    {
        setUncaughtErrorHandler({});
        container.reset();
        dialog.reset();
        navigation.reset();
        services.reset();
    }

    void okSignsOutAndOpensOnlySignIn()
    {
        dialog->autoAnswer = true;
        runTask(expiry().report(QStringLiteral("tok-1")));

        QCOMPARE(dialog->shown, 1);
        QCOMPARE(dialog->lastTitle, QStringLiteral("Session Expired"));
        QCOMPARE(dialog->lastMessage, QStringLiteral("Your session has expired. Please log in again."));
        QVERIFY(waitUntil([this] { return !expiry().isShowing(); }));
        QVERIFY(sessionIsCleared(*services, *container));
        QCOMPARE(navigation->stack(), QStringList{QStringLiteral("/login")});
        QVERIFY(uncaught.isEmpty());

        // Signed in again, a rejected token shows the dialog again.
        storeSignedInSession(*container, QStringLiteral("tok-2"));
        runTask(expiry().report(QStringLiteral("tok-2")));
        QCOMPARE(dialog->shown, 2);
        QVERIFY(waitUntil([this] { return !expiry().isShowing(); }));
    }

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

    void staleTokenShowsNothing()
    {
        QFETCH(QString, stored);
        if (stored.isEmpty())
            runTask(Utils::removeAccessToken());
        else
            runTask(Utils::setAccessToken(stored));

        runTask(expiry().report(QStringLiteral("tok-1")));
        QCOMPARE(dialog->shown, 0);
        QVERIFY(!expiry().isShowing());
    }

    void nothingIsShownWithoutARootStack()
    {
        navigation->setMounted(false);
        runTask(expiry().report(QStringLiteral("tok-1")));
        QCOMPARE(dialog->shown, 0);
        QVERIFY(!expiry().isShowing());

        // Once the stack is up a later failure shows the dialog.
        navigation->setMounted(true);
        dialog->autoAnswer = true;
        runTask(expiry().report(QStringLiteral("tok-1")));
        QCOMPARE(dialog->shown, 1);
        QVERIFY(waitUntil([this] { return !expiry().isShowing(); }));
    }

    void dialogClosedAnotherWayKeepsTheSession()
    {
        dialog->autoAnswer = false;
        runTask(expiry().show());
        QVERIFY(!expiry().isShowing());
        QCOMPARE(runTask(Utils::getAccessToken()), std::optional<QString>(QStringLiteral("tok-1")));
        QCOMPARE(navigation->stack().size(), 2);

        dialog->autoAnswer = true;
        runTask(expiry().show());
        QCOMPARE(dialog->shown, 2);
    }

    void failedSignOutIsReportedAndFreesTheDialog()
    {
        dialog->autoAnswer = true;
        services->credentials->setFailing(true);
        runTask(expiry().show());
        QVERIFY(waitUntil([this] { return !expiry().isShowing(); }));

        QCOMPARE(uncaught.size(), 1);
        QVERIFY2(uncaught.first().contains(QStringLiteral("token")), qPrintable(uncaught.first()));
        QVERIFY(!runTask(Utils::getIsLoggedIn()));
        QCOMPARE(navigation->stack(), QStringList{QStringLiteral("/login")});
    }
};

QTEST_MAIN(TestSessionExpiry)
#include "tst_session_expiry.moc"
