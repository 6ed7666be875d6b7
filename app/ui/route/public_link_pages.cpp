/*
 * Both pages wait for their first frame before they touch the navigator, then read whether
 * start-up has finished to choose between going on and leaving the link in a provider. The reset
 * page skips the wait when start-up was already over at its construction.
 */
#include "route/public_link_pages.h"

#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "route/route_names.h"
#include "toolkit/navigator.h"
#include "widgets/bare_layout.h"

#include <QVBoxLayout>

ResetLinkScreen::ResetLinkScreen(ProviderContainer& container, AuthArgs args, ResetPageFactory resetPage,
                                 QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_args(std::move(args)),
      m_resetPageFactory(std::move(resetPage)),
      m_held(!container.read(appStartedProvider)),
      m_firstFrame([this] { afterFirstFrame(); })
{
    setObjectName(QStringLiteral("resetLinkScreen"));
    bareColumn(this);
    if (!m_held)
        showResetPage();
}

void ResetLinkScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A screen that was not held built its page in the constructor and has nothing left to decide.
    if (m_held)
        m_firstFrame.shown(this);
}

void ResetLinkScreen::afterFirstFrame()
{
    if (!m_held || !Navigator::isRouted(this))
        return;
    // Read again, because start-up may have finished between the constructor and this frame.
    if (m_container.read(appStartedProvider)) {
        m_held = false;
        showResetPage();
        return;
    }
    // The link is stored before the route goes, so it is already in the provider when this page
    // leaves the stack.
    m_container.set(heldResetLinkProvider, std::optional<AuthArgs>(m_args));
    Navigator::of(this)->removeRoute(this);
}

void ResetLinkScreen::showResetPage()
{
    if (!m_resetPageFactory)
        return;
    // A factory that gives null leaves the screen empty and resetPage() null, though isHeld() is
    // false by then.
    std::unique_ptr<QWidget> page = m_resetPageFactory(m_args);
    if (!page)
        return;
    m_resetPage = page.get();
    layout()->addWidget(page.release());  // parented to this by the layout
}

PublicLinkDispatcher::PublicLinkDispatcher(ProviderContainer& container, DeepLinkTarget target, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_target(std::move(target)),
      m_firstFrame([this] { afterFirstFrame(); })
{
    setObjectName(QStringLiteral("publicLinkDispatcher"));
}

void PublicLinkDispatcher::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_firstFrame.shown(this);
}

void PublicLinkDispatcher::afterFirstFrame()
{
    if (!Navigator::isRouted(this))
        return;
    // Set before the navigation below, so the home page finds the link already pending.
    m_container.set(pendingDeepLinkProvider, std::optional<DeepLinkTarget>(m_target));
    Navigator* navigator = Navigator::of(this);
    if (m_container.read(appStartedProvider))
        navigator->pushNamedAndRemoveAll(RouteNames::home);
    else
        navigator->removeRoute(this);
}
