/*
 * Drives the sign-in page in a real window against a fake service and reads the outcome from the
 * routes, the stored token, the toast, the banner and the field errors. A typical test opens the
 * page, sets the service's answer, fills in the form and presses the button; the answer then moves
 * the shared sign-in state, and the page on top reacts by leaving or by showing the error. Layout
 * tests size the window before opening the page and read scroll ranges and pixels. init builds a
 * new application for each test and row; cleanup waits on the staff dashboard before taking it
 * down.
 */
#include <QtTest>

#include "env/server_address.h"
#include "l10n/app_localizations.h"
#include "models/auth_args.h"
#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "route/desktop_auth_frame.h"
#include "support/app_config_answers.h"
#include "support/app_window_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/network_helpers.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "views/account/sign_in/login_screen.h"
#include "views/account/profile/change_password_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"
#include "widgets/text_fields.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const QString loginPath = QStringLiteral("auth/login");
const QString post = QStringLiteral("POST");

// Builds the user object of an answer. The staff entry is left out altogether for a reader, and
// its presence is what sends a sign-in to the staff home instead of the notice for readers.
// must_change_password is written inside it, so the second argument has no effect without the
// first.
Json account(bool staff, bool mustChangePassword = false)
{
    Json user{{"id", 7}, {"name", "Amina Qureshi"}, {"email", "amina@example.org"}};
    if (staff)
        user["staff"] = Json{{"role", "owner"}, {"must_change_password", mustChangePassword}};
    return user;
}

