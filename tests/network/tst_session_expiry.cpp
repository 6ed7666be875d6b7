/*
 * Checks that an expired session brings up one dialog at a time, and only when the reported token
 * is still the stored one. A scripted presenter takes the dialog's place: its task stays suspended
 * until a test clears the open flag, and the session counts as showing for that long. Cleanup has
 * to close the dialog and wait for that state to end before it drops the container, because the
 * suspended task still uses the test's own members.
 */
#include "env/environment_config.h"
#include "network/session_expiry.h"
#include "support/fake_platform_services.h"
#include "support/test_helpers.h"
#include "utils/utils.h"

#include <QtTest>
#include <QCoro/QCoroTimer>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A dialog that stays up until the test closes it.
struct ScriptedDialog
{
    // Counts attempts, including those that fail, as it is raised before the throw.
    int shown = 0;
    bool open = false;
    bool failOnShow = false;

    SessionExpiry::Presenter presenter()
    {
        // The captures of a coroutine lambda live in the closure and not in the coroutine's frame,
        // so both the presenter and this object must last until the task has ended.
        return [this]() -> QCoro::Task<void> {
            ++shown;
            if (failOnShow)
                throw std::runtime_error("dialog could not be shown");
            open = true;
            // The flag is polled, so clearing it ends the task only at the next wake-up; tests
            // therefore wait for isShowing to turn false.
            while (open)
                co_await QCoro::sleepFor(10ms);
        };
    }
};

}  // namespace

class TestSessionExpiry : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePlatformServices> m_services;
    std::unique_ptr<ProviderContainer> m_container;
    ScriptedDialog m_dialog;

    std::shared_ptr<SessionExpiry> expiry() { return m_container->read(sessionExpiryProvider); }

private Q_SLOTS:
    void init()
    {
        m_services = std::make_unique<FakePlatformServices>();
        m_container = std::make_unique<ProviderContainer>();
        m_dialog = ScriptedDialog();
        expiry()->setPresenter(m_dialog.presenter());
        runTask(Utils::setAccessToken(QStringLiteral("current")));
    }

    void cleanup()
    {
        m_dialog.open = false;
        QVERIFY(waitUntil([this] { return !expiry()->isShowing(); }));
        m_container.reset();
        m_services.reset();
        EnvironmentConfig::useServerBaseUrl(std::nullopt);
    }

    void reportShowsTheDialogOnlyForTheStoredToken_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<int>("shown");
        QTest::newRow("stored token") << "current" << 1;
        QTest::newRow("replaced token") << "previous" << 0;
        QTest::newRow("empty token") << "" << 0;
    }
    void reportShowsTheDialogOnlyForTheStoredToken()
    {
        QFETCH(QString, reported);
        QFETCH(int, shown);
        // The task is held and not run to its end: for the stored token the dialog stays up until
        // cleanup closes it, and the state is examined meanwhile.
        auto report = expiry()->report(reported);
        if (shown > 0)
            QVERIFY(waitUntil([this] { return m_dialog.open; }));
        else
            QTest::qWait(50);
        QCOMPARE(m_dialog.shown, shown);
        QCOMPARE(expiry()->isShowing(), shown > 0);
    }

    void reportWithNoStoredTokenShowsNothing()
    {
        runTask(Utils::removeAccessToken());
        runTask(expiry()->report(QStringLiteral("current")));
        QCOMPARE(m_dialog.shown, 0);
    }

    void secondShowWhileUpIsIgnoredAndALaterOneShows()
    {
        const std::shared_ptr<SessionExpiry> sessionExpiry = expiry();
        auto first = sessionExpiry->show();
        QVERIFY(waitUntil([this] { return m_dialog.open; }));
        QVERIFY(sessionExpiry->isShowing());

        // Both calls return while the first dialog is still up, so they neither wait for it nor
        // queue another one.
        runTask(sessionExpiry->show());
        runTask(sessionExpiry->report(QStringLiteral("current")));
        QCOMPARE(m_dialog.shown, 1);

        m_dialog.open = false;
        QVERIFY(waitUntil([&] { return !sessionExpiry->isShowing(); }));
        auto second = sessionExpiry->show();
        QVERIFY(waitUntil([this] { return m_dialog.open; }));
        QCOMPARE(m_dialog.shown, 2);
    }

    void failingDialogLeavesRoomForTheNextOne()
    {
        m_dialog.failOnShow = true;
        // The presenter's exception reaches the caller of show. The showing state must be cleared
        // on this path too, or later calls would be ignored as repeats.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(expiry()->show()));
        QVERIFY(!expiry()->isShowing());

        m_dialog.failOnShow = false;
        auto next = expiry()->show();
        QVERIFY(waitUntil([this] { return m_dialog.open; }));
        // One failed attempt and one that succeeded.
        QCOMPARE(m_dialog.shown, 2);
    }
};

QTEST_GUILESS_MAIN(TestSessionExpiry)
#include "tst_session_expiry.moc"
