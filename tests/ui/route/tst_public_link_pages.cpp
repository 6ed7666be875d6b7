/*
 * Opens password-reset links and public links on a small root stack, before and after start-up has
 * finished. A link page puts off part of its work until its first frame, so tests look at the
 * state right after the push and again once events have run. What a link leaves behind is read
 * from the container: held reset arguments or a pending target. Several tests change the stack or
 * the start-up flag between push and first frame, and there the order of the calls is the point.
 */
#include <QtTest>

#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "route/deep_links.h"
#include "route/public_link_pages.h"
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "toolkit/navigator.h"

#include <QLabel>

namespace {

// Used as both the label's text and its object name; the name is what findByName() looks for.
const QString kResetPage = QStringLiteral("resetPasswordScreen");

AuthArgs resetArgs()
{
    AuthArgs args;
    args.token = QStringLiteral("tok-1");
    args.email = QStringLiteral("sara@example.com");
    return args;
}

// A root stack with just enough of the route table: plain pages, the reset-link
// page and, for any public link, the unnamed dispatcher.
class LinkStack
{
public:
    // The builder keeps a pointer to this object but runs only on a push, when all members exist.
    LinkStack() : navigator([this](const RouteSettings& route) { return build(route); })
    {
        navigator.resize(400, 300);
        // The window has to be shown, because the link pages act on their first frame.
        navigator.show();
    }

    // Declared before the navigator and so destroyed after it, since the link pages are given a
    // reference to it.
    ProviderContainer container;
    Navigator navigator;
    // Gets one entry for each run of the factory, which reveals a page built twice or built while
    // it should be held.
    QList<AuthArgs> resetPagesBuilt;

private:
    NavigatorPage build(const RouteSettings& route)
    {
        if (route.name == QStringLiteral("/reset_password")) {
            // Handed over instead of a finished page, so that ResetLinkScreen decides whether and
            // when the reset page is made.
            auto factory = [this](const AuthArgs& args) -> std::unique_ptr<QWidget> {
                resetPagesBuilt.append(args);
                auto page = std::make_unique<QLabel>(kResetPage);
                page->setObjectName(kResetPage);
                return page;
            };
            return {route, std::make_unique<ResetLinkScreen>(container, route.arguments.value<AuthArgs>(), factory)};
        }
        if (const std::optional<DeepLinkTarget> target = DeepLinks::publicPageOrSection(route.name))
            return {RouteSettings{QString(), route.arguments},
                    std::make_unique<PublicLinkDispatcher>(container, *target)};
        return labelledPage(route);
    }
};

}  // namespace

class TestPublicLinkPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resetLinkDuringStartUpIsHeldForTheSplash()
    {
        LinkStack stack;
        stack.navigator.pushNamed(QStringLiteral("/"));
        stack.navigator.pushNamed(QStringLiteral("/reset_password"), QVariant::fromValue(resetArgs()));
        auto* screen = qobject_cast<ResetLinkScreen*>(stack.navigator.currentPage());
        QVERIFY(screen);
        QVERIFY(screen->isHeld());
        QVERIFY2(!screen->resetPage(), "a held page shows nothing");

        // The held page takes itself off the stack and leaves its arguments in the container,
        // where the splash can find them.
        QVERIFY(waitUntil([&] { return routeNames(stack.navigator) == QStringList{QStringLiteral("/")}; }));
        QCOMPARE(stack.container.read(heldResetLinkProvider), std::optional<AuthArgs>(resetArgs()));
        QVERIFY(stack.resetPagesBuilt.isEmpty());
    }

    void startUpFinishingBeforeTheFirstFrameShowsTheResetPage()
    {
        LinkStack stack;
        stack.navigator.pushNamed(QStringLiteral("/"));
        stack.navigator.pushNamed(QStringLiteral("/reset_password"), QVariant::fromValue(resetArgs()));
        // A QPointer, because a held page may delete itself while events run; the check after
        // settle() then fails cleanly instead of reading a dead object.
        QPointer<ResetLinkScreen> screen = qobject_cast<ResetLinkScreen*>(stack.navigator.currentPage());
        // Start-up ends after the page was pushed but before its first frame. The page must notice
        // this and show the form instead of handing the link over.
        stack.container.set(appStartedProvider, true);
        settle();

        QVERIFY(screen);
        QVERIFY(!screen->isHeld());
        QVERIFY(findByName<QLabel>(screen, kResetPage));
        QCOMPARE(stack.resetPagesBuilt, QList<AuthArgs>{resetArgs()});
        QCOMPARE(routeNames(stack.navigator), (QStringList{QStringLiteral("/"), QStringLiteral("/reset_password")}));
        QVERIFY(!stack.container.read(heldResetLinkProvider));
    }

    void resetLinkAfterStartUpOpensTheResetPageAtOnce()
    {
        LinkStack stack;
        stack.container.set(appStartedProvider, true);
        stack.navigator.pushNamed(QStringLiteral("/"));
        stack.navigator.pushNamed(QStringLiteral("/reset_password"), QVariant::fromValue(resetArgs()));
        auto* screen = qobject_cast<ResetLinkScreen*>(stack.navigator.currentPage());
        QVERIFY(screen);
        QVERIFY(!screen->isHeld());
        QVERIFY(screen->resetPage());
        QCOMPARE(stack.resetPagesBuilt, QList<AuthArgs>{resetArgs()});

        // The page was already built during the push. Letting the first frame pass shows that it
        // is not built a second time.
        settle();
        QCOMPARE(stack.resetPagesBuilt.size(), 1);
        QCOMPARE(routeNames(stack.navigator), (QStringList{QStringLiteral("/"), QStringLiteral("/reset_password")}));
        QVERIFY(!stack.container.read(heldResetLinkProvider));
    }

    void heldResetLinkRemovedBeforeItsFirstFrameLeavesNothing()
    {
        LinkStack stack;
        stack.navigator.pushNamed(QStringLiteral("/"));
        stack.navigator.pushNamed(QStringLiteral("/reset_password"), QVariant::fromValue(resetArgs()));
        // The page goes before its first frame, so the work it had put off must be dropped;
        // otherwise an abandoned link would still be stored for later.
        stack.navigator.pop();
        stack.navigator.pushNamed(QStringLiteral("/login"));
        settle();
        QVERIFY(!stack.container.read(heldResetLinkProvider));
        QCOMPARE(routeNames(stack.navigator), (QStringList{QStringLiteral("/"), QStringLiteral("/login")}));
    }

    void publicLinkAfterStartUpReplacesTheStackWithHome()
    {
        LinkStack stack;
        stack.container.set(appStartedProvider, true);
        stack.navigator.pushNamed(QStringLiteral("/staff_home"));
        stack.navigator.pushNamed(QStringLiteral("/staff_profile"));
        stack.navigator.pushNamed(QStringLiteral("/explore/libraries/12-city-central-library"));
        QVERIFY2(!stack.container.read(pendingDeepLinkProvider), "nothing happens before the first frame");

        QVERIFY(waitUntil([&] { return routeNames(stack.navigator) == QStringList{QStringLiteral("/home")}; }));
        // The last path part is split into id and name: "12-city-central-library" gives 12 and
        // "City Central Library", with hyphens turned to spaces and each word capitalised.
        const DeepLinkTarget expected{
            .kind = DeepLinkKind::Library, .id = 12, .name = QStringLiteral("City Central Library")};
        QCOMPARE(stack.container.read(pendingDeepLinkProvider), std::optional<DeepLinkTarget>(expected));
    }

    void publicLinkDuringStartUpLeavesItToTheSplash()
    {
        LinkStack stack;
        stack.navigator.pushNamed(QStringLiteral("/"));
        stack.navigator.pushNamed(QStringLiteral("/events"));
        // Counted rather than compared by name, as the dispatcher on top has no name.
        QCOMPARE(stack.navigator.routes().size(), 2);

        QVERIFY(waitUntil([&] { return routeNames(stack.navigator) == QStringList{QStringLiteral("/")}; }));
        // A section link carries only its kind; id and name keep their defaults.
        QCOMPARE(stack.container.read(pendingDeepLinkProvider),
                 std::optional<DeepLinkTarget>(DeepLinkTarget{.kind = DeepLinkKind::Events}));
    }

    void publicLinkGoneBeforeItsFirstFrameDoesNothing()
    {
        LinkStack stack;
        stack.container.set(appStartedProvider, true);
        stack.navigator.pushNamed(QStringLiteral("/staff_home"));
        stack.navigator.pushNamed(QStringLiteral("/events"));
        stack.navigator.pushNamedAndRemoveUntil(QStringLiteral("/login"), {},
                                                [](const RouteSettings&) { return false; });
        settle();
        QCOMPARE(routeNames(stack.navigator), QStringList{QStringLiteral("/login")});
        QVERIFY(!stack.container.read(pendingDeepLinkProvider));
    }
};

QTEST_MAIN(TestPublicLinkPages)
#include "tst_public_link_pages.moc"