// Wraps a user the way a successful sign-in answers: the token and the user sit under data. Tests
// look for tok-9 later in the token store and in the Authorization header.
FakeReply signedIn(const Json& user)
{
    return FakeReply::json(
        200, Json{{"success", true}, {"message", "Logged in."}, {"data", {{"token", "tok-9"}, {"user", user}}}});
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

// The sign-in page in the application's own root stack, signing in against the fake
// service through the real request routine.
class TestLoginScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;

    // The sign-in page on top of the stack (pages that went are deleted only later).
    LoginScreen* screen() const
    {
        return findByName<LoginScreen>(app->navigator->currentPage(), QStringLiteral("loginScreen"));
    }
    AppTextField* field(const QString& name) const { return screen()->findChild<AppTextField*>(name); }
    AppTextField* email() const { return field(QStringLiteral("emailField")); }
    PasswordField* password() const { return screen()->findChild<PasswordField*>(QStringLiteral("passwordField")); }
    AppButton* button(const QString& name) const { return screen()->findChild<AppButton*>(name); }
    FormErrorBanner* banner() const { return screen()->findChild<FormErrorBanner*>(QStringLiteral("formBanner")); }
    bool bannerShown() const { return banner()->isVisibleTo(screen()); }
    // Reads the sign-in state that the application's pages share, not something of this page, so
    // it also changes when a sign-in is started elsewhere.
    States authState() const { return app->container.read(apiAuthNotifierProvider).state; }

    void openLogin(const AuthArgs& args = {})
    {
        app->navigator->pushNamed(QStringLiteral("/login"), QVariant::fromValue(args));
        QVERIFY(screen());
    }

    // Types into both fields. The defaults pass the page's local checks, so a test that cares
    // about the answer alone can call it bare.
    void fillIn(const QString& address = QStringLiteral("amina@example.org"),
                const QString& secret = QStringLiteral("secret-1"))
    {
        typeInto(email(), address);
        typeInto(password(), secret);
    }

    // Presses "Sign In" and waits for the attempt to end.
    void signIn()
    {
        // Taken before the press so that earlier requests do not count. The form must pass its
        // local checks, otherwise nothing is sent and the wait for one more request fails.
        const qsizetype before = app->fake.requestCount();
        QTest::mouseClick(button(QStringLiteral("signInButton")), Qt::LeftButton);
        QVERIFY(app->fake.waitForRequests(before + 1));
        // The request has arrived by now, so the attempt is under way; waiting for the state alone
        // could pass before it began. Success and failure both end the wait.
        QVERIFY(waitUntil([this] { return authState() != States::Loading; }));
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
    }

    void cleanup()
    {
        // Has to come while the container still exists: a test that landed on the staff home may
        // have its dashboard loading, and app.reset() takes that container away.
        waitForStaffDashboard(app->container);
        app.reset();
    }

    // --- the card on a laptop's window

    void cardFitsALaptopWindowWithoutScrolling_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1280x720") << QSize(1280, 720);
    }

    void cardFitsALaptopWindowWithoutScrolling()
    {
        QFETCH(QSize, window);
        app->window.resize(window);
        openLogin();
        settle();
        auto* frame = qobject_cast<DesktopAuthFrame*>(app->navigator->currentPage());
        QVERIFY(frame && frame->isFramed());
        auto* page = screen()->findChild<ScrollingPage*>();

        QVERIFY2(!page->scrollArea()->verticalScrollBar()->isVisible(), "the card scrolls");
        // A hidden bar alone would not prove the fit; a maximum of 0 says that the content is no
        // taller than its viewport.
        QCOMPARE(page->scrollArea()->verticalScrollBar()->maximum(), 0);
        // Keeps the frame's margin above and below: the card may be as tall as the window less two
        // of them.
        QVERIFY(frame->cardRect().height() <= window.height() - 2 * DesktopAuthFrame::kVerticalSpace);
        // Everything shows: the last line of the page is inside the card.
        auto* footer = screen()->findChild<AppLabel*>(QStringLiteral("loginFooter"));
        QVERIFY(footer->mapTo(screen(), QPoint(0, footer->height())).y() <= screen()->height());
    }

    // The error banner may make the page too tall for the window however far its gaps
    // give: nothing is squeezed then, the card takes its whole height and the window
    // scrolls, its bar at the window's edge (the left in Urdu), never in the card over
    // the hero. Where giving is enough the page fits without scrolling.
    void theBannerSqueezesNothingWhenThePageMustScroll_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1280x720") << "en" << QSize(1280, 720) << false;
        QTest::newRow("1366x768") << "en" << QSize(1366, 768) << false;
        QTest::newRow("Urdu 1280x720") << "ur" << QSize(1280, 720) << true;
        QTest::newRow("Urdu 1366x768") << "ur" << QSize(1366, 768) << true;
    }

    void theBannerSqueezesNothingWhenThePageMustScroll()
    {
        QFETCH(QString, language);
        QFETCH(QSize, window);
        QFETCH(bool, scrolls);
        useKitTheme(language);
        // Puts the English theme back however the test ends, as a failed QVERIFY or QCOMPARE
        // returns at once.
        const auto english = qScopeGuard([] { useKitTheme(); });
        app->window.resize(window);
        openLogin();
        settle();
        // The form is empty, so the press sends nothing and the local check raises the banner,
        // which is what makes the page taller.
        QTest::mouseClick(button(QStringLiteral("signInButton")), Qt::LeftButton);
        settle();
        QVERIFY(bannerShown());
        auto* frame = qobject_cast<DesktopAuthFrame*>(app->navigator->currentPage());
        QVERIFY(frame && frame->isFramed());
        auto* page = screen()->findChild<ScrollingPage*>();
        // Two scroll areas are nested here: the page's own inside the card and the frame's around
        // it. The inner one must have nothing to scroll in every row; the row's flag tells whether
        // the outer one has.
        QCOMPARE(page->scrollArea()->verticalScrollBar()->maximum(), 0);
        QScrollBar* bar = frame->scrollArea()->verticalScrollBar();
        QCOMPARE(bar->maximum() > 0, scrolls);
        if (scrolls) {
            // givenRoom is what the page's gaps have given up. When the window scrolls anyway they
            // give nothing, and when giving is enough the amount is above 0.
            QCOMPARE(page->givenRoom(), 0);
            QVERIFY(bar->isVisible());
            // The bar's position is relative to its parent inside the scroll area, so it is mapped
            // to the frame before comparing. QRect::right() is the last column inside, one less
            // than the width: a bar at the right edge of a frame 1280 wide ends at 1279.
            const QRect onWindow(bar->parentWidget()->mapTo(frame, bar->pos()), bar->size());
            if (language == QLatin1String("ur"))
                QCOMPARE(onWindow.left(), 0);
            else
                QCOMPARE(onWindow.right(), frame->width() - 1);
            QVERIFY(!onWindow.intersects(frame->cardRect()));
        } else {
            QVERIFY(page->givenRoom() > 0);
        }
    }

    // Nastaliq's tall lines still fit a laptop's window: the sizes are what the program
    // opens at on screens of 1366x768 and 1280x720, with room left for a title bar. At
    // the smallest window the program allows the window scrolls, never the card.
    void urduCardsFitALaptopWindow_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("sign-in 1280x708") << "/login" << QSize(1280, 708) << false;
        QTest::newRow("sign-in 960x640") << "/login" << QSize(960, 640) << true;
        QTest::newRow("reset 1280x708") << "/reset_password" << QSize(1280, 708) << false;
        QTest::newRow("reset 1260x660") << "/reset_password" << QSize(1260, 660) << false;
        QTest::newRow("reset 960x640") << "/reset_password" << QSize(960, 640) << true;
    }

    void urduCardsFitALaptopWindow()
    {
        QFETCH(QString, route);
        QFETCH(QSize, window);
        QFETCH(bool, scrolls);
#ifdef Q_OS_WIN
        if (QByteArray(QTest::currentDataTag()) == "reset 1260x660")
            QSKIP("A fit within a few pixels, measured with fontconfig's slight hinting: Qt's offscreen platform on "
                  "Windows hints fully (FreeType, no fontconfig), its lines are 1-2 px taller, and the program on "
                  "Windows draws with DirectWrite, which this platform does not use");
#endif
        useKitTheme(QStringLiteral("ur"));
        app->window.resize(window);
        // One set of arguments serves both routes of the table, so nothing here depends on which
        // row runs.
        app->navigator->pushNamed(route,
                                  QVariant::fromValue(AuthArgs{.email = QStringLiteral("amina@example.org"),
                                                               .token = QStringLiteral("123456")}));
        settle();
        auto* frame = qobject_cast<DesktopAuthFrame*>(app->navigator->currentPage());
        QVERIFY(frame && frame->isFramed());
        auto* page = frame->findChild<ScrollingPage*>();
        // Measured while the Urdu theme is on and checked after the English one is back, because a
        // failed QCOMPARE would leave before restoring it.
        const int inCard = page->scrollArea()->verticalScrollBar()->maximum();
        const int inWindow = frame->scrollArea()->verticalScrollBar()->maximum();
        useKitTheme();

        QCOMPARE(inCard, 0);
        QCOMPARE(inWindow > 0, scrolls);
    }

    // The card's corners are smoothed, not cut in whole pixels: along the curve there
    // are pixels between the page's colour and the background's.
    void cardCornersAreSmooth()
    {
        // The frame stands alone here, with a plain black child and no sign-in page, so that dark
        // and light in the picture stand for child and background. The frame takes the child over;
        // the pointer to it is fetched back from the frame.
        auto frame = std::make_unique<DesktopAuthFrame>(std::make_unique<QWidget>());
        QWidget* child = frame->child();
        child->setAutoFillBackground(true);
        QPalette black = child->palette();
        black.setColor(QPalette::Window, Qt::black);
        child->setPalette(black);
        (new QVBoxLayout(child))->addSpacing(300);
        frame->resize(1000, 400);
        QVERIFY(showActive(*frame));
        // A widget mask cuts whole pixels, so a smooth edge has to come without one.
        QVERIFY(child->mask().isEmpty());

        const QImage drawn = frame->grab().toImage();
        const QRect card = frame->cardRect();
        int between = 0;
        // Looks at the square of kRadius by kRadius pixels at the card's top left, which holds
        // that corner's curve. Pure black has lightness 0 and is passed over; a pixel half
        // covered, say 120 between 0 and 240, counts as one in between.
        for (int y = 0; y < DesktopAuthFrame::kRadius; ++y) {
            for (int x = 0; x < DesktopAuthFrame::kRadius; ++x) {
                const int lightness = drawn.pixelColor(card.topLeft() + QPoint(x, y)).lightness();
                if (lightness > 20 && lightness < 200)
                    ++between;
            }
        }
        // One per row or column of the curve at least; a mask gives none.
        QVERIFY2(between >= DesktopAuthFrame::kRadius / 2, qPrintable(QString::number(between)));
        QVERIFY(drawn.pixelColor(card.topLeft()).lightness() > 180);  // outside the curve: the background
        QCOMPARE(drawn.pixelColor(card.center()), QColor(Qt::black));
    }

    // --- success

    void staffSignInLandsOnTheStaffHomeAlone()
    {
        withholdConfiguration(app->container, app->fake);
        // Gives the stack a page below the sign-in page, so the single route at the end shows that
        // what lay beneath was cleared as well.
        app->navigator->pushNamed(QStringLiteral("/"));
        // The withheld configuration sends the start back to the built-in address; the
        // fake stands in for it once that has happened.
        const auto address = app->container.read(serverAddressProvider);
        QVERIFY(waitUntil([&] { return !address->serverBaseUrl(); }));
        address->useServerBaseUrl(app->fake.baseUrl().toString());
        openLogin();
        app->fake.reply(post, loginPath, signedIn(account(true)));
        fillIn(QStringLiteral("  amina@example.org "), QStringLiteral(" secret 1 "));

        signIn();

        QVERIFY(waitUntil([this] { return app->routes() == QStringList{QStringLiteral("/staff_home")}; }));
        // Filtered by path, since the staff home loads its dashboard from the same service.
        QCOMPARE(app->fake.requestsTo(post, loginPath).size(), 1);
        const RecordedRequest request = app->fake.requestsTo(post, loginPath).first();
        QVERIFY2(!request.hasHeader("Authorization"), "signing in needs no token");
        // The address without its blanks, the password exactly as typed.
        QCOMPARE(request.body, QByteArray(R"({"email":"amina@example.org","password":" secret 1 "})"));
        QCOMPARE(storedToken(app->services), std::optional<QString>(QStringLiteral("tok-9")));
        QVERIFY(app->services.preferences->contains(QStringLiteral("user_data")));
        QCOMPARE(app->container.read(currentUserProvider), std::optional<User>(User::fromJson(account(true))));
        QVERIFY(app->toast());
        QCOMPARE(app->toast()->text(), QStringLiteral("Signed in."));
        QVERIFY2(app->container.read(passwordLoginProvider).isEmpty(), "the password is not kept after the attempt");
        // The staff area shows that the librarian arrived.
        auto* name = app->navigator->currentPage()->findChild<AppLabel*>(QStringLiteral("sidebarUserName"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Amina Qureshi"));
    }

    // The account has no staff entry: the sign-in still succeeds and its token is stored, but the
    // page left alone on the stack is the notice.
    void readerSignInLandsOnTheStaffOnlyNotice()
    {
        openLogin();
        app->fake.reply(post, loginPath, signedIn(account(false)));
        fillIn();

        signIn();

        QVERIFY(waitUntil([this] { return app->routes() == QStringList{QStringLiteral("/desktop_staff_only")}; }));
        QVERIFY2(!app->toast(), "a reader gets no toast");
        QCOMPARE(storedToken(app->services), std::optional<QString>(QStringLiteral("tok-9")));
    }

    void answerWithoutAUserSignsInWithTheTypedAddress()
    {
        openLogin();
        // data holds a token and no user. The user is then made from the address in the form, its
        // blank removed, and without a staff entry it counts as a reader.
        app->fake.reply(post, loginPath, FakeReply::json(200, Json{{"success", true}, {"data", {{"token", "tok-9"}}}}));
        fillIn(QStringLiteral(" amina@example.org"));

        signIn();

        QVERIFY(waitUntil([this] { return app->routes() == QStringList{QStringLiteral("/desktop_staff_only")}; }));
        const std::optional<User> user = app->container.read(currentUserProvider);
        QVERIFY(user);
        QCOMPARE(user->email, std::optional<QString>(QStringLiteral("amina@example.org")));
    }

    void enterInThePasswordFieldSignsIn()
    {
        openLogin();
        app->fake.reply(post, loginPath, signedIn(account(true)));
        fillIn();

        // Sent straight to the field in place of signIn(), which would press the button.
        QTest::keyClick(password()->lineEdit(), Qt::Key_Return);

        QVERIFY(waitUntil([this] { return app->routes() == QStringList{QStringLiteral("/staff_home")}; }));
        QCOMPARE(app->fake.requestsTo(post, loginPath).size(), 1);
    }

    void enterInTheEmailFieldMovesToThePassword()
    {
        openLogin();
        typeInto(email(), QStringLiteral("amina@example.org"));
        QTest::keyClick(email()->lineEdit(), Qt::Key_Return);
        // The focus moves on and no request goes out: Return submits from the password field and
        // not from this one.
        QCOMPARE(QApplication::focusWidget(), password()->lineEdit());
        QCOMPARE(app->fake.requestCount(), 0);
    }

    // --- failures

    void failureShowsWhereItBelongs_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("bannerTitle");
        QTest::addColumn<QString>("bannerMessage");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");

        const QString refused = text("Couldn’t sign you in");
        const QString check = QStringLiteral("Check your details");
        const QString checkLine = QStringLiteral("Enter a valid email address and your password to continue.");
        QTest::newRow("wrong password: the service's message")
            << FakeReply::json(401,
                               Json{{"success", false}, {"message", "These credentials do not match our records."}})
            << refused << "These credentials do not match our records."
            << ""
            << "";
        // Each field shows the first of its messages, so "second" must not appear. Because the
        // fields carry the reasons, the banner has its general title and line and not the
        // service's message.
        QTest::newRow("both fields refused")
            << FakeReply::json(422,
                               Json{{"message", "Invalid data."},
                                    {"errors",
                                     {{"email", {"The email is not registered."}},
                                      {"password", {"The password is too short.", "second"}}}}})
            << check << checkLine << "The email is not registered."
            << "The password is too short.";
        // No message at the top level and none for the email: the empty string in the table stands
        // for a field without an error.
        QTest::newRow("only the password refused")
            << FakeReply::json(422, Json{{"errors", {{"password", {"The password is too short."}}}}}) << check
            << checkLine << ""
            << "The password is too short.";
        // The form has no field for device, so the text moves to the banner, under the refusal
        // title, instead of being lost.
        QTest::newRow("errors for other fields only go to the banner")
            << FakeReply::json(422, Json{{"errors", {{"device", {"Unknown device."}}}}}) << refused << "Unknown device."
            << ""
            << "";
        // The service's own wording is replaced here: "Slow down" gives way to a fixed text.
        QTest::newRow("too many attempts") << FakeReply::json(429, Json{{"message", "Slow down"}}) << refused
                                           << "Too many attempts. Please wait a minute and try again."
                                           << ""
                                           << "";
        // The status is 200, so the outcome hangs on success being false; the message is shown as
        // for a 401.
        QTest::newRow("refused without an error status")
            << FakeReply::json(200, Json{{"success", false}, {"message", "Account suspended."}}) << refused
            << "Account suspended."
            << ""
            << "";
        // success is true, but without a token there is no session to keep, so it counts as a
        // failure.
        QTest::newRow("success without a token")
            << FakeReply::json(200, Json{{"success", true}, {"message", "Try again later."}, {"data", Json::object()}})
            << refused << "Try again later."
            << ""
            << "";
        // The service's "boom" is not shown; a fixed text takes its place.
        QTest::newRow("server error") << FakeReply::json(500, Json{{"message", "boom"}}) << refused
                                      << "Internal server error"
                                      << ""
                                      << "";
    }

    void failureShowsWhereItBelongs()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, bannerTitle);
        QFETCH(QString, bannerMessage);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        openLogin();
        app->fake.reply(post, loginPath, reply);
        fillIn();

        signIn();

        QVERIFY(bannerShown());
        QCOMPARE(banner()->title(), bannerTitle);
        QCOMPARE(banner()->message(), bannerMessage);
        // A field without an error holds no value; value_or turns that into the empty string the
        // table uses.
        QCOMPARE(email()->errorText().value_or(QString()), emailError);
        QCOMPARE(password()->errorText().value_or(QString()), passwordError);
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/login")});
        QVERIFY(!storedToken(app->services));
        QVERIFY2(app->container.read(passwordLoginProvider).isEmpty(), "the password is not kept after the attempt");
        QVERIFY2(!app->toast(), "failures show on the page, not as a toast");
    }

    void noConnectionAsksToCheckIt()
    {
        // Points the application at a local address where nothing listens. No request reaches the
        // fake, so signIn() would wait in vain; the test presses the button and waits for the
        // error state itself.
        app->container.read(serverAddressProvider)->useServerBaseUrl(closedLoopbackBaseUrl());
        openLogin();
        fillIn();

        QTest::mouseClick(button(QStringLiteral("signInButton")), Qt::LeftButton);

        QVERIFY(waitUntil([this] { return authState() == States::Error; }));
        QVERIFY(bannerShown());
        QCOMPARE(banner()->title(), text("Couldn’t sign you in"));
        QCOMPARE(banner()->message(), QStringLiteral("Please check your internet connection"));
    }

    void editingRemovesTheServiceMessages()
    {
        openLogin();
        app->fake.reply(post, loginPath,
                        FakeReply::json(422, Json{{"errors", {{"password", {"The password is too short."}}}}}));
        fillIn();
        signIn();
        QCOMPARE(password()->errorText(), std::optional<QString>(QStringLiteral("The password is too short.")));

        // One more character makes the field's message out of date, so it goes while the banner
        // stays. In editingHidesTheRefusal the banner holds a refusal with no field to blame, and
        // the same keystroke takes the banner away.
        QTest::keyClicks(password()->lineEdit(), QStringLiteral("x"));

        QCOMPARE(password()->errorText(), std::nullopt);
        QVERIFY2(bannerShown(), "the banner stays until the next submit");
        QCOMPARE(banner()->title(), QStringLiteral("Check your details"));
    }

    void editingHidesTheRefusal()
    {
        openLogin();
        app->fake.reply(post, loginPath,
                        FakeReply::json(401, Json{{"message", "These credentials do not match our records."}}));
        fillIn();
        signIn();
        QVERIFY(bannerShown());

        QTest::keyClicks(email()->lineEdit(), QStringLiteral("x"));

        QVERIFY(!bannerShown());
    }

    // The service's English refusal on an Urdu page reads left to right, its full stop
    // at its end, and starts where the page starts: at the right, under the Urdu title.
    void anEnglishRefusalStartsWhereTheUrduPageStarts()
    {
        useKitTheme(QStringLiteral("ur"));
        const auto english = qScopeGuard([] { useKitTheme(); });
        app->window.resize(1366, 768);
        openLogin();
        app->fake.reply(post, loginPath,
                        FakeReply::json(401, Json{{"message", "These credentials do not match our records."}}));
        fillIn();
        signIn();
        settle();
        QVERIFY(bannerShown());
        auto* message = banner()->findChild<AppLabel*>(QStringLiteral("message"));
        QCOMPARE(message->layoutDirection(), Qt::LeftToRight);
        // The label's direction does not tell where its ink ends up, so the label is drawn and
        // searched. The corner pixel is taken as the paper colour, and each pixel that differs
        // widens the range from left to right.
        const QImage drawn = message->grab().toImage();
        const QColor paper = drawn.pixelColor(0, 0);
        // Start values that the first inked pixel replaces; if there is none, right stays -1 and
        // the check after the loops fails.
        int left = drawn.width();
        int right = -1;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (drawn.pixelColor(x, y) != paper) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        // In numbers: with a label 400 wide and ink from 150 to 399, the room is 400 - 1 - 399 = 0
        // at the right against 150 at the left, which passes; ink from 0 to 249 leaves 150 against
        // 0 and fails.
        QVERIFY(right >= 0);
        // Its ink ends at the label's right edge and leaves the room at the left.
        QVERIFY2(drawn.width() - 1 - right < left,
                 qPrintable(QStringLiteral("%1 .. %2 of %3").arg(left).arg(right).arg(drawn.width())));
    }

    void unverifiedAddressGoesOnToTheCode_data()
    {
        // An unverified address is recognised by its code or, without one, by the wording of the
        // message; both come with a 403.
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("code") << FakeReply::json(403, Json{{"code", "email_unverified"}, {"message", "Forbidden."}});
        QTest::newRow("text") << FakeReply::json(403, Json{{"message", "Please verify your email before signing in."}});
    }

    void unverifiedAddressGoesOnToTheCode()
    {
        QFETCH(FakeReply, reply);
        AuthArgs args;
        // Arguments of the sign-in page that have nothing to do with the form. They must reach the
        // code page unchanged.
        args.continueTo = QStringLiteral("/library_detail");
        args.fromOnboarding = true;
        openLogin(args);
        app->fake.reply(post, loginPath, reply);
        fillIn(QStringLiteral(" amina@example.org "), QStringLiteral(" secret 1 "));

        signIn();

        QVERIFY(waitUntil([this] { return app->routes().size() == 2; }));
        QCOMPARE(app->routes(), (QStringList{QStringLiteral("/login"), QStringLiteral("/verify_email")}));
        AuthArgs expected;
        expected.email = QStringLiteral("amina@example.org");
        // Passed on as typed, with its blanks, whereas the address has lost them: a trimmed
        // password would be a different one.
        expected.password = QStringLiteral(" secret 1 ");
        expected.continueTo = QStringLiteral("/library_detail");
        expected.fromOnboarding = true;
        QCOMPARE(app->navigator->currentRoute().arguments.value<AuthArgs>(), expected);

        // Back on the sign-in page: still filled in, and no banner.
        app->navigator->pop();
        settle();
        // The page below was kept and not rebuilt, so the field has the address as it was typed,
        // blanks included; the trimming touched what was passed on, not the field.
        QCOMPARE(email()->text(), QStringLiteral(" amina@example.org "));
        QVERIFY(!bannerShown());
    }

    // --- the local checks

    void emptyFormIsCheckedHereAndSendsNothing()
    {
        openLogin();

        QTest::mouseClick(button(QStringLiteral("signInButton")), Qt::LeftButton);

        QCOMPARE(email()->errorText(), std::optional<QString>(QStringLiteral("Enter your email address.")));
        QCOMPARE(password()->errorText(), std::optional<QString>(QStringLiteral("Password is required.")));
        QVERIFY(bannerShown());
        QCOMPARE(banner()->title(), QStringLiteral("Check your details"));
        QCOMPARE(banner()->message(), QStringLiteral("Enter a valid email address and your password to continue."));

        // From now on the messages follow the typing.
        QTest::keyClicks(email()->lineEdit(), QStringLiteral("amina@example"));
        // "amina@example" has no dot after the @ and is refused; adding ".org" makes it valid, and
        // the message goes without another press.
        QCOMPARE(email()->errorText(), std::optional<QString>(QStringLiteral("Enter a valid email address.")));
        QTest::keyClicks(email()->lineEdit(), QStringLiteral(".org"));
        QCOMPARE(email()->errorText(), std::nullopt);
        QCOMPARE(app->fake.requestCount(), 0);
    }

    // --- the page's place

    void stateOfAnotherPageIsIgnored()
    {
        openLogin();
        // Kept from before the push: screen() and banner() search the top page, which is the other
        // one from then on. The sign-in page stays alive below, so the pointers remain valid.
        LoginScreen* login = screen();
        FormErrorBanner* loginBanner = banner();
        app->navigator->pushNamed(QStringLiteral("/forgot_password"));
        app->fake.reply(post, loginPath,
                        FakeReply::json(401, Json{{"message", "These credentials do not match our records."}}));

        // The code page above signs in through the same notifier.
        runTask(app->container.notifier(apiAuthNotifierProvider)
                    .apiLogin(LoginRequestModel{QStringLiteral("a@b.co"), QStringLiteral("x")}));

        // The shared state has failed, yet the covered page must not show a banner for an attempt
        // that was not its own.
        QCOMPARE(authState(), States::Error);
        QVERIFY(!loginBanner->isVisibleTo(login));
        // The same again with a success, which would send a listening page to the staff home; the
        // stack has to stay as it was.
        app->fake.reply(post, loginPath, signedIn(account(true)));
        runTask(app->container.notifier(apiAuthNotifierProvider)
                    .apiLogin(LoginRequestModel{QStringLiteral("a@b.co"), QStringLiteral("x")}));
        QCOMPARE(app->routes(), (QStringList{QStringLiteral("/login"), QStringLiteral("/forgot_password")}));
    }

    void forgotPasswordCarriesTheTrimmedAddress()
    {
        AuthArgs args;
        args.continueTo = QStringLiteral("/books");
        openLogin(args);
        typeInto(email(), QStringLiteral("  amina@example.org "));

        QTest::mouseClick(button(QStringLiteral("forgotPasswordButton")), Qt::LeftButton);

        QCOMPARE(app->routes(), (QStringList{QStringLiteral("/login"), QStringLiteral("/forgot_password")}));
        // The members not set here keep their defaults, so the comparison also fails if something
        // beyond the address and continueTo is passed on.
        AuthArgs expected;
        expected.email = QStringLiteral("amina@example.org");
        expected.continueTo = QStringLiteral("/books");
        QCOMPARE(app->navigator->currentRoute().arguments.value<AuthArgs>(), expected);
    }

    void addressOfTheArgumentsIsPrefilled()
    {
        AuthArgs args;
        args.email = QStringLiteral("amina@example.org");
        openLogin(args);
        QCOMPARE(email()->text(), QStringLiteral("amina@example.org"));
        QCOMPARE(password()->text(), QString());
        // With the address already there the focus starts in the password;
        // keyboardGoesFieldFieldButton shows it starting in the email when that is empty.
        QCOMPARE(QApplication::focusWidget(), password()->lineEdit());
    }

    void backButtonOnlyWithAPageBelow()
    {
        openLogin();
        QWidget* back = screen()->findChild<QWidget*>(QStringLiteral("heroBackButton"));
        QVERIFY2(!back->isVisibleTo(screen()), "nothing to go back to");

        // Replaces the stack by one page, so the sign-in page opened next has something below it.
        // That is a new page, hence the second lookup of the button.
        app->navigator->pushNamedAndRemoveAll(QStringLiteral("/staff_home"));
        openLogin();
        back = screen()->findChild<QAbstractButton*>(QStringLiteral("heroBackButton"));
        QVERIFY(back->isVisibleTo(screen()));
        QCOMPARE(back->accessibleName(), QStringLiteral("Back"));
        QTest::mouseClick(qobject_cast<QAbstractButton*>(back), Qt::LeftButton);
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/staff_home")});
    }

    // In the order the form reads: the password's "Show password" sits in its field,
    // "Forgot Password?" under it.
    void keyboardGoesFieldFieldButton()
    {
        openLogin();
        QCOMPARE(QApplication::focusWidget(), email()->lineEdit());
        for (QWidget* next :
             {static_cast<QWidget*>(password()->lineEdit()), static_cast<QWidget*>(password()->toggle()),
              static_cast<QWidget*>(button(QStringLiteral("forgotPasswordButton"))),
              static_cast<QWidget*>(button(QStringLiteral("signInButton")))}) {
            // Tab goes to whatever has the focus, so each step starts where the last one ended and
            // the list gives the order after the email.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void everyControlIsNamed()
    {
        openLogin();
        QCOMPARE(email()->lineEdit()->accessibleName(), QStringLiteral("Email address"));
        QCOMPARE(password()->lineEdit()->accessibleName(), QStringLiteral("Password"));
        QCOMPARE(button(QStringLiteral("signInButton"))->accessibleName(), QStringLiteral("Sign In"));
        QCOMPARE(button(QStringLiteral("forgotPasswordButton"))->accessibleName(), QStringLiteral("Forgot Password?"));
        QVERIFY(!password()->toggle()->accessibleName().isEmpty());
    }

    void textsInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English")
            << "en"
            << QStringList{"Welcome back.", "Your libraries, shelves and loans — in one place.", "Secure member access",
                           "Sign In", "Sign in to continue your library journey.", "Email address", "Password",
                           // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one sentence, two lines
                           "For library owners and librarians. Readers: use the ZARVO app for Android "
                           "or the website.",
                           "Check your details", "Enter a valid email address and your password to continue."};
        QTest::newRow("Urdu")
            << "ur"
            << QStringList{text("خوش آمدید۔"),
                           text("آپ کی لائبریریاں، ریک اور قرض — ایک جگہ۔"),
                           text("محفوظ رکنی رسائی"),
                           text("سائن اِن"),
                           text("اپنا لائبریری کا سفر جاری رکھنے کے لیے سائن اِن کریں۔"),
                           text("ای میل ایڈریس"),
                           text("پاس ورڈ"),
                           text("لائبریری مالکان اور لائبریرینز کے لیے۔ قارئین: اینڈرائیڈ کی ZARVO ایپ یا ویب "
                                "سائٹ استعمال کریں۔"),
                           text("اپنی تفصیلات چیک کریں"),
                           text("جاری رکھنے کے لیے درست ای میل ایڈریس اور اپنا پاس ورڈ درج کریں۔")};
    }

    void textsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        useKitTheme(language);
        openLogin();
        // The empty form brings up the banner, so that its title and line, the last two texts of
        // each list, are set by the time the labels are read.
        QTest::mouseClick(button(QStringLiteral("signInButton")), Qt::LeftButton);

        QStringList shown;
        // Collects the text of every label under the page, shown or not. Each expected text has to
        // equal one of them whole, since contains on a list compares entries and does not look
        // inside them.
        for (const QLabel* label : screen()->findChildren<QLabel*>())
            shown << label->text();
        for (const QString& expected : texts)
            QVERIFY2(shown.contains(expected), qPrintable(expected));
        // A placeholder belongs to the line edit and not to a label, so the collected texts do not
        // have it.
        QCOMPARE(password()->lineEdit()->placeholderText(),
                 language == QLatin1String("ur") ? text("اپنا پاس ورڈ درج کریں")
                                                 : QStringLiteral("Enter your password"));
        QCOMPARE(button(QStringLiteral("forgotPasswordButton"))->label(),
                 language == QLatin1String("ur") ? text("پاس ورڈ بھول گئے؟") : QStringLiteral("Forgot Password?"));
    }

    void refusalInUrdu()
    {
        useKitTheme(QStringLiteral("ur"));
        openLogin();
        app->fake.reply(post, loginPath,
                        FakeReply::json(401, Json{{"message", "These credentials do not match our records."}}));
        fillIn();
        signIn();
        // The title is the page's own and follows the language, though the service's message
        // arrives in English.
        QCOMPARE(banner()->title(), text("سائن اِن نہیں ہو سکا"));
    }

    void staffToastInUrdu()
    {
        useKitTheme(QStringLiteral("ur"));
        openLogin();
        app->fake.reply(post, loginPath, signedIn(account(true)));
        fillIn();
        signIn();
        // signIn() ends with the state; the toast may come a little later, so it is waited for
        // before its text is read.
        QVERIFY(waitUntil([this] { return app->toast() != nullptr; }));
        QCOMPARE(app->toast()->text(), text("سائن اِن ہو گئے۔"));
    }

    // --- a password that must change

    void passwordThatMustChangeOpensTheChangeOverTheStaffHome()
    {
        openLogin();
        // The second flag marks the account as owing a new password, and that puts
        // /change_password over /staff_home instead of leaving the staff home alone.
        app->fake.reply(post, loginPath, signedIn(account(true, true)));
        fillIn();
        signIn();
        QVERIFY(waitUntil([this] {
            return app->routes() == QStringList{QStringLiteral("/staff_home"), QStringLiteral("/change_password")};
        }));
        settle();
        auto* change = app->window.findChild<ChangePasswordScreen*>();
        QVERIFY(change);
        // The page is the ordinary one: it has its way back.
        QVERIFY(change->findChild<QWidget*>(QStringLiteral("backButton"))->isVisibleTo(change));

        auto* current = change->findChild<AppTextField*>(QStringLiteral("currentPasswordField"));
        current->lineEdit()->setFocus();

        // The answer to the change has to be in place before Return sends the form.
        app->fake.reply(QStringLiteral("PUT"), QStringLiteral("me/password"),
                        FakeReply::json(200, Json{{"success", true}}));
        QTest::keyClicks(current->lineEdit(), QStringLiteral("secret-1"));
        typeInto(change->findChild<AppTextField*>(QStringLiteral("newPasswordField")), QStringLiteral("brand new 1"));
        typeInto(change->findChild<AppTextField*>(QStringLiteral("confirmPasswordField")),
                 QStringLiteral("brand new 1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        // Success takes the change page off and uncovers the staff home that was below it.
        QVERIFY(waitUntil([this] { return app->routes() == QStringList{QStringLiteral("/staff_home")}; }));
        // The staff home then loads its dashboard: the change is the last PUT.
        const RecordedRequest request
            = app->fake.requestsTo(QStringLiteral("PUT"), QStringLiteral("me/password")).last();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        // The token came from the sign-in at the start of the test, so the change runs in that
        // session.
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-9"));
        // The new password goes out twice, once as its confirmation, next to the current one as
        // typed.
        QCOMPARE(request.body,
                 QByteArray(R"({"current_password":"secret-1","password":"brand new 1",)"
                            R"("password_confirmation":"brand new 1"})"));
        QCOMPARE(app->toast()->text(), QStringLiteral("Password updated."));
    }
};

QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
