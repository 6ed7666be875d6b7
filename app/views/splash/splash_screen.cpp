/*
 * Drives start-up through coroutines spawned from the splash page. The constructor starts the
 * version label's task, and the first frame starts start(), which runs the configuration load
 * alongside the session restore. It waits for both and for the minimum display time, then writes
 * the providers and replaces the page stack. The load and its time limit race to complete one
 * shared outcome, so a slow load cannot hold the page. Code that touches the page after an await
 * checks a QPointer first.
 */
#include "views/splash/splash_screen.h"

#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "route/route_names.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/app_identity.h"
#include "utils/crash_reporter.h"
#include "utils/utils.h"
#include "views/splash/splash_view.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoro/QCoroTimer>

namespace {

using namespace std::chrono;

// The user of the stored session: only with a token, only when marked signed in.
// A store that cannot be read, or a damaged record, restores nobody: the user signs
// in again instead of facing a splash that never ends.
QCoro::Task<std::optional<User>> restoreSession()
{
    try {
        const std::optional<QString> token = co_await Utils::getAccessToken();
        if (!token || token->isEmpty())
            co_return std::nullopt;
        if (!co_await Utils::getIsLoggedIn())
            co_return std::nullopt;
        // Awaited inside the try so that a failure while reading the user is caught below;
        // returning the bare task would let it escape.
        co_return co_await Utils::getUserData();
    } catch (...) {
        CrashReporter::recordError(describeException(std::current_exception()), QStringLiteral("SplashScreen.restoreSession"),
                                   QStringLiteral("Stored session"));
        co_return std::nullopt;
    }
}

// Resumes once at least `duration` has passed on `clock`. Precise timers: a coarse
// one may fire a little early.
QCoro::Task<void> waitUntilElapsed(QElapsedTimer clock, nanoseconds duration)
{
    // The time left is measured again after each timer, so an early wake-up only leads to another
    // short wait.
    for (nanoseconds left = duration - nanoseconds(clock.nsecsElapsed()); left > 0ns;
         left = duration - nanoseconds(clock.nsecsElapsed())) {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        // Rounding up matters: with 299.6 ms left the timer runs 300 ms, while cutting 0.4 ms down
        // to 0 would make the loop spin.
        timer.start(ceil<milliseconds>(left));
        co_await timer;
    }
}

// Must complete the outcome on both paths, as loadConfig waits on it. The shared pointer keeps the
// repository alive even when the load outlasts that wait.
QCoro::Task<void> settleLoad(std::shared_ptr<AppConfigRepository> repository, Completer<AppConfigOutcome> outcome)
{
    AppConfigOutcome result;
    try {
        result = co_await repository->loadAndApply();
    } catch (...) {
        CrashReporter::recordError(describeException(std::current_exception()), QStringLiteral("SplashScreen.loadConfig"),
                                   QStringLiteral("App config"));
        result = AppConfigUnavailable{AppConfigFailure::InvalidResponse, QString(), std::nullopt};
    }
    outcome.complete(std::move(result));
}

}  // namespace

