/*
 * Runs the start-up routine behind the splash and hands over to the first real page. The
 * constructor starts the version lookup at once, while start() waits for m_firstFrame, which
 * showEvent triggers. Both are coroutines that can outlive the page, so each keeps a QPointer to
 * it and checks that after its co_await before touching a member.
 */
#include "views/splash/splash_screen.h"

#include "providers/sign_in_state.h"
#include "route/route_names.h"
#include "route/start_decision.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/app_identity.h"
#include "views/splash/splash_view.h"
#include "widgets/bare_layout.h"

#include <QVBoxLayout>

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
    auto* layout = bareColumn(this);
    layout->addWidget(m_view);
    spawn(showVersion(), QStringLiteral("SplashScreen version"));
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
    const QPointer<SplashScreen> self(this);
    const AppIdentity identity = co_await AppIdentity::current();
    if (self)
        m_view->setVersionName(identity.versionName);
}

QCoro::Task<void> SplashScreen::start()
{
    const QPointer<SplashScreen> self(this);
    // Taken as a local before the wait, because the last step still needs the container after the
    // navigation has removed this page.
    ProviderContainer& container = m_container;
    const auto startUp = container.read(startUpProvider);
    const StartDecision decision = co_await startUp->run(container, m_initialLink, m_resetArgs, minimumDisplay);
    // A page that is gone or no longer on the stack ends here: the decision is not applied and
    // start-up is not marked as finished.
    if (!self || !Navigator::isRouted(this))
        co_return;

    Navigator& navigator = *Navigator::of(this);
    StartUp::apply(container, decision);
    // This page leaves the stack here: only locals from now on.
    navigator.pushNamedAndRemoveAll(decision.route);
    // Pushed after the stack was replaced, so that the start page lies beneath it.
    if (decision.resetLink)
        navigator.pushNamed(RouteNames::resetPassword, QVariant::fromValue(*decision.resetLink));
    container.set(appStartedProvider, true);
}
