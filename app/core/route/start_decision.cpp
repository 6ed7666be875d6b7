/*
 * Works out what the application opens first. StartUp::run restores the session while the
 * configuration loads, waits for both and for the minimum time, then passes the user and the links
 * to decideStart, which only computes. StartUp::apply writes the decision into the container's
 * state and must come after run; opening the route is left to the caller. The configuration's
 * outcome is awaited but does not influence the decision.
 */
#include "route/start_decision.h"

#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "route/route_names.h"
#include "toolkit/async.h"
#include "toolkit/uncaught_errors.h"
#include "utils/crash_reporter.h"
#include "utils/session_store.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QCoro/QCoroTimer>

namespace {

// Turns an exception of the load into an outcome, so that the side waiting on the completer is
// answered in that case too. The repository comes by value and stays alive for as long as the load
// runs.
QCoro::Task<void> settleLoad(std::shared_ptr<AppConfigRepository> repository, Completer<AppConfigOutcome> outcome)
{
    AppConfigOutcome result;
    try {
        result = co_await repository->loadAndApply();
    } catch (...) {
        CrashReporter::recordError(describeException(std::current_exception()), QStringLiteral("StartUp.loadConfig"),
                                   QStringLiteral("App config"));
        result = AppConfigUnavailable{AppConfigFailure::InvalidResponse, QString(), std::nullopt};
    }
    outcome.complete(std::move(result));
}

// Resumes once at least `duration` has passed on `clock`. Precise timers: a coarse
// one may fire a little early.
QCoro::Task<void> waitUntilElapsed(QElapsedTimer clock, std::chrono::nanoseconds duration)
{
    using namespace std::chrono;
    // The time left is measured anew after each timer. With a minimum of 1500 ms and 900 ms gone,
    // one timer of 600 ms is started; with 2000 ms gone, none is.
    for (nanoseconds left = duration - nanoseconds(clock.nsecsElapsed()); left > 0ns;
         left = duration - nanoseconds(clock.nsecsElapsed())) {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        // Rounded up, since 0.4 ms cut down to a timer of 0 would send the loop round again before
        // the time is over.
        timer.start(ceil<milliseconds>(left));
        co_await timer;
    }
}

}  // namespace

StartDecision decideStart(const StartInputs& inputs)
{
    StartDecision decision{.user = inputs.user};
    if (!inputs.user)
        decision.route = RouteNames::login;
    else
        decision.route = inputs.user->isStaff() ? RouteNames::staffHome : RouteNames::home;
    // A link that arrived during start-up wins over the one the application was started with; the
    // next line does the same for password resets.
    decision.heldLink = inputs.pendingLink ? inputs.pendingLink : inputs.initialLink;
    decision.resetLink = inputs.heldReset ? inputs.heldReset : inputs.resetArgs;
    return decision;
}

std::shared_ptr<StartUp> makeStartUp(Ref& ref)
{
    return std::make_shared<StartUp>(ref.watch(appConfigRepository), ref.watch(sessionStoreProvider),
                                     ref.watch(startConfigWaitLimitProvider));
}

StartUp::StartUp(std::shared_ptr<AppConfigRepository> config, std::shared_ptr<SessionStore> session,
                 std::chrono::milliseconds configWaitLimit)
    : m_config(std::move(config)),
      m_session(std::move(session)),
      m_configWaitLimit(configWaitLimit)
{ }

QCoro::Task<StartDecision> StartUp::run(ProviderContainer& container, std::optional<DeepLinkTarget> initialLink,
                                        std::optional<AuthArgs> resetArgs, std::chrono::milliseconds minimumWait)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The container may be destroyed during the waits below. The pointer is then null, and the
    // decision is made without the links held there.
    const QPointer<ProviderContainer> guard = &container;
    const auto session = m_session;
    // The configuration loads while the stored session is read; it is awaited after.
    QCoro::Task<AppConfigOutcome> config = loadConfig(m_config, m_configWaitLimit);
    const std::optional<User> user = co_await session->restore();
    if (user)
        CrashReporter::setUser(user->id, user->role);
    co_await std::move(config);
    // Counted from the beginning of run, so the time spent on the session and the configuration is
    // part of the minimum and not added to it.
    co_await waitUntilElapsed(sinceStart, minimumWait);

    // Links that arrived meanwhile are read last, so that none is missed.
    StartInputs inputs{.user = user, .initialLink = std::move(initialLink), .resetArgs = std::move(resetArgs)};
    if (guard) {
        inputs.pendingLink = guard->read(pendingDeepLinkProvider);
        inputs.heldReset = guard->read(heldResetLinkProvider);
    }
    co_return decideStart(inputs);
}

// Without a held link the pending one is left alone, so a link that came in after run had read it
// is not lost.
void StartUp::apply(ProviderContainer& container, const StartDecision& decision)
{
    container.set(currentUserProvider, decision.user);
    container.set(staffMemberViewProvider, false);
    // The reader area opens the link; start-up only hands it on.
    if (decision.heldLink)
        container.set(pendingDeepLinkProvider, decision.heldLink);
    // The decision carries the reset link from here on; left in the state, it would be found again
    // by the next run.
    container.set(heldResetLinkProvider, std::nullopt);
}

QCoro::Task<AppConfigOutcome> StartUp::loadConfig(std::shared_ptr<AppConfigRepository> repository,
                                                  std::chrono::milliseconds limit)
{
    // Shared by the load and the timer through their copies. The limit ends only the waiting: a
    // load that is still running goes on, and its late outcome is dropped.
    Completer<AppConfigOutcome> outcome;
    spawn(settleLoad(std::move(repository), outcome), QStringLiteral("StartUp config"));
    // Whichever comes first wins; the other is ignored.
    QTimer::singleShot(limit, [outcome]() mutable {
        outcome.complete(AppConfigUnavailable{AppConfigFailure::Temporary, QString(), std::nullopt});
    });
    co_return co_await outcome;
}
