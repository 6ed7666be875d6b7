/*
 * Puts the notice on a root stack and presses its buttons: a test sets up the user and the
 * service's answers, opens a first page and then a route that ends at the notice. The outcome is
 * read from the names on the stack, the requests the fake service recorded and the reasons kept by
 * the crash recorder. The session has to be stored before the notice opens, because the signed-in
 * user decides its texts and whether a press signs out first.
 */
#include <QtTest>

#include "providers/shell_state.h"
#include "route/desktop_auth_frame.h"
#include "support/app_requests_recorder.h"
#include "support/crash_recorder.h"
#include "support/routed_root_stack.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "views/account/sign_in/desktop_staff_only_screen.h"
#include "widgets/buttons.h"

// The notice on the real root stack: its texts for a reader and for a guest, the way
// to the sign-in screen (with a sign-out against the fake service for a reader) and
// the website button.
class TestDesktopStaffOnlyScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceFixture> fixture;
    // These three point into the fixture, which owns what they point to, so they are valid only
    // between init and cleanup.
    FakePlatformServices* services = nullptr;
    FakeService* fake = nullptr;
    ProviderContainer* container = nullptr;
    std::unique_ptr<RoutedRootStack> root;
    std::unique_ptr<CrashRecorder> crashes;

    // Opens route (which the table turns into the notice) above a first page.
    DesktopStaffOnlyScreen* openNotice(const QString& route)
    {
        // Neither push is waited for. The next lines read the current page at once, so the notice
        // has to be on the stack by then.
        spawn(root->navigator().pushNamed(QStringLiteral("/library_directory")));
        spawn(root->navigator().pushNamed(route));
        // The page on the stack is the frame and the notice is its child, hence two casts. A
        // different page gives null, which callers check before they use the result.
        auto* frame = qobject_cast<DesktopAuthFrame*>(root->navigator().currentPage());
        return frame ? qobject_cast<DesktopStaffOnlyScreen*>(frame->child()) : nullptr;
    }

    // Names run from the bottom up: after a request for /onboarding they are /library_directory,
    // /desktop_staff_only.
    QStringList stack() const { return root->names(); }

    int logoutRequests() const
    {
        return int(fake->requestsTo(QStringLiteral("POST"), QStringLiteral("auth/logout")).size());
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        fixture = std::make_unique<ServiceFixture>();
        services = &fixture->services;
        fake = &fixture->fake;
        container = &fixture->container;
        crashes = std::make_unique<CrashRecorder>();
        // Built last because it works on the container that the fixture owns.
        root = std::make_unique<RoutedRootStack>(*container);
    }

    void cleanup()
    {
        // The stack goes before the fixture whose container it uses, and the crash recorder goes
        // last, so it is still there while the pages are torn down.
        root.reset();
        fixture.reset();
        crashes.reset();
    }

    void textsFollowTheSignedInUser_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");

        // The title depends on the language alone; being signed in changes the message and the
        // button.
        const QString title = QStringLiteral("ZARVO for Windows is for library staff");
        const QString urduTitle = QStringLiteral("ونڈوز کے لیے ZARVO لائبریری عملے کے لیے ہے");
        QTest::newRow("member")
            << "en" << true << title
            << "This is a member account. ZARVO for Windows is for library owners and librarians: sign in "
               "with a staff account, or use the ZARVO app for Android or the website."
            << "Sign in with a staff account";
        QTest::newRow("guest")
            << "en" << false << title
            << "Sign in with a library owner or librarian account. Readers can find libraries and books in "
               "the ZARVO app for Android or on the website."
            << "Sign in";
        // QTest reads a plain literal as UTF-8 when the column is a QString, so the Urdu text
        // needs no conversion here.
        QTest::newRow("member, Urdu") << "ur" << true << urduTitle
                                      << "یہ ممبر اکاؤنٹ ہے۔ ونڈوز کے لیے ZARVO لائبریری مالکان اور لائبریرینز کے لیے "
                                         "ہے: عملے کے اکاؤنٹ سے سائن اِن کریں، یا "
                                         "اینڈرائیڈ کی ZARVO ایپ یا ویب سائٹ استعمال کریں۔"
                                      << "عملے کے اکاؤنٹ سے سائن اِن کریں";
        QTest::newRow("guest, Urdu") << "ur" << false << urduTitle
                                     << "لائبریری مالک یا لائبریرین اکاؤنٹ سے سائن اِن کریں۔ قارئین لائبریریاں اور "
                                        "کتابیں اینڈرائیڈ کی ZARVO ایپ یا ویب سائٹ پر "
                                        "تلاش کر سکتے ہیں۔"
                                     << "سائن اِن";
    }

    void textsFollowTheSignedInUser()
    {
        QFETCH(QString, language);
        QFETCH(bool, signedIn);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, button);
        // Language and user are both set before the notice is built, so the test covers the texts
        // it starts with, not a later change.
        useKitTheme(language);
        if (signedIn)
            container->set(currentUserProvider, User{.id = QStringLiteral("8")});

        DesktopStaffOnlyScreen* notice = openNotice(QStringLiteral("/home"));
        QVERIFY(notice);
        QCOMPARE(notice->title(), title);
        QCOMPARE(notice->message(), message);
        QCOMPARE(notice->signInButton()->label(), button);
        QCOMPARE(notice->signInButton()->accessibleName(), button);
        QVERIFY(notice->signInButton()->isEnabled());
    }

    void guestSignInOpensAnEmptySignInScreenWithoutARequest()
    {
        DesktopStaffOnlyScreen* notice = openNotice(QStringLiteral("/register"));
        QVERIFY(notice);
        notice->signInButton()->click();

        // Both earlier pages are gone, so there is no way back from the sign-in screen to the
        // notice.
        QCOMPARE(stack(), QStringList{QStringLiteral("/login")});
        QVERIFY(!root->navigator().currentRoute().arguments.isValid());
        // Gives a request that starts late time to reach the fake; a count taken at once could be
        // zero too early.
        QTest::qWait(50);
        QCOMPARE(fake->requestCount(), 0);
    }

    void memberSignOutRevokesOnceEvenOnADoublePress()
    {
        storeSignedInSession(*container, QStringLiteral("tok-1"));
        // The delay keeps the first sign-out pending while the next two presses arrive. With an
        // instant answer the busy state could be over before it is checked.
        fake->reply(QStringLiteral("POST"), QStringLiteral("auth/logout"),
                    FakeReply::json(200, Json{{"success", true}}).withDelay(300));
        // A successful sign-out clears the stack and the notice with it, so the pointer must turn
        // null rather than dangle.
        QPointer<DesktopStaffOnlyScreen> notice = openNotice(QStringLiteral("/home"));
        QVERIFY(notice);

        notice->signInButton()->click();
        QVERIFY(notice->isBusy());
        QVERIFY(!notice->signInButton()->isEnabled());
        notice->signInButton()->click();
        QTest::mouseClick(notice->signInButton(), Qt::LeftButton);

        QVERIFY(waitUntil([this] { return stack() == QStringList{QStringLiteral("/login")}; }));
        QCOMPARE(logoutRequests(), 1);
        // The sign-out still carries the token, so the request has to be made before the stored
        // session is cleared.
        QCOMPARE(fake->lastRequest().header("Authorization"), QByteArray("Bearer tok-1"));
        QVERIFY(sessionIsCleared(*services, *container));
        QVERIFY(crashes->errors().isEmpty());
    }

    void failedSignOutKeepsTheNoticeAndMayBeRetried()
    {
        storeSignedInSession(*container, QStringLiteral("tok-1"));
        // The service takes the sign-out, then the keychain refuses to forget the token.
        fake->on(QStringLiteral("POST"), QStringLiteral("auth/logout"), [this](const RecordedRequest&) {
            // Switched on only when the request arrives: storing the session and sending its token
            // have already worked by then, and just the clearing afterwards fails.
            services->credentials->setFailing(true);
            return FakeReply::json(200, Json{{"success", true}});
        });
        QPointer<DesktopStaffOnlyScreen> notice = openNotice(QStringLiteral("/home"));
        QVERIFY(notice);
        const QStringList before = stack();

        notice->signInButton()->click();
        // The press sets the busy state at once, as the double-press test checks, so its end means
        // that the sign-out has finished.
        QVERIFY(waitUntil([&] { return !notice->isBusy(); }));
        QCOMPARE(stack(), before);
        QVERIFY(notice->signInButton()->isEnabled());
        // The failure is reported exactly once, under this reason.
        QCOMPARE(crashes->reasons(), QStringList{QStringLiteral("Sign out")});
        QVERIFY(storedToken(*services));

        // The stored session is still there, so another press signs out again.
        fake->reply(QStringLiteral("POST"), QStringLiteral("auth/logout"),
                    FakeReply::json(200, Json{{"success", true}}));
        // The plain reply set above has to replace the earlier handler as well, or the next
        // request would make the keychain fail again.
        services->credentials->setFailing(false);
        notice->signInButton()->click();
        QVERIFY(waitUntil([this] { return stack() == QStringList{QStringLiteral("/login")}; }));
        // The count covers the whole test: one request from the failed try and one from the retry.
        QCOMPARE(logoutRequests(), 2);
        QVERIFY(sessionIsCleared(*services, *container));
    }

    void websiteButtonOpensTheHomePageAndStaysQuietOnFailure()
    {
        // The fake still records the address it was asked to open, but reports that opening
        // failed.
        services->links->setSucceeds(false);
        AppRequestsRecorder notices(*container);
        DesktopStaffOnlyScreen* notice = openNotice(QStringLiteral("/onboarding"));
        QVERIFY(notice);

        notice->websiteButton()->click();
        QCOMPARE(services->links->opened(), QList<QUrl>{QUrl(fake->origin().toString() + QStringLiteral("/"))});
        // The failed opening shows the user nothing, and the notice stays where it was.
        QVERIFY(notices.notices.isEmpty());
        QCOMPARE(stack(), (QStringList{QStringLiteral("/library_directory"), QStringLiteral("/desktop_staff_only")}));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below for its slots
// to be found.
QTEST_MAIN(TestDesktopStaffOnlyScreen)
#include "tst_desktop_staff_only_screen.moc"
