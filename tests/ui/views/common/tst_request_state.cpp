/*
 * Calls the failure helpers directly with hand-made exceptions, so no page and no service reply is
 * involved. init() puts a fake dialog presenter into the container of a new window; a test then
 * calls a helper, lets events settle, and compares the presenter's count of dialogs with the toast
 * on the window.
 */
#include <QtTest>

#include "network/data_exception.h"
#include "network/session_expiry.h"
#include "support/app_window_fixture.h"
#include "support/fake_session_dialog.h"
#include "support/test_helpers.h"
#include "views/common/request_state.h"
#include "widgets/custom_toast.h"

// A screen's reaction to its own failed request, in the application's window: the
// session dialog for a refused token, an error toast for anything else.
class TestRequestState : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;
    // Shared with the container, so the test can read the count the application code changes. A
    // new one is made for each run, which keeps counts from adding up across rows.
    std::shared_ptr<FakeSessionDialog> dialog;

    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }

private Q_SLOTS:
    void init()
    {
        app = std::make_unique<AppWindowFixture>();
        dialog = std::make_shared<FakeSessionDialog>();
        app->container.set(sessionDialogPresenterProvider, std::shared_ptr<SessionDialogPresenter>(dialog));
    }

    void cleanup()
    {
        // An open dialog is answered while the window still exists, and settle() lets whatever
        // waited for that answer finish before the window goes.
        dialog->answer(false);
        settle();
        app.reset();
    }

    // An empty toast column means that none may appear. The 401 rows expect a dialog whatever the
    // text is; the last two show that blank text such as "  \n" falls back to the general message
    // just as empty text does.
    void aFailureIsTheDialogOrAToast_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QString>("toast");
        QTest::newRow("401") << 401 << QStringLiteral("Session expired, please log in again") << 1 << QString();
        QTest::newRow("401 without a text") << 401 << QString() << 1 << QString();
        QTest::newRow("403") << 403 << QStringLiteral("Not allowed") << 0 << QStringLiteral("Not allowed");
        QTest::newRow("422 field message")
            << 422 << QStringLiteral("The rack is full.") << 0 << QStringLiteral("The rack is full.");
        QTest::newRow("no answer") << 0 << QStringLiteral("No internet connection") << 0
                                   << QStringLiteral("No internet connection");
        QTest::newRow("empty") << 500 << QString() << 0 << QStringLiteral("Something went wrong");
        QTest::newRow("blank") << 500 << QStringLiteral("  \n") << 0 << QStringLiteral("Something went wrong");
    }

    void aFailureIsTheDialogOrAToast()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(int, dialogs);
        QFETCH(QString, toast);
        // The exception's own message is set to "unused" to prove that the toast comes from the
        // last argument.
        showRequestFailure(app->navigator, app->container, DataException(status, QStringLiteral("unused")), text);
        settle();
        QCOMPARE(dialog->shown, dialogs);
        QCOMPARE(toastText(), toast);
        // toastText() is also empty when there is no toast, so the pointer is read only for rows
        // that expect one.
        if (!toast.isEmpty())
            QVERIFY(app->toast()->isError());
    }

    // The screens that say a failure their own way: only a 401 opens the dialog, and
    // nothing here shows a toast.
    void onlyA401OpensTheDialog_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("opened");
        QTest::newRow("401") << 401 << true;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("no answer") << 0 << false;
    }

    void onlyA401OpensTheDialog()
    {
        QFETCH(int, status);
        QFETCH(bool, opened);
        // The return value tells the caller whether the dialog took over the failure; on false the
        // caller still has to report it.
        QCOMPARE(showSessionExpiredOn401(app->container, DataException(status, QStringLiteral("Refused"))), opened);
        settle();
        QCOMPARE(dialog->shown, opened ? 1 : 0);
        QVERIFY(!app->toast());
    }

    // Several failures at once give one dialog.
    void failuresTogetherOpenOneDialog()
    {
        // All three entry points run before settle(), so the later calls arrive while the first
        // dialog is still pending. The second must still return true, although it adds no dialog.
        const DataException refused(401, QStringLiteral("Session expired, please log in again"));
        showRequestFailure(app->navigator, app->container, refused, refused.message());
        QVERIFY(showSessionExpiredOn401(app->container, refused));
        showSessionExpired(app->container);
        settle();
        QCOMPARE(dialog->shown, 1);
        QVERIFY(!app->toast());
    }
};

QTEST_MAIN(TestRequestState)
#include "tst_request_state.moc"