// m_firstFrame only stores the call to start(); showEvent sets it off. The version task does not
// depend on a frame and is spawned at once.
SplashScreen::SplashScreen(ProviderContainer& container, std::optional<AuthArgs> resetArgs,
                           std::optional<DeepLinkTarget> initialLink, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_resetArgs(std::move(resetArgs)),
      m_initialLink(std::move(initialLink)),
      m_view(new SplashView(this)),
      m_firstFrame([this] { spawn(start(), QStringLiteral("SplashScreen start")); })
{
    setObjectName(QStringLiteral("splashScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    spawn(showVersion(), QStringLiteral("SplashScreen version"));
}

QString SplashScreen::startRouteFor(const std::optional<User>& user)
{
    if (!user)
        return RouteNames::login;
    return user->isStaff() ? RouteNames::staffHome : RouteNames::home;
}

QCoro::Task<AppConfigOutcome> SplashScreen::loadConfig(std::shared_ptr<AppConfigRepository> repository,
                                                       std::chrono::milliseconds limit)
{
    Completer<AppConfigOutcome> outcome;
    // Runs as its own task so that the limit ends the wait and not the load. With a limit of 10 s,
    // a load of 12 s yields Temporary at 10 s and its late result is ignored.
    spawn(settleLoad(std::move(repository), outcome), QStringLiteral("SplashScreen config"));
    // Whichever comes first wins; the other is ignored.
    QTimer::singleShot(limit, guarded("SplashScreen configuration wait", [outcome]() mutable {
        // The timer still fires after the load has won; the captured copy keeps the outcome usable
        // once loadConfig has returned.
        outcome.complete(AppConfigUnavailable{AppConfigFailure::Temporary, QString(), std::nullopt});
    }));
    co_return co_await outcome;
}

void SplashScreen::showEvent(QShowEvent* event)
{
    runGuarded("SplashScreen::showEvent", [&] {
        QWidget::showEvent(event);
        m_firstFrame.shown(this);
    });
}

QCoro::Task<void> SplashScreen::showVersion()
{
    // The page may be gone before the identity arrives, and m_view goes with it as its child.
    const QPointer<SplashScreen> self(this);
    const AppIdentity identity = co_await AppIdentity::current();
    if (self)
        m_view->setVersionName(identity.versionName);
}

QCoro::Task<void> SplashScreen::start()
{
    const QPointer<SplashScreen> self(this);
    QElapsedTimer sinceStart;
    // Started before any loading, so that work counts towards minimumDisplay: after 900 ms of it
    // 300 ms remain, after 2 s nothing.
    sinceStart.start();

    // The configuration loads while the stored session is read; it is awaited after.
    QCoro::Task<AppConfigOutcome> config =
        loadConfig(m_container.read(appConfigRepository), m_container.read(splashConfigWaitLimitProvider));

    const std::optional<User> user = co_await restoreSession();
    if (user)
        CrashReporter::setUser(user->id, user->role);

    // The outcome's value is dropped: start-up continues the same way after success, failure or
    // timeout.
    co_await std::move(config);
    co_await waitUntilElapsed(sinceStart, minimumDisplay);
    // The page may have been deleted or taken off the stack during the awaits. self is tested
    // first because isRouted needs a live page. No await follows, so the check holds until the
    // stack is replaced.
    if (!self || !Navigator::isRouted(this))
        co_return;

    ProviderContainer& container = m_container;
    Navigator& navigator = *Navigator::of(this);
    // Set before navigating, so that the next page already finds the user in the container.
    container.set(currentUserProvider, user);
    container.set(staffMemberViewProvider, false);

    const std::optional<DeepLinkTarget> pendingLink = container.read(pendingDeepLinkProvider);
    // A link already waiting in the provider wins over the one given to the constructor; the reset
    // link follows the same rule.
    const std::optional<DeepLinkTarget> link = pendingLink ? pendingLink : m_initialLink;
    const std::optional<AuthArgs> heldReset = container.read(heldResetLinkProvider);
    const std::optional<AuthArgs> reset = heldReset ? heldReset : m_resetArgs;

    // The reader area opens the link; the splash only hands it on.
    if (link)
        container.set(pendingDeepLinkProvider, link);
    // Cleared only after its value was copied into reset, so the held link is used once.
    container.set(heldResetLinkProvider, std::nullopt);

    // This page leaves the stack here: only locals from now on.
    navigator.pushNamedAndRemoveAll(startRouteFor(user));
    // Pushed after the replacement so that it lies on top of the start page; pushed earlier, it
    // would be removed with the old stack.
    if (reset)
        navigator.pushNamed(RouteNames::resetPassword, QVariant::fromValue(*reset));
    container.set(appStartedProvider, true);
}
